/*
 * Builds client requests and sends them to the server. A sender clears the shared m_outgoing
 * buffer, writes an opcode byte, adds its fields in wire order and calls sendOutgoing(). Because
 * the buffer is shared, a message must be finished and sent before the next one is begun. Nothing
 * waits for an answer: replies arrive separately through the parsers. Few senders touch local
 * state, namely those that record or clear the attack and follow targets in PlayerGlobals.
 */
#include "net/protocol_game.h"

#include "net/connection.h"
#include "net/opcodes.h"
#include "world/container_registry.h"
#include "world/player_globals.h"
#include "world/types/direction.h"

// The requests of the game protocol: each sender builds one message and hands it to the
// connection. Version classes override the layouts their version changes.

void ProtocolGame::sendOutgoing()
{
    // Without a connection the built message is not sent and the caller is not told. Local changes
    // made by the sender, such as the target stored by sendAttack(), remain.
    if (m_connection)
        m_connection->sendMessage(m_outgoing);
}

void ProtocolGame::sendLogout()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_LOGOUT);
    sendOutgoing();
}

// Sends a walking path as a length byte followed by one byte per step. The direction bytes go out
// as given, so the caller must already have them in wire numbering.
void ProtocolGame::sendAutoWalk(const std::vector<uint8_t>& directions)
{
    // The length has to fit in one byte. With 300 steps the first 255 are sent and the last 45
    // dropped; a plain cast would announce 44 instead.
    const size_t count = directions.size() < 255 ? directions.size() : 255;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_AUTO_WALK);
    m_outgoing.addU8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
        m_outgoing.addU8(directions[i]);
    sendOutgoing();
}

void ProtocolGame::sendOpcode69()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_69);
    sendOutgoing();
}

// Sends one step in any of eight directions. The opcode alone carries the direction, so there is
// no payload.
void ProtocolGame::sendMove(int direction)
{
    // Indexed by direction, so the order must match the direction constants: 0 is north, 3 west, 4
    // north-east and 7 south-west. A reordered entry would send the player the wrong way.
    static const uint8_t OPCODES[STEP_DIRECTIONS] = {
        CLIENT_MOVE_NORTH,      CLIENT_MOVE_EAST,       CLIENT_MOVE_SOUTH,      CLIENT_MOVE_WEST,
        CLIENT_MOVE_NORTH_EAST, CLIENT_MOVE_NORTH_WEST, CLIENT_MOVE_SOUTH_EAST, CLIENT_MOVE_SOUTH_WEST};
    m_outgoing.reset();
    // Keeps the table read inside its bounds; a negative direction or one of STEP_DIRECTIONS and
    // above is never used as an index.
    if (direction >= 0 && direction < STEP_DIRECTIONS)
        m_outgoing.addU8(OPCODES[direction]);
    sendOutgoing();
}

// Turning knows only the FACING_DIRECTIONS, not the diagonals that sendMove() accepts.
void ProtocolGame::sendTurn(int direction)
{
    m_outgoing.reset();
    if (direction >= 0 && direction < FACING_DIRECTIONS)
        m_outgoing.addU8(static_cast<uint8_t>(CLIENT_TURN_NORTH + direction));
    sendOutgoing();
}

// Asks to move a thing from one position to another. The item id and stack position describe the
// source and therefore stand between the two positions; the count comes last.
void ProtocolGame::sendMoveThing(const Position& from, uint16_t itemId, uint8_t stackPos, const Position& to,
                                 uint8_t count)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_MOVE_THING);
    m_outgoing.addPosition(from);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addPosition(to);
    m_outgoing.addU8(count);
    sendOutgoing();
}

// Offers the thing at pos to the creature with this id. The trade containers are not touched here;
// they are made when parseTradeOffer() receives an offer.
void ProtocolGame::sendRequestTrade(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                    uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_REQUEST_TRADE);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendLookInTrade(bool ownOffer, uint8_t index)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_LOOK_IN_TRADE);
    // The own offer is 0 on the wire, the reverse of the openTrade event, where the own offer is
    // 1.
    m_outgoing.addU8(ownOffer ? 0 : 1);
    m_outgoing.addU8(index);
    sendOutgoing();
}

void ProtocolGame::sendAcceptTrade()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_ACCEPT_TRADE);
    sendOutgoing();
}

// Leaves the local trade open; parseTradeClose() is what closes it in the registry.
void ProtocolGame::sendRejectTrade()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_REJECT_TRADE);
    sendOutgoing();
}

// Uses a single thing. The last byte is a container index, for the case that the use opens a
// container.
void ProtocolGame::sendUseItem(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_USE_ITEM);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    // Asked from the registry at the moment of sending and narrowed to one byte, the width in
    // which parseContainerOpen() reads an index.
    m_outgoing.addU8(static_cast<uint8_t>(ContainerRegistry::getInstance()->getFreeIndex()));
    sendOutgoing();
}

