#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"
#include "tests/render/skin_parts.h"
#include "toolkit/tovel_font_registry.h"
#include "tools/data_writers/dat_writer.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

using namespace render_test;

namespace {

uint32_t signatureOf(const std::string& path)
{
    uint32_t v = 0;
    unsigned char b[4];
    if (FILE* f = fopen(path.c_str(), "rb")) {
        if (fread(b, 1, 4, f) == 4)
            v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        fclose(f);
    }
    return v;
}

class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startVideo();
        std::string command = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    TempDir dir{true};
};

}  // namespace

TEST_F(SampleDataTest, SignaturesPicturesAndIconOutfit)
{
    const DatSignatureRow& row = datSignatureRowAt(16);
    EXPECT_EQ(signatureOf(dir.file("Lumeth.dat")), row.dat);
    EXPECT_EQ(signatureOf(dir.file("Lumeth.spr")), row.spr);
    EXPECT_EQ(signatureOf(dir.file("Lumeth.pic")), row.pic);

    struct Picture {
        int index, width, height;
    } pictures[] = {{0, 640, 480}, {1, 32, 32},  {2, 256, 128}, {3, 384, 288},
                    {4, 512, 128}, {5, 256, 64}, {6, 256, 32},  {7, 256, 128}};
    testing::internal::CaptureStdout();
    for (const Picture& p : pictures) {
        SpriteSDL s("Lumeth.pic", p.index);
        ASSERT_TRUE(s.hasImage()) << p.index;
        EXPECT_EQ(s.getWidth(), p.width) << p.index;
        EXPECT_EQ(s.getHeight(), p.height) << p.index;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The data file is recognised by its signatures, and the window icon takes the first sprite
    // of outfit 58's third direction and the colour template after it.
    options.protocol = 0;
    testing::internal::CaptureStdout();
    ObjectTypeRegistry* registry = ObjectTypeRegistry::getInstance();
    bool loaded = registry->loadDataFile("Lumeth.dat");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    const ObjectType* outfit = registry->getOutfitType(58);
    ASSERT_NE(outfit, nullptr);
    const size_t position = 2u * outfit->width * outfit->height * outfit->layers;
    ASSERT_LT(position + 1, outfit->spriteIds.size());
    SpriteSDL icon("Lumeth.spr", outfit->spriteIds[position]);
    SpriteSDL templ("Lumeth.spr", outfit->spriteIds[position + 1]);
    ObjectTypeRegistry::destroyInstance();
    ASSERT_TRUE(icon.hasImage());
    ASSERT_TRUE(templ.hasImage());
    icon.colorizeFromTemplate(&templ, 79, 94, 88, 82);
    // The body (red in the template) takes palette colour 94, pure red.
    Rgba body = pixelAt(icon.getSurface(), 16, 15);
    EXPECT_GT(body.r, 100);
    EXPECT_EQ(body.g, 0);
    EXPECT_EQ(body.b, 0);
    // The head (yellow) takes colour 79, FFFF00: the figure's skin tone loses its blue.
    Rgba head = pixelAt(icon.getSurface(), 15, 5);
    EXPECT_GT(head.r, 100);
    EXPECT_GT(head.g, 100);
    EXPECT_EQ(head.b, 0);
}

TEST_F(SampleDataTest, GlyphSheetsGiveReadableMetrics)
{
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    for (const char* name : {"system", "minifont", "aafont", "gamefont"}) {
        ZUNTFont* f = static_cast<ZUNTFont*>(tovelLookupFont(name)->m_param);
        // Narrow and wide letters differ; every letter and digit has ink.
        EXPECT_LT(f->m_glyphWidth[int('i')], f->m_glyphWidth[int('M')]) << name;
        for (int c : {int('A'), int('Z'), int('a'), int('z'), int('0'), int('9'), 0xE9})
            EXPECT_GT(f->m_glyphWidth[c], 3) << name << " " << c;
        EXPECT_GT(engine->measureText("Enter Game", name), 40) << name;
    }
    currentEngine = nullptr;
    delete engine;
}

// Every rectangle a widget's skin is cut from shows a piece of its own in the sample UI sheet: no
// pixel there is transparent or left in the sheet's plain ground (its bottom-right corner), and
// pictures that must tell states or buttons apart differ.
TEST_F(SampleDataTest, UiSheetHasAPieceAtEveryRectangleAWidgetUses)
{
    SpriteSDL sheet("Lumeth.pic", 3);
    ASSERT_TRUE(sheet.hasImage());
    SDL_Surface* surface = sheet.getSurface();
    SurfaceLock lock(surface);
    auto rgba = [&](int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(readSurfacePixel(surface, x, y), surface->format, &r, &g, &b, &a);
        return Rgba{r, g, b, a};
    };
    const Rgba ground = rgba(383, 287);
    auto expectDrawn = [&](const std::string& what, const skin_test::Rect& r) {
        int blank = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                Rgba p = rgba(x, y);
                blank += p.a != 255 || p == ground;
            }
        EXPECT_EQ(blank, 0) << what << " at " << r.x << ", " << r.y;
    };
    auto picture = [&](const skin_test::Rect& r) {
        std::vector<uint32_t> pixels;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                pixels.push_back(readSurfacePixel(surface, x, y));
        return pixels;
    };
    for (const skin_test::PartRow& row : skin_test::SKIN_PARTS)
        expectDrawn(std::string(row.skin) + " part " + std::to_string(row.part),
                    {row.x, row.y, row.w, row.h});
    for (int i = 0; i < Skin::ICON_BUTTONS; ++i) {
        const skin_test::IconRow& icon = skin_test::ICON_BUTTONS[i];
        if (!icon.used)
            continue;
        expectDrawn("icon " + std::to_string(i), icon.normal);
        expectDrawn("pressed icon " + std::to_string(i), icon.pressed);
        EXPECT_TRUE(picture(icon.normal) != picture(icon.pressed)) << "icon " << i;
        for (int j = 0; j < i; ++j) {
            const skin_test::IconRow& other = skin_test::ICON_BUTTONS[j];
            if (other.used && other.normal.w == icon.normal.w && other.normal.h == icon.normal.h) {
                EXPECT_TRUE(picture(icon.normal) != picture(other.normal)) << "icons " << j << " and " << i;
            }
        }
    }
    const struct {
        const char* what;
        skin_test::Rect a, b;
    } pairs[] = {
        {"button and pressed button", {175, 139, 32, 18}, {175, 159, 32, 18}},
        {"text box and checked box", {309, 97, 10, 10}, {309, 109, 10, 10}},
        {"up arrow and pressed", {232, 64, 12, 12}, {234, 122, 12, 12}},
        {"down arrow and pressed", {244, 64, 12, 12}, {246, 122, 12, 12}},
        {"left arrow and pressed", {232, 76, 12, 12}, {234, 134, 12, 12}},
        {"right arrow and pressed", {244, 76, 12, 12}, {246, 134, 12, 12}},
        {"active and inactive tab", {116, 202, 92, 14}, {212, 202, 92, 14}},
    };
    for (const auto& p : pairs)
        EXPECT_TRUE(picture(p.a) != picture(p.b)) << p.what;
}

