#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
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

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample tool with its arguments, its output thrown away; its exit status.
int sampleTool(const std::string& arguments)
{
    const std::string command = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + arguments + " > /dev/null";
    const int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startVideo();
        ASSERT_EQ(sampleTool(dir.path()), 0);
    }
    void TearDown() override
    {
        currentEngine = nullptr;
        delete engine;
        options.protocol = 0;
    }
    void startEngine()
    {
        options.width = 656;
        options.height = 520;
        options.bpp = 32;
        engine = new EngineSDL();
        currentEngine = engine;
    }
    static ZUNTFont& font(const char* name)
    {
        return *static_cast<ZUNTFont*>(tovelLookupFont(name)->m_param);
    }

    TempDir dir{true};
    EngineSDL* engine = nullptr;
};

// Opaque pixels of a glyph's cell as the font measured it.
int inkOf(ZUNTFont& font, int code)
{
    SDL_Surface* sheet = font.m_plainSprite->getSurface();
    SurfaceLock lock(sheet);
    int ink = 0;
    for (int y = 0; y < font.m_glyphHeight[code]; ++y)
        for (int x = 0; x < font.m_glyphWidth[code]; ++x)
            ink += pixelAt(sheet, font.m_glyphX[code] + x, font.m_glyphY[code] + y).a != 0;
    return ink;
}

}  // namespace

