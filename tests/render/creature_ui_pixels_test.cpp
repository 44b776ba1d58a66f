#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "render/creature_ui.h"
#include "render/sprite.h"
#include "tests/render/render_env.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

using namespace render_test;

namespace {

class TestCreature : public CreatureUI, public CreatureFields {
public:
    CreatureFacts facts;

protected:
    CreatureFacts getCreatureFacts() const override
    {
        CreatureFacts f = facts;
        f.creature = this;
        return f;
    }
};

const uint32_t HEAD = 0xFFFF00;
const uint32_t BODY = 0xFF0000;
const uint32_t LEGS = 0x00FF00;
const uint32_t FEET = 0x0000FF;
const uint32_t WHITE = 0xFFFFFF;

// Outfit 1: 1 x 1, two layers, four directions (ids 1 to 8). Outfit 2: four directions, three
// phases, three addon rows, two layers (72 ids from 9). Outfit 3: one layer, four directions
// (ids 81 to 84).
const uint16_t PAINTED = 1;
const uint16_t DRESSED = 2;
const uint16_t UNCOLOURED = 3;

// The south-facing sprite of PAINTED and its template: bands of 8 rows for head, body, legs and
// feet; columns 0 to 3 transparent; columns 28 to 31 white in the template (left as they are).
SprImage paintedSouth()
{
    SprImage image;
    const uint32_t bands[4] = {0xC89664, 0xFFFFFF, 0x5AB4FA, 0xFF8040};
    for (int y = 0; y < 32; ++y)
        for (int x = 4; x < 32; ++x)
            image.set(x, y, bands[y / 8]);
    return image;
}

SprImage paintedSouthTemplate()
{
    SprImage image;
    const uint32_t bands[4] = {HEAD, BODY, LEGS, FEET};
    for (int y = 0; y < 32; ++y)
        for (int x = 4; x < 32; ++x)
            image.set(x, y, x >= 28 ? WHITE : bands[y / 8]);
    return image;
}

// A colour sprite and its template that differ for every n: coloured runs of several shades over
// a transparent background, and a template mixing the four parts with white, black and cyan.
SprImage varied(int n)
{
    SprImage image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x * 7 + y * 3 + n) % 11 != 0)
                image.set(x, y,
                          static_cast<uint32_t>(((x * 8 + n) & 0xFF) << 16 | ((y * 8 + 3 * n) & 0xFF) << 8 |
                                                ((x * y + n) & 0xFF)));
    return image;
}

SprImage variedTemplate(int n)
{
    const uint32_t parts[7] = {HEAD, BODY, LEGS, FEET, WHITE, 0x000000, 0x00FFFF};
    SprImage image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x + y + n) % 13 != 0)
                image.set(x, y, parts[(x / 5 + y / 7 + n) % 7]);
    return image;
}

// An SDL engine at 32 bits under the dummy driver, with the three outfits of a fixture sprite
// file loaded.
class CreaturePixelsTest : public SdlEngineTest {
protected:
    void SetUp() override
    {
        SdlEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        frameTick = 100000;
        SprFile spr(0x4b1e2c87);
        for (int d = 0; d < 4; ++d) {
            spr.add(d == 2 ? paintedSouth() : varied(d));
            spr.add(d == 2 ? paintedSouthTemplate() : variedTemplate(d));
        }
        for (int n = 0; n < 72; ++n)
            spr.add(n % 2 == 0 ? varied(10 + n) : variedTemplate(10 + n));
        for (int n = 0; n < 4; ++n)
            spr.add(varied(100 + n));
        ASSERT_TRUE(writeSprFile(dir.file("Lumeth.spr"), spr));

        DatFile dat(DatLayout::V780, 0);
        dat.addItem();
        dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = 1;
        dat.addOutfit().setSize(1, 1, 2, 4, 3, 1, 3).firstSpriteId = 9;
        dat.addOutfit().setSize(1, 1, 1, 4, 1, 1, 1).firstSpriteId = 81;
        std::string bytes;
        ASSERT_TRUE(buildDatFile(dat, &bytes));
        ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854));
    }
    void TearDown() override
    {
        creature.reset();
        testing::internal::CaptureStdout();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        testing::internal::GetCapturedStdout();
        frameTick = 0;
        SdlEngineTest::TearDown();
    }

    TestCreature& make(uint16_t lookType, uint32_t head, uint32_t body, uint32_t legs, uint32_t feet)
    {
        creature.reset(new TestCreature());
        CreatureFields& f = *creature;
        f.id = 0x40000001;
        f.outfit.lookType = lookType;
        f.outfit.head = head;
        f.outfit.body = body;
        f.outfit.legs = legs;
        f.outfit.feet = feet;
        f.squareStart = frameTick - 5000;
        creature->loadOutfit();
        return *creature;
    }

    std::unique_ptr<TestCreature> creature;
};

