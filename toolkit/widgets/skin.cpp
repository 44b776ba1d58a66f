#include "toolkit/widgets/skin.h"

Skin skin;

// No widget draws with a skin yet, so there is nothing to build or free.
void Skin::load() {}

void Skin::unload() {}
