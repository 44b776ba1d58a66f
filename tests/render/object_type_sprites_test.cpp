#include "render/object_type_sprites.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "render/engine_sdl.h"
#include "render/kept_sprite_file.h"
#include "render/sprite_sdl.h"
#include "tests/render/render_env.h"
#include "tests/support/recording_engine.h"
#include "tools/data_writers/spr_writer.h"
#include "world/types/object_type.h"

namespace {

// An engine, once made, is the maker of the types' sprites: each from the sprite file by its
// id, in order, and each freed with the type's graphics.
TEST(ObjectTypeSprites, TheCurrentEngineMakesAndTheTypeFreesThem)
{
    Engine* previous = currentEngine;
    {
        RecordingEngine engine;
        currentEngine = &engine;
        ObjectType type(100);
        type.spriteIds = {5, 9};
        type.spriteCount = 2;
        type.loadGfx();
        auto made = engine.callsOf(RecordedCall::CREATE_SPRITE);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[0].file, "Lumeth.spr");
        EXPECT_EQ(made[0].index, 5);
        EXPECT_EQ(made[1].file, "Lumeth.spr");
        EXPECT_EQ(made[1].index, 9);
        EXPECT_EQ(engine.liveSprites, 2);
        type.unloadGfx();
        EXPECT_EQ(engine.liveSprites, 0);

        // The hook itself makes nothing while no engine is current.
        currentEngine = nullptr;
        EXPECT_EQ(objectTypeSpriteHooks().create(5), nullptr);
    }
    currentEngine = previous;
}

using namespace render_test;

class TypeSpriteBatchTest : public SdlEngineTest {
protected:
    static uint32_t colourOf(int id, uint32_t version) { return 0x0F0000u * version + 0x000100u * id + 7; }
    // The sprite file of the working folder: sprites 1..6 in the colours of the version.
    bool writeSprites(const std::string& to, uint32_t version)
    {
        SprFile spr;
        for (int id = 1; id <= 6; ++id)
            spr.add(SprImage::solid(colourOf(id, version)));
        return writeSprFile(to, spr);
    }
    // The colour at (4, 4) of each sprite of the type; transparent black without an image.
    static std::vector<Rgba> colours(const ObjectType& type)
    {
        std::vector<Rgba> got;
        for (const ObjectTypeSprite& sprite : type.getSprites()) {
            SDL_Surface* image = sprite ? sprite->getSurface() : nullptr;
            got.push_back(image ? pixelAt(image, 4, 4) : Rgba{0, 0, 0, 0});
        }
        return got;
    }
    std::vector<Rgba> expected(const std::vector<uint16_t>& ids, uint32_t version)
    {
        std::vector<Rgba> want;
        for (uint16_t id : ids)
            want.push_back(rgbOf(colourOf(id, version)));
        return want;
    }
};

// A type's sprites are one batch: the name is looked up once for all of them, and each batch
// reads the file as it is then, written again in place or replaced under the name.
TEST_F(TypeSpriteBatchTest, ATypesSpritesReadTheFileAsItIsWhenTheyLoad)
{
    const std::vector<uint16_t> ids = {2, 5, 3, 5, 6};
    ObjectType type(100);
    type.spriteIds = ids;
    type.spriteCount = static_cast<uint32_t>(ids.size());
    ASSERT_TRUE(writeSprites("Lumeth.spr", 1));
    struct Step {
        const char* change;
        uint32_t version;
    } steps[] = {{"first", 1}, {"again", 1}, {"in place", 2}, {"replaced", 3}, {"in place again", 4}};
    for (const Step& step : steps) {
        if (std::string(step.change) == "replaced") {
            ASSERT_TRUE(writeSprites("Lumeth.spr.new", step.version));
            ASSERT_EQ(rename("Lumeth.spr.new", "Lumeth.spr"), 0);
        } else if (step.version != 1) {
            ASSERT_TRUE(writeSprites("Lumeth.spr", step.version));
        }
        const uint64_t checks = keptSpriteFileChecks();
        type.loadGfx();
        EXPECT_EQ(keptSpriteFileChecks(), checks + 1) << step.change;
        EXPECT_EQ(colours(type), expected(ids, step.version)) << step.change;
        // A sprite loaded alone after the batch checks the name itself.
        ProbeSprite alone("Lumeth.spr", 4);
        EXPECT_EQ(pixelAt(alone.image(), 4, 4), rgbOf(colourOf(4, step.version))) << step.change;
        EXPECT_EQ(keptSpriteFileChecks(), checks + 2) << step.change;
        type.unloadGfx();
        EXPECT_FALSE(type.isGfxLoaded());
    }
}

