#include "app/options.h"

#include "platform/secret_store.h"
#include "tests/app/config_temp_dir.h"
#include "tests/support/private_session.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

const char HEADER[] = "# This is the config file for ZUNT - Pellomir version 0.3.2\r\n"
                      "# Do not edit unless you know what you are doing!\r\n"
                      "\r\n";

const char DEFAULT_FILE[] = "# This is the config file for ZUNT - Pellomir version 0.3.2\r\n"
                            "# Do not edit unless you know what you are doing!\r\n"
                            "\r\n"
                            "[window]\r\n"
                            "engine=\"0\"\r\n"
                            "os_cursor=\"0\"\r\n"
                            "\r\n"
                            "[login]\r\n"
                            "saveaccount=\"0\"\r\n"
                            "\r\n"
                            "[client]\r\n"
                            "skin=\"default\"\r\n"
                            "motdnum=\"0\"\r\n"
                            "motdtext=\"No current information.\"\r\n"
                            "ui_compat=\"0\"\r\n"
                            "lang=\"\"\r\n"
                            "\r\n"
                            "[general]\r\n"
                            "classiccontrol=\"0\"\r\n"
                            "autochase=\"1\"\r\n"
                            "showhints=\"1\"\r\n"
                            "shownames=\"1\"\r\n"
                            "showtexteffects=\"1\"\r\n"
                            "\r\n"
                            "[graphics]\r\n"
                            "fullscreen=\"0\"\r\n"
                            "width=\"640\"\r\n"
                            "height=\"480\"\r\n"
                            "bpp=\"32\"\r\n"
                            "maxfps=\"0\"\r\n"
                            "stretchgame=\"0\"\r\n"
                            "smoothstretch=\"0\"\r\n"
                            "lighteffects=\"0\"\r\n"
                            "\r\n"
                            "[console]\r\n"
                            "infomsgs=\"1\"\r\n"
                            "eventmsgs=\"1\"\r\n"
                            "statusmsgs=\"1\"\r\n"
                            "timestamps=\"1\"\r\n"
                            "levels=\"1\"\r\n"
                            "privatemsgs=\"1\"\r\n"
                            "\r\n"
                            "[network]\r\n"
                            "server=\"localhost\"\r\n"
                            "port=\"7171\"\r\n"
                            "qxkey=\"1\"\r\n"
                            "protocol=\"0\"\r\n"
                            "overrideversion=\"0\"\r\n"
                            "\r\n"
                            "[hotkeys]\r\n"
                            "\r\n"
                            "[game]\r\n"
                            "battlemode=\"1\"\r\n"
                            "chasemode=\"0\"\r\n"
                            "safemode=\"0\"\r\n"
                            "\r\n"
                            "[gui]\r\n"
                            "inventory_collapsed=\"0\"\r\n"
                            "skillsh=\"-1\"\r\n"
                            "battleh=\"-1\"\r\n"
                            "viph=\"-1\"\r\n"
                            "consoleh=\"168\"\r\n"
                            "hideofflinevips=\"0\"\r\n"
                            "\r\n";

bool haveKeyring()
{
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.ok());
        ASSERT_TRUE(test_support::useOwnSessionBus());
        // Test processes run side by side against one keyring: each keeps to its own entry.
        SecretStore::setSchemaName("zunt.login.test." + std::to_string(getpid()));
    }
    void TearDown() override
    {
        if (haveKeyring())
            SecretStore::clear();
    }
    ConfigTempDir m_dir;
};

TEST_F(OptionsTest, FirstRunWritesTheDefaultFile)
{
    Options o;
    o.load();
    EXPECT_EQ(o.width, 640);  // no file: no raise either
    EXPECT_EQ(o.height, 480);
    o.save();
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg"), DEFAULT_FILE);
}

TEST_F(OptionsTest, DefaultFileReadsBackAsTheDefaults)
{
    ConfigTempDir::write("zunt.cfg", DEFAULT_FILE);
    Options o;
    o.load();
    o.save();
    // Only the size moves: it is raised to the least the game screen needs.
    std::string expected = DEFAULT_FILE;
    expected.replace(expected.find("width=\"640\""), 11, "width=\"656\"");
    expected.replace(expected.find("height=\"480\""), 12, "height=\"520\"");
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg"), expected);
}

