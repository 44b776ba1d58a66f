// The creature, effect and light messages and the connection-level messages of the game
// server, on all seventeen versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"

using namespace gamewire;
using namespace gameworld;

namespace {

using Events = std::vector<std::string>;
using Looks = std::vector<Look>;

// The list is copied into the function, because the braced list at the call is gone before the
// table runs. It serves rows that expect the same events on every version.
std::function<Events(int)> events(const Events& e)
{
    return [e](int) { return e; };
}

// Starts an empty writer, so no bytes carry over between messages. A chain such as
// m(v).u8(0x82).u8(5).u8(215).bytes() gives one opcode with its fields in wire order.
GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

// The rat of the fixture world with some fields changed.
struct Rat {
    // The defaults are the rat as the world message leaves it. A row sets just the field its
    // message writes, so comparing the whole text also shows that the other fields were left
    // alone.
    std::string health = "50";
    // Look type, head, body, legs, feet, item and addons, in that order.
    std::string outfit = "130,255,254,133,132,0,3";
    std::string light = "3,215";
    std::string speed = "300";
    std::string skull = "2";
    std::string shield = "1";
    // Walk blocking: empty for what the world left.
    std::string blocks;
    std::string square = "0";

    std::string text(int v) const
    {
        // A value set by the row wins on every version. Left empty, it is 1 before 8.53 and 0 from
        // 8.53 on.
        const std::string b = blocks.empty() ? (v >= 853 ? "0" : "1") : blocks;
        // The e field follows the version even when blocks is set. The d field and the position
        // are fixed, as no row here turns or moves the rat.
        return "Rat h" + health + " d1/1 o" + outfit + " l" + light + " s" + speed + " k" + skull + " p" +
               shield + " e" + (v >= 853 ? "4" : "0") + " b" + b + " q" + square + " @100,101,7";
    }
};

// The rat is copied, and its text is built once the version is known, since e and b differ between
// versions.
std::function<Looks(int)> rat(const Rat& r)
{
    return [r](int v) { return Looks{{"creature 2001", r.text(v)}}; };
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ProtocolGameCreatureTable : public GameWireTest {};

TEST_F(ProtocolGameCreatureTable, CreatureEffectAndLightMessages)
{
    Rat square, hurt, lit, fast, skulled, shielded, blocking, notBlocking, dressed, asItem;
    square.square = "77";
    hurt.health = "40";
    lit.light = "6,150";
    fast.speed = "450";
    skulled.skull = "3";
    shielded.shield = "4";
    blocking.blocks = "1";
    notBlocking.blocks = "0";
    // Outfit 300 needs the two-byte look type.
    asItem.outfit = "0,255,254,133,132,111,3";
    // 300 proves that both bytes are read, as its low byte alone is 44. Versions before 7.80 have
    // one byte for the look type and get fx::OUTFIT instead.
    const uint16_t look = 300;
    std::vector<MessageCase> rows = {
        {"world light", world, [](int v) { return m(v).u8(0x82).u8(5).u8(215).bytes(); }, events({}),
         [](int) {
             // World light shows up in the player's text: the bytes 5 and 215 come back as "light
             // 5,215".
             return Looks{{"player", "p1001 @100,100,7 light 5,215 flag 0"}};
         }},
        {"magic effect", world, [](int v) { return m(v).u8(0x83).pos(100, 100, 7).u8(7).bytes(); },
         events({}),
         [](int) {
             // The effect is listed after the things of its tile, here the ground 100 and the
             // creature 1001.
             return Looks{{"tile 100,100,7", "100 c1001 fx7"}};
         }},
        {"magic effect where no tile is", world,
         [](int v) { return m(v).u8(0x83).pos(50, 50, 7).u8(7).bytes(); }, events({}),
         [](int) {
             // The effect is dropped without creating a tile, and the message still passes.
             return Looks{{"tile 50,50,7", "-"}};
         }},
        {"rising text", world,
         [](int v) { return m(v).u8(0x84).pos(100, 100, 7).u8(180).str("hit").bytes(); }, events({}),
         [](int) {
             // Rising texts are looked up by floor, not by tile, and keep their full position.
             return Looks{{"floor 7", "text hit 180 100,100,7"}};
         }},
        {"missile", world,
         [](int v) { return m(v).u8(0x85).pos(100, 100, 7).pos(103, 102, 7).u8(4).bytes(); }, events({}),
         [](int) {
             return Looks{{"floor 7", "missile 4 100,100,7>103,102,7"}};
         }},
        {"square", world, [](int v) { return m(v).u8(0x86).u32(RAT).u8(77).bytes(); }, events({}),
         rat(square)},
        {"health", world, [](int v) { return m(v).u8(0x8C).u32(RAT).u8(40).bytes(); },
         events({"onCreatureChange|2001|40"}), rat(hurt)},
        // A creature not held: read, accepted, no test of the percent.
        {"health of a creature not held", world,
         [](int v) { return m(v).u8(0x8C).u32(5555).u8(101).bytes(); }, events({}), rat(Rat())},
        {"light", world, [](int v) { return m(v).u8(0x8D).u32(RAT).u8(6).u8(150).bytes(); }, events({}),
         rat(lit)},
        {"outfit",
         world,
         [=](int v) {
             // The four colours differ from each other and from the rat's 255, 254, 133 and 132,
             // so a swapped or skipped byte shows in the text.
             WireOutfit o;
             o.lookType = v >= 780 ? look : uint16_t(fx::OUTFIT);
             o.head = 1;
             o.body = 2;
             o.legs = 3;
             o.feet = 4;
             o.addons = 2;
             return m(v).u8(0x8E).u32(RAT).outfit(o).bytes();
         },
         events({}),
         [=](int v) {
             // Built here and not with rat(), because the expected look type depends on the
             // version: "300,1,2,3,4,0,2" from 7.80 on.
             Rat r;
             r.outfit = std::to_string(v >= 780 ? look : uint16_t(fx::OUTFIT)) + ",1,2,3,4,0,2";
             return Looks{{"creature 2001", r.text(v)}};
         },
         nullptr,
         {"===> Updating creature outfit", "===> Updated creature outfit"}},
        // Look type 0 shows an item; the colours stay as they were.
        {"outfit as an item", world,
         [](int v) {
             WireOutfit o;
             o.lookType = 0;
             o.lookItem = fx::PLAIN_2;
             return m(v).u8(0x8E).u32(RAT).outfit(o).bytes();
         },
         events({}), rat(asItem)},
        {"outfit of a creature not held", world,
         [](int v) { return m(v).u8(0x8E).u32(5555).outfit(WireOutfit()).bytes(); }, events({}), rat(Rat())},
        {"speed", world, [](int v) { return m(v).u8(0x8F).u32(RAT).u16(450).bytes(); }, events({}),
         rat(fast)},
        {"skull", world, [](int v) { return m(v).u8(0x90).u32(RAT).u8(3).bytes(); }, events({}),
         rat(skulled)},
        {"shield", world, [](int v) { return m(v).u8(0x91).u32(RAT).u8(4).bytes(); }, events({}),
         rat(shielded)},
        {"walk blocking 1 sets it",
         [](int v) {
             // The first message sets 0, because before 8.53 the rat already blocks and a message
             // that did nothing would pass.
             return std::vector<Bytes>{worldMessage(v), m(v).u8(0x92).u32(RAT).u8(0).bytes()};
         },
         [](int v) { return m(v).u8(0x92).u32(RAT).u8(1).bytes(); }, events({}), rat(blocking)},
        // Only 1 blocks.
        {"walk blocking 2 clears it",
         [](int v) {
             // Starts from 1 for the same reason: from 8.53 on the rat does not block, so the
             // clearing would go unseen.
             return std::vector<Bytes>{worldMessage(v), m(v).u8(0x92).u32(RAT).u8(1).bytes()};
         },
         [](int v) { return m(v).u8(0x92).u32(RAT).u8(2).bytes(); }, events({}), rat(notBlocking)},
    };
    runTable(rows);
}

TEST_F(ProtocolGameCreatureTable, ConnectionLevelMessages)
{
    std::vector<MessageCase> rows = {
        // The world goes before the new player id is stored; the cleared tiles report none of
        // their creatures, which the registry has already forgotten.
        {"enter game",
         [](int v) {
             // Fills in a rising text, GM flags and a light of 9,9, so that the empty values
             // expected afterwards can only come from the enter game message.
             return std::vector<Bytes>{
                 worldMessage(v),
                 m(v).u8(0x84).pos(100, 100, 7).u8(1).str("x").gmActions(1).u8(0x82).u8(9).u8(9).bytes()};
         },
         [](int v) { return m(v).enterGame(3003, 2).bytes(); },
         events({"onEnterGame"}),
         [](int) {
             return Looks{{"player", "p3003 @0,0,0 light 0,0 flag 1"},
                          {"tile 100,100,7", "-"},
                          {"creature 1001", "-"},
                          {"creature 2001", "-"},
                          {"floor 7", "none"},
                          {"gm", std::string(64, '0')}};
         },
         nullptr,
         {"Entered game"}},
        // The tile skip counter belongs to the protocol, not to the world: it survives.
        {"enter game keeps the skip count",
         [](int v) {
             // The step's last argument leaves three tiles still to skip after its own area is
             // complete.
             return std::vector<Bytes>{worldMessage(v), m(v).step(0x66, 7, {}, 0, 3).bytes()};
         },
         [](int v) { return m(v).enterGame(3003).bytes(); }, events({"onEnterGame"}),
         [](int) {
             return Looks{{"skip", "3"}};
         }},
        // 28 flag bytes up to 8.00, 22 up to 8.22, 23 from 8.30: the ping after them proves the
        // count.
        {"GM actions", world, [](int v) { return m(v).gmActions(1).bytes(); }, events({}),
         [](int v) {
             const size_t n = v <= 800 ? 28 : v < 830 ? 22 : 23;
             std::string gm;
             // The text always covers 32 flags at two digits each. With 23 flags sent, 23 pairs of
             // "01" are followed by nine pairs of "00".
             for (size_t i = 0; i < 32; ++i)
                 gm += i < n ? "01" : "00";
             return Looks{{"gm", gm}};
         }},
        {"error message", world, [](int v) { return m(v).u8(0x14).str("Not possible.").bytes(); },
         events({"showMessage|0|Not possible."})},
        {"information message", world, [](int v) { return m(v).u8(0x15).str("Welcome.").bytes(); },
         events({"showMessage|1|Welcome."})},
        {"waiting list", world, [](int v) { return m(v).u8(0x16).str("Too many players.").u8(30).bytes(); },
         events({"showMessage|0|Too many players.\n\nRetry in 30 seconds"})},
        {"death", world, [](int v) { return m(v).u8(0x28).bytes(); }, events({"onDeath"})},
        {"opcode 0x32", world, [](int v) { return m(v).u8(0x32).u8(5).bytes(); }, events({})},
        {"cancel attack", world, [](int v) { return m(v).u8(0xA3).bytes(); }, events({}),
         [](int) {
             // The hook below attacks the rat, so there is a target for the message to clear.
             return Looks{{"attack", "0"}};
         },
         [](GameWire& wire) { wire.protocol()->sendAttack(RAT); }},
        {"cancel walk", world, [](int v) { return m(v).u8(0xB5).u8(2).bytes(); }, events({"onCancelWalk"})},
        {"ping alone", world, [](int) { return Bytes(); }, events({})},
    };
    // The last row adds no bytes of its own, which shows that the ping passes without help from a
    // message before it.
    runTable(rows);
}

}  // namespace
