// The options dialogs on the real toolkit and the SDL engine (dummy driver), inside a main menu:
// what each loads when it opens, what its widgets do, and what its Ok and Cancel store and save.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/ui/options/options_fixture.h"
#include "world/item.h"
#include "world/types/object_type_registry.h"

using namespace modes_test;

namespace {

void* ticked(bool on)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(on ? 1 : 0));
}

bool isTicked(CheckBox& box)
{
    return box.m_box.GetUserData() != nullptr;
}

// The box as a user sees it: its tick, its skin and whether a click toggles it.
void expectBox(CheckBox& box, bool on, bool usable = true)
{
    EXPECT_EQ(box.m_box.GetUserData(), ticked(on));
    EXPECT_EQ(box.m_box.m_skin, on ? &skin.m_checkedBox : &skin.m_textbox);
    EXPECT_EQ(box.m_box.m_onClick != nullptr, usable);
    const float shade = usable ? 1.0f : 0.5f;
    EXPECT_EQ(box.m_label.m_textColor.r, shade);
}

std::vector<std::string> captions(const std::vector<tovelPanel*>& entries)
{
    std::vector<std::string> out;
    for (tovelPanel* e : entries)
        out.push_back(e->GetCaption());
    return out;
}

std::vector<std::string> highlighted(const std::vector<tovelPanel*>& entries)
{
    std::vector<std::string> out;
    for (tovelPanel* e : entries)
        if (e->m_backgroundEnabled)
            out.push_back(e->GetCaption());
    return out;
}

tovelPanel* entryNamed(winGraphicsOptions_t& dialog, const std::string& caption)
{
    for (tovelPanel* e : dialog.m_entries)
        if (e->GetCaption() == caption)
            return e;
    return nullptr;
}

// A replaceable mode-list source: the list it hands out and the flags it was asked with.
struct ModeSource {
    static SDL_Rect** list;
    static Uint32 flags;
    static SDL_Rect** listModes(SDL_PixelFormat* format, Uint32 asked)
    {
        EXPECT_EQ(format, nullptr);
        flags = asked;
        return list;
    }
};
SDL_Rect** ModeSource::list = nullptr;
Uint32 ModeSource::flags = 0;

// A mode check that refuses every mode and remembers what it was asked.
struct RefusingCheck {
    static int width, height, bpp;
    static Uint32 flags;
    static int videoModeOK(int w, int h, int b, Uint32 f)
    {
        width = w;
        height = h;
        bpp = b;
        flags = f;
        return 0;
    }
};
int RefusingCheck::width = 0, RefusingCheck::height = 0, RefusingCheck::bpp = 0;
Uint32 RefusingCheck::flags = 0;

class OptionsDialogsTest : public OptionsTest {
public:
    void TearDown() override
    {
        winGraphicsOptions_t::listModes = savedList;
        winGraphicsOptions_t::videoModeOK = savedCheck;
        OptionsTest::TearDown();
        maxFps = 0;
    }
    // The chooser's way into a dialog.
    void open(tovelButton& (*button)(winOptionsMenu_t&))
    {
        GM_MainMenu::onOptionsClick(nullptr, nullptr);
        click(button(windows()));
    }
    winGraphicsOptions_t::ListModesFunction savedList = winGraphicsOptions_t::listModes;
    winGraphicsOptions_t::VideoModeOKFunction savedCheck = winGraphicsOptions_t::videoModeOK;
};

tovelButton& generalButton(winOptionsMenu_t& w)
{
    return w.btnGeneral;
}
tovelButton& consoleButton(winOptionsMenu_t& w)
{
    return w.btnConsole;
}
tovelButton& graphicsButton(winOptionsMenu_t& w)
{
    return w.btnGraphics;
}

}  // namespace