// Uses one thing on another. Both are described the same way, by position, item id and stack
// position, with the used thing first.
void ProtocolGame::sendUseItemWith(const Position& from, uint16_t fromItemId, uint8_t fromStackPos,
                                   const Position& to, uint16_t toItemId, uint8_t toStackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_USE_ITEM_WITH);
    m_outgoing.addPosition(from);
    m_outgoing.addU16(fromItemId);
    m_outgoing.addU8(fromStackPos);
    m_outgoing.addPosition(to);
    m_outgoing.addU16(toItemId);
    m_outgoing.addU8(toStackPos);
    sendOutgoing();
}

// The target is named by creature id alone; pos, itemId and stackPos describe the item being used.
void ProtocolGame::sendUseOnCreature(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                     uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_USE_ON_CREATURE);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

// Has the same layout as sendLookAt() and differs only in the opcode.
void ProtocolGame::sendOpcode85(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_85);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    sendOutgoing();
}

// Only asks for the close. The registry entry stays until parseContainerClose() handles the
// server's message.
void ProtocolGame::sendCloseContainer(uint8_t index)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_CLOSE_CONTAINER);
    m_outgoing.addU8(index);
    sendOutgoing();
}

void ProtocolGame::sendOpcode88(uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_88);
    m_outgoing.addU8(value);
    sendOutgoing();
}

// Returns the text of a window, identified by an id such as parseTextWindow() hands to its event.
// The text is not checked against that window's maximum length here.
void ProtocolGame::sendTextWindow(uint32_t windowId, const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_TEXT_WINDOW);
    m_outgoing.addU32(windowId);
    m_outgoing.addString(text);
    sendOutgoing();
}

// The wire order differs from the parameter order: value is written before number.
void ProtocolGame::sendOpcode8A(uint32_t number, uint8_t value, const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_8A);
    m_outgoing.addU8(value);
    m_outgoing.addU32(number);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendLookAt(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_LOOK_AT);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    sendOutgoing();
}

// Speech without a receiver or channel. The three say requests share CLIENT_SAY and differ in what
// stands between class and text, so the caller must choose the sender that fits the class; nothing
// here tests it.
void ProtocolGame::sendSay(SpeakClass cls, const std::string& text)
{
    // Callers use internal classes and the wire may number them differently: by the 8.20 table,
    // internal 4 goes out as 6.
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SAY);
    m_outgoing.addU8(wire);
    m_outgoing.addString(text);
    sendOutgoing();
}

// The channel id stands between class and text, where sendSayPrivate() has the receiver's name.
void ProtocolGame::sendSayChannel(SpeakClass cls, uint16_t channelId, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SAY);
    m_outgoing.addU8(wire);
    m_outgoing.addU16(channelId);
    m_outgoing.addString(text);
    sendOutgoing();
}

// Both strings are written with addString(), receiver first; swapping them would still give a
// well-formed message with the wrong meaning.
void ProtocolGame::sendSayPrivate(SpeakClass cls, const std::string& receiver, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SAY);
    m_outgoing.addU8(wire);
    m_outgoing.addString(receiver);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode97()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_97);
    sendOutgoing();
}

void ProtocolGame::sendOpcode98(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_98);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode99(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_99);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9A(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_9A);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9B(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_9B);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9C(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_9C);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9D()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_9D);
    sendOutgoing();
}

// The three modes are sent as given, without a range check, and are not remembered here.
void ProtocolGame::sendFightModes(uint8_t fightMode, uint8_t chaseMode, uint8_t secureMode)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_FIGHT_MODES);
    m_outgoing.addU8(fightMode);
    m_outgoing.addU8(chaseMode);
    m_outgoing.addU8(secureMode);
    sendOutgoing();
}

// Stores the target before sending, so the client shows its choice without waiting for the server.
// The follow target is left as it is.
void ProtocolGame::sendAttack(uint32_t creatureId)
{
    PlayerGlobals::getInstance()->attackTargetId = creatureId;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_ATTACK);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

// The counterpart of sendAttack(): it stores the follow target and leaves the attack target alone.
void ProtocolGame::sendFollow(uint32_t creatureId)
{
    PlayerGlobals::getInstance()->followTargetId = creatureId;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_FOLLOW);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAA()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_AA);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAB(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_AB);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAC(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_AC);
    m_outgoing.addString(text);
    sendOutgoing();
}