TEST_F(CreaturePixelsTest, ColouredOutfitOnTheScreen)
{
    // Head 3 (FFFFBF), body 79 (FFFF00), legs 86 (00A9FF), feet 114 (242424).
    TestCreature& c = make(PAINTED, 3, 79, 86, 114);
    SDL_Surface* screen = engine->m_screen;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 20, 30));
    // In a window during the first second of a square: no black frame under the creature (the
    // engine fills outlines opaque), and the square itself is only drawn on the map.
    c.squareStart = frameTick;
    c.squareColor = 180;
    c.blit(100, 80, 1.0f, 0, 0);

    const Rgba background = {10, 20, 30, 255};
    const Rgba products[4] = {
        {200, 150, 74, 255},  // C89664 x FFFFBF
        {255, 255, 0, 255},  // FFFFFF x FFFF00
        {0, 119, 250, 255},  // 5AB4FA x 00A9FF
        {36, 18, 9, 255},  // FF8040 x 242424
    };
    const Rgba own[4] = {rgbOf(0xC89664), rgbOf(0xFFFFFF), rgbOf(0x5AB4FA), rgbOf(0xFF8040)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            Rgba want = x < 4 ? background : x >= 28 ? own[y / 8] : products[y / 8];
            ASSERT_EQ(pixelAt(screen, 100 + x, 80 + y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(pixelAt(screen, 132, 112), background);
    EXPECT_EQ(pixelAt(screen, 133, 113), background);

    // On the map: the coloured square (255, 0, 0), 34 pixels wide, under the sprite.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 20, 30));
    c.lookDirection = 2;
    c.blit(100, 80, 1.0f, 100, 100);
    EXPECT_EQ(pixelAt(screen, 100, 80), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(screen, 133, 113), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(screen, 102, 82), background);
    EXPECT_EQ(pixelAt(screen, 110, 90), products[1]);
    // Inside the square, where the sprite leaves the ground: no black frame there either.
    EXPECT_EQ(pixelAt(screen, 102, 111), background);
}

// The creature's sprites are copies of its type's own loaded sprites: each coloured one equals
// Sprite::colorizeFromTemplate of the two sprites read from the file, pixel for pixel, and
// blits as they do.
TEST_F(CreaturePixelsTest, OwnSpritesEqualColouredFileSprites)
{
    struct Colours {
        uint32_t head, body, legs, feet;
    } cases[] = {{0, 0, 0, 0}, {3, 79, 86, 114}, {132, 18, 57, 95}, {200, 1000, 7, 0x1FF}};
    for (const Colours& k : cases) {
        SCOPED_TRACE(testing::Message() << k.head << " " << k.body << " " << k.legs << " " << k.feet);
        TestCreature& c = make(DRESSED, k.head, k.body, k.legs, k.feet);
        ObjectType* type = ObjectTypeRegistry::getInstance()->getOutfitType(DRESSED);
        ASSERT_TRUE(type->isGfxLoaded());
        ASSERT_EQ(c.m_sprites.size(), 72u);
        for (size_t i = 0; i < 72; i += 2) {
            std::unique_ptr<Sprite> expected(engine->createSprite("Lumeth.spr", type->spriteIds[i]));
            std::unique_ptr<Sprite> templ(engine->createSprite("Lumeth.spr", type->spriteIds[i + 1]));
            expected->colorizeFromTemplate(templ.get(), static_cast<uint8_t>(k.head),
                                           static_cast<uint8_t>(k.body), static_cast<uint8_t>(k.legs),
                                           static_cast<uint8_t>(k.feet));
            ASSERT_NE(c.m_sprites[i], nullptr) << i;
            EXPECT_EQ(c.m_sprites[i + 1], nullptr) << i;
            SDL_Surface* want = expected->getSurface();
            SDL_Surface* got = c.m_sprites[i]->getSurface();
            ASSERT_NE(got, want);
            ASSERT_EQ(got->w, want->w);
            ASSERT_EQ(got->h, want->h);
            EXPECT_EQ(got->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK),
                      want->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK));
            EXPECT_EQ(got->format->BitsPerPixel, want->format->BitsPerPixel);
            EXPECT_EQ(got->format->Rmask, want->format->Rmask);
            EXPECT_EQ(got->format->Amask, want->format->Amask);
            EXPECT_EQ(c.m_sprites[i]->getFileName(), expected->getFileName());
            EXPECT_EQ(c.m_sprites[i]->getIndex(), expected->getIndex());
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_EQ(expected->getPixel(x, y), c.m_sprites[i]->getPixel(x, y))
                        << "sprite " << i << " at " << x << "," << y;
        }
    }
    // One layer: plain copies of the file's sprites, drawn the same.
    TestCreature& c = make(UNCOLOURED, 132, 132, 132, 132);
    ASSERT_EQ(c.m_sprites.size(), 4u);
    SDL_Surface* screen = engine->m_screen;
    for (size_t i = 0; i < 4; ++i) {
        std::unique_ptr<Sprite> expected(engine->createSprite("Lumeth.spr", static_cast<int>(81 + i)));
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 20, 30));
        if (i == 3) {
            // Tinted alike: a copy makes its tinted copy when first tinted.
            expected->setColor(1.0f, 0.5f, 0.0f);
            c.m_sprites[i]->setColor(1.0f, 0.5f, 0.0f);
        }
        expected->stretchBlit(0, 0, 0, 0, 32, 32, 32, 32);
        c.m_sprites[i]->stretchBlit(40, 0, 0, 0, 32, 32, 32, 32);
        expected->stretchBlit(0, 40, 0, 0, 32, 32, 48, 48);
        c.m_sprites[i]->stretchBlit(60, 40, 0, 0, 32, 32, 48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                if (x < 32 && y < 32) {
                    ASSERT_EQ(pixelAt(screen, 40 + x, y), pixelAt(screen, x, y))
                        << i << " at " << x << "," << y;
                }
                ASSERT_EQ(pixelAt(screen, 60 + x, 40 + y), pixelAt(screen, x, 40 + y))
                    << i << " scaled at " << x << "," << y;
            }
    }
}

