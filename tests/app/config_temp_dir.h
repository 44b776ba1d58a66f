/*
 * Moves the process into a new folder under /tmp for as long as one object lives, so that the
 * static file helpers can work with plain relative names. Since the working directory belongs to
 * the whole process, objects with overlapping lives must end in reverse order.
 */
#ifndef ZUNT_TESTS_APP_CONFIG_TEMP_DIR_H
#define ZUNT_TESTS_APP_CONFIG_TEMP_DIR_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A fresh temporary folder made the working directory for the test's life, then removed.
class ConfigTempDir {
public:
    ConfigTempDir()
    {
        char tmpl[] = "/tmp/zunt-config-XXXXXX";
        char* made = mkdtemp(tmpl);
        if (made != nullptr)
            m_path = made;
        // Has to be read before the chdir below, because the destructor returns to it. The buffer
        // comes from malloc.
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) {
            m_previous = cwd;
            std::free(cwd);
        }
        if (!m_path.empty() && chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~ConfigTempDir()
    {
        // Step out before deleting; if that fails, the folder stays.
        if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
            return;
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string& path() const { return m_path; }
    bool ok() const { return !m_path.empty(); }

    static void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

private:
    std::string m_path;
    std::string m_previous;
};

#endif
