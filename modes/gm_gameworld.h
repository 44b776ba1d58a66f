#ifndef ZUNT_MODES_GM_GAMEWORLD_H
#define ZUNT_MODES_GM_GAMEWORLD_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "modes/game_mode_options.h"
#include "render/map_view/map_ui.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_point.h"
#include "toolkit/widgets/zunt_stack_panel.h"
#include "ui/game/console_panel.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/health_mana_panel.h"
#include "ui/game/inventory_panel.h"
#include "ui/game/minimap_panel.h"
#include "ui/game/screen_text.h"
#include "ui/game/side_buttons_panel.h"
#include "ui/game/win_container.h"
#include "ui/game/win_death.h"
#include "ui/game/win_exit_warning.h"
#include "ui/game/win_move_objects.h"
#include "ui/game/win_set_outfit.h"
#include "ui/game/win_shop.h"
#include "ui/game/win_trade.h"
#include "world/minimap.h"
#include "world/types/direction.h"
#include "world/types/position.h"

// The item of the latest object hotkey, so that its type can be asked and a use-with gets an item;
// owned, null until the first one. It outlives the game world.
extern Item* hotkeyItem;

// The screen of a character in the game: the map view, the right column of panels and side
// windows, the console panel and the floating dialogs. It is made when the game server accepts
// the character, lays the screen out on every resize, carries the world's events, text messages
// and speech onto its windows, and ends on Escape, on the exit warning's buttons or when the
// server closes the connection (a closed connection logs in again from a new main menu). Its
// windows and its map view reach it through GameWorldActions, which it hands to each of them.
class GM_Gameworld : public GameModeOptions, public GameWorldActions {
public:
    // Takes the game protocol of currentConnection and builds the screen.
    GM_Gameworld();
    // Ends the connection, clears the world, reloads the data file and releases the windows.
    ~GM_Gameworld() override;

    // The background, the map view, a done popup deleted, the screen texts painted and aged, the
    // desktop.
    void renderScene() override;
    // Pointer moves and left and right buttons go to the widgets first (an open popup takes the
    // left button); what no widget took acts on the map by the button, the modifiers and the
    // control scheme.
    void mouseEvent(const SDL_Event& event) override;
    // Escape leaves for the main menu; arrows and the keypad step or turn, Shift+Up and Shift+Down
    // browse the history, Alt+F4 asks to quit and F1 to F12 fire the hotkeys.
    bool onSpecialKey(const SDL_keysym& key) override;
    // Typed characters go to the console input (or the text box that has the focus); Enter takes
    // the console line, Tab switches tabs, Ctrl+L logs out, Ctrl+C, Ctrl+X and Ctrl+V use the
    // clipboard.
    void keyPress(int key) override;
    // The hotkey dialog's "Select Object": the next left click on a slot's item picks it.
    void beginSelectObject() override;
    // Lays the screen out for that size and draws a frame.
    void onResize(float width, float height) override;
    // Shows the exit warning.
    void onQuitRequest() override;
    void onConnectionClosed() override;
    // A server message box; after Ok the focus goes back to the console's input line.
    void showMessage(int kind, const std::string& text) override;

