#include "net/data_file_signature.h"
#include "net/open_connection.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_settings.h"

#include "app/globals.h"
#include "net/connection.h"
#include "net/protocol_822.h"
#include "net/protocol_83.h"
#include "net/protocol_game.h"
#include "net/protocol_login.h"
#include "net/rsa.h"

#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A fresh temporary folder as the working directory, where the data files are looked for.
class DataDir {
public:
    DataDir()
    {
        char tmpl[] = "/tmp/zunt-protocol-settings-XXXXXX";
        if (mkdtemp(tmpl) != nullptr)
            m_path = tmpl;
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) {
            m_previous = cwd;
            std::free(cwd);
        }
        if (m_path.empty() || chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~DataDir()
    {
        if (!m_previous.empty() && chdir(m_previous.c_str()) == 0 && !m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    bool ok() const { return !m_path.empty(); }

private:
    std::string m_path;
    std::string m_previous;
};

const uint32_t MISSING = 0xFFFFFFFF;  // leave the file out

void writeDataFiles(uint32_t dat, uint32_t spr, uint32_t pic)
{
    if (dat != MISSING)
        ASSERT_TRUE(writeDatFile("Lumeth.dat", DatFile(DatLayout::V780, dat)));
    if (spr != MISSING)
        ASSERT_TRUE(writeSprFile("Lumeth.spr", SprFile(spr)));
    if (pic != MISSING)
        ASSERT_TRUE(writePicFile("Lumeth.pic", PicFile(pic)));
}

struct SignatureCase {
    const char* name;
    uint32_t dat;
    uint32_t spr;
    uint32_t pic;
    int version;
};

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
    int version = detectClientVersion();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(version, c.version);
    char line[80];
    snprintf(line, sizeof line, "Data file signatures: %08x %08x %08x\n", c.dat == MISSING ? 0u : c.dat,
             c.spr == MISSING ? 0u : c.spr, c.pic == MISSING ? 0u : c.pic);
    EXPECT_EQ(out, line);
}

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
    ASSERT_TRUE(writeBytes("Lumeth.dat", {0x33, 0x5a, 0x9d}));
    EXPECT_EQ(readDataFileSignature("Lumeth.dat"), 0u);
    ASSERT_TRUE(writeBytes("Lumeth.dat", {0x33, 0x5a, 0x9d, 0x43, 0xff}));
    EXPECT_EQ(readDataFileSignature("Lumeth.dat"), 0x439d5a33u);
}

TEST(ProtocolSettings, SetVersionStoresVersionAndRereadsSignatures)
{
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    writeDataFiles(0x4ae97492, 0x4acb5230, 0x4ae5c3d3);
    settings->setVersion(2, 854);
    EXPECT_EQ(settings->m_os, 2);
    EXPECT_EQ(settings->m_clientVersion, 854);
    EXPECT_EQ(settings->m_datSignature, 0x4ae97492u);
    EXPECT_EQ(settings->m_sprSignature, 0x4acb5230u);
    EXPECT_EQ(settings->m_picSignature, 0x4ae5c3d3u);

    // Version 0 stores whatever recognition gives, also versions without a protocol.
    writeDataFiles(0x439d5a33, 0x439852be, 0x4450c8d8);
    ::testing::internal::CaptureStdout();
    settings->setVersion(2, 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings->m_clientVersion, 790);
    EXPECT_EQ(settings->m_datSignature, 0x439d5a33u);

    writeDataFiles(0x12121212, 0x439852be, 0x4450c8d8);
    ::testing::internal::CaptureStdout();
    settings->setVersion(2, 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings->m_clientVersion, 0);

    settings->setVersion(2, 830);
    EXPECT_EQ(settings->m_clientVersion, 830);
}

TEST(ProtocolSettings, BoxesForExperimentalAndUnsupportedVersions)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the box then only writes to standard error
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    writeDataFiles(0x4ae97492, 0x4acb5230, 0x4ae5c3d3);
    settings->setVersion(2, 853);

