// The options window set's texts: every Help button's text as the set builds it, without and with a
// translation catalogue, the Help box, and the message of the day shown again from the chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/options/options_fixture.h"
#include "toolkit/tovel_font_registry.h"

using namespace modes_test;

namespace {

// Serves both as the expected text and, through entry(), as the msgid in the catalogue. gettext
// finds a translation only by the exact msgid, so a changed space or line break here affects both
// uses.
const char* const GENERAL =
    "Classic Control is ...\n\nAuto-chase Off turns off automatic chase of any\nmonster you attack.\n\nShow "
    "hints allows occasional popups with some help\nduring gameplay.\n\nShow names determines if there will "
    "be "
    "floating names\nabove creatures.\n\nShow text effects allows you to turn on and off the\nso-called "
    "\"animated text\" effects.";
const char* const GRAPHICS =
    "Fullscreen decides whether or not the client will\nbe taking the entire screen.\n\n"
    "Available resolutions shows detected resolutions on\nyour computer that the client "
    "can use while in fullscreen.";
const char* const NETWORK =
    "Server name is the IP address or hostname of the\nlogin server.\n\nPort is the TCP port of the login "
    "server.\n\nYou can also choose if you'd like to access Feldrun\nservers, or a proprietary server. To "
    "access "
    "Feldrun\nservers, turn on the QX Encryption Key option.";
// The five pieces are separate msgids, each translated on its own and joined by the options set. A
// piece that brings its own trailing newline relies on it to put what follows on a new line; the
// blank line before the last piece is not part of any msgid.
const char* const ADVANCED_PIECES[] = {
    "We offer two graphical engines:\n",
    "SDL 1.2 is a 2D software rendering library. It should be\n  slowest, but since it is the most "
    "maintained "
    "engine, it runs\n  at reasonable speed and even faster than OpenGL engine, with\n  fewer glitches. That "
    "can, "
    "of course, change anytime.\n",
    "OpenGL is a 3D hardware-accelerated graphical library.\n  To make use of it, make sure you have latest "
    "graphic card\n  drivers. Those provided by Microsoft will be insufficient.\n  Due to SDL-centric "
    "design, "
    "OpenGL was not given much thought\n  and is currently not recommended since it will be much slower\n  "
    "on "
    "most laptops and perhaps on many desktops.\n",
    "RECOMMENDED: Choose SDL. But, try what works better for you.\n\nTo apply graphical engine change, you "
    "need "
    "to restart\n$$PRODUCTSHORT$$.",
    "To choose maximum FPS (reducing the CPU and graphics card usage\nresulting in less power usage, quieter "
    "operation and reduced\nCPU temperature) use the scrollbar below. Note, though, FPS \nlimiting is only "
    "approximate.",
};

// A po entry; the texts hold no backslash or quote but those escaped here.
std::string entry(const std::string& id, const std::string& str)
{
    // A po string has to stay on one line, so a real newline becomes a backslash and an n, while a
    // quote or backslash gets a backslash in front. "engines:" plus a newline is thus written as
    // engines:\n inside the quotes.
    auto escape = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '\n')
                out += "\\n";
            else if (c == '"' || c == '\\')
                out += std::string("\\") + c;
            else
                out += c;
        }
        return out;
    };
    return "msgid \"" + escape(id) + "\"\nmsgstr \"" + escape(str) + "\"\n\n";
}

// The members are functions taking the set, not pointers to widgets, so the table can exist before
// any menu does and stays valid when start() is called a second time within a test.
struct HelpCase {
    const char* name;
    tovelButton& (*button)(winOptionsMenu_t&);
    tovelWindow& (*dialog)(winOptionsMenu_t&);
};

// The expected arrays in the first test are matched to this table by index, and its loops run to
// 5. A new or moved row needs the same change in both arrays and in the loop bounds.
const HelpCase HELP_BUTTONS[] = {
    {"general", [](winOptionsMenu_t& w) -> tovelButton& { return w.winGeneral.btnHelp; },
     [](winOptionsMenu_t& w) -> tovelWindow& { return w.winGeneral.window; }},
    {"console", [](winOptionsMenu_t& w) -> tovelButton& { return w.winConsole.btnHelp; },
     [](winOptionsMenu_t& w) -> tovelWindow& { return w.winConsole.window; }},
    {"graphics", [](winOptionsMenu_t& w) -> tovelButton& { return w.winGraphics.btnHelp; },
     [](winOptionsMenu_t& w) -> tovelWindow& { return w.winGraphics.window; }},
    {"advanced graphics", [](winOptionsMenu_t& w) -> tovelButton& { return w.winAdvancedGraphics.btnHelp; },
     [](winOptionsMenu_t& w) -> tovelWindow& { return w.winAdvancedGraphics.window; }},
    {"network", [](winOptionsMenu_t& w) -> tovelButton& { return w.winNetwork.btnHelp; },
     [](winOptionsMenu_t& w) -> tovelWindow& { return w.winNetwork.window; }},
};

