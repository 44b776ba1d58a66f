/*
 * Keeps the state shared by login and game protocols: the recent-opcode ring is unrolled for error
 * reports, and account text becomes a number.
 */
#include "net/protocol.h"

Protocol::Protocol()
    : m_connection(nullptr), m_currentMessage(nullptr), m_receivedCount(0), m_accountAsText(false)
{
}

Protocol::~Protocol() = default;

std::deque<uint8_t> Protocol::getRecentPackets() const
{
    std::deque<uint8_t> recent;
    size_t at = m_recentNewest;
    for (size_t i = 0; i < m_recentCount; ++i) {
        recent.push_back(m_recentPackets[at]);
        // Steps back with wrap-around: after eleven opcodes the newest is at 1, so the walk goes
        // 1, 0, 9 down to 2.
        at = at == 0 ? MAX_RECENT_PACKETS - 1 : at - 1;
    }
    return recent;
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