// A sprite of a batch that fails leaves the others as they load alone, with the same messages in
// the same order.
TEST_F(TypeSpriteBatchTest, ASpriteThatFailsLeavesTheOthersOfItsBatch)
{
    SprFile spr;
    spr.add(SprImage::solid(0x305070));
    spr.add(SprImage::solid(0x604020));
    // Index entries past the end of the file: the higher ids read as truncated.
    spr.setHeaderCount(5000);
    ASSERT_TRUE(writeSprFile("Lumeth.spr", spr));
    const std::vector<uint16_t> ids = {4000, 1, 6000, 2, 4000, 1};
    auto loadAlone = [&]() {
        std::vector<Rgba> got;
        for (uint16_t id : ids) {
            ProbeSprite s("Lumeth.spr", id);
            got.push_back(s.hasImage() ? pixelAt(s.image(), 4, 4) : Rgba{0, 0, 0, 0});
        }
        return got;
    };
    testing::internal::CaptureStdout();
    const std::vector<Rgba> alone = loadAlone();
    const std::string aloneOutput = testing::internal::GetCapturedStdout();
    ASSERT_EQ(alone[1], rgbOf(0x305070));
    ASSERT_EQ(alone[3], rgbOf(0x604020));
    ASSERT_EQ(alone[0].a, 0);
    ASSERT_NE(aloneOutput.find("Sprite file Lumeth.spr is truncated"), std::string::npos);
    ASSERT_NE(aloneOutput.find("Loading spr index 6000 while we have 5000 sprites"), std::string::npos);

    ObjectType type(101);
    type.spriteIds = ids;
    type.spriteCount = static_cast<uint32_t>(ids.size());
    testing::internal::CaptureStdout();
    type.loadGfx();
    const std::string batchOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ(batchOutput, aloneOutput);
    EXPECT_EQ(colours(type), alone);
}

// Every byte of an image and its blit state; empty without an image.
std::vector<uint32_t> imageWords(Sprite* sprite)
{
    SDL_Surface* image = sprite ? sprite->getSurface() : nullptr;
    if (!image)
        return {};
    std::vector<uint32_t> words = {image->flags, image->format->colorkey, image->format->alpha};
    SurfaceLock lock(image);
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            uint32_t pixel = 0;
            memcpy(&pixel, static_cast<const uint8_t*>(image->pixels) + y * image->pitch + x * 4, 4);
            words.push_back(pixel);
        }
    return words;
}

// A small file's blocks lie in the first part read for the header, or across its end, or past
// it: in a batch each sprite is what it is loaded alone, with the same messages, however the file
// is cut (the block's size or bytes short, the cut inside or just past what the header read held).
TEST_F(TypeSpriteBatchTest, BlocksNearTheHeaderLoadAsAlone)
{
    SprFile spr;
    SprImage small;
    small.fillRect(0, 0, 32, 5, 0x406080);
    spr.add(SprImage::solid(0x204060));
    spr.add(small);
    spr.add(SprImage::solid(0x6080A0));
    spr.add(small);
    spr.addEmpty();
    const std::vector<uint8_t> full = spr.bytes();
    // Cuts about each block's start, the end of what the header's read holds and the file's end.
    std::vector<size_t> edges = {4096, full.size()};
    for (size_t at = 6; at < 6 + 4 * 4; at += 4)
        edges.push_back(full[at] | full[at + 1] << 8 | full[at + 2] << 16);
    ASSERT_LT(edges[4], 4096u);
    ASSERT_GT(edges[4] + 3081, 4096u);
    std::vector<size_t> cuts = {0, 4, 6, 10, 25};
    for (size_t edge : edges)
        for (size_t cut = edge - 5; cut <= edge + 5 && cut <= full.size(); ++cut)
            cuts.push_back(cut);

    const std::vector<uint16_t> ids = {3, 1, 2, 4, 1, 5, 3, 2};
    ObjectType type(102);
    type.spriteIds = ids;
    type.spriteCount = static_cast<uint32_t>(ids.size());
    for (size_t cut : cuts) {
        ASSERT_TRUE(writeBytes("Lumeth.spr", std::vector<uint8_t>(full.begin(), full.begin() + long(cut))));
        std::vector<std::vector<uint32_t>> alone;
        testing::internal::CaptureStdout();
        for (uint16_t id : ids) {
            ProbeSprite s("Lumeth.spr", id);
            alone.push_back(imageWords(&s));
        }
        const std::string aloneOutput = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        type.loadGfx();
        const std::string batchOutput = testing::internal::GetCapturedStdout();
        EXPECT_EQ(batchOutput, aloneOutput) << cut;
        for (size_t n = 0; n < ids.size(); ++n)
            EXPECT_EQ(imageWords(type.getSprite(static_cast<uint32_t>(n))), alone[n])
                << "cut " << cut << " id " << ids[n];
        if (cut == full.size()) {
            const std::vector<Rgba> want = {rgbOf(0x6080A0), rgbOf(0x204060), rgbOf(0x406080),
                                            rgbOf(0x406080), rgbOf(0x204060), Rgba{0, 0, 0, 0},
                                            rgbOf(0x6080A0), rgbOf(0x406080)};
            EXPECT_EQ(colours(type), want);
            EXPECT_EQ(aloneOutput, "");
        }
        type.unloadGfx();
    }
}

}  // namespace
