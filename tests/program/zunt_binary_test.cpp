#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/net/game_world_fixture.h"
#include "tests/program/zunt_process.h"
#include "tests/support/game_messages.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"

namespace {

const char* const DATA_FILES[] = {"Lumeth.pic", "Lumeth.spr", "Lumeth.dat"};

// Writes a small "Lumeth.dat", "Lumeth.spr" and "Lumeth.pic" of one recognised version into dir:
// one item, outfits up to 58 (the icon outfit, with a colour-template layer), the pictures the
// engine loads (glyph sheets wide enough for their fonts, a UI sheet holding the cursors).
bool writeFixtureData(const std::string& dir)
{
    const DatSignatureRow& row = datSignatureRowAt(16);

    SprFile spr(row.spr);
    for (uint32_t colour :
         {0xC08040u, 0xFFFF00u, 0x4080C0u, 0xFF0000u, 0x20A020u, 0x00FF00u, 0x808080u, 0x0000FFu})
        spr.add(SprImage::solid(colour));

    DatFile dat(DatLayout::V780, row.dat);
    dat.addItem().firstSpriteId = 1;
    for (int outfit = 1; outfit <= 58; ++outfit)
        dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = 1;

    PicFile pic(row.pic);
    const int tilesWide[] = {1, 1, 8, 11, 16, 8, 8, 8};
    for (int width : tilesWide)
        pic.add(PicImage(width, 1, 0xE0E0E0));

    return writeSprFile(dir + "/Lumeth.spr", spr) && writeDatFile(dir + "/Lumeth.dat", dat) &&
           writePicFile(dir + "/Lumeth.pic", pic);
}

// Each line of `expected` appears in `lines`, in this order (other lines may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& expected)
{
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < lines.size() && lines[at] != want)
            ++at;
        if (at == lines.size()) {
            std::string got;
            for (const std::string& line : lines)
                got += "  " + line + "\n";
            return ::testing::AssertionFailure() << "missing, or out of order: \"" << want << "\"\nin:\n"
                                                 << got;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The value of a key line of a saved configuration file, in a given section.
std::string savedValue(const std::string& config, const std::string& section, const std::string& key)
{
    bool inSection = false;
    for (const std::string& line : outputLines(config)) {
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        const std::string prefix = key + "=\"";
        if (inSection && line.compare(0, prefix.size(), prefix) == 0 && line.size() > prefix.size())
            return line.substr(prefix.size(), line.size() - prefix.size() - 1);
    }
    return "<missing>";
}

std::string configFile(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string missingText(const std::string& name)
{
    return "Loading the data file '" + name + "' has failed.\nPlease place '" + name +
           "' in the same folder as ZUNT.\n";
}

std::string installerText(const std::string& name)
{
    return "You are missing '" + name +
           "'.\nWe will launch Quorrelix which should automatically install\n"
           "data files required for ZUNT.\n\nYou will have to manually restart ZUNT afterwards.\n\n";
}

// A program folder (named with blanks and shell characters, which must not matter) and a
// separate working folder.
class ZuntBinary : public testing::Test {
protected:
    void SetUp() override
    {
        m_programDir = m_root.sub("program dir $(touch pwned) ; 'q' & x");
        m_workDir = m_root.sub("work");
    }

    ZuntRun baseRun() const
    {
        ZuntRun run;
        run.workDir = m_workDir;
        run.argv0 = m_programDir + "/zunt";
        return run;
    }

    void writeStub(const std::string& path) const
    {
        // Records where it ran from and how many arguments it got.
        writeFile(path,
                  "#!/bin/sh\n"
                  "printf '%s\\n%s\\n' \"$0\" \"$#\" > \"$(dirname \"$0\")/installer-ran\"\n",
                  true);
    }

    TempDir m_root;
    std::string m_programDir;
    std::string m_workDir;
};

TEST_F(ZuntBinary, MissingDataFileWithoutInstaller)
{
    for (const char* missing : DATA_FILES) {
        SCOPED_TRACE(missing);
        ASSERT_TRUE(writeFixtureData(m_workDir));
        ::remove((m_workDir + "/" + missing).c_str());

        const ZuntResult result = runZunt(baseRun());
        ASSERT_TRUE(result.exited) << result.out << result.err;
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(contains(result.err, missingText(missing))) << result.err;
        EXPECT_TRUE(contains(result.err, "ZUNT Fatal Error")) << result.err;

        std::vector<std::string> expected = {"Checking graphics files existence..."};
        for (const char* name : DATA_FILES) {
            const bool isMissing = std::string(name) == missing;
            expected.push_back(std::string("Checking for ") + name + (isMissing ? "...[no]" : "...[ok]"));
            if (isMissing)
                break;
        }
        expected.push_back("EXITING");
        const std::vector<std::string> lines = outputLines(result.out);
        EXPECT_TRUE(inOrder(lines, expected));
        // The first missing file ends the check; nothing after it runs and nothing is saved.
        for (const std::string& line : lines) {
            EXPECT_FALSE(contains(line, "All graphics files were found.")) << line;
            EXPECT_FALSE(contains(line, "Initializing windowing...")) << line;
        }
        int checks = 0;
        for (const std::string& line : lines)
            checks += contains(line, "Checking for ") ? 1 : 0;
        EXPECT_EQ(checks, static_cast<int>(expected.size()) - 2);
        EXPECT_EQ(lines.empty() ? "" : lines.back(), "EXITING");
        EXPECT_FALSE(fileExists(m_workDir + "/zunt.cfg"));
    }
}

TEST_F(ZuntBinary, MissingDataFileHandsOffToTheInstaller)
{
    struct Case {
        const char* where;
        bool inProgramDir;
        const char* stubName;
        const char* ranAs;  // $0 seen by the stub, relative to its folder
    };
    const Case cases[] = {
        {"program folder", true, "quorrel", "//quorrel"},
        {"program folder, .exe name", true, "quorrel.exe", "//quorrel.exe"},
        {"working folder", false, "quorrel", "./quorrel"},
        // Started without waiting; it still holds the output pipes, so it has ended when they close.
        {"working folder, .exe name", false, "quorrel.exe", "./quorrel.exe"},
    };
    for (const Case& c : cases) {
        for (const char* missing : DATA_FILES) {
            SCOPED_TRACE(std::string(c.where) + ", missing " + missing);
            TempDir root;
            const std::string programDir = root.sub("program dir $(touch pwned) ; 'q' & x");
            const std::string workDir = root.sub("work");
            ASSERT_TRUE(writeFixtureData(workDir));
            ::remove((workDir + "/" + missing).c_str());
            const std::string stubDir = c.inProgramDir ? programDir : workDir;
            writeStub(stubDir + "/" + c.stubName);

            ZuntRun run;
            run.workDir = workDir;
            run.argv0 = programDir + "/zunt";
            const ZuntResult result = runZunt(run);
            ASSERT_TRUE(result.exited) << result.out << result.err;
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(contains(result.err, installerText(missing))) << result.err;
            EXPECT_TRUE(contains(result.err, "ZUNT Fatal Error")) << result.err;
            EXPECT_FALSE(contains(result.out, "EXITING")) << result.out;

            const std::vector<std::string> ran = outputLines(readFile(stubDir + "/installer-ran"));
            ASSERT_EQ(ran.size(), 2u) << "the installer did not run";
            const std::string expectedPath = c.inProgramDir ? programDir + c.ranAs : c.ranAs;
            EXPECT_EQ(ran[0], expectedPath);
            EXPECT_EQ(ran[1], "0");
            // Nothing of the folder name was run as a command.
            EXPECT_FALSE(fileExists(workDir + "/pwned"));
            EXPECT_FALSE(fileExists(programDir + "/pwned"));
            EXPECT_FALSE(fileExists(root.path() + "/pwned"));
        }
    }
}

TEST_F(ZuntBinary, InstallerOnThePathIsNotRun)
{
    const std::string pathDir = m_root.sub("bin");
    writeStub(pathDir + "/quorrel");
    writeStub(pathDir + "/quorrel.exe");
    ASSERT_TRUE(writeFixtureData(m_workDir));
    ::remove((m_workDir + "/Lumeth.spr").c_str());

    ZuntRun run = baseRun();
    run.env.push_back("PATH=" + pathDir + ":/usr/bin:/bin");
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, missingText("Lumeth.spr"))) << result.err;
    EXPECT_TRUE(contains(result.out, "EXITING"));
    EXPECT_FALSE(fileExists(pathDir + "/installer-ran"));
}

const std::vector<std::string> START_UP_LINES = {
    "Checking graphics files existence...",
    "Checking for Lumeth.pic...[ok]",
    "Checking for Lumeth.spr...[ok]",
    "Checking for Lumeth.dat...[ok]",
    "All graphics files were found.",
    "Initializing windowing...",
    "Loading data...",
    "Setting icon",
    "Starting SDL engine",
    "Loading skin...",
    "Skin has been loaded",
    "Constructing gamemode...",
    "Starting main menu...",
    "Initializing framerate manager...",
    "Running",
};

const std::vector<std::string> SHUT_DOWN_LINES = {
    "Game over",
    "Terminating protocol connection from main...",
    "Destroying map...",
    "Destroying creature cache...",
    "Destroying inventory...",
    "Unloading data...",
    "Unloading skin...",
    "Saving options...",
    "Finishing engine...",
    "Closing SDL engine",
    "Ending game...",
    "Shutting down SDL...",
    "Thanks for playing!",
};

TEST_F(ZuntBinary, StartsRunsAndShutsDownInOrderOnQuit)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    ZuntRun run = baseRun();
    run.quitWhenRunning = true;
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.sawRunning) << result.out << result.err;
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 0) << result.err;

    const std::vector<std::string> lines = outputLines(result.out);
    std::vector<std::string> all = START_UP_LINES;
    all.insert(all.end(), SHUT_DOWN_LINES.begin(), SHUT_DOWN_LINES.end());
    EXPECT_TRUE(inOrder(lines, all));
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "Thanks for playing!");
    EXPECT_FALSE(contains(result.out, "Falling back to SDL.")) << result.out;
    EXPECT_FALSE(contains(result.out, "[E] ")) << result.out;
    // The options were saved where none existed: in the working folder, with the default
    // 640 x 480 window raised to the floor for the default console height.
    const std::string saved = readFile(m_workDir + "/zunt.cfg");
    EXPECT_EQ(savedValue(saved, "window", "engine"), "0");
    EXPECT_EQ(savedValue(saved, "graphics", "width"), "656");
    EXPECT_EQ(savedValue(saved, "graphics", "height"), "520");
}

