/*
 * Turns part of a message into an RSA block by remembering where that part starts. The calls go in
 * the order drawKey, begin, finish, startCipher.
 */
#include "net/rsa_login_block.h"

#include "net/connection.h"
#include "net/encryption.h"
#include "net/network_message.h"
#include "net/rsa.h"
#include "platform/secure_random.h"

bool RsaLoginBlock::drawKey()
{
    return platform::secureRandomBytes(m_key, sizeof m_key);
}

void RsaLoginBlock::begin(NetworkMessage& message)
{
    m_start = message.getHeaderStart() + message.getSize();
    message.addU8(0);
    message.addBytes(m_key, sizeof m_key);
}

void RsaLoginBlock::finish(NetworkMessage& message)
{
    // With 22 bytes of login fields the block holds 1 + 16 + 22 = 39 bytes, so 89 bytes of padding
    // follow.
    message.addPaddingBytes(SIZE - (message.getHeaderStart() + message.getSize() - m_start));
    RSA::getInstance()->encrypt(message.getBuffer() + m_start, SIZE);
}

void RsaLoginBlock::startCipher(Connection* connection) const
{
    if (connection == nullptr)
        return;
    if (Encryption* cipher = connection->getCipher())
        cipher->setKey(m_key, sizeof m_key);
    connection->setCipherEnabled(true);
}