// A key missing from an existing file reads as empty or 0, except the heights and hotkeys.
TEST_F(OptionsTest, FileWithOnlyTheEngine)
{
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) + "[window]\r\nengine=\"1\"\r\n\r\n");
    Options o;
    o.hotkeys[3].text = "kept";
    o.load();
    EXPECT_EQ(o.engine, 1);
    EXPECT_EQ(o.skin, "");
    EXPECT_EQ(o.motdtext, "");
    EXPECT_EQ(o.server, "");
    EXPECT_EQ(o.account, "");
    EXPECT_EQ(o.password, "");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.bpp, 0);
    EXPECT_EQ(o.protocol, 0);
    EXPECT_FALSE(o.autochase);
    EXPECT_FALSE(o.shownames);
    EXPECT_FALSE(o.qxkey);
    EXPECT_FALSE(o.infomsgs);
    EXPECT_EQ(o.skillsh, -1);
    EXPECT_EQ(o.battleh, -1);
    EXPECT_EQ(o.viph, -1);
    EXPECT_EQ(o.consoleh, 168);
    EXPECT_EQ(o.battlemode, 1);
    EXPECT_EQ(o.speakmode, 1);
    EXPECT_EQ(o.hotkeys[3].text, "kept");
    EXPECT_EQ(o.width, 656);
    EXPECT_EQ(o.height, 520);
}

struct ReadCase {
    const char* name;
    const char* section;
    std::string lines;
    std::function<int64_t(const Options&)> member;
    int64_t expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class OptionsReadTest : public OptionsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OptionsReadTest, ReadsTheMember)
{
    const ReadCase& c = GetParam();
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) + "[" + c.section + "]\r\n" + c.lines);
    Options o;
    o.load();
    EXPECT_EQ(c.member(o), c.expected);
}

