/*
 * Checks how speech and text classes are translated between the wire numbering of each protocol
 * version and the internal one, in both directions for speech and inbound for text. Each version
 * is mapped to a family, which picks the expected table and the expected failure text; in family
 * NONE every byte must pass unchanged. The tests install a protocol in the global connection, call
 * its translators directly and capture the output, because a failed translation still returns a
 * usable class and shows only in what is printed or reported.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/globals.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_settings.h"

namespace {

// Wire speak class -> internal, as the three numberings define them.
const std::map<int, int> SPEAK_820 = {{1, 1},   {2, 2},   {3, 3},   {4, 18},  {5, 19}, {6, 4},
                                      {7, 5},   {8, 20},  {9, 21},  {10, 22}, {11, 9}, {12, 10},
                                      {13, 11}, {14, 12}, {16, 14}, {18, 16}, {19, 17}};
// Wire 8 is new here, as internal 23, and pushes the later ones up by one: internal 20 is wire 8
// in 8.20 but wire 9 here. No internal value occurs twice in a speech table, which the round trip
// depends on.
const std::map<int, int> SPEAK_840 = {{1, 1},   {2, 2},   {3, 3},   {4, 18},  {5, 19},  {6, 4},
                                      {7, 5},   {8, 23},  {9, 20},  {10, 21}, {11, 22}, {12, 9},
                                      {13, 10}, {14, 11}, {15, 12}, {17, 14}, {19, 16}, {20, 17}};
const std::map<int, int> TEXT_820 = {{17, 25}, {18, 20}, {19, 17}, {20, 18}, {21, 19},
                                     {22, 20}, {23, 21}, {24, 22}, {25, 23}, {26, 24}};
// Wire 20 is the added one, as internal 26, so internal 18 moves from wire 20 to 21, and the table
// ends at 27 instead of 26.
const std::map<int, int> TEXT_840 = {{17, 25}, {18, 20}, {19, 17}, {20, 26}, {21, 18}, {22, 19},
                                     {23, 20}, {24, 21}, {25, 22}, {26, 23}, {27, 24}};

// F820 and F830 use the same tables and are kept apart only because the line printed for an
// unknown text class names 8.2 or 8.3.
enum Family { NONE, F820, F830, F840 };

struct VersionCase {
    int version;
    Family family;
};

// The loops below visit just these versions, so a new version is tested only once it has a row
// here.
const VersionCase VERSIONS[] = {
    {740, NONE}, {760, NONE}, {780, NONE}, {800, NONE}, {810, NONE}, {811, NONE},
    {820, F820}, {821, F820}, {822, F820}, {830, F830}, {831, F830}, {840, F840},
    {841, F840}, {842, F840}, {850, F840}, {853, F840}, {854, F840},
};

// The protocol sits on a connection that is never opened, so that the warning report finds it.
class ProtocolGameTranslationTest : public ::testing::Test {
protected:
    // SDL's dummy video driver needs no display. The final 1 overwrites a value already set in the
    // environment.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override
    {
        // The pointer is cleared as well, because the next test's install() deletes whatever it
        // finds there, and deleting null does nothing.
        delete currentConnection;
        currentConnection = nullptr;
    }
    // Replaces the current connection with one around a new protocol of the given version. Use the
    // returned pointer only until the next install() or the end of the test, when its connection
    // is deleted.
    ProtocolGame* install(int version)
    {
        delete currentConnection;
        ProtocolGame* protocol = makeGameProtocol(version, "1", "p", "c", false);
        currentConnection = new Connection("127.0.0.1", 1, nullptr, protocol);
        return protocol;
    }
};

TEST_F(ProtocolGameTranslationTest, SpeakClassesRoundTripInEveryVersion)
{
    for (const VersionCase& c : VERSIONS) {
        SCOPED_TRACE(c.version);
        ProtocolGame* p = install(c.version);
        ASSERT_NE(p, nullptr);
        if (c.family == NONE) {
            // All 256 values are tried in both directions, as there is no table that could leave
            // one out.
            for (int v = 0; v < 256; ++v) {
                EXPECT_EQ(p->translateSpeakClassToInternal(uint8_t(v)), v);
                EXPECT_EQ(p->translateSpeakClassFromInternal(v), v);
            }
            continue;
        }
        const std::map<int, int>& table = c.family == F840 ? SPEAK_840 : SPEAK_820;
        for (const auto& pair : table) {
            // Both directions run under one capture: in 8.40, wire 8 must become 23 and then 8
            // again. The empty output shows that neither call took its failure path.
            testing::internal::CaptureStdout();
            const SpeakClass internal = p->translateSpeakClassToInternal(uint8_t(pair.first));
            const uint8_t back = p->translateSpeakClassFromInternal(internal);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(internal, pair.second) << "wire " << pair.first;
            EXPECT_EQ(back, pair.first) << "wire " << pair.first;
            EXPECT_EQ(out, "") << "wire " << pair.first;
        }
        EXPECT_EQ(p->getErrorText(), "");
    }
}

// A wire value outside the version's table becomes class 1 with a printed line.
TEST_F(ProtocolGameTranslationTest, UnknownWireSpeakClassesBecomeOne)
{
    for (const VersionCase& c : VERSIONS) {
        if (c.family == NONE)
            continue;
        SCOPED_TRACE(c.version);
        ProtocolGame* p = install(c.version);
        const std::map<int, int>& table = c.family == F840 ? SPEAK_840 : SPEAK_820;
        // The output is compared for equality, so the newline counts: 8.20 and 8.30 print one,
        // 8.40 does not.
        const std::string line = c.family == F840 ? "speakclass translatetointernal failed"
                                                  : "speakclass translatetointernal failed\n";
        for (int wire = 0; wire < 256; ++wire) {
            if (table.count(wire))
                continue;
            testing::internal::CaptureStdout();
            EXPECT_EQ(p->translateSpeakClassToInternal(uint8_t(wire)), 1) << wire;
            EXPECT_EQ(testing::internal::GetCapturedStdout(), line) << wire;
        }
    }
}

// An internal class without a wire value is sent as 1: 8.20 and 8.30 raise the warning report,
// 8.40 only prints a line.
TEST_F(ProtocolGameTranslationTest, InternalSpeakClassesWithoutWireValueAreRejected)
{
    for (const VersionCase& c : VERSIONS) {
        if (c.family == NONE)
            continue;
        SCOPED_TRACE(c.version);
        const std::map<int, int>& table = c.family == F840 ? SPEAK_840 : SPEAK_820;
        // Goes past 23, the highest internal class in the tables. The maps are keyed by wire
        // value, so an internal one has to be searched among the values.
        for (int internal = 0; internal < 30; ++internal) {
            bool known = false;
            for (const auto& pair : table)
                known = known || pair.second == internal;
            if (known)
                continue;
            // A new protocol for every class, so that the error text checked below cannot be left
            // over from the class before.
            ProtocolGame* p = install(c.version);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            EXPECT_EQ(p->translateSpeakClassFromInternal(internal), 1) << internal;
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            if (c.family == F840) {
                EXPECT_EQ(out, "speakclass translatefrominternal failed") << internal;
                EXPECT_EQ(err, "");
                EXPECT_EQ(p->getErrorText(), "");
            } else {
                // The printed report puts the protocol's name in front, while the stored error
                // text is without it.
                const std::string report = p->getName() + ": speakclass translatefrominternal failed.";
                EXPECT_EQ(p->getErrorText(), "speakclass translatefrominternal failed.");
                EXPECT_NE(out.find("PROTOCOL WARNING: " + report + "\n"), std::string::npos) << out;
                EXPECT_NE(err.find("Protocol error: There was a protocol warning: " + report + "\n"),
                          std::string::npos)
                    << err;
            }
        }
    }
}

// The classes 8.20 and 8.30 leave without a wire value, named one by one.
TEST_F(ProtocolGameTranslationTest, RejectedInternalClassesByFamily)
{
    // Captured only to keep the expected reports out of the test's own output; the text is dropped
    // at the end.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ProtocolGame* p = install(830);
    for (int internal : {0, 6, 7, 8, 13, 15, 23})
        EXPECT_EQ(p->translateSpeakClassFromInternal(internal), 1) << internal;
    p = install(840);
    // 23 is missing from this list because 8.40 has a wire value for it, 8, as checked next.
    for (int internal : {0, 6, 7, 8, 13, 15})
        EXPECT_EQ(p->translateSpeakClassFromInternal(internal), 1) << internal;
    EXPECT_EQ(p->translateSpeakClassFromInternal(23), 8);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

TEST_F(ProtocolGameTranslationTest, TextClassesInEveryVersion)
{
    for (const VersionCase& c : VERSIONS) {
        SCOPED_TRACE(c.version);
        ProtocolGame* p = install(c.version);
        const std::map<int, int>* table = c.family == NONE   ? nullptr
                                          : c.family == F840 ? &TEXT_840
                                                             : &TEXT_820;
        // For family NONE this picks the 8.4 text, which is never compared, since without a table
        // no output is expected.
        const char* line = c.family == F820   ? "text message - 8.2 translation problem\n"
                           : c.family == F830 ? "text message - 8.3 translation problem\n"
                                              : "text message - 8.4 translation problem";
        for (int wire = 0; wire < 256; ++wire) {
            testing::internal::CaptureStdout();
            const TextMessageClass cls = p->translateTextClassToInternal(uint8_t(wire));
            const std::string out = testing::internal::GetCapturedStdout();
            if (!table) {
                EXPECT_EQ(cls, wire);
                EXPECT_EQ(out, "");
            } else if (table->count(wire)) {
                EXPECT_EQ(cls, table->at(wire)) << wire;
                EXPECT_EQ(out, "") << wire;
            } else {
                // 22 is also the proper result of one wire value, 24 in 8.20 and 25 in 8.40, so
                // only the printed line tells a fallback from a real translation. Wire 27 gives 24
                // in 8.40 but 22 with a line in 8.20.
                EXPECT_EQ(cls, 22) << wire;
                EXPECT_EQ(out, line) << wire;
            }
        }
    }
}

}  // namespace
