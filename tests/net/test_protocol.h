#ifndef ZUNT_TESTS_NET_TEST_PROTOCOL_H
#define ZUNT_TESTS_NET_TEST_PROTOCOL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol.h"
#include "net/protocol_settings.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scoped_game_mode.h"
#include "tests/support/scripted_server.h"
#include "world/types/client_version.h"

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
            m_delivered->push_back(testsupport::toHex(m.getBuffer() + m.getReadPos(),
                                                      static_cast<size_t>(m.getSize() - m.getReadPos())));
        return message ? message(*this, m) : true;
    }
    std::string getName() const override { return "Protocol Test"; }
    void setCurrentMessage(NetworkMessage* m) { m_currentMessage = m; }

private:
    std::vector<std::string>* m_delivered;
};

// A protocol string as hex: U16 length, then the bytes.
inline std::string str(const std::string& text)
{
    char len[5];
    snprintf(len, sizeof len, "%02x%02x", unsigned(text.size() & 0xFF), unsigned(text.size() >> 8));
    return len + testsupport::toHex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The game server's side of a login of this version: the challenge (8.41 on), then the login
// packet, with its RSA block and the key taken from it from 7.80.
inline testsupport::ServerScript& scriptGameLogin(testsupport::ServerScript& script, int version,
                                                  const std::string& challengeHex)
{
    script.connection(version >= 830);
    if (version >= 841)
        script.send("1f" + challengeHex);
    return script.recv(version >= 780 ? 5 : -1, "key2", version >= 780);
}

// Runs the current connection against the scripted server: events go to a recording game mode,
// nothing is recorded, the server is 127.0.0.1 with OS 2. Afterwards the connection is deleted
// and the settings the tests change are put back.
class CurrentConnectionTest : public ::testing::Test {
protected:
    testsupport::RecordingGameMode mode;
    testsupport::ScopedGameMode current{&mode};
    std::string savedRecord;
    ProtocolSettings* settings = ProtocolSettings::getInstance();

    void SetUp() override
    {
        savedRecord = recordFileName;
        recordFileName.clear();
        settings->m_host = "127.0.0.1";
        settings->m_os = 2;
    }
    void TearDown() override
    {
        dropCurrentConnection();
        deleteDroppedConnections();
        recordFileName = savedRecord;
        ClientVersion::setInForce(830);
        settings->m_versionOverride = 0;
        settings->m_host = "localhost";
        settings->m_port = 7171;
    }

    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        return testsupport::pumpUntil(*currentConnection, done, timeoutMs);
    }
    // Until the current connection is closed or failed.
    bool pumpToEnd()
    {
        return pumpUntil([&] {
            return currentConnection->getState() == STATE_CLOSED ||
                   currentConnection->getState() == STATE_ERROR;
        });
    }
};

// The game protocol runs: SDL's dummy video driver, the version sent as it is, the RSA key the
// scripted server deciphers with.
class GameConnectionTest : public CurrentConnectionTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        CurrentConnectionTest::SetUp();
        settings->m_versionOverride = 0;
        settings->setRSAKey(2);
    }
};

#endif
