#include "net/open_connection.h"

#include "app/globals.h"
#include "net/connection.h"
#include "net/enc_xtea.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_login.h"
#include "net/protocol_settings.h"

namespace {

// Makes the current connection to the configured server for the protocol; from 8.30 with the
// checksum and the account sent as text.
void openCurrentConnection(Protocol* protocol)
{
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    Connection* connection = new Connection(settings->m_host, settings->m_port, new EncXTEA(), protocol);
    currentConnection = connection;
    if (settings->m_clientVersion >= 830) {
        connection->setChecksumEnabled(true);
        protocol->setAccountAsText(true);
    }
}

}  // namespace

void openLoginConnection(const std::string& account, const std::string& password)
{
    ProtocolLogin* protocol = new ProtocolLogin(account, password);
    openCurrentConnection(protocol);
    if (ProtocolSettings::getInstance()->m_clientVersion >= 850)
        protocol->setSystemBlock(true);
}

ProtocolGame* openGameConnection(const std::string& account, const std::string& password,
                                 const std::string& character, bool gm)
{
    ProtocolGame* protocol =
        makeGameProtocol(ProtocolSettings::getInstance()->m_clientVersion, account, password, character, gm);
    if (protocol == nullptr)
        return nullptr;
    openCurrentConnection(protocol);
    return protocol;
}
