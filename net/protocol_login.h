#ifndef ZUNT_NET_PROTOCOL_LOGIN_H
#define ZUNT_NET_PROTOCOL_LOGIN_H

#include <cstdint>
#include <string>

#include "net/protocol.h"
#include "net/rsa_login_block.h"

class NetworkMessage;

// The protocol of a login-server connection: sends the one login packet once connected and
// reads the replies (texts, message of the day, character list).
class ProtocolLogin : public Protocol {
public:
    static const int RSA_BLOCK_SIZE = RsaLoginBlock::SIZE;
    static const int SYSTEM_INFO_SIZE = 47;

    ProtocolLogin(const std::string& account, const std::string& password);
    ~ProtocolLogin() override;

    void onConnect() override;
    bool onRecv(NetworkMessage& message) override;
    std::string getName() const override { return "Protocol Login"; }
    // Appends the fixed 47-byte client-machine block.
    virtual void addSystemInfo(NetworkMessage& message);

    void setSystemBlock(bool on) { m_systemBlock = on; }
    bool hasSystemBlock() const { return m_systemBlock; }
    const std::string& getAccount() const { return m_account; }
    const std::string& getPassword() const { return m_password; }
    uint32_t getAccountNumber() const { return m_accountNumber; }

private:
    bool fail(const char* text);
    void clearCredentials();

    std::string m_account;
    std::string m_password;
    uint32_t m_accountNumber;
    bool m_systemBlock;
};

#endif
