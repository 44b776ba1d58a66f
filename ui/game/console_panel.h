#ifndef ZUNT_UI_GAME_CONSOLE_PANEL_H
#define ZUNT_UI_GAME_CONSOLE_PANEL_H

#include <vector>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_textbox.h"
#include "ui/game/console_entry.h"

class Console;
class GameWorldActions;
class Popup;
struct PopupItem;
struct tovelPoint;
struct tovelRect;

// The chat area along the bottom of the game screen: one tab per console, the active console's
// lines, the input line, the speak-mode button and four icon buttons. Its top edge is dragged to
// change its height (option consoleh); a right click on a line or a tab opens a menu. The game
// world owns the consoles and opens the menus; the panel owns the tabs.
class ConsolePanel : public tovelPanel {
public:
    explicit ConsolePanel(GameWorldActions* gameWorld);
    ~ConsolePanel() override;

    // While the top edge is dragged, pointer moves set the height and lay the screen out again.
    bool HandleEvent(int type, void* data, void* caller, void* extra) override;
    // At least 200, at most the screen height less 352 (that limit wins); written to consoleh.
    void SetHeight(float height) override;
    void SetWidth(float width) override;

    // A 96-px tab after the others, its caption cut to 66 px with "...".
    void addConsole(Console* console, const std::string& caption);
    // The text view shows the console; the speak-mode button only on the default console.
    void activateConsole(Console* console);
    // Takes the console's tab out (the others keep their places) and deletes the console; nothing
    // when the panel has no tab for it.
    void removeConsole(Console* console);

    // The default console: no name, channel 0.
    static bool isDefault(const Console* console);

    static void paintTextView(tovelRect* rect, tovelRect* clipped, tovelContainer* sender);
    static void onTextViewClick(tovelPoint* point, tovelContainer* sender);
    static void onTabClick(tovelPoint* point, tovelContainer* sender);
    static void onSpeakModeClick(tovelPoint* point, tovelContainer* sender);
    // The menus of the panel (data, the menus' subject): a line's (extra: the entry) and a tab's
    // (extra: its console).
    static void fillTextPopup(Popup* popup, void* data, void* extra);
    static void fillTabPopup(Popup* popup, void* data, void* extra);
    static void popupMessageTo(PopupItem* item);
    static void popupNotFinished(PopupItem* item);
    static void popupCopyMessage(PopupItem* item);
    static void popupCloseConsole(PopupItem* item);
    static void popupShowServerMessages(PopupItem* item);
    static void popupSaveWindow(PopupItem* item);
    static void popupClearWindow(PopupItem* item);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;
    tovelPanel m_resizeBar;
    tovelPanel m_textArea;
    // Its user data is the console shown.
    tovelPanel m_textView;
    tovelTextbox m_input;
    // Owned, in creation order.
    std::vector<tovelPanel*> m_tabs;
    tovelPanel m_tabStrip;
    tovelButton m_speakModeButton;
    tovelButton m_iconButtons[4];
    // The line a menu was opened on, copied when the menu was filled.
    ConsoleEntry m_popupEntry;

private:
    void setSpeakModeLook();
};

#endif
