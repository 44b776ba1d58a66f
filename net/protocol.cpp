#include "net/protocol.h"

Protocol::Protocol()
    : m_connection(nullptr), m_currentMessage(nullptr), m_receivedCount(0), m_accountAsText(false)
{
}

Protocol::~Protocol() = default;

void Protocol::addRecentPacket(uint8_t opcode)
{
    while (m_recentPackets.size() >= MAX_RECENT_PACKETS)
        m_recentPackets.pop_back();
    m_recentPackets.push_front(opcode);
}
