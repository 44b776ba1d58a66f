#ifndef ZUNT_APP_OPTIONS_H
#define ZUNT_APP_OPTIONS_H

#include "app/hotkey_entry.h"

#include <cstdint>
#include <memory>
#include <string>

class ConfigFile;

// The values of option `engine`. 2 is kept when read, though no engine answers to it: start-up
// then warns and falls back to the SDL engine.
enum EngineChoice : int32_t { ENGINE_SDL = 0, ENGINE_GL = 1, ENGINE_UNUSED = 2 };

// The persisted settings: one member per key of "zunt.cfg", named after it. Members are read
// and written directly; load runs once at start-up, save writes the whole record each time.
// The password never goes into the file: with saveaccount it is kept in the secret store.
class Options {
public:
    Options();
    ~Options();
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    void load();
    void save();

    // Holds a number read for the key to least..most; a value outside is replaced by the nearest
    // end, with a warning line naming the key and the value used.
    static void hold(const char* key, int32_t& member, int32_t least, int32_t most);

    bool os_cursor = false;
    std::string skin = "default";
    std::string account;
    std::string password;
    bool saveaccount = false;
    int32_t engine = ENGINE_SDL;
    std::string motdtext = "No current information.";
    int32_t motdnum = 0;
    bool ui_compat = false;
    std::string lang;
    bool classiccontrol = false;
    bool autochase = true;
    bool showhints = true;
    bool shownames = true;
    bool showtexteffects = true;
    int32_t width = 640;
    int32_t height = 480;
    int32_t bpp = 32;
    bool fullscreen = false;
    int32_t maxfps = 0;
    bool stretchgame = false;
    bool smoothstretch = false;
    int32_t lighteffects = 0;
    bool infomsgs = true;
    bool eventmsgs = true;
    bool statusmsgs = true;
    bool timestamps = true;
    bool levels = true;
    bool privatemsgs = true;
    std::string server = "localhost";
    int32_t port = 7171;
    bool qxkey = true;
    int32_t protocol = 0;
    int32_t overrideversion = 0;
    HotkeyEntry hotkeys[HotkeyEntry::COUNT];
    int32_t battlemode = 1;
    int32_t chasemode = 0;
    bool safemode = false;
    bool inventory_collapsed = false;
    int32_t skillsh = -1;
    int32_t battleh = -1;
    int32_t viph = -1;
    int32_t consoleh = 168;
    bool hideofflinevips = false;
    int32_t speakmode = 1;  // not stored

    // The file name, relative to the working directory and the search path.
    static const char* const FILE_NAME;

    // The largest window side SDL can set: a 32-bit scanline of 16383 pixels is the widest its
    // 16-bit pitch holds.
    static constexpr int32_t MAX_WINDOW_SIDE = 16383;
    // The least console height: the game screen is laid out at least 168 + 352 = 520 high.
    static constexpr int32_t MIN_CONSOLE_HEIGHT = 168;
    // The rest of the game screen's height beside the console.
    static constexpr int32_t CONSOLE_EXTRA_HEIGHT = 352;

private:
    void syncSecretStore();

    std::unique_ptr<ConfigFile> m_config;

    // What the secret store is known to hold, so a save calls it only after a change.
    bool m_storeKnown = false;
    bool m_storedSave = false;
    std::string m_storedAccount;
    std::string m_storedPassword;
};

// The process's one options record.
extern Options options;

#endif