// Waits until the child has read everything written into the pipe (it then waits in its next
// read); false when that does not come within the guard.
bool readWhole(int fifo)
{
    for (int waitedMs = 0; waitedMs < 60000; ++waitedMs) {
        int left = 0;
        if (ioctl(fifo, FIONREAD, &left) != 0)
            return false;
        if (left == 0)
            return true;
        usleep(1000);
    }
    return false;
}

bool feed(int fifo, const std::string& bytes)
{
    return write(fifo, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && readWhole(fifo);
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The log reaches a pipe or a file frame by frame while the program runs: the start-up's lines
// before the first frame, a frame's lines by the end of that frame and none of them before it,
// so a kill loses at most the frame it stopped; a crash signal writes out the lines of its frame
// too. The record is a named pipe the test fills byte by byte: a frame that reads from it waits
// in the middle, after the lines it printed so far.
TEST_F(ZuntBinary, LogIntoAPipeArrivesFrameByFrameAndOnACrash)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    ZuntRun run = baseRun();
    run.outputToPipe = true;
    run.killWhenRunning = true;
    const ZuntResult killed = runZunt(run);
    ASSERT_TRUE(killed.sawRunning) << killed.out << killed.err;
    EXPECT_FALSE(killed.exited) << "killed while running";
    EXPECT_TRUE(inOrder(outputLines(killed.out), START_UP_LINES));

    for (int crash : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(crash));
        TempDir root;
        const std::string workDir = root.sub("work");
        ASSERT_TRUE(writeFixtureData(workDir));
        const std::string record = workDir + "/session.rec";
        ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
        // Held open for reading and writing, the pipe never makes either side wait to open it.
        const int fifo = open(record.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fifo, 0);

        ZuntRun crashRun;
        crashRun.workDir = workDir;
        crashRun.argv0 = root.path() + "/zunt";
        crashRun.args = {"session.rec"};
        crashRun.outputToPipe = true;
        crashRun.drive = [&](ZuntLive& live) {
            const bool ran = [&] {
                // Frame 1 opens the record and waits inside the time of its first record.
                EXPECT_TRUE(live.waitFor("Running\n")) << live.out();
                if (!feed(fifo, std::string(1, '\0')))
                    return false;
                live.drain();
                EXPECT_FALSE(contains(live.out(), "CR: executing net")) << live.out();
                // The time complete (0: due at once), frame 1 ends.
                if (!feed(fifo, std::string(3, '\0')))
                    return false;
                EXPECT_TRUE(live.waitFor("NEXTTICKS: 0\n")) << live.out();
                // Frame 2 plays the record that is due and waits inside its length.
                if (!feed(fifo, std::string(1, '\x01')))
                    return false;
                live.drain();
                EXPECT_EQ(occurrences(live.out(), "CR: executing net\n"), 1u) << live.out();
                EXPECT_FALSE(contains(live.out(), "Ticks: ")) << live.out();
                return true;
            }();
            kill(live.pid(), ran ? crash : SIGKILL);
        };
        const ZuntResult result = runZunt(crashRun);
        close(fifo);
        EXPECT_TRUE(inOrder(outputLines(result.out),
                            {"Running", "CR: executing net", "NEXTTICKS: 0", "CR: executing net"}))
            << result.out;
        // The lines frame 2 had printed when the signal came.
        EXPECT_TRUE(contains(result.out, "NEXTTICKS: 0\nCR: executing net\nTicks: ")) << result.out;
        // Ended by the signal, or by a sanitizer's report of it.
        if (result.exited)
            EXPECT_NE(result.status, 0) << result.err;
        else
            EXPECT_EQ(result.signal, crash) << result.err;
    }
}

