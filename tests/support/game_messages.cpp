/*
 * Makes the data that game protocol tests feed to the client: a small object file, single server
 * messages and whole recorded sessions. GameMessageWriter appends little-endian fields to a byte
 * buffer and returns itself for chaining, leaving out or widening fields according to the protocol
 * version it was made with. For a session, makeSession walks a player through a SessionWorld,
 * which mirrors the tile stacks so that the stack positions sent are the ones a client would hold.
 * World and messages must therefore change together and in the same order. SessionWriter then puts
 * a time and a length before each message and can save the result.
 */
#include "tests/support/game_messages.h"

#include <cstdio>
#include <string>
#include <utility>

namespace testsupport {

// No id is passed to addItem, so an item is told apart by its place in this sequence. A new item
// belongs at the end, or those after it move up by one.
DatFile gameFixtureDat()
{
    DatFile dat(DatLayout::V780, datSignatureOfRow(datSignatureRowCount()));
    // Every sprite id is one of the first eight, so a small sprite file serves them all.
    auto add = [&dat]() -> DatObject& {
        DatObject& o = dat.addItem();
        o.firstSpriteId = 1;
        return o;
    };
    // Each reference from add() is finished with before the next call, so it does not matter
    // whether adding an object moves the earlier ones.
    DatObject& ground = add();
    ground.ground = true;
    ground.groundSpeed = 150;
    ground.minimap = true;
    ground.minimapColor = 10;
    DatObject& ground2 = add();
    ground2.ground = true;
    ground2.groundSpeed = 200;
    add().topOrder = 1;
    add().topOrder = 2;
    add().topOrder = 3;
    add();
    DatObject& stackable = add();
    stackable.stackable = true;
    stackable.setSize(1, 1, 1, 1, 1, 1, 1);
    add().fluidContainer = true;
    add().splash = true;
    add().charges = true;
    add().blocksWalk = true;
    add();
    // The look OUTFIT gets a larger size than the default, and the others need no more than a
    // sprite.
    for (int look = 1; look <= fixture::OUTFIT_COUNT; ++look) {
        DatObject& outfit = dat.addOutfit();
        if (look == fixture::OUTFIT)
            outfit.setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = 1;
        else
            outfit.firstSpriteId = 1;
    }
    for (int i = 0; i < fixture::EFFECT_COUNT; ++i)
        dat.addEffect().firstSpriteId = 1;
    for (int i = 0; i < fixture::MISSILE_COUNT; ++i)
        dat.addMissile().firstSpriteId = 1;
    return dat;
}

std::string gameFixtureDatBytes()
{
    std::string bytes;
    buildDatFile(gameFixtureDat(), &bytes);
    return bytes;
}

// The floors an area message covers, in the order their tiles are sent. From floor 7 up to the sky
// it is 7 down to 0, eight floors. Below that it is two floors either way, cut at 15: z = 8 gives
// 6 to 10, and z = 15 gives 13, 14 and 15.
std::vector<int> areaFloors(int z)
{
    std::vector<int> floors;
    if (z <= 7) {
        for (int f = 7; f >= 0; --f)
            floors.push_back(f);
    } else {
        for (int f = z - 2; f <= z + 2 && f <= 15; ++f)
            floors.push_back(f);
    }
    return floors;
}

// Keeps the low byte alone, which is why the wider writers can pass their value on without masking
// it.
GameMessageWriter& GameMessageWriter::u8(uint32_t v)
{
    m_bytes.push_back(static_cast<uint8_t>(v));
    return *this;
}

// Low byte first: 0x0161 is written as 61 01.
GameMessageWriter& GameMessageWriter::u16(uint32_t v)
{
    u8(v);
    return u8(v >> 8);
}

GameMessageWriter& GameMessageWriter::u32(uint32_t v)
{
    u16(v);
    return u16(v >> 16);
}

// The length goes first in 16 bits, so the string must be shorter than 65536 bytes. No terminator
// is written.
GameMessageWriter& GameMessageWriter::str(const std::string& s)
{
    u16(static_cast<uint32_t>(s.size()));
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return *this;
}

GameMessageWriter& GameMessageWriter::pos(uint32_t x, uint32_t y, uint32_t z)
{
    u16(x);
    u16(y);
    return u8(z);
}

GameMessageWriter& GameMessageWriter::raw(const Bytes& b)
{
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
}

// Characters that are not hex digits are passed over, so the text may be spaced freely: "0A 1e"
// gives the bytes 0A and 1E. A digit left without a partner at the end writes nothing.
GameMessageWriter& GameMessageWriter::hex(const std::string& hex)
{
    int high = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            u8(uint32_t(high << 4 | v));
            high = -1;
        }
    }
    return *this;
}

