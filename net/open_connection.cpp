#include "net/open_connection.h"

#include "app/globals.h"
#include "app/protocol_versions.h"
#include "net/connection.h"
#include "net/enc_xtea.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_login.h"
#include "net/protocol_settings.h"
#include "world/types/client_version.h"

namespace {

// The row of the version in force; a recognised data-file version without a protocol of its
// own (7.90, 7.92) has none and so none of the row's features.
const ProtocolVersion* chosenVersion()
{
    return findProtocolVersion(ClientVersion::inForce());
}

// Makes the current connection to the configured server for the protocol, with the checksum
// and the account as text where the version has them.
void openCurrentConnection(Protocol* protocol)
{
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    Connection* connection = new Connection(settings->m_host, settings->m_port, new EncXTEA(), protocol);
    currentConnection = connection;
    const ProtocolVersion* version = chosenVersion();
    if (version != nullptr && version->checksum)
        connection->setChecksumEnabled(true);
    if (version != nullptr && version->accountAsText)
        protocol->setAccountAsText(true);
}

}  // namespace

void openLoginConnection(const std::string& account, const std::string& password)
{
    ProtocolLogin* protocol = new ProtocolLogin(account, password);
    openCurrentConnection(protocol);
    const ProtocolVersion* version = chosenVersion();
    if (version != nullptr && version->machineBlock)
        protocol->setSystemBlock(true);
}

ProtocolGame* openGameConnection(const std::string& account, const std::string& password,
                                 const std::string& character, bool gm)
{
    ProtocolGame* protocol = makeGameProtocol(ClientVersion::inForce(), account, password, character, gm);
    if (protocol == nullptr)
        return nullptr;
    openCurrentConnection(protocol);
    return protocol;
}
