/*
 * Checks how the process-wide network settings react to a chosen client version, and how the
 * connection factories build on them. setVersion() puts a version in force and reads the
 * signatures from the data files; openLoginConnection() and openGameConnection() then work from
 * that state and leave their result in currentConnection. The settings record, the version in
 * force, the RSA key and currentConnection outlive a single test, so the factory tests clear
 * currentConnection and go back to version 830 before they end.
 */
#include "net/open_connection.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_settings.h"
#include "world/types/client_version.h"

#include "app/globals.h"
#include "net/connection.h"
#include "net/protocol_822.h"
#include "net/protocol_83.h"
#include "net/protocol_game.h"
#include "net/protocol_login.h"
#include "net/rsa.h"

#include "tests/net/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace datadirtest;

TEST(ProtocolSettings, SetVersionStoresVersionAndRereadsSignatures)
{
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    writeDataFiles(0x4ae97492, 0x4acb5230, 0x4ae5c3d3);
    settings->setVersion(2, 854);
    EXPECT_EQ(settings->m_os, 2);
    EXPECT_EQ(ClientVersion::inForce(), 854);
    EXPECT_EQ(settings->m_datSignature, 0x4ae97492u);
    EXPECT_EQ(settings->m_sprSignature, 0x4acb5230u);
    EXPECT_EQ(settings->m_picSignature, 0x4ae5c3d3u);

    // Version 0 stores whatever recognition gives, also versions without a protocol.
    writeDataFiles(0x439d5a33, 0x439852be, 0x4450c8d8);
    ::testing::internal::CaptureStdout();
    settings->setVersion(2, 0);
    ::testing::internal::GetCapturedStdout();
    // 790 is refused when asked for by number, yet recognition may put it in force: 0x439d5a33 in
    // the first file is enough to get here through version 0.
    EXPECT_EQ(ClientVersion::inForce(), 790);
    EXPECT_EQ(settings->m_datSignature, 0x439d5a33u);

    // Only the first signature changes, to one that recognition does not know. The version in
    // force then drops to 0 instead of staying at 790.
    writeDataFiles(0x12121212, 0x439852be, 0x4450c8d8);
    ::testing::internal::CaptureStdout();
    settings->setVersion(2, 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ClientVersion::inForce(), 0);

    // An explicit version replaces the unrecognised 0 although the data files are still the
    // unknown ones.
    settings->setVersion(2, 830);
    EXPECT_EQ(ClientVersion::inForce(), 830);
}

TEST(ProtocolSettings, BoxesForExperimentalAndUnsupportedVersions)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the box then only writes to standard error
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    // The starting state has to differ from the next files in both version and signature, or a
    // refused call could not be told from an accepted one.
    writeDataFiles(0x4ae97492, 0x4acb5230, 0x4ae5c3d3);
    settings->setVersion(2, 853);

    // Unsupported: a box, and nothing changes, the signatures are not read again.
    writeDataFiles(0x439d5a33, 0x439852be, 0x4450c8d8);
    ::testing::internal::CaptureStderr();
    settings->setVersion(2, 790);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Sorry: This client version is not currently supported."), std::string::npos) << err;
    EXPECT_EQ(ClientVersion::inForce(), 853);
    // The files already hold 0x439d5a33, so the old value here proves that the refusal came before
    // any reading.
    EXPECT_EQ(settings->m_datSignature, 0x4ae97492u);

    ::testing::internal::CaptureStderr();
    settings->setVersion(2, 760);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: Support for this client version is only experimental."), std::string::npos)
        << err;
    EXPECT_EQ(ClientVersion::inForce(), 760);
    // The same files as in the refused call are read now: the warning for 760 does not stop the
    // change.
    EXPECT_EQ(settings->m_datSignature, 0x439d5a33u);

    ::testing::internal::CaptureStderr();
    settings->setVersion(2, 830);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ClientVersion::inForce(), 830);
}

// Gives a fingerprint of the key in use: a fixed block is enciphered in place, so equal results
// mean equal keys. The block is 128 bytes, the size of a 1024-bit key, and holds the number 2 in
// its last byte. A 0 or 1 would be useless, as raising it to a power gives the same number under
// every modulus.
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
    // Loads the expected key by hand over the one setRSAKey() chose. An unchanged fingerprint
    // shows that both the modulus and the exponent 65537 were the same.
    RSA::getInstance()->setPublicKey(RSA_KEY1_MODULUS, "65537");
    EXPECT_EQ(encipherProbe(), key1);

    settings->setRSAKey(2);
    const std::vector<uint8_t> key2 = encipherProbe();
    RSA::getInstance()->setPublicKey(RSA_KEY2_MODULUS, "65537");
    EXPECT_EQ(encipherProbe(), key2);
    // Guards the two checks above, which would also pass if the fingerprint did not depend on the
    // key.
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
    // Two different numbers keep the roles apart: 855 is what gets sent, 850 stays in force for
    // the client's own decisions. An override of 0 means none, so the sent version falls back to
    // 850.
    settings->setVersion(2, 850);
    settings->setVersionOverride(855);
    EXPECT_EQ(settings->getSentVersion(), 855);
    EXPECT_EQ(ClientVersion::inForce(), 850);
    settings->setVersionOverride(0);
    EXPECT_EQ(settings->getSentVersion(), 850);
}

