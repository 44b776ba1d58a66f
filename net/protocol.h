#ifndef ZUNT_NET_PROTOCOL_H
#define ZUNT_NET_PROTOCOL_H

#include <cstdint>
#include <deque>
#include <string>

class Connection;
class NetworkMessage;

// Base of the protocol object a connection carries (login or game).
class Protocol {
public:
    static const size_t MAX_RECENT_PACKETS = 10;

    Protocol();
    virtual ~Protocol();

    // Called once the socket is connected.
    virtual void onConnect() = 0;
    // Parses one complete received message; false fails the connection (code 18).
    virtual bool onRecv(NetworkMessage& message) = 0;
    // Name for the protocol error report, e.g. "Protocol Login".
    virtual std::string getName() const = 0;

    // Newest first; the oldest drops out beyond ten. Inline: called for every received opcode.
    void addRecentPacket(uint8_t opcode)
    {
        m_recentNewest = m_recentNewest + 1 == MAX_RECENT_PACKETS ? 0 : m_recentNewest + 1;
        m_recentPackets[m_recentNewest] = opcode;
        if (m_recentCount < MAX_RECENT_PACKETS)
            ++m_recentCount;
    }

    Connection* getConnection() const { return m_connection; }
    void setConnection(Connection* connection) { m_connection = connection; }
    NetworkMessage* getCurrentMessage() const { return m_currentMessage; }
    int getReceivedCount() const { return m_receivedCount; }
    bool isAccountAsText() const { return m_accountAsText; }
    void setAccountAsText(bool asText) { m_accountAsText = asText; }
    const std::string& getErrorText() const { return m_errorText; }
    void setErrorText(const std::string& text) { m_errorText = text; }
    // The opcodes addRecentPacket keeps, newest first.
    std::deque<uint8_t> getRecentPackets() const;

protected:
    Connection* m_connection;
    NetworkMessage* m_currentMessage;
    int m_receivedCount;
    bool m_accountAsText;
    std::string m_errorText;
    // A ring of the latest opcodes: m_recentCount of them, the newest at m_recentNewest, each
    // older one at the place before.
    uint8_t m_recentPackets[MAX_RECENT_PACKETS] = {};
    size_t m_recentCount = 0;
    size_t m_recentNewest = 0;
};

// The account text's leading decimal digits as a number (modulo 2^32; 0 without digits): the
// account that logins before 8.30 send as a U32.
uint32_t accountNumberFromText(const std::string& account);

#endif
