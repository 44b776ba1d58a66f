#include "net/protocol_game.h"

#include <cstdio>
#include <string>

#include "net/protocol_events.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/direction.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

// The map, floor and tile messages (0x64 to 0x6D, 0xBE, 0xBF) and the readers of things (items,
// creatures, tile descriptions) that the other parsers use.

namespace {

const char* const ERROR_U8 = "Error reading U8: name.";
const char* const ERROR_U16 = "Error reading U16: name.";

// A description's things end at a U16 of this value or more; its low byte is the skip count.
const uint16_t END_MARKER = 0xFF00;
// Tile update: the tile is emptied and nothing follows.
const uint16_t TILE_CLEAR = 0xFF01;
const int MAX_DESCRIBED_THINGS = 10;
const int HIGHEST_FLOOR = Map::FLOOR_COUNT - 1;
const int GROUND_FLOOR = Map::GROUND_FLOOR;
const int AREA_WIDTH = Map::AREA_WIDTH;
const int AREA_HEIGHT = Map::AREA_HEIGHT;
const int PLAYER_COLUMN = Map::PLAYER_COLUMN;
const int PLAYER_ROW = Map::PLAYER_ROW;
// A step brings in the row or column at the far edge of the area.
const int EAST_EDGE = AREA_WIDTH - 1 - PLAYER_COLUMN;
const int SOUTH_EDGE = AREA_HEIGHT - 1 - PLAYER_ROW;

// The U16 that starts a thing: three creature records, or else an item's type id.
enum ThingTag : uint16_t {
    THING_NEW_CREATURE = 0x61,
    THING_KNOWN_CREATURE = 0x62,
    THING_CREATURE_TURN = 0x63
};

// The reads of a creature record that give 0 (or "") when too few bytes are left. They only read
// what is there, so the message's error flag stays for the reads that must not run short.
uint8_t lenientU8(NetworkMessage& m)
{
    return m.canRead(1) ? m.getU8() : 0;
}

uint16_t lenientU16(NetworkMessage& m)
{
    return m.canRead(2) ? m.getU16() : 0;
}

uint32_t lenientU32(NetworkMessage& m)
{
    return m.canRead(4) ? m.getU32() : 0;
}

// A length that was read stays consumed when its bytes are not all there.
std::string lenientString(NetworkMessage& m)
{
    uint16_t length = 0;
    if (!m.peekU16(length))
        return std::string();
    if (!m.canRead(2 + length)) {
        m.getU16();
        return std::string();
    }
    return m.getString();
}

// A thing read but not placed: an item is the caller's to delete; a creature stays registered.
void discard(Thing* thing)
{
    if (thing && !thing->getCreature())
        delete thing;
}

// A slot taken for a new id starts as a new creature, not as its last occupant.
void startNewCreature(Creature& c)
{
    c.resetWalkState();
    c.name.clear();
    c.health = 0;
    c.walkDirection = DIRECTION_NORTH;
    c.lookDirection = DIRECTION_NORTH;
    c.outfit = Outfit();
    c.lightLevel = 0;
    c.lightColor = 0;
    c.speed = 0;
    c.skull = 0;
    c.shield = 0;
    c.emblem = 0;
    c.blocksWalk = true;
    c.squareColor = 0;
    c.squareStart = 0;
    c.walkStart = 0;
    c.fromPosition = Position();
    c.position = Position();
}

// The item types whose records carry the count byte.
bool carriesCount(const ObjectType& type, bool chargesCount)
{
    return type.isStackable || type.isFluidContainer || type.isSplash || (chargesCount && type.hasCharges);
}

// In a tile description that keeps the things it describes again: reads the item record of that
// tag and keeps the tile's thing at the stack position for it (Tile::keepsItem); false, with
// nothing read, for anything else.
bool keepDescribedItem(NetworkMessage& message, Tile& tile, int stackPos, uint16_t tag, bool chargesCount)
{
    if (tag == THING_NEW_CREATURE || tag == THING_KNOWN_CREATURE || tag == THING_CREATURE_TURN)
        return false;
    const ObjectType* type = ObjectTypeRegistry::getInstance()->getItemType(tag);
    if (!type)
        return false;
    // What getThing would read, read only when it is all there; else getThing meets the end.
    const bool counted = carriesCount(*type, chargesCount);
    const int length = counted ? 3 : 2;
    if (message.hasReadError() || !message.canRead(length))
        return false;
    // The record's bytes are all there: read in place, and passed over only when kept.
    const int start = message.getReadPos();
    const uint8_t count = counted ? message.getBuffer()[start + 2] : 0;
    if (!tile.keepsItem(stackPos, tag, type, count))
        return false;
    message.setReadPos(start + length);
    return true;
}

Position offsetPosition(int x, int y, int z)
{
    return Position(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z));
}

}  // namespace

