#include "app/hotkey_entry.h"

#include "app/config_file.h"
#include "app/text_number.h"

#include <cctype>

const char* const hotkeyKeyNames[HotkeyEntry::COUNT] = {
    "F1",         "F2",         "F3",         "F4",          "F5",          "F6",
    "F7",         "F8",         "F9",         "F10",         "F11",         "F12",
    "Shift+F1",   "Shift+F2",   "Shift+F3",   "Shift+F4",    "Shift+F5",    "Shift+F6",
    "Shift+F7",   "Shift+F8",   "Shift+F9",   "Shift+F10",   "Shift+F11",   "Shift+F12",
    "Control+F1", "Control+F2", "Control+F3", "Control+F4",  "Control+F5",  "Control+F6",
    "Control+F7", "Control+F8", "Control+F9", "Control+F10", "Control+F11", "Control+F12",
};

namespace {

const char SECTION[] = "hotkeys";

// Reads a decimal number after optional blanks from a value, one field after another.
// The first field that cannot be read fails this and every later read.
class FieldReader {
public:
    explicit FieldReader(const std::string& text) : m_text(text) {}

    // An integer that must be 0 or 1.
    bool flag(bool& out)
    {
        long long v;
        if (!number(true, 1, v) || (v != 0 && v != 1))
            return fail();
        out = v == 1;
        return true;
    }

    // An unsigned number that fits 16 bits.
    bool u16(uint16_t& out)
    {
        long long v;
        if (!number(false, 0xFFFF, v))
            return fail();
        out = uint16_t(v);
        return true;
    }

private:
    bool fail()
    {
        m_failed = true;
        return false;
    }

    // Digits are accumulated only up to just past `limit`, so no length overflows.
    bool number(bool allowSign, long long limit, long long& out)
    {
        if (m_failed)
            return false;
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        bool negative = false;
        if (allowSign && m_pos < m_text.size() && (m_text[m_pos] == '-' || m_text[m_pos] == '+'))
            negative = m_text[m_pos++] == '-';
        size_t start = m_pos;
        long long v = 0;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            if (v <= limit)
                v = v * 10 + (m_text[m_pos] - '0');
            ++m_pos;
        }
        if (m_pos == start || v > limit)
            return false;
        out = negative ? -v : v;
        return true;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    bool m_failed = false;
};

}  // namespace

std::string HotkeyEntry::keyName(int index)
{
    static const char* const suffix[3] = {"", "_shift", "_ctrl"};
    return "f" + std::to_string(index % 12 + 1) + suffix[(index / 12) % 3];
}

void HotkeyEntry::load(const ConfigFile& config, int index)
{
    const std::string key = keyName(index);
    const std::string companion = key + "_istext";
    if (config.keyExists(SECTION, companion))
        is_text = atoiSaturated(config.getValue(SECTION, companion)) == 1;
    if (!config.keyExists(SECTION, key))
        return;
    const std::string value = config.getValue(SECTION, key);
    FieldReader reader(value);
    if (is_text) {
        reader.flag(send_automatically);
        text = value.size() < 2 ? std::string() : value.substr(2);
    } else {
        reader.u16(item_id) && reader.flag(use_on_self) && reader.flag(use_on_target) &&
            reader.flag(use_with_crosshair);
    }
}

void HotkeyEntry::save(ConfigSection& section, int index) const
{
    const std::string key = keyName(index);
    if (is_text && !text.empty()) {
        section.addKey(key, std::string(send_automatically ? "1" : "0") + " " + text);
        section.addKey(key + "_istext", "1");
    } else if (!is_text && item_id != 0) {
        section.addKey(key, std::to_string(item_id) + " " + (use_on_self ? "1" : "0") + " " +
                                (use_on_target ? "1" : "0") + " " + (use_with_crosshair ? "1" : "0"));
        section.addKey(key + "_istext", "0");
    }
}
