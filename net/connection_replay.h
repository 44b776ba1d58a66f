#ifndef ZUNT_NET_CONNECTION_REPLAY_H
#define ZUNT_NET_CONNECTION_REPLAY_H

#include <string>

#include "net/connection.h"

class Protocol;

// Plays a session record back into a game protocol as if it came from a server. The record
// path is held as the connection's host; nothing is sent.
class ConnectionReplay : public Connection {
public:
    ConnectionReplay(const std::string& path, Protocol* protocol);
    ~ConnectionReplay() override;

    void executeNetwork() override;
    void sendMessage(NetworkMessage& message) override;
    void checkPeerClosed() override;
};

#endif