// Reads the text through the button's user data. The cast is unchecked, so pass only buttons whose
// user data is a std::string or null; null gives a marker that fails the comparison instead of
// crashing.
std::string helpText(tovelButton& button)
{
    const std::string* text = static_cast<const std::string*>(button.GetUserData());
    return text ? *text : "(no text)";
}

}  // namespace

// The five texts as the built set holds them: first without a catalogue, then with one that
// translates every piece (the general text too, which must stay English). Only the sixth piece of
// the advanced text gets the product name; the bullets are the windows-1252 byte 0x95.
TEST_F(OptionsTest, HelpTextsAsBuiltWithoutAndWithACatalogue)
{
    // The leading std::string turns the chain into string concatenation, as the pieces are plain
    // character pointers. The fourth piece is spelled out because its placeholder must already
    // have become ZUNT; it is the sixth piece once the two bullets are counted.
    const std::string advanced = std::string(ADVANCED_PIECES[0]) + "\x95" + ADVANCED_PIECES[1] + "\x95" +
                                 ADVANCED_PIECES[2] +
                                 "RECOMMENDED: Choose SDL. But, try what works better for you.\n\nTo apply "
                                 "graphical engine change, you need to restart\nZUNT." +
                                 "\n\n" + ADVANCED_PIECES[4];
    const std::string english[] = {GENERAL, "Help not done.", GRAPHICS, advanced, NETWORK};
    start();
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(HELP_BUTTONS[i].name);
        EXPECT_EQ(helpText(HELP_BUTTONS[i].button(windows())), english[i]);
        // One handler serves all five buttons, so the text attached to each button is what makes
        // their boxes differ.
        EXPECT_EQ(HELP_BUTTONS[i].button(windows()).m_onClick, &winOptionsMenu_t::onHelpClick);
    }
    // The hotkey dialog has no Help button: nothing of it holds a text.
    for (tovelContainer* child : windows().winHotkeys.window.m_children) {
        // Checked while no catalogue is in use, since the one below turns "Help" into "Hilfe" and
        // the comparison would then prove nothing. Only direct children of the window are looked
        // at.
        EXPECT_NE(child->GetCaption(), "Help");
    }

    // The placeholder is put into the network text and the first advanced piece to show that it is
    // left alone there, and twice into the fourth piece to show that each occurrence is replaced.
    useCatalogue(entry(GENERAL, "ALLGEMEIN") + entry("Help not done.", "Keine Hilfe.") +
                 entry(GRAPHICS, "GRAFIK") + entry(NETWORK, "NETZ $$PRODUCTSHORT$$") +
                 entry(ADVANCED_PIECES[0], "Zwei $$PRODUCTSHORT$$:\n") + entry(ADVANCED_PIECES[1], "SDL.\n") +
                 entry(ADVANCED_PIECES[2], "OpenGL.\n") +
                 entry(ADVANCED_PIECES[3], "Nimm SDL; $$PRODUCTSHORT$$ neu starten, $$PRODUCTSHORT$$!") +
                 entry(ADVANCED_PIECES[4], "FPS \nbegrenzen.") + entry("Help", "Hilfe"));
    // gettext returns the msgid itself when it finds no translation, so a catalogue that failed to
    // load would otherwise show up only as confusing mismatches below.
    ASSERT_STREQ(gettext("Help"), "Hilfe") << "the catalogue is in use";
    start();
    // The hex escape may be followed directly by "SDL" and "OpenGL" because S and O are not hex
    // digits. A translation starting with a digit or a letter from A to F would be swallowed into
    // the escape and would need a split literal.
    const std::string translated[] = {GENERAL, "Keine Hilfe.", "GRAFIK",
                                      "Zwei $$PRODUCTSHORT$$:\n\x95SDL.\n\x95OpenGL.\nNimm SDL; ZUNT neu "
                                      "starten, ZUNT!\n\nFPS \nbegrenzen.",
                                      "NETZ $$PRODUCTSHORT$$"};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(HELP_BUTTONS[i].name);
        EXPECT_EQ(helpText(HELP_BUTTONS[i].button(windows())), translated[i]);
    }
}

