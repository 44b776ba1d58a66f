#ifndef ZUNT_TESTS_WORLD_WORLD_TEST_TYPES_H
#define ZUNT_TESTS_WORLD_WORLD_TEST_TYPES_H

// Object types for the world-model tests: a small data file written by the fixture writer and
// loaded into the process-wide registry, with the recording engine as the current engine.

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "tests/support/recording_engine.h"
#include "tools/data_writers/dat_writer.h"
#include "world/creatures.h"
#include "world/types/object_type_registry.h"
#include "world/vip_list.h"
#include "world/world_model.h"

namespace worldtest {

// Item ids of the test data file.
enum : uint16_t {
    GROUND = 100,  // ground, speed 150, minimap colour 10
    BORDER = 101,  // top order 1
    BOTTOM = 102,  // top order 2
    TOP = 103,  // top order 3
    PLAIN = 104,  // ordinary item, minimap colour 20
    USE_FIRST = 105,  // ordinary item used first
    WALL = 106,  // blocks walking
    PATH_BLOCK = 107,  // blocks paths
    GROUND_SLOW = 108,  // ground, speed 300, blocks paths
    PLAIN2 = 109,  // ordinary item
};

const int kTestVersion = 854;
const uint16_t kOutfit = 1;
const uint16_t kMissile = 1;
const uint16_t kEffect = 13;

inline bool loadTestTypes()
{
    ObjectTypeRegistry* registry = ObjectTypeRegistry::getInstance();
    if (registry->isLoaded)
        return true;
    DatFile dat(DatLayout::V780, datSignatureOfRow(datSignatureRowCount()));
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    ground.minimap = true;
    ground.minimapColor = 10;
    dat.addItem().topOrder = 1;
    dat.addItem().topOrder = 2;
    dat.addItem().topOrder = 3;
    DatObject& plain = dat.addItem();
    plain.minimap = true;
    plain.minimapColor = 20;
    dat.addItem().useFirst = true;
    dat.addItem().blocksWalk = true;
    dat.addItem().blocksPath = true;
    DatObject& slow = dat.addItem();
    slow.ground = true;
    slow.groundSpeed = 300;
    slow.blocksPath = true;
    dat.addItem();
    dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 3);
    for (int i = 0; i < 13; ++i)
        dat.addEffect().setSize(1, 1, 1, 1, 1, 1, 2);
    dat.addMissile().setSize(1, 1, 1, 3, 3, 1, 1);
    std::string bytes;
    if (!buildDatFile(dat, &bytes))
        return false;
    return registry->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       kTestVersion);
}

// Loads the types once and keeps a recording engine current for the test; every test starts
// and ends with an empty world, and no sprite outlives the engine that made it.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousEngine = currentEngine;
        currentEngine = &engine;
        ASSERT_TRUE(loadTestTypes());
        clearWorldModelForNewGame();
    }
    void TearDown() override
    {
        clearWorldModelForNewGame();
        Creatures::getInstance()->unloadGfx();
        ObjectTypeRegistry::getInstance()->unloadGfx();
        currentEngine = previousEngine;
    }

    RecordingEngine engine;
    Engine* previousEngine = nullptr;
};

}  // namespace worldtest

#endif
