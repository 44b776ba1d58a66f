// A tile described again keeps the things it holds that the description names again, from the
// bottom up to the first difference. Each row describes a tile that already holds things and
// checks the outcome against the same description of the same tile emptied first (what a
// description did before it kept anything): the lines printed, the events, the tile's stack and
// effects, the creatures, the types' refCounts and the sprites made and freed, on all versions;
// and that the bottom things it may keep are the objects the tile held.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"

using namespace gamewire;
using namespace gameworld;

namespace {

GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

// The tile under test, beside the fixture world's tiles.
const uint32_t TX = 103, TY = 100, TZ = 7;

// Stands in for the drawing level while a row runs without creatures (a creature's outfit
// copies real sprites): every sprite is a distinct address, made and freed through the sprite
// hooks and written down. Only whether an engine is current is asked.
struct SpriteLog {
    static inline std::vector<uint16_t> made;
    static inline int live = 0;
};

class FakeSprites {
public:
    FakeSprites() : m_hooks(objectTypeSpriteHooks()), m_engine(currentEngine)
    {
        SpriteLog::made.clear();
        SpriteLog::live = 0;
        currentEngine = reinterpret_cast<Engine*>(&SpriteLog::made);
        objectTypeSpriteHooks().create = [](uint16_t spriteId) {
            SpriteLog::made.push_back(spriteId);
            ++SpriteLog::live;
            return reinterpret_cast<Sprite*>(new char(0));
        };
        objectTypeSpriteHooks().destroy = [](Sprite* sprite) {
            --SpriteLog::live;
            delete reinterpret_cast<char*>(sprite);
        };
    }
    ~FakeSprites()
    {
        // Frees the sprites while the fake hooks are in place.
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadGfx();
        objectTypeSpriteHooks() = m_hooks;
        currentEngine = m_engine;
    }

private:
    ObjectTypeSpriteHooks m_hooks;
    Engine* m_engine;
};

struct Redescription {
    std::string name;
    // The things the tile holds before, as a tile description.
    std::function<Bytes(int)> old;
    // The description under test, end marker included.
    std::function<Bytes(int)> description;
    // The stack afterwards (tileText).
    std::function<std::string(int)> after;
    // How many of the bottom things of the old stack are kept (still on the tile, the same
    // objects).
    std::function<int(int)> kept;
    // The fixture world, with its creatures, instead of the sprite-counting world of items.
    bool creatures = false;
    // Messages after the old description, before the one under test.
    std::function<std::vector<Bytes>(int)> then = {};
    // Run just before the message under test.
    std::function<void()> prepare = {};
    // The message fails: no ping after it.
    bool fails = false;
};

std::function<int(int)> kept(int n)
{
    return [n](int) { return n; };
}

std::function<std::string(int)> after(const std::string& text)
{
    return [text](int) { return text; };
}

// Every item type other than the walls is held by an item on another tile, so the tile's own
// items are not their last; a wall is held only where a row puts one.
Bytes holders(int v)
{
    std::map<int, Bytes> tiles;
    auto at = [](uint32_t x, uint32_t y) { return areaAt(100, 100, 7, x, y, 7); };
    tiles[at(104, 100)] = m(v).item(fx::GROUND)
                              .item(fx::BORDER)
                              .item(fx::BOTTOM)
                              .item(fx::TOP)
                              .item(fx::PLAIN)
                              .countedItem(fx::STACKABLE, 1)
                              .chargedItem(fx::CHARGES, 1)
                              .bytes();
    tiles[at(105, 100)] = m(v).item(fx::GROUND_2)
                              .countedItem(fx::FLUID, 1)
                              .countedItem(fx::SPLASH, 1)
                              .item(fx::PLAIN_2)
                              .bytes();
    return m(v).enterGame(PLAYER).mapDescription(100, 100, 7, tiles).bytes();
}

Bytes tileUpdate(int v, const Bytes& description)
{
    return m(v).u8(0x69).pos(TX, TY, TZ).raw(description).bytes();
}

struct Outcome {
    std::string out;
    std::vector<std::string> events;
    std::vector<std::string> sent;
    int state = 0;
    std::string tile;
    std::string creatures;
    std::string refCounts;
    std::vector<uint16_t> made;
    int live = 0;
    // The old stack's objects, and which of them are on the tile afterwards.
    std::vector<bool> stillThere;
};

std::vector<Thing*> stackOf(uint32_t x, uint32_t y, uint32_t z)
{
    std::vector<Thing*> things;
    if (Tile* tile = Map::getInstance()->getTile(x, y, z))
        for (int i = 0; i < tile->getThingCount(); ++i)
            things.push_back(tile->getThingByStackPos(i));
    return things;
}

// Hears what a handler sees of the tile under test when a creature is reported moving.
class TileWatchingMode : public testsupport::RecordingGameMode {
public:
    void onCreatureMove(uint32_t id, const Position& from, const Position& to) override
    {
        RecordingGameMode::onCreatureMove(id, from, to);
        events.push_back("the tile holds " + tileText(TX, TY, TZ));
    }
};

class ProtocolGameRedescribe : public GameWireTest {
protected:
    TileWatchingMode watching;
    testsupport::ScopedGameMode watched{&watching};