#define M(field) [](const Options& o) { return int64_t(o.field); }

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsReadTest,
    ::testing::Values(
        ReadCase{"Engine1", "window", "engine=\"1\"\r\n", M(engine), 1},
        ReadCase{"Engine2Stays", "window", "engine=\"2\"\r\n", M(engine), 2},
        ReadCase{"Engine3", "window", "engine=\"3\"\r\n", M(engine), 0},
        ReadCase{"EngineMinus1", "window", "engine=\"-1\"\r\n", M(engine), 0},
        ReadCase{"Protocol854", "network", "protocol=\"854\"\r\n", M(protocol), 854},
        ReadCase{"Protocol740", "network", "protocol=\"740\"\r\n", M(protocol), 740},
        ReadCase{"Protocol855", "network", "protocol=\"855\"\r\n", M(protocol), 0},
        ReadCase{"Protocol790", "network", "protocol=\"790\"\r\n", M(protocol), 0},
        ReadCase{"Battlemode0", "game", "battlemode=\"0\"\r\n", M(battlemode), 1},
        ReadCase{"Battlemode3", "game", "battlemode=\"3\"\r\n", M(battlemode), 3},
        ReadCase{"Battlemode4", "game", "battlemode=\"4\"\r\n", M(battlemode), 1},
        ReadCase{"Chasemode1", "game", "chasemode=\"1\"\r\n", M(chasemode), 1},
        ReadCase{"Chasemode2", "game", "chasemode=\"2\"\r\n", M(chasemode), 0},
        ReadCase{"ChasemodeMinus1", "game", "chasemode=\"-1\"\r\n", M(chasemode), 0},
        ReadCase{"Lighteffects3", "graphics", "lighteffects=\"3\"\r\n", M(lighteffects), 3},
        ReadCase{"LighteffectsHeld", "graphics", "lighteffects=\"9\"\r\n", M(lighteffects), 3},
        // Integer reading: blanks, one sign, digits up to the first other character.
        ReadCase{"IntLeadingBlanks", "network", "port=\"  7172\"\r\n", M(port), 7172},
        ReadCase{"IntTrailingText", "network", "port=\"80abc\"\r\n", M(port), 80},
        ReadCase{"IntWord", "network", "port=\"abc\"\r\n", M(port), 0},
        ReadCase{"IntPlus", "graphics", "bpp=\"+16\"\r\n", M(bpp), 16},
        ReadCase{"IntSaturatesHigh", "client", "motdnum=\"99999999999999999999\"\r\n", M(motdnum), INT32_MAX},
        ReadCase{"IntSaturatesLow", "client", "motdnum=\"-99999999999999999999\"\r\n", M(motdnum), INT32_MIN},
        ReadCase{"IntMin", "client", "motdnum=\"-2147483648\"\r\n", M(motdnum), INT32_MIN},
        ReadCase{"IntMax", "client", "motdnum=\"2147483647\"\r\n", M(motdnum), INT32_MAX},
        // Boolean forms: true exactly when the number read is 1.
        ReadCase{"Bool1", "graphics", "fullscreen=\"1\"\r\n", M(fullscreen), 1},
        ReadCase{"Bool01", "graphics", "fullscreen=\"01\"\r\n", M(fullscreen), 1},
        ReadCase{"Bool1Text", "graphics", "fullscreen=\"1yes\"\r\n", M(fullscreen), 1},
        ReadCase{"Bool2", "graphics", "fullscreen=\"2\"\r\n", M(fullscreen), 0},
        ReadCase{"BoolMinus1", "graphics", "fullscreen=\"-1\"\r\n", M(fullscreen), 0},
        ReadCase{"BoolWord", "graphics", "fullscreen=\"true\"\r\n", M(fullscreen), 0},
        ReadCase{"BoolOverflowIsNotOne", "graphics", "fullscreen=\"4294967297\"\r\n", M(fullscreen), 0},
        ReadCase{"BoolMissing", "graphics", "width=\"700\"\r\n", M(fullscreen), 0},
        ReadCase{"Saveaccount1", "login", "saveaccount=\"1\"\r\n", M(saveaccount), 1},
        ReadCase{"Safemode1", "game", "safemode=\"1\"\r\n", M(safemode), 1},
        ReadCase{"Safemode7", "game", "safemode=\"7\"\r\n", M(safemode), 1},
        ReadCase{"Safemode0", "game", "safemode=\"0\"\r\n", M(safemode), 0},
        ReadCase{"Collapsed7", "gui", "inventory_collapsed=\"7\"\r\n", M(inventory_collapsed), 1},
        ReadCase{"CollapsedMinus1", "gui", "inventory_collapsed=\"-1\"\r\n", M(inventory_collapsed), 1},
        ReadCase{"HideOffline1", "gui", "hideofflinevips=\"1\"\r\n", M(hideofflinevips), 1},
        ReadCase{"HideOfflineBlank1", "gui", "hideofflinevips=\" 1\"\r\n", M(hideofflinevips), 0},
        ReadCase{"HideOffline01", "gui", "hideofflinevips=\"01\"\r\n", M(hideofflinevips), 0},
        ReadCase{"SkillshMissingKeeps", "gui", "battleh=\"40\"\r\n", M(skillsh), -1},
        ReadCase{"SkillshMinus1", "gui", "skillsh=\"-1\"\r\n", M(skillsh), -1},
        ReadCase{"Battleh", "gui", "battleh=\"40\"\r\n", M(battleh), 40},
        ReadCase{"ViphEmptyIsZero", "gui", "viph=\"\"\r\n", M(viph), 0},
        // The raise of width and height, with the console height just read.
        ReadCase{"WidthRaised", "graphics", "width=\"655\"\r\n", M(width), 656},
        ReadCase{"WidthKept", "graphics", "width=\"800\"\r\n", M(width), 800},
        ReadCase{"HeightFromConsole", "graphics",
                 "width=\"800\"\r\nheight=\"500\"\r\n[gui]\r\nconsoleh=\"200\"\r\n", M(height), 552},
        ReadCase{"HeightKept", "graphics", "height=\"700\"\r\n", M(height), 700},
        ReadCase{"HeightRaiseDoesNotOverflow", "gui", "consoleh=\"2147483647\"\r\n", M(height), 16383},
        ReadCase{"NegativeConsole", "gui", "consoleh=\"-400\"\r\n", M(height), 520}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

#undef M

// Brackets, line breaks and a message of the day that tries to plant sections and keys all
// read back as written (line breaks as newlines) and plant nothing.
TEST_F(OptionsTest, RoundTripOfTextsThatLookLikeSyntax)
{
    Options o;
    o.saveaccount = true;
    o.account = "[acc]";
    o.motdtext = "Welcome\r\n[network]\r\nserver=\"evil.invalid\"\r\nport=\"1\"\n[hotkeys]\rf1=\"1 x\"";
    o.lang = "de [x] \"q\"";
    o.hotkeys[0].text = "sell [sword]";
    o.hotkeys[0].send_automatically = true;
    o.hotkeys[1].text = "line\r\nbreak";
    o.server = "login.invalid";
    o.port = 7272;
    o.hotkeys[13].is_text = false;
    o.hotkeys[13].item_id = 150;
    o.hotkeys[13].use_on_target = true;
    o.save();

    Options back;
    back.load();
    EXPECT_EQ(back.account, "[acc]");
    EXPECT_TRUE(back.saveaccount);
    EXPECT_EQ(back.motdtext,
              "Welcome\n[network]\nserver=\"evil.invalid\"\nport=\"1\"\n[hotkeys]\nf1=\"1 x\"");
    EXPECT_EQ(back.lang, "de [x] \"q\"");
    EXPECT_EQ(back.server, "login.invalid");
    EXPECT_EQ(back.port, 7272);
    EXPECT_EQ(back.hotkeys[0].text, "sell [sword]");
    EXPECT_TRUE(back.hotkeys[0].send_automatically);
    EXPECT_EQ(back.hotkeys[1].text, "line\nbreak");
    EXPECT_FALSE(back.hotkeys[13].is_text);
    EXPECT_EQ(back.hotkeys[13].item_id, 150);
    EXPECT_TRUE(back.hotkeys[13].use_on_target);
    // Keys after the message of the day are still found in their sections.
    EXPECT_EQ(back.lang, o.lang);
    EXPECT_EQ(back.consoleh, 168);
}

TEST_F(OptionsTest, AllValuesSurviveSaveAndLoad)
{
    Options o;
    o.engine = 1;
    o.os_cursor = true;
    o.skin = "dark";
    o.motdnum = -5;
    o.ui_compat = true;
    o.classiccontrol = true;
    o.autochase = false;
    o.width = 1024;
    o.height = 768;
    o.bpp = 16;
    o.maxfps = 60;
    o.lighteffects = 3;
    o.privatemsgs = false;
    o.protocol = 854;
    o.overrideversion = 855;
    o.qxkey = false;
    o.battlemode = 3;
    o.chasemode = 1;
    o.safemode = true;
    o.inventory_collapsed = true;
    o.skillsh = 120;
    o.viph = 0;
    o.consoleh = 200;
    o.hideofflinevips = true;
    o.save();
    Options back;
    back.load();
    EXPECT_EQ(back.engine, 1);
    EXPECT_TRUE(back.os_cursor);
    EXPECT_EQ(back.skin, "dark");
    EXPECT_EQ(back.motdnum, -5);
    EXPECT_TRUE(back.ui_compat);
    EXPECT_TRUE(back.classiccontrol);
    EXPECT_FALSE(back.autochase);
    EXPECT_TRUE(back.showhints);
    EXPECT_EQ(back.width, 1024);
    EXPECT_EQ(back.height, 768);
    EXPECT_EQ(back.bpp, 16);
    EXPECT_EQ(back.maxfps, 60);
    EXPECT_EQ(back.lighteffects, 3);
    EXPECT_FALSE(back.privatemsgs);
    EXPECT_EQ(back.protocol, 854);
    EXPECT_EQ(back.overrideversion, 855);
    EXPECT_FALSE(back.qxkey);
    EXPECT_EQ(back.battlemode, 3);
    EXPECT_EQ(back.chasemode, 1);
    EXPECT_TRUE(back.safemode);
    EXPECT_TRUE(back.inventory_collapsed);
    EXPECT_EQ(back.skillsh, 120);
    EXPECT_EQ(back.battleh, -1);
    EXPECT_EQ(back.viph, 0);
    EXPECT_EQ(back.consoleh, 200);
    EXPECT_TRUE(back.hideofflinevips);
}

TEST_F(OptionsTest, WithoutSaveaccountTheLoginSectionHoldsOnlyTheFlag)
{
    Options o;
    o.account = "123456";
    o.password = "hunter2";
    o.save();
    const std::string bytes = ConfigTempDir::read("zunt.cfg");
    EXPECT_NE(bytes.find("[login]\r\nsaveaccount=\"0\"\r\n\r\n[client]"), std::string::npos);
    EXPECT_EQ(bytes.find("123456"), std::string::npos);
    EXPECT_EQ(bytes.find("hunter2"), std::string::npos);
}

// No password ever reaches the file, whether or not a secret store can be reached.
TEST_F(OptionsTest, PasswordNeverInTheFile)
{
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) +
                                         "[login]\r\naccount=\"acc\"\r\npassword=\"legacy-pw\"\r\n"
                                         "saveaccount=\"1\"\r\n\r\n");
    Options o;
    o.load();
    EXPECT_EQ(o.password, "legacy-pw");
    o.save();
    const std::string bytes = ConfigTempDir::read("zunt.cfg");
    EXPECT_NE(bytes.find("account=\"acc\""), std::string::npos);
    EXPECT_EQ(bytes.find("password"), std::string::npos);
    EXPECT_EQ(bytes.find("legacy-pw"), std::string::npos);
}

