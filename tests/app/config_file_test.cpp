#include "app/config_file.h"

#include "app/file_utils.h"
#include "tests/app/config_temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

const char HEADER[] = "# This is the config file for ZUNT - Pellomir version 0.3.2\r\n"
                      "# Do not edit unless you know what you are doing!\r\n"
                      "\r\n";

struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    bool exists;
    std::string value;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigFileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigFileReadTest, FindsTheValue)
{
    const ReadCase& c = GetParam();
    ConfigFile cfg;
    cfg.parse(c.text);
    EXPECT_EQ(cfg.keyExists(c.section, c.key), c.exists);
    EXPECT_EQ(cfg.getValue(c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileReadTest,
    ::testing::Values(
        ReadCase{"Quoted", "[window]\r\nengine=\"1\"\r\n", "window", "engine", true, "1"},
        // The marks after "=" and at the end are dropped without being looked at.
        ReadCase{"Unquoted", "[s]\nk=abcde\n", "s", "k", true, "bcd"},
        ReadCase{"NothingAfterEquals", "[s]\nk=\n", "s", "k", true, ""},
        ReadCase{"OneAfterEquals", "[s]\nk=\"\n", "s", "k", true, ""},
        ReadCase{"TwoAfterEquals", "[s]\nk=\"\"\n", "s", "k", true, ""},
        ReadCase{"ThreeAfterEquals", "[s]\nk=\"x\"\n", "s", "k", true, "x"},
        ReadCase{"SecondEqualsBelongsToValue", "[s]\nk=\"a=b\"\n", "s", "k", true, "a=b"},
        ReadCase{"QuotesInsideValue", "[s]\nk=\"say \"hi\"\"\n", "s", "k", true, "say \"hi\""},
        ReadCase{"BreakMarker", "[s]\nk=\"a<br>b<br><br>\"\n", "s", "k", true, "a\nb\n\n"},
        ReadCase{"MissingKey", "[s]\nk=\"v\"\n", "s", "other", false, ""},
        ReadCase{"MissingSection", "[s]\nk=\"v\"\n", "t", "k", false, ""},
        ReadCase{"CaseMatters", "[s]\nKey=\"v\"\n", "s", "key", false, ""},
        ReadCase{"SectionCaseMatters", "[S]\nk=\"v\"\n", "s", "k", false, ""},
        // A blank before "=" is part of the key.
        ReadCase{"BlankBeforeEqualsKeyWithout", "[s]\nk =\"v\"\n", "s", "k", false, ""},
        ReadCase{"BlankBeforeEqualsKeyWith", "[s]\nk =\"v\"\n", "s", "k ", true, "v"},
        ReadCase{"CommentSkipped", "[s]\n##k=\"v\"\n", "s", "k", false, ""},
        ReadCase{"CommentedSectionSkipped", "[s]\n## [t]\nk=\"v\"\n", "s", "k", true, "v"},
        ReadCase{"SingleHashNotComment", "[s]\n#k=\"v\"\n", "s", "#k", true, "v"},
        ReadCase{"HeaderOnly", std::string(HEADER), "s", "k", false, ""},
        ReadCase{"RepeatedSectionSearchedOn",
                 "[gui]\nskillsh=\"5\"\n[game]\nconsoleh=\"1\"\n[gui]\nconsoleh=\"200\"\n", "gui", "consoleh",
                 true, "200"},
        ReadCase{"RepeatedSectionFirstWins", "[gui]\nk=\"1\"\n[gui]\nk=\"2\"\n", "gui", "k", true, "1"},
        ReadCase{"RepeatedKeyFirstWins", "[s]\nk=\"1\"\nk=\"2\"\n", "s", "k", true, "1"},
        ReadCase{"LfOnly", "[s]\na=\"1\"\nk=\"v\"\n", "s", "k", true, "v"},
        ReadCase{"CrOnly", "[s]\ra=\"1\"\rk=\"v\"\r", "s", "k", true, "v"},
        ReadCase{"BlankLinesBetween", "\r\n\r\n[s]\r\n\r\n\n\rk=\"v\"\r\n\r\n", "s", "k", true, "v"},
        ReadCase{"NoFinalLineEnd", "[s]\nk=\"v\"", "s", "k", true, "v"},
        ReadCase{"SectionNameStopsAtFirstClose", "[a]b]\nk=\"v\"\n", "a", "k", true, "v"},
        // A value holding brackets stays a value, and the keys after it stay in their section.
        ReadCase{"BracketsInValue", "[hotkeys]\nf1=\"1 sell [sword]\"\nf2=\"0 x\"\n", "hotkeys", "f1", true,
                 "1 sell [sword]"},
        ReadCase{"KeyAfterBracketValue", "[hotkeys]\nf1=\"1 sell [sword]\"\nf2=\"0 x\"\n", "hotkeys", "f2",
                 true, "0 x"},
        ReadCase{"NoSectionFromBracketValue", "[hotkeys]\nf1=\"1 sell [sword]\"\nf2=\"0 x\"\n", "sword", "f2",
                 false, ""},
        ReadCase{"IndentedBracketsNoSection", "[s]\n [t]\nk=\"v\"\n", "s", "k", true, "v"},
        ReadCase{"ReversedBracketsNoSection", "[s]\n]t[\nk=\"v\"\n", "s", "k", true, "v"},
        ReadCase{"OpenBracketOnlyIsKeyLine", "[s]\n[k=\"v\"\n", "s", "[k", true, "v"},
        // A key before the first section belongs nowhere and leaves the rest alone.
        ReadCase{"KeyBeforeSection", "k=\"lost\"\n[s]\nk=\"v\"\n", "s", "k", true, "v"},
        ReadCase{"EmptyText", "", "s", "k", false, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ConfigFile, SectionsAndEntriesKeepOrderAndDuplicates)
{
    ConfigFile cfg;
    cfg.parse("[a]\nx=\"1\"\nx=\"2\"\n[b]\n[a]\ny=\"3\"\n");
    const auto& sections = cfg.sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0]->name, "a");
    ASSERT_EQ(sections[0]->entries.size(), 2u);
    EXPECT_EQ(sections[0]->entries[1].value, "2");
    EXPECT_EQ(sections[1]->name, "b");
    EXPECT_TRUE(sections[1]->entries.empty());
    EXPECT_EQ(sections[2]->name, "a");
    cfg.clear();
    EXPECT_TRUE(cfg.sections().empty());
}

TEST(ConfigFile, HeaderOnlyFileLoadsAsNoSections)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigTempDir::write("zunt.cfg", HEADER);
    ConfigFile cfg;
    ASSERT_TRUE(cfg.load("zunt.cfg"));
    EXPECT_TRUE(cfg.sections().empty());
}

TEST(ConfigFile, MissingFileLoadsNothing)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigFile cfg;
    cfg.addSection("kept");
    EXPECT_FALSE(cfg.load("zunt.cfg"));
    EXPECT_EQ(cfg.sections().size(), 1u);
}