// A creature's copies take their pixels from one allocation, one image after another, and keep
// them when drawing has RLE-encoded the images; other creatures' copies lie elsewhere.
TEST_F(CreaturePixelsTest, CopiesShareOneAllocationAndKeepTheirPixelsWhenDrawn)
{
    TestCreature& c = make(DRESSED, 132, 18, 57, 95);
    ASSERT_EQ(c.m_sprites.size(), 72u);
    std::vector<std::vector<uint32_t>> before;
    const uint8_t* first = nullptr;
    for (size_t i = 0; i < 72; i += 2) {
        SDL_Surface* s = c.m_sprites[i]->getSurface();
        ASSERT_NE(s, nullptr) << i;
        const uint8_t* pixels = static_cast<const uint8_t*>(s->pixels);
        if (!first)
            first = pixels;
        EXPECT_EQ(pixels, first + (i / 2) * PixelStore::bytesFor(s)) << i;
        std::vector<uint32_t> image;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.push_back(c.m_sprites[i]->getPixel(x, y));
        before.push_back(image);
    }
    SDL_Surface* screen = engine->m_screen;
    for (size_t i = 0; i < 72; i += 2) {
        c.m_sprites[i]->stretchBlit(0, 0, 0, 0, 32, 32, 32, 32);
        c.m_sprites[i]->stretchBlit(0, 0, 0, 0, 32, 32, 32, 32);
    }
    for (size_t i = 0; i < 72; i += 2) {
        SDL_Surface* s = c.m_sprites[i]->getSurface();
        ASSERT_TRUE(s->flags & SDL_RLEACCEL) << i;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 20, 30));
        c.m_sprites[i]->lockSurface();
        std::vector<uint32_t> image;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.push_back(c.m_sprites[i]->getPixel(x, y));
        c.m_sprites[i]->unlockSurface();
        EXPECT_EQ(image, before[i / 2]) << i;
        EXPECT_EQ(static_cast<const uint8_t*>(s->pixels), first + (i / 2) * PixelStore::bytesFor(s)) << i;
    }

    TestCreature other;
    static_cast<CreatureFields&>(other) = c;
    other.loadOutfit();
    const uint8_t* otherFirst = static_cast<const uint8_t*>(other.m_sprites[0]->getSurface()->pixels);
    EXPECT_TRUE(otherFirst + 36 * 4096 <= first || first + 36 * 4096 <= otherFirst);
    for (size_t i = 0; i < 72; i += 2)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(other.m_sprites[i]->getPixel(x, y), before[i / 2][static_cast<size_t>(y) * 32 + x]);
    other.unloadGfx();
}

