#ifndef ZUNT_NET_PROTOCOL_SETTINGS_H
#define ZUNT_NET_PROTOCOL_SETTINGS_H

#include <cstdint>
#include <string>

class ProtocolGame;

// The one record every connection is built from. The main menu sets the RSA key, the
// version, the override, host and port before each login, and host and port again from the
// chosen character before entering the game.
class ProtocolSettings {
public:
    // Made on first use, lives until exit.
    static ProtocolSettings* getInstance();

    // OS, then the version: 0 recognises it from the data files; 740, 760 and 780 warn first;
    // the other supported versions are stored; anything else shows a box and changes nothing.
    // After a stored version the three data-file signatures are read again.
    void setVersion(uint16_t os, int version);
    // 1: the default server key; 2: the alternative key; other values change nothing.
    void setRSAKey(int type);
    void setVersionOverride(uint16_t version);

    // The version written into the login packets: the override when set, else the client version.
    uint16_t getSentVersion() const;

    uint16_t m_os = 2;
    int m_clientVersion = 830;
    uint16_t m_versionOverride = 0;
    uint32_t m_datSignature = 0;
    uint32_t m_sprSignature = 0;
    uint32_t m_picSignature = 0;
    std::string m_host = "localhost";
    uint16_t m_port = 7171;

    ProtocolSettings(const ProtocolSettings&) = delete;
    ProtocolSettings& operator=(const ProtocolSettings&) = delete;

private:
    ProtocolSettings();
};

// The first four bytes of a data file (little-endian), found through the search path;
// 0 when it cannot be opened or is shorter.
uint32_t readDataFileSignature(const char* path);

// The client version the signatures of the three data files belong to, or 0.
int detectClientVersion();

// A new game protocol of the version's class; null for a version without one.
ProtocolGame* makeGameProtocol(int version, const std::string& account, const std::string& password,
                               const std::string& character, bool gm);

// Build a connection from the settings and store it in currentConnection; the caller has
// deleted the previous one.
void openLoginConnection(const std::string& account, const std::string& password);
ProtocolGame* openGameConnection(const std::string& account, const std::string& password,
                                 const std::string& character, bool gm);

#endif
