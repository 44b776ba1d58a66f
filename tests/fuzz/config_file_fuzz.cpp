// Feeds arbitrary bytes to the configuration reader, the hotkey reader and the options record,
// and checks that whatever was read writes out and reads back the same.
#include "app/config_file.h"
#include "app/hotkey_entry.h"
#include "app/options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Order counts: two configurations with the same sections or entries in a different sequence
// compare as different.
bool sameSections(const ConfigFile& a, const ConfigFile& b)
{
    // The counts are compared first because the loops index b with a's positions.
    if (a.sections().size() != b.sections().size())
        return false;
    for (size_t i = 0; i < a.sections().size(); ++i) {
        const ConfigSection& x = *a.sections()[i];
        const ConfigSection& y = *b.sections()[i];
        if (x.name != y.name || x.entries.size() != y.entries.size())
            return false;
        for (size_t j = 0; j < x.entries.size(); ++j)
            if (x.entries[j].key != y.entries[j].key || x.entries[j].value != y.entries[j].value)
                return false;
    }
    return true;
}

// A writable array, because mkdtemp replaces the X's in place and removeDir later needs the
// resulting name.
char dir[] = "/tmp/zunt-config-fuzz-XXXXXX";

void removeDir()
{
    // The file goes first, since rmdir removes only an empty folder.
    unlink((std::string(dir) + "/zunt.cfg").c_str());
    rmdir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Never reach a real keyring from here.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // D-Bus clients can also find the session bus through the bus socket in this folder, so
    // clearing the address alone would not be enough.
    unsetenv("XDG_RUNTIME_DIR");
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0)
        abort();
    atexit(removeDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    ConfigFile cfg;
    cfg.parse(text);
    for (int i = 0; i < HotkeyEntry::COUNT; ++i) {
        HotkeyEntry entry;
        entry.load(cfg, i);
        // The 2 on both sides cancels out: a text longer than the whole input aborts.
        if (entry.is_text && entry.text.size() + 2 > size + 2)
            abort();
    }
    (void)cfg.getValue("gui", "consoleh");

    ConfigFile again;
    again.parse(cfg.serialise());
    if (!sameSections(cfg, again))
        abort();

    FILE* f = fopen("zunt.cfg", "wb");
    if (f == nullptr)
        abort();
    fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so load sees the whole input.
    fclose(f);
    Options o;
    o.load();
    if (o.width < 656 || o.battlemode < 1 || o.battlemode > 3 || o.chasemode < 0 || o.chasemode > 1)
        abort();
    return 0;
}
