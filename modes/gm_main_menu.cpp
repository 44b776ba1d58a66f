/*
 * Runs the screen before the game: it takes an account and password, loads the character list and
 * hands over to the game world. onLoginOk and doLogin open the login connection; its results come
 * in through showMotd, openCharlist and onConnectionError. onCharlistOk then opens the game
 * connection, and onEnterGame replaces this mode. One message box serves for waiting, errors and
 * the message of the day, so its enabled state and callback depend on its last user. The login
 * kept in options and the flag m_motdShown carry state between these steps, and the static widget
 * callbacks look up the current menu before they touch it.
 */
#include "modes/gm_main_menu.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <libintl.h>
#include <string>

#include "app/clipboard.h"
#include "app/error_box.h"
#include "app/file_utils.h"
#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "app/protocol_versions.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_settings.h"
#include "render/engine.h"
#include "render/engine_gl.h"
#include "render/sprite.h"
#include "render/zunt_font.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_key_codes.h"
#include "toolkit/tovel_textbox.h"
#include "ui/options/motd_text.h"
#include "world/types/client_version.h"

namespace {

const char* const CLIENT_VERSION = "0.3.2";
const int TOOLKIT_API_REVISION = 108;

// The platform code sent in every login packet.
const uint16_t LOGIN_OS = 2;

// The static cast cannot check the parameter's type, so ask only for fonts that were registered
// with a ZUNTFont. An unregistered name gives null.
ZUNTFont* fontObject(const char* name)
{
    tovelFontEntry* entry = tovelLookupFont(name);
    return entry ? static_cast<ZUNTFont*>(entry->m_param) : nullptr;
}

// Null when there is no mode or another mode is current. The static callbacks have no object of
// their own and get the menu here.
GM_MainMenu* currentMainMenu()
{
    return dynamic_cast<GM_MainMenu*>(currentGameMode);
}

// Null when nothing has the focus or the focused widget is not a text box; callers must test it.
tovelTextbox* focusedTextbox()
{
    return dynamic_cast<tovelTextbox*>(tovelGlobalState::m_focusedObject);
}

// A text box that shows mask characters: its text is not for the clipboard or a box on the screen.
bool isMasked(tovelTextbox* box)
{
    // No box counts as not masked, so callers that go on to use the box test the pointer
    // themselves.
    return box && box->m_passwordChar != 0;
}

// The widget and every ancestor are visible: keys for a widget in a hidden window go nowhere.
bool isShown(tovelContainer* widget)
{
    for (tovelContainer* w = widget; w; w = w->GetParent())
        if (!w->IsVisible())
            return false;
    // For a null widget the loop does not run, and this turns the answer into false.
    return widget != nullptr;
}

// The address as the character list sent it: its lowest byte is the first number.
std::string dottedAddress(uint32_t ip)
{
    std::string text;
    // The value 0x04030201 gives 1 at shift 0, then 2, 3 and 4, joined by dots in that order.
    for (int shift = 0; shift < 32; shift += 8) {
        if (shift)
            text += ".";
        text += std::to_string((ip >> shift) & 0xFF);
    }
    return text;
}

std::string versionText(const SDL_version& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace

GM_MainMenu::GM_MainMenu()
{
    logPrintf(0, LOG_INFO, "Starting main menu...\n");

    // The game world switches the pointer to a crosshair for some actions, so the menu starts by
    // setting the arrow again.
    if (currentEngine && currentEngine->m_arrowCursor)
        SDL_SetCursor(currentEngine->m_arrowCursor);

    m_motdShown = false;

    // The button panel goes in before the two windows, because a child added later lies on top;
    // showWaitingBox relies on the same order.
    m_desktop.AddChild(&pnlMainMenu);
    pnlMainMenu.btnEnterGame.SetOnClick(onEnterGameClick);
    pnlMainMenu.btnNetworkOptions.SetOnClick(GameModeOptions::onNetworkOptionsClick);
    pnlMainMenu.btnOptions.SetOnClick(onOptionsClick);
    pnlMainMenu.btnInfo.SetOnClick(onAboutClick);
    pnlMainMenu.btnExitGame.SetOnClick(onExitClick);

    m_desktop.AddChild(&winEnterGame);
    winEnterGame.btnOk.SetOnClick(onLoginOk);
    winEnterGame.btnCancel.SetOnClick(onLoginCancel);

    m_desktop.AddChild(&winCharlist);
    winCharlist.btnOk.SetOnClick(onCharlistOk);
    winCharlist.btnCancel.SetOnClick(onCharlistCancel);

    // The fonts come from a shared registry and keep their colour when a mode ends, so the menu
    // sets the colours it needs: the default for one, a light grey for the other.
    if (ZUNTFont* mini = fontObject("minifont"))
        mini->resetColor();
    if (ZUNTFont* system = fontObject("system"))
        system->setColor(0.75f, 0.75f, 0.75f);

    pnlMainMenu.btnEnterGame.TakeFocus(nullptr);
    tovelGlobalState::m_focusFrame = options.ui_compat;

    if (currentEngine) {
        m_background = currentEngine->createSprite("Lumeth.pic", 0);
        // A sprite without an image is dropped at once, so the rest of the class needs to test
        // only the pointer.
        if (m_background && !m_background->hasImage()) {
            delete m_background;
            m_background = nullptr;
        }
        if (m_background) {
            m_backgroundWidth = m_background->getWidth();
            m_backgroundHeight = m_background->getHeight();
        }
    }

    // Comes after the background and its size are set, because onResize already draws the scene.
    onResize(tovelGlobalState::m_screenWidth, tovelGlobalState::m_screenHeight);
    redrawScene();
}

// The sprite holds only its own surfaces, so it may outlive the engine (which main deletes first).
GM_MainMenu::~GM_MainMenu()
{
    delete m_background;
}

void GM_MainMenu::renderScene()
{
    // Only the OpenGL engine is repainted through here. With another engine the picture changes
    // only when a handler calls redrawScene or paintDesktop, so code that alters a widget must
    // lead to one of them.
    if (currentEngine && currentEngine->isOpenGL())
        redrawScene();
}

void GM_MainMenu::redrawScene()
{
    if (!currentEngine)
        return;
    // A clip area left over from painting a widget would cut off the background, which has to
    // cover the whole screen.
    currentEngine->resetClipping();
    if (m_background)
        m_background->stretchBlit(0, 0, 0, 0, m_backgroundWidth, m_backgroundHeight,
                                  tovelGlobalState::m_screenWidth, tovelGlobalState::m_screenHeight);
    paintDesktop();
}

// Paints the widgets over what is already on the screen, without the background. That is enough
// for a changed text or selection; when a window disappears, redrawScene is needed to cover its
// old place.
void GM_MainMenu::paintDesktop()
{
    if (!currentEngine)
        return;
    // With OpenGL the toolkit clips each widget to its scissor box while the desktop paints.
    EngineGL* gl = currentEngine->isOpenGL() ? static_cast<EngineGL*>(currentEngine) : nullptr;
    // The test is on only while the desktop paints; left on, the last widget's box would also clip
    // what is drawn afterwards.
    if (gl)
        gl->setScissorTest(true);
    m_desktop.Paint();
    if (gl)
        gl->setScissorTest(false);
}

void GM_MainMenu::mouseEvent(const SDL_Event& event)
{
    int x = 0, y = 0;
    // The position is the pointer's present one and not the event's, so motion and button events
    // share one path.
    SDL_GetMouseState(&x, &y);
    tovelPoint point(static_cast<float>(x), static_cast<float>(y));
    m_desktop.ScreenToWidget(&point);

    int type = TOVEL_MOUSEUP;
    // Motion is tested first because the event is a union: its button fields mean something only
    // for a button event.
    if (event.type == SDL_MOUSEMOTION)
        type = TOVEL_MOUSEMOVE;
    else if (event.button.state == SDL_PRESSED)
        type = TOVEL_MOUSEDOWN;
    m_desktop.SendEvent(type, &point);

    if (currentEngine)
        currentEngine->resetClipping();
    // A callback may have replaced this mode: only a main menu that is current repaints.
    if (GM_MainMenu* menu = currentMainMenu())
        menu->redrawScene();
}

void GM_MainMenu::keyPress(int key)
{
    // Leaves before any focus or repaint work, since such a key has no character to deliver.
    if (key == KEY_NO_CHARACTER)
        return;

    tovelTextbox* textbox = focusedTextbox();
    if (key == KEY_PASTE) {
        // Pasted text is not filtered.
        if (textbox)
            textbox->SetCaption(textbox->GetCaption() + clipboard.paste());
        paintDesktop();
        return;
    }
    // A masked box's text stays off the clipboard.
    if (key == KEY_COPY) {
        if (textbox && !isMasked(textbox))
            clipboard.copy(textbox->GetCaption());
        // Returns even when nothing was copied, so the key code never reaches the text box as a
        // character.
        return;
    }
    if (key == KEY_CUT) {
        if (textbox && !isMasked(textbox)) {
            clipboard.copy(textbox->GetCaption());
            textbox->SetCaption("");
        }
        return;
    }

    tovelContainer* focused = tovelGlobalState::m_focusedObject;
    // Enter moves the focus first, and the same key press is then sent to the desktop further down
    // with the Ok button focused. With ui_compat set, Enter in the account box only moves on to
    // the password box and stops there.
    if (key == KEY_ENTER && isShown(focused)) {
        if (focused == &winEnterGame.txtAccount) {
            if (options.ui_compat) {
                winEnterGame.txtPassword.TakeFocus(nullptr);
                paintDesktop();
                return;
            }
            winEnterGame.btnOk.TakeFocus(nullptr);
        } else if (focused == &winEnterGame.txtPassword) {
            winEnterGame.btnOk.TakeFocus(nullptr);
        } else if (focused == &winCharlist.lstCharacters) {
            winCharlist.btnOk.TakeFocus(nullptr);
        }
    }

    // A character typed into a masked box is not shown in a box.
    if (windowsKeyHeld && !isMasked(focusedTextbox()))
        show_error_box(std::to_string(key), "!");

    if (isShown(tovelGlobalState::m_focusedObject)) {
        char character = static_cast<char>(key);
        m_desktop.SendEvent(TOVEL_KEYPRESS, &character);
    }

    // A button's callback may have replaced this mode. The whole screen: a window that a key
    // closed would otherwise stay in the picture.
    if (GM_MainMenu* menu = currentMainMenu())
        menu->redrawScene();
}

// Returns true only when the list has the focus and holds a row; otherwise the arrow key changes
// nothing here.
bool GM_MainMenu::moveSelection(int step)
{
    const int count = static_cast<int>(winCharlist.m_rows.size());
    if (tovelGlobalState::m_focusedObject != &winCharlist.lstCharacters || count == 0)
        return false;
    const int current = winCharlist.m_selectedIndex % count;
    // Adding count before the remainder makes the selection wrap at both ends. With 5 rows, up
    // from row 0 gives (0 - 1 + 5) % 5 = 4, and down from row 4 gives (4 + 1 + 5) % 5 = 0.
    winCharlist.selectRow((current + step + count) % count);
    paintDesktop();
    return true;
}

bool GM_MainMenu::onSpecialKey(const SDL_keysym& key)
{
    switch (key.sym) {
    case SDLK_DOWN: return moveSelection(1);
    case SDLK_UP: return moveSelection(-1);
    case SDLK_F4:
        // F4 without Alt does nothing.
        if (key.mod & KMOD_ALT)
            onQuitRequest();
        return false;
    default: return false;
    }
}

void GM_MainMenu::onResize(float width, float height)
{
    // The arguments go only to the base class. Everything placed below reads the toolkit's screen
    // size, which must be current by then.
    GameModeOptions::onResize(width, height);
    // The panel keeps its distance from the bottom edge: on a screen 600 high its top is at 360.
    pnlMainMenu.SetPosition(60, tovelGlobalState::m_screenHeight - 240);
    m_desktop.SetWidth(tovelGlobalState::m_screenWidth);
    m_desktop.SetHeight(tovelGlobalState::m_screenHeight);
    m_desktop.ResetTransform();
    centerWindow(&winEnterGame);
    centerWindow(&winCharlist);
    centerWindow(&msgBox);
    redrawScene();
}

void GM_MainMenu::onQuitRequest()
{
    // Quits without asking, since no character is in the game here; the game world shows a warning
    // instead.
    programRunning = false;
}

// Sizes the box from its text, so it is called with the translated text, and before centerWindow,
// which needs the final size. Three lines give a height of 3 * 12 + 50 = 86.
void GM_MainMenu::fitMessageBox(const std::string& text)
{
    msgBox.SetWidth(tovelFontSize(text, "system", 10) + 20);
    msgBox.SetHeight(static_cast<float>(tovelCountLines(text) * 12 + 50));
}

void GM_MainMenu::showMessage(int kind, const std::string& text)
{
    msgBox.SetCaption(kind == 0 ? gettext("Error") : gettext("Information"));
    msgBox.SetText(text);
    // showWaitingBox may have left the box disabled, and then its Ok could not be pressed.
    msgBox.SetEnabled(true);
    msgBox.TakeFocus(nullptr);
    // The box is shared, so the callback is set for this use; otherwise closing it could run
    // onMotdOk and show the character list.
    msgBox.SetOnClosed(onMessageClosed);
    fitMessageBox(text);
    centerWindow(&msgBox);
    redrawScene();
}

void GM_MainMenu::showMotd(int number, const std::string& text)
{
    // Tells openCharlist that the message of the day decides when the list appears: at once when
    // its number is known, else after Ok.
    m_motdShown = true;
    if (number == options.motdnum) {
        logPrintf(0, LOG_INFO, "Motd numbers matching, not displaying motd.\n");
        m_desktop.RemoveChildLater(&msgBox);
        options.motdtext = text;
        // Called directly, as if Ok had been pressed, so the list window shows without the
        // message. openCharlist then finds it visible and only fills it.
        onMotdOk(nullptr, &msgBox);
        redrawScene();
        return;
    }
    options.motdnum = number;
    options.motdtext = text;
    // The new number is stored before the player presses Ok, so the same message is not shown at
    // the next login.
    options.save();

    const std::string translated = translate_motd(text);

    msgBox.SetCaption(gettext("Message of the Day"));
    msgBox.SetText(translated);
    fitMessageBox(translated);
    msgBox.SetEnabled(true);
    msgBox.TakeFocus(nullptr);
    centerWindow(&msgBox);
    msgBox.SetOnClosed(onMotdOk);
    redrawScene();
}

// Returns the chosen version, or 0 after telling the player why there is none. Callers stop on 0
// and need no message of their own.
int GM_MainMenu::checkProtocol()
{
    if (int version = ClientVersion::chosen())
        return version;
    std::string text = gettext("Data files in the directory either:\n"
                               "* do not belong to same protocol version, or\n"
                               "* are modified and with unknown signatures.\n\n"
                               "Either get correct files from a single known\n"
                               "client version, or make sure that you have\n"
                               "correct signatures in the files, or go to\n"
                               "Options->Network and choose the correct\n"
                               "protocol.");
    // The asterisks are replaced after translation, so the text that gettext looks up stays plain
    // ASCII.
    showMessageBox(replace_all("*", "\x95", text), gettext("Protocol detection failed"), nullptr);
    return 0;
}

void GM_MainMenu::onEnterGameClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    GM_MainMenu* menu = currentMainMenu();
    if (!menu)
        return;
    const int version = menu->checkProtocol();
    if (version == 0)
        return;
    winEnterGame_t& login = menu->winEnterGame;
    const ProtocolVersion* row = findProtocolVersion(version);
    // Set on each opening, because the version may have changed since the last one. A version
    // without a row in the table gets the digits-only account.
    if (row != nullptr && row->accountAsText) {
        login.txtAccount.SetCharFilter(winEnterGame_t::PASSWORD_CHARACTERS);
        login.lblAccount.SetCaption(gettext("Account name:"));
    } else {
        login.txtAccount.SetCharFilter(winEnterGame_t::DIGITS);
        login.lblAccount.SetCaption(gettext("Account number:"));
    }
    login.SetVisible(true);
    // The boxes are filled from options each time, so text typed before a Cancel is not kept.
    login.txtAccount.SetCaption(options.account);
    login.txtPassword.SetCaption(options.password);
    login.txtAccount.TakeFocus(nullptr);
}

void GM_MainMenu::onOptionsClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    // Asks the current mode and not the menu, so this works in any mode that has options windows.
    winOptionsMenu_t* windows = currentGameMode ? currentGameMode->getOptionsWindows() : nullptr;
    if (!windows)
        return;
    windows->window.SetVisible(true);
    windows->btnOk.TakeFocus(nullptr);
}