bool ProtocolGame::fail(const char* text)
{
    m_errorText = text;
    protocolErrorReport(*this, true);
    return false;
}

bool ProtocolGame::failRead(const NetworkMessage& message)
{
    return fail(message.readErrorText());
}

Item* ProtocolGame::getItem(NetworkMessage& message, int id)
{
    uint16_t itemId = 0;
    if (id == -1) {
        if (!message.getU16(itemId))
            return nullptr;
    } else if (id < 0 || id > 0xFFFF) {
        return nullptr;
    } else {
        itemId = static_cast<uint16_t>(id);
    }
    const ObjectType* type = ObjectTypeRegistry::getInstance()->getItemType(itemId);
    if (!type)
        return nullptr;
    uint8_t count = 0;
    if (carriesCount(*type, m_version.chargesCount) && !message.getU8(count))
        return nullptr;
    return Item::createItem(itemId, count);
}

bool ProtocolGame::getOutfit(NetworkMessage& message, Outfit& outfit)
{
    ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
    uint32_t lookType = 0;
    if (m_version.lookTypeU16) {
        uint16_t v = 0;
        if (!message.getU16(v))
            return fail(ERROR_U16);
        lookType = v;
    } else {
        uint8_t v = 0;
        if (!message.getU8(v))
            return fail(ERROR_U8);
        lookType = v;
    }
    outfit.lookType = lookType;

    if (lookType == 0) {
        uint16_t lookItem = 0;
        if (!message.getU16(lookItem))
            return false;
        if (lookItem != 0 && !types->getItemType(lookItem))
            return false;
        outfit.lookItem = lookItem;
        return true;
    }
    if (!types->getOutfitType(static_cast<uint16_t>(lookType)))
        return false;
    // Colours (0 to 255, for 133 palette entries) and addons are kept as received; only the
    // colouring looks them up, and it clamps.
    const uint8_t head = message.getU8();
    const uint8_t body = message.getU8();
    const uint8_t legs = message.getU8();
    const uint8_t feet = message.getU8();
    const uint8_t addons = message.getU8();
    if (message.hasReadError())
        return fail(ERROR_U8);
    outfit.head = head;
    outfit.body = body;
    outfit.legs = legs;
    outfit.feet = feet;
    outfit.addons = addons;
    return true;
}

Thing* ProtocolGame::readCreatureBlock(NetworkMessage& message, Creature* creature, bool isNew)
{
    const uint8_t health = lenientU8(message);
    creature->health = health;
    if (health > 100)
        return nullptr;
    // A new creature is announced once its name and health are stored.
    if (isNew)
        ProtocolEvents::onCreatureAppear(creature->id);
    ProtocolEvents::onCreatureChange(creature->id, health);

    uint8_t direction = 0;
    if (!message.getU8(direction) || direction >= FACING_DIRECTIONS)
        return nullptr;
    creature->lookDirection = direction;
    creature->walkDirection = direction;

    if (!getOutfit(message, creature->outfit))
        return nullptr;
    creature->loadOutfit();

    if (!message.canRead(6))
        return nullptr;
    creature->lightLevel = message.getU8();
    creature->lightColor = message.getU8();
    creature->speed = message.getU16();
    creature->skull = message.getU8();
    creature->shield = message.getU8();
    if (m_version.creatureMarks) {
        if (isNew)
            creature->emblem = lenientU8(message);
        creature->blocksWalk = lenientU8(message) == 1;
    }
    return creature;
}

