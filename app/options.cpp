#include "app/options.h"

#include "app/config_file.h"
#include "app/logger.h"
#include "app/protocol_versions.h"
#include "app/text_number.h"
#include "platform/secret_store.h"

#include <algorithm>
#include <cstdint>

Options options;

const char* const Options::FILE_NAME = "zunt.cfg";

namespace {

// One warning per process: saves are frequent, and the cause does not change between them.
void warnSecretStoreOnce(const std::string& failure)
{
    static bool warned = false;
    if (failure.empty() || warned)
        return;
    warned = true;
    logPrintf(0, LOG_WARNING, "Secret store unavailable (%s); no password is saved or restored.\n",
              failure.c_str());
}

const char* flag(bool v)
{
    return v ? "1" : "0";
}

std::string number(int32_t v)
{
    return std::to_string(v);
}

void warnHeld(const char* key, int32_t read, int32_t used)
{
    logPrintf(0, LOG_WARNING, "Option %s: %d is out of range, %d is used.\n", key, read, used);
}

}  // namespace

Options::Options() : m_config(std::make_unique<ConfigFile>()) {}

// An edited or damaged file is outside input: a number its use cannot take is held to the
// nearest one it can, and the next save writes the held value.
void Options::hold(const char* key, int32_t& member, int32_t least, int32_t most)
{
    const int32_t held = std::clamp(member, least, most);
    if (held != member)
        warnHeld(key, member, held);
    member = held;
}

Options::~Options() = default;

void Options::load()
{
    ConfigFile& cfg = *m_config;
    if (!cfg.load(FILE_NAME))
        return;

    auto text = [&](const char* section, const char* key) { return cfg.getValue(section, key); };
    auto integer = [&](const char* section, const char* key) {
        return atoiSaturated(cfg.getValue(section, key));
    };
    auto boolean = [&](const char* section, const char* key) { return integer(section, key) == 1; };
    auto panelHeight = [&](const char* key, int32_t& member) {
        if (cfg.keyExists("gui", key))
            member = integer("gui", key);
    };

    engine = integer("window", "engine");
    os_cursor = boolean("window", "os_cursor");

    account = text("login", "account");
    saveaccount = boolean("login", "saveaccount");

    skin = text("client", "skin");
    motdnum = integer("client", "motdnum");
    motdtext = text("client", "motdtext");
    ui_compat = boolean("client", "ui_compat");
    lang = text("client", "lang");

    classiccontrol = boolean("general", "classiccontrol");
    autochase = boolean("general", "autochase");
    showhints = boolean("general", "showhints");
    shownames = boolean("general", "shownames");
    showtexteffects = boolean("general", "showtexteffects");

    fullscreen = boolean("graphics", "fullscreen");
    width = integer("graphics", "width");
    height = integer("graphics", "height");
    bpp = integer("graphics", "bpp");
    maxfps = integer("graphics", "maxfps");
    stretchgame = boolean("graphics", "stretchgame");
    smoothstretch = boolean("graphics", "smoothstretch");
    lighteffects = integer("graphics", "lighteffects");

    infomsgs = boolean("console", "infomsgs");
    eventmsgs = boolean("console", "eventmsgs");
    statusmsgs = boolean("console", "statusmsgs");
    timestamps = boolean("console", "timestamps");
    levels = boolean("console", "levels");
    privatemsgs = boolean("console", "privatemsgs");

    server = text("network", "server");
    port = integer("network", "port");
    qxkey = boolean("network", "qxkey");
    protocol = integer("network", "protocol");
    overrideversion = integer("network", "overrideversion");

    for (int i = 0; i < HotkeyEntry::COUNT; ++i)
        hotkeys[i].load(cfg, i);

    battlemode = integer("game", "battlemode");
    chasemode = integer("game", "chasemode");
    safemode = integer("game", "safemode") != 0;

    inventory_collapsed = integer("gui", "inventory_collapsed") != 0;
    panelHeight("skillsh", skillsh);
    panelHeight("battleh", battleh);
    panelHeight("viph", viph);
    panelHeight("consoleh", consoleh);
    hideofflinevips = text("gui", "hideofflinevips") == "1";

    // A rule's replacement is said only for a value the file holds: a missing key reads as 0.
    auto replace = [&](const char* section, const char* key, int32_t& member, int32_t used) {
        if (cfg.keyExists(section, key) && member != used)
            warnHeld(key, member, used);
        member = used;
    };
    if (engine != ENGINE_SDL && engine != ENGINE_GL && engine != ENGINE_UNUSED)
        replace("window", "engine", engine, ENGINE_SDL);
    if (protocol != 0 && findProtocolVersion(protocol) == nullptr)
        replace("network", "protocol", protocol, 0);
    if (battlemode < 1 || battlemode > 3)
        replace("game", "battlemode", battlemode, 1);
    if (chasemode != 0 && chasemode != 1)
        replace("game", "chasemode", chasemode, 0);
    // The ranges the numbers' uses can take: the frame-rate manager's rates, the light levels,
    // a TCP port and a 16-bit version number, the colour depths SDL sets (0: the display's).
    hold("maxfps", maxfps, 0, 200);
    hold("lighteffects", lighteffects, 0, 3);
    hold("port", port, 0, 65535);
    hold("overrideversion", overrideversion, 0, 65535);
    if (bpp != 0 && (bpp < 8 || bpp > 32))
        replace("graphics", "bpp", bpp, bpp > 32 ? 32 : 0);

    // The saved password: from the secret store when it holds one for this account, else
    // from a "password" key an older file may still hold (the next save moves it to the store).
    std::string stored;
    std::string failure;
    if (saveaccount && SecretStore::lookup(account, stored, &failure)) {
        password = stored;
        m_storeKnown = true;
        m_storedSave = true;
        m_storedAccount = account;
        m_storedPassword = password;
    } else {
        password = text("login", "password");
        m_storeKnown = false;
        warnSecretStoreOnce(failure);
    }

    // The window within what SDL can set, the console within it, and the side windows, which
    // lie in the window's height, no taller than it.
    hold("width", width, INT32_MIN, MAX_WINDOW_SIDE);
    hold("height", height, INT32_MIN, MAX_WINDOW_SIDE);
    hold("consoleh", consoleh, MIN_CONSOLE_HEIGHT, MAX_WINDOW_SIDE - CONSOLE_EXTRA_HEIGHT);
    if (width < 656)
        width = 656;
    if (height < consoleh + CONSOLE_EXTRA_HEIGHT)
        height = consoleh + CONSOLE_EXTRA_HEIGHT;
    hold("skillsh", skillsh, -1, height);
    hold("battleh", battleh, -1, height);
    hold("viph", viph, -1, height);

    cfg.clear();
}

