#include "render/map_view/map_ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/sprite.h"
#include "tests/render/engine_fixture.h"
#include "tests/render/map_view/map_ui_world.h"
#include "tests/render/render_env.h"
#include "tools/data_writers/pic_writer.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player_globals.h"

using namespace map_test;
using render_test::Rgba;

namespace {

constexpr uint32_t GREEN_GROUND = 0x2E6B30;  // floor 7's ground, on cells with an even c + r
constexpr uint32_t BROWN_GROUND = 0x5A4A2A;  // floor 6's ground, on the others
constexpr uint32_t PLAIN_COLOUR = 0xC08040;
constexpr uint32_t ELEVATED_COLOUR = 0x8B5A2B;
constexpr uint32_t MAGENTA = 0xFF00FF;
const uint8_t BODY = 94;

// Light frame k: black where (x + 3y) mod 8 < 8 - k, clear elsewhere, so frame 0 is black.
bool lightFrameInked(int k, int x, int y)
{
    return (x + 3 * y) % 8 < 8 - k;
}

bool writeScenePictures(const std::string& path)
{
    PicFile pic(0x4ae5c3d3);
    pic.add(PicImage(20, 15, 0x203040));
    pic.add(PicImage(1, 1, 0x000000));
    pic.add(render_test::glyphSheet(8, 16, 4));
    PicImage ui(12, 9, 0x404040);
    ui.fillRect(290, 12, 11, 19, SPR_CLEAR);
    ui.fillRect(87, 236, 11, 11, 0x3050F0);  // party shield 2
    ui.fillRect(76, 225, 11, 11, 0xF0F0F0);  // skull 3
    pic.add(ui);
    pic.add(render_test::glyphSheet(16, 16, 4));
    pic.add(render_test::glyphSheet(8, 8, 2));
    PicImage light(8, 1);
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (lightFrameInked(k, x, y))
                    light.set(32 * k + x, y, 0x000000);
    pic.add(light);
    pic.add(render_test::glyphSheet(8, 16, 4));
    return writePicFile(path, pic);
}

SprImage figure(uint32_t body, int direction)
{
    SprImage s;
    s.fillRect(13, 4, 6, 6, 0xF0C8A0);
    s.fillRect(10, 10, 12, 16, body);
    const int eye[4][2] = {{15, 4}, {18, 6}, {15, 8}, {13, 6}};
    s.fillRect(eye[direction][0], eye[direction][1], 2, 2, 0x000000);
    return s;
}

// The sprites of the test types: flat grounds, small shapes for the items, figures, a star for
// the effect and a dot for the missile.
bool writeSceneSprites(const std::string& path)
{
    SprFile spr;
    for (int z = 0; z < 16; ++z)
        spr.add(SprImage::solid(z == 7 ? GREEN_GROUND : z == 6 ? BROWN_GROUND : 0x202020 + 0x0C0A08 * z));
    SprImage border;
    border.fillRect(0, 0, 32, 2, 0xA0A0A0);
    border.fillRect(0, 30, 32, 2, 0xA0A0A0);
    border.fillRect(0, 0, 2, 32, 0xA0A0A0);
    border.fillRect(30, 0, 2, 32, 0xA0A0A0);
    spr.add(border);
    SprImage bottom;
    bottom.fillRect(0, 28, 32, 4, 0x606060);
    spr.add(bottom);
    SprImage top;
    top.fillRect(2, 0, 28, 14, 0x1E4D1E);
    spr.add(top);
    SprImage plain;
    plain.fillRect(11, 11, 10, 10, PLAIN_COLOUR);
    spr.add(plain);
    SprImage plain2;
    plain2.fillRect(4, 20, 8, 8, 0x4080C0);
    spr.add(plain2);
    SprImage elevated;
    elevated.fillRect(6, 16, 20, 12, ELEVATED_COLOUR);
    spr.add(elevated);
    SprImage lamp;
    lamp.fillRect(13, 4, 6, 10, 0xFFE080);
    spr.add(lamp);
    SprImage box;
    box.fillRect(9, 18, 14, 10, 0x704020);
    spr.add(box);
    SprImage rune;
    rune.fillRect(12, 12, 8, 8, 0xE0E0FF);
    spr.add(rune);
    spr.add(SprImage::solid(0x707070));
    for (int d = 0; d < 4; ++d)
        spr.add(figure(0x2040A0 + 0x200000 * static_cast<uint32_t>(d), d));
    for (int phase = 0; phase < 10; ++phase) {
        SprImage star;
        const int r = 2 + phase;
        star.fillRect(16 - r, 15, 2 * r, 2, 0xFFFF00 - 0x001800 * static_cast<uint32_t>(phase));
        star.fillRect(15, 16 - r, 2, 2 * r, 0xFFFF00 - 0x001800 * static_cast<uint32_t>(phase));
        spr.add(star);
    }
    for (int d = 0; d < 9; ++d) {
        SprImage shot;
        shot.fillRect(13, 13, 6, 6, 0xFF6000);
        shot.fillRect(4 + 12 * (d % 3), 4 + 12 * (d / 3), 2, 2, 0xFFC000);
        spr.add(shot);
    }
    for (int d = 0; d < 4; ++d) {
        SprImage white = figure(0xFFFFFF, d);
        white.fillRect(13, 4, 6, 6, 0xFFFFFF);
        spr.add(white);
        SprImage mask;
        mask.fillRect(13, 4, 6, 6, 0xFFFF00);
        mask.fillRect(10, 10, 12, 10, 0xFF0000);
        mask.fillRect(10, 20, 12, 4, 0x00FF00);
        mask.fillRect(10, 24, 12, 2, 0x0000FF);
        spr.add(mask);
    }
    return spr.count() == SPRITE_COUNT && writeSprFile(path, spr);
}

// An image in rows of R, G, B bytes.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    Rgba at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
    }
};

