// Data-file reader on arbitrary bytes. The first byte picks the layout, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "world/types/object_type_registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader reports unknown flags and unloads on standard output.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int versions[] = {740, 760, 854};
    int version = versions[data[0] % 3];
    ObjectTypeRegistry* registry = ObjectTypeRegistry::getInstance();
    if (registry->loadDataFileBytes(data + 1, size - 1, version)) {
        // Look every table up at its edges.
        for (uint32_t id : {0u, 99u, 100u, 101u, 8191u, 8192u, 65535u}) {
            registry->getItemType(uint16_t(id));
            registry->getOutfitType(uint16_t(id));
            registry->getEffectType(uint16_t(id));
            registry->getDistanceType(uint16_t(id));
        }
        registry->unloadGfx();
    }
    registry->unloadDataFile();
    return 0;
}