std::string GM_MainMenu::aboutText()
{
    SDL_version compiled;
    // The macro gives the version of the headers at compile time, while SDL_Linked_Version gives
    // that of the library now running; the two can differ.
    SDL_VERSION(&compiled);
    const SDL_version* linked = SDL_Linked_Version();

    std::string openGL;
    // The cast is valid only for the OpenGL engine, hence the test before it.
    if (currentEngine && currentEngine->isOpenGL())
        openGL = static_cast<EngineGL*>(currentEngine)->getVendorAndVersion();
    else
        openGL = gettext("[for info run with GL engine]\n");

    const std::string lines[] = {
        "ZUNT - Pellomir",
        CLIENT_VERSION,
        std::string("Compiled on: ") + __DATE__ + " " + __TIME__,
        "",
        "\xA9 The zunt developers",
        "",
        std::string(gettext("Current engine")) + ": " +
            (currentEngine ? currentEngine->getName() : "Unknown"),
        std::string(gettext("Uses SDL")) + ": " + (linked ? versionText(*linked) : "") + " (" +
            gettext("compiled with") + ": " + versionText(compiled) + ")",
        std::string(gettext("Uses TOVEL")) + " API rev: " + std::to_string(TOOLKIT_API_REVISION),
        std::string(gettext("Uses OpenGL")) + ": " + openGL,
        "",
        gettext("Thanks to everyone who played, tested and reported faults."),
        "",
        gettext("ZUNT comes with no warranty of any kind."),
    };
    std::string text;
    for (const std::string& line : lines) {
        // Compares addresses and not texts: several entries are empty strings, and each must still
        // yield its blank line. Only the first entry gets no line break before it.
        if (&line != &lines[0])
            text += "\n";
        text += line;
    }
    return text;
}

