#ifndef ZUNT_TESTS_UI_GAME_TEST_CATALOGUE_H
#define ZUNT_TESTS_UI_GAME_TEST_CATALOGUE_H

// A German message catalogue of the test's own texts, compiled with msgfmt into a temporary
// translations folder and made the active one (UTF-8 source, the client's windows-1252 out) for
// the catalogue's life; the default folder and locale come back at its end.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <libintl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/render/render_env.h"

extern char** environ;

namespace uitest {

class TestCatalogue {
public:
    // entries: the .po file's body after its header ("msgid ...\nmsgstr ...\n\n" pairs).
    explicit TestCatalogue(const std::string& entries)
    {
        const std::string messages = m_dir.path() + "/translations/de/LC_MESSAGES";
        if (mkdir((m_dir.path() + "/translations").c_str(), 0755) != 0 ||
            mkdir((m_dir.path() + "/translations/de").c_str(), 0755) != 0 ||
            mkdir(messages.c_str(), 0755) != 0)
            return;
        const std::string po = messages + "/zunt.po";
        FILE* f = fopen(po.c_str(), "w");
        if (!f)
            return;
        fputs("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n", f);
        fputs(entries.c_str(), f);
        fclose(f);
        const std::string mo = messages + "/zunt.mo";
        const char* const msgfmt[] = {"msgfmt", "-o", mo.c_str(), po.c_str(), nullptr};
        if (run(msgfmt) != 0)
            return;
        m_previousLocale = setlocale(LC_ALL, nullptr);
        if (!setlocale(LC_ALL, "C.UTF-8"))
            return;
        setenv("LANGUAGE", "de", 1);
        bindtextdomain("zunt", (m_dir.path() + "/translations").c_str());
        textdomain("zunt");
        bind_textdomain_codeset("zunt", "windows-1252");
        m_active = true;
    }
    ~TestCatalogue()
    {
        if (!m_active)
            return;
        unsetenv("LANGUAGE");
        bindtextdomain("zunt", "./translations");
        setlocale(LC_ALL, m_previousLocale.c_str());
    }
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;

    bool active() const { return m_active; }

private:
    static int run(const char* const argv[])
    {
        pid_t pid;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    render_test::TempDir m_dir;
    std::string m_previousLocale;
    bool m_active = false;
};

}  // namespace uitest

#endif
