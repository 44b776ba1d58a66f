/*
 * Puts creatures through 160 rounds of random appearing, dressing, walking, drawing and leaving on
 * a small map, with a fixed seed so that a run can be repeated. The fixture writes its own sprites
 * and loads matching object types, then takes both down after the world that uses them. The test
 * keeps a list of creature ids and looks each creature up again before use, since slots are freed
 * and reused along the way. Few values are asserted, because the sequence of calls itself is what
 * is being exercised.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/render/render_env.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

using namespace render_test;

namespace {

// Item 100 is a ground of speed 150, item 101 an item creatures may look like. Outfits: 1 with
// two layers, three phases and addons; 2 of 2 x 2 cells; 3 that animates always. Effects 1 to 13.
bool loadSoakTypes()
{
    DatFile dat(DatLayout::V780, 0);
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    ground.firstSpriteId = 1;
    // Ids follow the order of the adds, so this second item is the 101 that `dress` uses as a
    // look.
    dat.addItem().firstSpriteId = 2;
    // The product of the sizes gives the sprites an outfit needs, and the first ids are chained
    // from it: 3 + 72 = 75, 75 + 16 = 91, 91 + 8 = 99. Changing a size means moving the ids after
    // it.
    dat.addOutfit().setSize(1, 1, 2, 4, 3, 1, 3).firstSpriteId = 3;
    dat.addOutfit().setSize(2, 2, 1, 4, 1, 1, 1).firstSpriteId = 75;
    DatObject& dancer = dat.addOutfit();
    dancer.setSize(1, 1, 1, 4, 1, 1, 2).firstSpriteId = 91;
    dancer.animateAlways = true;
    // The effects share sprites 99 to 101, and 101 is the last sprite the fixture writes.
    for (int i = 0; i < 13; ++i)
        dat.addEffect().setSize(1, 1, 1, 1, 1, 1, 3).firstSpriteId = 99;
    std::string bytes;
    // The && guarantees that `bytes` is filled before its data and size are read for the load.
    return buildDatFile(dat, &bytes) &&
           ObjectTypeRegistry::getInstance()->loadDataFileBytes(
               reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854);
}

class CreatureDrawingSoak : public SdlEngineTest {
protected:
    void SetUp() override
    {
        SdlEngineTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // tested here before going on.
        if (HasFatalFailure())
            return;
        SprFile spr(0x4b1e2c87);
        const uint32_t parts[5] = {0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        // Odd sprites take their colours from `parts`, even ones from a product cut to 24 bits.
        // Sprite 7, for example, uses parts[2] and then parts[3].
        for (int n = 1; n <= 101; ++n) {
            SprImage image;
            image.fillRect(n % 5, n % 7, 20 + n % 10, 16, n % 2 ? parts[n % 5] : (n * 40503u) & 0xFFFFFF);
            image.fillRect(8, 16 + n % 4, 16, 12, n % 2 ? parts[(n + 1) % 5] : (n * 7919u) & 0xFFFFFF);
            spr.add(image);
        }
        ASSERT_TRUE(writeSprFile(dir.file("Lumeth.spr"), spr));
        ASSERT_TRUE(loadSoakTypes());
        clearWorldModelForNewGame();
    }
    // Taken down from user to used: first the world, then the creatures, then the types they refer
    // to, and the base environment last.
    void TearDown() override
    {
        clearWorldModelForNewGame();
        Creatures::destroyInstance();
        testing::internal::CaptureStdout();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        testing::internal::GetCapturedStdout();
        PlayerGlobals::getInstance()->reset();
        // The frame clock is global and would otherwise carry its last value into other tests.
        frameTick = frameTime = 0;
        SdlEngineTest::TearDown();
    }
};

// Creatures appear, change outfit, walk, are drawn on the map and in windows and leave, many
// times, with the graphics reload between (object types, then creatures, unloaded; creatures
// loaded again) and now and then the world and the types thrown away and read anew. The
// sanitizers watch for leaks and reads after free.
TEST_F(CreatureDrawingSoak, AppearChangeWalkLeaveAndReload)
{
    std::mt19937 rng(20261226);
    // Gives 0 to n - 1. n must not be 0, so callers that pass a list's size check first that it is
    // not empty.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    PlayerGlobals* pg = PlayerGlobals::getInstance();
    // Lies outside the random ids 0x40000000 to 0x4000001D, so the player appears only through the
    // one-in-eight choice below.
    pg->playerId = 0x10000001;
    pg->position = Position(100, 100, 7);
    frameTick = 1000;
    std::vector<uint32_t> present;
    int drawnWithSprites = 0;

    auto dress = [&](Creature* c) {
        const int look = pick(6);
        // Looks 0 to 2 give outfits 1 to 3, 3 gives the unknown type 77, 4 gives item 101, and 5
        // leaves both fields 0.
        c->outfit.lookType = look < 3 ? static_cast<uint32_t>(look + 1) : look == 3 ? 77 : 0;
        c->outfit.lookItem = look == 4 ? 101 : 0;
        c->outfit.head = static_cast<uint32_t>(pick(256));
        c->outfit.body = static_cast<uint32_t>(pick(256));
        c->outfit.legs = static_cast<uint32_t>(pick(256));
        c->outfit.feet = static_cast<uint32_t>(pick(256));
        c->outfit.addons = static_cast<uint32_t>(pick(4));
        // Comes last because loading works from the outfit fields set above.
        c->loadOutfit();
    };

    // Unknown outfits print a message, so the output of the whole loop is captured.
    testing::internal::CaptureStdout();
    for (int round = 0; round < 160; ++round) {
        Map* map = Map::getInstance();
        // The ground around the player.
        for (uint32_t x = 95; x <= 105; ++x)
            for (uint32_t y = 96; y <= 104; ++y) {
                // Missing tiles are made in the first round and again after the world was cleared.
                // Other rounds reuse them with whatever stands there.
                Tile* t = map->getTile(x, y, 7);
                if (!t) {
                    t = map->setTile(x, y, 7);
                    t->clear();
                    t->addThing(Item::createItem(100, 0));
                }
            }
        // Creatures appear.
        for (int i = 0; i < 3; ++i) {
            // Thirty possible ids with three adds a round make it common to add a creature that is
            // already present, which changes its look and state where it stands.
            uint32_t id = 0x40000000 + static_cast<uint32_t>(pick(30));
            if (pick(8) == 0)
                id = pg->playerId;
            Creature* c = Creatures::getInstance()->addCreature(id);
            if (!c)
                continue;
            c->name = "creature " + std::to_string(id & 0xFF);
            c->health = static_cast<uint32_t>(pick(101));
            // A quarter of the creatures get speed 0, so walking is also tried without any speed.
            c->speed = static_cast<uint32_t>(pick(4) == 0 ? 0 : 100 + pick(300));
            c->skull = static_cast<uint32_t>(pick(7));
            c->shield = static_cast<uint32_t>(pick(12));
            c->emblem = static_cast<uint32_t>(pick(5));
            c->setSquare(static_cast<uint32_t>(pick(216)));
            dress(c);
            Tile* t =
                map->getTile(95 + static_cast<uint32_t>(pick(11)), 96 + static_cast<uint32_t>(pick(9)), 7);
            // A creature that already has a position is not put on a second tile, and an id is
            // recorded only once a tile has accepted it.
            if (c->position == Position() && t && t->addThing(c))
                present.push_back(id);
        }
        // Some change their outfit; some targets are chosen.
        for (uint32_t id : present)
            if (Creature* c = Creatures::getInstance()->getCreature(id))
                if (pick(5) == 0)
                    dress(c);
        if (!present.empty()) {
            pg->attackTargetId = present[static_cast<size_t>(pick(static_cast<int>(present.size())))];
            pg->followTargetId = present[static_cast<size_t>(pick(static_cast<int>(present.size())))];
        }
        // They walk and are drawn, frame by frame.
        for (uint32_t id : present) {
            Creature* c = Creatures::getInstance()->getCreature(id);
            // A progress of 1 means standing, so a step still under way is left to finish.
            if (c && c->m_walkProgress == 1.0f) {
                // One walk in ten gets direction 200, far outside the usual 0 to 7.
                c->walkDirection = static_cast<uint32_t>(pick(10) == 0 ? 200 : pick(8));
                c->lookDirection = static_cast<uint32_t>(pick(4));
                c->m_walkProgress = 0.0f;
                c->m_stepPending = pick(3) == 0;
            }
        }
        for (int frame = 0; frame < 4; ++frame) {
            // A frame lasts 10 to 99 ms, so the four frames of a round cover at most 396 ms and a
            // slow step can run on into the next round.
            frameTime = static_cast<uint32_t>(10 + pick(90));
            frameTick += frameTime;
            for (uint32_t id : present) {
                Creature* c = Creatures::getInstance()->getCreature(id);
                if (!c)
                    continue;
                Tile* t = map->getTile(c->position.x, c->position.y, c->position.z);
                c->advanceWalk(t ? t->getSpeed() : 0);
                // Maps the tiles to screen pixels: x 95 to 105 becomes 140 to 460, and y 96 to 104
                // becomes 72 to 328.
                int sx = static_cast<int>(c->position.x) * 32 - 2900;
                int sy = static_cast<int>(c->position.y) * 32 - 3000;
                drawnWithSprites += c->m_sprites.empty() ? 0 : 1;
                c->blit(sx, sy, 1.0f, static_cast<int>(c->position.x), static_cast<int>(c->position.y));
                c->drawInfo(sx, sy, 1.0f);
                c->blit(600, 10 * frame, 0.625f, 0, 0);
                c->blit(500, 100, 2.0f, 0, 0);
            }
        }
        // Some leave, some while their tile still points to them.
        for (int i = 0; i < 2 && !present.empty(); ++i) {
            size_t n = static_cast<size_t>(pick(static_cast<int>(present.size())));
            Creature* c = Creatures::getInstance()->getCreature(present[n]);
            // Half of the leavers are taken off their tile and lose their position first. The
            // others are removed from the registry while the tile keeps its pointer to the slot.
            if (c && pick(2) == 0) {
                if (Tile* t = map->getTile(c->position.x, c->position.y, c->position.z))
                    t->removeThing(c);
                c->position = Position();
            }
            Creatures::getInstance()->removeCreature(present[n]);
            present.erase(present.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (round % 7 == 6) {
            // The graphics reload of the game world's console command.
            ObjectTypeRegistry::getInstance()->unloadGfx();
            Creatures::getInstance()->unloadGfx();
            Creatures::getInstance()->loadGfx();
        }
        // True in rounds 39, 79, 119 and 159, so the loop ends right after such a reset.
        if (round % 40 == 39) {
            // The game world's end: the world cleared, the types read anew.
            clearWorldModel();
            Creatures::destroyInstance();
            // The listed ids belong to the creatures just dropped, so the next round has to start
            // with an empty list.
            present.clear();
            ObjectTypeRegistry::getInstance()->unloadDataFile();
            ObjectTypeRegistry::destroyInstance();
            ASSERT_TRUE(loadSoakTypes());
            pg->playerId = 0x10000001;
            pg->position = Position(100, 100, 7);
        }
    }
    testing::internal::GetCapturedStdout();
    // Guards against a run that passes because no creature had any sprites to draw.
    EXPECT_GT(drawnWithSprites, 300);

    clearWorldModel();
    // Each slot must have let go of its sprites and its outfit type, whether its creature left by
    // removal or by the clearing of the world.
    for (int i = 0; i < Creatures::SLOT_COUNT; ++i) {
        EXPECT_TRUE(Creatures::getSlot(i)->m_sprites.empty()) << i;
        EXPECT_EQ(Creatures::getSlot(i)->m_outfitType.get(), nullptr) << i;
    }
    pg->attackTargetId = pg->followTargetId = 0;
}

}  // namespace