TEST_F(SampleDataTest, SignaturesPicturesAndIconOutfit)
{
    const DatSignatureRow& row = datSignatureRowAt(16);
    EXPECT_EQ(signatureOf(dir.file("Lumeth.dat")), row.dat);
    EXPECT_EQ(signatureOf(dir.file("Lumeth.spr")), row.spr);
    EXPECT_EQ(signatureOf(dir.file("Lumeth.pic")), row.pic);

    struct Picture {
        int index, width, height;
    } pictures[] = {{0, 640, 480}, {1, 32, 32},  {2, 256, 128}, {3, 384, 320},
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

// The tool writes the data file in the layout the client reads for the protocol option, so every
// version reads the same types; the 7.80 layout keeps 8.54's signatures, the two older layouts
// carry one the recognition refuses. The one difference is the 7.55 layout's: a container is also
// used with a target there.
TEST_F(SampleDataTest, EveryProtocolReadsTheSameObjectTypes)
{
    const struct {
        int protocol;
        bool signaturesOf854;
        bool bagUsedWith;
    } cases[] = {{0, true, false},   {740, false, false}, {760, false, true},
                 {780, true, false}, {830, true, false},  {854, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        TempDir other;
        ASSERT_EQ(sampleTool(other.path() + " " + std::to_string(c.protocol)), 0);
        EXPECT_EQ(bytesOf(other.file("Lumeth.spr")), bytesOf(dir.file("Lumeth.spr")));
        EXPECT_EQ(bytesOf(other.file("Lumeth.pic")), bytesOf(dir.file("Lumeth.pic")));
        EXPECT_EQ(signatureOf(other.file("Lumeth.dat")) == datSignatureRowAt(16).dat, c.signaturesOf854);

        options.protocol = c.protocol;
        testing::internal::CaptureStdout();
        ObjectTypeRegistry* registry = ObjectTypeRegistry::getInstance();
        const bool loaded = registry->loadDataFile(other.file("Lumeth.dat"));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        const ObjectType* grass = registry->getItemType(100);
        const ObjectType* bag = registry->getItemType(101);
        const ObjectType* coins = registry->getItemType(102);
        const ObjectType* potion = registry->getItemType(103);
        const ObjectType* figure = registry->getOutfitType(58);
        ASSERT_TRUE(grass && bag && coins && potion && figure);
        EXPECT_TRUE(grass->isGround);
        EXPECT_EQ(grass->groundSpeed, 150);
        EXPECT_EQ(grass->minimapColor, 24);
        EXPECT_FALSE(grass->isMultiUse);
        EXPECT_TRUE(bag->isContainer);
        EXPECT_EQ(bag->isMultiUse, c.bagUsedWith);
        EXPECT_TRUE(coins->isStackable);
        EXPECT_EQ(coins->spriteIds.size(), 8u);
        EXPECT_FALSE(potion->isContainer || potion->isStackable || potion->isMultiUse);
        EXPECT_EQ(figure->xdiv, 4);
        EXPECT_EQ(figure->layers, 2);
        EXPECT_EQ(figure->spriteIds.size(), 8u);
        EXPECT_NE(registry->getEffectType(1), nullptr);
        EXPECT_NE(registry->getDistanceType(1), nullptr);
        registry->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
    }
    EXPECT_EQ(sampleTool(dir.path() + " 761"), 2);
}

// --follow writes the sample's data file again in the layout of the protocol that the folder's
// zunt.cfg holds, as the client reads it; a data file that is not the sample's stays as it is.
TEST_F(SampleDataTest, FollowKeepsTheSamplesDataFileInStepWithTheStoredProtocol)
{
    TempDir expected;
    auto layoutOf = [&](int protocol) {
        sampleTool(expected.path() + " " + std::to_string(protocol));
        return bytesOf(expected.file("Lumeth.dat"));
    };
    const std::string pictures = bytesOf(dir.file("Lumeth.pic"));
    const struct {
        const char* config;
        int protocol;
    } steps[] = {
        {"[network]\r\nprotocol=\"760\"\r\n", 760},
        {"[network]\r\nprotocol=\"740\"\r\n", 740},
        {"[network]\r\nprotocol=\"0\"\r\n", 0},
        {"[window]\r\nprotocol=\"760\"\r\n[network]\r\nserver=\"x\"\r\nprotocol=\"780\"\r\n", 780},
        {"[network]\r\nprotocol=\"761\"\r\n", 0},  // no supported version: recognised
        {"", 0},  // no protocol stored
        {"[network]\r\nprotocol=\"760\"\r\n", 760},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.config);
        std::ofstream(dir.file("zunt.cfg"), std::ios::binary) << step.config;
        ASSERT_EQ(sampleTool("--follow " + dir.path()), 0);
        EXPECT_EQ(bytesOf(dir.file("Lumeth.dat")), layoutOf(step.protocol));
        EXPECT_EQ(bytesOf(dir.file("Lumeth.pic")), pictures);
    }
    remove(dir.file("zunt.cfg").c_str());
    ASSERT_EQ(sampleTool("--follow " + dir.path()), 0);
    EXPECT_EQ(bytesOf(dir.file("Lumeth.dat")), layoutOf(0));

    // Another data file, even one that differs from the sample's in a single byte, is left alone.
    std::string foreign = layoutOf(760);
    foreign[20] = static_cast<char>(foreign[20] ^ 1);
    std::ofstream(dir.file("Lumeth.dat"), std::ios::binary) << foreign;
    std::ofstream(dir.file("zunt.cfg"), std::ios::binary) << "[network]\r\nprotocol=\"854\"\r\n";
    ASSERT_EQ(sampleTool("--follow " + dir.path()), 0);
    EXPECT_EQ(bytesOf(dir.file("Lumeth.dat")), foreign);
    EXPECT_EQ(sampleTool("--follow " + dir.path() + "/missing"), 1);
}

// The glyph sheets as the fonts measure them: every letter and digit has ink; glyphs stand no
// higher than the rows the layouts give each font ("system" 10, rows 10 px apart; "aafont" 8, the
// trade window's labels; "minifont" 8; "gamefont" 11, names 12 px above their health bar); the
// game font's letters keep their white ink one column apart and a space adds two columns more.
TEST_F(SampleDataTest, GlyphSheetsGiveReadableMetrics)
{
    startEngine();
    const struct {
        const char* name;
        int highest;
    } fonts[] = {{"system", 10}, {"minifont", 8}, {"aafont", 8}, {"gamefont", 11}};
    for (const auto& f : fonts) {
        ZUNTFont& z = font(f.name);
        EXPECT_LT(z.m_glyphWidth[int('i')], z.m_glyphWidth[int('M')]) << f.name;
        for (int c : {int('A'), int('Z'), int('a'), int('z'), int('0'), int('9'), 0xE9, 0xC4})
            EXPECT_GT(inkOf(z, c), 4) << f.name << " " << c;
        int highest = 0;
        for (int c = 33; c < 256; ++c)
            if (inkOf(z, c) > 0)
                highest = std::max(highest, z.m_glyphHeight[c]);
        EXPECT_EQ(highest, f.highest) << f.name;
        EXPECT_GT(engine->measureText("Enter Game", f.name), 40) << f.name;
    }

    // In the game font every glyph's white ink lies between dark outline columns: its first
    // column and its last (the next glyph's first, at the spacing of -1) hold no white.
    ZUNTFont& game = font("gamefont");
    SDL_Surface* sheet = game.m_plainSprite->getSurface();
    SurfaceLock lock(sheet);
    auto white = [&](int c, int x) {
        for (int y = 0; y < game.m_glyphHeight[c]; ++y) {
            Rgba p = pixelAt(sheet, game.m_glyphX[c] + x, game.m_glyphY[c] + y);
            if (p.a && p.r > 128)
                return true;
        }
        return false;
    };
    for (int c = 33; c < 256; ++c) {
        if (inkOf(game, c) == 0)
            continue;
        EXPECT_FALSE(white(c, 0)) << c;
        EXPECT_FALSE(white(c, game.m_glyphWidth[c] - 1)) << c;
        EXPECT_TRUE(white(c, 1) || white(c, 2)) << c;
    }
    EXPECT_EQ(game.m_glyphWidth[int(' ')] + game.getSpacing(), 2);
}

// Every rectangle the windows take from the sample UI sheet shows a piece of its own: no pixel
// there is transparent or left in the sheet's plain ground (its bottom-right corner), and
// pictures that must tell states, kinds or slots apart differ.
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
    const Rgba ground = rgba(383, 319);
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

    // The pictures the windows and the creature drawing blit from the sheet, by group; within a
    // group no two are alike. Creature shields 7 and 9, 8 and 10 share their pictures.
    using skin_test::Rect;
    std::vector<std::pair<std::string, std::vector<Rect>>> groups = {
        {"empty equipment slots", {}},
        {"bars", {{96, 64, 90, 11}, {96, 75, 90, 11}, {96, 86, 90, 11}}},
        {"health and mana icons", {{220, 76, 12, 11}, {220, 87, 12, 11}}},
        {"status bar", {{98, 240, 108, 13}}},
        {"status icons, skulls and mark",
         {{279, 32, 9, 9}, {288, 32, 9, 9}, {297, 32, 9, 9},  {306, 32, 9, 9},  {279, 41, 9, 9},
          {288, 41, 9, 9}, {297, 41, 9, 9}, {306, 41, 9, 9},  {279, 59, 9, 9},  {279, 68, 9, 9},
          {279, 77, 9, 9}, {279, 86, 9, 9}, {307, 148, 9, 9}, {310, 191, 9, 9}, {310, 182, 9, 9},
          {288, 50, 9, 9}, {279, 50, 9, 9}, {297, 50, 9, 9},  {306, 50, 9, 9},  {342, 200, 9, 9},
          {251, 218, 9, 9}}},
        {"party shields, skulls and emblems over creatures",
         {{76, 236, 11, 11},
          {87, 236, 11, 11},
          {65, 236, 11, 11},
          {54, 236, 11, 11},
          {87, 214, 11, 11},
          {76, 214, 11, 11},
          {179, 261, 11, 11},
          {168, 261, 11, 11},
          {65, 225, 11, 11},
          {54, 225, 11, 11},
          {76, 225, 11, 11},
          {87, 225, 11, 11},
          {98, 297, 11, 11},
          {287, 218, 11, 11},
          {298, 218, 11, 11},
          {309, 218, 11, 11}}},
        {"VIP types and the trade icon", {{325, 60, 12, 12}}},
    };
    for (int p = 0; p < 10; ++p)
        groups[0].second.push_back({96 + 32 * (p % 5), 32 * (p / 5), 32, 32});
    for (int t = 1; t <= 10; ++t)
        groups.back().second.push_back({t <= 5 ? 12 * t + 277 : 12 * t + 217, t <= 5 ? 72 : 84, 12, 12});
    for (const auto& group : groups)
        for (size_t i = 0; i < group.second.size(); ++i) {
            const Rect& r = group.second[i];
            expectDrawn(group.first, r);
            for (size_t j = 0; j < i; ++j)
                if (group.second[j].w == r.w && group.second[j].h == r.h) {
                    EXPECT_TRUE(picture(group.second[j]) != picture(r))
                        << group.first << " " << j << ", " << i;
                }
        }
}

namespace {

// Where a text stands in its rectangle: centred as a button's caption (at half the height less
// five pixels a line), at a fixed point, or in a text box (after its one-pixel frame, with the
// caret).
enum Place { BUTTON, AT, TEXTBOX };

struct Fit {
    const char* text;
    const char* font;
    Place place;
    int width, height;
    int x = 0, y = 0;
};

// The lowest row the text's glyphs reach below its top, lines 12 px apart.
int textBottom(const std::string& text, ZUNTFont& font)
{
    int bottom = 0, line = 0;
    for (unsigned char c : text) {
        if (c == '\n')
            ++line;
        else
            bottom = std::max(bottom, 12 * line + font.m_glyphHeight[c]);
    }
    return bottom;
}

}  // namespace

// Every text that a window puts into a rectangle of fixed size, measured in the sample font it
// is drawn in, fits that rectangle: a button's caption with two pixels free on either side and
// inside its height; a label's within the label from its caption offset (or up to the widget
// beside it); rows that stand a fixed distance apart within that distance; a text box's line
// inside its frame. Each text stands once, at the narrowest rectangle that shows it.
TEST_F(SampleDataTest, TextsFitTheirRectanglesInEveryFont)
{
    startEngine();
    const char* const mini = "minifont";
    const char* const system = "system";
    const char* const aa = "aafont";
    const char* const game = "gamefont";
    const Fit fits[] = {
        // main menu
        {"Enter Game", mini, BUTTON, 84, 20},
        {"Network Options", mini, BUTTON, 84, 20},
        {"Info", mini, BUTTON, 84, 20},
        {"Exit Game", mini, BUTTON, 84, 20},
        // login and character list windows
        {"Create Account", mini, BUTTON, 83, 17},
        {"Ok", mini, BUTTON, 40, 17},
        {"Cancel", mini, BUTTON, 40, 17},
        {"Account number:", aa, AT, 114, 12},
        {"If you don't have\nan account yet:", aa, AT, 114, 24},
        {"Select character:", aa, AT, 200, 12},
        {"Premium Account (32767 days left)", aa, AT, 200, 12},
        {"Gratis Premium Account", aa, AT, 200, 12},
        {"Cleo (Gamma)", aa, AT, 200, 14, 4, 2},
        {"Enter Game", system, AT, 227, 17, 0, 3},  // window titles in their 17-px strip
        {"Select Character", system, AT, 228, 17, 0, 3},
        // inventory panel, side buttons, minimap panel
        {"Stop", mini, BUTTON, 42, 20},
        {"Quests", mini, BUTTON, 50, 20},
        {"Options", mini, BUTTON, 50, 20},
        {"Help", mini, BUTTON, 41, 17},
        {"Skills", mini, BUTTON, 35, 20},
        {"Battle", mini, BUTTON, 35, 20},
        {"VIP", mini, BUTTON, 35, 20},
        {"Logout", mini, BUTTON, 44, 20},
        {"Centre", mini, BUTTON, 43, 20},
        {"Soul:", mini, AT, 32, 9, 6, 1},  // above the value at y 9
        {"Cap:", mini, AT, 32, 9, 6, 1},
        {"400", aa, AT, 32, 18, 0, 9},  // soul and capacity values, inside the box's frame
        {"1500", system, AT, 50, 12},  // hit points and mana beside their bars
        // skills window: rows 10 px apart (a bar 10 px below a label), values ending at x 148
        {"Experience", system, AT, 143, 10},
        {"Level", system, AT, 143, 10},
        {"Hit Points", system, AT, 143, 10},
        {"Soul Points", system, AT, 143, 10},
        {"Stamina", system, AT, 143, 10},
        {"Magic Level", system, AT, 143, 10},
        {"Distance Fighting", system, AT, 143, 10},
        {"Shielding", system, AT, 143, 10},
        {"Fishing", system, AT, 143, 10},
        {"4,294,967,295", system, AT, 143, 10},
        {"Skills", system, AT, 160, 17, 0, 3},
        // battle window: the name above the health bar at y 14
        {"Cleo", aa, AT, 150, 14},
        {"Gypsy Rat", aa, AT, 150, 14},
        // console panel: input line, lines 12 px apart, tabs
        {"Hello, Gypsy; jump quickly!", system, TEXTBOX, 453, 12},
        {"09:05 Cleo [34]: hello, gypsy jumps", aa, AT, 460, 12},
        {"Default", game, AT, 66, 18, 0, 4},  // a tab's caption, shortened to 66 px, at y 4
        // VIP dialogs, shop, trade, outfit dialog
        {"Add", mini, BUTTON, 42, 20},
        {"Buy", mini, BUTTON, 43, 20},
        {"Sell", mini, BUTTON, 43, 20},
        {"Accept", mini, BUTTON, 43, 20},
        {"Reject", mini, BUTTON, 43, 20},
        {"Please enter a character name:", aa, AT, 210, 12},
        {"Select a type:", aa, AT, 85, 12},
        {"Enter a short description:", aa, AT, 150, 12},
        {"Notify at login", aa, AT, 222, 11},
        {"Gypsy", system, AT, 150, 14},  // a VIP row
        {"Amount:", system, AT, 55, 12},
        {"100000", system, AT, 55, 12},  // a shop value, from x 118 back
        {"Gold Coin (100 gp)", aa, AT, 168, 14, 4, 2},  // a shop row
        {"Charlie", aa, AT, 70, 8},  // the trade window's name labels
        {"Gypsy", aa, AT, 70, 8},
        {"Wait for a counter offer.", mini, AT, 100, 20},
        {"Please wait for your \npartner to accept.", mini, AT, 100, 20},
        {"Head", mini, BUTTON, 58, 20},
        {"Primary", mini, BUTTON, 58, 20},
        {"Secondary", mini, BUTTON, 58, 20},
        {"Detail", mini, BUTTON, 58, 20},
        {"?", system, BUTTON, 92, 20},
        {"Addon 1", aa, AT, 112, 11},
        {"Pick an outfit and choose colors for parts of\nyour character's avatar.\nAddons are activated by "
         "ticking the appropriate box.\nTo activate particular addon, premium players can\nsolve various "
         "quests.",
         system, AT, 310, 90},
        {"Set the number of \nitems you want to move:", system, AT, 143, 24},
        // death and exit warning
        {"OMG! Some creep just killed ya, you noob.\nBut don't be sad, you crying baby. You can just respawn "
         "if\nyou give up some of your stuff. \n\nGo click that 'Ok' button if you dare and resume your "
         "journeys in ZUNT!",
         aa, AT, 315, 70},
        {"If you shut down the program, your character might stay in the game.\nClick on \"Logout\" to "
         "ensure "
         "that your character leaves the game properly.\nClick on \"Exit\" if you want to exit the program "
         "without logging out your character.",
         aa, AT, 500, 44},
        {"Exit", mini, BUTTON, 44, 20},
        {"Change player in VIP list", system, AT, 286, 17, 0, 3},
        // message boxes: lines 12 px apart
        {"Restart is required to apply engine change.\nThis functionality is not yet finished", system, AT,
         400, 24},
        // over the map: names 12 px above their bar, speech lines 12 px apart, counts in a slot,
        // the status line above the console, popup rows 14 px high
        {"Gypsy", game, AT, 80, 11},
        {"Cleo says:\nhello, gypsy jumps quickly", game, AT, 300, 24},
        {"100", game, AT, 32, 32, 0, 20},
        {"Using one of 5 health potions...", game, AT, 480, 12},
        {"Look (Shift)", game, AT, 114, 14},
        {"Use with... (Ctrl)", game, AT, 114, 14},
        {"Trade with ...", game, AT, 114, 14},
        {"Copy Name", game, AT, 114, 14},
        // options chooser and dialogs; "Advanced settings:" ends at the Advanced button
        {"General", mini, BUTTON, 84, 18},
        {"Graphics", mini, BUTTON, 84, 18},
        {"Console", mini, BUTTON, 84, 18},
        {"Hotkeys", mini, BUTTON, 84, 18},
        {"Network", mini, BUTTON, 84, 18},
        {"Motd", mini, BUTTON, 84, 18},
        {"Advanced", mini, BUTTON, 81, 16},
        {"SDL", mini, BUTTON, 56, 18},
        {"OpenGL", mini, BUTTON, 56, 18},
        {"No Light", mini, BUTTON, 50, 20},
        {"Simple Light", mini, BUTTON, 50, 20},
        {"Better Light", mini, BUTTON, 50, 20},
        {"Best Light", mini, BUTTON, 50, 20},
        {"Protocol 8.0", system, BUTTON, 100, 20},
        {"Protocol 8.11", system, BUTTON, 100, 20},
        {"Protocol 8.54", system, BUTTON, 100, 20},
        {"Autodetect", system, BUTTON, 100, 20},
        {"Select Object", mini, BUTTON, 86, 20},
        {"Clear Object", mini, BUTTON, 86, 20},
        {"Use on yourself", mini, BUTTON, 86, 20},
        {"Use on target", mini, BUTTON, 86, 20},
        {"Use on crosshair", mini, BUTTON, 86, 20},
        {"Change graphics and\nperformance settings", aa, AT, 142, 27},
        {"Customise the console", aa, AT, 142, 27},
        {"Edit your hotkey texts", aa, AT, 142, 27},
        {"Set network options,\nsuch as server.", aa, AT, 152, 27},
        {"Show the most recent\nMessage of the Day", aa, AT, 142, 27},
        {"Classic Control", aa, AT, 170, 11},
        {"Show Info Messages in Console", aa, AT, 233, 11},
        {"Available resolutions:", aa, AT, 200, 12},
        {"1024*768, 32 bit", aa, AT, 200, 14, 4, 2},
        {"Advanced settings:", aa, AT, 117, 12},
        {"Select graphics engine:", aa, AT, 150, 14},
        {"Ambient Light", aa, AT, 230, 12},
        {"Don't Stretch/Shrink Game Window", aa, AT, 202, 11},
        {"Windows Mouse Pointer", aa, AT, 202, 11},
        {"Use Smooth Stretching", aa, AT, 202, 11},
        {"Adjust framerate limit: Unlimited", system, AT, 230, 12},
        {"Current framerate: 49.8753", system, AT, 230, 12},
        {"Server address:", aa, AT, 198, 11},
        {"Server port:", aa, AT, 200, 13},
        {"game.example.org", aa, TEXTBOX, 200, 13},
        {"QX Encryption Key", aa, AT, 170, 11},
        {"Available hotkeys:", aa, AT, 250, 15},
        {"F12: Shift+F12 exura vita", aa, AT, 250, 14, 4, 2},
        {"exura vita; gypsy", aa, TEXTBOX, 250, 15},
        {"Send automatically", aa, AT, 222, 11},
        {"Edit Hotkey Object: ", aa, AT, 120, 15},
        {"Advanced Graphics Options", system, AT, 260, 17, 0, 3},
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(std::string(f.text) + " in " + f.font);
        ZUNTFont& z = font(f.font);
        const std::string shown = f.place == TEXTBOX ? std::string(f.text) + "_" : f.text;
        const float width = tovelFontSize(shown.c_str(), f.font, 10);
        const int bottom = textBottom(shown, z);
        if (f.place == BUTTON) {
            const float top = f.height / 2.0f - tovelCountLines(f.text) * 5.0f;
            EXPECT_LE(width + 4, f.width);
            EXPECT_GE(top, 0);
            EXPECT_LE(top + bottom, f.height);
        } else if (f.place == TEXTBOX) {
            EXPECT_LE(1 + width, f.width - 1);
            EXPECT_LE(1 + bottom, f.height - 1);
        } else {
            EXPECT_LE(f.x + width, f.width);
            EXPECT_LE(f.y + bottom, f.height);
        }
    }

    // A skills row's caption and its value, which ends at x 148, stand apart; so do the shop's.
    const struct {
        const char* caption;
        const char* value;
        int left, right;
    } rows[] = {
        {"Experience", "4,294,967,295", 5, 148},
        {"Soul Points", "255", 5, 148},
        {"Magic Level", "255", 5, 148},
        {"Distance Fighting", "255", 5, 148},
        {"Stamina", "56:00", 5, 148},
        {"Money:", "1000000", 4, 118},
    };
    for (const auto& r : rows)
        EXPECT_LT(r.left + tovelFontSize(r.caption, system, 10) + 2,
                  r.right - tovelFontSize(r.value, system, 10))
            << r.caption;
}
