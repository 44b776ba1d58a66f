#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/render/render_env.h"
#include "ui/game/tutorial_hints.h"

extern char** environ;

namespace {

TEST(TutorialHints, TextsByIdWithoutCatalogue)
{
    const TutorialHints hints;
    struct Case {
        int id;
        bool shown;  // the game world shows no box for an empty text
        const char* text;
    } cases[] = {
        {0, true, "Tutorial hint not found"},
        {1, true, "Welcome to ZUNT! Use {arrows} or {mouse} to move around."},
        {12, true, "<The outfit window should be opened now>"},
        {13, true, "Ah, the all-mighty trade window. This hint is not written yet."},
        {15, false, ""},
        {17, false, ""},
        {20, true, "Tutorial hint not found"},
        {255, true, "Tutorial hint not found"},
    };
    for (const Case& c : cases) {
        const std::string& text = hints.getHint(uint8_t(c.id));
        EXPECT_EQ(text, c.text) << c.id;
        EXPECT_EQ(!text.empty(), c.shown) << c.id;
    }
    EXPECT_EQ(hints.getHint(2), "Ok; you can also try {clicking} on the {minimap}. For example \nthere's a "
                                "{marker} on the minimap now, try moving there.");
    // The fallback is one lasting string.
    EXPECT_EQ(&hints.getHint(0), &TutorialHints().getHint(99));
}

int run(const char* const argv[])
{
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With a catalogue, translated hints still name the product in place of the placeholder, in the
// client's code page; the empty hints are not looked up (an empty text would translate to the
// catalogue's header).
TEST(TutorialHints, TranslatedFromACatalogue)
{
    render_test::TempDir dir;
    const std::string messages = dir.path() + "/translations/de/LC_MESSAGES";
    ASSERT_EQ(mkdir((dir.path() + "/translations").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir.path() + "/translations/de").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(messages.c_str(), 0755), 0);
    const std::string po = messages + "/zunt.po";
    FILE* f = fopen(po.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("msgid \"\"\n"
          "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
          "msgid \"Welcome to $$PRODUCTSHORT$$! Use {arrows} or {mouse} to move around.\"\n"
          "msgstr \"Willkommen bei $$PRODUCTSHORT$$! Die {Pfeile} oder die {Maus} bewegen dich. "
          "$$PRODUCTSHORT$$ gr\xc3\xbc\xc3\x9f"
          "t.\"\n\n"
          "msgid \"Ah, the all-mighty trade window. This hint is not written yet.\"\n"
          "msgstr \"Das allm\xc3\xa4\x63htige Handelsfenster.\"\n",
          f);
    fclose(f);
    const std::string mo = messages + "/zunt.mo";
    const char* const msgfmt[] = {"msgfmt", "-o", mo.c_str(), po.c_str(), nullptr};
    ASSERT_EQ(run(msgfmt), 0);

    const std::string previousLocale = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    setenv("LANGUAGE", "de", 1);
    bindtextdomain("zunt", (dir.path() + "/translations").c_str());
    textdomain("zunt");
    bind_textdomain_codeset("zunt", "windows-1252");

    const TutorialHints hints;
    EXPECT_EQ(hints.getHint(1),
              "Willkommen bei ZUNT! Die {Pfeile} oder die {Maus} bewegen dich. ZUNT gr\xfc\xdf"
              "t.");
    EXPECT_EQ(hints.getHint(13), "Das allm\xe4"
                                 "chtige Handelsfenster.");
    EXPECT_EQ(hints.getHint(12), "<The outfit window should be opened now>");
    EXPECT_EQ(hints.getHint(15), "");
    EXPECT_EQ(hints.getHint(17), "");
    EXPECT_EQ(hints.getHint(0), "Tutorial hint not found");

    unsetenv("LANGUAGE");
    bindtextdomain("zunt", "./translations");
    setlocale(LC_ALL, previousLocale.c_str());
}

}  // namespace