TEST(ConfigFile, SaveWritesExactBytesAndEmptiesTheList)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigFile cfg;
    ConfigSection* window = cfg.addSection("window");
    window->addKey("engine", "1");
    window->addKey("motd", "line one\nline two");
    cfg.addSection("empty");
    ASSERT_TRUE(cfg.save("zunt.cfg"));
    EXPECT_TRUE(cfg.sections().empty());
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg"),
              std::string(HEADER) + "[window]\r\nengine=\"1\"\r\nmotd=\"line one<br>line two\"\r\n\r\n"
                                    "[empty]\r\n\r\n");
    EXPECT_FALSE(ConfigTempDir::exists("zunt.cfg.tmp"));
}

// Every CR, LF and CR LF inside a value is written as "<br>", so a value cannot end its line
// and plant sections or keys of its own.
TEST(ConfigFile, LineBreaksInValuesCannotStartNewLines)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string planted =
        "Welcome!\r\n[network]\r\nserver=\"evil.invalid\"\r[hotkeys]\nf1=\"1 x\"\n\rend";
    ConfigFile cfg;
    ConfigSection* client = cfg.addSection("client");
    client->addKey("motdtext", planted);
    client->addKey("lang", "de");
    ASSERT_TRUE(cfg.save("zunt.cfg"));

    const std::string bytes = ConfigTempDir::read("zunt.cfg");
    EXPECT_NE(bytes.find("motdtext=\"Welcome!<br>[network]<br>server=\"evil.invalid\"<br>"
                         "[hotkeys]<br>f1=\"1 x\"<br><br>end\"\r\n"),
              std::string::npos);

    ASSERT_TRUE(cfg.load("zunt.cfg"));
    ASSERT_EQ(cfg.sections().size(), 1u);
    EXPECT_EQ(cfg.getValue("client", "motdtext"),
              "Welcome!\n[network]\nserver=\"evil.invalid\"\n[hotkeys]\nf1=\"1 x\"\n\nend");
    EXPECT_EQ(cfg.getValue("client", "lang"), "de");
    EXPECT_FALSE(cfg.keyExists("network", "server"));
    EXPECT_FALSE(cfg.keyExists("hotkeys", "f1"));
}

TEST(ConfigFile, RoundTripKeepsBracketsQuotesAndNewlines)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string values[] = {"[acc]", "sell [sword]", "]x[", "a=\"b\"", "x\ny", "", "#"};
    ConfigFile cfg;
    ConfigSection* s = cfg.addSection("login");
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        s->addKey("k" + std::to_string(i), values[i]);
    s->addKey("after", "still here");
    ASSERT_TRUE(cfg.save("zunt.cfg"));
    ASSERT_TRUE(cfg.load("zunt.cfg"));
    ASSERT_EQ(cfg.sections().size(), 1u);
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        EXPECT_EQ(cfg.getValue("login", "k" + std::to_string(i)), values[i]) << i;
    EXPECT_EQ(cfg.getValue("login", "after"), "still here");
}

