#include "net/protocol_game.h"

#include "net/connection.h"
#include "world/container_registry.h"
#include "world/player_globals.h"

// The requests of the game protocol: each sender builds one message and hands it to the
// connection. Version classes override the layouts their version changes.

void ProtocolGame::sendOutgoing()
{
    if (m_connection)
        m_connection->sendMessage(m_outgoing);
}

void ProtocolGame::sendLogout()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x14);
    sendOutgoing();
}

void ProtocolGame::sendAutoWalk(const std::vector<uint8_t>& directions)
{
    const size_t count = directions.size() < 255 ? directions.size() : 255;
    m_outgoing.reset();
    m_outgoing.addU8(0x64);
    m_outgoing.addU8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
        m_outgoing.addU8(directions[i]);
    sendOutgoing();
}

void ProtocolGame::sendOpcode69()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x69);
    sendOutgoing();
}

void ProtocolGame::sendMove(int direction)
{
    static const uint8_t OPCODES[8] = {0x65, 0x66, 0x67, 0x68, 0x6A, 0x6D, 0x6B, 0x6C};
    m_outgoing.reset();
    if (direction >= 0 && direction < 8)
        m_outgoing.addU8(OPCODES[direction]);
    sendOutgoing();
}

void ProtocolGame::sendTurn(int direction)
{
    m_outgoing.reset();
    if (direction >= 0 && direction < 4)
        m_outgoing.addU8(static_cast<uint8_t>(0x6F + direction));
    sendOutgoing();
}

void ProtocolGame::sendMoveThing(const Position& from, uint16_t itemId, uint8_t stackPos, const Position& to,
                                 uint8_t count)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x78);
    m_outgoing.addPosition(from);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addPosition(to);
    m_outgoing.addU8(count);
    sendOutgoing();
}

void ProtocolGame::sendRequestTrade(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                    uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7D);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendLookInTrade(bool ownOffer, uint8_t index)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7E);
    m_outgoing.addU8(ownOffer ? 0 : 1);
    m_outgoing.addU8(index);
    sendOutgoing();
}

void ProtocolGame::sendAcceptTrade()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7F);
    sendOutgoing();
}

void ProtocolGame::sendRejectTrade()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x80);
    sendOutgoing();
}

void ProtocolGame::sendUseItem(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x82);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU8(static_cast<uint8_t>(ContainerRegistry::getInstance()->getFreeIndex()));
    sendOutgoing();
}

void ProtocolGame::sendUseItemWith(const Position& from, uint16_t fromItemId, uint8_t fromStackPos,
                                   const Position& to, uint16_t toItemId, uint8_t toStackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x83);
    m_outgoing.addPosition(from);
    m_outgoing.addU16(fromItemId);
    m_outgoing.addU8(fromStackPos);
    m_outgoing.addPosition(to);
    m_outgoing.addU16(toItemId);
    m_outgoing.addU8(toStackPos);
    sendOutgoing();
}

void ProtocolGame::sendUseOnCreature(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                     uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x84);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendOpcode85(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x85);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    sendOutgoing();
}

void ProtocolGame::sendCloseContainer(uint8_t index)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x87);
    m_outgoing.addU8(index);
    sendOutgoing();
}

void ProtocolGame::sendOpcode88(uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x88);
    m_outgoing.addU8(value);
    sendOutgoing();
}

void ProtocolGame::sendTextWindow(uint32_t windowId, const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x89);
    m_outgoing.addU32(windowId);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode8A(uint32_t number, uint8_t value, const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x8A);
    m_outgoing.addU8(value);
    m_outgoing.addU32(number);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendLookAt(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x8C);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    sendOutgoing();
}

void ProtocolGame::sendSay(SpeakClass cls, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(0x96);
    m_outgoing.addU8(wire);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendSayChannel(SpeakClass cls, uint16_t channelId, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(0x96);
    m_outgoing.addU8(wire);
    m_outgoing.addU16(channelId);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendSayPrivate(SpeakClass cls, const std::string& receiver, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(0x96);
    m_outgoing.addU8(wire);
    m_outgoing.addString(receiver);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode97()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x97);
    sendOutgoing();
}

void ProtocolGame::sendOpcode98(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x98);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode99(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x99);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9A(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9A);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9B(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9B);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9C(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9C);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9D()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9D);
    sendOutgoing();
}

