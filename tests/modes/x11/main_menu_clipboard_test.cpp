// The main menu's clipboard keys against the display's real clipboard, read and set with xclip.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/modes/main_menu_fixture.h"
#include "tests/platform/x_display.h"
#include "tests/support/private_session.h"

using namespace modes_test;

namespace {

const int COPY = 3, PASTE = 22, CUT = 24;

std::string xclipOut()
{
    std::string output;
    FILE* pipe = popen("timeout 10 xclip -selection clipboard -o 2>/dev/null", "r");
    if (!pipe)
        return output;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

class MainMenuClipboard : public MainMenuTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_support::useOwnDisplay());
        display = openTestDisplay();
        ASSERT_NE(display, nullptr);
        MainMenuTest::SetUp();
    }
    // The clipboard is left without an owner: the process that served it (xclip's or the
    // client's) is told and leaves, so none outlives the test holding its output open.
    void TearDown() override
    {
        MainMenuTest::TearDown();
        if (display) {
            XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), None, CurrentTime);
            XSync(display, False);
            XCloseDisplay(display);
        }
    }
    // Puts the text on the clipboard through xclip and waits until xclip owns it.
    void xclipIn(const std::string& text)
    {
        const Atom clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
        const Window before = XGetSelectionOwner(display, clipboardAtom);
        FILE* pipe = popen("timeout 10 xclip -selection clipboard -i >/dev/null 2>&1", "w");
        ASSERT_NE(pipe, nullptr);
        fwrite(text.data(), 1, text.size(), pipe);
        pclose(pipe);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const Window now = XGetSelectionOwner(display, clipboardAtom);
            if (now != None && now != before)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "xclip did not take the clipboard";
    }

    Display* display = nullptr;
};

}  // namespace

// Copy and cut take a text box's text, except from a box that shows mask characters: the saved
// password is not for anyone at the machine to read.
TEST_F(MainMenuClipboard, CopyAndCutLeaveMaskedBoxesAlone)
{
    start();
    GM_MainMenu* m = menu();
    m->winEnterGame.SetVisible(true);
    GameModeOptions::onNetworkOptionsClick(nullptr, nullptr);
    tovelTextbox* password = &m->winEnterGame.txtPassword;
    tovelTextbox* account = &m->winEnterGame.txtAccount;
    tovelTextbox* server = &m->m_optionsWindows.winNetwork.txtServer;
    struct Case {
        const char* name;
        tovelContainer* focus;
        int key;
        const char* clipboard;
        const char* captionAfter;
    } cases[] = {
        {"copy from the password box", password, COPY, "before", "secret"},
        {"cut from the password box", password, CUT, "before", "secret"},
        {"copy from the account box", account, COPY, "before", "12345"},
        {"cut from the account box", account, CUT, "before", "12345"},
        {"copy from the server box", server, COPY, "login.example.org", "login.example.org"},
        {"cut from the server box", server, CUT, "login.example.org", ""},
        {"copy with a button focused", &m->pnlMainMenu.btnInfo, COPY, "before", nullptr},
        {"cut with a button focused", &m->pnlMainMenu.btnInfo, CUT, "before", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        password->SetCaption("secret");
        account->SetCaption("12345");
        server->SetCaption("login.example.org");
        xclipIn("before");
        c.focus->TakeFocus(nullptr);
        m->keyPress(c.key);
        EXPECT_EQ(xclipOut(), c.clipboard);
        if (c.captionAfter) {
            EXPECT_EQ(c.focus->GetCaption(), c.captionAfter);
        }
    }
}

// Pasting appends the clipboard's text unfiltered, to masked boxes too; with no text box focused
// it changes nothing but still repaints.
TEST_F(MainMenuClipboard, PasteAppendsUnfiltered)
{
    start();
    GM_MainMenu* m = menu();
    m->winEnterGame.SetVisible(true);
    xclipIn("ab&@^");
    m->winEnterGame.txtAccount.SetCaption("1");
    m->winEnterGame.txtAccount.TakeFocus(nullptr);
    m->keyPress(PASTE);
    EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "1ab&@^");
    m->winEnterGame.txtPassword.TakeFocus(nullptr);
    m->keyPress(PASTE);
    EXPECT_EQ(m->winEnterGame.txtPassword.GetCaption(), "ab&@^");

    m->pnlMainMenu.btnInfo.TakeFocus(nullptr);
    fillScreen(MARKER);
    m->keyPress(PASTE);
    EXPECT_EQ(pixel(100, 396), Rgba({204, 204, 204, 255})) << "the desktop repainted";
    EXPECT_EQ(m->winEnterGame.txtPassword.GetCaption(), "ab&@^");
}