// Every caption of a fixed-size widget, measured in the sample font it is drawn in, fits its
// widget: a button's with two pixels free on either side, a label's within the label (or the
// widget beside it). Each caption stands once, at the narrowest widget that shows it.
TEST_F(SampleDataTest, CaptionsFitTheirFixedSizeWidgets)
{
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    const char* const mini = "minifont";
    const char* const system = "system";
    const char* const aa = "aafont";
    struct Caption {
        const char* caption;
        const char* font;
        int width;
    };
    const Caption buttons[] = {
        // main menu
        {"Enter Game", mini, 84},
        {"Network Options", mini, 84},
        {"Info", mini, 84},
        {"Exit Game", mini, 84},
        // login and character list windows
        {"Create Account", mini, 83},
        {"Ok", mini, 40},
        {"Cancel", mini, 40},
        // inventory panel, side buttons, minimap panel
        {"Stop", mini, 42},
        {"Quests", mini, 50},
        {"Options", mini, 50},
        {"Help", mini, 41},
        {"Skills", mini, 35},
        {"Battle", mini, 35},
        {"VIP", mini, 35},
        {"Logout", mini, 44},
        {"Centre", mini, 43},
        // VIP dialogs, shop, trade
        {"Add", mini, 42},
        {"Buy", mini, 43},
        {"Sell", mini, 43},
        {"Accept", mini, 43},
        {"Reject", mini, 43},
        // outfit dialog, exit warning
        {"Head", mini, 58},
        {"Primary", mini, 58},
        {"Secondary", mini, 58},
        {"Detail", mini, 58},
        {"?", system, 92},
        {"Exit", mini, 44},
        // options chooser and dialogs
        {"General", mini, 84},
        {"Graphics", mini, 84},
        {"Console", mini, 84},
        {"Hotkeys", mini, 84},
        {"Network", mini, 84},
        {"Motd", mini, 84},
        {"Advanced", mini, 81},
        {"SDL", mini, 56},
        {"OpenGL", mini, 56},
        {"No Light", mini, 50},
        {"Simple Light", mini, 50},
        {"Better Light", mini, 50},
        {"Best Light", mini, 50},
        {"Protocol 8.0", system, 100},
        {"Protocol 8.11", system, 100},
        {"Protocol 8.54", system, 100},
        {"Autodetect", system, 100},
        {"Select Object", mini, 86},
        {"Clear Object", mini, 86},
        {"Use on yourself", mini, 86},
        {"Use on target", mini, 86},
        {"Use on crosshair", mini, 86},
    };
    const Caption labels[] = {
        // login and character list windows
        {"Account number:", aa, 114},
        {"If you don't have\nan account yet:", aa, 114},
        {"Select character:", aa, 200},
        {"Premium Account (32767 days left)", aa, 200},
        {"Gratis Premium Account", aa, 200},
        // VIP dialogs, shop, trade, outfit dialog
        {"Please enter a character name:", aa, 210},
        {"Select a type:", aa, 85},
        {"Enter a short description:", aa, 150},
        {"Amount:", system, 55},
        {"Wait for a counter offer.", mini, 100},
        {"Please wait for your \npartner to accept.", mini, 100},
        {"Addon 1", aa, 112},
        // options chooser and dialogs; "Advanced settings:" ends at the Advanced button
        {"Change graphics and\nperformance settings", aa, 142},
        {"Customise the console", aa, 142},
        {"Edit your hotkey texts", aa, 142},
        {"Set network options,\nsuch as server.", aa, 152},
        {"Show the most recent\nMessage of the Day", aa, 142},
        {"Classic Control", aa, 170},
        {"Show Info Messages in Console", aa, 233},
        {"Available resolutions:", aa, 200},
        {"Advanced settings:", aa, 117},
        {"Select graphics engine:", aa, 150},
        {"Don't Stretch/Shrink Game Window", aa, 202},
        {"Windows Mouse Pointer", aa, 202},
        {"Use Smooth Stretching", aa, 202},
        {"Adjust framerate limit: Unlimited", system, 230},
        {"Current framerate: 49.8753", system, 230},
        {"Server address:", aa, 198},
        {"QX Encryption Key", aa, 170},
        {"Send automatically", aa, 222},
        {"Edit Hotkey Object: ", aa, 120},
    };
    for (const Caption& b : buttons)
        EXPECT_LE(tovelFontSize(b.caption, b.font, 10) + 4, b.width) << b.caption << " in " << b.font;
    for (const Caption& l : labels)
        EXPECT_LE(tovelFontSize(l.caption, l.font, 10), l.width) << l.caption << " in " << l.font;
    currentEngine = nullptr;
    delete engine;
}