    // Closes every container window: the new game has freed their containers.
    void onEnterGame() override;
    void onStepAccepted() override;
    void onCancelWalk() override;
    void onTextMessage(TextMessageClass cls, const std::string& text) override;
    void onPublicSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, int level,
                       const Position& pos, const std::string& text) override;
    void onChannelSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, int level,
                        uint16_t channelId, const std::string& text) override;
    void onPrivateSpeak(SpeakClass cls, uint32_t statementId, const std::string& name, int level,
                        const std::string& text) override;
    void onPlayerMoney(uint32_t money) override;
    void onCreatureAppear(uint32_t id) override;
    void onCreatureDisappear(uint32_t id) override;
    void onCreatureChange(uint32_t id, int health) override;
    void onCreatureMove(uint32_t id, const Position& oldPos, const Position& newPos) override;
    void onSkillsChange() override;
    void onStatsChange() override;
    void openContainer(int index) override;
    void closeContainer(int index) override;
    void openShop(const ShopItemList& items) override;
    void closeShop() override;
    void openTrade(bool ownOffer) override;
    void closeTrade() override;
    void openOutfitWindow(const Outfit& current, const OutfitList& outfits) override;
    void showTutorialHint(uint8_t hintId) override;
    void onDeath() override;
    void onTileUpdate(const Position& pos) override;
    void onVipLogin(uint32_t id) override;
    void onVipLogout(uint32_t id) override;
    void onVipState(uint32_t id, const std::string& name, bool online) override;

    // Null when the current connection had no game protocol, and after the connection ended.
    ProtocolGame* protocol() override;

    // Re-stacks the right column: the upper part in its frame, the side windows below it down to
    // the bottom of the screen at most, the filler under them.
    void relayoutSidebar() override;

    // Closes an open popup; swallows the request once after m_popupAllowed was cleared;
    // otherwise makes a popup, fills it and places it at the pointer inside the window.
    void openPopup(PopupFiller filler, void* data, void* extra) override;
    Popup* currentPopup() override;
    // Clears m_popupAllowed.
    void suppressNextPopup() override;
    // Remembers the item as the one to use on the next target; crosshair pointer.
    void beginUseWith(Thing* item, int stackPos, const Position& pos) override;
    bool isUsingWith() const override;
    // Sends the pending use-with on the target unless its stack position is -1; ends it in every
    // case (arrow pointer).
    void finishUseWith(const Position& pos, Thing* target, int stackPos) override;
    // Only while a use-with is pending: uses it on the creature and ends it.
    void finishUseOnCreature(uint32_t creatureId) override;
    // Remembers the item as the one to offer to the next creature clicked; crosshair pointer.
    void beginTradeWith(Thing* item, int stackPos, const Position& pos) override;
    // Arms a drag from the pointer's latest position; it starts after more than 2 px of motion.
    void beginDrag(const Position& pos, int stackPos, uint32_t itemId, uint32_t count) override;
    bool isDragging() const override;
    // Ends a drag on the target: a stack of more than one dropped without Ctrl opens "Move
    // Objects"; anything else moves at once, whole. An id without a type moves nothing.
    void dropThing(const Position& target) override;
    bool isSelectingObject() const override;
    // The hotkey dialog of the options set takes the picked item (winHotkeyOptions_t::pickObject);
    // ends the pick.
    void setHotkeyObject(Item* item) override;

    // What the point on the map (desktop coordinates) holds: looked at, used (or taken for a
    // use-with), attacked (again: the attack stops), walked to.
    void lookAt(const tovelPoint& point);
    void useAt(const tovelPoint& point);
    void attackAt(const tovelPoint& point);
    void walkTo(const tovelPoint& point);
    // The pending use-with on what the point holds; without a target it only ends.
    void finishUseWithAt(const tovelPoint& point);
    // The pending trade offered to the creature at the point; ends in every case.
    void finishTradeWith(const tovelPoint& point);

    // A channel console (channel id not 0), a named one, or the default one; its tab is added,
    // it is not activated.
    Console* createConsole(int channelId, const std::string& name);
    // The first console of that name; else a new one when create is set, else the first.
    Console* findConsole(const std::string& name, bool create) override;
    // The first console of that channel, made when there is none.
    Console* findConsoleById(int channelId);
    void setActiveConsole(Console* console) override;
    // Any console but the first: the one before it becomes active when it was, then it goes.
    void closeConsole(Console* console) override;
    Console* defaultConsole() override;

    // The dialogs' buttons.
    static void onDeathOk(tovelPoint* point, tovelContainer* sender);
    static void onMoveObjectsOk(tovelPoint* point, tovelContainer* sender);
    static void onOptionsClick(tovelPoint* point, tovelContainer* sender);
    static void onExitWarningExit(tovelPoint* point, tovelContainer* sender);
    static void onExitWarningLogout(tovelPoint* point, tovelContainer* sender);

    // "Set Outfit...": asks the server for the outfit window; the entry is not read.
    void onPopupSetOutfit(PopupItem* item) override;

    // Before the windows, so that it outlives them: a slot's destructor asks for the open popup.
    // Owned; a done popup waits for the next frame.
    Popup* m_popup = nullptr;
    bool m_popupAllowed = true;
    tovelPanel m_sidebar;
    zuntStackPanel m_upperStack;
    zuntStackPanel m_lowerStack;
    InventoryPanel m_inventory;
    HealthManaPanel m_healthMana;
    MinimapPanel m_minimapPanel;
    SideButtonsPanel m_sideButtons;
    winShop_t m_shop;
    winTrade_t m_trade;
    winSetOutfit_t m_outfitWindow;
    ConsolePanel m_consolePanel;
    // Owned, in opening order.
    std::vector<winContainer_t*> m_containerWindows;
    winMoveObjects_t m_moveObjectsWindow;
    winExitWarning_t m_exitWarningWindow;
    winDeath_t m_deathWindow;
    tovelPanel m_sidebarFiller;
    tovelPanel m_upperFrame;
    // Owned, in creation order; the first is the default console and is never closed.
    std::vector<Console*> m_consoles;
    Console* m_activeConsole = nullptr;
    std::vector<std::string> m_history;
    size_t m_historyPos = 0;
    // When the game world was made (calendar seconds).
    uint32_t m_startTime = 0;
    // The item waiting for a use-with target; id 0 when none.
    uint16_t m_useWithItemId = 0;
    Position m_useWithPos;
    int m_useWithStackPos = 0;
    // The item waiting for a trade partner; id 0 when none.
    uint16_t m_tradeItemId = 0;
    Position m_tradePos;
    int m_tradeStackPos = 0;
    tovelPoint m_dragStart;
    bool m_dragArmed = false;
    bool m_dragMoved = false;
    uint32_t m_dragItemId = 0;
    uint32_t m_dragCount = 0;
    Position m_dragPos;
    int m_dragStackPos = 0;
    bool m_selectingObject = false;
    Minimap m_minimap;
    // Not owned; null when the current connection has no game protocol.
    ProtocolGame* m_protocol = nullptr;
    MapUI m_mapUI;
    ScreenText m_bottomText;
    ScreenText m_centerText;
    // The connection's traffic, built every frame; never on the screen.
    tovelPanel m_trafficLabel;

private:
    void leftButton(uint8_t state, const tovelPoint& point);
    void rightButton(uint8_t state, const tovelPoint& point);
    // The map rules of a release no widget took.
    void leftRelease(const tovelPoint& point);
    void rightRelease(const tovelPoint& point);
    // Deletes this game world for a new main menu; nothing of it may be used afterwards.
    void leaveToMainMenu();
    // A step in the direction, or with Ctrl a turn.
    void stepOrTurn(Direction direction, bool turn);
    void enterLine();
    void localCommand(const std::string& line);
    // An echo of a typed line into the console: the player's name, light blue, the player's level.
    void echo(Console* console, const std::string& text);
    void historyBack();
    void historyForward();
    void fireHotkey(int index);
    static void showArrow();
    static void showCrosshair();

    // The whole right column again, for the side windows; nothing in any other mode.
    static void relayoutCurrentSidebar();
    // The traffic text of the current connection since the game world was made.
    void updateTrafficLabel();
    // The screen texts' area: the map view's.
    int textAreaWidth() const;
    int textAreaHeight() const;
};

#endif
