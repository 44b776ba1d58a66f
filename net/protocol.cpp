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

uint32_t accountNumberFromText(const std::string& account)
{
    uint32_t number = 0;
    for (char c : account) {
        if (c < '0' || c > '9')
            break;
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    return number;
}
