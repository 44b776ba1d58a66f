#ifndef ZUNT_WORLD_PLAYER_GLOBALS_H
#define ZUNT_WORLD_PLAYER_GLOBALS_H

#include <cstdint>

#include "world/types/position.h"

// The player's statistics, the slots of PlayerGlobals::stats (stamina in minutes).
enum PlayerStat : int {
    STAT_HEALTH = 0,
    STAT_MAX_HEALTH = 1,
    STAT_CAPACITY = 2,
    STAT_EXPERIENCE = 3,
    STAT_MANA = 4,
    STAT_MAX_MANA = 5,
    STAT_SOUL = 6,
    STAT_STAMINA = 7,
};

// The player's skills, the rows of PlayerGlobals::skills; the fighting skills run from fist to
// fishing in the order the skills message sends them.
enum PlayerSkill : int {
    SKILL_LEVEL = 0,
    SKILL_MAGIC_LEVEL = 1,
    SKILL_FIST = 2,
    SKILL_CLUB = 3,
    SKILL_SWORD = 4,
    SKILL_AXE = 5,
    SKILL_DISTANCE = 6,
    SKILL_SHIELDING = 7,
    SKILL_FISHING = 8,
};

// The two columns of a skill's row.
enum SkillPart : int { SKILL_VALUE = 0, SKILL_PERCENT = 1 };

// What concerns the player alone; one record for the process (getInstance), its fields read
// and written directly by their users.
class PlayerGlobals {
public:
    static constexpr int STAT_COUNT = STAT_STAMINA + 1;
    static constexpr int SKILL_COUNT = SKILL_FISHING + 1;
    static constexpr int GM_ACTION_COUNT = 32;

    static PlayerGlobals* getInstance()
    {
        static PlayerGlobals instance;
        return &instance;
    }

    // Player id, position, world light, enter-game flag, icons, actions, stats and skills
    // become 0; the attack and follow targets and the money stay.
    void reset();
    // stats[i] for a PlayerStat, else 0.
    uint32_t getStat(int i);
    void setStat(int i, uint32_t value);
    // skills[skill][what] for a PlayerSkill and a SkillPart, else 0.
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
    // By PlayerStat.
    uint32_t stats[STAT_COUNT] = {};
    // By PlayerSkill, then SkillPart.
    uint32_t skills[SKILL_COUNT][2] = {};
    uint32_t money = 0;

private:
    PlayerGlobals() = default;
    PlayerGlobals(const PlayerGlobals&) = delete;
    PlayerGlobals& operator=(const PlayerGlobals&) = delete;
};

#endif
