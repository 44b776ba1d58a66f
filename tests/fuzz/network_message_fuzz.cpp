// Arbitrary bytes as a received message, read by a script of typed readers taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/network_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The script takes at most 63 bytes and is cut to what the input holds. With size 5 and a
    // first byte of 70, 70 % 64 = 6 is cut to 4 and the body is empty.
    size_t scriptLen = data[0] % 64;
    if (scriptLen + 1 > size)
        scriptLen = size - 1;
    const uint8_t* script = data + 1;
    const uint8_t* body = data + 1 + scriptLen;
    size_t bodyLen = size - 1 - scriptLen;
    if (bodyLen > NetworkMessage::BUFFER_SIZE)
        bodyLen = NetworkMessage::BUFFER_SIZE;

    // One message object serves every input, so it is reset before the new body is copied in.
    static NetworkMessage m(NetworkMessage::READABLE);
    m.reset();
    if (bodyLen)
        memcpy(m.getBuffer(), body, bodyLen);
    m.setSize(static_cast<int>(bodyLen));
    for (size_t i = 0; i < scriptLen; ++i) {
        Position p;
        std::string s;
        uint16_t v;
        switch (script[i] % 8) {
        case 0: m.getU8(); break;
        case 1: m.getU16(); break;
        case 2: m.getU32(); break;
        case 3: m.getString(s); break;
        case 4: m.getPosition(p); break;
        case 5: m.peekU16(v); break;
        case 6: (void)m.getString(); break;
        // Only bytes with remainder 7 get here, so the positions are 7, 15 and so on up to 255,
        // which may lie past a short body.
        case 7: m.setReadPos(script[i]); break;
        }
    }
    (void)m.readErrorText();
    return 0;
}
