#include "program/program.h"
#include "net/protocol_game_versions.h"

#include <SDL/SDL.h>
#include <SDL/SDL_framerate.h>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <libintl.h>
#include <string>

#include "app/error_box.h"
#include "app/file_utils.h"
#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "net/connection_replay.h"
#include "net/protocol_events.h"
#include "net/protocol_game.h"
#include "net/protocol_settings.h"
#include "platform/library.h"
#include "platform/socket.h"
#include "program/command_line.h"
#include "program/crash_signals.h"
#include "program/data_files.h"
#include "program/main_loop.h"
#include "program/quit_signals.h"
#include "program/window_icon.h"
#include "render/default_cursor.h"
#include "render/engine_gl.h"
#include "render/engine_sdl.h"
#include "toolkit/widgets/skin.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace {

// The optional crash-report library is loaded before main; whether it is found does not matter.
bool loadCrashHandler()
{
    platform::loadOptionalLibrary("exchndl.dll");
    return true;
}

[[maybe_unused]] const bool crashHandlerLoaded = loadCrashHandler();

const uint16_t WINSOCK_VERSION = 0x0202;
const int KEY_REPEAT_DELAY_MS = 200;
const int KEY_REPEAT_INTERVAL_MS = 50;
// Playback always parses as 8.50, whatever version recorded the session.
const int PLAYBACK_VERSION = 850;

[[noreturn]] void fatal(const std::string& text, const std::string& title)
{
    show_error_box(text, title);
    exit(1);
}

Engine* chooseEngine()
{
    Engine* engine = nullptr;
    if (options.engine == ENGINE_GL) {
        engine = new EngineGL();
    } else if (options.engine == ENGINE_SDL) {
        engine = new EngineSDL();
    } else {
        logPrintf(0, LOG_WARNING, "Unknown engine was selected. Falling back to SDL.\n");
        options.engine = ENGINE_SDL;
        engine = new EngineSDL();
    }
    if (!engine || !engine->isSupported()) {
        logPrintf(0, LOG_WARNING, "The selected graphics engine is not supported. Falling back to SDL.\n");
        delete engine;
        options.engine = ENGINE_SDL;
        engine = new EngineSDL();
    }
    return engine;
}

// In full screen SDL sets only the sizes of its modes: a larger size is held to the largest mode,
// and the console to what that leaves it.
void holdToFullScreenModes()
{
    if (!options.fullscreen)
        return;
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
    if (modes == nullptr || modes == reinterpret_cast<SDL_Rect**>(-1) || modes[0] == nullptr)
        return;
    for (int i = 0; modes[i]; ++i)
        if (options.width <= modes[i]->w && options.height <= modes[i]->h)
            return;
    const int32_t width = modes[0]->w, height = modes[0]->h;
    Options::hold("width", options.width, INT32_MIN, width);
    Options::hold("height", options.height, INT32_MIN, height);
    if (height - Options::CONSOLE_EXTRA_HEIGHT >= Options::MIN_CONSOLE_HEIGHT)
        Options::hold("consoleh", options.consoleh, Options::MIN_CONSOLE_HEIGHT,
                      height - Options::CONSOLE_EXTRA_HEIGHT);
}

