#ifndef ZUNT_TESTS_SUPPORT_GAME_MESSAGES_H
#define ZUNT_TESTS_SUPPORT_GAME_MESSAGES_H

// Game-server messages in the layout of one protocol version, the object types they are read
// against, and session records of them: what the protocol tests, the fuzz targets and the
// benchmark feed the client. Bytes only; nothing of the client is used.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/data_writers/dat_writer.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// The game fixture data file: item ids, look types, effects and missiles.
namespace fixture {
enum : uint16_t {
    GROUND = 100,  // ground, speed 150
    GROUND_2 = 101,  // ground, speed 200
    BORDER = 102,  // top order 1
    BOTTOM = 103,  // top order 2
    TOP = 104,  // top order 3
    PLAIN = 105,  // no count byte, order 5
    STACKABLE = 106,  // count byte
    FLUID = 107,  // fluid container: subtype byte
    SPLASH = 108,  // splash: subtype byte
    CHARGES = 109,  // charges: a count byte from 7.80
    WALL = 110,  // blocks walking
    PLAIN_2 = 111,
    FIRST_ITEM = GROUND,
    LAST_ITEM = PLAIN_2,
    // Look types 1 to 300 exist; 300 needs the U16 look type. No item 112 exists.
    OUTFIT = 128,
    OUTFIT_2 = 130,
    OUTFIT_U16 = 300,
    OUTFIT_COUNT = 300,
    UNKNOWN_ITEM = 112,
    EFFECT_COUNT = 20,
    MISSILE_COUNT = 10,
};
}  // namespace fixture

// The fixture data file in the 7.80 layout, with the newest signature. Outfit 128 has a colour
// template layer.
DatFile gameFixtureDat();
// Its bytes, for ObjectTypeRegistry::loadDataFileBytes (read as 8.54).
std::string gameFixtureDatBytes();
const int GAME_FIXTURE_DAT_VERSION = 854;

// An outfit as sent: look type 0 sends only the look item.
struct WireOutfit {
    uint16_t lookType = fixture::OUTFIT;
    uint8_t head = 0, body = 0, legs = 0, feet = 0, addons = 0;
    uint16_t lookItem = 0;
};

// The block of a creature record after its ids and name. emblem is sent for new creatures and
// blocksWalk for all, in 8.53 and 8.54 only.
struct WireCreature {
    uint8_t health = 100;
    uint8_t direction = 2;
    WireOutfit outfit;
    uint8_t lightLevel = 0, lightColor = 0;
    uint16_t speed = 220;
    uint8_t skull = 0, shield = 0;
    uint8_t emblem = 0;
    uint8_t blocksWalk = 1;
};

// The player's statistics as 0xA0 sends them; the percents, soul and stamina go from 7.60 and
// the capacity (in hundredths) as a U32 from 8.30, as a U16 before.
struct WireStats {
    uint16_t health = 150, maxHealth = 200;
    uint32_t capacity = 400;
    uint32_t experience = 4200;
    uint16_t level = 8;
    uint8_t levelPercent = 40;
    uint16_t mana = 30, maxMana = 35;
    uint8_t magicLevel = 2, magicPercent = 60, soul = 100;
    uint16_t stamina = 2520;
};

// The floors a map area read from floor z covers, in reading order.
std::vector<int> areaFloors(int z);

// Builds one game-server message (several opcodes may follow one another) in one version's
// layout.
class GameMessageWriter {
public:
    explicit GameMessageWriter(int version) : m_version(version) {}

    int version() const { return m_version; }
    const Bytes& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

    GameMessageWriter& u8(uint32_t v);
    GameMessageWriter& u16(uint32_t v);
    GameMessageWriter& u32(uint32_t v);
    GameMessageWriter& str(const std::string& s);
    GameMessageWriter& pos(uint32_t x, uint32_t y, uint32_t z);
    GameMessageWriter& raw(const Bytes& b);
    GameMessageWriter& hex(const std::string& hex);

    // Things. item: a type without count byte; countedItem: with one (stackable, fluid, splash);
    // chargedItem: the count byte only where the version sends it for charges.
    GameMessageWriter& item(uint16_t id);
    GameMessageWriter& countedItem(uint16_t id, uint8_t count);
    GameMessageWriter& chargedItem(uint16_t id, uint8_t charges);
    GameMessageWriter& outfit(const WireOutfit& o);
    GameMessageWriter& creatureBlock(const WireCreature& c, bool isNew);
    GameMessageWriter& newCreature(uint32_t removeId, uint32_t id, const std::string& name,
                                   const WireCreature& c);
    GameMessageWriter& knownCreature(uint32_t id, const WireCreature& c);
    GameMessageWriter& turn(uint32_t id, uint8_t direction);
    // A tile description's end marker: U16 0xFF00 + skip.
    GameMessageWriter& end(uint8_t skip = 0);

