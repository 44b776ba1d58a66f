#ifndef ZUNT_MODES_GM_GAMEWORLD_H
#define ZUNT_MODES_GM_GAMEWORLD_H

#include <cstdint>
#include <string>
#include <vector>

#include "modes/game_mode_options.h"
#include "render/map_ui.h"
#include "world/position.h"

class Console;
class Popup;
class ProtocolGame;
class Thing;
struct PopupItem;
struct tovelPoint;
class tovelContainer;

// The mouse button of the latest press or release the game world handed to its widgets: 1 left,
// 3 right. Click handlers compare it with 3 to tell a right click.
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

    // A channel console (channel id not 0), a named one, or one without a name.
    Console* createConsole(int channelId, const std::string& name);
    // The first console of that name; else a new one when create is set, else the first.
    Console* findConsole(const std::string& name, bool create);
    void setActiveConsole(Console* console);

    // The death window's Ok: hides the window in the button's user data and logs out.
    static void onDeathOk(tovelPoint* point, tovelContainer* button);
    // The exit warning's Logout: hides the window in the button's user data, says so in the
    // active console and logs out; the game goes on until the server closes.
    static void onExitWarningLogout(tovelPoint* point, tovelContainer* button);
    // The exit warning's Exit: says so in the active console, logs out and ends the main loop.
    static void onExitWarningExit(tovelPoint* point, tovelContainer* button);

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
};

#endif