// Each box shows its own option, as stored ("Auto Chase Off" ticked while autochase is 1), at every
// opening; Ok stores every box, Cancel none.
TEST_F(OptionsDialogsTest, CheckBoxDialogsByTheMappingTable)
{
    struct Box {
        const char* label;
        bool Options::*option;
    };
    const std::vector<Box> general = {{"Classic Control", &Options::classiccontrol},
                                      {"Auto Chase Off", &Options::autochase},
                                      {"Show Hints", &Options::showhints},
                                      {"Show Names of Creatures", &Options::shownames},
                                      {"Show Textual Effects", &Options::showtexteffects}};
    const std::vector<Box> console = {{"Show Info Messages in Console", &Options::infomsgs},
                                      {"Show Event Messages in Console", &Options::eventmsgs},
                                      {"Show Status Messages in Console", &Options::statusmsgs},
                                      {"Show Timestamps in Console", &Options::timestamps},
                                      {"Show Levels in Console", &Options::levels},
                                      {"Show Private Messages in Game Window", &Options::privatemsgs}};
    struct Dialog {
        const char* name;
        const std::vector<Box>& boxes;
        tovelButton& (*open)(winOptionsMenu_t&);
        CheckBox* (*box)(winOptionsMenu_t&, size_t);
        tovelButton& (*ok)(winOptionsMenu_t&);
        tovelButton& (*cancel)(winOptionsMenu_t&);
    } dialogs[] = {
        {"general", general, generalButton,
         [](winOptionsMenu_t& w, size_t i) { return &w.winGeneral.m_boxes[i]; },
         [](winOptionsMenu_t& w) -> tovelButton& { return w.winGeneral.btnOk; },
         [](winOptionsMenu_t& w) -> tovelButton& { return w.winGeneral.btnCancel; }},
        {"console", console, consoleButton,
         [](winOptionsMenu_t& w, size_t i) { return &w.winConsole.m_boxes[i]; },
         [](winOptionsMenu_t& w) -> tovelButton& { return w.winConsole.btnOk; },
         [](winOptionsMenu_t& w) -> tovelButton& { return w.winConsole.btnCancel; }},
    };
    start();
    for (const Dialog& d : dialogs) {
        for (size_t i = 0; i < d.boxes.size(); ++i) {
            for (bool value : {false, true}) {
                SCOPED_TRACE(std::string(d.name) + " " + d.boxes[i].label + (value ? " set" : " clear"));
                for (const Box& b : d.boxes)
                    options.*b.option = !value;
                options.*d.boxes[i].option = value;
                open(d.open);
                for (size_t j = 0; j < d.boxes.size(); ++j) {
                    CheckBox& box = *d.box(windows(), j);
                    EXPECT_EQ(box.m_label.GetCaption(), d.boxes[j].label);
                    expectBox(box, j == i ? value : !value);
                }

                // Toggled and cancelled: nothing stored, and the next opening shows the options.
                CheckBox& box = *d.box(windows(), i);
                click(box.m_box);
                EXPECT_EQ(isTicked(box), !value);
                writeSentinel();
                click(d.cancel(windows()));
                EXPECT_EQ(options.*d.boxes[i].option, value);
                EXPECT_EQ(configBytes(), SENTINEL);
                open(d.open);
                EXPECT_EQ(isTicked(box), value);

                click(box.m_box);
                click(d.ok(windows()));
                for (const Box& b : d.boxes) {
                    EXPECT_EQ(options.*b.option, !value) << b.label;
                }
                EXPECT_NE(configBytes(), SENTINEL);
            }
        }
    }
}