Image capture(SDL_Surface* screen, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = render_test::pixelAt(screen, x, y);
            image.rgb.push_back(static_cast<uint8_t>(c.r));
            image.rgb.push_back(static_cast<uint8_t>(c.g));
            image.rgb.push_back(static_cast<uint8_t>(c.b));
        }
    return image;
}

// PNG files through ImageMagick, by way of binary PPM.
bool writePng(const Image& image, const std::string& path)
{
    const std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << image.width << " " << image.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(image.rgb.data()),
                  static_cast<std::streamsize>(image.rgb.size()));
        if (!out)
            return false;
    }
    const std::string command = "convert '" + ppm + "' -depth 8 '" + path + "'";
    const bool ok = system(command.c_str()) == 0;
    remove(ppm.c_str());
    return ok;
}

bool readPng(const std::string& path, Image& image)
{
    const std::string command = "convert '" + path + "' -depth 8 ppm:-";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    int maxValue = 0;
    const bool header = fscanf(pipe, "P6 %d %d %d", &image.width, &image.height, &maxValue) == 3 &&
                        fgetc(pipe) != EOF && maxValue == 255 && image.width > 0 && image.height > 0;
    if (header) {
        image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
        if (fread(image.rgb.data(), 1, image.rgb.size(), pipe) != image.rgb.size())
            image.rgb.clear();
    }
    pclose(pipe);
    return header && !image.rgb.empty();
}

Rgba rgb(uint32_t c)
{
    return render_test::rgbOf(c);
}

// The scene on the SDL engine (dummy driver, 32 bits), at night under Simple light: grounds in a
// checker, a border, a tree top, a lamp under an elevating item with an item on it, a coloured
// player-like creature walking east with its name, bar, shield and skull, lit by itself and a
// lamp above it, the player, a magic effect, a missile half way, a rising text and speech.
class MapUIPixelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        render_test::startVideo();
        ASSERT_TRUE(writeScenePictures(dir.file("Lumeth.pic")));
        ASSERT_TRUE(writeSceneSprites(dir.file("Lumeth.spr")));
        options.width = 656;
        options.height = 520;
        options.consoleh = 168;
        options.bpp = 32;
        options.fullscreen = false;
        options.smoothstretch = false;
        engine = new EngineSDL();
        currentEngine = engine;
        ASSERT_TRUE(loadMapTypes());
        resetMapWorld();
    }
    void TearDown() override
    {
        clearWorldModelForNewGame();
        unloadMapTypes();
        currentEngine = nullptr;
        delete engine;
        options.stretchgame = false;
        options.lighteffects = 0;
        options.protocol = 0;
        frameTick = 0;
    }

    void buildScene()
    {
        frameTick = 200000;
        PlayerGlobals* player = PlayerGlobals::getInstance();
        player->worldLightLevel = 40;
        options.lighteffects = LIGHT_SIMPLE;
        for (int c = 0; c < 18; ++c)
            for (int r = 0; r < 14; ++r)
                put(tileAt(static_cast<uint32_t>(91 + c), static_cast<uint32_t>(93 + r), 7),
                    (c + r) % 2 == 0 ? groundOf(7) : groundOf(6));
        put(tileAt(95, 97, 7), BORDER);  // cell (4, 4)
        put(tileAt(96, 97, 7), BORDER);
        put(tileAt(103, 102, 7), TOP);  // cell (12, 9)
        // Cell (6, 8): a lamp, an elevating item on it, an item on that.
        Tile* stack = tileAt(97, 101, 7);
        stack->addThing(Item::createItem(LAMP, 0), true);
        stack->addThing(Item::createItem(ELEVATED, 0), true);
        stack->addThing(Item::createItem(PLAIN, 0), true);
        // Cell (11, 5): Bob walks in from the west, half way; a lamp in the cell above.
        Creature* bob = addCreature(0x10000002, "bob", tileAt(102, 98, 7));
        bob->outfit.lookType = COLOURED_OUTFIT;
        bob->outfit.head = 10;
        bob->outfit.body = BODY;
        bob->outfit.legs = 50;
        bob->outfit.feet = 120;
        bob->loadOutfit();
        bob->health = 60;
        bob->shield = 2;
        bob->skull = 3;
        bob->lightLevel = 4;
        bob->walkDirection = bob->lookDirection = 1;
        bob->m_walkProgress = 0.5f;
        put(tileAt(102, 97, 7), LAMP);
        Creature* me = addCreature(PLAYER_ID, "me", tileAt(100, 100, 7));
        me->lookDirection = 2;
        Map* map = Map::getInstance();
        const uint32_t now = frameTick;
        frameTick = now - 350;
        tileAt(99, 102, 7)->addEffect(EFFECT);  // cell (8, 9), phase 3
        frameTick = now - 250;
        map->addDistanceEffect(PLAYER_AT, Position(104, 103, 7), MISSILE);  // half way
        frameTick = now - 300;
        map->addAnimatedText(Position(102, 98, 7), 180, "25");
        frameTick = now;
        map->addSpeechText(PLAYER_AT, 210, "Hello there", "Me", true);
    }

    Image frame(bool stretch, int& tile)
    {
        options.stretchgame = stretch;
        SDL_SetClipRect(engine->m_screen, nullptr);
        SDL_FillRect(engine->m_screen, nullptr, SDL_MapRGB(engine->m_screen->format, 255, 0, 255));
        MapUI view(nullptr);
        testing::internal::CaptureStdout();
        view.renderScene();
        testing::internal::GetCapturedStdout();
        tile = static_cast<int>(32 * view.m_scale);
        return capture(engine->m_screen, 16 * tile, 12 * tile);
    }

    render_test::TempDir dir{true};
    EngineSDL* engine = nullptr;
};