TEST_F(OptionsTest, WithoutSecretServiceThePasswordIsNotSaved)
{
    std::string bus = haveKeyring() ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    const char* runtimeEnv = std::getenv("XDG_RUNTIME_DIR");
    std::string runtime = runtimeEnv != nullptr ? runtimeEnv : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    Options o;
    o.saveaccount = true;
    o.account = "acc";
    o.password = "no-store-pw";
    o.save();
    Options back;
    back.load();
    if (!bus.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    if (runtimeEnv != nullptr)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(back.account, "acc");
    EXPECT_EQ(back.password, "");
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg").find("no-store-pw"), std::string::npos);
    EXPECT_FALSE(ConfigTempDir::exists("zunt.cfg.tmp"));
}

class OptionsKeyringTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SecretStore::clear());
    }
};

TEST_F(OptionsKeyringTest, SavedPasswordComesBackFromTheStore)
{
    Options o;
    o.saveaccount = true;
    o.account = "987654";
    o.password = "s3cret pw";
    o.save();
    const std::string bytes = ConfigTempDir::read("zunt.cfg");
    EXPECT_NE(bytes.find("account=\"987654\""), std::string::npos);
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);

    Options back;
    back.load();
    EXPECT_TRUE(back.saveaccount);
    EXPECT_EQ(back.account, "987654");
    EXPECT_EQ(back.password, "s3cret pw");

    // Turning saveaccount off removes the entry and the account from the file.
    back.saveaccount = false;
    back.save();
    std::string found;
    EXPECT_FALSE(SecretStore::lookup("987654", found));
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg").find("987654"), std::string::npos);
    Options again;
    again.load();
    EXPECT_EQ(again.password, "");
}

