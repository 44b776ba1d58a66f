/*
 * Runs SDL events and signals through the main loop on SDL's dummy video driver and checks the
 * order of what it does. One iteration hands queued events to the current mode, runs the
 * connection's network step if there is one, then draws the mode and flips the engine. The test's
 * mode, engine and connection classes write to one log, so a single comparison proves the order
 * across them. They are reached through globals, which the fixture clears after each test. Later
 * tests start and stop SDL on their own to check the default cursor and the quit signal handlers.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "net/connection.h"
#include "program/main_loop.h"
#include "program/quit_signals.h"
#include "render/default_cursor.h"
#include "tests/support/recording_engine.h"
#include "tests/support/scoped_game_mode.h"
#include "tests/support/stdout_pipe.h"

namespace {

typedef std::vector<std::string> Log;

// Logs what the loop asks of the mode, with the pointer globals as they were at the call.
class LoopMode : public GameMode {
public:
    explicit LoopMode(Log* log, const char* name = "mode") : m_log(log), m_name(name) {}

    void mouseEvent(const SDL_Event& event) override
    {
        // The pointer position is read from the globals at call time, which shows whether the loop
        // moved them before passing the event on.
        add("mouse " + std::to_string(event.type) + " pointer " + std::to_string(pointerX) + "," +
            std::to_string(pointerY));
    }
    void keyPress(int key) override { add("keyPress " + std::to_string(key)); }
    bool onSpecialKey(const SDL_keysym& key) override
    {
        add("onSpecialKey " + std::to_string(key.sym));
        return true;
    }
    void onResize(float width, float height) override
    {
        add("onResize " + std::to_string(static_cast<int>(width)) + "x" +
            std::to_string(static_cast<int>(height)));
    }
    // The quit event reaches the mode as a request, and it is the mode that ends the program by
    // clearing the flag.
    void onQuitRequest() override
    {
        add("onQuitRequest");
        programRunning = false;
    }
    void renderScene() override { add("renderScene"); }

protected:
    void add(const std::string& line) { m_log->push_back(m_name + ": " + line); }
    Log* m_log;
    std::string m_name;
};

// Replaces itself with `next` on its first typed character, as the game modes switch.
class SwitchingMode : public LoopMode {
public:
    SwitchingMode(Log* log, GameMode* next) : LoopMode(log, "old"), m_next(next) {}
    void keyPress(int key) override
    {
        add("keyPress " + std::to_string(key) + ", switching");
        // The successor is installed before this object is deleted; the loop must look the mode up
        // afresh for the next event.
        currentGameMode = m_next;
        delete this;
    }

private:
    GameMode* m_next;
};

class LoopEngine : public RecordingEngine {
public:
    explicit LoopEngine(Log* log) : m_log(log) {}
    void resize(int& width, int& height) override
    {
        // Logged first because Engine::resize changes the two references in place: 500x300 comes
        // in and 656x520 goes out.
        m_log->push_back("engine: resize " + std::to_string(width) + "x" + std::to_string(height));
        Engine::resize(width, height);
    }
    void flip() override { m_log->push_back("engine: flip"); }

private:
    Log* m_log;
};

class LoopConnection : public Connection {
public:
    explicit LoopConnection(Log* log) : Connection("localhost", 7171, nullptr, nullptr), m_log(log) {}
    void executeNetwork() override { m_log->push_back("connection: executeNetwork"); }

private:
    Log* m_log;
};

SDL_Event motion(Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event button(Uint8 type, Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(Uint8 type, SDLKey sym, Uint16 unicode)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

SDL_Event resize(int w, int h)
{
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    return e;
}

SDL_Event plain(Uint8 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

class MainLoop : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SDL chooses its video driver in SDL_Init, so the variable has to be set before; the
        // dummy driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(656, 520, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        SDL_Event drop;
        // Events left by the video start or an earlier test would otherwise show up in this test's
        // log.
        while (SDL_PollEvent(&drop)) {}
        options.consoleh = 168;
        maxFps = 0;
        pointerX = pointerY = 0;
        m_engine = new LoopEngine(&m_log);
        currentEngine = m_engine;
        m_log.clear();
    }
    void TearDown() override
    {
        // Deleting null does nothing, so tests without a connection pass through here too. A
        // connection may log from its destructor, and m_log is still alive at this point.
        delete currentConnection;
        currentConnection = nullptr;
        currentGameMode = nullptr;
        currentEngine = nullptr;
        delete m_engine;
        programRunning = false;
    }

    // SDL copies the event into its queue, so pushing the address of the parameter is enough.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

    Log m_log;
    LoopEngine* m_engine = nullptr;
};

TEST_F(MainLoop, OneIterationDispatchesEveryEventThenRunsNetworkAndDraws)
{
    LoopMode mode(&m_log);
    testsupport::ScopedGameMode current(&mode);
    currentConnection = new LoopConnection(&m_log);

    push(motion(10, 20));
    // The buttons carry positions of their own, yet the log expects 10,20 for them: button events
    // do not move the pointer globals.
    push(button(SDL_MOUSEBUTTONDOWN, 99, 98));
    push(button(SDL_MOUSEBUTTONUP, 97, 96));
    push(key(SDL_KEYDOWN, SDLK_a, 'a'));
    push(key(SDL_KEYUP, SDLK_a, 0));
    push(key(SDL_KEYDOWN, SDLK_UP, 0));
    push(plain(SDL_ACTIVEEVENT));
    push(plain(SDL_VIDEOEXPOSE));
    push(resize(500, 300));
    push(plain(SDL_QUIT));

    const int framesBefore = frameCount;
    runMainLoopIteration();

    // The key release, the activation and the expose event leave no line. The quit request clears
    // programRunning, and still the network step and the drawing run, because an iteration is
    // finished once begun.
    const Log expected = {
        "mode: mouse 4 pointer 10,20",
        "mode: mouse 5 pointer 10,20",
        "mode: mouse 6 pointer 10,20",
        "mode: keyPress 97",
        "mode: onSpecialKey 273",
        "engine: resize 500x300",
        // The mode sees the size after the engine's clamp.
        "mode: onResize 656x520",
        "mode: onQuitRequest",
        "connection: executeNetwork",
        "mode: renderScene",
        "engine: flip",
    };
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(frameCount, framesBefore + 1);
    EXPECT_EQ(pointerX, 10);
    EXPECT_EQ(pointerY, 20);
}

// A connection whose own step ends it (as a mode's error handler does) is dropped, lives to the
// end of its step, and is deleted by the loop after the step, before the frame is drawn.
TEST_F(MainLoop, AConnectionDroppedInItsOwnStepIsDeletedAfterTheStep)
{
    class EndingConnection : public Connection {
    public:
        explicit EndingConnection(Log* log) : Connection("localhost", 7171, nullptr, nullptr), m_log(log) {}
        ~EndingConnection() override { m_log->push_back("connection: deleted"); }
        void executeNetwork() override
        {
            m_log->push_back("connection: executeNetwork");
            dropCurrentConnection();
            // Reads a member after the drop: were the object deleted inside dropCurrentConnection,
            // this would use freed memory, and the deletion line would come first.
            m_log->push_back("connection: still alive after the drop");
        }

    private:
        Log* m_log;
    };
    LoopMode mode(&m_log);
    testsupport::ScopedGameMode current(&mode);
    currentConnection = new EndingConnection(&m_log);
    runMainLoopIteration();
    EXPECT_EQ(currentConnection, nullptr);
    EXPECT_EQ(m_log, (Log{"connection: executeNetwork", "connection: still alive after the drop",
                          "connection: deleted", "mode: renderScene", "engine: flip"}));
}

TEST_F(MainLoop, FrameClockMeasuresFromThePreviousTick)
{
    LoopMode mode(&m_log);
    testsupport::ScopedGameMode current(&mode);
    frameTick = 0;
    runMainLoopIteration();
    // The first frame measures from 0, i.e. from SDL's start.
    EXPECT_LE(frameTime, frameTick);
    EXPECT_LE(frameTick, SDL_GetTicks());
    const uint32_t first = frameTick;
    SDL_Delay(5);
    runMainLoopIteration();
    EXPECT_GE(frameTick, first + 5);
    // The upper bound keeps the frame time to the span between ticks: with ticks at 100 and 106 it
    // must lie between 5 and 6.
    EXPECT_GE(frameTime, 5u);
    EXPECT_LE(frameTime, frameTick - first);
}

TEST_F(MainLoop, LoopEndsAfterTheIterationThatClearedTheFlag)
{
    LoopMode mode(&m_log);
    testsupport::ScopedGameMode current(&mode);
    programRunning = true;
    // Queued before the loop starts, since nothing else here would clear the flag and end it.
    push(plain(SDL_QUIT));
    const int framesBefore = frameCount;
    runMainLoop();
    EXPECT_FALSE(programRunning);
    EXPECT_EQ(frameCount, framesBefore + 1);
    EXPECT_EQ(m_log, (Log{"mode: onQuitRequest", "mode: renderScene", "engine: flip"}));
}

TEST_F(MainLoop, EventsAfterAModeSwitchGoToTheNewMode)
{
    LoopMode next(&m_log, "new");
    // Allocated with new because it deletes itself on the 'a'; the 'b' and the motion are drained
    // in the same iteration and must go to its successor.
    currentGameMode = new SwitchingMode(&m_log, &next);
    push(key(SDL_KEYDOWN, SDLK_a, 'a'));
    push(key(SDL_KEYDOWN, SDLK_b, 'b'));
    push(motion(3, 4));
    runMainLoopIteration();
    EXPECT_EQ(currentGameMode, &next);
    const Log expected = {
        "old: keyPress 97, switching",
        "new: keyPress 98",
        "new: mouse 4 pointer 3,4",
        "new: renderScene",
        "engine: flip",
    };
    EXPECT_EQ(m_log, expected);
}

// Standard output is written out at the end of every frame: what the frame printed, up to its
// drawing, is out when the iteration returns, in the order printed.
TEST_F(MainLoop, AFrameWritesOutWhatItPrintedAtItsEnd)
{
    class PrintingMode : public GameMode {
    public:
        void renderScene() override { fputs("drawn;", stdout); }
    };
    class PrintingConnection : public Connection {
    public:
        PrintingConnection() : Connection("localhost", 7171, nullptr, nullptr) {}
        void executeNetwork() override { printf("net;"); }
    };
    PrintingMode mode;
    testsupport::ScopedGameMode current(&mode);
    currentConnection = new PrintingConnection();
    testsupport::StdoutPipe out;
    runMainLoopIteration();
    // Stdio buffers output to a pipe, so text this short arrives there only when flushed. The
    // second round shows written() gathering from the start.
    EXPECT_EQ(out.written(), "net;drawn;");
    runMainLoopIteration();
    EXPECT_EQ(out.written(), "net;drawn;net;drawn;");
}

TEST_F(MainLoop, WithoutAConnectionNoNetworkStep)
{
    LoopMode mode(&m_log);
    testsupport::ScopedGameMode current(&mode);
    runMainLoopIteration();
    EXPECT_EQ(m_log, (Log{"mode: renderScene", "engine: flip"}));
}

// The engine made in SetUp took the first call, which remembered SDL's cursor of the moment.
TEST_F(MainLoop, DefaultCursorIsRestored)
{
    SDL_Cursor* remembered = SDL_GetCursor();
    ASSERT_NE(remembered, nullptr);
    // One bit per pixel makes 8 bytes for 8 rows of 8; zero in both data and mask is transparent.
    Uint8 data[8] = {0};
    Uint8 mask[8] = {0};
    SDL_Cursor* other = SDL_CreateCursor(data, mask, 8, 8, 0, 0);
    ASSERT_NE(other, nullptr);
    SDL_SetCursor(other);
    ASSERT_EQ(SDL_GetCursor(), other);
    restoreDefaultCursor();
    EXPECT_EQ(SDL_GetCursor(), remembered);
    // Restoring twice has to give the same cursor: a call must not take over whichever is current
    // as the new default.
    restoreDefaultCursor();
    EXPECT_EQ(SDL_GetCursor(), remembered);
    // By now SDL shows the remembered cursor again, so this one can be freed.
    SDL_FreeCursor(other);
}

}  // namespace

namespace {

void startVideo()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(656, 520, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
}

SDL_Cursor* blankCursor()
{
    Uint8 data[8] = {0};
    Uint8 mask[8] = {0};
    return SDL_CreateCursor(data, mask, 8, 8, 0, 0);
}

// SDL frees its cursors when it shuts down; a later start in the same process must not be
// handed the freed one.
TEST(DefaultCursor, ANewSdlStartDoesNotGetTheCursorOfTheLastOne)
{
    startVideo();
    // Earlier tests in the process may have left a cursor remembered; after this the next restore
    // takes the current one.
    forgetDefaultCursor();
    restoreDefaultCursor();
    SDL_Quit();

    // Asked while SDL is down: nothing is touched and the old cursor is dropped.
    restoreDefaultCursor();
    startVideo();
    SDL_Cursor* other = blankCursor();
    ASSERT_NE(other, nullptr);
    SDL_SetCursor(other);
    restoreDefaultCursor();
    // Nothing was remembered after the restart, so the restore took other itself as the default; a
    // kept pointer would lead to the freed cursor of the first start.
    EXPECT_EQ(SDL_GetCursor(), other);
    SDL_FreeCursor(other);
    SDL_Quit();

    // The shut-down drops it explicitly.
    forgetDefaultCursor();
    startVideo();
    SDL_Cursor* fresh = SDL_GetCursor();
    // This call comes before other is set, so it is fresh that gets remembered and returned to
    // below.
    restoreDefaultCursor();
    other = blankCursor();
    ASSERT_NE(other, nullptr);
    SDL_SetCursor(other);
    restoreDefaultCursor();
    EXPECT_EQ(SDL_GetCursor(), fresh);
    SDL_FreeCursor(other);
    SDL_Quit();
    forgetDefaultCursor();
}

}  // namespace

namespace {

// SDL's own SIGTERM handler pushes its quit event from inside the handler and deadlocked when
// the signal landed during an event poll; the program's handlers are installed first and kept.
TEST(QuitSignals, SignalsBecomeOneQuitEventOfTheNextDrain)
{
    Log log;
    LoopMode mode(&log);
    // SDL installs its own handlers in SDL_Init only where the default action is still in place,
    // so these have to be there first.
    installQuitSignalHandlers();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(656, 520, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    testsupport::ScopedGameMode currentMode(&mode);
    maxFps = 0;

    runMainLoopIteration();
    EXPECT_TRUE(log.empty() || log.back() != "mode: onQuitRequest");

    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_NE(current.sa_handler, SIG_DFL) << "SDL replaced the handler";

    for (int signal : {SIGTERM, SIGINT}) {
        log.clear();
        programRunning = true;
        raise(signal);
        raise(signal);  // two before the drain still ask once
        // The handler itself leaves SDL's queue alone (SDL's would push its event from there).
        SDL_Event peeked;
        // SDL_PeepEvents does not pump, and SDL_PEEKEVENT takes nothing out, so this looks at the
        // queue as the handler left it.
        EXPECT_EQ(SDL_PeepEvents(&peeked, 1, SDL_PEEKEVENT, SDL_QUITMASK), 0) << signal;
        runMainLoopIteration();
        EXPECT_EQ(std::count(log.begin(), log.end(), "mode: onQuitRequest"), 0) << signal;
        EXPECT_FALSE(programRunning);
        // The iteration consumed the signal, so none is left over for the next round.
        EXPECT_FALSE(takeQuitSignal());
    }

    SDL_Quit();
}

}  // namespace