TEST_F(MapUIPixelsTest, SceneMatchesTheGoldenImagesAndItsGeometry)
{
    buildScene();
    for (bool stretch : {true, false}) {
        int t = 0;
        const Image image = frame(stretch, t);
        SCOPED_TRACE("tile " + std::to_string(t));
        const float scale = t / 32.0f;
        const int k = static_cast<int>(8 * scale);
        auto cellX = [&](int c) { return -2 * t + c * t; };
        auto cellY = [&](int r) { return -2 * t + r * t; };

        // Outside the visible 15 x 11 cells nothing is drawn.
        EXPECT_EQ(image.at(15 * t, 3), rgb(MAGENTA));
        EXPECT_EQ(image.at(3, 11 * t), rgb(MAGENTA));
        // A dark cell: light frame 1 (alpha 215) over the ground; at 1.1875 the 32-pixel light
        // cells leave the last 6 pixels of every 38-pixel tile unlit.
        EXPECT_EQ(image.at(0, 0), rgb(0));
        EXPECT_EQ(image.at(7, 0), rgb(GREEN_GROUND));
        if (!stretch) {
            EXPECT_EQ(image.at(33, 0), rgb(GREEN_GROUND));
        }
        // The lamp's cell (6, 8) is fully lit: the bare ground at its right edge, the item on the
        // elevating item 8 pixels (trunc of 8 x scale) up and left of where it would lie.
        const int sx = cellX(6), sy = cellY(8);
        EXPECT_EQ(image.at(sx + t - 3, sy + 2), rgb(GREEN_GROUND));
        const int inside = static_cast<int>(15.5f * scale);
        EXPECT_EQ(image.at(sx + inside - k, sy + inside - k), rgb(PLAIN_COLOUR));
        EXPECT_EQ(image.at(sx + inside, sy + inside), rgb(GREEN_GROUND));
        EXPECT_EQ(image.at(sx + static_cast<int>(10.5f * scale), sy + static_cast<int>(22.5f * scale)),
                  rgb(ELEVATED_COLOUR));
        // Bob half way from cell (10, 5) into (11, 5), his body in its outfit colour.
        uint8_t r = 255, g = 255, b = 255;
        Sprite::applyOutfitColor(BODY, r, g, b);
        const int bobX = static_cast<int>(cellX(11) - 16 * scale);
        EXPECT_EQ(
            image.at(bobX + static_cast<int>(20.5f * scale), cellY(5) + static_cast<int>(15.5f * scale)),
            (Rgba{r, g, b, 255}));
        // His health bar (60 %) 3 pixels above his cell, from 13 pixels left of his walk's cell.
        EXPECT_EQ(image.at(cellX(11) + 1, cellY(5) - 3), (Rgba{161, 161, 0, 255}));
        EXPECT_EQ(image.at(cellX(11) - 13 - 1, cellY(5) - 4), rgb(0));

        const std::string golden = std::string(ZUNT_SOURCE_DIR) + "/tests/render/golden/map_view_scene_" +
                                   std::to_string(t) + ".png";
        if (getenv("ZUNT_UPDATE_GOLDEN")) {
            ASSERT_TRUE(writePng(image, golden));
            continue;
        }
        Image expected;
        ASSERT_TRUE(readPng(golden, expected)) << golden;
        ASSERT_EQ(expected.width, image.width);
        ASSERT_EQ(expected.height, image.height);
        size_t differing = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                differing += image.at(x, y) != expected.at(x, y);
        if (differing != 0)
            writePng(image, dir.file("map_view_scene_" + std::to_string(t) + ".png"));
        EXPECT_EQ(differing, 0u) << "pixels differ from " << golden;
    }
}

}  // namespace
