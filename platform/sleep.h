#ifndef ZUNT_PLATFORM_SLEEP_H
#define ZUNT_PLATFORM_SLEEP_H

namespace platform {

// Blocks the calling thread for at least the given number of milliseconds.
void sleepMilliseconds(unsigned int milliseconds);

}  // namespace platform

#endif