// Help shows its text in a box titled "Help" over the dialog; after the box's Ok the Help button
// has the focus again and its dialog is the top window.
TEST_F(OptionsTest, HelpBoxRefocusesItsButton)
{
    start();
    for (const HelpCase& c : HELP_BUTTONS) {
        SCOPED_TRACE(c.name);
        tovelWindow& dialog = c.dialog(windows());
        tovelButton& help = c.button(windows());
        // click() redraws and then aims at the centre of the button's clip rectangle, so the
        // dialog has to be showing first.
        dialog.SetVisible(true);
        click(help);
        tovelMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCaption(), "Help");
        EXPECT_EQ(box->m_text, helpText(help));
        // The box's user data is the button to refocus, whereas the button's own user data is the
        // help text.
        EXPECT_EQ(box->GetUserData(), &help);
        EXPECT_TRUE(dialog.IsVisible()) << "the dialog stays under the box";
        // Twelve units for each line and 55 for the rest of the box: a text counted as 3 lines
        // gives 3 * 12 + 55 = 91.
        EXPECT_EQ(box->GetHeight(), static_cast<float>(tovelCountLines(box->m_text) * 12 + 55));

        currentGameMode->keyPress(13);
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &help);
        EXPECT_EQ(currentGameMode->m_desktop.m_children.back(), &dialog);
        // Hidden again so that this dialog cannot lie over the next one and take its click.
        dialog.SetVisible(false);
    }
}

// "Motd" shows the stored message with the nine phrases translated in order, each whole sentence
// before the phrase it begins with, under "Message of the Day"; nothing is stored or saved, and the
// box's Ok brings the chooser back with the focus on the window.
TEST_F(OptionsTest, MessageOfTheDayAgainFromTheChooser)
{
    // The case with a catalogue must stay last: useCatalogue() remains in force until TearDown, so
    // a later case would be translated too.
    struct Case {
        const char* name;
        bool catalogue;
        // In the last case "Welcome to Lumeth! Welcome to the" becomes "WL W the". If the shorter
        // phrase were replaced first, the greeting would turn into "W Lumeth!" and its own
        // translation would never match.
        std::string stored, shown;
    } cases[] = {
        {"never received", false, "No current information.", "No current information."},
        {"without a catalogue", false, "Welcome to Lumeth! Have fun in it.\nImportant Reminder",
         "Welcome to Lumeth! Have fun in it.\nImportant Reminder"},
        {"with a catalogue", true,
         "Welcome to Lumeth! Welcome to the\nnews. Due to a technical problem we had to reset\nthe game "
         "world to "
         "the state of May. We are sorry for any inconvenience. Of course we\nwork hard to prevent such "
         "problems "
         "in the future. For more information about Lumeth visit our\nwebsite at x. Have fun in Lumeth! Have "
         "fun "
         "in it. Important Reminder",
         "WL W the\nnews. D S May. SORRY INFO x. HL H it. IR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.catalogue) {
            // Line breaks inside a msgid must fall where the stored message has them, as in
            // "reset\nthe game world". The last entry is the box's title, not one of the nine
            // phrases.
            useCatalogue(entry("Welcome to Lumeth!", "WL") + entry("Welcome to", "W") +
                         entry("Have fun in Lumeth!", "HL") + entry("Have fun in", "H") +
                         entry("Due to a technical problem we had to reset\nthe game world", "D") +
                         entry("to the state of", "S") +
                         entry("We are sorry for any inconvenience. Of course we\nwork hard to prevent such "
                               "problems in the future.",
                               "SORRY") +
                         entry("For more information about Lumeth visit our\nwebsite at", "INFO") +
                         entry("Important Reminder", "IR") + entry("Message of the Day", "Nachricht"));
        }
        start();
        // Set after start() and compared again at the end, to show that displaying the message
        // changes neither the text nor the number.
        options.motdtext = c.stored;
        options.motdnum = 5;
        // With the file gone, configBytes() cannot open it and returns an empty string, so any
        // save during the case shows up as content.
        unlink(Options::FILE_NAME);
        GM_MainMenu::onOptionsClick(nullptr, nullptr);
        click(windows().btnMotd);

        tovelMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_text, c.shown);
        const std::string title = c.catalogue ? "Nachricht" : "Message of the Day";
        EXPECT_EQ(box->GetCaption(), title);
        EXPECT_EQ(box->GetHeight(), static_cast<float>(tovelCountLines(c.shown) * 12 + 55));
        // The wider of title and text decides, plus 20: widths of 90 and 150 give 170. Each width
        // is cut to a whole number before the comparison.
        EXPECT_EQ(box->GetWidth(),
                  static_cast<float>(std::max(static_cast<int>(tovelFontSize(title, "system")),
                                              static_cast<int>(tovelFontSize(c.shown, "system"))) +
                                     20));
        EXPECT_FALSE(windows().window.IsVisible()) << "the chooser is hidden under the box";
        // Here the user data is the chooser's window, not the button clicked, which is why the
        // focus lands on the window after Ok.
        EXPECT_EQ(box->GetUserData(), &windows().window);

        currentGameMode->keyPress(13);
        EXPECT_TRUE(windows().window.IsVisible());
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &windows().window);
        EXPECT_EQ(options.motdtext, c.stored);
        EXPECT_EQ(options.motdnum, 5);
        EXPECT_EQ(configBytes(), "") << "nothing saved";
    }
}
