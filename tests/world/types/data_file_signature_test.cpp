/*
 * Runs the version detection over a table of signature triples and compares both the version it
 * returns and the one line it prints. For each row a fresh DataDir is made, the three data files
 * are written, and detectClientVersion is called without any path, so the DataDir object has to
 * exist before the files are written and stay alive while they are read. A separate test reads the
 * signature of a single file at lengths around the four bytes a signature takes.
 */
#include "world/types/data_file_signature.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/net/data_dir.h"

namespace {

using namespace datadirtest;

// One row: the signatures to write and the version expected for them. MISSING in place of a
// signature leaves that file out, and version 0 means that detection finds no match.
struct SignatureCase {
    const char* name;
    uint32_t dat;
    uint32_t spr;
    uint32_t pic;
    int version;
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it a failing
// row would be shown as the raw bytes of the struct.
void PrintTo(const SignatureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignatureTableTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTableTest, RecognisesTheVersion)
{
    const SignatureCase& c = GetParam();
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    writeDataFiles(c.dat, c.spr, c.pic);
    ::testing::internal::CaptureStdout();
    // The capture is open around this call alone, since the output is compared as a whole below.
    int version = detectClientVersion();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(version, c.version);
    char line[80];
    // A missing file is printed as signature 0: Row13NoSprPic expects "4a49c5eb 00000000
    // 00000000". The line takes 49 characters, so it fits the buffer uncut.
    snprintf(line, sizeof line, "Data file signatures: %08x %08x %08x\n", c.dat == MISSING ? 0u : c.dat,
             c.spr == MISSING ? 0u : c.spr, c.pic == MISSING ? 0u : c.pic);
    EXPECT_EQ(out, line);
}

// The closing lambda names the tests after their rows. gtest needs these names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, SignatureTableTest,
    ::testing::Values(SignatureCase{"Row1", 0x439d5a33, 0x439852be, 0x4450c8d8, 790},
                      SignatureCase{"Row2", 0x459e7b73, 0x45880fe8, 0x45670923, 792},
                      SignatureCase{"Row3", 0x467fd7e6, 0x467f9e74, 0x45670923, 800},
                      SignatureCase{"Row4", 0x475d3747, 0x475d0b01, 0x4742fcd7, 810},
                      SignatureCase{"Row5", 0x47f60e37, 0x47ebb9b2, 0x4742fcd7, 811},
                      SignatureCase{"Row6", 0x486905aa, 0x4868ecc9, 0x48562106, 820},
                      SignatureCase{"Row7", 0x486cca2b, 0x4868ecc9, 0x48562106, 821},
                      SignatureCase{"Row8", 0x489980a1, 0x489980a5, 0x48562106, 822},
                      SignatureCase{"Row9", 0x48da1fb6, 0x48c8e712, 0x48562106, 831},
                      SignatureCase{"Row10", 0x493d607a, 0x493d4e7c, 0x49144178, 840},
                      SignatureCase{"Row11", 0x49b7cc19, 0x49b140ea, 0x49144178, 841},
                      SignatureCase{"Row12", 0x49c233c9, 0x49b140ea, 0x49144178, 842},
                      SignatureCase{"Row13", 0x4a49c5eb, 0x4a44fd4e, 0x4a2fa8d6, 850},
                      SignatureCase{"Row14", 0x4a4cc0dc, 0x4a44fd4e, 0x4a2fa8d6, 850},
                      SignatureCase{"Row15", 0x4ae97492, 0x4acb5230, 0x4ae5c3d3, 853},
                      SignatureCase{"Row16", 0x4b28b89e, 0x4b1e2c87, 0x4ae5c3d3, 854},
                      // Row 13 takes any spr and pic signature, even missing files.
                      SignatureCase{"Row13AnySprPic", 0x4a49c5eb, 0x12345678, 0x9abcdef0, 850},
                      SignatureCase{"Row13NoSprPic", 0x4a49c5eb, MISSING, MISSING, 850},
                      SignatureCase{"MissingPicMatchesNothingElse", 0x4b28b89e, 0x4b1e2c87, MISSING, 0},
                      // Rows 11 and 12 share spr and pic: the dat signature decides.
                      SignatureCase{"Row11SprPicRow12Dat", 0x49c233c9, 0x49b140ea, 0x49144178, 842},
                      SignatureCase{"Row11SprPicOtherDat", 0x49c233ca, 0x49b140ea, 0x49144178, 0},
                      // Rows 6 to 9 share the pic signature; rows 6 and 7 also share spr.
                      SignatureCase{"Row6DatRow8Spr", 0x486905aa, 0x489980a5, 0x48562106, 0},
                      SignatureCase{"Row7DatRow6Spr", 0x486cca2b, 0x4868ecc9, 0x48562106, 821},
                      SignatureCase{"Row9DatRow8Spr", 0x48da1fb6, 0x489980a5, 0x48562106, 0},
                      SignatureCase{"Row9SignaturesOtherPic", 0x48da1fb6, 0x48c8e712, 0x49144178, 0},
                      // Rows 2 and 3 share pic, rows 15 and 16 too.
                      SignatureCase{"Row3DatRow2Spr", 0x467fd7e6, 0x45880fe8, 0x45670923, 0},
                      SignatureCase{"Row16DatRow15Spr", 0x4b28b89e, 0x4acb5230, 0x4ae5c3d3, 0},
                      // The signatures are read as little-endian words.
                      SignatureCase{"ByteSwappedDat", 0x335a9d43, 0x439852be, 0x4450c8d8, 0},
                      SignatureCase{"NoFiles", MISSING, MISSING, MISSING, 0},
                      SignatureCase{"AllZero", 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

TEST(ReadDataFileSignature, ShortOrMissingFileGivesZero)
{
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(readDataFileSignature("Lumeth.dat"), 0u);
    // One byte short of a signature: the part that was read must not leak into the result.
    ASSERT_TRUE(writeBytes("Lumeth.dat", {0x33, 0x5a, 0x9d}));
    EXPECT_EQ(readDataFileSignature("Lumeth.dat"), 0u);
    // The fifth byte is ignored, and the first four are taken lowest byte first: 33 5a 9d 43 gives
    // 0x439d5a33.
    ASSERT_TRUE(writeBytes("Lumeth.dat", {0x33, 0x5a, 0x9d, 0x43, 0xff}));
    EXPECT_EQ(readDataFileSignature("Lumeth.dat"), 0x439d5a33u);
}

}  // namespace
