#ifndef ZUNT_NET_OPEN_CONNECTION_H
#define ZUNT_NET_OPEN_CONNECTION_H

#include <string>

class ProtocolGame;

// Build a connection from the protocol settings and store it in currentConnection; the caller
// has deleted the previous one.
void openLoginConnection(const std::string& account, const std::string& password);
ProtocolGame* openGameConnection(const std::string& account, const std::string& password,
                                 const std::string& character, bool gm);

#endif
