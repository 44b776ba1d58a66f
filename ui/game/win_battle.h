#ifndef ZUNT_UI_GAME_WIN_BATTLE_H
#define ZUNT_UI_GAME_WIN_BATTLE_H

#include <cstdint>
#include <vector>

#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"
#include "ui/game/battle_entry.h"

class SideButtonsPanel;

// The battle window of the lower right column: one row per creature around the player that is
// alive and on the player's floor within the kept area.
class winBattle_t : public zuntStackPanelWindow {
public:
    winBattle_t();
    ~winBattle_t() override;

    float getDefaultHeight() override;
    // Hides the window through its side button, which stores -1 in option battleh and saves.
    void onClose() override;

    // A row with the creature's name and health bar, then the list is stacked again.
    void addCreature(uint32_t id);
    // Takes out the first row of the creature; nothing when it has none.
    void removeCreature(uint32_t id);
    // Every row of the creature shows its health; at 0 the row goes.
    void updateCreature(uint32_t id);
    // Shows only the rows of known creatures with health on the player's floor in the kept area.
    void updateVisibility();

    // Owned, in the order they were added.
    std::vector<BattleEntry*> m_entries;
    tovelPanel m_scrollPanel;
    tovelList m_list;
    SideButtonsPanel* m_owner = nullptr;

private:
    void deleteEntry(size_t index);
};

#endif
