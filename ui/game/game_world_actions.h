#ifndef ZUNT_UI_GAME_GAME_WORLD_ACTIONS_H
#define ZUNT_UI_GAME_GAME_WORLD_ACTIONS_H

#include <cstdint>
#include <string>

#include "world/types/position.h"

class Console;
class Item;
class Popup;
class ProtocolGame;
class Thing;
struct PopupItem;

// The button of the latest left (1) or right (3) button event the game world handled; the
// windows' click callbacks tell a right click by it.
extern int lastMouseButton;

// What the game-world windows and the map view use of the game world that built them: its game
// protocol, its popup menu, its consoles, its side column and its pending mouse actions (a drag,
// a use-with, a trade offer, a hotkey's object pick). The game world hands itself to each of them
// when it makes them; a window made without one (null) acts on no game world.
//
// A menu's subject is the window that opened it, so its entries find the window, and through it
// the game world, by PopupItem::m_owner.
class GameWorldActions {
public:
    // Fills a new popup: (popup, data, extra).
    typedef void (*PopupFiller)(Popup* popup, void* data, void* extra);

    // The game protocol whose senders carry every request; null without a game connection.
    virtual ProtocolGame* protocol() = 0;
    // That of the game world; null without one.
    static ProtocolGame* protocolOf(GameWorldActions* world);

    // Closes an open popup; swallows the request once after suppressNextPopup; otherwise makes a
    // popup with data as its subject, fills it and places it at the pointer.
    virtual void openPopup(PopupFiller filler, void* data, void* extra) = 0;
    // The popup on the screen, done or not; null when none.
    virtual Popup* currentPopup() = 0;
    // The next openPopup opens nothing: the release after a press that acted opens no menu.
    virtual void suppressNextPopup() = 0;

    // The first console of that name; else a new one when create is set, else the default one.
    virtual Console* findConsole(const std::string& name, bool create) = 0;
    virtual void setActiveConsole(Console* console) = 0;
    // Any console but the default one.
    virtual void closeConsole(Console* console) = 0;
    // The first console, which is never closed; null before it is made.
    virtual Console* defaultConsole() = 0;

    // Re-stacks the right column after a window in it changed its size or visibility.
    virtual void relayoutSidebar() = 0;

    // Arms a drag from the pointer's latest position.
    virtual void beginDrag(const Position& pos, int stackPos, uint32_t itemId, uint32_t count) = 0;
    // A drag has moved far enough to be one.
    virtual bool isDragging() const = 0;
    // Ends a drag on the target.
    virtual void dropThing(const Position& target) = 0;
    // The item waits for a target; crosshair pointer.
    virtual void beginUseWith(Thing* item, int stackPos, const Position& pos) = 0;
    // A use-with waits for its target.
    virtual bool isUsingWith() const = 0;
    // The pending use-with on the target thing; on the creature.
    virtual void finishUseWith(const Position& pos, Thing* target, int stackPos) = 0;
    virtual void finishUseOnCreature(uint32_t creatureId) = 0;
    // The item is offered to the next creature clicked on the map.
    virtual void beginTradeWith(Thing* item, int stackPos, const Position& pos) = 0;

    // The hotkey dialog's "Select Object" waits for a slot's item.
    virtual bool isSelectingObject() const = 0;
    // The picked item goes to the hotkey dialog; ends the pick.
    virtual void setHotkeyObject(Item* item) = 0;

    // The map menu's "Set Outfit...": asks the server for the outfit window.
    virtual void onPopupSetOutfit(PopupItem* item) = 0;
    // "Copy Name" of the map's, the battle list's and the console's menus: the name of the
    // creature whose id is the entry's data, while it exists.
    static void onPopupCopyName(PopupItem* item);

protected:
    // Not deleted through this interface: the game world owns itself.
    ~GameWorldActions() = default;
};

#endif