TEST_F(ZuntBinary, EngineFallsBackToSdlAndTheFallbackIsSaved)
{
    struct Case {
        const char* engine;
        std::vector<std::string> lines;
        const char* err;  // on standard error
    };
    const Case cases[] = {
        {"2",
         {"Loading data...", "[W] Unknown engine was selected. Falling back to SDL.", "Starting SDL engine"},
         ""},
        // The dummy video driver has no OpenGL, so the OpenGL engine cannot open its window.
        {"1",
         {"Loading data...", "Starting OpenGL engine",
          "[W] The selected graphics engine is not supported. Falling back to SDL.", "Starting SDL engine"},
         "Could not set 656x520 video mode: OpenGL not available\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        TempDir root;
        const std::string workDir = root.sub("work");
        ASSERT_TRUE(writeFixtureData(workDir));
        writeFile(workDir + "/zunt.cfg",
                  configFile({"[window]", std::string("engine=\"") + c.engine + "\""}));

        ZuntRun run;
        run.workDir = workDir;
        run.argv0 = root.path() + "/zunt";
        run.quitWhenRunning = true;
        ZuntResult result = runZunt(run);
        ASSERT_TRUE(result.exited) << result.out << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> lines = outputLines(result.out);
        std::vector<std::string> expected = c.lines;
        expected.insert(expected.end(), {"Running", "Saving options..."});
        EXPECT_TRUE(inOrder(lines, expected));
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(savedValue(readFile(workDir + "/zunt.cfg"), "window", "engine"), "0");

        // The next start uses the SDL engine without a warning.
        result = runZunt(run);
        ASSERT_TRUE(result.exited) << result.out << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        lines = outputLines(result.out);
        EXPECT_TRUE(inOrder(lines, {"Starting SDL engine", "Running"}));
        EXPECT_FALSE(contains(result.out, "Falling back to SDL.")) << result.out;
        EXPECT_FALSE(contains(result.out, "OpenGL")) << result.out;
    }
}

TEST_F(ZuntBinary, WindowIsRaisedToTheMinimumSizeForTheConsole)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    writeFile(m_workDir + "/zunt.cfg",
              configFile({"[graphics]", "width=\"600\"", "height=\"400\"", "[gui]", "consoleh=\"168\""}));
    ZuntRun run = baseRun();
    run.quitWhenRunning = true;
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string saved = readFile(m_workDir + "/zunt.cfg");
    EXPECT_EQ(savedValue(saved, "graphics", "width"), "656");
    EXPECT_EQ(savedValue(saved, "graphics", "height"), "520");
    EXPECT_EQ(savedValue(saved, "gui", "consoleh"), "168");
}

