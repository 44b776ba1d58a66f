/*
 * Clears the player's record and guards its two number tables: an index outside a table reads as 0
 * and is ignored on a write.
 */
#include "world/player_globals.h"

#include <cstring>

void PlayerGlobals::reset()
{
    playerId = 0;
    position = Position();
    worldLightLevel = 0;
    worldLightColor = 0;
    enterGameFlag = 0;
    icons = 0;
    memset(gmActions, 0, sizeof(gmActions));
    memset(stats, 0, sizeof(stats));
    memset(skills, 0, sizeof(skills));
}

uint32_t PlayerGlobals::getStat(int i)
{
    if (i < 0 || i >= STAT_COUNT)
        return 0;
    return stats[i];
}

void PlayerGlobals::setStat(int i, uint32_t value)
{
    if (i < 0 || i >= STAT_COUNT)
        return;
    stats[i] = value;
}

uint32_t PlayerGlobals::getSkill(int skill, int what)
{
    // Both indexes are checked because a row has two columns: skill 1 with what 2 would land on
    // skill 2's value.
    if (skill < 0 || skill >= SKILL_COUNT || what < SKILL_VALUE || what > SKILL_PERCENT)
        return 0;
    return skills[skill][what];
}

void PlayerGlobals::setSkill(int skill, int what, uint32_t value)
{
    if (skill < 0 || skill >= SKILL_COUNT || what < SKILL_VALUE || what > SKILL_PERCENT)
        return;
    skills[skill][what] = value;
}