    // Unsupported: a box, and nothing changes, the signatures are not read again.
    writeDataFiles(0x439d5a33, 0x439852be, 0x4450c8d8);
    ::testing::internal::CaptureStderr();
    settings->setVersion(2, 790);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Sorry: This client version is not currently supported."), std::string::npos) << err;
    EXPECT_EQ(settings->m_clientVersion, 853);
    EXPECT_EQ(settings->m_datSignature, 0x4ae97492u);

    ::testing::internal::CaptureStderr();
    settings->setVersion(2, 760);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: Support for this client version is only experimental."), std::string::npos)
        << err;
    EXPECT_EQ(settings->m_clientVersion, 760);
    EXPECT_EQ(settings->m_datSignature, 0x439d5a33u);

    ::testing::internal::CaptureStderr();
    settings->setVersion(2, 830);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(settings->m_clientVersion, 830);
}

std::vector<uint8_t> encipherProbe()
{
    std::vector<uint8_t> block(128, 0);
    block[127] = 2;
    RSA::getInstance()->encrypt(block.data(), int(block.size()));
    return block;
}

TEST(ProtocolSettings, RsaKeyChoice)
{
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    settings->setRSAKey(1);
    const std::vector<uint8_t> key1 = encipherProbe();
    RSA::getInstance()->setPublicKey(RSA_KEY1_MODULUS, "65537");
    EXPECT_EQ(encipherProbe(), key1);

    settings->setRSAKey(2);
    const std::vector<uint8_t> key2 = encipherProbe();
    RSA::getInstance()->setPublicKey(RSA_KEY2_MODULUS, "65537");
    EXPECT_EQ(encipherProbe(), key2);
    EXPECT_NE(key1, key2);

    // Any other type keeps the key in use.
    settings->setRSAKey(0);
    EXPECT_EQ(encipherProbe(), key2);
    settings->setRSAKey(3);
    EXPECT_EQ(encipherProbe(), key2);
}

TEST(ProtocolSettings, SentVersionIsTheOverrideWhenSet)
{
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    settings->setVersion(2, 850);
    settings->setVersionOverride(855);
    EXPECT_EQ(settings->getSentVersion(), 855);
    EXPECT_EQ(settings->m_clientVersion, 850);
    settings->setVersionOverride(0);
    EXPECT_EQ(settings->getSentVersion(), 850);
}

TEST(ProtocolSettings, VersionsWithoutProtocolClassGiveNoGameConnection)
{
    EXPECT_EQ(makeGameProtocol(790, "1", "pw", "char", false), nullptr);
    EXPECT_EQ(makeGameProtocol(0, "1", "pw", "char", false), nullptr);
    EXPECT_EQ(makeGameProtocol(855, "1", "pw", "char", false), nullptr);
}

struct LoginConnectionCase {
    int version;
    uint16_t override;
    bool checksum;
    bool accountAsText;
    bool systemBlock;
};

// The factory decides by the client version, never by the override.
TEST(ProtocolSettings, LoginConnectionFollowsTheClientVersion)
{
    const LoginConnectionCase cases[] = {
        {760, 0, false, false, false}, {822, 0, false, false, false}, {822, 850, false, false, false},
        {830, 0, true, true, false},   {842, 0, true, true, false},   {850, 0, true, true, true},
        {854, 0, true, true, true},    {850, 822, true, true, true},
    };
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    for (const LoginConnectionCase& c : cases) {
        ::testing::internal::CaptureStderr();
        settings->setVersion(2, c.version);
        ::testing::internal::GetCapturedStderr();
        settings->setVersionOverride(c.override);
        settings->m_host = "127.0.0.1";
        settings->m_port = 7272;
        ASSERT_EQ(currentConnection, nullptr);
        openLoginConnection("12abc", "pw");
        ASSERT_NE(currentConnection, nullptr) << c.version;
        Connection* connection = currentConnection;
        EXPECT_EQ(connection->getHost(), "127.0.0.1");
        EXPECT_EQ(connection->getPort(), 7272);
        EXPECT_EQ(connection->isChecksumEnabled(), c.checksum) << c.version;
        EXPECT_NE(connection->getCipher(), nullptr);
        EXPECT_FALSE(connection->isCipherEnabled());
        EXPECT_EQ(connection->getState(), STATE_INIT);  // connects on the next network step
        ProtocolLogin* protocol = dynamic_cast<ProtocolLogin*>(connection->getProtocol());
        ASSERT_NE(protocol, nullptr);
        EXPECT_EQ(protocol->getConnection(), connection);
        EXPECT_EQ(protocol->getAccount(), "12abc");
        EXPECT_EQ(protocol->getPassword(), "pw");
        EXPECT_EQ(protocol->isAccountAsText(), c.accountAsText) << c.version;
        EXPECT_EQ(protocol->hasSystemBlock(), c.systemBlock) << c.version;
        delete connection;
        currentConnection = nullptr;
    }
    settings->setVersionOverride(0);
    settings->setVersion(2, 830);
}

