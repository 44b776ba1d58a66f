/*
 * Decodes server messages field by field and passes the results to the player globals, a creature,
 * the map or ProtocolEvents. Reads run on past a short field because the message remembers the
 * error, so one hasReadError check after the last field covers them all, and state changes only
 * after it. The GM flags and the outfit are the exceptions: both are stored while reading goes on.
 * False means the failure was already reported, through fail, failRead or getOutfit; true also
 * covers a message whose target is not held. Creatures are looked up by the ids that getThing
 * registers while reading tiles.
 */
#include "net/protocol_game.h"

#include <cstdio>
#include <string>

#include "net/protocol_events.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/direction.h"
#include "world/world_model.h"

// The creature, effect and light messages, and the connection-level messages of the game
// server: entering the game, GM actions, error and information texts, the waiting list, ping,
// death and the cancel messages. A message for a creature that is not held is read whole and
// changes nothing.

bool ProtocolGame::parseEnterGame(NetworkMessage& message)
{
    // Nothing changes before all three fields are read.
    const uint32_t playerId = message.getU32();
    // Read and dropped: the flag byte lies behind this field, so skipping the read would take the
    // flag from the wrong place.
    message.getU16();
    const uint8_t flag = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // The old world goes before the new id and flag are stored, so nothing the clearing resets can
    // undo them. The event comes last and finds both already in place.
    clearWorldModel();
    PlayerGlobals* player = PlayerGlobals::getInstance();
    player->playerId = playerId;
    player->enterGameFlag = flag != 0;
    ProtocolEvents::onEnterGame();
    puts("Entered game");
    return true;
}

bool ProtocolGame::parseGMActions(NetworkMessage& message)
{
    // The bytes read before a short one stay stored.
    PlayerGlobals* player = PlayerGlobals::getInstance();
    // The smaller limit wins: the version sets how many bytes are sent, and GM_ACTION_COUNT keeps
    // the index inside gmActions.
    for (int i = 0; i < m_version.gmActionBytes && i < PlayerGlobals::GM_ACTION_COUNT; ++i) {
        uint8_t flag = 0;
        // This overload returns whether the byte was there, so each flag is checked before it is
        // stored. The value is kept as received, not reduced to 0 or 1.
        if (!message.getU8(flag))
            return failRead(message);
        player->gmActions[i] = flag;
    }
    return true;
}

bool ProtocolGame::parseErrorMessage(NetworkMessage& message)
{
    const std::string text = message.getString();
    if (message.hasReadError())
        return failRead(message);
    ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_ERROR, text);
    return true;
}

bool ProtocolGame::parseInfoMessage(NetworkMessage& message)
{
    const std::string text = message.getString();
    if (message.hasReadError())
        return failRead(message);
    ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_INFO, text);
    return true;
}

bool ProtocolGame::parseWaitingList(NetworkMessage& message)
{
    const std::string text = message.getString();
    const uint8_t seconds = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    ProtocolEvents::showWaitingList(text, seconds);
    return true;
}

bool ProtocolGame::parsePing(NetworkMessage& message)
{
    (void)message;
    // The message has no fields to read; the answer goes out at once and no world state changes.
    sendPong();
    return true;
}

bool ProtocolGame::parseDeath(NetworkMessage& message)
{
    (void)message;
    ProtocolEvents::onDeath();
    return true;
}

bool ProtocolGame::parseOpcode32(NetworkMessage& message)
{
    // The byte has no effect here, but it must be consumed to leave the read position behind the
    // message.
    message.getU8();
    if (message.hasReadError())
        return failRead(message);
    return true;
}

bool ProtocolGame::parseWorldLight(NetworkMessage& message)
{
    const uint8_t level = message.getU8();
    const uint8_t colour = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    PlayerGlobals* player = PlayerGlobals::getInstance();
    // Level and colour are stored together after the check, so a message cut off after the level
    // leaves the old pair intact.
    player->worldLightLevel = level;
    player->worldLightColor = colour;
    return true;
}

bool ProtocolGame::parseMagicEffect(NetworkMessage& message)
{
    Position pos;
    message.getPosition(pos);
    const uint8_t type = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // An effect for a position without a tile is dropped and still counts as success. The lookup
    // uses getTile, not setTile as the tile descriptions do.
    if (Tile* tile = Map::getInstance()->getTile(pos.x, pos.y, pos.z))
        tile->addEffect(type);
    return true;
}

