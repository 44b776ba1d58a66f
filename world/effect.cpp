/*
 * Passes the type to EffectUI and adds no behaviour.
 */
#include "world/effect.h"

Effect::Effect(uint16_t type) : EffectUI(type) {}

Effect::~Effect() {}