    // The row on one version; `emptied` empties the tile right before the message, the way a
    // description started before it kept anything.
    Outcome play(const Redescription& row, int v, bool emptied)
    {
        Outcome o;
        freshWorld();
        std::unique_ptr<FakeSprites> sprites(row.creatures ? nullptr : new FakeSprites());
        {
            GameWire wire(v);
            EXPECT_TRUE(wire.ok());
            testing::internal::CaptureStdout();
            std::vector<Bytes> setUp = {row.creatures ? worldMessage(v) : holders(v),
                                        tileUpdate(v, row.old(v))};
            if (row.then)
                for (const Bytes& b : row.then(v))
                    setUp.push_back(b);
            wire.deliver(setUp);
            if (row.prepare)
                row.prepare();
            wire.sent();
            testing::internal::GetCapturedStdout();
            const std::vector<Thing*> before = stackOf(TX, TY, TZ);
            watching.clear();
            testing::internal::CaptureStdout();
            if (emptied)
                Map::getInstance()->getTile(TX, TY, TZ)->clear();
            Bytes message = tileUpdate(v, row.description(v));
            if (!row.fails)
                message.push_back(0x1E);
            wire.deliver(message);
            o.out = testing::internal::GetCapturedStdout();
            o.events = watching.events;
            o.sent = wire.sent();
            o.state = wire.connection()->getState();
            o.tile = tileText(TX, TY, TZ);
            for (uint32_t id : {PLAYER, RAT, 3001u})
                o.creatures += creatureText(id) + "; ";
            for (uint16_t id = fx::FIRST_ITEM; id <= fx::LAST_ITEM; ++id)
                o.refCounts +=
                    std::to_string(ObjectTypeRegistry::getInstance()->getItemType(id)->refCount) + " ";
            const std::vector<Thing*> now = stackOf(TX, TY, TZ);
            for (Thing* thing : before)
                o.stillThere.push_back(std::find(now.begin(), now.end(), thing) != now.end());
        }
        if (sprites) {
            o.made = SpriteLog::made;
            o.live = SpriteLog::live;
        }
        return o;
    }

