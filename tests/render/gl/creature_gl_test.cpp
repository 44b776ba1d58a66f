// A creature's own sprites under the OpenGL engine, read back with glReadPixels.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "render/creature_ui.h"
#include "tests/render/gl/gl_env.h"
#include "tools/data_writers/dat_writer.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

using namespace gl_test;

namespace {

// Opaque, and distinct from the sprites' own colours where it is checked, so a pixel that still
// has it was not drawn on.
const Rgba BACKGROUND{30, 60, 90, 255};

// Joins the drawing code with the creature's data fields, and lets a test choose the facts the
// drawing code asks for.
class TestCreature : public CreatureUI, public CreatureFields {
public:
    CreatureFacts facts;

protected:
    // Works on a copy and points it at this object, so a test can replace `facts` without having
    // to keep that pointer right.
    CreatureFacts getCreatureFacts() const override
    {
        CreatureFacts f = facts;
        f.creature = this;
        return f;
    }
};

// Outfit 1: two layers, four directions (ids 1 to 8): each colour sprite has bands over a
// transparent left edge, each template marks head, body, legs and feet. Outfit 2: one layer
// (ids 9 to 12).
class CreatureGLTest : public GLEngineTest {
protected:
    // The base goes first because it prepares `dir`, which the sprite file is written into.
    void SetUp() override
    {
        GLEngineTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's function, so this one has to
        // stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        SprFile spr(0x4b1e2c87);
        const uint32_t parts[4] = {0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF};
        // Ids follow the order of the add calls, from 1: turn n gives colour sprite 2n + 1 and
        // template 2n + 2, so n = 3 makes 7 and 8.
        for (int n = 0; n < 4; ++n) {
            SprImage colour;
            SprImage templ;
            for (int band = 0; band < 4; ++band) {
                // The fill starts at column 4, which leaves columns 0 to 3 transparent. Band and n
                // both shift the colour, so the first bands of n = 0 and n = 1 are 0x30A0F0 and
                // 0x2080C0.
                colour.fillRect(4, band * 8, 28, 8, 0x30A0F0u - static_cast<uint32_t>(0x102030 * (band + n)));
                // The marks move on by one band each direction, so n = 1 begins with red. They end
                // at column 27, four short of the colour sprite.
                templ.fillRect(4, band * 8, 24, 8, parts[(band + n) % 4]);
            }
            spr.add(colour);
            spr.add(templ);
        }
        for (int n = 0; n < 4; ++n)
            spr.add(SprImage::solid(0x204060u * static_cast<uint32_t>(n + 1)));
        ASSERT_TRUE(writeSprFile(dir.file("Lumeth.spr"), spr));
        DatFile dat(DatLayout::V780, 0);
        dat.addItem();
        // Two layers times four directions use eight sprites, so the next outfit has to start at
        // id 9.
        dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = 1;
        dat.addOutfit().setSize(1, 1, 1, 4, 1, 1, 1).firstSpriteId = 9;
        std::string bytes;
        ASSERT_TRUE(buildDatFile(dat, &bytes));
        ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854));
    }
    void TearDown() override
    {
        // The creature goes first, while the registry and the engine are still there.
        creature.reset();
        testing::internal::CaptureStdout();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        testing::internal::GetCapturedStdout();
        GLEngineTest::TearDown();
    }

    // Row by row from the top left: offset (i, j) is at index j * 32 + i.
    std::vector<Rgba> region(int x, int y)
    {
        std::vector<Rgba> out;
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                out.push_back(at(x + i, y + j));
        return out;
    }

    std::unique_ptr<TestCreature> creature;
};

// Each own sprite, coloured or not, draws what the sprites read from the file draw once
// coloured the same way: the copies get textures of their own.
TEST_F(CreatureGLTest, OwnSpritesDrawLikeTheFileSprites)
{
    frameTick = 100000;  // the creature's square long over
    for (uint32_t lookType : {1u, 2u}) {
        SCOPED_TRACE(lookType);
        creature.reset(new TestCreature());
        creature->id = 0x40000001;
        creature->outfit.lookType = lookType;
        creature->outfit.head = 3;
        creature->outfit.body = 79;
        creature->outfit.legs = 86;
        creature->outfit.feet = 114;
        testing::internal::CaptureStdout();
        creature->loadOutfit();
        testing::internal::GetCapturedStdout();
        for (uint32_t direction = 0; direction < 4; ++direction) {
            // For direction 2 this gives sprite 5 with template 6 for outfit 1, and sprite 11 for
            // outfit 2.
            const int id =
                lookType == 1 ? static_cast<int>(1 + 2 * direction) : static_cast<int>(9 + direction);
            std::unique_ptr<Sprite> expected(engine->createSprite("Lumeth.spr", id));
            if (lookType == 1) {
                std::unique_ptr<Sprite> templ(engine->createSprite("Lumeth.spr", id + 1));
                expected->colorizeFromTemplate(templ.get(), 3, 79, 86, 114);
            }
            clear(BACKGROUND);
            creature->lookDirection = direction;
            creature->blit(100, 80, 1.0f, 100, 100);
            // Both pictures are 32 pixels wide and start 100 apart on one background, so they
            // cannot overlap and their transparent pixels compare equal too.
            expected->stretchBlit(200, 80, 0, 0, 32, 32, 32, 32);
            const std::vector<Rgba> drawn = region(100, 80);
            EXPECT_EQ(drawn, region(200, 80)) << direction;
            if (lookType == 1) {
                EXPECT_EQ(drawn[0], BACKGROUND);  // the transparent left edge
            }
            // Column 10 of the top row is inside the first band. Without this check two empty
            // squares would also count as equal.
            EXPECT_NE(drawn[10], BACKGROUND);
        }
    }
    // Put back so that later tests do not start with this tick.
    frameTick = 0;
}

}  // namespace