// The list comes from the mode source once, when the dialog is built: none, the six fallbacks when
// any mode goes, or the source's modes ordered by width with the exchange sort (equal widths in the
// order the swaps leave them), each at 16 bits and then again at 32. SDL's own array is not sorted.
TEST_F(OptionsDialogsTest, ModeListFromTheSource)
{
    SDL_Rect modes[] = {
        {0, 0, 800, 600}, {0, 0, 640, 480}, {0, 0, 800, 500}, {0, 0, 640, 400}, {0, 0, 1024, 768}};
    SDL_Rect* list[] = {&modes[0], &modes[1], &modes[2], &modes[3], &modes[4], nullptr};
    const std::vector<SDL_Rect*> asGiven(list, list + 6);
    struct Case {
        const char* name;
        SDL_Rect** list;
        std::vector<std::string> rows;
    } cases[] = {
        {"no mode", nullptr, {}},
        {"any mode",
         reinterpret_cast<SDL_Rect**>(-1),
         {"640*480, 16 bit", "800*600, 16 bit", "1024*768, 16 bit", "640*480, 32 bit", "800*600, 32 bit",
          "1024*768, 32 bit"}},
        {"a list",
         list,
         {"640*480, 16 bit", "640*400, 16 bit", "800*500, 16 bit", "800*600, 16 bit", "1024*768, 16 bit",
          "640*480, 32 bit", "640*400, 32 bit", "800*500, 32 bit", "800*600, 32 bit", "1024*768, 32 bit"}},
    };
    winGraphicsOptions_t::listModes = ModeSource::listModes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeSource::list = c.list;
        ModeSource::flags = 0;
        start();
        winGraphicsOptions_t& dialog = windows().winGraphics;
        EXPECT_EQ(ModeSource::flags, engine->m_videoFlags | SDL_FULLSCREEN);
        EXPECT_EQ(captions(dialog.m_entries), c.rows);
        ASSERT_EQ(dialog.lstResolutions.m_items.size(), c.rows.size());
        for (size_t i = 0; i < dialog.m_entries.size(); ++i) {
            tovelPanel* entry = dialog.m_entries[i];
            EXPECT_EQ(dialog.lstResolutions.m_items[i], entry);
            EXPECT_EQ(entry->GetY(), 14.0f * static_cast<float>(i));
            const ResolutionEntry& mode = *static_cast<ResolutionEntry*>(entry->GetUserData());
            EXPECT_EQ(mode.dialog, &dialog);
            EXPECT_EQ(std::to_string(mode.width) + "*" + std::to_string(mode.height) + ", " +
                          std::to_string(mode.bpp) + " bit",
                      c.rows[i]);
        }
        // More than seven rows do not fit the 104 pixels.
        EXPECT_EQ(dialog.lstResolutions.NeedsScrollbar(), c.rows.size() > 7);
    }
    EXPECT_EQ(std::vector<SDL_Rect*>(list, list + 6), asGiven);
    EXPECT_EQ(modes[0].w, 800);
    EXPECT_EQ(modes[1].h, 480);
}

// Opening highlights every entry of the stored size and depth, the last one the selection; a size
// that no entry has highlights none. Clicks and Cancel change nothing stored.
TEST_F(OptionsDialogsTest, GraphicsOpeningHighlightsTheStoredMode)
{
    SDL_Rect modes[] = {{0, 0, 800, 600}, {0, 0, 800, 600}};
    SDL_Rect* twice[] = {&modes[0], &modes[1], nullptr};
    struct Case {
        const char* name;
        SDL_Rect** list;
        int width, height, bpp;
        bool fullscreen;
        std::vector<std::string> lit;
    } cases[] = {
        {"800 x 600 at 32 bits", reinterpret_cast<SDL_Rect**>(-1), 800, 600, 32, false, {"800*600, 32 bit"}},
        {"at 16 bits", reinterpret_cast<SDL_Rect**>(-1), 1024, 768, 16, true, {"1024*768, 16 bit"}},
        {"no entry of that size", reinterpret_cast<SDL_Rect**>(-1), 700, 560, 32, false, {}},
        {"listed twice", twice, 800, 600, 32, false, {"800*600, 32 bit", "800*600, 32 bit"}},
    };
    winGraphicsOptions_t::listModes = ModeSource::listModes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeSource::list = c.list;
        start();
        winGraphicsOptions_t& dialog = windows().winGraphics;
        options.width = c.width;
        options.height = c.height;
        options.bpp = c.bpp;
        options.fullscreen = c.fullscreen;
        open(graphicsButton);
        expectBox(dialog.chkFullscreen, c.fullscreen);
        EXPECT_EQ(highlighted(dialog.m_entries), c.lit);
        EXPECT_EQ(dialog.m_selection.width, c.lit.empty() ? 0 : c.width);
        if (!c.lit.empty()) {
            EXPECT_EQ(dialog.m_selection.bpp, c.bpp);
            EXPECT_EQ(dialog.m_selection.dialog, &dialog);
        }

        click(*dialog.m_entries.front());
        EXPECT_EQ(highlighted(dialog.m_entries),
                  std::vector<std::string>{dialog.m_entries.front()->GetCaption()});
        writeSentinel();
        click(dialog.btnCancel);
        EXPECT_EQ(configBytes(), SENTINEL);
        EXPECT_EQ(options.width, c.width);
        open(graphicsButton);
        EXPECT_EQ(highlighted(dialog.m_entries), c.lit);
    }
}

