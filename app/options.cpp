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

}  // namespace

Options::Options() : m_config(std::make_unique<ConfigFile>()) {}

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

    if (engine != 1 && engine != 2)
        engine = 0;
    if (findProtocolVersion(protocol) == nullptr)
        protocol = 0;
    if (battlemode < 1 || battlemode > 3)
        battlemode = 1;
    if (chasemode != 0 && chasemode != 1)
        chasemode = 0;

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

    if (width < 656)
        width = 656;
    if (int64_t(height) < int64_t(consoleh) + 352)
        height = int32_t(std::min<int64_t>(int64_t(consoleh) + 352, INT32_MAX));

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
