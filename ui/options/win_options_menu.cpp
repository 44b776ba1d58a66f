/*
 * Shows the options chooser and ties the separate option dialogs together. The constructor only
 * lays out the chooser; initCallbacks must run before any button works, as it fills the help
 * texts, puts the windows on the desktop and attaches the handlers. A chooser button hides the
 * chooser and opens its dialog, and a dialog comes back through backToChooser. The handlers are
 * static and find their windows through current(), except for Help, which reads its text from the
 * clicked button.
 */
#include "ui/options/win_options_menu.h"

#include <initializer_list>
#include <libintl.h>

#include "app/file_utils.h"
#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "ui/options/dialog_widgets.h"
#include "ui/options/motd_text.h"

namespace {

// Stays as written in every language.
const char* const GENERAL_HELP =
    "Classic Control is ...\n\nAuto-chase Off turns off automatic chase of any\nmonster you attack.\n\n"
    "Show hints allows occasional popups with some help\nduring gameplay.\n\n"
    "Show names determines if there will be floating names\nabove creatures.\n\n"
    "Show text effects allows you to turn on and off the\nso-called \"animated text\" effects.";

// This text and the network one are gettext keys, looked up whole in initCallbacks. After any edit
// here, a translation made for the old wording no longer matches and the English text is shown.
const char* const GRAPHICS_HELP =
    "Fullscreen decides whether or not the client will\nbe taking the entire screen.\n\n"
    "Available resolutions shows detected resolutions on\nyour computer that the client can use while in "
    "fullscreen.";

const char* const NETWORK_HELP = "Server name is the IP address or hostname of the\nlogin server.\n\n"
                                 "Port is the TCP port of the login server.\n\n"
                                 "You can also choose if you'd like to access Feldrun\nservers, or a "
                                 "proprietary server. To access Feldrun\n"
                                 "servers, turn on the QX Encryption Key option.";

// The windows-1252 bullet.
const char* const BULLET = "\x95";

// The caption is the untranslated gettext key; the translation happens here, so callers must not
// pass text that is already translated.
void chooserEntry(tovelButton& button, const char* caption, float y)
{
    place_dialog_button(button, gettext(caption), 15, y, 84, 18);
}

// The caption is a gettext key here too. The default width ends the text at 112 + 142 = 254,
// inside the window's 278.
void chooserText(tovelPanel& text, const char* caption, float y, float width = 142)
{
    place_dialog_label(text, gettext(caption), 112, y, width, 27);
}

}  // namespace

winOptionsMenu_t::winOptionsMenu_t()
{
    window.SetWidth(278);
    window.SetHeight(271);
    window.SetCaption(gettext("Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    // The five rows are 33 apart, and each text starts 2 above its button, such as 14 beside 16,
    // to leave room for two lines. A new row has to move the separators, Motd, Ok and the window's
    // height.
    chooserEntry(btnGeneral, "General", 16);
    chooserEntry(btnGraphics, "Graphics", 49);
    chooserEntry(btnConsole, "Console", 82);
    chooserEntry(btnHotkeys, "Hotkeys", 115);
    chooserEntry(btnNetwork, "Network", 148);
    chooserText(lblGeneral, "Change general\ngame options", 14);
    chooserText(lblGraphics, "Change graphics and\nperformance settings", 47);
    chooserText(lblConsole, "Customise the console", 80);
    chooserText(lblHotkeys, "Edit your hotkey texts", 113);
    // Wider than the others; it ends at 112 + 152 = 264, still within the window.
    chooserText(lblNetwork, "Set network options,\nsuch as server.", 146, 152);
    place_dialog_separator(sepUpper, 13, 176, 250);
    chooserEntry(btnMotd, "Motd", 198);
    chooserText(lblMotd, "Show the most recent\nMessage of the Day", 196);
    place_dialog_separator(sepLower, 9, 237, 260);
    place_dialog_button(btnOk, gettext("Ok"), 227, 248, 41, 17);

    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &btnGeneral, &btnGraphics, &btnConsole, &btnHotkeys, &btnNetwork, &lblGeneral, &lblGraphics,
             &lblConsole, &lblHotkeys, &lblNetwork, &sepUpper, &btnMotd, &lblMotd, &sepLower, &btnOk})
        window.AddChild(child);
}

