#ifndef ZUNT_WORLD_TYPES_DATA_FILE_SIGNATURE_H
#define ZUNT_WORLD_TYPES_DATA_FILE_SIGNATURE_H

#include <cstdint>

// The first four bytes of a data file (little-endian), found through the search path;
// 0 when it cannot be opened or is shorter.
uint32_t readDataFileSignature(const char* path);

// The client version the signatures of the three data files belong to, or 0.
int detectClientVersion();

#endif
