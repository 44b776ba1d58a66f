/*
 * Checks how TypeReference ties an object type's sprites to a count of holders, and how it notices
 * that the type has been deleted. The fixture loads two generated items through the registry, and
 * the recording engine counts the sprites created and still alive. The tests compare that count
 * with the type's refCount after each hold, watch, reset or destruction. Unloading and loading
 * again within a test replaces the types, which makes old references stale.
 */
#include "render/type_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/globals.h"
#include "tests/support/recording_engine.h"
#include "tools/data_writers/dat_writer.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

ObjectTypeRegistry* registry()
{
    return ObjectTypeRegistry::getInstance();
}

// Items 100 (two sprites) and 101 (one sprite) in the registry, with a recording engine current.
class TypeReferenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        ASSERT_TRUE(load());
    }
    // Undoes SetUp in reverse: the types go while the engine is still current, and the engine
    // itself goes last.
    void TearDown() override
    {
        unload();
        ObjectTypeRegistry::destroyInstance();
        currentEngine = nullptr;
        engine.reset();
    }
    static bool load()
    {
        DatFile dat(DatLayout::V780, 0);
        dat.addItem().setSize(2, 1, 1, 1, 1, 1, 1).firstSpriteId = 10;
        dat.addItem().firstSpriteId = 20;
        std::string bytes;
        return buildDatFile(dat, &bytes) &&
               registry()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                             854);
    }
    // Swallows whatever the unload prints. Only one stdout capture can run at a time, so a test
    // must not call this inside its own.
    static void unload()
    {
        testing::internal::CaptureStdout();
        registry()->unloadDataFile();
        testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<RecordingEngine> engine;
};

TEST_F(TypeReferenceTest, HeldTypeKeepsItsSpritesUntilTheLastHolderLetsGo)
{
    ObjectType* type = registry()->getItemType(100);
    ObjectType* other = registry()->getItemType(101);
    TypeReference a;
    EXPECT_FALSE(a);
    a.hold(type);
    EXPECT_EQ(a.get(), type);
    EXPECT_EQ(a->id, 100u);
    EXPECT_EQ(type->refCount, 1u);
    EXPECT_EQ(engine->liveSprites, 2);
    {
        TypeReference b;
        b.hold(type);
        EXPECT_EQ(type->refCount, 2u);
        EXPECT_EQ(engine->countOf(RecordedCall::CREATE_SPRITE), 2) << "loaded once";
        a.reset();
        EXPECT_FALSE(a);
        EXPECT_EQ(type->refCount, 1u);
        EXPECT_EQ(engine->liveSprites, 2);
        // Held again so that b's destructor at the end of the scope takes the count from 2 to 1,
        // not to 0.
        a.hold(type);
    }
    EXPECT_EQ(type->refCount, 1u);

    // Holding another type lets go of the first; holding nothing lets go of the second.
    a.hold(other);
    EXPECT_EQ(type->refCount, 0u);
    EXPECT_FALSE(type->isGfxLoaded());
    EXPECT_EQ(other->refCount, 1u);
    // The two sprites of item 100 are gone and the single one of item 101 has been loaded.
    EXPECT_EQ(engine->liveSprites, 1);
    a.hold(nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(other->refCount, 0u);
    EXPECT_EQ(engine->liveSprites, 0);
}

TEST_F(TypeReferenceTest, WatchedTypeIsNotCounted)
{
    ObjectType* type = registry()->getItemType(100);
    TypeReference held;
    held.hold(type);
    {
        TypeReference watcher;
        watcher.watch(type);
        EXPECT_EQ(watcher.get(), type);
        // The 1 belongs to held; the check after the scope shows that the watcher's destructor
        // takes nothing off either.
        EXPECT_EQ(type->refCount, 1u);
    }
    EXPECT_EQ(type->refCount, 1u);
    // Watching what was held lets go of the count.
    held.watch(type);
    EXPECT_EQ(held.get(), type);
    EXPECT_EQ(type->refCount, 0u);
    EXPECT_EQ(engine->liveSprites, 0);
}

// A type deleted by an unload is neither given out nor counted down, also after a new load has
// filed a new type under the same id.
TEST_F(TypeReferenceTest, TypeDeletedSinceIsNeitherGivenOutNorCounted)
{
    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "held" : "watched");
        // On the heap so that the test decides when the stale reference is destroyed.
        std::unique_ptr<TypeReference> old(new TypeReference());
        if (counted)
            old->hold(registry()->getItemType(100));
        else
            old->watch(registry()->getItemType(100));
        unload();
        EXPECT_FALSE(*old);
        EXPECT_EQ(old->get(), nullptr);
        ASSERT_TRUE(load());
        EXPECT_EQ(old->get(), nullptr);
        TypeReference fresh;
        // Puts the new type's count at 1. If destroying the old reference counted down whatever is
        // now filed under id 100, the count would drop to 0 and the sprites would be unloaded.
        fresh.hold(registry()->getItemType(100));
        old.reset();
        EXPECT_EQ(registry()->getItemType(100)->refCount, 1u);
        EXPECT_TRUE(registry()->getItemType(100)->isGfxLoaded());
    }
}

}  // namespace