    // The positions of an area in the reader's order, floor by floor and column by column:
    // `tiles` maps an index to the things of that position (without end marker); every other
    // position is passed over with markers. carryIn positions are already passed over by the
    // skip counter left from before; carryOut positions past the area are passed over too
    // (they fall to the next floor or message).
    GameMessageWriter& area(int positions, const std::map<int, Bytes>& tiles, int carryIn = 0,
                            int carryOut = 0);
    // The index of floor order f, column c, row r of an area of that size.
    static int areaIndex(int floorOrder, int column, int row, int width, int height)
    {
        return (floorOrder * width + column) * height + row;
    }

    // Whole messages, opcode first.
    GameMessageWriter& enterGame(uint32_t playerId, uint8_t flag = 0);
    GameMessageWriter& gmActions(uint8_t value = 0);
    GameMessageWriter& ping();
    // 0x64: the area of 18 x 14 on the floors kept around the position.
    GameMessageWriter& mapDescription(uint32_t x, uint32_t y, uint32_t z, const std::map<int, Bytes>& tiles,
                                      int carryIn = 0, int carryOut = 0);
    // 0x65 to 0x68 from a player on floor z: the strip on every floor kept.
    GameMessageWriter& step(uint8_t opcode, uint32_t z, const std::map<int, Bytes>& tiles, int carryIn = 0,
                            int carryOut = 0);
    GameMessageWriter& creatureMove(uint32_t fx, uint32_t fy, uint32_t fz, uint8_t stackPos, uint32_t tx,
                                    uint32_t ty, uint32_t tz);
    GameMessageWriter& playerStats(const WireStats& s);
    // 0xA1: skills 2 to 8; the percents go from 7.60.
    GameMessageWriter& playerSkills(const std::vector<uint8_t>& levels, const std::vector<uint8_t>& percents);
    // The heads of 0x6E and 0x7D / 0x7E up to their item count; the items follow.
    GameMessageWriter& containerOpen(uint8_t index, uint16_t itemId, const std::string& name,
                                     uint8_t capacity, uint8_t hasParent, uint8_t count);
    GameMessageWriter& tradeOffer(bool own, const std::string& trader, uint8_t count);
    // One offer of 0x7A: from 8.30 a U32 the client does not keep before the prices.
    GameMessageWriter& shopOffer(uint16_t itemId, uint8_t subtype, const std::string& name, uint32_t buy,
                                 uint32_t sell);
    // 0x7B: from 8.30 the goods follow the money, as (item id, amount) pairs.
    GameMessageWriter& playerGoods(uint32_t money,
                                   const std::vector<std::pair<uint16_t, uint8_t>>& goods = {});
    // The head of 0xAA up to its wire class (statement id and level from 7.80); the payload follows.
    GameMessageWriter& creatureSpeak(uint32_t statementId, const std::string& name, uint16_t level,
                                     uint8_t wireClass);

private:
    int m_version;
    Bytes m_bytes;
};

// A tile's things as one block of bytes, in a version's layout.
Bytes things(int version, void (*fill)(GameMessageWriter&));

// A session record file: records of U32 time, U16 length and the message, as the connection
// writes them.
class SessionWriter {
public:
    void add(uint32_t time, const Bytes& message);
    // A record with a length field that does not match the bytes that follow (cut short, or
    // too long to be read).
    void addRaw(const Bytes& bytes);
    const std::string& image() const { return m_image; }
    size_t records() const { return m_records; }
    bool save(const std::string& path) const;

private:
    std::string m_image;
    size_t m_records = 0;
};

// A session on the fixture data file in one version's layout, the messages in order, each with
// its time: enter game, the map around the player, then `steps` steps on floor 7 (a walk round a
// rectangle, with the creatures walking along), each with its strip of tiles and the creatures'
// moves, and now and then health, magic effects, missiles, rising texts, light, speed, turns,
// squares, speech, an item dropped, changed and picked up again, and a ping of its own.
struct SessionMessage {
    uint32_t time;
    Bytes bytes;
};
std::vector<SessionMessage> makeSession(int version, int steps);
// The same as a record file.
SessionWriter makeSessionRecord(int version, int steps);

}  // namespace testsupport

#endif
