#ifndef ZUNT_APP_CONFIG_FILE_H
#define ZUNT_APP_CONFIG_FILE_H

#include <memory>
#include <string>
#include <vector>

// One key and value pair. The key is the text before the first "=" of its line, untrimmed.
struct ConfigEntry {
    std::string key;
    std::string value;  // may hold newlines, stored in the file as "<br>"
};

// One named section; keys are not unique and keep their order.
class ConfigSection {
public:
    explicit ConfigSection(const std::string& name) : name(name) {}

    void addKey(const std::string& key, const std::string& value);

    std::string name;
    std::vector<ConfigEntry> entries;
};

// The configuration file in memory: an ordered list of sections, names not unique.
// Both load (after the caller's reads and clear) and save leave the list empty.
class ConfigFile {
public:
    ConfigFile();
    ~ConfigFile();
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Appends what the file holds; false, with nothing changed, when it cannot be opened.
    bool load(const std::string& path);
    // Appends the sections and entries found in the text, as load does with a file's bytes.
    void parse(const std::string& text);
    // Writes the header and every section, then empties the list. The file is replaced whole
    // (a temporary beside it renamed over it), so a failed save leaves the old file intact.
    bool save(const std::string& path);
    void clear();

    // The value of the first matching entry across all sections of that name, or "".
    std::string getValue(const std::string& section, const std::string& key) const;
    bool keyExists(const std::string& section, const std::string& key) const;

    ConfigSection* addSection(const std::string& name);

    // A line that begins with "[" and holds a "]"; sets current to the new section.
    bool parseSectionLine(const std::string& line, int& current);
    // A line that holds an "="; appended to the current section (dropped when there is none).
    void parseKeyLine(const std::string& line, int current);

    const std::vector<std::unique_ptr<ConfigSection>>& sections() const { return m_sections; }
    // The bytes save writes for the current list.
    std::string serialise() const;

private:
    const ConfigEntry* find(const std::string& section, const std::string& key) const;

    std::vector<std::unique_ptr<ConfigSection>> m_sections;
};

#endif