void GM_MainMenu::onAboutClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    GM_MainMenu* menu = currentMainMenu();
    if (menu)
        menu->showMessageBox(aboutText(), gettext("Info"), &menu->pnlMainMenu.btnInfo);
}

void GM_MainMenu::onExitClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    programRunning = false;
}

void GM_MainMenu::onLoginCancel(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    if (GM_MainMenu* menu = currentMainMenu())
        menu->winEnterGame.SetVisible(false);
}

void GM_MainMenu::onMotdOk(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    if (GM_MainMenu* menu = currentMainMenu()) {
        menu->winCharlist.SetVisible(true);
        // The list takes the focus so that the arrow keys and Enter work on it straight away.
        menu->winCharlist.lstCharacters.TakeFocus(nullptr);
    }
    if (currentGameMode)
        currentGameMode->redrawScene();
}

void GM_MainMenu::onMessageClosed(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    if (GM_MainMenu* menu = currentMainMenu())
        menu->pnlMainMenu.btnEnterGame.TakeFocus(nullptr);
    if (currentGameMode)
        currentGameMode->redrawScene();
}

void GM_MainMenu::onLoginOk(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    GM_MainMenu* menu = currentMainMenu();
    if (!menu)
        return;
    menu->winEnterGame.SetVisible(false);
    // Stored in options because onCharlistOk needs the same login again for the game connection.
    options.account = menu->winEnterGame.txtAccount.GetCaption();
    options.password = menu->winEnterGame.txtPassword.GetCaption();
    menu->doLogin(options.account, options.password);
    // Cleared for the new login: if no message of the day comes, openCharlist shows the list
    // itself.
    menu->m_motdShown = false;
}

