#include "render/object_type_sprites.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "tests/support/recording_engine.h"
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

}  // namespace