TEST_F(ZuntBinary, VideoThatCannotStartIsFatal)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    ZuntRun run = baseRun();
    run.env.push_back("SDL_VIDEODRIVER=no_such_driver");
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(inOrder(outputLines(result.out), {"Initializing windowing..."}));
    EXPECT_TRUE(contains(result.out, "[E] Couldn't initialize SDL: ")) << result.out;
    EXPECT_TRUE(contains(result.err, "ZUNT Fatal Error: Couldn't initialize SDL: ")) << result.err;
    EXPECT_FALSE(contains(result.out, "Loading data...")) << result.out;
    EXPECT_FALSE(fileExists(m_workDir + "/zunt.cfg"));
}

TEST_F(ZuntBinary, DataFileThatDoesNotLoadIsFatal)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    // Signatures of no known version: the object types cannot be read.
    DatFile dat(DatLayout::V780, 0x12345678);
    dat.addItem();
    ASSERT_TRUE(writeDatFile(m_workDir + "/Lumeth.dat", dat));
    const std::string config = configFile({"[window]", "engine=\"0\""});
    writeFile(m_workDir + "/zunt.cfg", config);

    const ZuntResult result = runZunt(baseRun());
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(inOrder(outputLines(result.out), {"Loading data...", "[E] Loading data file failed!"}));
    EXPECT_TRUE(contains(result.err, "ZUNT Fatal Error: " + missingText("Lumeth.dat"))) << result.err;
    EXPECT_FALSE(contains(result.out, "Setting icon")) << result.out;
    EXPECT_FALSE(contains(result.out, "EXITING")) << result.out;
    // Nothing was saved over the configuration.
    EXPECT_EQ(readFile(m_workDir + "/zunt.cfg"), config);
}

