#ifndef ZUNT_NET_PROTOCOL_SETTINGS_H
#define ZUNT_NET_PROTOCOL_SETTINGS_H

#include <cstdint>
#include <string>

// The one record every connection is built from. The main menu sets the RSA key, the
// version, the override, host and port before each login, and host and port again from the
// chosen character before entering the game.
class ProtocolSettings {
public:
    // Made on first use, lives until exit.
    static ProtocolSettings* getInstance();

    // OS, then the version in force (ClientVersion): 0 recognises it from the data files; 740,
    // 760 and 780 warn first; the other supported versions are stored; anything else shows a box
    // and changes nothing. After a stored version the three data-file signatures are read again.
    void setVersion(uint16_t os, int version);
    // 1: the default server key; 2: the alternative key; other values change nothing.
    void setRSAKey(int type);
    void setVersionOverride(uint16_t version);

    // The version written into the login packets: the override when set, else the client version.
    uint16_t getSentVersion() const;

    uint16_t m_os = 2;
    uint16_t m_versionOverride = 0;
    uint32_t m_datSignature = 0;
    uint32_t m_sprSignature = 0;
    uint32_t m_picSignature = 0;
    std::string m_host = "localhost";
    // As the options hold it; the connection refuses one outside 1 to 65535.
    int32_t m_port = 7171;

    ProtocolSettings(const ProtocolSettings&) = delete;
    ProtocolSettings& operator=(const ProtocolSettings&) = delete;

private:
    ProtocolSettings();
};

#endif
