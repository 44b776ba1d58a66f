#ifndef ZUNT_APP_HOTKEY_ENTRY_H
#define ZUNT_APP_HOTKEY_ENTRY_H

#include <cstdint>
#include <string>

class ConfigFile;
class ConfigSection;

// One F-key hotkey: a text for the chat console, or an object type to use.
class HotkeyEntry {
public:
    // The 36 hotkeys: index i is F(i % 12 + 1) with no modifier, Shift, Control for i / 12.
    static const int COUNT = 36;

    // The file key of entry i: f1..f12, f1_shift..f12_shift, f1_ctrl..f12_ctrl.
    static std::string keyName(int index);

    // Reads entry `index` from the "hotkeys" section; missing keys leave members unchanged.
    void load(const ConfigFile& config, int index);
    // Appends the key and its "_istext" companion to the section when the entry holds something.
    void save(ConfigSection& section, int index) const;

    bool is_text = true;
    bool send_automatically = false;
    std::string text;
    uint16_t item_id = 0;
    uint8_t item_subtype = 0;  // only for the dialog's picture; never stored
    bool use_on_self = false;
    bool use_on_target = false;
    bool use_with_crosshair = false;
};

// Display names of the 36 hotkeys, same index: "F1".."F12", "Shift+F1".., "Control+F1"..
extern const char* const hotkeyKeyNames[HotkeyEntry::COUNT];

#endif
