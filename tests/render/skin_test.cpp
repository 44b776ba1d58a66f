// The skin on the engine: every part cut from its rectangle of the UI sheet (through a sheet that
// records its blits), the toolkit's skin pointers, sheet-sized images, a reloaded sheet, and the
// pixels of skinned widgets on the SDL engine over the sample data.
#include "toolkit/widgets/skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/sprite.h"
#include "tests/render/render_env.h"
#include "tests/render/skin_parts.h"
#include "tests/support/recording_engine.h"
#include "toolkit/tovel_button.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_scrollbar.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/skin_image.h"

using namespace render_test;
using namespace skin_test;

namespace {

struct Blit {
    float dx, dy, sx, sy, w, h;
    bool operator==(const Blit& o) const
    {
        return dx == o.dx && dy == o.dy && sx == o.sx && sy == o.sy && w == o.w && h == o.h;
    }
};

std::ostream& operator<<(std::ostream& os, const Blit& b)
{
    return os << "(" << b.dx << "," << b.dy << " from " << b.sx << "," << b.sy << " " << b.w << "x" << b.h
              << ")";
}

// A UI sheet of 384 x 288 that only records what is copied out of it.
class SheetRecorder : public Sprite {
public:
    SheetRecorder() : Sprite(0, 0, 0, 0, 0, 0) {}
    float getWidth() const override { return 384; }
    float getHeight() const override { return 288; }
    void blit(float dx, float dy, float sx, float sy, float w, float h) override
    {
        blits.push_back({dx, dy, sx, sy, w, h});
    }
    void stretchBlit(float, float, float, float, float, float, float, float) override { ++stretched; }

    std::vector<Blit> blits;
    int stretched = 0;
};

// The recording engine with a recording sheet, current while a test runs.
class SkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = new SheetRecorder;
        engine.m_uiSheet = sheet;
        currentEngine = &engine;
        tovelGlobalState::m_translation = tovelPoint(0, 0);
    }
    void TearDown() override
    {
        currentEngine = nullptr;
        tovelGlobalState::m_translation = tovelPoint(0, 0);
    }
    std::vector<Blit> paint(tovelSkinRect& s, float x, float y, float w, float h)
    {
        sheet->blits.clear();
        tovelPoint size(w, h);
        tovelGlobalState::Translate(x, y, 0);
        s.Paint(&size);
        tovelGlobalState::Translate(-x, -y, 0);
        return sheet->blits;
    }

    RecordingEngine engine;
    SheetRecorder* sheet = nullptr;  // owned by the engine
    Skin s;
};

// Where the first piece of each part lands when a skin is painted at 400 x 400, from the sizes of
// the skin's own parts (an absent part is 0 x 0), and the size it is drawn at: the top-left corner
// one wider, the bottom-right one narrower than its picture.
Blit expectedPiece(const PartRow& row)
{
    std::map<Part, PartRow> parts;
    for (const PartRow& r : SKIN_PARTS)
        if (std::string(r.skin) == row.skin)
            parts[r.part] = r;
    auto w = [&](Part p) { return parts.count(p) ? float(parts[p].w) : 0.0f; };
    auto h = [&](Part p) { return parts.count(p) ? float(parts[p].h) : 0.0f; };
    const float S = 400;
    float dx = 0, dy = 0, dw = float(row.w);
    switch (row.part) {
    case TL: dw += 1; break;
    case T: dx = w(TL); break;
    case TR: dx = S - w(TR); break;
    case L: dy = h(TL); break;
    case C:
        dx = w(L);
        dy = h(T);
        break;
    case R:
        dx = S - w(R);
        dy = h(TR);
        break;
    case BL: dy = S - h(BL); break;
    case B:
        dx = w(BL);
        dy = S - h(B);
        break;
    case BR:
        dx = S - w(BR);
        dy = S - h(BR);
        dw -= 1;
        break;
    }
    return {dx, dy, float(row.x), float(row.y), dw, float(row.h)};
}