// Ok stores the full-screen flag and, with a selection, the size and depth, and applies the size at
// once; the engine raises it to its least, and the screen is laid out anew without a resize event.
TEST_F(OptionsDialogsTest, GraphicsOkAppliesTheSize)
{
    struct Case {
        const char* name;
        const char* entry;  // none: Ok without a selection
        bool fullscreen;
        int width, height, bpp;
    } cases[] = {
        {"no selection", nullptr, true, 656, 520, 32},
        {"a 640 row raised", "640*480, 16 bit", false, 656, 520, 16},
        {"1024 x 768", "1024*768, 32 bit", false, 1024, 768, 32},
        {"full screen at 800 x 600", "800*600, 32 bit", true, 800, 600, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.fullscreen = false;
        start();
        winOptionsMenu_t& w = windows();
        winGraphicsOptions_t& dialog = w.winGraphics;
        open(graphicsButton);
        if (c.fullscreen)
            click(dialog.chkFullscreen.m_box);
        if (c.entry)
            click(*entryNamed(dialog, c.entry));
        writeSentinel();
        click(dialog.btnOk);

        EXPECT_EQ(options.fullscreen, c.fullscreen);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.bpp, c.bpp);
        EXPECT_EQ(saved("graphics", "width"), std::to_string(c.width));
        EXPECT_EQ(saved("graphics", "fullscreen"), c.fullscreen ? "1" : "0");
        if (c.entry) {
            EXPECT_EQ(dialog.m_selection.width, c.width) << "the engine's size written back";
            EXPECT_EQ(dialog.m_selection.height, c.height);
            EXPECT_EQ((engine->m_videoFlags & SDL_FULLSCREEN) != 0, c.fullscreen);
        }
        EXPECT_EQ(screen()->w, c.width);
        EXPECT_EQ(screen()->h, c.height);
        EXPECT_EQ(tovelGlobalState::m_screenWidth, c.width);
        EXPECT_EQ(menu()->pnlMainMenu.GetY(), c.height - 240.0f);
        EXPECT_EQ(w.window.GetX(), c.width / 2.0f - 139);
        EXPECT_EQ(w.window.GetY(), c.height / 2.0f - w.window.GetHeight() / 2);
        EXPECT_TRUE(w.window.IsVisible());
        EXPECT_FALSE(dialog.window.IsVisible());
    }
    options.fullscreen = false;
}

// A mode the video system refuses is neither set nor stored: a box says so over the dialog, which
// stays open; SDL was asked with the size the engine would use and the flags it would set.
TEST_F(OptionsDialogsTest, GraphicsOkRefusesAModeSdlCannotSet)
{
    struct Case {
        const char* name;
        const char* entry;
        bool fullscreen;
        int width, height;
    } cases[] = {
        {"full screen at 1024 x 768", "1024*768, 32 bit", true, 1024, 768},
        {"a 640 row", "640*480, 32 bit", false, 656, 520},
        {"full screen at the window's size", nullptr, true, 656, 520},
    };
    winGraphicsOptions_t::videoModeOK = RefusingCheck::videoModeOK;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.fullscreen = false;
        start();
        winGraphicsOptions_t& dialog = windows().winGraphics;
        open(graphicsButton);
        if (c.fullscreen)
            click(dialog.chkFullscreen.m_box);
        if (c.entry)
            click(*entryNamed(dialog, c.entry));
        writeSentinel();
        click(dialog.btnOk);

        EXPECT_EQ(RefusingCheck::width, c.width);
        EXPECT_EQ(RefusingCheck::height, c.height);
        EXPECT_EQ(RefusingCheck::bpp, engine->m_bpp);
        EXPECT_EQ(RefusingCheck::flags,
                  c.fullscreen ? engine->m_videoFlags | SDL_FULLSCREEN : engine->m_videoFlags);
        tovelMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetUserData(), &dialog.btnOk);
        EXPECT_NE(box->m_text.find(std::to_string(c.width) + "*" + std::to_string(c.height)),
                  std::string::npos)
            << box->m_text;
        EXPECT_TRUE(dialog.window.IsVisible());
        EXPECT_FALSE(options.fullscreen);
        EXPECT_EQ(options.width, 656);
        EXPECT_EQ(screen()->w, 656);
        EXPECT_EQ(configBytes(), SENTINEL);
    }
}

