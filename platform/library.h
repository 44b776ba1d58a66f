#ifndef ZUNT_PLATFORM_LIBRARY_H
#define ZUNT_PLATFORM_LIBRARY_H

#include <string>

namespace platform {

// Loads a shared library by name, the way the system's loader finds it, and keeps it loaded
// for the life of the process. Returns whether it was found; nothing is logged either way.
bool loadOptionalLibrary(const std::string& name);

}  // namespace platform

#endif