TEST_F(SkinTest, EveryPartIsCutFromItsRectangle)
{
    ASSERT_EQ(sizeof SKIN_PARTS / sizeof SKIN_PARTS[0] + 2 * Skin::ICON_BUTTONS, 188u);
    s.load();
    std::map<std::string, std::set<std::pair<float, float>>> corners;
    for (const PartRow& row : SKIN_PARTS)
        corners[row.skin].insert({float(row.x), float(row.y)});
    for (const PartRow& row : SKIN_PARTS) {
        SCOPED_TRACE(std::string(row.skin) + " part " + std::to_string(row.part));
        tovelSkinRect* skin = skinNamed(s, row.skin);
        ASSERT_NE(skin, nullptr);
        std::vector<Blit> blits = paint(*skin, 0, 0, 400, 400);
        EXPECT_NE(std::find(blits.begin(), blits.end(), expectedPiece(row)), blits.end())
            << expectedPiece(row);
        // Nothing is cut from anywhere else: the skin has no part the table does not give it.
        std::set<std::pair<float, float>> used;
        for (const Blit& b : blits)
            used.insert({b.sx, b.sy});
        EXPECT_EQ(used, corners[row.skin]);
    }
    for (int i = 0; i < Skin::ICON_BUTTONS; ++i) {
        SCOPED_TRACE("icon " + std::to_string(i));
        const IconRow& icon = ICON_BUTTONS[i];
        for (bool pressed : {false, true}) {
            const Rect& r = pressed ? icon.pressed : icon.normal;
            tovelSkinRect& skin = pressed ? s.m_iconButtonsPressed[i] : s.m_iconButtons[i];
            // At its own size a picture button is one blit of its rectangle.
            EXPECT_EQ(paint(skin, 7, 9, float(r.w), float(r.h)),
                      (std::vector<Blit>{{7, 9, float(r.x), float(r.y), float(r.w), float(r.h)}}))
                << pressed;
        }
    }
}

TEST_F(SkinTest, LoadSetsTheToolkitPointersAndUnloadReleasesEverything)
{
    typedef tovelGlobalState G;
    auto pointers = [] {
        std::vector<tovelSkinRect*> p = {G::m_windowSkin, G::m_buttonSkin, G::m_buttonPressedSkin,
                                         G::m_textboxSkin};
        p.insert(p.end(), std::begin(G::m_scrollbarSkins), std::end(G::m_scrollbarSkins));
        return p;
    };
    const std::vector<tovelSkinRect*> none(14, nullptr);
    EXPECT_EQ(pointers(), none);
    // Addresses are there before the load; an empty skin paints nothing.
    EXPECT_TRUE(paint(s.m_popup, 0, 0, 50, 50).empty());

    s.load();
    EXPECT_EQ(pointers(), (std::vector<tovelSkinRect*>{
                              &s.m_window, &s.m_button, &s.m_buttonPressed, &s.m_textbox, &s.m_scrollUp,
                              &s.m_scrollUpPressed, &s.m_scrollDown, &s.m_scrollDownPressed, &s.m_scrollLeft,
                              &s.m_scrollLeftPressed, &s.m_scrollRight, &s.m_scrollRightPressed,
                              &s.m_scrollTrack, &s.m_scrollThumb}));
    // One image per rectangle: parts cut from the same rectangle share it, no two rectangles do.
    std::vector<tovelSkinRect*> all;
    for (const PartRow& row : SKIN_PARTS)
        all.push_back(skinNamed(s, row.skin));
    for (int i = 0; i < Skin::ICON_BUTTONS; ++i) {
        all.push_back(&s.m_iconButtons[i]);
        all.push_back(&s.m_iconButtonsPressed[i]);
    }
    std::map<std::tuple<float, float, float, float>, tovelImage*> byRect;
    std::set<tovelImage*> images;
    for (tovelSkinRect* skin : all) {
        for (tovelImage* image : skin->m_image) {
            if (!image)
                continue;
            auto* cut = dynamic_cast<skinImage*>(image);
            ASSERT_NE(cut, nullptr);
            auto key = std::make_tuple(cut->m_sourceX, cut->m_sourceY, cut->m_width, cut->m_height);
            auto found = byRect.emplace(key, image);
            EXPECT_EQ(found.first->second, image);
            images.insert(image);
        }
    }
    EXPECT_EQ(images.size(), byRect.size());
    EXPECT_EQ(images.size(), 173u);

    // Released once each (the sanitizers watch), every part absent, pointers null; twice is harmless.
    for (int round = 0; round < 2; ++round) {
        s.unload();
        EXPECT_EQ(pointers(), none);
        for (tovelSkinRect* skin : all) {
            for (int p = 0; p < tovelSkinRect::PARTS; ++p) {
                EXPECT_EQ(skin->m_image[p], nullptr);
                EXPECT_EQ(skin->m_texture[p].width, 0);
                EXPECT_EQ(skin->m_texture[p].height, 0);
            }
        }
        EXPECT_TRUE(paint(s.m_window, 0, 0, 200, 100).empty());
    }
    s.load();  // loads again after an unload
    EXPECT_EQ(G::m_windowSkin, &s.m_window);
}