GameMessageWriter& GameMessageWriter::item(uint16_t id)
{
    return u16(id);
}

GameMessageWriter& GameMessageWriter::countedItem(uint16_t id, uint8_t count)
{
    u16(id);
    return u8(count);
}

// Before version 780 the charges byte is absent, and the item looks like a plain one on the wire.
GameMessageWriter& GameMessageWriter::chargedItem(uint16_t id, uint8_t charges)
{
    u16(id);
    if (m_version >= 780)
        u8(charges);
    return *this;
}

// The look type is 16 bits wide from version 780 on and 8 bits before. Look type 0 means the
// creature looks like an item: the item id follows in place of the colours and addons, so the two
// forms differ in length.
GameMessageWriter& GameMessageWriter::outfit(const WireOutfit& o)
{
    if (m_version >= 780)
        u16(o.lookType);
    else
        u8(o.lookType);
    if (o.lookType == 0)
        return u16(o.lookItem);
    u8(o.head);
    u8(o.body);
    u8(o.legs);
    u8(o.feet);
    return u8(o.addons);
}

// The part that new and known creatures share. From version 853 on the emblem is sent just for a
// new creature, while the walk-blocking byte follows in both cases.
GameMessageWriter& GameMessageWriter::creatureBlock(const WireCreature& c, bool isNew)
{
    u8(c.health);
    u8(c.direction);
    outfit(c.outfit);
    u8(c.lightLevel);
    u8(c.lightColor);
    u16(c.speed);
    u8(c.skull);
    u8(c.shield);
    if (m_version >= 853) {
        if (isNew)
            u8(c.emblem);
        u8(c.blocksWalk);
    }
    return *this;
}

// The 16-bit marker stands where an item id would, which is how a creature can be told from an
// item in a tile's stack.
GameMessageWriter& GameMessageWriter::newCreature(uint32_t removeId, uint32_t id, const std::string& name,
                                                  const WireCreature& c)
{
    u16(0x61);
    u32(removeId);
    u32(id);
    str(name);
    return creatureBlock(c, true);
}

GameMessageWriter& GameMessageWriter::knownCreature(uint32_t id, const WireCreature& c)
{
    u16(0x62);
    u32(id);
    return creatureBlock(c, false);
}

GameMessageWriter& GameMessageWriter::turn(uint32_t id, uint8_t direction)
{
    u16(0x63);
    u32(id);
    return u8(direction);
}

// Closes a tile and passes over `skip` positions after it. A skip of 5 is 0xFF05, written as 05
// FF.
GameMessageWriter& GameMessageWriter::end(uint8_t skip)
{
    return u16(0xFF00u | skip);
}

