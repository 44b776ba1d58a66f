#ifndef ZUNT_TESTS_NET_TEST_PROTOCOL_H
#define ZUNT_TESTS_NET_TEST_PROTOCOL_H

#include <functional>
#include <string>
#include <vector>

#include "net/network_message.h"
#include "net/protocol.h"
#include "tests/support/scripted_server.h"

// A protocol that logs every delivered message (hex, from the read position on) into a list the
// test owns, so the list outlives the connection that deletes the protocol.
class TestProtocol : public Protocol {
public:
    explicit TestProtocol(std::vector<std::string>* delivered) : m_delivered(delivered) {}

    std::function<void(TestProtocol&)> connected;
    std::function<bool(TestProtocol&, NetworkMessage&)> message;

    void onConnect() override
    {
        if (connected)
            connected(*this);
    }
    bool onRecv(NetworkMessage& m) override
    {
        ++m_receivedCount;
        m_currentMessage = &m;
        if (m_delivered)
            m_delivered->push_back(
                testsupport::toHex(m.getBuffer() + m.getReadPos(), static_cast<size_t>(m.getSize() - m.getReadPos())));
        return message ? message(*this, m) : true;
    }
    std::string getName() const override { return "Protocol Test"; }
    void setCurrentMessage(NetworkMessage* m) { m_currentMessage = m; }

private:
    std::vector<std::string>* m_delivered;
};

#endif
