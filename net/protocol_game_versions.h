#ifndef ZUNT_NET_PROTOCOL_GAME_VERSIONS_H
#define ZUNT_NET_PROTOCOL_GAME_VERSIONS_H

#include <string>

class ProtocolGame;

// A new game protocol of the version's class (740 ... 854); null for a version without one.
ProtocolGame* makeGameProtocol(int version, const std::string& account, const std::string& password,
                               const std::string& character, bool gm);

#endif
