#include "app/config_file.h"

#include "app/file_utils.h"
#include "app/logger.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char HEADER[] = "# This is the config file for ZUNT - Pellomir version 0.3.2\r\n"
                      "# Do not edit unless you know what you are doing!\r\n"
                      "\r\n";

// Every line break a value may hold (CR LF, CR, LF) becomes "<br>", so no value can end its line.
std::string escapeValue(const std::string& value)
{
    std::string out = replace_all("\r\n", "<br>", value);
    out = replace_all("\r", "<br>", out);
    return replace_all("\n", "<br>", out);
}

bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The file a write through the search path replaces: the path itself when it is readable,
// else the first readable copy in a search directory, else a new file at the plain path.
// A link is followed, so the file it points to is the one replaced, as a write in place would.
std::string writeTarget(const std::string& path)
{
    std::string target = path;
    if (!file_readable(path)) {
        std::string found = zunt_fopen_resolve(path);
        if (!found.empty())
            target = found;
    }
    char* real = ::realpath(target.c_str(), nullptr);
    if (real != nullptr) {
        target = real;
        std::free(real);
    }
    return target;
}

}  // namespace

void ConfigSection::addKey(const std::string& key, const std::string& value)
{
    entries.push_back(ConfigEntry{key, value});
}

ConfigFile::ConfigFile() = default;

ConfigFile::~ConfigFile()
{
    clear();
}

void ConfigFile::clear()
{
    m_sections.clear();
}

ConfigSection* ConfigFile::addSection(const std::string& name)
{
    m_sections.push_back(std::make_unique<ConfigSection>(name));
    return m_sections.back().get();
}

bool ConfigFile::load(const std::string& path)
{
    FILE* f = zunt_fopen(path, "rb");
    if (f == nullptr)
        return false;
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = zunt_fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    parse(text);
    return true;
}

void ConfigFile::parse(const std::string& text)
{
    int current = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos) {
            std::string line = text.substr(pos, end - pos);
            if (line.compare(0, 2, "##") != 0 && !parseSectionLine(line, current))
                parseKeyLine(line, current);
        }
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string::npos)
            break;
    }
}

bool ConfigFile::parseSectionLine(const std::string& line, int& current)
{
    // Only a line that begins with "[" names a section: values may hold brackets.
    if (line.empty() || line[0] != '[')
        return false;
    size_t close = line.find(']');
    if (close == std::string::npos)
        return false;
    addSection(line.substr(1, close - 1));
    current = int(m_sections.size()) - 1;
    return true;
}

void ConfigFile::parseKeyLine(const std::string& line, int current)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return;
    if (current < 0 || size_t(current) >= m_sections.size())
        return;  // a key before any section belongs nowhere
    size_t after = line.size() - eq - 1;
    std::string value;
    if (after >= 3)  // drop the quotation marks, unchecked, on both sides
        value = replace_all("<br>", "\n", line.substr(eq + 2, after - 2));
    m_sections[size_t(current)]->addKey(line.substr(0, eq), value);
}

std::string ConfigFile::serialise() const
{
    std::string out = HEADER;
    for (const auto& section : m_sections) {
        out += "[" + section->name + "]\r\n";
        for (const ConfigEntry& entry : section->entries)
            out += entry.key + "=\"" + escapeValue(entry.value) + "\"\r\n";
        out += "\r\n";
    }
    return out;
}

bool ConfigFile::save(const std::string& path)
{
    std::string data = serialise();
    clear();

    std::string target = writeTarget(path);
    std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left behind by an interrupted save.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        logPrintf(0, LOG_ERROR, "Could not save the configuration to %s: %s\n", target.c_str(),
                  std::strerror(errno));
        return false;
    }
    // The replacement keeps the permissions of the file it replaces.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        logPrintf(0, LOG_ERROR, "Could not save the configuration to %s: %s\n", target.c_str(),
                  std::strerror(err));
        return false;
    }
    return true;
}

const ConfigEntry* ConfigFile::find(const std::string& section, const std::string& key) const
{
    for (const auto& s : m_sections) {
        if (s->name != section)
            continue;
        for (const ConfigEntry& entry : s->entries)
            if (entry.key == key)
                return &entry;
    }
    return nullptr;
}

std::string ConfigFile::getValue(const std::string& section, const std::string& key) const
{
    const ConfigEntry* entry = find(section, key);
    return entry != nullptr ? entry->value : std::string();
}

bool ConfigFile::keyExists(const std::string& section, const std::string& key) const
{
    return find(section, key) != nullptr;
}
