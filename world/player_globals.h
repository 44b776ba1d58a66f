#ifndef ZUNT_WORLD_PLAYER_GLOBALS_H
#define ZUNT_WORLD_PLAYER_GLOBALS_H

#include <cstdint>

#include "world/types/position.h"

// What concerns the player alone; one record for the process (getInstance), its fields read
// and written directly by their users.
class PlayerGlobals {
public:
    static constexpr int STAT_COUNT = 8;
    static constexpr int SKILL_COUNT = 9;
    static constexpr int GM_ACTION_COUNT = 32;

    static PlayerGlobals* getInstance();

    // Player id, position, world light, enter-game flag, icons, actions, stats and skills
    // become 0; the attack and follow targets and the money stay.
    void reset();
    // stats[i] for i 0 to 7, else 0.
    uint32_t getStat(int i);
    void setStat(int i, uint32_t value);
    // skills[skill][what] for skill 0 to 8 and what 0 (level) or 1 (percent), else 0.
    uint32_t getSkill(int skill, int what);
    void setSkill(int skill, int what, uint32_t value);

    uint32_t playerId = 0;
    uint32_t attackTargetId = 0;
    uint32_t followTargetId = 0;
    Position position;
    uint8_t enterGameFlag = 0;
    uint32_t worldLightLevel = 0;
    uint32_t worldLightColor = 0;
    uint8_t gmActions[GM_ACTION_COUNT] = {};
    // Status icon bits.
    uint32_t icons = 0;
    // 0 health, 1 maximum health, 2 capacity, 3 experience, 4 mana, 5 maximum mana, 6 soul,
    // 7 stamina in minutes.
    uint32_t stats[STAT_COUNT] = {};
    // 0 level, 1 magic level, 2 fist, 3 club, 4 sword, 5 axe, 6 distance, 7 shielding, 8 fishing.
    uint32_t skills[SKILL_COUNT][2] = {};
    uint32_t money = 0;

private:
    PlayerGlobals() = default;
    PlayerGlobals(const PlayerGlobals&) = delete;
    PlayerGlobals& operator=(const PlayerGlobals&) = delete;
};

#endif