    void run(const std::vector<Redescription>& rows)
    {
        for (int v : ALL_VERSIONS) {
            for (const Redescription& row : rows) {
                SCOPED_TRACE(row.name + " on " + std::to_string(v));
                const Outcome fresh = play(row, v, true);
                const Outcome again = play(row, v, false);
                EXPECT_EQ(again.out, fresh.out);
                EXPECT_EQ(again.events, fresh.events);
                EXPECT_EQ(again.sent, fresh.sent);
                EXPECT_EQ(again.state, fresh.state);
                EXPECT_EQ(again.state, row.fails ? STATE_ERROR : STATE_CONNECTED);
                EXPECT_EQ(again.tile, fresh.tile);
                EXPECT_EQ(again.tile, row.after(v));
                EXPECT_EQ(again.creatures, fresh.creatures);
                EXPECT_EQ(again.refCounts, fresh.refCounts);
                EXPECT_EQ(again.made, fresh.made);
                EXPECT_EQ(again.live, fresh.live);
                // The bottom ones stay; the allocator may give a new item an old one's address,
                // so only the kept ones are checked.
                const int n = row.kept(v);
                ASSERT_LE(n, static_cast<int>(again.stillThere.size()));
                for (int i = 0; i < n; ++i)
                    EXPECT_TRUE(again.stillThere[static_cast<size_t>(i)]) << "stack position " << i;
            }
        }
    }
};

Bytes groundBorderPlain(int v)
{
    return m(v).item(fx::GROUND).item(fx::BORDER).item(fx::PLAIN).end().bytes();
}

TEST_F(ProtocolGameRedescribe, ItemsAsAFreshDescriptionLeavesThem)
{
    auto tenInStackOrder = [](int v) {
        return m(v)
            .item(fx::GROUND)
            .item(fx::BORDER)
            .item(fx::BOTTOM)
            .item(fx::TOP)
            .item(fx::PLAIN)
            .countedItem(fx::STACKABLE, 5)
            .countedItem(fx::FLUID, 3)
            .countedItem(fx::SPLASH, 2)
            .chargedItem(fx::CHARGES, 9)
            .item(fx::PLAIN_2);
    };
    const std::string ten = "100 102 103 104 105 106:5 107:3 108:2 ";
    auto tenText = [ten](int v) { return ten + (v >= 780 ? "109:9" : "109") + " 111"; };
    auto addAt = [](int v, uint8_t stackPos, uint16_t id) {
        GameMessageWriter w(v);
        w.u8(0x6A).pos(TX, TY, TZ);
        if (v >= 841)
            w.u8(stackPos);
        return w.item(id).bytes();
    };
    std::vector<Redescription> rows = {
        {"the same things", groundBorderPlain, groundBorderPlain, after("100 102 105"), kept(3)},
        {"fewer: a prefix", groundBorderPlain,
         [](int v) { return m(v).item(fx::GROUND).item(fx::BORDER).end().bytes(); }, after("100 102"),
         kept(2)},
        {"more", [](int v) { return m(v).item(fx::GROUND).end().bytes(); }, groundBorderPlain,
         after("100 102 105"), kept(1)},
        {"nothing", groundBorderPlain, [](int v) { return m(v).end().bytes(); }, after("empty"), kept(0)},
        {"a difference in the middle", groundBorderPlain,
         [](int v) { return m(v).item(fx::GROUND).item(fx::TOP).item(fx::PLAIN).end().bytes(); },
         after("100 104 105"), kept(1)},
        {"another count",
         [](int v) {
             return m(v).item(fx::GROUND).countedItem(fx::STACKABLE, 5).item(fx::PLAIN).end().bytes();
         },
         [](int v) {
             return m(v).item(fx::GROUND).countedItem(fx::STACKABLE, 6).item(fx::PLAIN).end().bytes();
         },
         after("100 106:6 105"), kept(1)},
        // Before 7.80 the charges are not sent: both describe the item alike.
        {"other charges",
         [](int v) { return m(v).item(fx::GROUND).chargedItem(fx::CHARGES, 9).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND).chargedItem(fx::CHARGES, 8).end().bytes(); },
         [](int v) { return v >= 780 ? "100 109:8" : "100 109"; }, [](int v) { return v >= 780 ? 1 : 2; }},
        {"another ground", [](int v) { return m(v).item(fx::GROUND).item(fx::BORDER).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND_2).item(fx::BORDER).end().bytes(); }, after("101 102"),
         kept(0)},
        {"no ground, described alike", [](int v) { return m(v).item(fx::PLAIN).end().bytes(); },
         [](int v) { return m(v).item(fx::PLAIN).end().bytes(); }, after("105"), kept(1)},
        {"a ground under a tile that had none", [](int v) { return m(v).item(fx::PLAIN).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND).item(fx::PLAIN).end().bytes(); }, after("100 105"),
         kept(0)},
        // The ground goes below the kept item.
        {"a ground described after an item", [](int v) { return m(v).item(fx::PLAIN).end().bytes(); },
         [](int v) { return m(v).item(fx::PLAIN).item(fx::GROUND).end().bytes(); }, after("100 105"),
         kept(1)},
        // The border goes below the kept plain item.
        {"a lower order after the kept ones",
         [](int v) { return m(v).item(fx::GROUND).item(fx::PLAIN).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND).item(fx::PLAIN).item(fx::BORDER).end().bytes(); },
         after("100 102 105"), kept(2)},
        // From 8.41 the border is put above the plain item; a description puts it below.
        {"a stack in an order no description makes",
         [](int v) { return m(v).item(fx::GROUND).item(fx::PLAIN).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND).item(fx::PLAIN).item(fx::BORDER).end().bytes(); },
         after("100 102 105"), [](int v) { return v >= 841 ? 2 : 1; }, false,
         [addAt](int v) { return std::vector<Bytes>{addAt(v, 2, fx::BORDER)}; }},
        {"ten things", [=](int v) { return tenInStackOrder(v).end().bytes(); },
         [=](int v) { return tenInStackOrder(v).end().bytes(); }, tenText, kept(10)},
        {"a magic effect on the tile", groundBorderPlain, groundBorderPlain, after("100 102 105"), kept(3),
         false, [](int v) { return std::vector<Bytes>{m(v).u8(0x83).pos(TX, TY, TZ).u8(3).bytes()}; }},
        // The only wall goes with the clear: its sprites are freed and made again.
        {"a type held by this tile alone",
         [](int v) { return m(v).item(fx::GROUND).item(fx::WALL).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND).item(fx::WALL).end().bytes(); }, after("100 110"), kept(1)},
        {"ten of a type held by this tile alone",
         [](int v) {
             GameMessageWriter w(v);
             for (int i = 0; i < 10; ++i)
                 w.item(fx::WALL);
             return w.end().bytes();
         },
         [](int v) {
             GameMessageWriter w(v);
             for (int i = 0; i < 10; ++i)
                 w.item(fx::WALL);
             return w.end().bytes();
         },
         after("110 110 110 110 110 110 110 110 110 110"), kept(0)},
        // A new item would load the sprites again.
        {"the sprites unloaded meanwhile",
         groundBorderPlain,
         groundBorderPlain,
         after("100 102 105"),
         kept(0),
         false,
         {},
         [] { ObjectTypeRegistry::getInstance()->unloadGfx(); }},
    };
    run(rows);
}