// Writes the tiles of an area, run-length coding the gaps between them. The map hands them over in
// rising index order, which the coding relies on. The first `carryIn` positions count as already
// passed over by an earlier area's last marker, and `carryOut` positions beyond this one are added
// to its own last marker.
GameMessageWriter& GameMessageWriter::area(int positions, const std::map<int, Bytes>& tiles, int carryIn,
                                           int carryOut)
{
    // pos: the first position not yet passed over; after a tile its marker must come at once.
    int pos = carryIn;
    bool afterTile = false;
    // Passes over `inside` positions of the area and `beyond` positions after it.
    auto passOver = [&](int inside, int beyond) {
        if (afterTile) {
            // The marker that closes a tile takes up to 255 positions with it. With 300 empty
            // positions after a tile it carries 255, and the loop below writes a marker of 44 for
            // the other 45.
            const int k = inside + beyond < 255 ? inside + beyond : 255;
            end(static_cast<uint8_t>(k));
            const int fromInside = k < inside ? k : inside;
            inside -= fromInside;
            beyond -= k - fromInside;
            pos += fromInside;
            afterTile = false;
        }
        // Without a tile to close, a marker uses up one position itself and so covers up to 256.
        // The 2016 positions of an empty floor-7 map take seven markers of 255 and one of 223.
        while (inside > 0) {
            // A marker in a position's place passes over that position and `low` more.
            const int rest = inside - 1 + beyond;
            const int low = rest < 255 ? rest : 255;
            end(static_cast<uint8_t>(low));
            // Splits what the marker covered into positions of this area and positions beyond it.
            // With 10 inside and 5 beyond, the marker is 14: ten come off the inside and five off
            // the beyond.
            const int fromInside = 1 + (low < inside - 1 ? low : inside - 1);
            beyond -= 1 + low - fromInside;
            inside -= fromInside;
            pos += fromInside;
        }
        // A marker has to start inside the area or close a tile, so what is left here has nothing
        // to carry it. It is reported, and the message goes on without it.
        if (beyond > 0)
            fprintf(stderr, "GameMessageWriter::area: %d positions cannot be carried\n", beyond);
    };
    for (const auto& tile : tiles) {
        // An index that carryIn has already passed over, or that lies outside the area, cannot be
        // written any more; the tile is reported and left out.
        if (tile.first < pos || tile.first >= positions) {
            fprintf(stderr, "GameMessageWriter::area: index %d is not available\n", tile.first);
            continue;
        }
        // Between neighbouring tiles the gap is 0, but the call is still needed: it writes the
        // FF00 marker that closes the first of them.
        passOver(tile.first - pos, 0);
        raw(tile.second);
        pos = tile.first + 1;
        afterTile = true;
    }
    // Closes the last tile, if there is one, and covers the rest of the area together with the
    // carry.
    passOver(positions - pos, carryOut);
    return *this;
}

GameMessageWriter& GameMessageWriter::enterGame(uint32_t playerId, uint8_t flag)
{
    u8(0x0A);
    u32(playerId);
    u16(0x32);
    return u8(flag);
}

// The number of bytes depends on the version: 28 up to 800, 22 from 801 to 829 and 23 from 830 on.
// There is no length on the wire, so a wrong count would shift what follows in the message.
GameMessageWriter& GameMessageWriter::gmActions(uint8_t value)
{
    u8(0x0B);
    const int count = m_version <= 800 ? 28 : m_version < 830 ? 22 : 23;
    for (int i = 0; i < count; ++i)
        u8(value);
    return *this;
}

GameMessageWriter& GameMessageWriter::ping()
{
    return u8(0x1E);
}

// Each floor is 18 columns by 14 rows, or 252 positions. On floor 7 the area has 8 * 252 = 2016
// positions, on floor 8 it has 5 * 252 = 1260.
GameMessageWriter& GameMessageWriter::mapDescription(uint32_t x, uint32_t y, uint32_t z,
                                                     const std::map<int, Bytes>& tiles, int carryIn,
                                                     int carryOut)
{
    u8(0x64);
    pos(x, y, z);
    return area(static_cast<int>(areaFloors(static_cast<int>(z)).size()) * 18 * 14, tiles, carryIn, carryOut);
}

// The opcodes 0x65 and 0x67 bring a row of 18 tiles per floor, the others a column of 14. On floor
// 7 that makes 144 or 112 positions.
GameMessageWriter& GameMessageWriter::step(uint8_t opcode, uint32_t z, const std::map<int, Bytes>& tiles,
                                           int carryIn, int carryOut)
{
    u8(opcode);
    const int strip = (opcode == 0x65 || opcode == 0x67) ? 18 : 14;
    return area(static_cast<int>(areaFloors(static_cast<int>(z)).size()) * strip, tiles, carryIn, carryOut);
}

// The stack position is the one on the old tile before the move, so it must be looked up before
// the world is changed.
GameMessageWriter& GameMessageWriter::creatureMove(uint32_t fx, uint32_t fy, uint32_t fz, uint8_t stackPos,
                                                   uint32_t tx, uint32_t ty, uint32_t tz)
{
    u8(0x6D);
    pos(fx, fy, fz);
    u8(stackPos);
    return pos(tx, ty, tz);
}

