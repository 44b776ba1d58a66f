/*
 * Runs one table of cases against the logger, the file search helpers and replace_all, with each
 * case reduced to a single string for comparison. The fixture builds a working folder and a search
 * folder under a temporary root and moves the process into the first, so relative names land
 * there. Cases that need the search folder fill the global searchPath through zunt_fopen_init, and
 * that list and both folders are emptied before each case. The search path, the current folder and
 * standard output belong to the whole process, so the cases have to run one after another.
 */
#include "app/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/logger.h"

namespace {

// GoogleTest allows one capture of standard output at a time, so run must not start another.
std::string captureStdout(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The stream closes on return, so the bytes have left its buffer before the code under test opens
// the path.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<none>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the rest of an open file and closes it; "<null>" for no file.
std::string drain(FILE* file)
{
    if (file == nullptr)
        return "<null>";
    std::string text;
    char buffer[256];
    size_t n;
    // Appends just the n bytes of each read, so a short last block brings no stale buffer contents
    // along; the next read gives 0 and ends the loop.
    while ((n = zunt_fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

// The brackets keep entry boundaries visible: no entries give an empty string, while one empty
// entry would give "[]".
std::string joined(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries)
        text += "[" + entry + "]";
    return text;
}

// What zunt_fopen_init prints, then the search path it leaves: the path is read only once the
// call has run.
std::string initAndSearchPath(const char* programPath)
{
    const std::string printed = captureStdout([&] { zunt_fopen_init(programPath); });
    return printed + joined(searchPath);
}

// Expected first line in the four set-up cases, whatever program path is passed; a message about
// the path itself comes after it.
const char GETENV_LINE[] =
    "Getenv() not supported; leaving searchpath empty. (Perhaps HAVE_GETENV isn't defined)\n";

// A working folder and a search folder inside a fresh temporary folder; the test runs in
// the working folder with an empty search path.
class CoreServicesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves this method at once. m_root and m_previous are therefore set as soon
    // as their values are known, and TearDown undoes only what a non-empty value shows was
    // reached.
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/zunt-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_work = m_root + "/work";
        m_search = m_root + "/search";
        ASSERT_EQ(mkdir(m_work.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_search.c_str(), 0700), 0);
        // With a null buffer and size 0, glibc's getcwd allocates the string, so it is freed here
        // once copied.
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        m_previous = cwd;
        free(cwd);
        ASSERT_EQ(chdir(m_work.c_str()), 0);
        searchPath.clear();
    }

    void TearDown() override
    {
        searchPath.clear();
        // Goes back before the tree is deleted, so that the process is not left in a folder that
        // no longer exists.
        if (!m_previous.empty()) {
            EXPECT_EQ(chdir(m_previous.c_str()), 0);
        }
        if (!m_root.empty()) {
            EXPECT_EQ(system(("rm -rf '" + m_root + "'").c_str()), 0);
        }
    }

    // Empties both folders and the search path between cases.
    void reset()
    {
        searchPath.clear();
        // The asterisks stand outside the quotes so that the shell expands them. In an empty
        // folder the pattern stays literal, and rm -f accepts the missing name without an error.
        EXPECT_EQ(system(("rm -rf '" + m_work + "'/* '" + m_search + "'/*").c_str()), 0);
    }

    // The program as if started from the search folder.
    void startFromSearchFolder()
    {
        // Capturing keeps the set-up messages out of the test output. The folder is stored with
        // its trailing slash and the lookup adds another, hence "{search}//" in the expected
        // paths.
        captureStdout([&] { zunt_fopen_init((m_search + "/zunt").c_str()); });
    }

    // The temporary folder's name differs from run to run, so expected strings carry the token
    // {search}, 8 characters long. Each search starts again from the front and ends because
    // m_search does not contain the token.
    std::string fill(std::string text) const
    {
        for (size_t at; (at = text.find("{search}")) != std::string::npos;)
            text.replace(at, 8, m_search);
        return text;
    }

    std::string m_root, m_work, m_search, m_previous;
};

TEST_F(CoreServicesTest, Cases)
{
    // run carries out the whole case and folds its results into one string, with bars between the
    // parts where there are several; what only labels a failure.
    struct Case {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    const Case cases[] = {
        // logger
        {"level above the verbosity prints nothing",
         [] { return captureStdout([] { logPrintf(1, LOG_INFO, "hidden %d\n", 1); }); }, ""},
        {"level 0, plain type prints the formatted text unchanged",
         [] { return captureStdout([] { logPrintf(0, LOG_INFO, "%s=%d\n", "value", 42); }); }, "value=42\n"},
        {"negative level marks the line; type 0 stays uncoloured",
         [] { return captureStdout([] { logPrintf(-2, 0, "flagged"); }); }, "<*!*> flagged"},
        {"warning prefix", [] { return captureStdout([] { logPrintf(0, LOG_WARNING, "%d%%\n", 5); }); },
         "[W] 5%\n"},
        {"error prefix after the marker",
         [] { return captureStdout([] { logPrintf(-1, LOG_ERROR, "bad"); }); }, "<*!*> [E] bad"},
        {"7000 formatted characters are cut to 5999",
         [] { return captureStdout([] { logPrintf(0, LOG_INFO, "%s", std::string(7000, 'y').c_str()); }); },
         std::string(5999, 'y')},

        // search path set-up
        {"program path with forward slashes adds its folder",
         [] { return initAndSearchPath("/opt/games/zunt/zunt"); },
         std::string(GETENV_LINE) + "Adding extra path /opt/games/zunt/\n[/opt/games/zunt/]"},
        {"program path with backslashes only adds nothing",
         [] { return initAndSearchPath("C:\\Games\\ZUNT\\zunt.exe"); }, GETENV_LINE},
        {"bare program name adds nothing", [] { return initAndSearchPath("zunt"); }, GETENV_LINE},
        {"null program path", [] { return initAndSearchPath(nullptr); },
         std::string(GETENV_LINE) + "cmdline: null, can't be used for zunt_fopen_init()\n"},

        // opening and finding
        {"file only in the program's folder: opened and found there, with the doubled slash",
         [&] {
             writeFile(m_search + "/Lumeth.dat", "from search");
             startFromSearchFolder();
             return drain(zunt_fopen("Lumeth.dat", "rb")) + "|" + zunt_fopen_resolve("Lumeth.dat");
         },
         "from search|{search}//Lumeth.dat"},
        {"file in both places: zunt_fopen opens the working copy, resolve names the search copy",
         [&] {
             // Different contents under one name let the drained text tell which copy was opened.
             writeFile("zunt.cfg", "work");
             writeFile(m_search + "/zunt.cfg", "search");
             startFromSearchFolder();
             return drain(zunt_fopen("zunt.cfg", "rb")) + "|" + zunt_fopen_resolve("zunt.cfg");
         },
         "work|{search}//zunt.cfg"},
        {"file only in the working folder: resolve gives the plain path",
         [&] {
             writeFile("Lumeth.spr", "spr");
             startFromSearchFolder();
             // The search folder is on the path but lacks this file, so resolve falls back to the
             // name as given.
             return zunt_fopen_resolve("Lumeth.spr") + "|" + std::to_string(zunt_fopen_exists("Lumeth.spr"));
         },
         "Lumeth.spr|1"},
        {"file nowhere: no file, empty resolve, not existing, not readable",
         [&] {
             startFromSearchFolder();
             // The parts are "<null>" from drain, nothing between the bars from resolve, then one
             // 0 from each of the two checks.
             return drain(zunt_fopen("Lumeth.pic", "rb")) + "|" + zunt_fopen_resolve("Lumeth.pic") + "|" +
                    std::to_string(zunt_fopen_exists("Lumeth.pic")) +
                    std::to_string(file_readable("Lumeth.pic"));
         },
         "<null>||00"},
        {"write mode for a file that exists nowhere creates it at the plain path",
         [&] {
             startFromSearchFolder();
             FILE* file = zunt_fopen("new.map", "wb");
             if (file) {
                 zunt_fwrite("x", 1, 1, file);
                 fclose(file);
             }
             return readFile("new.map") + "|" + readFile(m_search + "/new.map");
         },
         "x|<none>"},
        {"write mode for a file found in the program's folder overwrites that copy",
         [&] {
             // This older copy steers the write: with no such file anywhere, the case above
             // created its file in the working folder.
             writeFile(m_search + "/zunt.cfg", "old");
             startFromSearchFolder();
             FILE* file = zunt_fopen("zunt.cfg", "wb");
             if (file) {
                 zunt_fwrite("new", 1, 3, file);
                 fclose(file);
             }
             return readFile(m_search + "/zunt.cfg") + "|" + readFile("zunt.cfg");
         },
         "new|<none>"},
        {"a folder is not a readable file",
         [&] {
             // One folder lies in the working folder and the other in the search folder, so the
             // case covers a folder met in either place.
             mkdir("Lumeth.dat", 0700);
             mkdir((m_search + "/quorrel").c_str(), 0700);
             startFromSearchFolder();
             return std::to_string(file_readable("Lumeth.dat")) + "|" + zunt_fopen_resolve("quorrel");
         },
         "0|"},
        {"a folder is not opened or found as a file",
         [&] {
             // On Linux, fopen with "rb" succeeds on a folder and only reading fails. Expecting
             // "<null>" and not an empty text therefore asks for more than a successful fopen.
             mkdir("Lumeth.pic", 0700);
             startFromSearchFolder();
             return drain(zunt_fopen("Lumeth.pic", "rb")) + "|" +
                    std::to_string(zunt_fopen_exists("Lumeth.pic"));
         },
         "<null>|0"},
        {"buffered reads and writes give the standard counts",
         [&] {
             FILE* file = fopen("counts.bin", "wb");
             const size_t written = zunt_fwrite("abcde", 1, 5, file);
             fclose(file);
             file = zunt_fopen("counts.bin", "rb");
             char pairs[8];
             // Four items of 2 bytes are asked of a 5-byte file: two whole items are counted and
             // the odd fifth byte is not. 99 marks a failed open, as a read of four items cannot
             // return it.
             const size_t read = file ? zunt_fread(pairs, 2, 4, file) : 99;
             if (file)
                 fclose(file);
             return std::to_string(written) + "|" + std::to_string(read);
         },
         "5|2"},

        // replace_all
        {"a letter doubled, each occurrence once", [] { return replace_all("a", "aa", "abca"); }, "aabcaa"},
        {"placeholder absent leaves the text unchanged",
         [] { return replace_all("$$FILENAME$$", "Lumeth.dat", "Nothing to fill in."); },
         "Nothing to fill in."},
        {"every placeholder, also at the ends",
         [] { return replace_all("$$FILENAME$$", "Lumeth.spr", "$$FILENAME$$ or $$FILENAME$$"); },
         "Lumeth.spr or Lumeth.spr"},
        {"adjacent occurrences removed", [] { return replace_all("<br>", "", "<br><br>x<br>"); }, "x"},
        {"line breaks written as markers", [] { return replace_all("\n", "<br>", "one\ntwo\n"); },
         "one<br>two<br>"},
        {"empty find changes nothing", [] { return replace_all("", "z", "abc"); }, "abc"},
    };
    // Names such as Lumeth.dat and zunt.cfg recur between cases, so a leftover file would change
    // which copy is found. EXPECT_EQ lets the remaining cases run after a mismatch.
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(c.run(), fill(c.expected)) << c.what;
    }
}

}  // namespace
