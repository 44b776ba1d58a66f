// Numbers in "zunt.cfg" that their uses cannot take: each is held to its range with one warning
// line naming the option and the value used, and the next save writes the held value.
#include "app/options.h"

#include "platform/secret_store.h"
#include "tests/app/config_temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

const char HEADER[] = "# This is the config file for ZUNT - Pellomir version 0.3.2\r\n"
                      "# Do not edit unless you know what you are doing!\r\n"
                      "\r\n";

struct RangeCase {
    const char* name;
    const char* section;
    const char* key;
    std::string value;
    std::function<int64_t(const Options&)> member;
    int64_t used;
    // The whole of what the load logs; empty when the value is in range.
    std::string warning;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string warned(const char* key, const char* read, const char* used)
{
    return std::string("[W] Option ") + key + ": " + read + " is out of range, " + used + " is used.\n";
}

class OptionsRangeTest : public ::testing::TestWithParam<RangeCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.ok());
        SecretStore::setSchemaName("zunt.login.test." + std::to_string(getpid()));
    }
    ConfigTempDir m_dir;
};

#define M(field) [](const Options& o) { return int64_t(o.field); }

TEST_P(OptionsRangeTest, HeldWithAWarningAndSavedHeld)
{
    const RangeCase& c = GetParam();
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) + "[" + c.section + "]\r\n" + c.key + "=\"" +
                                         c.value + "\"\r\n\r\n");
    Options o;
    testing::internal::CaptureStdout();
    o.load();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.member(o), c.used);
    EXPECT_EQ(log, c.warning);

    o.save();
    const std::string saved = ConfigTempDir::read("zunt.cfg");
    EXPECT_NE(saved.find(std::string(c.key) + "=\"" + std::to_string(c.used) + "\"\r\n"), std::string::npos)
        << saved;
    Options again;
    testing::internal::CaptureStdout();
    again.load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the saved value is in range";
    EXPECT_EQ(c.member(again), c.used);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRangeTest,
    ::testing::Values(
        // The window: at most what SDL sets (a 32-bit scanline of 16383 pixels); smaller sizes
        // are raised to the game screen's least without a word.
        RangeCase{"WidthMax", "graphics", "width", "2147483647", M(width), 16383,
                  warned("width", "2147483647", "16383")},
        RangeCase{"WidthOneTooWide", "graphics", "width", "16384", M(width), 16383,
                  warned("width", "16384", "16383")},
        RangeCase{"WidthWidest", "graphics", "width", "16383", M(width), 16383, ""},
        RangeCase{"WidthMin", "graphics", "width", "-2147483648", M(width), 656, ""},
        RangeCase{"HeightMax", "graphics", "height", "2147483647", M(height), 16383,
                  warned("height", "2147483647", "16383")},
        RangeCase{"HeightMin", "graphics", "height", "-2147483648", M(height), 520, ""},
        // The console: at least what the game screen lays out, at most what leaves the window
        // its 352 other rows.
        RangeCase{"ConsoleMax", "gui", "consoleh", "2147483647", M(consoleh), 16031,
                  warned("consoleh", "2147483647", "16031")},
        RangeCase{"ConsoleFirstThatOverflowed", "gui", "consoleh", "2147483296", M(consoleh), 16031,
                  warned("consoleh", "2147483296", "16031")},
        RangeCase{"ConsoleLow", "gui", "consoleh", "100", M(consoleh), 168, warned("consoleh", "100", "168")},
        RangeCase{"ConsoleMin", "gui", "consoleh", "-2147483648", M(consoleh), 168,
                  warned("consoleh", "-2147483648", "168")},
        // The side windows: closed (-1), minimised (0) or a height within the window's.
        RangeCase{"SkillsMax", "gui", "skillsh", "2147483647", M(skillsh), 520,
                  warned("skillsh", "2147483647", "520")},
        RangeCase{"BattleMax", "gui", "battleh", "2147483647", M(battleh), 520,
                  warned("battleh", "2147483647", "520")},
        RangeCase{"VipMax", "gui", "viph", "2147483647", M(viph), 520, warned("viph", "2147483647", "520")},
        RangeCase{"VipWindowTall", "gui", "viph", "520", M(viph), 520, ""},
        RangeCase{"SkillsBelowClosed", "gui", "skillsh", "-5", M(skillsh), -1, warned("skillsh", "-5", "-1")},
        RangeCase{"BattleMin", "gui", "battleh", "-2147483648", M(battleh), -1,
                  warned("battleh", "-2147483648", "-1")},
        // The colour depth: SDL sets 8 to 32 bits, and 0 takes the display's.
        RangeCase{"BppMax", "graphics", "bpp", "2147483647", M(bpp), 32, warned("bpp", "2147483647", "32")},
        RangeCase{"Bpp33", "graphics", "bpp", "33", M(bpp), 32, warned("bpp", "33", "32")},
        RangeCase{"Bpp7", "graphics", "bpp", "7", M(bpp), 0, warned("bpp", "7", "0")},
        RangeCase{"BppMinus1", "graphics", "bpp", "-1", M(bpp), 0, warned("bpp", "-1", "0")},
        RangeCase{"Bpp8", "graphics", "bpp", "8", M(bpp), 8, ""},
        RangeCase{"Bpp0", "graphics", "bpp", "0", M(bpp), 0, ""},
        // The frame-rate manager's rates (0: no limit), the light levels, a TCP port, the
        // 16-bit version number of the login messages.
        RangeCase{"FpsMax", "graphics", "maxfps", "2147483647", M(maxfps), 200,
                  warned("maxfps", "2147483647", "200")},
        RangeCase{"FpsNegative", "graphics", "maxfps", "-1", M(maxfps), 0, warned("maxfps", "-1", "0")},
        RangeCase{"Fps200", "graphics", "maxfps", "200", M(maxfps), 200, ""},
        RangeCase{"LightHigh", "graphics", "lighteffects", "9", M(lighteffects), 3,
                  warned("lighteffects", "9", "3")},
        RangeCase{"LightNegative", "graphics", "lighteffects", "-1", M(lighteffects), 0,
                  warned("lighteffects", "-1", "0")},
        RangeCase{"PortHigh", "network", "port", "65536", M(port), 65535, warned("port", "65536", "65535")},
        RangeCase{"PortNegative", "network", "port", "-1", M(port), 0, warned("port", "-1", "0")},
        RangeCase{"VersionHigh", "network", "overrideversion", "2147483647", M(overrideversion), 65535,
                  warned("overrideversion", "2147483647", "65535")},
        RangeCase{"VersionNegative", "network", "overrideversion", "-1", M(overrideversion), 0,
                  warned("overrideversion", "-1", "0")},
        // The rules of the record itself now say what they replace.
        RangeCase{"Engine3", "window", "engine", "3", M(engine), 0, warned("engine", "3", "0")},
        RangeCase{"Engine2", "window", "engine", "2", M(engine), 2, ""},
        RangeCase{"Protocol855", "network", "protocol", "855", M(protocol), 0,
                  warned("protocol", "855", "0")},
        RangeCase{"Protocol0", "network", "protocol", "0", M(protocol), 0, ""},
        RangeCase{"Battlemode4", "game", "battlemode", "4", M(battlemode), 1, warned("battlemode", "4", "1")},
        RangeCase{"Chasemode2", "game", "chasemode", "2", M(chasemode), 0, warned("chasemode", "2", "0")},
        // The message of the day's number is only compared: every value is in range.
        RangeCase{"MotdMin", "client", "motdnum", "-2147483648", M(motdnum), INT32_MIN, ""}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

#undef M

// The window's height follows the held console height: a low one no longer opens a window lower
// than the game screen lays out, a huge one opens the tallest window SDL sets.
TEST(OptionsRanges, WindowHeightFollowsTheHeldConsole)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    struct {
        const char* consoleh;
        int32_t console, height;
    } cases[] = {{"100", 168, 520}, {"167", 168, 520}, {"2147483647", 16031, 16383}, {"600", 600, 952}};
    for (const auto& c : cases) {
        ConfigTempDir::write("zunt.cfg",
                             std::string(HEADER) + "[gui]\r\nconsoleh=\"" + c.consoleh + "\"\r\n\r\n");
        Options o;
        testing::internal::CaptureStdout();
        o.load();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(o.consoleh, c.console) << c.consoleh;
        EXPECT_EQ(o.height, c.height) << c.consoleh;
    }
}

// A missing key reads as 0: the rules replace it without a warning.
TEST(OptionsRanges, MissingKeysWarnNothing)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) + "[window]\r\nengine=\"1\"\r\n\r\n");
    Options o;
    testing::internal::CaptureStdout();
    o.load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(o.battlemode, 1);
    EXPECT_EQ(o.bpp, 0);
}

}  // namespace