winOptionsMenu_t::~winOptionsMenu_t() {}

// Joins separately translated pieces, so each literal has to stay identical to its key in the
// translations. The bullets are added outside gettext, which keeps their non-ASCII byte out of the
// keys.
std::string winOptionsMenu_t::advancedGraphicsHelp()
{
    std::string text = gettext("We offer two graphical engines:\n");
    text += BULLET;
    text += gettext("SDL 1.2 is a 2D software rendering library. It should be\n"
                    "  slowest, but since it is the most maintained engine, it runs\n"
                    "  at reasonable speed and even faster than OpenGL engine, with\n"
                    "  fewer glitches. That can, of course, change anytime.\n");
    text += BULLET;
    text += gettext("OpenGL is a 3D hardware-accelerated graphical library.\n"
                    "  To make use of it, make sure you have latest graphic card\n"
                    "  drivers. Those provided by Microsoft will be insufficient.\n"
                    "  Due to SDL-centric design, OpenGL was not given much thought\n"
                    "  and is currently not recommended since it will be much slower\n"
                    "  on most laptops and perhaps on many desktops.\n");
    // The name is put in after the translation, so the key contains the placeholder, and a
    // translated text must keep it unchanged for the name to appear.
    text += replace_all("$$PRODUCTSHORT$$", "ZUNT",
                        gettext("RECOMMENDED: Choose SDL. But, try what works better for you.\n\n"
                                "To apply graphical engine change, you need to restart\n$$PRODUCTSHORT$$."));
    text += "\n\n";
    text += gettext("To choose maximum FPS (reducing the CPU and graphics card usage\n"
                    "resulting in less power usage, quieter operation and reduced\n"
                    "CPU temperature) use the scrollbar below. Note, though, FPS \n"
                    "limiting is only approximate.");
    return text;
}

// The texts are translated once, in the language in force at this call; a later change of language
// does not reach them. The help buttons keep pointers to the string members, so this object must
// stay at its address for as long as the buttons can be clicked.
void winOptionsMenu_t::initCallbacks(tovelContainer* desktop)
{
    m_generalHelp = GENERAL_HELP;
    m_consoleHelp = gettext("Help not done.");
    m_graphicsHelp = gettext(GRAPHICS_HELP);
    m_advancedHelp = advancedGraphicsHelp();
    m_networkHelp = gettext(NETWORK_HELP);

    desktop->AddChild(&window);
    btnGeneral.SetOnClick(onGeneralClick);
    btnGraphics.SetOnClick(onGraphicsClick);
    btnConsole.SetOnClick(onConsoleClick);
    btnHotkeys.SetOnClick(onHotkeysClick);
    btnNetwork.SetOnClick(onNetworkClick);
    btnMotd.SetOnClick(onMotdClick);
    btnOk.SetOnClick(onOkClick);

    // One row per dialog, with values in the order of the fields. Rows that leave out the last two
    // get null for them, and only the graphics dialog fills them in. Default values in a struct
    // initialised this way need C++14 or later.
    struct Wiring {
        tovelWindow* window;
        tovelButton* ok;
        tovelMouseCallback onOk;
        tovelButton* cancel;
        tovelMouseCallback onCancel;
        tovelButton* help;  // none for the hotkey dialog
        std::string* helpText;
        tovelButton* other = nullptr;  // the graphics dialog's Advanced
        tovelMouseCallback onOther = nullptr;
    } wiring[] = {
        {&winGeneral.window, &winGeneral.btnOk, winGeneralOptions_t::onOkClick, &winGeneral.btnCancel,
         winGeneralOptions_t::onCancelClick, &winGeneral.btnHelp, &m_generalHelp},
        {&winConsole.window, &winConsole.btnOk, winConsoleOptions_t::onOkClick, &winConsole.btnCancel,
         winConsoleOptions_t::onCancelClick, &winConsole.btnHelp, &m_consoleHelp},
        {&winGraphics.window, &winGraphics.btnOk, winGraphicsOptions_t::onOkClick, &winGraphics.btnCancel,
         winGraphicsOptions_t::onCancelClick, &winGraphics.btnHelp, &m_graphicsHelp, &winGraphics.btnAdvanced,
         winGraphicsOptions_t::onAdvancedClick},
        {&winAdvancedGraphics.window, &winAdvancedGraphics.btnOk, winAdvancedGraphics_t::onOkClick,
         &winAdvancedGraphics.btnCancel, winAdvancedGraphics_t::onCancelClick, &winAdvancedGraphics.btnHelp,
         &m_advancedHelp},
        {&winHotkeys.window, &winHotkeys.btnOk, winHotkeyOptions_t::onOkClick, &winHotkeys.btnCancel,
         winHotkeyOptions_t::onCancelClick, nullptr, nullptr},
        {&winNetwork.window, &winNetwork.btnOk, winNetworkOptions_t::onOkClick, &winNetwork.btnCancel,
         winNetworkOptions_t::onCancelClick, &winNetwork.btnHelp, &m_networkHelp},
    };
    // A new dialog needs only a row above; this loop puts its window on the desktop and connects
    // its buttons.
    for (const Wiring& w : wiring) {
        desktop->AddChild(w.window);
        w.ok->SetOnClick(w.onOk);
        w.cancel->SetOnClick(w.onCancel);
        // The hotkey dialog has no Help button, and its null must not be dereferenced.
        if (w.help) {
            w.help->SetOnClick(onHelpClick);
            // Stored as a pointer to std::string, the type onHelpClick casts back to. The two have
            // to change together, as the compiler cannot check a void pointer.
            w.help->SetUserData(w.helpText);
        }
        if (w.other)
            w.other->SetOnClick(w.onOther);
    }
}