void GM_MainMenu::endCurrentConnection(const char* line)
{
    // Without a connection nothing is closed or printed, so callers need not test first.
    if (!currentConnection)
        return;
    printf("%s", line);
    // The socket closes now, so the server sees it go before the next connection is made; the
    // object itself goes after the network step, which may be the one that called in here.
    currentConnection->close();
    dropCurrentConnection();
}

void GM_MainMenu::showWaitingBox(const std::string& text)
{
    msgBox.SetCaption(gettext("Connecting"));
    msgBox.SetText(text);
    msgBox.SetTextMargin(10, 10);
    fitMessageBox(text);
    // Nothing can be confirmed while waiting; showMessage, showMotd and onConnectionError enable
    // the box again.
    msgBox.SetEnabled(false);
    centerWindow(&msgBox);
    // On top of the desktop and listed once, also when a second login starts while it is up.
    if (msgBox.GetParent() == &m_desktop)
        m_desktop.RemoveChildLater(&msgBox);
    // Pending removals are carried out before the box is added, or one still queued would take it
    // away again.
    m_desktop.ApplyPendingRemovals();
    m_desktop.AddChild(&msgBox);
}

void GM_MainMenu::doLogin(const std::string& account, const std::string& password)
{
    // The old connection goes first, even when the version check below then stops the login.
    endCurrentConnection("Destroying connection from mainmenu for login\n");
    const int version = checkProtocol();
    if (version == 0)
        return;

    // The settings are one shared object, so host, port, key and version must all be set before
    // the connection is opened.
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    settings->setRSAKey(options.qxkey ? 2 : 1);
    settings->setVersion(LOGIN_OS, version);
    settings->setVersionOverride(static_cast<uint16_t>(options.overrideversion));
    settings->m_host = options.server;
    settings->m_port = static_cast<uint16_t>(options.port);
    openLoginConnection(account, password);

    showWaitingBox(gettext("Your character list is being loaded. Please wait."));
    // On the screen before the next network step, which may block while it looks the host up.
    renderScene();
    redrawScene();
    if (currentEngine)
        currentEngine->flip();
}