// The advanced dialog starts from the options of the moment its screen mode is built.
TEST_F(OptionsDialogsTest, AdvancedStartsFromTheOptions)
{
    struct Case {
        int light, engine;
        bool stretch, smooth;
        int maxfps;
        int item;
        const char* rate;
    } cases[] = {
        {1, 0, true, false, 0, 1, "Adjust framerate limit: Unlimited"},
        {7, 1, false, true, 40, 3, "Adjust framerate limit: 40"},
        {-2, 2, false, false, 80, 0, "Adjust framerate limit: 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        options.lighteffects = c.light;
        options.engine = c.engine;
        options.stretchgame = c.stretch;
        options.smoothstretch = c.smooth;
        options.maxfps = c.maxfps;
        start();
        winAdvancedGraphics_t& d = windows().winAdvancedGraphics;
        EXPECT_EQ(d.grdLight.m_selected, d.m_lightItems[c.item]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(d.m_lightItems[i]->m_data, i);
            EXPECT_EQ(d.m_lightItems[i]->m_button.m_held, i == c.item);
        }
        EXPECT_EQ(d.m_lightItems[2]->m_text, "Better Light");
        expectBox(d.chkStretch, c.stretch);
        expectBox(d.chkSmooth, c.smooth, c.engine == 0);
        expectBox(d.chkPointer, false, false);
        EXPECT_EQ(d.sbFrameRate.GetValue(), c.maxfps);
        EXPECT_EQ(d.sbFrameRate.GetMax(), 80);
        EXPECT_EQ(d.sbLight.GetMax(), 0) << "the light bar changes nothing";
        EXPECT_EQ(d.lblFrameRate.GetCaption(), c.rate);
        EXPECT_EQ(d.m_chosenEngineButton, nullptr);
        EXPECT_EQ(d.m_openedEngineButton, nullptr);
    }
    options.engine = 0;
    options.maxfps = 0;
    options.lighteffects = 0;
}

// The engine buttons write option engine at once and grey the smooth box under OpenGL; Ok warns of
// the restart only when the choice differs from the opening's, in a box under the graphics dialog;
// Cancel keeps the choice and saves it.
TEST_F(OptionsDialogsTest, AdvancedEngineChoice)
{
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        bool ok;
        int engine;
        bool box;
    } cases[] = {
        {"OpenGL and Ok", {"OpenGL"}, true, 1, true},
        {"OpenGL, SDL again and Ok", {"OpenGL", "SDL"}, true, 0, false},
        {"nothing and Ok", {}, true, 0, false},
        {"OpenGL and Cancel", {"OpenGL"}, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.engine = 0;
        start();
        winOptionsMenu_t& w = windows();
        winAdvancedGraphics_t& d = w.winAdvancedGraphics;
        open(graphicsButton);
        click(w.winGraphics.btnAdvanced);
        EXPECT_TRUE(d.btnSDL.m_held);
        EXPECT_FALSE(d.btnOpenGL.m_held);
        EXPECT_EQ(d.m_chosenEngineButton, &d.btnSDL);
        EXPECT_EQ(d.m_openedEngineButton, &d.btnSDL);
        for (const char* name : c.clicks) {
            const bool gl = std::string(name) == "OpenGL";
            click(gl ? d.btnOpenGL : d.btnSDL);
            EXPECT_EQ(options.engine, gl ? 1 : 0);
            EXPECT_EQ(d.btnOpenGL.m_held, gl);
            EXPECT_EQ(d.btnSDL.m_held, !gl);
            expectBox(d.chkSmooth, false, !gl);
            click(d.chkSmooth.m_box);
            expectBox(d.chkSmooth, !gl, !gl);
            if (!gl)
                click(d.chkSmooth.m_box);
        }
        const size_t before = currentGameMode->m_desktop.m_children.size();
        writeSentinel();
        click(c.ok ? d.btnOk : d.btnCancel);
        EXPECT_EQ(saved("window", "engine"), std::to_string(c.engine));
        const size_t after = currentGameMode->m_desktop.m_children.size();
        EXPECT_EQ(after, before + (c.box ? 1 : 0));
        auto& children = currentGameMode->m_desktop.m_children;
        EXPECT_EQ(children.back(), &w.winGraphics.window) << "the graphics dialog is raised last";
        if (c.box) {
            tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(children[after - 2]);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetCaption(), "Engine change");
            EXPECT_EQ(box->m_text, "Restart is required to apply engine change.");
            EXPECT_EQ(box->GetUserData(), nullptr);
        }
        click(w.winGraphics.btnAdvanced);
        EXPECT_EQ(d.btnOpenGL.m_held, c.engine == 1) << "the next opening holds the stored engine";
    }
    options.engine = 0;
}

