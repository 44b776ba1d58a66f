/*
 * Builds the 7.40 forms of three requests in the shared outgoing message: each is reset, filled
 * with its opcode and then its fields in wire order, and sent. Arguments without a field in this
 * layout are discarded, so callers can use the same signatures for all versions.
 */
#include "net/protocol_74.h"

#include <cstdio>

#include "net/connection.h"
#include "net/opcodes.h"

void ProtocolGame74::sendFightModes(uint8_t fightMode, uint8_t chaseMode, uint8_t secureMode)
{
    (void)secureMode;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_FIGHT_MODES);
    m_outgoing.addU8(fightMode);
    m_outgoing.addU8(chaseMode);
    sendOutgoing();
}

void ProtocolGame74::sendSetOutfit(uint16_t lookType, uint8_t head, uint8_t body, uint8_t legs, uint8_t feet,
                                   uint8_t addons)
{
    (void)addons;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_SET_OUTFIT);
    // The look type has one byte here, so the cast keeps the low eight bits: 300 would go out as
    // 44.
    m_outgoing.addU8(static_cast<uint8_t>(lookType));
    m_outgoing.addU8(head);
    m_outgoing.addU8(body);
    m_outgoing.addU8(legs);
    m_outgoing.addU8(feet);
    sendOutgoing();
}

void ProtocolGame74::sendOpcodeE7(const std::string& text1, uint8_t byte1, const std::string& text2,
                                  const std::string& text3, uint8_t byte2, bool flag)
{
    (void)text3;
    m_outgoing.reset();
    m_outgoing.addU8(CLIENT_OPCODE_E7);
    m_outgoing.addString(text1);
    m_outgoing.addU8(byte1);
    m_outgoing.addString(text2);
    m_outgoing.addU8(byte2);
    m_outgoing.addU8(flag ? 1 : 0);
    sendOutgoing();
}