// The windows are reached through the running game mode, so there are none without one. Every
// handler that calls this tests for null, and a result that is not null also proves that
// currentGameMode is set.
winOptionsMenu_t* winOptionsMenu_t::current()
{
    return currentGameMode ? currentGameMode->getOptionsWindows() : nullptr;
}

// Does not hide the dialog it is called from; the caller does that first, or both windows would be
// shown.
void winOptionsMenu_t::backToChooser()
{
    window.SetVisible(true);
    btnOk.TakeFocus(nullptr);
}

void winOptionsMenu_t::onGeneralClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (winOptionsMenu_t* windows = current()) {
        // The chooser is hidden before the dialog opens, so that only one of the two is visible.
        // The four handlers below follow the same order.
        windows->window.SetVisible(false);
        windows->winGeneral.open();
    }
}

void winOptionsMenu_t::onGraphicsClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (winOptionsMenu_t* windows = current()) {
        windows->window.SetVisible(false);
        windows->winGraphics.open();
    }
}

void winOptionsMenu_t::onConsoleClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (winOptionsMenu_t* windows = current()) {
        windows->window.SetVisible(false);
        windows->winConsole.open();
    }
}

void winOptionsMenu_t::onHotkeysClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (winOptionsMenu_t* windows = current()) {
        windows->window.SetVisible(false);
        // open() drops any selection left by an earlier Cancel, so the editor starts empty each
        // time.
        windows->winHotkeys.open();
    }
}

void winOptionsMenu_t::onNetworkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (winOptionsMenu_t* windows = current()) {
        windows->window.SetVisible(false);
        // open() reads the options again, so edits dropped by an earlier Cancel do not come back.
        windows->winNetwork.open();
    }
}

// Shows the message held in the options and requests nothing new. The null test on the windows
// covers currentGameMode too, which is used below without a check.
void winOptionsMenu_t::onMotdClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = current();
    if (!windows)
        return;
    windows->window.SetVisible(false);
    currentGameMode->showMessageBox(translate_motd(options.motdtext), gettext("Message of the Day"),
                                    &windows->window);
}

// Only closes the chooser. There is nothing to store, since it holds no settings of its own and
// the dialogs write theirs.
void winOptionsMenu_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (winOptionsMenu_t* windows = current())
        windows->window.SetVisible(false);
}

// Serves all five Help buttons, telling them apart by the text that initCallbacks stored on each.
// A button without user data shows nothing. The dialog is not hidden, unlike the chooser when it
// shows the message of the day.
void winOptionsMenu_t::onHelpClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    const std::string* text = button ? static_cast<const std::string*>(button->GetUserData()) : nullptr;
    if (text && currentGameMode)
        currentGameMode->showMessageBox(*text, gettext("Help"), button);
}
