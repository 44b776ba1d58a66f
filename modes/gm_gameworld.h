#ifndef ZUNT_MODES_GM_GAMEWORLD_H
#define ZUNT_MODES_GM_GAMEWORLD_H

#include <cstdint>
#include <string>
#include <vector>

#include "modes/game_mode_options.h"
#include "render/map_ui.h"
#include "toolkit/tovel_point.h"
#include "ui/game/win_move_objects.h"
#include "world/position.h"

class Console;
class Item;
class Popup;
class ProtocolGame;
class Thing;
class tovelContainer;
struct PopupItem;

// The button of the latest left (1) or right (3) button event the game world handled; the windows'
// click handlers tell a right click by it.
extern int lastMouseButton;

// The game screen of a character in the game. So far it holds only what the map view works
// with: the map view itself, the game protocol every request goes through, the consoles (the
// first one is the default console), the popup menu it owns, and the pending use-with. The
// windows, the layout, the input handling and the teardown of the world come with the game
// world's own work.
class GM_Gameworld : public GameModeOptions {
public:
    // Fills a new popup: (popup, data, extra).
    typedef void (*PopupFiller)(Popup* popup, void* data, void* extra);

    // Takes the game protocol of currentConnection; makes the default console.
    GM_Gameworld();
    ~GM_Gameworld() override;

    // The map view, then the popup once it is done (taken off the desktop and deleted), then
    // the desktop.
    void renderScene() override;
    // The options windows are centred; the map view gets the window less the side column and
    // the console.
    void onResize(float width, float height) override;

    // Closes an open popup; swallows the request once after m_popupAllowed was cleared;
    // otherwise makes a popup, fills it and places it at the pointer inside the window.
    void openPopup(PopupFiller filler, void* data, void* extra);
    // Remembers the item as the one to use on the next target; crosshair pointer.
    void beginUseWith(Thing* item, int stackPos, const Position& pos);
    // Sends the pending use-with on the target unless its stack position is -1; ends it in every
    // case (arrow pointer).
    void finishUseWith(const Position& pos, Thing* target, int stackPos);
    // Only while a use-with is pending: uses it on the creature and ends it.
    void finishUseOnCreature(uint32_t creatureId);
    // Remembers the item as the one to offer to the next creature clicked; crosshair pointer.
    void beginTradeWith(Thing* item, int stackPos, const Position& pos);
    // Arms a drag from the pointer's latest position; it starts after more than 2 px of motion.
    void beginDrag(const Position& pos, int stackPos, uint32_t itemId, uint32_t count);
    // Ends a drag on the target: a stack of more than one dropped without Ctrl opens "Move
    // Objects"; anything else moves at once, whole. An id without a type moves nothing.
    void dropThing(const Position& target);

    // The hotkey dialog's "Select Object": the next left click on a slot's item picks it.
    void beginSelectObject() override;
    // Writes the picked item into the hotkey record the dialog is editing, when it edits one, and
    // shows it there; ends the pick.
    void setHotkeyObject(Item* item);

    // "Move Objects" Ok: the dialog is the button's user data; moves the bar's count.
    static void onMoveObjectsOk(tovelPoint* point, tovelContainer* button);

    // A channel console (channel id not 0), a named one, or one without a name.
    Console* createConsole(int channelId, const std::string& name);
    // The first console of that name; else a new one when create is set, else the first.
    Console* findConsole(const std::string& name, bool create);
    void setActiveConsole(Console* console);

    // "Set Outfit...": asks the server for the outfit window.
    static void onPopupSetOutfit(PopupItem* item);
    // "Copy Name": the name of the creature whose id is the entry's data, while it exists.
    static void onPopupCopyName(PopupItem* item);

    // Owned, in creation order; the first is the default console.
    std::vector<Console*> m_consoles;
    Console* m_activeConsole = nullptr;
    // The item waiting for a use-with target; id 0 when none.
    uint16_t m_useWithItemId = 0;
    Position m_useWithPos;
    int m_useWithStackPos = 0;
    // Not owned; null when the current connection has no game protocol.
    ProtocolGame* m_protocol = nullptr;
    MapUI m_mapUI;
    // Owned; a done popup waits for the next frame.
    Popup* m_popup = nullptr;
    bool m_popupAllowed = true;
    // The item waiting for a trade partner; id 0 when none.
    uint16_t m_tradeItemId = 0;
    Position m_tradePos;
    int m_tradeStackPos = 0;
    // The pointer when the drag was armed.
    tovelPoint m_dragStart;
    bool m_dragArmed = false;
    // Under way: the pointer moved more than 2 px.
    bool m_dragMoved = false;
    uint32_t m_dragItemId = 0;
    uint32_t m_dragCount = 0;
    Position m_dragPos;
    int m_dragStackPos = 0;
    bool m_selectingObject = false;
    winMoveObjects_t m_moveObjectsWindow;

private:
    static void showArrow();
    static void showCrosshair();
};

#endif
