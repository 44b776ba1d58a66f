#ifndef ZUNT_UI_GAME_WIN_BATTLE_H
#define ZUNT_UI_GAME_WIN_BATTLE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_progress_bar.h"
#include "toolkit/widgets/zunt_stack_panel_window.h"

class Creature;
class GameWorldActions;
class Popup;
class SideButtonsPanel;
struct PopupItem;
struct tovelPoint;
struct tovelRect;

// One row of the battle window: the creature's picture and name, painted, and its health bar.
struct BattleEntry {
    BattleEntry();

    BattleEntry(const BattleEntry&) = delete;
    BattleEntry& operator=(const BattleEntry&) = delete;

    uint32_t m_creatureId = 0;
    // User data: the creature id.
    tovelPanel m_panel;
    // A child of the panel.
    tovelProgressBar m_bar;
};

// The side-column window listing the living creatures round the player on the player's floor.
// A left click attacks (or stops attacking, or uses the pending use-with item on the creature), a
// right click opens the creature's menu. Entries of creatures the registry no longer holds draw
// nothing, take no clicks and go at the next visibility update. The side buttons panel owns it;
// the clicks and the menu act on the game world.
class winBattle_t : public zuntStackPanelWindow {
public:
    explicit winBattle_t(GameWorldActions* gameWorld);
    ~winBattle_t() override;

    // 160.
    float getDefaultHeight() override;
    // Hidden through the owning panel, which stores -1 in battleh.
    void onClose() override;

    // A registered creature's entry, shown when it stands in view on the player's floor with health;
    // an entry it already has is refreshed instead.
    void addCreature(uint32_t creatureId);
    // The bar of every entry of the creature, in the health colour; at health 0 the entries go.
    void updateCreature(uint32_t creatureId);
    // The first entry of the creature, if any.
    void removeCreature(uint32_t creatureId);
    // Shows exactly the entries whose creature is in view on the player's floor with health, and
    // removes those whose creature is no longer registered.
    void updateVisibility();
    BattleEntry* findEntry(uint32_t creatureId);

    static void onEntryClick(tovelPoint* point, tovelContainer* panel);
    static void paintEntry(tovelRect* rect, tovelRect* clipped, tovelContainer* panel);
    // The creature's menu; data is the window, the menu's subject, and extra the BattleEntry.
    static void fillPopup(Popup* popup, void* data, void* extra);

    static void onAttackClick(PopupItem* item);
    static void onFollowClick(PopupItem* item);
    static void onMessageToClick(PopupItem* item);
    static void onNotFinishedClick(PopupItem* item);
    static void onInviteClick(PopupItem* item);
    static void onAcceptClick(PopupItem* item);
    static void onRevokeClick(PopupItem* item);
    static void onPassLeadershipClick(PopupItem* item);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    // In the order added.
    std::vector<std::unique_ptr<BattleEntry>> m_entries;
    tovelPanel m_scrollPanel;
    tovelList m_list;
    // Set by the owning panel.
    SideButtonsPanel* m_owner = nullptr;

private:
    // Whether the creature's entry is to be shown.
    static bool inView(const Creature& creature);
    void removeEntry(size_t index);
    static void refreshBar(BattleEntry& entry, const Creature& creature);
};

#endif
