#include "net/connection_replay.h"

#include "app/logger.h"

ConnectionReplay::ConnectionReplay(const std::string& path, Protocol* protocol)
    : Connection(path, 0, nullptr, protocol)
{
}

ConnectionReplay::~ConnectionReplay() = default;

// Reading the record is not built yet: the first step reports it and closes the playback.
void ConnectionReplay::executeNetwork()
{
    if (m_state != STATE_INIT)
        return;
    logPrintf(0, LOG_WARNING, "Session playback is not available yet; not playing %s.\n", m_host.c_str());
    close();
}

void ConnectionReplay::sendMessage(NetworkMessage& message)
{
    (void)message;
}

void ConnectionReplay::checkPeerClosed() {}