bool ProtocolGame::parseAnimatedText(NetworkMessage& message)
{
    Position pos;
    message.getPosition(pos);
    const uint8_t colour = message.getU8();
    const std::string text = message.getString();
    if (message.hasReadError())
        return failRead(message);
    // Unlike a magic effect, the text is handed to the map with its position, and no tile is
    // looked up here.
    Map::getInstance()->addAnimatedText(pos, colour, text);
    return true;
}

bool ProtocolGame::parseDistanceShot(NetworkMessage& message)
{
    Position from, to;
    message.getPosition(from);
    message.getPosition(to);
    const uint8_t type = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    Map::getInstance()->addDistanceEffect(from, to, type);
    return true;
}

bool ProtocolGame::parseCreatureSquare(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t colour = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        creature->setSquare(colour);
    return true;
}

bool ProtocolGame::parseCreatureHealth(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t percent = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // The lookup comes before the range check, so a value of 101 for an id that is not held is
    // ignored, while for a held creature it is an error.
    Creature* creature = Creatures::getInstance()->getCreature(id);
    if (!creature)
        return true;
    if (percent > 100)
        return fail("Creature health - percent > 100.");
    // Reached with 0 to 100 only. A refused value leaves the old health, whereas readCreatureBlock
    // stores the value before it checks it. The event follows the store, so a listener that reads
    // the creature sees the new health.
    creature->health = percent;
    ProtocolEvents::onCreatureChange(id, percent);
    return true;
}

bool ProtocolGame::parseCreatureLight(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t level = message.getU8();
    const uint8_t colour = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // No event is raised for light, speed, skull, shield or the walk flag; the new values are
    // simply there for whoever reads the creature next.
    if (Creature* creature = Creatures::getInstance()->getCreature(id)) {
        creature->lightLevel = level;
        creature->lightColor = colour;
    }
    return true;
}

bool ProtocolGame::parseCreatureOutfit(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    if (message.hasReadError())
        return failRead(message);
    Creature* creature = Creatures::getInstance()->getCreature(id);
    // Takes the outfit of a creature that is not held. The record must still be parsed to find its
    // end, as its length varies: with a two-byte look type, type 0 is followed by a two-byte item
    // (4 bytes in all), any other by five single bytes (7 in all).
    Outfit scratch;
    // The outfit reader reports a byte it cannot read itself; an outfit it refuses silently is
    // reported here.
    m_errorText.clear();
    if (!getOutfit(message, creature ? creature->outfit : scratch)) {
        // Text here can only come from this getOutfit call, because the field was cleared just
        // before; reporting again would replace the more exact message.
        if (!m_errorText.empty())
            return false;
        return fail(creature ? "Creature outfit - outfit error." : "Creature outfit - outfit error2.");
    }
    if (creature) {
        puts("===> Updating creature outfit");
        // getOutfit has already written the new outfit into the creature. loadOutfit takes no
        // argument, so it must come after that, and the old graphics are released before it.
        creature->unloadGfx();
        creature->loadOutfit();
        puts("===> Updated creature outfit");
    }
    return true;
}

bool ProtocolGame::parseCreatureSpeed(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t speed = message.getU16();
    if (message.hasReadError())
        return failRead(message);
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        creature->speed = speed;
    return true;
}

bool ProtocolGame::parseCreatureSkull(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t skull = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        creature->skull = skull;
    return true;
}

bool ProtocolGame::parseCreatureShield(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t shield = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        creature->shield = shield;
    return true;
}

bool ProtocolGame::parseCreatureFlag(NetworkMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t value = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    if (Creature* creature = Creatures::getInstance()->getCreature(id))
        creature->blocksWalk = value == 1;
    return true;
}

bool ProtocolGame::parseCancelAttack(NetworkMessage& message)
{
    (void)message;
    ProtocolEvents::onCancelAttack();
    return true;
}

bool ProtocolGame::parseCancelWalk(NetworkMessage& message)
{
    const uint8_t direction = message.getU8();
    if (message.hasReadError())
        return failRead(message);
    // Checked before the event, so listeners get only facing directions: 3 passes, 4 is refused.
    if (direction >= FACING_DIRECTIONS)
        return fail("cancel walk - direction > 3.");
    ProtocolEvents::onCancelWalk(direction);
    return true;
}