void GM_MainMenu::openCharlist(const CharacterList& list, uint16_t premiumDays)
{
    winCharlist.emptyList();
    // Remembered before the list is filled, because filling can move the focus; the branch for a
    // message still on the screen puts it back.
    tovelContainer* focused = tovelGlobalState::m_focusedObject;
    winCharlist.fill(list, premiumDays);
    // Without a message of the day the waiting box is still up, so it is removed and the list
    // shown in its place. With one, showMotd and onMotdOk handle both windows.
    if (!m_motdShown) {
        winCharlist.SetVisible(true);
        centerWindow(&winCharlist);
        m_desktop.RemoveChildLater(&msgBox);
    } else if (!winCharlist.IsVisible()) {
        // The message of the day is still up: the keyboard stays where it was until its Ok shows
        // the list, so an Enter meant for that Ok logs nobody in.
        if (focused)
            focused->TakeFocus(nullptr);
        else
            tovelGlobalState::m_focusedObject = nullptr;
    }
    // The whole screen, so the waiting box leaves the picture too.
    redrawScene();
}

void GM_MainMenu::onCharlistOk(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    GM_MainMenu* menu = currentMainMenu();
    if (!menu)
        return;
    winCharlist_t& window = menu->winCharlist;
    // With no characters there is nobody to enter with, so Ok only closes the window.
    if (window.m_rows.empty()) {
        window.SetVisible(false);
        return;
    }
    // A copy, so the choice no longer depends on the window, whose list may be emptied later.
    const CharlistRow chosen = window.m_selected;
    window.SetVisible(false);
    endCurrentConnection("Destroying connection from main menu for entering game\n");

    // When the data files are not recognised setVersion tries once more; the RSA key of the login stays.
    const int version = ClientVersion::chosen();
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    settings->setVersion(LOGIN_OS, version);
    // The login server's host and port are replaced by those of the chosen character's world;
    // doLogin sets them back from options.
    settings->m_host = dottedAddress(chosen.ip);
    settings->m_port = chosen.port;
    settings->setVersionOverride(static_cast<uint16_t>(options.overrideversion));
    // A version without a game protocol makes no connection, and the waiting box stays.
    openGameConnection(options.account, options.password, chosen.name, false);

    menu->showWaitingBox(gettext("Connecting to the game world. Please wait."));
}

