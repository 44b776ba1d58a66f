#ifndef ZUNT_NET_PROTOCOL_GAME_VERSIONS_H
#define ZUNT_NET_PROTOCOL_GAME_VERSIONS_H

#include <string>

class ProtocolGame;

// A new game protocol object of the version's class (740 ... 854); null for any other version.
ProtocolGame* newProtocolGameForVersion(int version, const std::string& account, const std::string& password,
                                        const std::string& characterName, bool gm);

#endif
