// Writes the seeds of the game-protocol and record-file fuzz targets from the session writer:
//   zunt_fuzz_seeds DIR
// makes DIR/protocol_game_fuzz_<family>/ (one message each: a version byte, then the message)
// and DIR/record_file_fuzz/ (record files).
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/net/game_world_fixture.h"
#include "tests/support/game_messages.h"

using testsupport::Bytes;

namespace {

// Returns true only if the whole seed was written. The result of fclose counts too, because
// buffered bytes may fail to reach the disk until then; it is called first in the condition so
// that the file is closed even after a short write.
bool writeSeed(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The leading byte is a position in the family's version list, not a version number. The
// game-protocol target picks its version with that byte modulo the list's size, so for {740, 760}
// a 1 selects 760.
Bytes seed(uint8_t versionIndex, const Bytes& message)
{
    Bytes out{versionIndex};
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

// Messages of each parser family in one version's layout, on the fixture world.
std::vector<Bytes> singleMessages(int v)
{
    using gameworld::PLAYER;
    using gameworld::RAT;
    using testsupport::WireOutfit;
    namespace fx = testsupport::fixture;
    // Each call gives a fresh writer for this version, so no bytes carry over from one message to
    // the next.
    auto w = [v] { return testsupport::GameMessageWriter(v); };
    // The position in this list becomes the number in the seed's file name, 0 to 15 for every
    // version. Inserting a message in the middle renumbers the ones behind it.
    std::vector<Bytes> out;
    const Bytes world = gameworld::worldMessage(v);
    // Puts a copy of the world message in front of m. The fuzz target clears the world after each
    // input, so a seed that refers to the map, the player or RAT has to bring them along itself.
    auto after = [&](const Bytes& m) {
        Bytes b = world;
        b.insert(b.end(), m.begin(), m.end());
        return b;
    };
    std::map<int, Bytes> strip;
    // This content is shared by the 0x65, 0x66 and 0xBF messages below, so a change here alters
    // all of those seeds.
    strip[3] = w().item(fx::GROUND).countedItem(fx::STACKABLE, 3).bytes();
    out.push_back(world);
    out.push_back(after(w().step(0x65, 7, strip).bytes()));
    std::map<int, Bytes> later;
    later[5] = strip[3];
    // Both steps go into one message, so the second is parsed on the world that the first one
    // left.
    out.push_back(after(w().step(0x66, 7, strip, 0, 4).step(0x66, 7, later, 4).bytes()));
    out.push_back(after(w().u8(0xBE).bytes()));
    out.push_back(after(w().u8(0xBF).area(3 * 18 * 14, strip).bytes()));
    out.push_back(
        after(w().u8(0x69).pos(102, 100, 7).item(fx::GROUND_2).chargedItem(fx::CHARGES, 2).end().bytes()));
    // The writer gets a name here because the optional byte in the middle breaks the chain of
    // calls.
    testsupport::GameMessageWriter add = w();
    add.u8(0x6A).pos(99, 100, 7);
    // Layouts from 841 on have one more byte between the position and the creature. Left out
    // there, or written for 840, it would shift every later field by one.
    if (v >= 841)
        add.u8(255);
    out.push_back(after(add.newCreature(RAT, 3001, "Bat", testsupport::WireCreature()).bytes()));
    out.push_back(after(w().u8(0x6B).pos(102, 100, 7).u8(1).countedItem(fx::FLUID, 4).bytes()));
    out.push_back(
        after(w().u8(0x6C).pos(100, 100, 7).u8(1).creatureMove(100, 101, 7, 1, 100, 100, 7).bytes()));
    // Five short messages run back to back with nothing between them to mark where one ends. Each
    // must have exactly its own fields in the right widths, or the parser takes a field for the
    // next message's leading byte. The last one names RAT, which comes from the world message in
    // front.
    out.push_back(after(w().u8(0x82)
                            .u8(1)
                            .u8(2)
                            .u8(0x83)
                            .pos(100, 100, 7)
                            .u8(3)
                            .u8(0x84)
                            .pos(100, 100, 7)
                            .u8(4)
                            .str("x")
                            .u8(0x85)
                            .pos(100, 100, 7)
                            .pos(101, 101, 7)
                            .u8(2)
                            .u8(0x86)
                            .u32(RAT)
                            .u8(5)
                            .bytes()));
    // An outfit shown as an item: the look type is 0 and lookItem carries the item instead. It is
    // used by the 0x8E message below.
    testsupport::WireOutfit o;
    o.lookType = 0;
    o.lookItem = fx::PLAIN;
    // All of these act on RAT except 0x8F, which names PLAYER, so the creature handlers run on
    // both kinds.
    out.push_back(after(w().u8(0x8C)
                            .u32(RAT)
                            .u8(9)
                            .u8(0x8D)
                            .u32(RAT)
                            .u8(1)
                            .u8(2)
                            .u8(0x8E)
                            .u32(RAT)
                            .outfit(o)
                            .u8(0x8F)
                            .u32(PLAYER)
                            .u16(5)
                            .u8(0x90)
                            .u32(RAT)
                            .u8(1)
                            .u8(0x91)
                            .u32(RAT)
                            .u8(2)
                            .u8(0x92)
                            .u32(RAT)
                            .u8(1)
                            .bytes()));
    // The player's state, containers, equipment, trade and shop.
    out.push_back(after(w().playerStats(testsupport::WireStats())
                            .playerSkills({1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14})
                            .u8(0xA2)
                            .u16(3)
                            .containerOpen(0, fx::PLAIN, "Bag", 3, 1, 2)
                            .countedItem(fx::STACKABLE, 4)
                            .chargedItem(fx::CHARGES, 1)
                            .u8(0x70)
                            .u8(0)
                            .countedItem(fx::FLUID, 2)
                            .u8(0x71)
                            .u8(0)
                            .u8(1)
                            .item(fx::PLAIN)
                            .u8(0x72)
                            .u8(0)
                            .u8(0)
                            .u8(0x6F)
                            .u8(0)
                            .u8(0x78)
                            .u8(1)
                            .item(fx::PLAIN_2)
                            .u8(0x79)
                            .u8(1)
                            .bytes()));
    // The trade's two sides come before 0x7F, and the shop's list before the player's goods and
    // 0x7C, so that the closing messages find something open.
    out.push_back(after(w().tradeOffer(true, "Knight", 1)
                            .item(fx::PLAIN)
                            .tradeOffer(false, "Rat", 2)
                            .countedItem(fx::SPLASH, 1)
                            .item(fx::PLAIN_2)
                            .u8(0x7F)
                            .u8(0x7A)
                            .u8(2)
                            .shopOffer(fx::PLAIN, 0, "sword", 10, 5)
                            .shopOffer(fx::FLUID, 3, "fluid", 7, 0)
                            .playerGoods(99, {{fx::PLAIN, 2}})
                            .u8(0x7C)
                            .bytes()));
    // Speech in the version's numbering, texts, windows, channels and the VIP list.
    const uint8_t privateClass = v < 820 ? 4 : 6;
    // Both numbers rise by two from 820 on: a channel line is 5 for 811 and 7 for 820, a private
    // one 4 and 6. The class also decides what stands before the text: the private line has
    // nothing there, the channel line a 16-bit channel number. A number from the wrong side of 820
    // would make the parser expect other fields.
    const uint8_t channelClass = v < 820 ? 5 : 7;
    WireOutfit current;
    current.head = 255;
    current.addons = 255;
    out.push_back(after(w().creatureSpeak(1, "Rat", 2, 1)
                            .pos(100, 101, 7)
                            .str("hi")
                            .creatureSpeak(3, "Rat", 4, privateClass)
                            .str("psst")
                            .creatureSpeak(5, "Rat", 6, channelClass)
                            .u16(1)
                            .str("all")
                            .u8(0xB4)
                            .u8(17)
                            .str("Welcome")
                            .u8(0xB4)
                            .u8(27)
                            .str("note")
                            .u8(0x96)
                            .u32(1)
                            .u16(fx::PLAIN)
                            .u16(100)
                            .str("text")
                            .str("Knight")
                            .str("today")
                            .u8(0x97)
                            .u8(1)
                            .u32(2)
                            .str("x")
                            .u8(0xC8)
                            .outfit(current)
                            .u8(2)
                            .u16(fx::OUTFIT)
                            .str("Citizen")
                            .u8(1)
                            .u16(fx::OUTFIT_2)
                            .str("Hunter")
                            .u8(3)
                            .bytes()));
    // The order matters where messages share a number. Channel 1 is opened by 0xAC before 0xB3
    // names it, and 0xD2 adds entry 7 before 0xD3 and 0xD4 change it.
    out.push_back(after(w().u8(0xAB)
                            .u8(1)
                            .u16(1)
                            .str("Game")
                            .u8(0xAC)
                            .u16(1)
                            .str("Game")
                            .u8(0xAD)
                            .str("Bob")
                            .u8(0xAE)
                            .u16(1)
                            .u8(0xAF)
                            .u16(1)
                            .u8(0xB0)
                            .u16(1)
                            .u8(0xB1)
                            .u16(1)
                            .u8(0xB2)
                            .u16(1)
                            .str("Party")
                            .u8(0xB3)
                            .u16(1)
                            .u8(0xD2)
                            .u32(7)
                            .str("Alice")
                            .u8(1)
                            .u8(0xD3)
                            .u32(7)
                            .u8(0xD4)
                            .u32(7)
                            .u8(0xDC)
                            .u8(2)
                            .u8(0xDD)
                            .pos(100, 100, 7)
                            .u8(1)
                            .str("mark")
                            .u8(0xF0)
                            .u16(1)
                            .u16(1)
                            .str("a")
                            .u8(1)
                            .u8(0xF1)
                            .u16(1)
                            .u8(1)
                            .str("b")
                            .str("c")
                            .ping()
                            .bytes()));
    // The one seed besides the world itself that does not go through after: it starts with its own
    // enterGame, so the rest is parsed without a map in front.
    out.push_back(w().enterGame(PLAYER)
                      .gmActions(1)
                      .u8(0x14)
                      .str("e")
                      .u8(0x15)
                      .str("i")
                      .u8(0x16)
                      .str("w")
                      .u8(3)
                      .u8(0x28)
                      .u8(0x32)
                      .u8(1)
                      .u8(0xA3)
                      .u8(0xB5)
                      .u8(1)
                      .ping()
                      .bytes());
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit status 2 means wrong usage, 1 that at least one seed could not be written, and 0 that
    // all were.
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // The result is not checked, since the folder may exist from an earlier run. If it could not
    // be made, opening the seeds in it fails and ok turns false. Parent folders are not created.
    mkdir(root.c_str(), 0755);
    // These lists must match those of the game-protocol target in content and order, because a
    // seed stores only the index. Swapping 740 and 760 here alone would have each message parsed
    // as the other version.
    const struct {
        int first;
        std::vector<int> versions;
    } families[] = {
        {740, {740, 760}},      {780, {780, 800, 810, 811}}, {820, {820, 821, 822}},
        {830, {830, 831, 840}}, {841, {841, 842, 850}},      {853, {853, 854}},
    };
    bool ok = true;
    for (const auto& family : families) {
        const std::string dir = root + "/protocol_game_fuzz_" + std::to_string(family.first);
        mkdir(dir.c_str(), 0755);
        for (size_t i = 0; i < family.versions.size(); ++i) {
            const int v = family.versions[i];
            // A short session chained into one message, as far as one message holds it.
            Bytes chained;
            for (const testsupport::SessionMessage& m : testsupport::makeSession(v, 12)) {
                // Stops at the first message that does not fit instead of skipping it, since later
                // ones may build on it. With 15900 bytes gathered, a message of 200 would make
                // 16100, so the seed ends at 15900, on a whole message.
                if (chained.size() + m.bytes.size() > 16000)
                    break;
                chained.insert(chained.end(), m.bytes.begin(), m.bytes.end());
            }
            const std::string name = dir + "/" + std::to_string(v);
            // The write stands before && ok, so one failure does not keep the remaining seeds from
            // being written, while ok still remembers it.
            ok = writeSeed(name + "_session", seed(uint8_t(i), chained)) && ok;
            const std::vector<Bytes> singles = singleMessages(v);
            for (size_t k = 0; k < singles.size(); ++k)
                ok = writeSeed(name + "_" + std::to_string(k), seed(uint8_t(i), singles[k])) && ok;
        }
    }
    const std::string records = root + "/record_file_fuzz";
    mkdir(records.c_str(), 0755);
    // Version 850 is the one the record-file target plays back with; a session in another layout
    // would be misread there.
    ok = testsupport::makeSessionRecord(850, 40).save(records + "/session") && ok;
    // A tiny record with three entries: a single byte, an empty message and one with a string. The
    // empty one gives the fuzzer a zero-length case to start from.
    testsupport::SessionWriter few;
    few.add(0, Bytes{0x1E});
    few.add(5, Bytes());
    few.add(7, testsupport::GameMessageWriter(850).u8(0x15).str("x").bytes());
    ok = few.save(records + "/few") && ok;
    // Copied after few is complete, so this record opens with the same three entries and differs
    // only in the raw bytes added at its end.
    testsupport::SessionWriter cut = few;
    cut.addRaw(Bytes{0, 0, 0, 0, 10, 0, 0x1E});
    ok = cut.save(records + "/cut") && ok;
    return ok ? 0 : 1;
}