// A description that fails leaves the tile as a fresh one left it: the kept things and what was
// read after them.
TEST_F(ProtocolGameRedescribe, AFailedDescription)
{
    auto eleven = [](int v) {
        GameMessageWriter w(v);
        w.item(fx::GROUND);
        for (int i = 0; i < 10; ++i)
            w.item(fx::PLAIN);
        return w.end().bytes();
    };
    std::vector<Redescription> rows = {
        {"cut short after two things", groundBorderPlain,
         [](int v) { return m(v).item(fx::GROUND).item(fx::BORDER).bytes(); }, after("100 102"), kept(2)},
        {"cut short in a count",
         [](int v) { return m(v).item(fx::GROUND).countedItem(fx::STACKABLE, 5).end().bytes(); },
         [](int v) { return m(v).item(fx::GROUND).u16(fx::STACKABLE).bytes(); }, after("100"), kept(1)},
        {"an unknown item", groundBorderPlain,
         [](int v) { return m(v).item(fx::GROUND).item(fx::UNKNOWN_ITEM).end().bytes(); }, after("100"),
         kept(1)},
        {"eleven things",
         [](int v) {
             GameMessageWriter w(v);
             w.item(fx::GROUND);
             for (int i = 0; i < 9; ++i)
                 w.item(fx::PLAIN);
             return w.end().bytes();
         },
         eleven, after("100 105 105 105 105 105 105 105 105 105"), kept(10)},
        {"a second ground", groundBorderPlain,
         [](int v) { return m(v).item(fx::GROUND).item(fx::BORDER).item(fx::GROUND).end().bytes(); },
         after("100 102"), kept(2)},
    };
    for (Redescription& row : rows)
        row.fails = true;
    run(rows);
}

// Creatures are never kept: one read among the things ends the keeping, and a tile that holds
// one is cleared whole, its creatures reported as a clear reports them.
TEST_F(ProtocolGameRedescribe, Creatures)
{
    auto groundPlain = [](int v) { return m(v).item(fx::GROUND).item(fx::PLAIN).end().bytes(); };
    std::vector<Redescription> rows = {
        {"a known creature among the things", groundPlain,
         [](int v) {
             return m(v).item(fx::GROUND).knownCreature(RAT, ratBlock()).item(fx::PLAIN).end().bytes();
         },
         after("100 c2001 105"), kept(1), true},
        {"a new creature first", groundPlain,
         [](int v) {
             return m(v)
                 .newCreature(0, 3001, "Bat", WireCreature())
                 .item(fx::GROUND)
                 .item(fx::PLAIN)
                 .end()
                 .bytes();
         },
         after("100 c3001 105"), kept(0), true},
        {"a creature turning", groundPlain,
         [](int v) { return m(v).item(fx::GROUND).turn(PLAYER, 1).item(fx::PLAIN).end().bytes(); },
         after("100 c1001 105"), kept(1), true},
        {"the tile holds a creature", groundPlain, groundPlain, after("100 105"), kept(0), true,
         [](int v) { return std::vector<Bytes>{m(v).creatureMove(100, 100, 7, 1, TX, TY, TZ).bytes()}; }},
        {"the tile holds a creature described again", groundPlain,
         [](int v) {
             return m(v).item(fx::GROUND).knownCreature(PLAYER, WireCreature()).item(fx::PLAIN).end().bytes();
         },
         after("100 c1001 105"), kept(0), true,
         [](int v) { return std::vector<Bytes>{m(v).creatureMove(100, 100, 7, 1, TX, TY, TZ).bytes()}; }},
    };
    run(rows);
}

}  // namespace
