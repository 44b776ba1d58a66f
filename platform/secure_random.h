#ifndef ZUNT_PLATFORM_SECURE_RANDOM_H
#define ZUNT_PLATFORM_SECURE_RANDOM_H

#include <cstddef>

namespace platform {

// Fills out with n bytes from the operating system's cryptographically secure source.
// False when the source cannot deliver; out is then unusable.
bool secureRandomBytes(void* out, size_t n);

}  // namespace platform

#endif