TEST_F(SkinTest, BlitsOfArrowsAndWindowCorners)
{
    s.load();
    struct Case {
        const char* name;
        tovelSkinRect* skin;
        float x, y, w, h;
        std::vector<Blit> blits;
    } cases[] = {
        {"12 x 12 up arrow", &s.m_scrollUp, 10, 20, 12, 12, {{10, 20, 232, 64, 12, 12}}},
        {"24 x 12: repeated",
         &s.m_scrollUp,
         10,
         20,
         24,
         12,
         {{10, 20, 232, 64, 12, 12}, {22, 20, 232, 64, 12, 12}}},
        {"8 x 12: cut", &s.m_scrollUp, 10, 20, 8, 12, {{10, 20, 232, 64, 8, 12}}},
        {"12 x 5: cut below", &s.m_scrollThumb, 0, 0, 12, 5, {{0, 0, 220, 64, 12, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paint(*c.skin, c.x, c.y, c.w, c.h), c.blits) << c.name;

    // A skinned window of 200 x 100 at (30, 40): its frame is 208 x 121.
    tovelWindow window;
    window.SetCaption("");
    window.SetWidth(200);
    window.SetHeight(100);
    window.SetPosition(30, 40);
    sheet->blits.clear();
    window.Paint();
    const std::vector<Blit>& blits = sheet->blits;
    EXPECT_NE(std::find(blits.begin(), blits.end(), Blit{30, 40, 106, 183, 5, 17}), blits.end());
    EXPECT_NE(std::find(blits.begin(), blits.end(), Blit{30 + 204, 40 + 117, 102, 193, 3, 4}), blits.end());
    EXPECT_NE(std::find(blits.begin(), blits.end(), Blit{30 + 204, 40, 110, 183, 4, 17}), blits.end());
    EXPECT_NE(std::find(blits.begin(), blits.end(), Blit{30 + 4, 40 + 17, 0, 0, 96, 96}), blits.end());
}

TEST_F(SkinTest, SheetSizedImages)
{
    struct Case {
        const char* name;
        bool engine, sheet;
        float w, h;  // asked
        float width, height;  // got
        size_t blits;
    } cases[] = {
        {"whole sheet", true, true, -1, -1, 384, 288, 1},
        {"sheet width only", true, true, -1, 10, 384, 10, 1},
        {"no sheet", true, false, -1, -1, 0, 0, 0},
        {"no engine", false, true, -1, 12, 0, 12, 0},
        {"a given size needs neither", false, false, 5, 6, 5, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.m_uiSheet = c.sheet ? sheet : nullptr;
        currentEngine = c.engine ? &engine : nullptr;
        skinImage image(2, 3, c.w, c.h);
        EXPECT_FLOAT_EQ(image.GetWidth(), c.width);
        EXPECT_FLOAT_EQ(image.GetHeight(), c.height);
        sheet->blits.clear();
        tovelGlobalState::Translate(4, 5, 0);
        image.Paint(10, 20, image.GetWidth(), image.GetHeight());
        tovelGlobalState::Translate(-4, -5, 0);
        ASSERT_EQ(sheet->blits.size(), c.blits);
        if (c.blits) {
            EXPECT_EQ(sheet->blits[0], (Blit{14, 25, 2, 3, c.width, c.height}));
        }
    }
    engine.m_uiSheet = sheet;
    currentEngine = &engine;
}

TEST_F(SkinTest, ReloadedSheetIsUsedWithoutLoadingTheSkinAgain)
{
    s.load();
    EXPECT_EQ(paint(s.m_scrollDown, 0, 0, 12, 12).size(), 1u);
    engine.clearCalls();
    engine.reloadSkin();  // deletes the recording sheet, makes a sprite of picture 3
    sheet = nullptr;
    ASSERT_EQ(engine.countOf(RecordedCall::DELETE_SPRITE), 0);  // the recorder is not the engine's kind
    ASSERT_EQ(engine.countOf(RecordedCall::CREATE_SPRITE), 1);
    tovelPoint size(24, 12);
    s.m_scrollDown.Paint(&size);
    std::vector<RecordedCall> drawn = engine.callsOf(RecordedCall::BLIT);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].file, "Lumeth.pic");
    EXPECT_EQ(drawn[0].index, 3);
    EXPECT_FLOAT_EQ(drawn[1].x, 12);
    // The recording engine's sprites go before the engine does.
    delete engine.m_uiSheet;
    engine.m_uiSheet = nullptr;
}

// Skinned widgets on the SDL engine over the sample data: the screen shows the sheet's pixels at
// the rectangles of the skin's parts.
class SkinPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startVideo();
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
        ASSERT_EQ(system(tool.c_str()), 0);
        options.width = 656;
        options.height = 520;
        options.bpp = 32;
        engine = new EngineSDL();
        currentEngine = engine;
        ASSERT_NE(engine->m_uiSheet, nullptr);
        ASSERT_TRUE(engine->m_uiSheet->hasImage());
        skin.load();
        desktop.SetWidth(656);
        desktop.SetHeight(520);
        SDL_FillRect(engine->m_screen, nullptr, SDL_MapRGB(engine->m_screen->format, 255, 0, 255));
    }
    void TearDown() override
    {
        for (tovelContainer* child : desktop.m_children)
            desktop.RemoveChildLater(child);
        desktop.ApplyPendingRemovals();
        skin.unload();
        currentEngine = nullptr;
        delete engine;
    }
    // Every pixel of the screen rectangle equals the sheet's at the sheet rectangle (colour only).
    void expectSheetAt(const char* what, int x, int y, int sheetX, int sheetY, int w, int h)
    {
        SDL_Surface* screen = engine->m_screen;
        SDL_Surface* sheet = engine->m_uiSheet->getSurface();
        SurfaceLock lockScreen(screen), lockSheet(sheet);
        int wrong = 0;
        std::ostringstream first;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                Uint8 r, g, b, sr, sg, sb;
                SDL_GetRGB(readSurfacePixel(screen, x + dx, y + dy), screen->format, &r, &g, &b);
                SDL_GetRGB(readSurfacePixel(sheet, sheetX + dx, sheetY + dy), sheet->format, &sr, &sg, &sb);
                if ((r != sr || g != sg || b != sb) && wrong++ == 0)
                    first << " first at +" << dx << ",+" << dy << ": " << int(r) << "," << int(g) << ","
                          << int(b) << " for " << int(sr) << "," << int(sg) << "," << int(sb);
            }
        EXPECT_EQ(wrong, 0) << what << first.str();
    }

    TempDir dir{true};
    EngineSDL* engine = nullptr;
    tovelContainer desktop;
};