Thing* ProtocolGame::getThing(NetworkMessage& message)
{
    Creatures* creatures = Creatures::getInstance();
    const uint16_t tag = lenientU16(message);
    switch (tag) {
    case THING_NEW_CREATURE: {
        const uint32_t removeId = lenientU32(message);
        creatures->removeCreature(removeId);
        ProtocolEvents::onCreatureDisappear(removeId);
        const uint32_t id = lenientU32(message);
        const bool known = creatures->getCreature(id) != nullptr;
        Creature* creature = creatures->addCreature(id);
        if (!creature)
            return nullptr;
        if (!known)
            startNewCreature(*creature);
        creature->name = lenientString(message);
        return readCreatureBlock(message, creature, true);
    }
    case THING_KNOWN_CREATURE: {
        Creature* creature = creatures->getCreature(lenientU32(message));
        if (!creature)
            return nullptr;
        return readCreatureBlock(message, creature, false);
    }
    case THING_CREATURE_TURN: {
        Creature* creature = creatures->getCreature(lenientU32(message));
        if (!creature)
            return nullptr;
        uint8_t direction = 0;
        if (!message.getU8(direction) || direction >= FACING_DIRECTIONS)
            return nullptr;
        creature->lookDirection = direction;
        return creature;
    }
    default: return getItem(message, tag);
    }
}

bool ProtocolGame::SetTileDescription(NetworkMessage& message, const Position& pos)
{
    Tile* tile = Map::getInstance()->setTile(pos.x, pos.y, pos.z);
    if (!tile)
        return false;
    // The tile is described again most of the time, often with the things it holds: those stay
    // (see Tile::keepsItem) while they match, and the rest goes before anything else is read or
    // reported. An item deleted once the types are unloaded says so, so then nothing stays.
    int kept = 0;
    uint16_t next = 0;
    // What the last peek found, while the read position is where it looked: a thing not kept is
    // not read, so the first add need not look again.
    bool peeked = false;
    bool found = false;
    if (!tile->holdsCreature() && ObjectTypeRegistry::getInstance()->isLoaded) {
        while (kept < MAX_DESCRIBED_THINGS) {
            found = message.peekU16(next);
            peeked = true;
            if (!found || next >= END_MARKER ||
                !keepDescribedItem(message, *tile, kept, next, m_version.chargesCount))
                break;
            ++kept;
            peeked = false;
        }
    }
    tile->clearFrom(kept);
    for (int n = kept + 1;; ++n) {
        if (!peeked)
            found = message.peekU16(next);
        peeked = false;
        if (!found)
            return fail(ERROR_U16);
        if (next >= END_MARKER) {
            ProtocolEvents::onTileUpdate(pos);
            return true;
        }
        if (n > MAX_DESCRIBED_THINGS) {
            puts("Too many things");
            return false;
        }
        Thing* thing = getThing(message);
        if (!thing) {
            puts("Failed to get thing");
            return false;
        }
        if (!tile->addThing(thing, false)) {
            discard(thing);
            puts("Failed to add thing");
            return false;
        }
    }
}

