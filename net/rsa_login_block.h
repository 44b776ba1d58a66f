#ifndef ZUNT_NET_RSA_LOGIN_BLOCK_H
#define ZUNT_NET_RSA_LOGIN_BLOCK_H

#include <cstdint>

class Connection;
class NetworkMessage;

// The RSA block that opens a login packet from 7.61 on: a zero byte, the connection's new
// XTEA key and the login fields the caller adds between begin and finish, padded to 128 bytes
// and enciphered with the server's public key.
class RsaLoginBlock {
public:
    static const int SIZE = 128;

    // Draws the key from the secure random source; false when it fails.
    bool drawKey();
    // Adds the zero byte and the key; the block starts here.
    void begin(NetworkMessage& message);
    // Pads the block to its 128 bytes and enciphers it in place.
    void finish(NetworkMessage& message);
    // Every later message of the connection is enciphered with the key.
    void startCipher(Connection* connection) const;

private:
    uint8_t m_key[16] = {};
    int m_start = 0;
};

#endif