// The bar sets option maxfps at once and logs it; the limit in force follows on Ok; Cancel puts the
// option back to the limit in force and saves, while the bar keeps its place for the next opening.
TEST_F(OptionsDialogsTest, AdvancedFrameRateLimit)
{
    options.maxfps = 0;
    maxFps = 0;
    SDL_initFramerate(&fpsManager);
    start();
    winOptionsMenu_t& w = windows();
    winAdvancedGraphics_t& d = w.winAdvancedGraphics;
    auto openAdvanced = [&] {
        open(graphicsButton);
        click(w.winGraphics.btnAdvanced);
    };
    // A press on the track puts the thumb's start under the pointer (a 12-pixel arrow, 194 pixels
    // of travel for 0 to 80), cut to the step of 5: the pointer aims 2 above the value.
    auto setBar = [&](int value) {
        currentGameMode->redrawScene();
        tovelRect r = d.sbFrameRate.m_clipRect;
        const Uint16 x = static_cast<Uint16>(r.left + 12 + (value + 2) * 194.0f / 80);
        SDL_WarpMouse(x, static_cast<Uint16>((r.top + r.bottom) / 2));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        currentGameMode->mouseEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        currentGameMode->mouseEvent(e);
    };

    openAdvanced();
    testing::internal::CaptureStdout();
    setBar(30);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("New FPS: 30\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("New FPS: 0"), std::string::npos) << log;
    EXPECT_EQ(options.maxfps, 30);
    EXPECT_EQ(maxFps, 0) << "the limit in force waits for Ok";
    EXPECT_EQ(d.lblFrameRate.GetCaption(), "Adjust framerate limit: 30");

    click(d.btnCancel);
    EXPECT_EQ(options.maxfps, 0);
    EXPECT_EQ(saved("graphics", "maxfps"), "0");
    openAdvanced();
    EXPECT_EQ(d.sbFrameRate.GetValue(), 30) << "not reloaded";

    setBar(30);
    click(d.btnOk);
    EXPECT_EQ(maxFps, 30);
    EXPECT_EQ(static_cast<int>(fpsManager.rate), 30);
    EXPECT_EQ(saved("graphics", "maxfps"), "30");

    openAdvanced();
    setBar(0);
    EXPECT_EQ(d.lblFrameRate.GetCaption(), "Adjust framerate limit: Unlimited");
    click(d.btnOk);
    EXPECT_EQ(maxFps, 0);
    EXPECT_EQ(static_cast<int>(fpsManager.rate), 30) << "the manager refuses 0 and the loop does not delay";
}

// Ok stores the two boxes and the light level; the pointer box never changes and option os_cursor
// is not written by the dialog.
TEST_F(OptionsDialogsTest, AdvancedOkStoresBoxesAndLight)
{
    options.stretchgame = false;
    options.smoothstretch = false;
    options.lighteffects = 0;
    options.os_cursor = true;
    start();
    winOptionsMenu_t& w = windows();
    winAdvancedGraphics_t& d = w.winAdvancedGraphics;
    open(graphicsButton);
    click(w.winGraphics.btnAdvanced);
    click(d.chkStretch.m_box);
    click(d.chkSmooth.m_box);
    click(d.chkPointer.m_box);
    click(d.chkPointer.m_label);
    click(d.m_lightItems[2]->m_button);
    expectBox(d.chkPointer, false, false);
    click(d.btnOk);
    EXPECT_TRUE(options.stretchgame);
    EXPECT_TRUE(options.smoothstretch);
    EXPECT_EQ(options.lighteffects, 2);
    EXPECT_TRUE(options.os_cursor);
    EXPECT_EQ(saved("graphics", "lighteffects"), "2");
    EXPECT_EQ(saved("window", "os_cursor"), "1");
    options.os_cursor = false;
    options.stretchgame = false;
    options.smoothstretch = false;
    options.lighteffects = 0;
}

// The current-rate label follows the engine's measured rate at every paint, as %g writes it.
TEST_F(OptionsDialogsTest, CurrentFrameRateAtEveryPaint)
{
    start();
    winOptionsMenu_t& w = windows();
    open(graphicsButton);
    click(w.winGraphics.btnAdvanced);
    for (float rate : {49.8753f, 50.0f, 0.0f}) {
        engine->m_fps = rate;
        currentGameMode->redrawScene();
        char text[64];
        snprintf(text, sizeof text, "Current framerate: %g", rate);
        EXPECT_EQ(w.winAdvancedGraphics.lblCurrentRate.GetCaption(), text);
    }
    EXPECT_EQ(w.winAdvancedGraphics.lblCurrentRate.GetCaption(), "Current framerate: 0");
}