bool ProtocolGame::SetFloorDescription(NetworkMessage& message, int x, int y, int z, int width, int height,
                                       int offset)
{
    // Column by column: position p is column p / height, row p % height.
    const int count = width > 0 && height > 0 ? width * height : 0;
    // The column and row of position `at`: the next position is mostly the one after it.
    int at = -1, i = 0, j = -1;
    for (int p = 0; p < count; ++p) {
        if (m_tileSkip != 0) {
            // The positions passed over, at most to the end of this floor; the rest of the
            // count carries into the next floor or message.
            const int passed = int(m_tileSkip) < count - p ? int(m_tileSkip) : count - p;
            m_tileSkip = static_cast<uint16_t>(m_tileSkip - passed);
            p += passed - 1;
            continue;
        }
        uint16_t next = 0;
        if (!message.peekU16(next))
            return fail(ERROR_U16);
        if (next >= END_MARKER) {
            message.getU16();
            m_tileSkip = next & 0xFF;
            continue;
        }
        if (p == at + 1 && ++j == height) {
            j = 0;
            ++i;
        } else if (p != at + 1) {
            i = p / height;
            j = p % height;
        }
        at = p;
        if (!SetTileDescription(message, offsetPosition(x + i + offset, y + j + offset, z))) {
            puts("Failed to set tile descr");
            return false;
        }
        uint16_t marker = 0;
        if (!message.getU16(marker))
            return fail(ERROR_U16);
        m_tileSkip = marker & 0xFF;
    }
    return true;
}

bool ProtocolGame::SetMapDescription(NetworkMessage& message, int x, int y, int z, int width, int height)
{
    int first, last, step;
    if (z <= GROUND_FLOOR) {
        first = GROUND_FLOOR;
        last = 0;
        step = -1;
    } else {
        first = z - Map::UNDERGROUND_DEPTH;
        last = z + Map::UNDERGROUND_DEPTH < HIGHEST_FLOOR ? z + Map::UNDERGROUND_DEPTH : HIGHEST_FLOOR;
        step = 1;
    }
    for (int f = first; step > 0 ? f <= last : f >= last; f += step) {
        if (!SetFloorDescription(message, x, y, f, width, height, z - f)) {
            puts("Failed to set floor desc");
            return false;
        }
    }
    return true;
}

bool ProtocolGame::parseMapDescription(NetworkMessage& message)
{
    Position pos;
    if (!message.getPosition(pos))
        return failRead(message);
    // The floor must be one the map keeps lists for.
    if (pos.z > HIGHEST_FLOOR)
        return fail("Map description 0x64.");
    PlayerGlobals* player = PlayerGlobals::getInstance();
    player->position = pos;
    if (!SetMapDescription(message, int(pos.x) - PLAYER_COLUMN, int(pos.y) - PLAYER_ROW, int(pos.z),
                           AREA_WIDTH, AREA_HEIGHT))
        return fail("Map description 0x64.");
    ProtocolEvents::onCreatureAppear(player->playerId);
    return true;
}

bool ProtocolGame::parseStep(NetworkMessage& message, int dx, int dy, int cornerDx, int cornerDy, int width,
                             int height, const char* failText)
{
    // The position moves first and stays moved when the strip fails.
    Position& pos = PlayerGlobals::getInstance()->position;
    pos.x += static_cast<uint32_t>(dx);
    pos.y += static_cast<uint32_t>(dy);
    if (!SetMapDescription(message, int(pos.x) + cornerDx, int(pos.y) + cornerDy, int(pos.z), width, height))
        return fail(failText);
    ProtocolEvents::onStepAccepted();
    return true;
}

bool ProtocolGame::parseMoveNorth(NetworkMessage& message)
{
    return parseStep(message, 0, -1, -PLAYER_COLUMN, -PLAYER_ROW, AREA_WIDTH, 1, "Map description 0x65.");
}

bool ProtocolGame::parseMoveEast(NetworkMessage& message)
{
    return parseStep(message, 1, 0, EAST_EDGE, -PLAYER_ROW, 1, AREA_HEIGHT, "Map description 0x66.");
}

bool ProtocolGame::parseMoveSouth(NetworkMessage& message)
{
    return parseStep(message, 0, 1, -PLAYER_COLUMN, SOUTH_EDGE, AREA_WIDTH, 1, "Map description 0x67.");
}

bool ProtocolGame::parseMoveWest(NetworkMessage& message)
{
    return parseStep(message, -1, 0, -PLAYER_COLUMN, -PLAYER_ROW, 1, AREA_HEIGHT, "Map description 0x68.");
}

