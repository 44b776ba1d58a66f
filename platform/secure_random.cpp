/*
 * Fills a buffer from getrandom, looping because a call may deliver fewer bytes than asked for or
 * be interrupted by a signal.
 */
#include "platform/secure_random.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace platform {

bool secureRandomBytes(void* out, size_t n)
{
    uint8_t* p = static_cast<uint8_t*>(out);
    while (n > 0) {
        ssize_t got = getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace platform