void GM_MainMenu::onCharlistCancel(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    GM_MainMenu* menu = currentMainMenu();
    if (!menu)
        return;
    menu->winCharlist.emptyList();
    menu->winCharlist.SetVisible(false);
}

// The list is emptied while the menu still exists. The connection stays open, because the new game
// world takes its protocol from it.
void GM_MainMenu::onEnterGame()
{
    printf("Destroying list\n");
    winCharlist.emptyList();
    printf("Destroyed list\n");
    // This deletes the running object: nothing of it is touched below.
    deleteCurrentGameMode();
    printf("Entering gameworld\n");
    GameMode* world = new GM_Gameworld();
    // Set only once the game world is fully built. From here on currentMainMenu returns null, so
    // late menu callbacks do nothing.
    currentGameMode = world;
    printf("Entered\n");
}

// Turns the waiting box into an error box in place: new caption and text, a new size, and enabled
// so that it can be closed.
void GM_MainMenu::onConnectionError(int code, const std::string& text)
{
    (void)code;
    // No support forum is named, so the message ends with the connection's own error text.
    const std::string message =
        std::string(gettext("Cannot connect to a login server.")) + "\n\n" + gettext("Error") + ": " + text;
    // The box that waited for the server: its Ok runs the callback it had, the focus stays.
    msgBox.SetCaption(gettext("Error"));
    msgBox.SetText(message);
    msgBox.SetEnabled(true);
    fitMessageBox(message);
    centerWindow(&msgBox);
    redrawScene();
}