// A record that is not there: its first step logs that it cannot be opened, naming it as given,
// and the program still runs and shuts down in order.
TEST_F(ZuntBinary, RecordArgumentStartsPlaybackAndStillShutsDownInOrder)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    ZuntRun run = baseRun();
    run.args = {"session.rec", "2"};
    const std::string cannotOpen = "[E] Cannot open the session record session.rec; nothing is played back.";
    run.quitWhen = [&](const std::string& out) { return contains(out, cannotOpen); };
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> expected = {"Starting main menu...", "Running", "CR: executing net", cannotOpen};
    expected.insert(expected.end(), SHUT_DOWN_LINES.begin(), SHUT_DOWN_LINES.end());
    EXPECT_TRUE(inOrder(outputLines(result.out), expected)) << result.out;
}

// A recorded 8.50 session played at speed 2: the playback lines, the enter-game message and the
// rest of the record parsed without a protocol error, then, the record played out, an orderly
// shut-down with the playback connection still current.
TEST_F(ZuntBinary, PlaysARecordedSessionAndShutsDownInOrder)
{
    ASSERT_TRUE(writeFixtureData(m_workDir));
    // The session's own object types, with the window icon's outfit as the sample data has it.
    DatFile dat = testsupport::gameFixtureDat();
    dat.outfits[57].setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = 1;
    ASSERT_TRUE(writeDatFile(m_workDir + "/Lumeth.dat", dat));
    const std::vector<testsupport::SessionMessage> session = testsupport::makeSession(850, 30);
    ASSERT_TRUE(testsupport::makeSessionRecord(850, 30).save(m_workDir + "/session.rec"));

    ZuntRun run = baseRun();
    run.args = {"session.rec", "2"};
    // Once played out, a step prints only its first line.
    const std::string idle = "CR: executing net\nCR: executing net\nCR: executing net\n";
    run.quitWhen = [&](const std::string& out) {
        return out.size() > idle.size() && out.compare(out.size() - idle.size(), idle.size(), idle) == 0;
    };
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 0) << result.err;

    const std::vector<std::string> lines = outputLines(result.out);
    std::vector<std::string> expected = {"Running",
                                         "CR: executing net",
                                         "NEXTTICKS: 0",
                                         "MsgSize: " + std::to_string(session[0].bytes.size()),
                                         "Received packet 0x0a",
                                         "virtual bool ProtocolGame85::parsePacket(uint8_t, NetworkMessage&)",
                                         "Packet 0a",
                                         "Entered game",
                                         "Packet 64",
                                         "Packet 66",
                                         "Packet 1e",
                                         "CR: executing net"};
    expected.insert(expected.end(), SHUT_DOWN_LINES.begin(), SHUT_DOWN_LINES.end());
    EXPECT_TRUE(inOrder(lines, expected));
    EXPECT_FALSE(contains(result.out, "PROTOCOL ERROR")) << result.out;
    EXPECT_FALSE(contains(result.out, "Unknown opcode")) << result.out;
    EXPECT_FALSE(contains(result.out, "[E] ")) << result.out;
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "Thanks for playing!");
}