void ProtocolGame::sendFightModes(uint8_t fightMode, uint8_t chaseMode, uint8_t secureMode)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA0);
    m_outgoing.addU8(fightMode);
    m_outgoing.addU8(chaseMode);
    m_outgoing.addU8(secureMode);
    sendOutgoing();
}

void ProtocolGame::sendAttack(uint32_t creatureId)
{
    PlayerGlobals::getInstance()->attackTargetId = creatureId;
    m_outgoing.reset();
    m_outgoing.addU8(0xA1);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendFollow(uint32_t creatureId)
{
    PlayerGlobals::getInstance()->followTargetId = creatureId;
    m_outgoing.reset();
    m_outgoing.addU8(0xA2);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAA()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xAA);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAB(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xAB);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAC(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xAC);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendInviteToParty(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA3);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendJoinParty(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA4);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendRevokePartyInvitation(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA5);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendPassPartyLeadership(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA6);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendLeaveParty()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA7);
    sendOutgoing();
}

void ProtocolGame::sendCancelAttackAndFollow()
{
    PlayerGlobals::getInstance()->attackTargetId = 0;
    PlayerGlobals::getInstance()->followTargetId = 0;
    m_outgoing.reset();
    m_outgoing.addU8(0xBE);
    sendOutgoing();
}

void ProtocolGame::sendRequestOutfit()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xD2);
    sendOutgoing();
}

void ProtocolGame::sendSetOutfit(uint16_t lookType, uint8_t head, uint8_t body, uint8_t legs, uint8_t feet,
                                 uint8_t addons)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xD3);
    m_outgoing.addU16(lookType);
    m_outgoing.addU8(head);
    m_outgoing.addU8(body);
    m_outgoing.addU8(legs);
    m_outgoing.addU8(feet);
    m_outgoing.addU8(addons);
    sendOutgoing();
}

void ProtocolGame::sendAddVip(const std::string& name)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xDC);
    m_outgoing.addString(name);
    sendOutgoing();
}

void ProtocolGame::sendRemoveVip(uint32_t playerId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xDD);
    m_outgoing.addU32(playerId);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeE6(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xE6);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeE7(const std::string& text1, uint8_t byte1, const std::string& text2,
                                const std::string& text3, uint8_t byte2, bool flag)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xE7);
    m_outgoing.addString(text1);
    m_outgoing.addU8(byte1);
    m_outgoing.addU8(byte2);
    m_outgoing.addString(text2);
    m_outgoing.addString(text3);
    m_outgoing.addU16(0);
    m_outgoing.addU8(flag ? 1 : 0);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeF0()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xF0);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeF1(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xF1);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendSharedExperience(bool enable, uint8_t value)
{
    if (!m_version.sharedExperience)
        return;
    m_outgoing.reset();
    m_outgoing.addU8(0xA8);
    m_outgoing.addU8(enable ? 1 : 0);
    m_outgoing.addU8(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9E()
{
    if (!m_version.opcode9E)
        return;
    m_outgoing.reset();
    m_outgoing.addU8(0x9E);
    sendOutgoing();
}

void ProtocolGame::sendShopBuy(uint16_t itemId, uint8_t subtype, uint8_t amount, bool flag1, bool flag2)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7A);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(subtype);
    m_outgoing.addU8(amount);
    if (m_version.shopBuyFlags) {
        m_outgoing.addU8(flag1 ? 1 : 0);
        m_outgoing.addU8(flag2 ? 1 : 0);
    }
    sendOutgoing();
}

void ProtocolGame::sendShopSell(uint16_t itemId, uint8_t subtype, uint8_t amount)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7B);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(subtype);
    m_outgoing.addU8(amount);
    sendOutgoing();
}

void ProtocolGame::sendShopClose()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7C);
    sendOutgoing();
}

void ProtocolGame::sendPong()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x1E);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeC9(const Position& pos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xC9);
    m_outgoing.addPosition(pos);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeCA(uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xCA);
    m_outgoing.addU8(value);
    sendOutgoing();
}
