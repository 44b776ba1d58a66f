/*
 * Exercises a minimap that is split into areas of 256 x 256 tiles, each backed by a sprite and a
 * cache file. Plain tests check the pure arithmetic: colours, keys, file names and zoom steps.
 * Fixture tests swap in a recording engine and an empty search path, then compare logged blits,
 * sprite pixels and the bytes found on disk. Destroying an area saves it, so many tests end a
 * scope or reset a pointer before they look at the file. The last test draws through the SDL
 * engine and reads the screen itself.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/file_utils.h"
#include "app/globals.h"
#include "render/sprite.h"
#include "tests/render/render_env.h"
#include "tests/support/minimap_file_writer.h"
#include "tests/support/recording_engine.h"
#include "world/minimap.h"
#include "world/minimap_area.h"

namespace {

using render_test::pixelAt;
using render_test::Rgba;
using render_test::TempDir;

// One logged draw: the d fields are the destination rectangle, the s fields the source rectangle.
// The sprite pointer serves as an identity, compared with an area's sprite to tell which area was
// drawn.
struct Blit {
    const Sprite* sprite;
    float dx, dy, sx, sy, sw, sh, dw, dh;
};

// A blank sprite with a real 256 x 256 surface that logs its stretched blits. It keeps no
// pointer to the engine that made it, so it may outlive it.
class ImageSprite : public Sprite {
public:
    explicit ImageSprite(std::vector<Blit>* log) : Sprite(256, 256, 0, 0, 0, 0), m_log(log) {}
    // An unscaled draw goes through the stretched one with equal source and destination sizes, so
    // the log has one form for both and a test needn't know which call was used.
    void blit(float dx, float dy, float sx, float sy, float w, float h) override
    {
        stretchBlit(dx, dy, sx, sy, w, h, w, h);
    }
    void stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh) override
    {
        // Nothing is painted; a draw leaves its trace in the log alone, so pixel checks on the
        // surface see what the area itself wrote.
        m_log->push_back({this, dx, dy, sx, sy, sw, sh, dw, dh});
    }

private:
    // Not owned. It points into the engine that made the sprite, so the sprite may be destroyed
    // after that engine but must not be drawn after it.
    std::vector<Blit>* m_log;
};

// The recording engine, whose blank sprites have pixels and log their source rectangles.
class AreaEngine : public RecordingEngine {
public:
    // The requested size and offsets are ignored: each sprite comes out 256 x 256, the size of one
    // area. The engine keeps no pointer to it, so deleting the sprite is up to the caller.
    Sprite* createBlankSprite(int, int, float, float, float, float) override
    {
        ++blanks;
        return new ImageSprite(&blits);
    }
    // Sprites hold the address of this vector. Clearing it between cases keeps that address valid,
    // whereas replacing the engine would not.
    std::vector<Blit> blits;
    // Counts the sprites handed out, so a test can prove that repeated lookups of one area reuse
    // its sprite.
    int blanks = 0;
};

Rgba spritePixel(Sprite* sprite, int x, int y)
{
    return pixelAt(sprite->getSurface(), x, y);
}

// Ends a capture begun with CaptureStdout, so each capture takes exactly one call. Flushing first
// moves text still in the stdio buffer into the captured output.
std::string capturedStdout()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Puts the two globals the minimap code depends on, the current engine and the search path, into a
// known state for each test and restores them afterwards. Tests use bare file names such as
// 00100007.map, so what they find must come from their own folder.
class MinimapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        // The old pointer is saved before the new engine is constructed, so whatever the
        // constructor does to the global cannot get into the saved value.
        previousEngine = currentEngine;
        engine.reset(new AreaEngine());
        currentEngine = engine.get();
        previousSearchPath = searchPath;
        // With no search folders, a cache file lying elsewhere cannot be picked up in place of the
        // test's own.
        searchPath.clear();
    }
    void TearDown() override
    {
        // The engine goes first and the global is put back after it, so the restored pointer is
        // what remains once the destructor has run. A test may already have reset the engine,
        // which makes this a no-op.
        engine.reset();
        currentEngine = previousEngine;
        searchPath = previousSearchPath;
    }

    TempDir dir{true};
    // One engine at a time: an engine registers the toolkit's fonts.
    std::unique_ptr<AreaEngine> engine;
    Engine* previousEngine = nullptr;
    std::vector<std::string> previousSearchPath;
};

// A colour byte is a base-6 number with red as the highest digit, and each step is worth 51. So 43
// = 1*36 + 1*6 + 1 gives 51 three times, and 180 = 5*36 gives pure red. For 250 the digits are 6,
// 5 and 4: 306 - 256 = 50, then 255 and 204.
TEST(MinimapColour, CubeBytesToRgb)
{
    struct Case {
        uint8_t colour;
        int r, g, b;
    } cases[] = {
        {0, 0, 0, 0},
        {43, 51, 51, 51},
        {180, 255, 0, 0},
        {215, 255, 255, 255},
        // Past the cube: red step 6 is 306, kept to its low 8 bits.
        {250, 50, 255, 204},
    };
    for (const Case& c : cases) {
        uint8_t r, g, b;
        MinimapArea::colorToRGB(c.colour, r, g, b);
        EXPECT_EQ(r, c.r) << int(c.colour);
        EXPECT_EQ(g, c.g) << int(c.colour);
        EXPECT_EQ(b, c.b) << int(c.colour);
    }
}

// The key holds x / 256 in its top byte, y / 256 in the next and the floor in the low bits; the
// file name writes the same three numbers in decimal with 3, 3 and 2 digits. Tile (300, 200, 7) is
// in area (1, 0), hence 0x01000007 and 00100007.map. The pairs 300 and 511, then 512, pin the
// boundary.
TEST(MinimapKey, AreaKeysAndFileNames)
{
    struct Case {
        uint32_t x, y, z;
        uint32_t key;
        const char* name;
    } cases[] = {
        {300, 200, 7, 0x01000007, "00100007.map"},      {511, 0, 7, 0x01000007, "00100007.map"},
        {512, 0, 7, 0x02000007, "00200007.map"},        {256, 255, 0, 0x01000000, "00100000.map"},
        {65535, 65535, 15, 0xFFFF000F, "25525515.map"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Minimap::areaKey(c.x, c.y, c.z), c.key) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(MinimapArea::fileNameOf(c.x, c.y, c.z), c.name) << c.x << "," << c.y << "," << c.z;
    }
}

// Zoom doubles or halves from 1 and stays within 0.5 to 8. Further clicks at a limit change
// nothing and are not remembered: one click back from 0.5 gives 1. The values are powers of two,
// so exact float comparison holds.
TEST(MinimapZoom, StepsStopAtTheLimits)
{
    struct Case {
        const char* name;
        std::string clicks;  // 'i' zoom in, 'o' zoom out
        // The zoom expected after each click, so it needs one entry per letter of clicks.
        std::vector<float> zooms;
    } cases[] = {
        {"in from 1", "iiii", {2, 4, 8, 8}},
        {"out from 1", "ooo", {0.5f, 0.5f, 0.5f}},
        {"out and back", "oi", {0.5f, 1}},
    };
    for (const Case& c : cases) {
        Minimap minimap;
        EXPECT_EQ(minimap.getZoom(), 1.0f);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            if (c.clicks[i] == 'i')
                minimap.zoomIn();
            else
                minimap.zoomOut();
            EXPECT_EQ(minimap.getZoom(), c.zooms[i]) << c.name << " click " << i;
        }
    }
}

// Each area drawn: its key and the blit's destination and source rectangles.
struct ExpectedBlit {
    // Areas come into being during rendering, so the table cannot name their sprites; the key is
    // looked up afterwards to find the sprite that should have been drawn.
    uint32_t key;
    float dx, dy, sx, sy, sw, sh, dw, dh;
};

TEST_F(MinimapTest, RenderSplitsTheRectangleIntoAreas)
{
    // In the first case the view starts at tile 300 - 75 = 225 and 200 - 75 = 125. Area column 0
    // supplies tiles 225 to 255, which is 31, and column 1 the other 119. Rows split the same way
    // into 131 and 19, so the second column is drawn at x = 10 + 31 = 41.
    struct Case {
        const char* name;
        int zoomSteps;  // positive: zoom in, negative: zoom out
        // The rectangle is in screen pixels while the centre is in tiles. Around (20, 30) at zoom
        // 1 the view would begin at tile (-33, -23), so drawing starts 33 pixels in and 23 down,
        // leaving 73 x 83 of the 106 x 106.
        int x, y, w, h;
        Position centre;
        // Compared by index, so the order counts: columns from left to right, each from top to
        // bottom. At zoom 0.5, 106 pixels show 212 tiles from tile 194, and the 62 left in the
        // first area shrink to 31 pixels. At zoom 8, 106 / 8 is cut to 13 whole tiles, which are
        // stretched over all 106 pixels.
        std::vector<ExpectedBlit> blits;
    } cases[] = {
        {"zoom 1, 150 x 150 round (300, 200)",
         0,
         10,
         20,
         150,
         150,
         {300, 200, 7},
         {{0x00000007, 10, 20, 225, 125, 31, 131, 31, 131},
          {0x00010007, 10, 151, 225, 0, 31, 19, 31, 19},
          {0x01000007, 41, 20, 0, 125, 119, 131, 119, 131},
          {0x01010007, 41, 151, 0, 0, 119, 19, 119, 19}}},
        {"zoom 0.5",
         -1,
         0,
         0,
         106,
         106,
         {300, 200, 7},
         {{0x00000007, 0, 0, 194, 94, 62, 162, 31, 81},
          {0x00010007, 0, 81, 194, 0, 62, 50, 31, 25},
          {0x01000007, 31, 0, 0, 94, 150, 162, 75, 81},
          {0x01010007, 31, 81, 0, 0, 150, 50, 75, 25}}},
        {"zoom 8", 3, 0, 0, 106, 106, {300, 200, 7}, {{0x01000007, 0, 0, 38, 194, 13, 13, 106, 106}}},
        {"negative left and top",
         0,
         0,
         0,
         106,
         106,
         {20, 30, 6},
         {{0x00000006, 33, 23, 0, 0, 73, 83, 73, 83}}},
        // left -65 at zoom 0.5: the first column starts at 32, which truncates back to tile -1.
        {"negative odd left at zoom 0.5",
         -1,
         0,
         0,
         106,
         106,
         {41, 30, 7},
         {{0x00000007, 32, 38, 0, 0, 148, 136, 74, 68}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->blits.clear();
        engine->clearCalls();
        Minimap minimap;
        // At most one of the two loops runs, as the step count has a single sign; zero leaves the
        // zoom at 1.
        for (int i = 0; i < c.zoomSteps; ++i)
            minimap.zoomIn();
        for (int i = 0; i > c.zoomSteps; --i)
            minimap.zoomOut();
        minimap.render(c.x, c.y, c.w, c.h, c.centre);

        // A hard stop, because the loop below indexes both lists by the same counter.
        ASSERT_EQ(engine->blits.size(), c.blits.size());
        for (size_t i = 0; i < c.blits.size(); ++i) {
            const ExpectedBlit& e = c.blits[i];
            const Blit& b = engine->blits[i];
            auto area = minimap.getAreas().find(e.key);
            ASSERT_NE(area, minimap.getAreas().end()) << std::hex << e.key;
            EXPECT_EQ(b.sprite, area->second->getSprite()) << "blit " << i;
            EXPECT_EQ(b.dx, e.dx) << "blit " << i;
            EXPECT_EQ(b.dy, e.dy) << "blit " << i;
            EXPECT_EQ(b.sx, e.sx) << "blit " << i;
            EXPECT_EQ(b.sy, e.sy) << "blit " << i;
            EXPECT_EQ(b.sw, e.sw) << "blit " << i;
            EXPECT_EQ(b.sh, e.sh) << "blit " << i;
            EXPECT_EQ(b.dw, e.dw) << "blit " << i;
            EXPECT_EQ(b.dh, e.dh) << "blit " << i;
        }
        // No other area was made: none past the map's edge.
        EXPECT_EQ(minimap.getAreas().size(), c.blits.size());

        // Black under everything, the 3 x 3 white mark over the middle.
        std::vector<RecordedCall> rects = engine->callsOf(RecordedCall::DRAW_RECTANGLE);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0].x, c.x);
        EXPECT_EQ(rects[0].y, c.y);
        EXPECT_EQ(rects[0].w, c.w);
        EXPECT_EQ(rects[0].h, c.h);
        // The mark's corner is one pixel up and left of the middle, so the 3 x 3 square is centred
        // on it. For the first case that is 10 + 75 - 1 = 84.
        EXPECT_EQ(rects[1].x, c.x + c.w / 2 - 1);
        EXPECT_EQ(rects[1].y, c.y + c.h / 2 - 1);
        EXPECT_EQ(rects[1].w, 3);
        EXPECT_EQ(rects[1].h, 3);
        // The engine's call list must begin with the black background and end with the white mark,
        // so nothing recorded comes before the one or after the other.
        EXPECT_EQ(engine->calls.front().kind, RecordedCall::DRAW_RECTANGLE);
        EXPECT_EQ(engine->calls.back().kind, RecordedCall::DRAW_RECTANGLE);
    }
}

// The bytes of the cache-file fixtures: colour and speed patterns that differ from the defaults.
uint8_t patternColour(size_t i)
{
    return static_cast<uint8_t>(i * 7 + 3);
}
uint8_t patternSpeed(size_t i)
{
    return static_cast<uint8_t>(i * 13 + 1);
}

// Builds the content of a full cache file: pattern bytes for each tile plus the given marks. The
// count field is present unless a test switches it off afterwards.
minimap_file::Image patternImage(std::vector<minimap_file::Mark> marks)
{
    minimap_file::Image image;
    for (size_t i = 0; i < minimap_file::TILES; ++i) {
        image.colours[i] = patternColour(i);
        image.speeds[i] = patternSpeed(i);
    }
    image.marks = std::move(marks);
    return image;
}

// Marks that differ in x, y and text, so a lost or reordered one is noticed when a long list is
// cut down.
std::vector<minimap_file::Mark> numberedMarks(int n)
{
    std::vector<minimap_file::Mark> marks;
    for (int i = 0; i < n; ++i)
        marks.push_back(
            {static_cast<uint32_t>(i), static_cast<uint32_t>(2 * i), 3, "mark " + std::to_string(i)});
    return marks;
}

// The second mark takes the edge values: the largest 32-bit x, a y that does not fit in 16 bits,
// and an empty text.
const std::vector<minimap_file::Mark> TWO_MARKS = {{1, 2, 3, "Temple"}, {0xFFFFFFFF, 70000, 9, ""}};

// One table over the file's forms: what the area holds after reading it, whether a warning names
// the file, and the whole file the area writes back.
TEST_F(MinimapTest, CacheFileForms)
{
    const std::string withTwo = minimap_file::build(patternImage(TWO_MARKS));
    const std::string withTemple = minimap_file::build(patternImage({{1, 2, 3, "Temple"}}));
    // A file that stops right after the speeds, at 131072 bytes, is accepted without a warning and
    // read as having no marks.
    minimap_file::Image noCount = patternImage({});
    noCount.withCount = false;
    // Marks past the first 100 are dropped silently on reading, so the file written back holds 100
    // as well.
    minimap_file::Image count250 = patternImage(numberedMarks(250));
    // Used to cut the file six bytes into the second mark. That is short of the 14 bytes that come
    // before a mark's text, so the whole mark is dropped, whereas a cut inside the text keeps the
    // mark with the letters that were read.
    const size_t firstMark = minimap_file::markBytes(TWO_MARKS[0]).size();

    struct Case {
        const char* name;
        bool present;
        std::string bytes;
        // How many leading bytes of each table survive. A cut at 65536 + 500 leaves all the
        // colours and 500 speeds, and the remaining speeds keep their default.
        size_t coloursKept, speedsKept;
        std::vector<minimap_file::Mark> marks;
        bool warns;
    } cases[] = {
        {"missing", false, "", 0, 0, {}, false},
        {"131072 bytes", true, minimap_file::build(noCount), 65536, 65536, {}, false},
        {"two marks", true, withTwo, 65536, 65536, TWO_MARKS, false},
        {"count 250", true, minimap_file::build(count250), 65536, 65536, numberedMarks(100), false},
        {"cut in the colours", true, withTwo.substr(0, 1000), 1000, 0, {}, true},
        {"cut in the speeds", true, withTwo.substr(0, 65536 + 500), 65536, 500, {}, true},
        {"cut in the count", true, withTwo.substr(0, 131074), 65536, 65536, {}, true},
        {"cut in a mark",
         true,
         withTwo.substr(0, minimap_file::MARKS_OFFSET + firstMark + 6),
         65536,
         65536,
         {TWO_MARKS[0]},
         true},
        {"cut in its text",
         true,
         withTemple.substr(0, minimap_file::MARKS_OFFSET + 14 + 4),
         65536,
         65536,
         {{1, 2, 3, "Temp"}},
         true},
    };
    const std::string name = "00100007.map";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's area wrote a file on destruction, which would otherwise be read by
        // the case that wants none.
        unlink(name.c_str());
        if (c.present) {
            ASSERT_TRUE(minimap_file::writeFile(name, c.bytes));
        }

        // Starts from the default image, the same content an area has when nothing could be read,
        // and lays the surviving prefix over it.
        minimap_file::Image expected;
        for (size_t i = 0; i < c.coloursKept; ++i)
            expected.colours[i] = patternColour(i);
        for (size_t i = 0; i < c.speedsKept; ++i)
            expected.speeds[i] = patternSpeed(i);
        expected.marks = c.marks;

        // The capture spans just the constructor, because that is where the file is read and the
        // warning is printed.
        testing::internal::CaptureStdout();
        std::unique_ptr<MinimapArea> area(new MinimapArea(300, 200, 7));
        const std::string log = capturedStdout();
        if (c.warns) {
            EXPECT_NE(log.find("[W] "), std::string::npos) << log;
            EXPECT_NE(log.find(name), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }

        size_t wrongColours = 0, wrongSpeeds = 0;
        for (uint32_t x = 0; x < 256; ++x) {
            for (uint32_t y = 0; y < 256; ++y) {
                // Tiles are stored column by column, at x * 256 + y. Mismatches are counted
                // instead of checked one by one, so a broken reader gives one failure and not
                // 65536.
                wrongColours += area->getColor(256 + x, y) != expected.colours[x * 256 + y];
                wrongSpeeds += area->getSpeed(256 + x, y) != expected.speeds[x * 256 + y];
            }
        }
        EXPECT_EQ(wrongColours, 0u);
        EXPECT_EQ(wrongSpeeds, 0u);
        ASSERT_EQ(area->getMarks().size(), c.marks.size());
        for (size_t i = 0; i < c.marks.size(); ++i) {
            EXPECT_EQ(area->getMarks()[i].x, c.marks[i].x) << i;
            EXPECT_EQ(area->getMarks()[i].y, c.marks[i].y) << i;
            EXPECT_EQ(area->getMarks()[i].type, c.marks[i].type) << i;
            EXPECT_EQ(area->getMarks()[i].text, c.marks[i].text) << i;
        }

        // Destroying the area writes the file, even though no tile was changed; the case with no
        // file therefore ends with a full one of defaults.
        area.reset();
        const std::string saved = minimap_file::readFile(name);
        EXPECT_EQ(saved.size(), minimap_file::build(expected).size());
        // Compared inside EXPECT_TRUE so a mismatch does not print two binary strings of over 128
        // KB. The size check before it gives the readable hint.
        EXPECT_TRUE(saved == minimap_file::build(expected));
        EXPECT_NE(access((name + ".tmp").c_str(), F_OK), 0);
    }
    // Read and written unchanged.
    ASSERT_TRUE(minimap_file::writeFile(name, withTwo));
    {
        MinimapArea area(300, 200, 7);
    }
    EXPECT_TRUE(minimap_file::readFile(name) == withTwo);
    // Two tables of 65536 bytes and a 4-byte count of zero: 131072 + 4.
    EXPECT_EQ(minimap_file::build(patternImage({})).size(), 131076u);
}

// A save that fails leaves the old file byte-identical and no temporary of its own behind.
TEST_F(MinimapTest, FailedSaveKeepsTheOldFile)
{
    const std::string name = "00100007.map";
    const std::string old = minimap_file::build(patternImage(TWO_MARKS));
    struct Case {
        const char* name;
        // The first sets up the obstacle once the area has been loaded, the second clears it once
        // the area is gone, so both the explicit save and the destructor's save run into it.
        std::function<void()> before, after;
        // False where the .tmp entry is the test's own folder, which is still standing at that
        // point and so cannot be expected to be gone.
        bool temporaryIsOurs;
    } cases[] = {
        {"a folder stands where the temporary goes",
         [&] { ASSERT_EQ(mkdir((name + ".tmp").c_str(), 0755), 0); }, [&] { rmdir((name + ".tmp").c_str()); },
         false},
        {"the write fails part-way (file size limit)",
         [] {
             // Going over the file size limit raises SIGXFSZ, which by default kills the process.
             // Once it is ignored, the write returns an error that the save has to handle.
             signal(SIGXFSZ, SIG_IGN);
             struct rlimit limit;
             getrlimit(RLIMIT_FSIZE, &limit);
             // 4096 bytes is far less than the 131076 a save needs at least, so the failure comes
             // after part of the file could be written. Reading is not affected, and the old file
             // can still be compared.
             limit.rlim_cur = 4096;
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
         },
         [] {
             struct rlimit limit;
             getrlimit(RLIMIT_FSIZE, &limit);
             // Raising the soft limit up to the hard one needs no privilege.
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             signal(SIGXFSZ, SIG_DFL);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(minimap_file::writeFile(name, old));
        {
            MinimapArea area(300, 200, 7);
            // Makes the area differ from the file: the pattern's colour at this tile is 123, not
            // 180. Without a change, a save that wrongly succeeded could leave identical bytes and
            // go unnoticed.
            area.setTileColor(300, 200, 180, 100);
            c.before();
            EXPECT_FALSE(area.save());
            EXPECT_TRUE(minimap_file::readFile(name) == old);
            if (c.temporaryIsOurs) {
                EXPECT_NE(access((name + ".tmp").c_str(), F_OK), 0);
            }
        }  // the destructor's save fails the same way
        c.after();
        EXPECT_TRUE(minimap_file::readFile(name) == old);
    }
}

// The step's result as the exit status of a forked child. Under the superuser, whom file
// permissions do not bind, the child first becomes the unprivileged user "nobody"; that it could
// not is status 100.
const uid_t NOBODY = 65534;

// Forking keeps the change of user out of the test process, which could not take it back. The step
// must return a small number other than 100, since an exit status carries 8 bits. A result of -1
// means that the fork or wait failed or that a signal ended the child.
int statusOfChild(const std::function<int()>& step)
{
    // Text still in the buffer would be copied into the child by fork and could be printed twice.
    fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Groups are dropped before the user, because after setuid the process no longer has the
        // right to change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
            _exit(100);
        // _exit skips exit handlers and static destructors, so the child neither tears down state
        // copied from the parent nor goes on running the remaining tests.
        _exit(step());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Under the superuser the files of the test belong to the user the child runs as, so only their
// permission bits keep it out.
void ownForChild(const std::string& path)
{
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0) << path;
    }
}

// Where the process may not write, or may not read the old file, nothing is replaced.
TEST_F(MinimapTest, ReadOnlyFolderAndUnreadableFileKeepTheOldFile)
{
    // Exit statuses of the children. READ is separate from SAVED so that a child able to read the
    // forbidden file is not mistaken for one whose save went through.
    enum { KEPT = 0, SAVED = 1, READ = 2 };
    const std::string old = minimap_file::build(patternImage(TWO_MARKS));
    // The child needs to enter this folder, and in the second half to be able to write in it, so
    // that the missing read permission is the one obstacle left.
    ownForChild(dir.path());
    ASSERT_EQ(mkdir("ro", 0755), 0);
    ASSERT_TRUE(minimap_file::writeFile("ro/00100007.map", old));
    ownForChild("ro");
    ownForChild("ro/00100007.map");
    // Without write permission on the folder no temporary can be created in it, although the old
    // file itself stays readable.
    ASSERT_EQ(chmod("ro", 0555), 0);
    ASSERT_EQ(chdir("ro"), 0);
    EXPECT_EQ(statusOfChild([] {
                  MinimapArea area(300, 200, 7);
                  area.setTileColor(300, 200, 180, 100);
                  return area.save() ? SAVED : KEPT;
              }),
              KEPT);
    EXPECT_TRUE(minimap_file::readFile("00100007.map") == old);
    ASSERT_EQ(chdir(".."), 0);
    // Entries of a folder can be removed only when it is writable, so the permission is restored
    // before the test's files are cleaned up.
    ASSERT_EQ(chmod("ro", 0755), 0);

    ASSERT_TRUE(minimap_file::writeFile("00100007.map", old));
    ownForChild("00100007.map");
    // Write-only: the file can't be read, yet its folder is writable, so a replacement would be
    // possible. The save has to refuse, or the unread content would be overwritten with defaults.
    ASSERT_EQ(chmod("00100007.map", 0200), 0);
    EXPECT_EQ(statusOfChild([] {
                  MinimapArea area(300, 200, 7);
                  // The pattern's first colour byte is 3 and the default is 0, so anything but 0
                  // here means the file was read after all.
                  if (area.getColor(0, 0) != 0)
                      return READ;
                  return area.save() ? SAVED : KEPT;
              }),
              KEPT);
    ASSERT_EQ(chmod("00100007.map", 0600), 0);
    EXPECT_TRUE(minimap_file::readFile("00100007.map") == old);
    EXPECT_NE(access("00100007.map.tmp", F_OK), 0);
}

// Something that stands under the file's name but cannot be read as a file is never replaced.
TEST_F(MinimapTest, UnreadableEntryIsNotWrittenOver)
{
    const std::string name = "00100007.map";
    struct Case {
        const char* name;
        std::function<void()> make;
        // Gets the result of lstat, which describes a link itself; a plain stat would fail on the
        // loop.
        std::function<bool(const struct stat&)> stillThere;
    } cases[] = {
        {"a folder", [&] { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); },
         [](const struct stat& st) { return S_ISDIR(st.st_mode); }},
        {"a link that loops", [&] { ASSERT_EQ(symlink(name.c_str(), name.c_str()), 0); },
         [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        testing::internal::CaptureStdout();
        {
            MinimapArea area(300, 200, 7);
            // Defaults of an area that loaded nothing: colour 0 and speed 255. Tile updates are
            // still accepted in memory although the save is refused.
            EXPECT_EQ(area.getColor(300, 200), 0);
            EXPECT_EQ(area.getSpeed(300, 200), 255);
            area.setTileColor(300, 200, 180, 100);
            EXPECT_FALSE(area.save());
        }
        // The inner scope has closed by now, so this covers loading, the explicit save and the
        // destructor's save: none prints a warning.
        EXPECT_EQ(capturedStdout(), "");
        struct stat st;
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(c.stillThere(st));
        EXPECT_NE(access((name + ".tmp").c_str(), F_OK), 0);
        if (S_ISDIR(st.st_mode))
            rmdir(name.c_str());
        else
            unlink(name.c_str());
    }
}

// A file found on the search path is read there and written back there.
TEST_F(MinimapTest, FileOnTheSearchPathIsSavedInPlace)
{
    ASSERT_EQ(mkdir("data", 0755), 0);
    ASSERT_TRUE(minimap_file::writeFile("data/00100007.map", minimap_file::build(patternImage({}))));
    searchPath = {"data"};
    {
        MinimapArea area(300, 200, 7);
        // Tile (256, 1) is byte 1 of the file, with value 10. Had x and y been swapped, byte 256
        // would be read, which holds 3.
        EXPECT_EQ(area.getColor(256, 1), patternColour(1));
        area.setTileColor(300, 200, 180, 500);
    }
    // No second copy may appear in the working folder; the change went into the file under data.
    EXPECT_NE(access("00100007.map", F_OK), 0);
    const std::string saved = minimap_file::readFile("data/00100007.map");
    ASSERT_EQ(saved.size(), 131076u);
    // Tile (300, 200) is at 44 * 256 + 200 = 11464, as 300 - 256 = 44. The speed table follows
    // 65536 bytes later, and the speed of 500 is stored as its low 8 bits, 244.
    EXPECT_EQ(uint8_t(saved[11464]), 180);
    EXPECT_EQ(uint8_t(saved[65536 + 11464]), 244);
}

// The sprite shows the file's colours and every tile update.
TEST_F(MinimapTest, SpriteFollowsTheFileAndTileUpdates)
{
    minimap_file::Image image;
    // Tile (300, 200) is column 44, row 200 of its area, and the same pair is the pixel's x and y
    // in the sprite.
    image.colours[44 * 256 + 200] = 180;
    ASSERT_TRUE(minimap_file::writeFile("00100007.map", minimap_file::build(image)));
    Minimap minimap;
    MinimapArea* area = minimap.getArea(300, 200, 7);
    ASSERT_NE(area->getSprite(), nullptr);
    EXPECT_EQ(spritePixel(area->getSprite(), 44, 200), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(spritePixel(area->getSprite(), 0, 0), (Rgba{0, 0, 0, 255}));

    minimap.setTileColor(301, 200, 7, 30, 90);
    // Colour 30 is 5 * 6, which is full green; the pixel changes at once, with no render in
    // between.
    EXPECT_EQ(spritePixel(area->getSprite(), 45, 200), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(area->getColor(301, 200), 30);
    EXPECT_EQ(area->getSpeed(301, 200), 90);
    // The area's far corner gives the same object, and the single blank sprite confirms that no
    // second area was made along the way.
    EXPECT_EQ(minimap.getArea(511, 255, 7), area);
    EXPECT_EQ(engine->blanks, 1);
}

// Tile updates that hop between areas (round a corner, across floors, between areas that share
// a slot of the recently used ones) each land in the area that holds the tile, in every order.
TEST_F(MinimapTest, TileUpdatesHoppingBetweenAreasLandInTheirOwn)
{
    struct Update {
        uint32_t x, y, z;
        uint8_t colour;
    };
    // Each at a place of its own within its area.
    const Update updates[] = {
        {255, 255, 7, 1},     {256, 254, 7, 2},  {253, 256, 7, 3},  {257, 257, 7, 4}, {252, 252, 6, 5},
        {258, 258, 8, 6},     {10, 520, 7, 7},   {11, 11, 5, 8},    {767, 12, 7, 9},  {1200, 1201, 7, 10},
        {1201, 1202, 15, 11}, {100, 200, 7, 12}, {600, 600, 5, 13}, {300, 13, 7, 14},
    };
    Minimap minimap;
    // Each round runs the list forwards and then backwards, so every step between neighbours
    // happens in both directions. Round 0 creates the areas and round 1 revisits them with new
    // values; the last pass adds 40 to the colour and uses speed 101.
    for (int round = 0; round < 2; ++round) {
        for (const Update& u : updates)
            minimap.setTileColor(u.x, u.y, u.z, uint8_t(u.colour + 20 * round), 100 + round);
        for (auto it = std::rbegin(updates); it != std::rend(updates); ++it)
            minimap.setTileColor(it->x, it->y, it->z, uint8_t(it->colour + 40 * round), 100 + round);
    }
    // Fourteen updates but twelve areas: (100, 200, 7) shares one with (255, 255, 7), and (300,
    // 13, 7) shares one with (256, 254, 7).
    EXPECT_EQ(minimap.getAreas().size(), 12u);
    std::map<const MinimapArea*, int> updatesIn;
    for (const Update& u : updates) {
        SCOPED_TRACE(testing::Message() << u.x << "," << u.y << "," << u.z);
        const auto it = minimap.getAreas().find(Minimap::areaKey(u.x, u.y, u.z));
        ASSERT_NE(it, minimap.getAreas().end());
        EXPECT_EQ(it->second->getColor(u.x, u.y), u.colour + 40);
        EXPECT_EQ(it->second->getSpeed(u.x, u.y), 101);
        EXPECT_EQ(minimap.getArea(u.x, u.y, u.z), it->second.get());
        ++updatesIn[it->second.get()];
    }
    // No area holds a colour it was not given.
    for (const auto& area : minimap.getAreas()) {
        int coloured = 0;
        for (uint32_t x = 0; x < 256; ++x)
            for (uint32_t y = 0; y < 256; ++y)
                coloured += area.second->getColor(x, y) != 0;
        EXPECT_EQ(coloured, updatesIn[area.second.get()]) << std::hex << area.first;
    }
}

// Without an engine an area has no sprite but keeps its bytes; destroying the minimap writes
// every area and touches no engine (at exit the engine is deleted first).
TEST_F(MinimapTest, DestroyingTheMinimapSavesEveryAreaWithoutAnEngine)
{
    struct Case {
        const char* name;
        bool engineFirst;
    } cases[] = {{"areas made without an engine", false}, {"engine deleted before the minimap", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"00100007.map", "00200007.map", "00100006.map"})
            unlink(f);
        // The previous case deleted the engine, so the next one needs a new one.
        if (!engine)
            engine.reset(new AreaEngine());
        // In the first case an engine exists but the global is null while the areas are made, and
        // it is the global that decides whether they get sprites.
        currentEngine = c.engineFirst ? engine.get() : nullptr;
        std::unique_ptr<Minimap> minimap(new Minimap());
        minimap->setTileColor(300, 200, 7, 180, 500);
        minimap->setTileColor(512, 0, 7, 43, 70);
        minimap->setTileColor(300, 200, 6, 215, 1);
        EXPECT_EQ(minimap->getArea(300, 200, 7)->getSprite() != nullptr, c.engineFirst);
        // From here the sprites of the second case point to a log that no longer exists, so the
        // render below must return without drawing them.
        engine.reset();
        currentEngine = nullptr;
        minimap->render(0, 0, 106, 106, Position(300, 200, 7));
        minimap.reset();

        const std::string a = minimap_file::readFile("00100007.map");
        const std::string b = minimap_file::readFile("00200007.map");
        const std::string d = minimap_file::readFile("00100006.map");
        ASSERT_EQ(a.size(), 131076u);
        ASSERT_EQ(b.size(), 131076u);
        ASSERT_EQ(d.size(), 131076u);
        EXPECT_EQ(uint8_t(a[11464]), 180);
        EXPECT_EQ(uint8_t(a[65536 + 11464]), 244);
        // Tile (512, 0) is the first tile of its area, so its colour is byte 0 and its speed byte
        // 65536.
        EXPECT_EQ(uint8_t(b[0]), 43);
        EXPECT_EQ(uint8_t(b[65536]), 70);
        // Same x and y as the first update but on floor 6: the files must hold 215 and 180
        // respectively, so floors do not share an area.
        EXPECT_EQ(uint8_t(d[11464]), 215);
        EXPECT_EQ(uint8_t(d[65536 + 11464]), 1);
        // A tile that was never set is saved with the default speed of 255.
        EXPECT_EQ(uint8_t(a[65536]), 255);
    }
}

// On the SDL engine a tile update after a zoom-2 frame shows in the next frame.
class MinimapSdlTest : public render_test::SdlEngineTest {};

TEST_F(MinimapSdlTest, TileUpdateShowsInTheNextFrameAtZoomTwo)
{
    SDL_Surface* screen = engine->m_screen;
    ASSERT_NE(screen, nullptr);
    // A grey that the minimap does not draw here, so pixels it left alone can be told from its
    // black background.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 9, 9, 9));
    Minimap minimap;
    minimap.zoomIn();
    const Position centre(300, 200, 7);
    minimap.render(100, 100, 106, 106, centre);
    // left 274, top 174: tile (296, 200) covers (144..145, 152..153).
    EXPECT_EQ(pixelAt(screen, 144, 152), (Rgba{0, 0, 0, 255}));
    minimap.setTileColor(296, 200, 7, 180, 100);
    minimap.render(100, 100, 106, 106, centre);
    EXPECT_EQ(pixelAt(screen, 144, 152), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(screen, 145, 153), (Rgba{255, 0, 0, 255}));
    // The next tile, 297, has colour 0. Its black pixel shows that the updated tile is exactly two
    // pixels wide.
    EXPECT_EQ(pixelAt(screen, 146, 152), (Rgba{0, 0, 0, 255}));
    // The white mark starts at 100 + 53 - 1 = 152 on both axes.
    EXPECT_EQ(pixelAt(screen, 152, 152), (Rgba{255, 255, 255, 255}));
    // Nothing outside the rectangle.
    for (int edge : {99, 206}) {
        EXPECT_EQ(pixelAt(screen, edge, 150), (Rgba{9, 9, 9, 255})) << edge;
        EXPECT_EQ(pixelAt(screen, 150, edge), (Rgba{9, 9, 9, 255})) << edge;
    }
    EXPECT_EQ(pixelAt(screen, 205, 205), (Rgba{0, 0, 0, 255}));
    // Drawn and updated, the image stays unencoded: a run-length encoded one would be decoded and
    // encoded whole at every tile update.
    SDL_Surface* image = minimap.getArea(296, 200, 7)->getSprite()->getSurface();
    EXPECT_EQ(image->flags & (SDL_RLEACCEL | SDL_RLEACCELOK), 0u);

    // The same colour and speed again change nothing: the scaled copy is drawn as it is. Another
    // speed alone is kept, and another colour shows.
    const uint64_t builds = Sprite::zoomBuildCount();
    minimap.setTileColor(296, 200, 7, 180, 100);
    minimap.render(100, 100, 106, 106, centre);
    EXPECT_EQ(Sprite::zoomBuildCount(), builds);
    EXPECT_EQ(pixelAt(screen, 144, 152), (Rgba{255, 0, 0, 255}));
    // The colour stays the same and only the speed differs, so an update must not be skipped on
    // the colour alone.
    minimap.setTileColor(296, 200, 7, 180, 120);
    EXPECT_EQ(minimap.getArea(296, 200, 7)->getSpeed(296, 200), 120);
    minimap.setTileColor(296, 200, 7, 30, 120);
    minimap.render(100, 100, 106, 106, centre);
    EXPECT_EQ(pixelAt(screen, 144, 152), (Rgba{0, 255, 0, 255}));
}

}  // namespace
