#ifndef ZUNT_UI_GAME_BATTLE_ENTRY_H
#define ZUNT_UI_GAME_BATTLE_ENTRY_H

#include <cstdint>

#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_progress_bar.h"

// One row of the battle window: the creature's name and its health bar.
struct BattleEntry {
    uint32_t m_creatureId = 0;
    // The row; its user data is the creature id.
    tovelPanel m_panel;
    // A child of the row.
    tovelProgressBar m_bar;
};

#endif
