#include "platform/sleep.h"

#include <cerrno>
#include <ctime>

namespace platform {

void sleepMilliseconds(unsigned int milliseconds)
{
    timespec left;
    left.tv_sec = milliseconds / 1000;
    left.tv_nsec = long(milliseconds % 1000) * 1000000L;
    // A signal cuts nanosleep short; sleep on for what is left.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

}  // namespace platform