// Capacity grows from 16 to 32 bits at version 830. The level and magic percents, soul and stamina
// are there from 760 on.
GameMessageWriter& GameMessageWriter::playerStats(const WireStats& s)
{
    u8(0xA0);
    u16(s.health);
    u16(s.maxHealth);
    if (m_version >= 830)
        u32(s.capacity);
    else
        u16(s.capacity);
    u32(s.experience);
    u16(s.level);
    if (m_version >= 760)
        u8(s.levelPercent);
    u16(s.mana);
    u16(s.maxMana);
    u8(s.magicLevel);
    if (m_version >= 760) {
        u8(s.magicPercent);
        u8(s.soul);
        u16(s.stamina);
    }
    return *this;
}

// Writes seven skills whatever the vectors hold: missing entries go out as 0 and extra ones are
// ignored. Before version 760 the percents are left out.
GameMessageWriter& GameMessageWriter::playerSkills(const std::vector<uint8_t>& levels,
                                                   const std::vector<uint8_t>& percents)
{
    u8(0xA1);
    for (size_t i = 0; i < 7; ++i) {
        u8(i < levels.size() ? levels[i] : 0);
        if (m_version >= 760)
            u8(i < percents.size() ? percents[i] : 0);
    }
    return *this;
}

// Writes the head of the message; the caller must add `count` items after it.
GameMessageWriter& GameMessageWriter::containerOpen(uint8_t index, uint16_t itemId, const std::string& name,
                                                    uint8_t capacity, uint8_t hasParent, uint8_t count)
{
    u8(0x6E);
    u8(index);
    u16(itemId);
    str(name);
    u8(capacity);
    u8(hasParent);
    return u8(count);
}

GameMessageWriter& GameMessageWriter::tradeOffer(bool own, const std::string& trader, uint8_t count)
{
    u8(own ? 0x7D : 0x7E);
    str(trader);
    return u8(count);
}

GameMessageWriter& GameMessageWriter::shopOffer(uint16_t itemId, uint8_t subtype, const std::string& name,
                                                uint32_t buy, uint32_t sell)
{
    u16(itemId);
    u8(subtype);
    str(name);
    // Not kept by the client: a value unlike any price, so a misread shows.
    if (m_version >= 830)
        u32(0x77777777);
    u32(buy);
    return u32(sell);
}

// Before version 830 the message ends after the money and the goods are dropped. The count is one
// byte, so at most 255 goods fit.
GameMessageWriter& GameMessageWriter::playerGoods(uint32_t money,
                                                  const std::vector<std::pair<uint16_t, uint8_t>>& goods)
{
    u8(0x7B);
    u32(money);
    if (m_version >= 830) {
        u8(static_cast<uint32_t>(goods.size()));
        for (const auto& g : goods) {
            u16(g.first);
            u8(g.second);
        }
    }
    return *this;
}

// The text, and a position where the class needs one, are left to the caller, as makeSession does.
// The statement id and the level are there from version 780 on.
GameMessageWriter& GameMessageWriter::creatureSpeak(uint32_t statementId, const std::string& name,
                                                    uint16_t level, uint8_t wireClass)
{
    u8(0xAA);
    if (m_version >= 780)
        u32(statementId);
    str(name);
    if (m_version >= 780)
        u16(level);
    return u8(wireClass);
}

Bytes things(int version, void (*fill)(GameMessageWriter&))
{
    GameMessageWriter w(version);
    fill(w);
    return w.bytes();
}

// Each record has a head of six bytes, the time in four and the length in two, low byte first:
// time 300 is 2C 01 00 00. A message must be shorter than 65536 bytes for its length to fit.
void SessionWriter::add(uint32_t time, const Bytes& message)
{
    const uint32_t n = static_cast<uint32_t>(message.size());
    const char head[6] = {char(time),       char(time >> 8), char(time >> 16),
                          char(time >> 24), char(n),         char(n >> 8)};
    m_image.append(head, sizeof head);
    m_image.append(message.begin(), message.end());
    ++m_records;
}