bool ProtocolGame::parseFloorChangeUp(NetworkMessage& message)
{
    PlayerGlobals* player = PlayerGlobals::getInstance();
    const Position old = player->position;
    // There is no floor above 0.
    if (old.z == 0)
        return fail("Floor change up 0xBE - z = 0.");
    Position& pos = player->position;
    pos.z = old.z - 1;
    const int x = int(old.x) - PLAYER_COLUMN;
    const int y = int(old.y) - PLAYER_ROW;
    const int z = int(pos.z);
    if (z == GROUND_FLOOR) {
        for (int f = 5; f >= 0; --f)
            if (!SetFloorDescription(message, x, y, f, AREA_WIDTH, AREA_HEIGHT, 8 - f))
                return fail("Set Floor Desc z = 7 0xBE.");
    } else if (z > GROUND_FLOOR) {
        if (!SetFloorDescription(message, x, y, z - 2, AREA_WIDTH, AREA_HEIGHT, 3))
            return fail("Set Floor Desc  z > 7 0xBE.");
    }
    pos.x += 1;
    pos.y += 1;
    ProtocolEvents::onCreatureMove(player->playerId, old, pos);
    return true;
}

bool ProtocolGame::parseFloorChangeDown(NetworkMessage& message)
{
    PlayerGlobals* player = PlayerGlobals::getInstance();
    const Position old = player->position;
    // There is no floor below 15.
    if (old.z >= uint32_t(HIGHEST_FLOOR))
        return fail("Floor change down 0xBF - z = 15.");
    Position& pos = player->position;
    pos.z = old.z + 1;
    const int x = int(old.x) - PLAYER_COLUMN;
    const int y = int(old.y) - PLAYER_ROW;
    const int z = int(pos.z);
    if (z == GROUND_FLOOR + 1) {
        for (int f = 8; f <= 10; ++f)
            if (!SetFloorDescription(message, x, y, f, AREA_WIDTH, AREA_HEIGHT, 7 - f))
                return fail("Set Floor Desc  z = 8 0xBF.");
    } else if (z > GROUND_FLOOR + 1 && z < 14) {
        if (!SetFloorDescription(message, x, y, z + 2, AREA_WIDTH, AREA_HEIGHT, -3))
            return fail("Set Floor Desc  z > 8 && z < 14 0xBF.");
    }
    pos.x -= 1;
    pos.y -= 1;
    ProtocolEvents::onCreatureMove(player->playerId, old, pos);
    return true;
}

bool ProtocolGame::parseTileUpdate(NetworkMessage& message)
{
    Position pos;
    if (!message.getPosition(pos))
        return failRead(message);
    uint16_t next = 0;
    if (!message.peekU16(next))
        return fail(ERROR_U16);
    if (next == TILE_CLEAR) {
        message.getU16();
        Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z);
        if (!tile)
            return fail("Tile Update - !tile.");
        tile->clear();
        return true;
    }
    if (!SetTileDescription(message, pos))
        return fail("Tile Update - SetTileDescription.");
    // The end marker's skip count means nothing here.
    message.getU16();
    return true;
}

bool ProtocolGame::parseTileAdd(NetworkMessage& message)
{
    Position pos;
    uint8_t stackPos = 0;
    message.getPosition(pos);
    if (m_version.tileAddStackPos)
        message.getU8(stackPos);
    if (message.hasReadError())
        return failRead(message);
    Thing* thing = getThing(message);
    if (!thing)
        return fail("Tile Add - getThing.");
    Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z);
    if (!tile) {
        discard(thing);
        return fail("Tile Add - !tile.");
    }
    const bool placed = m_version.tileAddStackPos ? tile->insertThing(thing, stackPos)
                                                  : tile->addThing(thing, m_version.pushOnAdd);
    if (!placed) {
        discard(thing);
        return fail("Tile Add - addThing.");
    }
    ProtocolEvents::onTileUpdate(pos);
    return true;
}