// The record is made on first use; a fresh process is the only place to see its defaults.
TEST(ProtocolSettingsDeathTest, DefaultsOnFirstUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    writeDataFiles(0x4ae97492, 0x4acb5230, 0x4ae5c3d3);
    EXPECT_EXIT(
        {
            ProtocolSettings* s = ProtocolSettings::getInstance();
            const std::vector<uint8_t> probe = encipherProbe();
            RSA::getInstance()->setPublicKey(RSA_KEY2_MODULUS, "65537");
            bool ok = s->m_os == 2 && s->m_clientVersion == 830 && s->m_versionOverride == 0 &&
                      s->m_host == "localhost" && s->m_port == 7171 && s->m_datSignature == 0x4ae97492u &&
                      s->m_sprSignature == 0x4acb5230u && s->m_picSignature == 0x4ae5c3d3u &&
                      probe == encipherProbe();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The game factory, like the login one, decides by the client version alone.
TEST(ProtocolSettings, GameConnectionFollowsTheClientVersion)
{
    struct Case {
        int version;
        uint16_t override;
        bool checksum;
    };
    const Case cases[] = {{822, 0, false}, {822, 830, false}, {830, 0, true}, {830, 822, true}};
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    const std::string savedHost = settings->m_host;
    const uint16_t savedPort = settings->m_port;
    for (const Case& c : cases) {
        settings->setVersion(2, c.version);
        settings->setVersionOverride(c.override);
        settings->m_host = "127.0.0.1";
        settings->m_port = 7373;
        ASSERT_EQ(currentConnection, nullptr);
        ProtocolGame* protocol = openGameConnection("12", "pw", "Name", true);
        ASSERT_NE(protocol, nullptr) << c.version;
        Connection* connection = currentConnection;
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->getProtocol(), protocol);
        EXPECT_EQ(connection->getHost(), "127.0.0.1");
        EXPECT_EQ(connection->getPort(), 7373);
        EXPECT_NE(connection->getCipher(), nullptr);
        EXPECT_EQ(connection->getState(), STATE_INIT);
        EXPECT_EQ(connection->isChecksumEnabled(), c.checksum) << c.version;
        EXPECT_EQ(protocol->isAccountAsText(), c.checksum) << c.version;
        if (c.version == 830)
            EXPECT_NE(dynamic_cast<ProtocolGame83*>(protocol), nullptr);
        else
            EXPECT_NE(dynamic_cast<ProtocolGame822*>(protocol), nullptr);
        delete connection;
        currentConnection = nullptr;
    }
    settings->setVersionOverride(0);
    settings->setVersion(2, 830);
    settings->m_host = savedHost;
    settings->m_port = savedPort;
}

// Without a game protocol class for the version nothing is built.
TEST(ProtocolSettings, GameConnectionNeedsAProtocolClass)
{
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    ::testing::internal::CaptureStdout();
    settings->setVersion(2, 0);  // nothing recognised here
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(currentConnection, nullptr);
    EXPECT_EQ(openGameConnection("1", "pw", "char", false), nullptr);
    EXPECT_EQ(currentConnection, nullptr);
    settings->setVersion(2, 830);
}

}  // namespace