void Options::syncSecretStore()
{
    bool changed = !m_storeKnown || saveaccount != m_storedSave ||
                   (saveaccount && (account != m_storedAccount || password != m_storedPassword));
    if (!changed)
        return;
    // Each call is a D-Bus round trip; the outcome is remembered either way, so an
    // unreachable store is not asked again until something changes.
    // An empty password leaves nothing worth keeping: the entry is removed then too.
    std::string failure;
    if (saveaccount && !password.empty())
        SecretStore::store(account, password, &failure);
    else
        SecretStore::clear(&failure);
    warnSecretStoreOnce(failure);
    m_storeKnown = true;
    m_storedSave = saveaccount;
    m_storedAccount = account;
    m_storedPassword = password;
}

void Options::save()
{
    ConfigFile& cfg = *m_config;
    cfg.clear();

    ConfigSection* s = cfg.addSection("window");
    s->addKey("engine", number(engine));
    s->addKey("os_cursor", flag(os_cursor));

    s = cfg.addSection("login");
    if (saveaccount)
        s->addKey("account", account);
    s->addKey("saveaccount", flag(saveaccount));

    s = cfg.addSection("client");
    s->addKey("skin", skin);
    s->addKey("motdnum", number(motdnum));
    s->addKey("motdtext", motdtext);
    s->addKey("ui_compat", flag(ui_compat));
    s->addKey("lang", lang);

    s = cfg.addSection("general");
    s->addKey("classiccontrol", flag(classiccontrol));
    s->addKey("autochase", flag(autochase));
    s->addKey("showhints", flag(showhints));
    s->addKey("shownames", flag(shownames));
    s->addKey("showtexteffects", flag(showtexteffects));

    s = cfg.addSection("graphics");
    s->addKey("fullscreen", flag(fullscreen));
    s->addKey("width", number(width));
    s->addKey("height", number(height));
    s->addKey("bpp", number(bpp));
    s->addKey("maxfps", number(maxfps));
    s->addKey("stretchgame", flag(stretchgame));
    s->addKey("smoothstretch", flag(smoothstretch));
    s->addKey("lighteffects", number(lighteffects));

    s = cfg.addSection("console");
    s->addKey("infomsgs", flag(infomsgs));
    s->addKey("eventmsgs", flag(eventmsgs));
    s->addKey("statusmsgs", flag(statusmsgs));
    s->addKey("timestamps", flag(timestamps));
    s->addKey("levels", flag(levels));
    s->addKey("privatemsgs", flag(privatemsgs));

    s = cfg.addSection("network");
    s->addKey("server", server);
    s->addKey("port", number(port));
    s->addKey("qxkey", flag(qxkey));
    s->addKey("protocol", number(protocol));
    s->addKey("overrideversion", number(overrideversion));

    s = cfg.addSection("hotkeys");
    for (int i = 0; i < HotkeyEntry::COUNT; ++i)
        hotkeys[i].save(*s, i);

    s = cfg.addSection("game");
    s->addKey("battlemode", number(battlemode));
    s->addKey("chasemode", number(chasemode));
    s->addKey("safemode", flag(safemode));

    s = cfg.addSection("gui");
    s->addKey("inventory_collapsed", flag(inventory_collapsed));
    s->addKey("skillsh", number(skillsh));
    s->addKey("battleh", number(battleh));
    s->addKey("viph", number(viph));
    s->addKey("consoleh", number(consoleh));
    s->addKey("hideofflinevips", flag(hideofflinevips));

    syncSecretStore();

    cfg.save(FILE_NAME);
}
