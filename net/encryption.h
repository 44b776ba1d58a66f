#ifndef ZUNT_NET_ENCRYPTION_H
#define ZUNT_NET_ENCRYPTION_H

#include <cstddef>
#include <cstdint>

class NetworkMessage;

// The cipher a connection holds for its message bodies.
class Encryption {
public:
    virtual ~Encryption() {}
    // Enciphers an outgoing message whose inner length header is in place.
    virtual bool encrypt(NetworkMessage& message) = 0;
    // Deciphers an incoming message from its read position and strips inner length and padding.
    virtual bool decrypt(NetworkMessage& message) = 0;
    virtual bool setKey(const uint8_t* key, size_t length) = 0;
};

#endif
