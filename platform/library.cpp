#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

bool loadOptionalLibrary(const std::string& name)
{
    // The handle is never closed: the library stays for the life of the process.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        dlerror();  // clear the pending error text
        return false;
    }
    return true;
}

}  // namespace platform