TEST_F(OptionsKeyringTest, EntryForAnotherAccountIsNotUsed)
{
    ASSERT_TRUE(SecretStore::store("other", "not-mine"));
    ConfigTempDir::write("zunt.cfg",
                         std::string(HEADER) + "[login]\r\naccount=\"mine\"\r\nsaveaccount=\"1\"\r\n");
    Options o;
    o.load();
    EXPECT_EQ(o.password, "");
}

TEST_F(OptionsKeyringTest, LegacyPasswordMovesIntoTheStore)
{
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) +
                                         "[login]\r\naccount=\"acc\"\r\npassword=\"legacy-pw\"\r\n"
                                         "saveaccount=\"1\"\r\n\r\n");
    Options o;
    o.load();
    EXPECT_EQ(o.password, "legacy-pw");
    o.save();
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg").find("legacy-pw"), std::string::npos);
    std::string found;
    ASSERT_TRUE(SecretStore::lookup("acc", found));
    EXPECT_EQ(found, "legacy-pw");
}

// The store holds precedence over a stale key left in the file.
TEST_F(OptionsKeyringTest, StoreWinsOverALegacyKey)
{
    ASSERT_TRUE(SecretStore::store("acc", "from-store"));
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) +
                                         "[login]\r\naccount=\"acc\"\r\npassword=\"stale\"\r\n"
                                         "saveaccount=\"1\"\r\n\r\n");
    Options o;
    o.load();
    EXPECT_EQ(o.password, "from-store");
}

// Saves are frequent; the store is asked again only when account, password or the flag change.
TEST_F(OptionsKeyringTest, StoreIsTouchedOnlyAfterAChange)
{
    Options o;
    o.saveaccount = true;
    o.account = "acc";
    o.password = "one";
    o.save();
    std::string found;
    ASSERT_TRUE(SecretStore::lookup("acc", found));

    ASSERT_TRUE(SecretStore::clear());  // behind the record's back
    o.motdnum = 3;
    o.save();
    EXPECT_FALSE(SecretStore::lookup("acc", found));

    o.password = "two";
    o.save();
    ASSERT_TRUE(SecretStore::lookup("acc", found));
    EXPECT_EQ(found, "two");

    o.account = "acc2";
    o.save();
    EXPECT_FALSE(SecretStore::lookup("acc", found));
    ASSERT_TRUE(SecretStore::lookup("acc2", found));
    EXPECT_EQ(found, "two");
}

TEST_F(OptionsKeyringTest, LoadedEntryIsNotWrittenAgain)
{
    ASSERT_TRUE(SecretStore::store("acc", "pw"));
    ConfigTempDir::write("zunt.cfg",
                         std::string(HEADER) + "[login]\r\naccount=\"acc\"\r\nsaveaccount=\"1\"\r\n");
    Options o;
    o.load();
    ASSERT_EQ(o.password, "pw");
    ASSERT_TRUE(SecretStore::clear());
    o.save();
    std::string found;
    EXPECT_FALSE(SecretStore::lookup("acc", found));
}

}  // namespace