// The bytes go in without a head, and the record count stays as it was.
void SessionWriter::addRaw(const Bytes& bytes)
{
    m_image.append(bytes.begin(), bytes.end());
}

bool SessionWriter::save(const std::string& path) const
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(m_image.data(), 1, m_image.size(), f) == m_image.size();
    // Buffered bytes may first fail to reach the disk when the file is closed, so that result
    // counts too. The close stands on the left so that it happens even after a short write.
    return fclose(f) == 0 && ok;
}

namespace {

// What the session's server knows of the tiles on floor 7, to send valid stack positions.
class SessionWorld {
public:
    explicit SessionWorld(int version) : m_version(version) {}

    // One map key per tile, with x in the upper 32 bits and y in the lower.
    static uint64_t key(uint32_t x, uint32_t y) { return (uint64_t(x) << 32) | y; }

    // The things every floor-7 tile starts with, in stack order: (order, item id).
    static std::vector<std::pair<int, uint16_t>> startingThings(uint32_t x, uint32_t y)
    {
        // What lies on a tile follows from its coordinates alone, so describing it again gives the
        // same things. At (1000, 1000) the sum 2000 leaves 2 by 3 and 0 by 5, giving GROUND and
        // BORDER, and neither of the last two tests holds. Order 4 is kept for creatures.
        std::vector<std::pair<int, uint16_t>> t;
        t.push_back({0, (x + y) % 3 == 0 ? uint16_t(fixture::GROUND_2) : uint16_t(fixture::GROUND)});
        if ((x + y) % 5 == 0)
            t.push_back({1, fixture::BORDER});
        if ((x * 7 + y) % 11 == 0)
            t.push_back({5, fixture::PLAIN});
        if ((x + y * 3) % 13 == 0)
            t.push_back({5, fixture::STACKABLE});
        return t;
    }

    // The description of the tile at (x, y): its things, creatures standing there among them.
    Bytes describe(uint32_t x, uint32_t y)
    {
        std::vector<std::pair<int, uint32_t>>& stack = m_tiles[key(x, y)];
        // The tile starts afresh, so changes made to it since an earlier description are
        // forgotten. From here on the message and the mirrored stack get the same things in the
        // same order.
        stack.clear();
        GameMessageWriter w(m_version);
        for (const auto& t : startingThings(x, y)) {
            // Creatures stand between the top items and the others.
            if (t.first == 5)
                placeCreaturesAt(w, stack, x, y);
            if (t.second == fixture::STACKABLE)
                w.countedItem(t.second, uint8_t(1 + (x + y) % 100));
            else
                w.item(t.second);
            stack.push_back({t.first, t.second});
        }
        // Serves tiles without an order 5 item. Where creatures were already placed in the loop,
        // onStack keeps them from being sent twice.
        placeCreaturesAt(w, stack, x, y);
        return w.bytes();
    }

    struct Walker {
        uint32_t id;
        std::string name;
        uint32_t x, y;
        // Set once the creature has been sent with its name; after that the short form is used.
        bool known;
    };
    // Filled before the first tile is described. makeSession holds references into this vector
    // while it steps, so it must not grow after that.
    std::vector<Walker>& creatures() { return m_creatures; }

    // The creature's stack position on its tile.
    int stackPosOf(const Walker& c)
    {
        const std::vector<std::pair<int, uint32_t>>& stack = m_tiles[key(c.x, c.y)];
        // Item and creature ids share one field, so the order 4 has to match as well. The result
        // is -1 if the creature is not in the mirrored stack of its tile.
        for (size_t i = 0; i < stack.size(); ++i)
            if (stack[i].first == 4 && stack[i].second == c.id)
                return static_cast<int>(i);
        return -1;
    }

