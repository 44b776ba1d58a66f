/*
 * Stamps steps and squares with frameTick for later timing, and gathers the creature and player
 * state that the drawing part asks for.
 */
#include "world/creature.h"

#include "app/globals.h"
#include "world/player_globals.h"

Creature::Creature() : Thing(Kind::CREATURE) {}

Creature::~Creature() {}

void Creature::setSquare(uint32_t colour)
{
    squareColor = colour;
    squareStart = frameTick;
}

void Creature::setMoving(const Position& from, const Position& to)
{
    walkStart = frameTick;
    // Copied before position changes, so a caller may pass the creature's own position as `from`.
    fromPosition = from;
    position = to;
}

CreatureFacts Creature::getCreatureFacts() const
{
    CreatureFacts facts;
    facts.creature = this;
    const PlayerGlobals* player = PlayerGlobals::getInstance();
    facts.playerId = player->playerId;
    facts.attackTargetId = player->attackTargetId;
    facts.followTargetId = player->followTargetId;
    facts.playerPosition = player->position;
    return facts;
}
