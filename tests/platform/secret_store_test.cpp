/*
 * Drives the password store against a keyring on a session bus of the test's own, and then against
 * no bus at all. The fixture picks the bus first, then a schema name holding the process id, then
 * empties the entry, so a test begins with nothing stored. The store holds one entry: a look-up
 * must name the stored account exactly, and storing again replaces what was there. The last test
 * hides the bus through scoped environment changes and checks that the calls fail and leave the
 * password argument alone.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/support/private_session.h"

namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_support::useOwnSessionBus());
        // Test processes run side by side against one keyring: each keeps to its own entry.
        SecretStore::setSchemaName("zunt.login.test." + std::to_string(getpid()));
        ASSERT_TRUE(SecretStore::clear());
    }
    void TearDown() override
    {
        // gtest runs TearDown even when an ASSERT ended SetUp, so the bus may be unusable here.
        if (SecretStore::reachable())
            SecretStore::clear();
    }
};

TEST_F(SecretStoreTest, StoredPasswordIsFoundOnlyForItsAccount)
{
    ASSERT_TRUE(SecretStore::store("123456", "s3cret"));
    std::string password;
    ASSERT_TRUE(SecretStore::lookup("123456", password));
    EXPECT_EQ(password, "s3cret");
    std::string other = "untouched";
    EXPECT_FALSE(SecretStore::lookup("654321", other));
    // A prefix of the stored account must not match either, and a failed look-up leaves the
    // caller's string alone.
    EXPECT_FALSE(SecretStore::lookup("12345", other));
    EXPECT_EQ(other, "untouched");
}

TEST_F(SecretStoreTest, OneEntryOnly_StoringForAnotherAccountReplacesIt)
{
    ASSERT_TRUE(SecretStore::store("first", "one"));
    ASSERT_TRUE(SecretStore::store("first", "two"));
    std::string password;
    ASSERT_TRUE(SecretStore::lookup("first", password));
    EXPECT_EQ(password, "two");
    ASSERT_TRUE(SecretStore::store("second", "three"));
    EXPECT_FALSE(SecretStore::lookup("first", password));
    ASSERT_TRUE(SecretStore::lookup("second", password));
    EXPECT_EQ(password, "three");
}

TEST_F(SecretStoreTest, ClearRemovesTheEntry)
{
    ASSERT_TRUE(SecretStore::store("acc", "pw"));
    ASSERT_TRUE(SecretStore::clear());
    std::string password;
    EXPECT_FALSE(SecretStore::lookup("acc", password));
    EXPECT_TRUE(SecretStore::clear());  // nothing left to remove is still success
}

// Account and password are single-byte windows-1252 texts, not UTF-8.
TEST_F(SecretStoreTest, SingleByteTextsSurviveUnchanged)
{
    const std::string account = "J\xF6rg \xA7";
    // The explicit length and the separately appended NUL give 7 bytes, so a store that stopped at
    // the NUL would return 5.
    const std::string password = std::string("p\xE9\x80\xFFw", 5) + std::string(1, '\0') + "d";
    ASSERT_TRUE(SecretStore::store(account, password));
    std::string found;
    ASSERT_TRUE(SecretStore::lookup(account, found));
    EXPECT_EQ(found, password);
    EXPECT_FALSE(SecretStore::lookup("J\xF6rg", found));
}

}  // namespace

namespace {

// Sets an environment variable for one scope, restoring the earlier value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The value is copied below because setenv may invalidate the pointer getenv returned;
        // m_had keeps unset apart from set but empty.
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(SecretStoreWithoutSession, NothingIsSavedOrFound)
{
    // D-Bus clients can fall back to a socket in the runtime directory, so both variables have to
    // go.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_FALSE(SecretStore::reachable());
    EXPECT_FALSE(SecretStore::store("acc", "pw"));
    std::string password = "kept";
    EXPECT_FALSE(SecretStore::lookup("acc", password));
    EXPECT_EQ(password, "kept");
    EXPECT_FALSE(SecretStore::clear());

    // The caller is told why a look-up failed; a clear without a store has nothing to tell.
    std::string failure;
    EXPECT_FALSE(SecretStore::lookup("acc", password, &failure));
    EXPECT_EQ(failure, "lookup: no session bus");
    failure.clear();
    EXPECT_FALSE(SecretStore::clear(&failure));
    EXPECT_EQ(failure, "");
}

}  // namespace
