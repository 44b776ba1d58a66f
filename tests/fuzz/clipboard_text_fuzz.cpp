// Text from other programs' clipboards: any bytes, decoded as UTF-8 or Latin-1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/windows1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = platform::utf8ToWindows1252(bytes);
    // Never longer than the input; what came out goes back out and in unchanged.
    if (text.size() > bytes.size())
        abort();
    if (platform::utf8ToWindows1252(platform::windows1252ToUtf8(text)) != text)
        abort();
    if (platform::latin1ToWindows1252(bytes).size() != bytes.size())
        abort();
    return 0;
}
