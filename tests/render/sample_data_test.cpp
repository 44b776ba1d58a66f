#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_font_registry.h"
#include "tools/data_writers/dat_writer.h"
#include "world/object_type.h"
#include "world/object_type_registry.h"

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
