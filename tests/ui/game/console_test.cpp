/*
 * Checks the console's display text, wrapping, painting, hit testing, saving and construction
 * against exact strings and pixel values. The fixture swaps the global engine for a recording one,
 * sets the time zone to UTC and picks a screen width that gives round wrap numbers; its tear-down
 * puts engine, zone and width back. Tests build entries that share one fixed time, give them to a
 * Console and read the outcome from recorded draw and clip calls, returned heights or written
 * files. The display options are globals read when text is formatted, so a test sets them before
 * the call it checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/render/render_env.h"
#include "tests/support/recording_engine.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_panel.h"
#include "ui/game/console.h"
#include "ui/game/console_entry.h"

namespace {

// The recording engine (7 px a character) that also records clipping and counts what it measures.
class ConsoleEngine : public RecordingEngine {
public:
    // Counts before delegating, so a test can bound the work of wrapping by the characters
    // measured. A null text counts as a call of zero characters.
    float measureText(const char* text, const char* font) override
    {
        ++measures;
        measuredChars += text ? std::string(text).size() : 0;
        return RecordingEngine::measureText(text, font);
    }
    void setClipping(int x, int y, int w, int h) override { clips.push_back({x, y, w, h}); }
    void resetClipping() override { ++resets; }

    struct Clip {
        int x, y, w, h;
    };
    std::vector<Clip> clips;
    int resets = 0;
    long measures = 0;
    long measuredChars = 0;
};

// 09:05 UTC on 1 January 2001.
const time_t FIVE_PAST_NINE = 978339900;

// The defaults give a line with no speaker and no level, in colour 215. The time is the same for
// each entry, so a timestamp prefix reads 09:05 once the fixture has set UTC.
ConsoleEntry entry(const std::string& text, const std::string& speaker = "", int level = -1, int colour = 215)
{
    ConsoleEntry e;
    e.m_text = text;
    e.m_speaker = speaker;
    e.m_level = level;
    e.m_color = colour;
    e.m_time = FIVE_PAST_NINE;
    return e;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = getenv("TZ");
        if (tz)
            previousTz = tz;
        // Keeps an unset TZ apart from one set to an empty string, so that TearDown knows whether
        // to restore or to unset it. The value is copied first because setenv may invalidate the
        // pointer getenv returned.
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library converts times with the zone it last read, so the changed variable has to
        // be read again here and in TearDown.
        tzset();
        previousEngine = currentEngine;
        engine.reset(new ConsoleEngine());
        currentEngine = engine.get();
        previousWidth = tovelGlobalState::m_screenWidth;
        // The wrap width W is 896 - 196 = 700 px: 100 characters.
        tovelGlobalState::m_screenWidth = 896;
        // Without timestamps the wrap tests know exactly how many characters an entry's display
        // text has.
        options.timestamps = false;
        options.levels = true;
    }
    void TearDown() override
    {
        options.timestamps = true;
        options.levels = true;
        tovelGlobalState::m_screenWidth = previousWidth;
        // The global goes back to the earlier engine before the recording one is destroyed, so it
        // does not point at a dead object in between.
        currentEngine = previousEngine;
        engine.reset();
        if (hadTz)
            setenv("TZ", previousTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // What one entry draws: the text, its y, and the height it returns.
    struct Drawn {
        std::string text;
        float y;
        int height;
    };
    // Paints one entry at x 10 in a fresh console and expects a single text call, since wrapped
    // pieces are joined by line breaks into one string. The baseline is the bottom of the entry:
    // the text's y lies above it by the height of the drawn lines.
    Drawn paintOne(const ConsoleEntry& e, float baseline = 500)
    {
        engine->clearCalls();
        Console console;
        int height = console.paintEntry(e, 10, baseline);
        std::vector<RecordedCall> texts = engine->callsOf(RecordedCall::DRAW_TEXT);
        EXPECT_EQ(texts.size(), 1u);
        // The expectation above does not stop the function, so an empty list must be caught before
        // its first element is read.
        if (texts.empty())
            return {"", 0, height};
        EXPECT_EQ(texts[0].file, "aafont");
        EXPECT_EQ(texts[0].x, 10);
        return {texts[0].text, texts[0].y, height};
    }

    std::unique_ptr<ConsoleEngine> engine;
    Engine* previousEngine = nullptr;
    float previousWidth = 0;
    std::string previousTz;
    bool hadTz = false;
};

TEST_F(ConsoleTest, DisplayTextFollowsTheOptions)
{
    // The level appears only from 1 upwards: 0 and -1 leave the brackets out even with the option
    // on. Without a speaker there is no colon, and a line break inside the text is kept, with the
    // prefix on the first line only.
    struct Case {
        bool timestamps, levels;
        ConsoleEntry e;
        const char* text;
    } cases[] = {
        {true, true, entry("hello", "Alice", 34), "09:05 Alice [34]: hello"},
        {false, false, entry("hello", "Alice", 34), "Alice: hello"},
        {true, false, entry("hello", "Alice", 34), "09:05 Alice: hello"},
        {false, true, entry("hello", "Alice", 0), "Alice: hello"},
        {false, true, entry("hello", "Alice", -1), "Alice: hello"},
        {false, true, entry("hello", "Alice", 1), "Alice [1]: hello"},
        {true, true, entry("You can't see a thing."), "09:05 You can't see a thing."},
        {false, true, entry("bare"), "bare"},
        {false, true, entry("two\nlines", "Bob", 2), "Bob [2]: two\nlines"},
    };
    for (const Case& c : cases) {
        options.timestamps = c.timestamps;
        options.levels = c.levels;
        EXPECT_EQ(c.e.toString(), c.text);
    }
    // Each line is 12 px high, so three lines make 36.
    EXPECT_EQ(entry("one").getHeight(), 12);
    EXPECT_EQ(entry("one\ntwo\nthree").getHeight(), 36);
}

TEST_F(ConsoleTest, WrapAtTheWidth)
{
    const std::string a60(60, 'a'), b40(40, 'b'), c150(150, 'c');
    // A piece holds up to 100 characters, not counting the indent added to it: two spaces for a
    // middle piece, three for the last. The space at a break stays at the start of the next piece,
    // so 60 + 1 + 40 characters (707 px) give a last line with 3 + 1 spaces. In the fourth case
    // that space takes one of the 100 places, leaving room for 99 letters, and 51 remain.
    struct Case {
        const char* name;
        std::string text;
        std::string drawn;
        int height;
    } cases[] = {
        {"exactly W", std::string(100, 'x'), std::string(100, 'x'), 12},
        {"W + 1 breaks at the last space", a60 + " " + b40, a60 + "\n    " + b40, 24},
        {"a word wider than W is cut", c150, std::string(100, 'c') + "\n   " + std::string(50, 'c'), 24},
        {"a wide word after the space of a break", std::string(10, 'a') + " " + c150,
         std::string(10, 'a') + "\n   " + std::string(99, 'c') + "\n   " + std::string(51, 'c'), 36},
        {"three pieces: the middle one indented by two",
         std::string(95, 'a') + " " + std::string(95, 'b') + " " + std::string(20, 'c'),
         std::string(95, 'a') + "\n   " + std::string(95, 'b') + "\n    " + std::string(20, 'c'), 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d = paintOne(entry(c.text));
        EXPECT_EQ(d.text, c.drawn);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.y, 500 - c.height);
    }

    // A text with its own line breaks counts them once per piece (the recording engine measures
    // a line break like any character).
    Drawn d = paintOne(entry("x\n" + std::string(101, 'y')));
    // The 103 characters are cut after 100: the x, the line break and 98 of the y. The last three
    // follow with the indent of a last piece.
    EXPECT_EQ(d.text, "x\n" + std::string(98, 'y') + "\n   yyy");
    EXPECT_EQ(d.height, 2 * 12 * 2);
    EXPECT_EQ(d.y, 500 - 36);
}

// Painting always ends: with no room for a single character every piece takes one, and a text
// of thousands of characters is wrapped without measuring every prefix of it.
TEST_F(ConsoleTest, WrapEndsAndStaysCheap)
{
    tovelGlobalState::m_screenWidth = 100;  // W = -96
    Drawn tiny = paintOne(entry("abc"));
    // Three pieces take one character each and an empty last piece follows, with its indent of
    // three: four lines of 12 px.
    EXPECT_EQ(tiny.text, "a\n  b\n  c\n   ");
    EXPECT_EQ(tiny.height, 48);

    tovelGlobalState::m_screenWidth = 896;
    std::string longText;
    while (longText.size() < 16000)
        longText += "word" + std::to_string(longText.size() % 97) + " ";
    // The short entry above was measured too, so the counters start afresh for the long text.
    engine->measures = 0;
    engine->measuredChars = 0;
    Drawn d = paintOne(entry(longText));
    const int lines = tovelCountLines(d.text);
    // 16000 characters at 100 a line need at least 160 lines, and breaking at spaces leaves lines
    // short of the full width.
    EXPECT_GT(lines, 160);
    EXPECT_EQ(d.height, 12 * lines);
    // Measuring each prefix of the whole text would come to about 128 million characters; the
    // limit here is about 640 thousand.
    EXPECT_LT(engine->measuredChars, 40L * static_cast<long>(longText.size()));
}

TEST_F(ConsoleTest, PaintStopsAtTheTop)
{
    Console console;
    for (int i = 0; i < 20; ++i)
        console.insertEntry(entry("line " + std::to_string(i)));
    engine->clearCalls();
    // The arguments are left, top, right and bottom. Their fractions must not reach the clip
    // rectangle, which is 500 x 60 in whole pixels.
    console.paint(4.7f, 100.5f, 504.9f, 160.5f);

    ASSERT_EQ(engine->clips.size(), 1u);
    EXPECT_EQ(engine->clips[0].x, 4);
    EXPECT_EQ(engine->clips[0].y, 100);
    EXPECT_EQ(engine->clips[0].w, 500);
    EXPECT_EQ(engine->clips[0].h, 60);
    EXPECT_EQ(engine->resets, 1);
    // Baselines 160.5, 148.5, ... : the sixth entry crosses the top and is the last drawn.
    std::vector<RecordedCall> texts = engine->callsOf(RecordedCall::DRAW_TEXT);
    ASSERT_EQ(texts.size(), 6u);
    // Entries are drawn from the newest up, 12 px apart. The first has its top at 160.5 - 12 =
    // 148.5, recorded as 148, and the sixth is at 88, above the clip's top of 100.
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, "line " + std::to_string(19 - i));
        EXPECT_EQ(texts[i].x, 4);
        EXPECT_EQ(texts[i].y, 148 - 12 * int(i));
    }

    console.clear();
    engine->clearCalls();
    console.paint(0, 100, 500, 160);
    EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT), 0);
    // A cleared console takes entries again, and the entry's colour arrives as the index of the
    // draw call.
    console.insertEntry(entry("again", "", -1, 30));
    console.paint(0, 100, 500, 160);
    texts = engine->callsOf(RecordedCall::DRAW_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].y, 148);
    EXPECT_EQ(texts[0].index, 30);
}

TEST_F(ConsoleTest, HitTestBoundaries)
{
    Console console;
    console.insertEntry(entry("oldest"));
    console.insertEntry(entry("two\nlines"));
    console.insertEntry(entry("newest"));
    // Heights count upwards from the bottom: "newest" covers 0 to 12, the two-line entry 12 to 36
    // and "oldest" 36 to 48. The edges belong to neither neighbour, so 0, 12, 36 and 48 hit
    // nothing.
    struct Case {
        float y;
        const char* hit;  // null: none
    } cases[] = {
        {0, nullptr},          {0.5f, "newest"},   {11.9f, "newest"}, {12, nullptr},
        {12.1f, "two\nlines"}, {35, "two\nlines"}, {36, nullptr},     {47, "oldest"},
        {48, nullptr},         {60, nullptr},      {-3, nullptr},
    };
    for (const Case& c : cases) {
        const ConsoleEntry* e = console.getEntryAtHeight(c.y);
        if (!c.hit)
            EXPECT_EQ(e, nullptr) << c.y;
        else if (!e)
            ADD_FAILURE() << "nothing at " << c.y;
        else
            EXPECT_EQ(e->m_text, c.hit) << c.y;
    }
    EXPECT_EQ(Console().getEntryAtHeight(5), nullptr);
}

// A missing file and an empty one both give an empty string, so a test that needs the file to
// exist has to check that separately.
std::string readAll(const std::string& path)
{
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

// "Save Window" appends the display texts to the file of the tab's caption; the options at the
// time of saving decide the prefixes.
TEST_F(ConsoleTest, SaveWindowTwiceAppends)
{
    render_test::TempDir dir(true);
    tovelPanel tab;
    tab.SetCaption("Default");
    Console console;
    console.m_tab = &tab;

    // Saving a console without entries still creates the file, with a size of zero.
    console.saveToFile();
    struct stat st;
    ASSERT_EQ(stat("Default.txt", &st), 0);
    EXPECT_EQ(st.st_size, 0);

    console.insertEntry(entry("hello", "Alice", 34));
    console.insertEntry(entry("first\nsecond"));
    console.saveToFile();
    // The confirmation the console panel adds after a save is a line like any other.
    console.insertEntry(entry("Channel Default appended to 'Default.txt'"));
    options.timestamps = true;
    console.saveToFile();
    // A save writes all entries held, not just the new ones: the first two appear again, now with
    // the time, followed by the third.
    EXPECT_EQ(readAll("Default.txt"), "Alice [34]: hello\n"
                                      "first\nsecond\n"
                                      "09:05 Alice [34]: hello\n"
                                      "09:05 first\nsecond\n"
                                      "09:05 Channel Default appended to 'Default.txt'\n");

    // Without entries an existing file stays as it is.
    const std::string before = readAll("Default.txt");
    console.clear();
    console.saveToFile();
    EXPECT_EQ(readAll("Default.txt"), before);
}

TEST_F(ConsoleTest, LogFileNameStaysInTheWorkingDirectory)
{
    // Slashes, backslashes, colons and control bytes each become one underscore, while dots and
    // the byte 0xE9 stay. The literal before "end" is split because the e would otherwise be read
    // as a further digit of the hex escape.
    struct Case {
        std::string caption;
        const char* file;
    } cases[] = {
        {"Default", "Default.txt"},
        {"Somebody...", "Somebody....txt"},
        {"../etc/x", ".._etc_x.txt"},
        {"a\\b:c", "a_b_c.txt"},
        {std::string("tab\x01\n\x1f\x7f") + "end", "tab____end.txt"},
        {"caf\xe9", "caf\xe9.txt"},
    };
    render_test::TempDir dir(true);
    for (const Case& c : cases) {
        EXPECT_EQ(Console::logFileName(c.caption), c.file);
        tovelPanel tab;
        tab.SetCaption(c.caption);
        Console console(c.caption);
        console.m_tab = &tab;
        console.insertEntry(entry("x"));
        console.saveToFile();
        // Saving appends, so this exact match also needs each caption to give a file name of its
        // own.
        EXPECT_EQ(readAll(c.file), "x\n") << c.file;
    }
    // Nothing was made outside the folder or in a folder of its own.
    EXPECT_NE(access("../etc", F_OK), 0);
    EXPECT_NE(access("a", F_OK), 0);

    // Without a tab there is no caption to name the file after.
    Console untabbed(7);
    untabbed.insertEntry(entry("x"));
    untabbed.saveToFile();
    EXPECT_NE(access(".txt", F_OK), 0);
}

TEST(ConsoleKinds, ConstructorsSetNameAndChannel)
{
    // Declarators are initialised from left to right, which the serial numbers checked below
    // depend on.
    Console privateConsole("Bob"), channel(5), standard;
    EXPECT_EQ(privateConsole.m_name, "Bob");
    EXPECT_EQ(privateConsole.m_channelId, 0);
    EXPECT_EQ(channel.m_name, "");
    EXPECT_EQ(channel.m_channelId, 5);
    EXPECT_EQ(standard.m_name, "");
    EXPECT_EQ(standard.m_channelId, 0);
    EXPECT_EQ(standard.m_tab, nullptr);
    EXPECT_TRUE(standard.m_entries.empty());
    // Each constructor takes the next number of one counter, in the order the consoles are made.
    EXPECT_EQ(channel.m_serial, privateConsole.m_serial + 1);
    EXPECT_EQ(standard.m_serial, channel.m_serial + 1);
    std::unique_ptr<Console> later(new Console());
    EXPECT_EQ(later->m_serial, standard.m_serial + 1);
    // The new console is built before reset destroys the old one, so it takes the number after it.
    later.reset(new Console("Ann"));
    EXPECT_EQ(later->m_serial, standard.m_serial + 2);
}

}  // namespace