// Made again in other colours after its copies were drawn (and so RLE-encoded), a creature's
// copies, on the surfaces its last ones left, show the new colours and blit as the file's
// sprites coloured alike do.
TEST_F(CreaturePixelsTest, OutfitMadeAgainInOtherColoursDrawsTheNewColours)
{
    TestCreature& c = make(DRESSED, 3, 79, 86, 114);
    std::vector<SDL_Surface*> drawn;
    for (size_t i = 0; i < 72; i += 2) {
        c.m_sprites[i]->stretchBlit(0, 0, 0, 0, 32, 32, 32, 32);
        drawn.push_back(c.m_sprites[i]->getSurface());
    }
    c.outfit.head = 132;
    c.outfit.body = 18;
    c.outfit.legs = 0;
    c.outfit.feet = 57;
    c.loadOutfit();
    ASSERT_EQ(c.m_sprites.size(), 72u);
    ObjectType* type = ObjectTypeRegistry::getInstance()->getOutfitType(DRESSED);
    SDL_Surface* screen = engine->m_screen;
    int again = 0;
    for (size_t i = 0; i < 72; i += 2) {
        SDL_Surface* s = c.m_sprites[i]->getSurface();
        again += std::find(drawn.begin(), drawn.end(), s) != drawn.end();
        std::unique_ptr<Sprite> expected(engine->createSprite("Lumeth.spr", type->spriteIds[i]));
        std::unique_ptr<Sprite> templ(engine->createSprite("Lumeth.spr", type->spriteIds[i + 1]));
        expected->colorizeFromTemplate(templ.get(), 132, 18, 0, 57);
        SDL_Surface* want = expected->getSurface();
        EXPECT_EQ(s->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK),
                  want->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK))
            << i;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 20, 30));
        for (int round = 0; round < 2; ++round) {
            expected->stretchBlit(0, 0, 0, 0, 32, 32, 32, 32);
            c.m_sprites[i]->stretchBlit(40, 0, 0, 0, 32, 32, 32, 32);
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(pixelAt(screen, 40 + x, y), pixelAt(screen, x, y)) << i << " at " << x << "," << y;
    }
    EXPECT_GT(again, 0);
}

}  // namespace