// The party requests that name someone do so by creature id, and none of them changes local party
// state.
void ProtocolGame::sendInviteToParty(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_INVITE_TO_PARTY);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendJoinParty(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_JOIN_PARTY);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendRevokePartyInvitation(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_REVOKE_PARTY_INVITATION);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendPassPartyLeadership(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_PASS_PARTY_LEADERSHIP);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendLeaveParty()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_LEAVE_PARTY);
    sendOutgoing();
}

// Clears both targets locally and tells the server with a single message. An id of 0 stands for no
// target.
void ProtocolGame::sendCancelAttackAndFollow()
{
    PlayerGlobals::getInstance()->attackTargetId = 0;
    PlayerGlobals::getInstance()->followTargetId = 0;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_CANCEL_ATTACK_AND_FOLLOW);
    sendOutgoing();
}

// Opens no window itself; that happens in parseOutfitWindow() when an outfit message arrives.
void ProtocolGame::sendRequestOutfit()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_REQUEST_OUTFIT);
    sendOutgoing();
}

// Sends the chosen look: two bytes for the type, then one each for four colours and the addons,
// which makes eight bytes with the opcode.
void ProtocolGame::sendSetOutfit(uint16_t lookType, uint8_t head, uint8_t body, uint8_t legs, uint8_t feet,
                                 uint8_t addons)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SET_OUTFIT);
    m_outgoing.addU16(lookType);
    m_outgoing.addU8(head);
    m_outgoing.addU8(body);
    m_outgoing.addU8(legs);
    m_outgoing.addU8(feet);
    m_outgoing.addU8(addons);
    sendOutgoing();
}

// Adds by name, since the id may not be known yet; parseVipState() later brings id and name
// together in the list.
void ProtocolGame::sendAddVip(const std::string& name)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_ADD_VIP);
    m_outgoing.addString(name);
    sendOutgoing();
}

// Removal goes by the id under which VipList keeps its entries, not by name.
void ProtocolGame::sendRemoveVip(uint32_t playerId)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_REMOVE_VIP);
    m_outgoing.addU32(playerId);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeE6(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_E6);
    m_outgoing.addString(text);
    sendOutgoing();
}

// Both single bytes go out together between text1 and text2, although byte2 is the fifth
// parameter.
void ProtocolGame::sendOpcodeE7(const std::string& text1, uint8_t byte1, const std::string& text2,
                                const std::string& text3, uint8_t byte2, bool flag)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_E7);
    m_outgoing.addString(text1);
    m_outgoing.addU8(byte1);
    m_outgoing.addU8(byte2);
    m_outgoing.addString(text2);
    m_outgoing.addString(text3);
    // A fixed two-byte zero holds its place in the layout; without it the flag would be read from
    // the wrong offset.
    m_outgoing.addU16(0);
    m_outgoing.addU8(flag ? 1 : 0);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeF0()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_F0);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeF1(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_F1);
    m_outgoing.addU16(value);
    sendOutgoing();
}

// Does nothing in versions without shared experience. The test comes before the reset, so the
// buffer is not touched either.
void ProtocolGame::sendSharedExperience(bool enable, uint8_t value)
{
    if (!m_version.sharedExperience)
        return;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SHARED_EXPERIENCE);
    m_outgoing.addU8(enable ? 1 : 0);
    m_outgoing.addU8(value);
    sendOutgoing();
}

// Skipped in versions that lack this opcode, in the same way as sendSharedExperience().
void ProtocolGame::sendOpcode9E()
{
    if (!m_version.opcode9E)
        return;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_9E);
    sendOutgoing();
}

// Buys from the open shop. With the opcode the message has five bytes, or seven where the version
// also carries the two flags.
void ProtocolGame::sendShopBuy(uint16_t itemId, uint8_t subtype, uint8_t amount, bool flag1, bool flag2)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SHOP_BUY);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(subtype);
    m_outgoing.addU8(amount);
    // In other versions the caller's flags are silently left out, because extra bytes would not
    // fit the layout.
    if (m_version.shopBuyFlags) {
        m_outgoing.addU8(flag1 ? 1 : 0);
        m_outgoing.addU8(flag2 ? 1 : 0);
    }
    sendOutgoing();
}

// Mirrors sendShopBuy() but has no flags, whatever the version.
void ProtocolGame::sendShopSell(uint16_t itemId, uint8_t subtype, uint8_t amount)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SHOP_SELL);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(subtype);
    m_outgoing.addU8(amount);
    sendOutgoing();
}

// Raises no event; closeShop is announced by parseShopClose().
void ProtocolGame::sendShopClose()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SHOP_CLOSE);
    sendOutgoing();
}

void ProtocolGame::sendPong()
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_PONG);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeC9(const Position& pos)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_C9);
    m_outgoing.addPosition(pos);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeCA(uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_CA);
    m_outgoing.addU8(value);
    sendOutgoing();
}
