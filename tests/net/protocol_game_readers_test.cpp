// The readers of things called directly: what they consume where a message cannot show it, and
// the outfit colours on their way to a real engine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "render/outfit_palette.h"
#include "render/sprite.h"
#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"
#include "tests/render/render_env.h"
#include "tools/data_writers/spr_writer.h"

using namespace gamewire;
using namespace gameworld;

namespace {

void fill(NetworkMessage& message, const Bytes& bytes)
{
    message.reset();
    if (!bytes.empty())
        memcpy(message.getBuffer(), bytes.data(), bytes.size());
    message.setSize(int(bytes.size()));
}

class ProtocolGameReaders : public GameWireTest {};

// A turn for a creature that is not held fails before its direction byte; a known one reads it.
TEST_F(ProtocolGameReaders, TurnForAnUnknownCreatureLeavesItsDirection)
{
    GameWire wire(850);
    ASSERT_TRUE(wire.ok());
    wire.deliver(worldMessage(850));
    NetworkMessage message(NetworkMessage::READABLE);
    fill(message, GameMessageWriter(850).turn(9999, 2).bytes());
    EXPECT_EQ(wire.protocol()->getThing(message), nullptr);
    EXPECT_EQ(message.getReadPos(), 6);
    EXPECT_FALSE(message.hasReadError());

    fill(message, GameMessageWriter(850).turn(RAT, 3).bytes());
    Thing* thing = wire.protocol()->getThing(message);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->getCreature(), Creatures::getInstance()->getCreature(RAT));
    EXPECT_EQ(message.getReadPos(), 7);
}

// The item reader: -1 reads the id, another value is the id; the count byte follows by type
// and, for charges, by version.
TEST_F(ProtocolGameReaders, ItemReaderTakesItsCountByTypeAndVersion)
{
    struct Case {
        int version;
        int id;
        const char* bytes;
        bool made;
        int count;
        int consumed;
    } cases[] = {
        {850, -1, "6900", true, 0, 2},
        {850, -1, "6a0007", true, 7, 3},
        {850, fx::STACKABLE, "09", true, 9, 1},
        {850, fx::FLUID, "02", true, 2, 1},
        {850, fx::SPLASH, "05", true, 5, 1},
        {850, fx::CHARGES, "03", true, 3, 1},
        {760, fx::CHARGES, "03", true, 0, 0},
        {740, fx::STACKABLE, "04", true, 4, 1},
        // Unknown, cut short, out of the 16-bit range: nothing made, no text.
        {850, fx::UNKNOWN_ITEM, "", false, 0, 0},
        {850, -1, "6a00", false, 0, 2},
        {850, -1, "69", false, 0, 0},
        {850, 0x10000, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.id) + " " + c.bytes);
        GameWire wire(c.version);
        ASSERT_TRUE(wire.ok());
        NetworkMessage message(NetworkMessage::READABLE);
        fill(message, testsupport::fromHex(c.bytes));
        std::unique_ptr<Item> item(wire.protocol()->getItem(message, c.id));
        EXPECT_EQ(item != nullptr, c.made);
        if (item) {
            EXPECT_EQ(item->getCount(), c.count);
        }
        EXPECT_EQ(message.getReadPos(), c.consumed);
        EXPECT_EQ(wire.protocol()->getErrorText(), "");
    }
}

// In 8.53 and 8.54 the emblem and walk-blocking bytes of a creature are read leniently: a
// record that ends before them still gives the creature, as not blocking.
TEST_F(ProtocolGameReaders, CreatureMarksAreReadLeniently)
{
    for (int version : {853, 854}) {
        SCOPED_TRACE(version);
        GameWire wire(version);
        ASSERT_TRUE(wire.ok());
        WireCreature c;
        c.emblem = 3;
        Bytes bytes = GameMessageWriter(version).newCreature(0, 4001, "Imp", c).bytes();
        bytes.resize(bytes.size() - 1);
        NetworkMessage message(NetworkMessage::READABLE);
        fill(message, bytes);
        Thing* thing = wire.protocol()->getThing(message);
        ASSERT_NE(thing, nullptr);
        EXPECT_EQ(message.getReadPos(), int(bytes.size()));
        EXPECT_FALSE(message.hasReadError());
        EXPECT_EQ(creatureText(4001), "Imp h100 d2/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e3 b0 q0 @0,0,0");
    }
}

// Colours 0 to 255 reach the creature as received, and its sprites are coloured through the
// one palette lookup there is, which holds an index past the 133 entries to the last.
class ProtocolGameOutfitColours : public render_test::SdlEngineTest {
protected:
    void SetUp() override
    {
        render_test::SdlEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        // Outfit 128: a white body sprite and a template whose every pixel is the head's
        // yellow, in each of its four patterns.
        SprFile spr(datSignatureRowAt(datSignatureRowCount()).spr);
        for (int i = 0; i < 4; ++i) {
            spr.add(SprImage::solid(0xFFFFFF));
            spr.add(SprImage::solid(0xFFFF00));
        }
        ASSERT_TRUE(writeSprFile(dir.file("Lumeth.spr"), spr));
        const std::string dat = testsupport::gameFixtureDatBytes();
        ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION));
    }
    void TearDown() override
    {
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        render_test::SdlEngineTest::TearDown();
    }
};

TEST_F(ProtocolGameOutfitColours, ColoursPastThePaletteAreKeptAndClampedOnlyWhenDrawn)
{
    GameWire wire(850);
    ASSERT_TRUE(wire.ok());
    WireCreature c;
    c.outfit.head = 255;
    c.outfit.body = 200;
    c.outfit.legs = 133;
    c.outfit.feet = 132;
    c.outfit.addons = 255;
    std::map<int, Bytes> tiles;
    tiles[areaAt(100, 100, 7, 100, 100, 7)] =
        GameMessageWriter(850).item(fx::GROUND).newCreature(0, 5, "Dye", c).bytes();
    testing::internal::CaptureStdout();
    wire.deliver(GameMessageWriter(850).enterGame(5).mapDescription(100, 100, 7, tiles).ping().bytes());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(wire.sent(), std::vector<std::string>{"1e"});
    EXPECT_EQ(creatureText(5),
              "Dye h100 d2/2 o128,255,200,133,132,0,255 l0,0 s220 k0 p0 e0 b1 q0 @100,100,7");

    Creature* creature = Creatures::getInstance()->getCreature(5);
    ASSERT_NE(creature, nullptr);
    ASSERT_FALSE(creature->m_sprites.empty());
    ASSERT_TRUE(creature->m_sprites[0]);
    SDL_Surface* image = creature->m_sprites[0]->getSurface();
    ASSERT_NE(image, nullptr);
    const uint32_t last = OUTFIT_PALETTE[OUTFIT_PALETTE_SIZE - 1];
    EXPECT_EQ(render_test::pixelAt(image, 5, 5), render_test::rgbOf(last));
}

}  // namespace