TEST_F(SkinPixelsTest, WindowButtonTextBoxAndScrollbarShowTheSheet)
{
    tovelWindow window;
    window.SetCaption("");
    window.SetWidth(200);
    window.SetHeight(100);
    window.SetPosition(20, 30);
    desktop.AddChild(&window);
    tovelButton button, held;
    tovelTextbox field;
    tovelScrollbar bar;
    button.SetCaption("");
    held.SetCaption("");
    held.SetHeld(true);
    const struct {
        tovelContainer* widget;
        float x, y, w, h;
    } places[] = {{&button, 300, 40, 60, 20},
                  {&held, 300, 70, 60, 20},
                  {&field, 300, 100, 100, 14},
                  {&bar, 450, 40, 12, 100}};
    for (const auto& p : places) {
        p.widget->SetWidth(p.w);
        p.widget->SetHeight(p.h);
        p.widget->SetPosition(p.x, p.y);
        desktop.AddChild(p.widget);
    }
    desktop.Paint();

    // Window frame 208 x 121 at (20, 30): title corners and edge, sides, bottom row, body.
    expectSheetAt("window top-left", 20, 30, 106, 183, 4, 17);
    expectSheetAt("window top", 24, 30, 114, 183, 96, 17);
    expectSheetAt("window top-right", 224, 30, 110, 183, 4, 17);
    expectSheetAt("window left", 20, 47, 256, 0, 4, 96);
    expectSheetAt("window right", 224, 47, 260, 0, 4, 96);
    expectSheetAt("window body", 24, 47, 0, 0, 96, 96);
    expectSheetAt("window bottom-left", 20, 147, 98, 193, 4, 4);
    expectSheetAt("window bottom", 24, 147, 2, 193, 96, 4);
    expectSheetAt("window bottom-right", 224, 147, 102, 193, 3, 4);
    // Buttons: corner, edges and centre piece of the normal and of the pressed skin.
    expectSheetAt("button", 300, 40, 174, 138, 33, 20);
    expectSheetAt("button right edge", 359, 40, 207, 138, 1, 19);
    expectSheetAt("held button", 300, 70, 174, 158, 33, 20);
    // Text box: corner, top edge, left edge and centre.
    expectSheetAt("text box", 300, 100, 308, 96, 11, 11);
    // Scrollbar: arrows, the thumb at the top of the track, the track below it.
    expectSheetAt("up arrow", 450, 40, 232, 64, 12, 12);
    expectSheetAt("thumb", 450, 52, 220, 64, 12, 12);
    expectSheetAt("track", 450, 64, 264, 12, 12, 64);
    expectSheetAt("down arrow", 450, 128, 244, 64, 12, 12);
}

}  // namespace
