/*
 * Identifies the installed data files by their first four bytes. detectClientVersion reads one
 * signature from each of three files, prints them, and looks the trio up in a fixed table. A file
 * that cannot be read contributes 0, and 0 is also the result when no row fits.
 */
#include "world/types/data_file_signature.h"

#include "app/file_utils.h"

#include <cstdio>

namespace {

struct SignatureRow {
    uint32_t dat;
    uint32_t spr;  // ignored when anySprPic is set
    uint32_t pic;
    bool anySprPic;
    int version;
};

// First match wins.
const SignatureRow SIGNATURES[] = {
    {0x439d5a33, 0x439852be, 0x4450c8d8, false, 790},
    {0x459e7b73, 0x45880fe8, 0x45670923, false, 792},
    {0x467fd7e6, 0x467f9e74, 0x45670923, false, 800},
    {0x475d3747, 0x475d0b01, 0x4742fcd7, false, 810},
    {0x47f60e37, 0x47ebb9b2, 0x4742fcd7, false, 811},
    {0x486905aa, 0x4868ecc9, 0x48562106, false, 820},
    {0x486cca2b, 0x4868ecc9, 0x48562106, false, 821},
    {0x489980a1, 0x489980a5, 0x48562106, false, 822},
    {0x48da1fb6, 0x48c8e712, 0x48562106, false, 831},
    {0x493d607a, 0x493d4e7c, 0x49144178, false, 840},
    {0x49b7cc19, 0x49b140ea, 0x49144178, false, 841},
    {0x49c233c9, 0x49b140ea, 0x49144178, false, 842},
    {0x4a49c5eb, 0, 0, true, 850},
    {0x4a4cc0dc, 0x4a44fd4e, 0x4a2fa8d6, false, 850},
    {0x4ae97492, 0x4acb5230, 0x4ae5c3d3, false, 853},
    {0x4b28b89e, 0x4b1e2c87, 0x4ae5c3d3, false, 854},
};

int versionForSignatures(uint32_t dat, uint32_t spr, uint32_t pic)
{
    // The dat values in the table are all distinct, so dat picks the row and the other two confirm
    // it: 0x4a49c5eb gives 850 whatever spr and pic are, while 0x4a4cc0dc gives 850 only when both
    // match.
    for (const SignatureRow& row : SIGNATURES)
        if (row.dat == dat && (row.anySprPic || (row.spr == spr && row.pic == pic)))
            return row.version;
    return 0;
}

}  // namespace

uint32_t readDataFileSignature(const char* path)
{
    FILE* f = zunt_fopen(path, "rb");
    if (f == nullptr)
        return 0;
    unsigned char bytes[4];
    size_t n = zunt_fread(bytes, 1, 4, f);
    fclose(f);
    if (n != 4)
        return 0;
    // Assembled byte by byte, so the host's byte order does not matter: 33 5a 9d 43 gives
    // 0x439d5a33.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int detectClientVersion()
{
    uint32_t dat = readDataFileSignature("Lumeth.dat");
    uint32_t spr = readDataFileSignature("Lumeth.spr");
    uint32_t pic = readDataFileSignature("Lumeth.pic");
    printf("Data file signatures: %08x %08x %08x\n", dat, spr, pic);
    return versionForSignatures(dat, spr, pic);
}