bool ProtocolGame::parseTileTransform(NetworkMessage& message)
{
    Position pos;
    message.getPosition(pos);
    const uint8_t stackPos = message.getU8();
    const uint16_t id = message.getU16();
    if (message.hasReadError())
        return failRead(message);

    if (id == THING_NEW_CREATURE || id == THING_KNOWN_CREATURE || id == THING_CREATURE_TURN) {
        const uint32_t creatureId = message.getU32();
        const uint8_t direction = message.getU8();
        if (message.hasReadError())
            return failRead(message);
        Creature* creature = Creatures::getInstance()->getCreature(creatureId);
        if (!creature)
            return fail("Tile Transform - !creature.");
        if (direction >= FACING_DIRECTIONS)
            return fail("Tile Transform - direction > 3.");
        creature->lookDirection = direction;
        ProtocolEvents::onTileUpdate(pos);
        return true;
    }

    Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z);
    if (!tile)
        return fail("Tile Transform - !tile.");
    Thing* old = tile->getThingByStackPos(stackPos);
    if (!old)
        return fail("Tile Transform - !thing.");
    // The new item is read before the old thing goes, so a short or unknown one loses nothing.
    Item* item = getItem(message, id);
    if (!item)
        return fail("Tile Transform - insertThing.");
    if (!tile->removeThing(old)) {
        delete item;
        return fail("Tile Transform - removeThing.");
    }
    discard(old);
    if (!tile->insertThing(item, stackPos)) {
        delete item;
        return fail("Tile Transform - insertThing.");
    }
    ProtocolEvents::onTileUpdate(pos);
    return true;
}

bool ProtocolGame::parseTileRemove(NetworkMessage& message)
{
    Position pos;
    message.getPosition(pos);
    const uint8_t stackPos = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z);
    if (!tile)
        return fail("Tile Remove - !tile.");
    Thing* thing = tile->getThingByStackPos(stackPos);
    if (!thing)
        return true;
    if (Creature* creature = thing->getCreature()) {
        creature->position = Position();
        ProtocolEvents::onCreatureMove(creature->id, pos, Position());
    }
    if (!tile->removeThing(thing))
        return fail("Tile Remove - removeThing.");
    discard(thing);
    ProtocolEvents::onTileUpdate(pos);
    return true;
}

bool ProtocolGame::parseCreatureMove(NetworkMessage& message)
{
    Position from, to;
    message.getPosition(from);
    const uint8_t stackPos = message.getU8();
    message.getPosition(to);
    if (message.hasReadError())
        return failRead(message);
    if (stackPos > 9)
        return fail("Creature move - oldStackpos.");
    Map* map = Map::getInstance();
    Tile* oldTile = map->getTile(from.x, from.y, from.z);
    // Looked up at once (a lookup changes nothing), so that the new tile, which the add reads,
    // loads while the creature is taken off the old one.
    Tile* newTile = map->getTile(to.x, to.y, to.z);
    if (newTile) {
        __builtin_prefetch(newTile);
        __builtin_prefetch(reinterpret_cast<const char*>(newTile) + 64);
    }
    if (!oldTile)
        return fail("Creature move - !tile old.");
    Thing* thing = oldTile->getThingByStackPos(stackPos);
    if (!thing)
        return true;
    Creature* creature = thing->getCreature();
    if (!creature)
        return fail("Creature move - !creature.");
    if (!oldTile->removeThing(creature))
        return fail("Creature move - removeThing.");
    if (!newTile)
        return fail("Creature move - !tile new.");
    if (!newTile->addThing(creature, m_version.pushOnAdd))
        return fail("Creature move - addThing.");
    ProtocolEvents::onCreatureMove(creature->id, from, to);
    creature->setMoving(from, to);

    // A diagonal step faces east or west.
    int direction = -1;
    if (to.x < from.x)
        direction = DIRECTION_WEST;
    else if (to.x > from.x)
        direction = DIRECTION_EAST;
    else if (to.y < from.y)
        direction = DIRECTION_NORTH;
    else if (to.y > from.y)
        direction = DIRECTION_SOUTH;
    if (direction >= 0) {
        creature->lookDirection = uint32_t(direction);
        creature->walkDirection = uint32_t(direction);
    }
    return true;
}