// A save that fails leaves the old file whole and logs an error line naming the file.
TEST(ConfigFile, FailedSaveKeepsTheOldFile)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string old = std::string(HEADER) + "[window]\r\nengine=\"1\"\r\n\r\n";
    ConfigTempDir::write("zunt.cfg", old);
    // The temporary cannot be made where a folder of its name stands.
    ASSERT_EQ(mkdir("zunt.cfg.tmp", 0755), 0);

    ConfigFile cfg;
    cfg.addSection("window")->addKey("engine", "0");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(cfg.save("zunt.cfg"));
    fflush(stdout);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cfg.sections().empty());
    EXPECT_EQ(ConfigTempDir::read("zunt.cfg"), old);
    EXPECT_NE(log.find("[E] "), std::string::npos) << log;
    EXPECT_NE(log.find("zunt.cfg"), std::string::npos) << log;
}

// Replacing the file through a temporary must not loosen its permissions or break a link.
TEST(ConfigFile, SaveKeepsPermissionsAndFollowsLinks)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) + "[a]\r\nk=\"old\"\r\n");
    ASSERT_EQ(chmod("zunt.cfg", 0600), 0);
    ConfigFile cfg;
    cfg.addSection("a")->addKey("k", "new");
    ASSERT_TRUE(cfg.save("zunt.cfg"));
    struct stat st;
    ASSERT_EQ(stat("zunt.cfg", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ASSERT_EQ(mkdir("dotfiles", 0755), 0);
    ASSERT_EQ(rename("zunt.cfg", "dotfiles/zunt.cfg"), 0);
    ASSERT_EQ(symlink("dotfiles/zunt.cfg", "zunt.cfg"), 0);
    cfg.addSection("a")->addKey("k", "linked");
    ASSERT_TRUE(cfg.save("zunt.cfg"));
    ASSERT_EQ(lstat("zunt.cfg", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ConfigTempDir::read("dotfiles/zunt.cfg").find("k=\"linked\""), std::string::npos);
    EXPECT_FALSE(ConfigTempDir::exists("dotfiles/zunt.cfg.tmp"));
}

TEST(ConfigFile, StaleTemporaryFromAnInterruptedSaveIsReplaced)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigTempDir::write("zunt.cfg.tmp", "half a file");
    ConfigFile cfg;
    cfg.addSection("a")->addKey("k", "v");
    ASSERT_TRUE(cfg.save("zunt.cfg"));
    EXPECT_FALSE(ConfigTempDir::exists("zunt.cfg.tmp"));
    ASSERT_TRUE(cfg.load("zunt.cfg"));
    EXPECT_EQ(cfg.getValue("a", "k"), "v");
}

TEST(ConfigFile, SaveIntoMissingFolderFailsAndEmptiesTheList)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ConfigFile cfg;
    cfg.addSection("a")->addKey("k", "v");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(cfg.save("no/such/folder/zunt.cfg"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cfg.sections().empty());
}

}  // namespace

namespace {

// The file is found, and replaced, where the search path finds it: the working directory
// first, then the search directories; a file found nowhere is made in the working directory.
TEST(ConfigFile, SaveReplacesTheFileWhereTheSearchPathFindsIt)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkdir("program", 0755), 0);
    ConfigTempDir::write("program/zunt.cfg", std::string(HEADER) + "[a]\r\nk=\"old\"\r\n");
    const std::vector<std::string> saved = searchPath;
    searchPath = {dir.path() + "/program/"};

    ConfigFile cfg;
    ASSERT_TRUE(cfg.load("zunt.cfg"));
    EXPECT_EQ(cfg.getValue("a", "k"), "old");
    cfg.clear();
    cfg.addSection("a")->addKey("k", "new");
    EXPECT_TRUE(cfg.save("zunt.cfg"));
    EXPECT_FALSE(ConfigTempDir::exists("zunt.cfg"));
    EXPECT_FALSE(ConfigTempDir::exists("program/zunt.cfg.tmp"));
    EXPECT_NE(ConfigTempDir::read("program/zunt.cfg").find("k=\"new\""), std::string::npos);

    // A copy in the working directory comes first.
    ConfigTempDir::write("zunt.cfg", std::string(HEADER) + "[a]\r\nk=\"cwd\"\r\n");
    cfg.addSection("a")->addKey("k", "newer");
    EXPECT_TRUE(cfg.save("zunt.cfg"));
    EXPECT_NE(ConfigTempDir::read("zunt.cfg").find("k=\"newer\""), std::string::npos);
    EXPECT_NE(ConfigTempDir::read("program/zunt.cfg").find("k=\"new\""), std::string::npos);
    searchPath = saved;
}

}  // namespace