TEST(ProtocolSettings, VersionsWithoutProtocolClassGiveNoGameConnection)
{
    // Both 790 and 0 can be in force after setVersion(2, 0), so a caller has to expect null from
    // here.
    EXPECT_EQ(makeGameProtocol(790, "1", "pw", "char", false), nullptr);
    EXPECT_EQ(makeGameProtocol(0, "1", "pw", "char", false), nullptr);
    EXPECT_EQ(makeGameProtocol(855, "1", "pw", "char", false), nullptr);
}

// The first two fields are set before the connection is opened, the other three are what the new
// connection and its protocol must then report.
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
    // The versions sit on both sides of each change: checksum and text account differ between 822
    // and 830, the system block between 842 and 850. The pairs {822, 850} and {850, 822} would
    // swap all three results if the override had a say.
    const LoginConnectionCase cases[] = {
        {760, 0, false, false, false}, {822, 0, false, false, false}, {822, 850, false, false, false},
        {830, 0, true, true, false},   {842, 0, true, true, false},   {850, 0, true, true, true},
        {854, 0, true, true, true},    {850, 822, true, true, true},
    };
    // Version 760 brings up the warning box, which would otherwise wait for someone to dismiss it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    for (const LoginConnectionCase& c : cases) {
        ::testing::internal::CaptureStderr();
        settings->setVersion(2, c.version);
        ::testing::internal::GetCapturedStderr();
        settings->setVersionOverride(c.override);
        settings->m_host = "127.0.0.1";
        settings->m_port = 7272;
        // The factory hands its result over through this global, so a connection left from before
        // could pass for the new one.
        ASSERT_EQ(currentConnection, nullptr);
        openLoginConnection("12abc", "pw");
        ASSERT_NE(currentConnection, nullptr) << c.version;
        Connection* connection = currentConnection;
        EXPECT_EQ(connection->getHost(), "127.0.0.1");
        EXPECT_EQ(connection->getPort(), 7272);
        EXPECT_EQ(connection->isChecksumEnabled(), c.checksum) << c.version;
        EXPECT_NE(connection->getCipher(), nullptr);
        // The cipher object exists from the start but is not switched on yet.
        EXPECT_FALSE(connection->isCipherEnabled());
        EXPECT_EQ(connection->getState(), STATE_INIT);  // connects on the next network step
        ProtocolLogin* protocol = dynamic_cast<ProtocolLogin*>(connection->getProtocol());
        ASSERT_NE(protocol, nullptr);
        EXPECT_EQ(protocol->getConnection(), connection);
        EXPECT_EQ(protocol->getAccount(), "12abc");
        EXPECT_EQ(protocol->getPassword(), "pw");
        EXPECT_EQ(protocol->isAccountAsText(), c.accountAsText) << c.version;
        EXPECT_EQ(protocol->hasSystemBlock(), c.systemBlock) << c.version;
        // The connection owns its protocol, so this one delete frees both. The global must be
        // cleared by hand afterwards, or it would dangle and stop the next round at its first
        // assertion.
        delete connection;
        currentConnection = nullptr;
    }
    settings->setVersionOverride(0);
    settings->setVersion(2, 830);
}

// The record is made on first use; a fresh process is the only place to see its defaults.
TEST(ProtocolSettingsDeathTest, DefaultsOnFirstUse)
{
    // In this style the child starts the test program anew and runs just this test. A plain fork
    // would inherit a settings record that earlier tests had already made and changed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    writeDataFiles(0x4ae97492, 0x4acb5230, 0x4ae5c3d3);
    // The child reports through its exit code, 0 only if every default matches. The probe is taken
    // before key 2 is loaded by hand, so its equality with the later one shows that key 2 is the
    // default. The data files must be in place before getInstance(), because the first use already
    // reads their signatures.
    EXPECT_EXIT(
        {
            ProtocolSettings* s = ProtocolSettings::getInstance();
            const std::vector<uint8_t> probe = encipherProbe();
            RSA::getInstance()->setPublicKey(RSA_KEY2_MODULUS, "65537");
            bool ok = s->m_os == 2 && ClientVersion::inForce() == 830 && s->m_versionOverride == 0 &&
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
    // Crossed pairs again: {822, 830} must behave like plain 822, and {830, 822} like plain 830.
    const Case cases[] = {{822, 0, false}, {822, 830, false}, {830, 0, true}, {830, 822, true}};
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    // Host and port are overwritten in the loop and put back at the end for the tests that follow.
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
        // The returned pointer is only a view of the protocol held by the connection, so it must
        // not be used after the connection is deleted.
        EXPECT_EQ(connection->getProtocol(), protocol);
        EXPECT_EQ(connection->getHost(), "127.0.0.1");
        EXPECT_EQ(connection->getPort(), 7373);
        EXPECT_NE(connection->getCipher(), nullptr);
        EXPECT_EQ(connection->getState(), STATE_INIT);
        EXPECT_EQ(connection->isChecksumEnabled(), c.checksum) << c.version;
        // The checksum column serves here too, since for 822 and 830 the text account goes along
        // with the checksum.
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
    // No data files are written into this directory, so recognition has nothing to go by and
    // version 0 comes into force.
    DataDir dir;
    ASSERT_TRUE(dir.ok());
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    ::testing::internal::CaptureStdout();
    settings->setVersion(2, 0);  // nothing recognised here
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(currentConnection, nullptr);
    EXPECT_EQ(openGameConnection("1", "pw", "char", false), nullptr);
    // A failed call must not leave a half-built connection behind in the global.
    EXPECT_EQ(currentConnection, nullptr);
    settings->setVersion(2, 830);
}

}  // namespace