void startUp(int argc, char* argv[])
{
    // From here on, what the world model itself reports reaches the current game mode.
    ProtocolEvents::installWorldNotifications();
    zunt_fopen_init(argc > 0 ? argv[0] : nullptr);

    options.load();
    maxFps = options.maxfps;

    if (!options.lang.empty())
        setenv("LANG", options.lang.c_str(), 1);

    setlocale(LC_ALL, "");
    setlocale(LC_NUMERIC, "C");

    bindtextdomain("zunt", "./translations");
    textdomain("zunt");
    bind_textdomain_codeset("zunt", "windows-1252");

    logPrintf(0, LOG_INFO, "Checking graphics files existence...\n");
    checkDataFiles();
    logPrintf(0, LOG_INFO, "All graphics files were found.\n");

    logPrintf(0, LOG_INFO, "Initializing windowing...\n");
    installQuitSignalHandlers();
    // SDL sets its parachute (the screen mode given back on a crash) only where no handler is;
    // while it starts, the log's lines so far are out already.
    flushLog();
    removeCrashSignalHandlers();
    const int sdlStarted = SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    installCrashSignalHandlers();
    if (sdlStarted < 0) {
        std::string text = std::string("Couldn't initialize SDL: ") + SDL_GetError() + "\n";
        logPrintf(0, LOG_ERROR, "%s", text.c_str());
        fatal(text, "ZUNT Fatal Error");
    }

    logPrintf(0, LOG_INFO, "Loading data...\n");
    if (!ObjectTypeRegistry::getInstance()->loadDataFile("Lumeth.dat")) {
        logPrintf(0, LOG_ERROR, "%s\n", gettext("Loading data file failed!"));
        fatal(dataFileMissingText("Lumeth.dat"), dataFileErrorTitle());
    }

    setWindowIcon();

    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY_MS, KEY_REPEAT_INTERVAL_MS);
    SDL_EnableUNICODE(1);

    holdToFullScreenModes();
    currentEngine = chooseEngine();
    int width = options.width;
    int height = options.height;
    Engine::clampWindowSize(width, height);
    currentEngine->resize(width, height);
    currentEngine->placeWindowTopLeft();

    logPrintf(0, LOG_INFO, "Loading skin...\n");
    skin.load();
    logPrintf(0, LOG_INFO, "Skin has been loaded\n");

    logPrintf(0, LOG_INFO, "Constructing gamemode...\n");
    restoreDefaultCursor();
    currentGameMode = new GM_MainMenu();
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.playback) {
        ProtocolGame* protocol = makeGameProtocol(PLAYBACK_VERSION, "", "", "", false);
        currentConnection = new ConnectionReplay(line.recordPath, protocol);
        playbackSpeed = line.playbackSpeed;
    }

    logPrintf(0, LOG_INFO, "Initializing framerate manager...\n");
    SDL_initFramerate(&fpsManager);
    SDL_setFramerate(&fpsManager, maxFps);
}

void shutDown()
{
    logPrintf(0, LOG_INFO, "Game over\n");

    logPrintf(0, LOG_INFO, "Terminating protocol connection from main...\n");
    dropCurrentConnection();
    deleteDroppedConnections();

    endWorldModel(WORLD_TEARDOWN, logWorldTeardown);

    logPrintf(0, LOG_INFO, "Unloading skin...\n");
    skin.unload();

    logPrintf(0, LOG_INFO, "Saving options...\n");
    options.save();

    logPrintf(0, LOG_INFO, "Finishing engine...\n");
    delete currentEngine;
    currentEngine = nullptr;

    logPrintf(0, LOG_INFO, "Ending game...\n");
    deleteCurrentGameMode();

    logPrintf(0, LOG_INFO, "Shutting down SDL...\n");
    SDL_Quit();
    forgetDefaultCursor();

    platform::socketCleanup();

    logPrintf(0, LOG_INFO, "Thanks for playing!\n");
}

}  // namespace

int zunt_main(int argc, char* argv[])
{
    // The log is standard output, written out once a frame also into a file or a pipe: a
    // reader of the file follows it frame by frame, a kill loses at most the frame it stopped,
    // and a crash nothing.
    setUpLogOutput();
    installCrashSignalHandlers();

    uint16_t obtained = 0;
    if (platform::socketStartup(WINSOCK_VERSION, obtained) != 0) {
        logPrintf(0, LOG_INFO, "Winsock startup failed!!\n");
        return -1;
    }
    if (obtained != WINSOCK_VERSION) {
        platform::socketCleanup();
        logPrintf(0, LOG_INFO, "No Winsock 2.2 found!\n");
        return -1;
    }

    logPrintf(0, LOG_INFO, "ZUNT v0.3.2\n");
    logPrintf(0, LOG_INFO, "Compiled on: %s %s\n", __DATE__, __TIME__);

    startUp(argc, argv);

    logPrintf(0, LOG_INFO, "Running\n");
    // The start-up's lines are out before the first frame.
    flushLog();
    programRunning = true;
    runMainLoop();

    shutDown();
    return 0;
}