    // A creature steps from its tile to (x, y): what Tile::removeThing and addThing do.
    void move(Walker& c, uint32_t x, uint32_t y)
    {
        std::vector<std::pair<int, uint32_t>>& from = m_tiles[key(c.x, c.y)];
        for (size_t i = 0; i < from.size(); ++i) {
            if (from[i].first == 4 && from[i].second == c.id) {
                from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        c.x = x;
        c.y = y;
        // Before version 853 the creature goes in front of creatures already on the tile, from
        // then on behind them.
        insertByOrder(m_tiles[key(x, y)], 4, c.id, m_version < 853);
    }

    // An item added by stack order (pushed); its stack position.
    int addItem(uint32_t x, uint32_t y, int order, uint16_t id)
    {
        return insertByOrder(m_tiles[key(x, y)], order, id, true);
    }

    // The stack position of the last item of this id on the tile, or -1.
    int findItem(uint32_t x, uint32_t y, uint16_t id)
    {
        const std::vector<std::pair<int, uint32_t>>& stack = m_tiles[key(x, y)];
        // Runs from the end of the stack, skipping creatures, whose ids share the field with item
        // ids.
        for (size_t i = stack.size(); i-- > 0;)
            if (stack[i].first != 4 && stack[i].second == id)
                return static_cast<int>(i);
        return -1;
    }

    // The position must be one that findItem has just given, not its -1.
    void removeAt(uint32_t x, uint32_t y, int stackPos)
    {
        std::vector<std::pair<int, uint32_t>>& stack = m_tiles[key(x, y)];
        stack.erase(stack.begin() + stackPos);
    }

    void replaceAt(uint32_t x, uint32_t y, int stackPos, uint16_t id)
    {
        m_tiles[key(x, y)][stackPos].second = id;
    }

    size_t thingCount(uint32_t x, uint32_t y) { return m_tiles[key(x, y)].size(); }

private:
    static bool onStack(const std::vector<std::pair<int, uint32_t>>& stack, uint32_t id)
    {
        for (const auto& s : stack)
            if (s.first == 4 && s.second == id)
                return true;
        return false;
    }

    void placeCreaturesAt(GameMessageWriter& w, std::vector<std::pair<int, uint32_t>>& stack, uint32_t x,
                          uint32_t y)
    {
        for (Walker& c : m_creatures)
            if (c.x == x && c.y == y && !onStack(stack, c.id))
                placeCreature(w, stack, c);
    }

    void placeCreature(GameMessageWriter& w, std::vector<std::pair<int, uint32_t>>& stack, Walker& c)
    {
        WireCreature block;
        block.direction = 2;
        block.health = 100;
        // Looks and colours follow from the id, so a creature appears the same whenever it is
        // sent. The products are cut to their low byte.
        block.outfit.lookType = c.id % 2 ? fixture::OUTFIT : fixture::OUTFIT_2;
        block.outfit.head = uint8_t(c.id * 7);
        block.outfit.body = uint8_t(c.id * 11);
        block.outfit.legs = uint8_t(c.id * 13);
        block.outfit.feet = uint8_t(c.id * 17);
        if (c.known) {
            w.knownCreature(c.id, block);
        } else {
            w.newCreature(0, c.id, c.name, block);
            c.known = true;
        }
        stack.push_back({4, c.id});
    }

    // Returns the index the thing got. With `push` it goes before things of its own order,
    // otherwise after them: order 4 put into a stack of orders 0, 1, 4, 5 lands at index 2 with
    // push and at 3 without.
    static int insertByOrder(std::vector<std::pair<int, uint32_t>>& stack, int order, uint32_t id, bool push)
    {
        size_t at = 0;
        while (at < stack.size() && (push ? stack[at].first < order : stack[at].first <= order))
            ++at;
        // The ground stays first.
        if (at == 0 && !stack.empty() && stack[0].first == 0)
            at = 1;
        stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(at), {order, id});
        return static_cast<int>(at);
    }

    int m_version;
    std::map<uint64_t, std::vector<std::pair<int, uint32_t>>> m_tiles;
    std::vector<Walker> m_creatures;
};

const uint32_t PLAYER_ID = 0x10000001;
const uint32_t START_X = 1000;
const uint32_t START_Y = 1000;
const uint32_t FLOOR = 7;
const int STEP_MS = 200;

}  // namespace

// Gives a login message, the map and then one message per step, with rising times. The player
// walks a rectangle of 40 east, 25 south, 40 west and 25 north, so it is back at the start after
// 130 steps. Nothing is random: the same version and step count give the same session.
std::vector<SessionMessage> makeSession(int version, int steps)
{
    std::vector<SessionMessage> out;
    SessionWorld world(version);
    // Player first, the others around it on rows and columns of their own, so no two ever
    // step onto one tile.
    const int offsets[][2] = {{0, 0}, {-3, -2}, {2, 3}, {4, -4}, {-5, 1}, {6, 5}};
    const char* const names[] = {"Knight", "Rat", "Troll", "Orc", "Wolf", "Bear"};
    for (int i = 0; i < 6; ++i)
        world.creatures().push_back({i == 0 ? PLAYER_ID : 0x40000000u + uint32_t(i), names[i],
                                     uint32_t(int(START_X) + offsets[i][0]),
                                     uint32_t(int(START_Y) + offsets[i][1]), false});
    uint32_t px = START_X, py = START_Y;
    uint32_t time = 0;

    {
        GameMessageWriter w(version);
        w.enterGame(PLAYER_ID).gmActions();
        w.u8(0x82).u8(200).u8(215);
        out.push_back({time, w.bytes()});
    }
    {
        // The map: every floor-7 position described, the other floors passed over.
        std::map<int, Bytes> tiles;
        for (int c = 0; c < 18; ++c)
            for (int r = 0; r < 14; ++r)
                tiles[GameMessageWriter::areaIndex(0, c, r, 18, 14)] = world.describe(px - 8 + c, py - 6 + r);
        GameMessageWriter w(version);
        w.mapDescription(px, py, FLOOR, tiles);
        out.push_back({time += 100, w.bytes()});
    }

    // Direction by leg: east, south, west, north.
    const int legs[] = {40, 25, 40, 25};
    // The opcodes and the two tables below share the leg as index, so the four must keep the same
    // order.
    const uint8_t opcodes[] = {0x66, 0x67, 0x68, 0x65};
    const int dx[] = {1, 0, -1, 0};
    const int dy[] = {0, 1, 0, -1};
    int leg = 0, inLeg = 0;
    bool itemDown = false;
    uint32_t itemX = 0, itemY = 0;
    for (int s = 1; s <= steps; ++s) {
        // Tested before the step is counted: steps 1 to 40 go east, and step 41 is the first to
        // the south.
        if (inLeg == legs[leg]) {
            leg = (leg + 1) % 4;
            inLeg = 0;
        }
        ++inLeg;
        GameMessageWriter w(version);
        SessionWorld::Walker& player = world.creatures()[0];
        const uint32_t nx = px + uint32_t(dx[leg]);
        const uint32_t ny = py + uint32_t(dy[leg]);
        // The stack position is read while the world still has the player on the old tile. The
        // world moves after that, and the strip below is worked out from the new place.
        w.creatureMove(px, py, FLOOR, uint8_t(world.stackPosOf(player)), nx, ny, FLOOR);
        world.move(player, nx, ny);
        px = nx;
        py = ny;

        // The strip that comes into view, on floor 7 only.
        std::map<int, Bytes> tiles;
        const bool row = opcodes[leg] == 0x65 || opcodes[leg] == 0x67;
        for (int i = 0; i < (row ? 18 : 14); ++i) {
            // On a step east to x = 1001 the new column is 1010, and its rows run from py - 6 to
            // py + 7. The start offsets keep the other creatures off this strip.
            uint32_t x = row ? px - 8 + uint32_t(i) : (dx[leg] > 0 ? px + 9 : px - 8);
            uint32_t y = row ? (dy[leg] > 0 ? py + 7 : py - 6) : py - 6 + uint32_t(i);
            tiles[i] = world.describe(x, y);
        }
        w.step(opcodes[leg], FLOOR, tiles);

        for (size_t i = 1; i < world.creatures().size(); ++i) {
            SessionWorld::Walker& c = world.creatures()[i];
            // The others take the same step as the player, which keeps their distances and keeps
            // them in view.
            const int sp = world.stackPosOf(c);
            if (sp < 0)
                continue;
            w.creatureMove(c.x, c.y, FLOOR, uint8_t(sp), c.x + uint32_t(dx[leg]), c.y + uint32_t(dy[leg]),
                           FLOOR);
            world.move(c, c.x + uint32_t(dx[leg]), c.y + uint32_t(dy[leg]));
        }
        // Picks one of the five others, not the player: step 7 gives index 3. The events below
        // come at different intervals, so their mix varies from step to step.
        const SessionWorld::Walker& target = world.creatures()[1 + s % 5];
        if (s % 3 == 0)
            w.u8(0x8C).u32(target.id).u8(uint8_t(100 - s % 90));
        if (s % 4 == 0)
            w.u8(0x83).pos(px, py, FLOOR).u8(uint8_t(1 + s % fixture::EFFECT_COUNT));
        if (s % 5 == 0)
            w.u8(0x85)
                .pos(target.x, target.y, FLOOR)
                .pos(px, py, FLOOR)
                .u8(uint8_t(1 + s % fixture::MISSILE_COUNT));
        if (s % 6 == 0)
            w.u8(0x84).pos(target.x, target.y, FLOOR).u8(uint8_t(s % 216)).str(std::to_string(s % 97));
        if (s % 9 == 0)
            w.u8(0x8D).u32(target.id).u8(uint8_t(s % 8)).u8(uint8_t(s % 216));
        if (s % 10 == 0)
            w.u8(0x8F).u32(target.id).u16(uint16_t(200 + s % 100));
        if (s % 12 == 0)
            w.u8(0x6B).pos(target.x, target.y, FLOOR).u8(1).u16(0x63).u32(target.id).u8(uint8_t(s % 4));
        if (s % 15 == 0)
            w.u8(0x86).u32(target.id).u8(uint8_t(s % 216));
        // Public speech: its class is 1 in every numbering.
        if (s % 7 == 0)
            w.creatureSpeak(uint32_t(s), target.name, uint16_t(10 + s % 90), 1)
                .pos(target.x, target.y, FLOOR)
                .str("step " + std::to_string(s));
        // An item dropped beside the player, changed, and picked up again.
        if (s % 8 == 1 && !itemDown && world.thingCount(px, py + 1) < 9) {
            // The place is remembered because the player walks on before the item is changed two
            // steps later and removed four steps later.
            itemX = px;
            itemY = py + 1;
            // The world must learn of the item even though its position is not sent, or later
            // stack positions on this tile would be wrong.
            const int sp = world.addItem(itemX, itemY, 5, fixture::PLAIN);
            w.u8(0x6A).pos(itemX, itemY, FLOOR);
            if (version >= 841)
                w.u8(255);
            w.item(fixture::PLAIN);
            (void)sp;
            itemDown = true;
        } else if (s % 8 == 3 && itemDown) {
            // This may find a PLAIN item the tile started with instead of the dropped one. Either
            // will do, since message and world change the same index. Index 0 is the ground, hence
            // the test for more than 0.
            const int sp = world.findItem(itemX, itemY, fixture::PLAIN);
            if (sp > 0) {
                w.u8(0x6B).pos(itemX, itemY, FLOOR).u8(uint8_t(sp)).item(fixture::PLAIN_2);
                world.replaceAt(itemX, itemY, sp, fixture::PLAIN_2);
            }
        } else if (s % 8 == 5 && itemDown) {
            // No tile starts with PLAIN_2, so this finds the item that was changed.
            const int sp = world.findItem(itemX, itemY, fixture::PLAIN_2);
            if (sp > 0) {
                w.u8(0x6C).pos(itemX, itemY, FLOOR).u8(uint8_t(sp));
                world.removeAt(itemX, itemY, sp);
            }
            // Cleared even if nothing was found, so that a later step can drop an item again.
            itemDown = false;
        }
        out.push_back({time += STEP_MS, w.bytes()});
        // A ping travels as a message of its own, 10 ms after the step: step 25 is at 5100 and its
        // ping at 5110. The steps after it are later by those 10 ms.
        if (s % 25 == 0) {
            GameMessageWriter p(version);
            p.ping();
            out.push_back({time += 10, p.bytes()});
        }
    }
    return out;
}

// The same session packed as records, in memory; writing it to disk is left to the caller through
// save.
SessionWriter makeSessionRecord(int version, int steps)
{
    SessionWriter record;
    for (const SessionMessage& m : makeSession(version, steps))
        record.add(m.time, m.bytes);
    return record;
}

}  // namespace testsupport
