#ifndef ZUNT_MODES_GM_MAIN_MENU_H
#define ZUNT_MODES_GM_MAIN_MENU_H

#include "modes/game_mode_options.h"
#include "modes/main_menu_panel.h"
#include "modes/win_charlist.h"
#include "modes/win_enter_game.h"
#include "toolkit/tovel_message_box.h"

class Sprite;
struct tovelPoint;
class tovelContainer;

// The game mode before and between games: the background picture with the button panel, the
// login window, the character list and the mode's own message box.
class GM_MainMenu : public GameModeOptions {
public:
    GM_MainMenu();
    ~GM_MainMenu() override;

    // With OpenGL the menu is redrawn every frame; with SDL the screen keeps its last picture.
    void renderScene() override;
    // The whole screen: the background stretched over it, then the desktop.
    void redrawScene() override;
    // The desktop alone, no background.
    void paintDesktop();
    void mouseEvent(const SDL_Event& event) override;
    // Clipboard keys, Enter routing, then the character to the focused widget.
    void keyPress(int key) override;
    // Up and Down in the character list (true when they moved the selection), Alt+F4.
    bool onSpecialKey(const SDL_keysym& key) override;
    void onResize(float width, float height) override;
    // Ends the main loop.
    void onQuitRequest() override;
    // A server message in the mode's box: "Error" for kind 0, "Information" otherwise.
    void showMessage(int kind, const std::string& text) override;
    void showMotd(int number, const std::string& text) override;
    // The login server's list: the character list filled, and shown unless a message of the day
    // was handled during this login.
    void openCharlist(const CharacterList& list, uint16_t premiumDays) override;
    // The game server took the character: this mode gives way to the game world.
    void onEnterGame() override;
    // The login or the game connection failed: the waiting box becomes an error box.
    void onConnectionError(int code, const std::string& text) override;

    // The protocol version of the road, from the options or the data files; 0 after showing why
    // none could be chosen.
    int checkProtocol();
    // Connects to the login server of the options with this account and password; whatever
    // connection is current is ended first.
    void doLogin(const std::string& account, const std::string& password);

    static void onEnterGameClick(tovelPoint* point, tovelContainer* sender);
    static void onOptionsClick(tovelPoint* point, tovelContainer* sender);
    static void onAboutClick(tovelPoint* point, tovelContainer* sender);
    static void onExitClick(tovelPoint* point, tovelContainer* sender);
    static void onLoginOk(tovelPoint* point, tovelContainer* sender);
    static void onLoginCancel(tovelPoint* point, tovelContainer* sender);
    static void onCharlistOk(tovelPoint* point, tovelContainer* sender);
    static void onCharlistCancel(tovelPoint* point, tovelContainer* sender);
    static void onMotdOk(tovelPoint* point, tovelContainer* sender);
    static void onMessageClosed(tovelPoint* point, tovelContainer* sender);

    // The text of the "Info" box.
    static std::string aboutText();

    MainMenuPanel pnlMainMenu;
    winEnterGame_t winEnterGame;
    winCharlist_t winCharlist;
    // Reused for waiting notes, server messages, connection errors and the message of the day;
    // on the desktop only while the login road shows it.
    tovelMessageBox msgBox;
    // Picture 0 of "Lumeth.pic"; null when it did not load or no engine existed.
    Sprite* m_background = nullptr;
    // A message of the day was handled during the current login.
    bool m_motdShown = false;

private:
    // Sizes the box to its text.
    void fitMessageBox(const std::string& text);
    // The box on the desktop, once, as a disabled note that waits for a server.
    void showWaitingBox(const std::string& text);
    // Ends the current connection, when there is one, with that line on standard output.
    static void endCurrentConnection(const char* line);
    // Moves the highlighted row of the character list by step, wrapping at the ends.
    bool moveSelection(int step);

    // The picture's own size, taken before any zoom cache exists.
    float m_backgroundWidth = 0;
    float m_backgroundHeight = 0;
};

#endif