// A record that shows a text message, a speech and the outfit window, and leaves two containers,
// both trade offers and an equipment slot filled when it has played out: the game world takes the
// text message into its console, the parsers print their lines, and the quit then shuts down in
// order with the containers and offers still open.
TEST_F(ZuntBinary, PlaysPlayerAndTextMessagesAndShutsDownWithContainersOpen)
{
    using testsupport::GameMessageWriter;
    namespace fx = testsupport::fixture;
    ASSERT_TRUE(writeFixtureData(m_workDir));
    DatFile dat = testsupport::gameFixtureDat();
    dat.outfits[57].setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = 1;
    ASSERT_TRUE(writeDatFile(m_workDir + "/Lumeth.dat", dat));

    testsupport::WireOutfit outfit;
    outfit.head = outfit.body = outfit.legs = outfit.feet = outfit.addons = 255;
    testsupport::SessionWriter record;
    record.add(0, gameworld::worldMessage(850));
    record.add(100, GameMessageWriter(850)
                        .u8(0xB4)
                        .u8(17)
                        .str("Welcome to Lumeth.")
                        .creatureSpeak(4, "Rat", 12, 1)
                        .pos(100, 101, 7)
                        .str("squeak")
                        .u8(0xC8)
                        .outfit(outfit)
                        .u8(1)
                        .u16(fx::OUTFIT)
                        .str("Citizen")
                        .u8(255)
                        .bytes());
    record.add(200, GameMessageWriter(850)
                        .containerOpen(0, fx::PLAIN, "Bag", 4, 0, 2)
                        .countedItem(fx::STACKABLE, 9)
                        .item(fx::PLAIN_2)
                        .containerOpen(1, fx::PLAIN_2, "Box", 2, 1, 1)
                        .countedItem(fx::FLUID, 3)
                        .tradeOffer(true, "Knight", 1)
                        .chargedItem(fx::CHARGES, 4)
                        .tradeOffer(false, "Rat", 1)
                        .countedItem(fx::SPLASH, 2)
                        .u8(0x78)
                        .u8(3)
                        .item(fx::PLAIN)
                        .bytes());
    ASSERT_TRUE(record.save(m_workDir + "/session.rec"));

    ZuntRun run = baseRun();
    run.args = {"session.rec", "4"};
    const std::string idle = "CR: executing net\nCR: executing net\nCR: executing net\n";
    run.quitWhen = [&](const std::string& out) {
        return out.size() > idle.size() && out.compare(out.size() - idle.size(), idle.size(), idle) == 0;
    };
    const ZuntResult result = runZunt(run);
    ASSERT_TRUE(result.exited) << result.out << result.err;
    EXPECT_EQ(result.status, 0) << result.err;

    std::vector<std::string> expected = {"Entered game",
                                         "Packet b4",
                                         "Translated incoming 01 into 01",
                                         "Current outfit: 128 - 255 255 255 255 - 0",
                                         "Packet 6e",
                                         "Packet 78"};
    expected.insert(expected.end(), SHUT_DOWN_LINES.begin(), SHUT_DOWN_LINES.end());
    EXPECT_TRUE(inOrder(outputLines(result.out), expected));
    EXPECT_FALSE(contains(result.out, "PROTOCOL ERROR")) << result.out;
    EXPECT_FALSE(contains(result.out, "[E] ")) << result.out;
    EXPECT_FALSE(contains(result.err, "Sanitizer")) << result.err;
    EXPECT_FALSE(contains(result.err, "runtime error")) << result.err;
    // The shut-down clears the open containers and offers before the object types are unloaded:
    // no item outlives its type.
    EXPECT_FALSE(contains(result.out, "after dat was unloaded")) << result.out;
}

}  // namespace
