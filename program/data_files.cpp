/*
 * Stops the program early when a data file cannot be found. checkDataFile returns only if the file
 * exists; otherwise it looks for an installer, shows the matching error box, runs the installer if
 * there is one, and exits. The files are not checked again after the installer has run, so the
 * user has to start the program anew.
 */
#include "program/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <libintl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/error_box.h"
#include "app/file_utils.h"

namespace {

const char* const PRODUCT_SHORT = "ZUNT";

std::string fillIn(const char* translated, const std::string& fileName)
{
    std::string text = replace_all("$$FILENAME$$", fileName, translated);
    return replace_all("$$PRODUCTSHORT$$", PRODUCT_SHORT, text);
}

}  // namespace

std::string dataFileErrorTitle()
{
    return replace_all("$$PRODUCTSHORT$$", PRODUCT_SHORT, gettext("$$PRODUCTSHORT$$ Fatal Error"));
}

// The whole text, placeholders included, is the key gettext looks up. Changing a word here loses
// the translation until the catalogues follow, and the English text is shown instead.
std::string dataFileMissingText(const std::string& fileName)
{
    return fillIn(gettext("Loading the data file '$$FILENAME$$' has failed.\n"
                          "Please place '$$FILENAME$$' in the same folder as $$PRODUCTSHORT$$.\n"),
                  fileName);
}

std::string dataFileInstallerText(const std::string& fileName)
{
    return fillIn(gettext("You are missing '$$FILENAME$$'.\n"
                          "We will launch Quorrelix which should automatically install\n"
                          "data files required for $$PRODUCTSHORT$$.\n\n"
                          "You will have to manually restart $$PRODUCTSHORT$$ afterwards.\n\n"),
                  fileName);
}

bool runDataInstaller(const std::string& path, bool detached)
{
    if (path.empty())
        return false;
    // A bare name is the file found in the working folder; never a PATH look-up.
    const std::string program = path.find('/') == std::string::npos ? "./" + path : path;
    // Lines still buffered go out first, so they precede whatever the installer prints.
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), args);
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    // The child is not reaped here; checkDataFile exits straight afterwards, which leaves that to
    // the system.
    if (detached)
        return true;
    int status = 0;
    // A signal can interrupt the wait while the installer is still running, so EINTR means wait
    // again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return true;
}

void checkDataFile(const std::string& fileName)
{
    printf("Checking for %s...", fileName.c_str());
    if (zunt_fopen_exists(fileName)) {
        printf("[ok]\n");
        return;
    }
    printf("[no]\n");

    std::string installer = zunt_fopen_resolve("quorrel");
    if (installer.empty())
        installer = zunt_fopen_resolve("quorrel.exe");

    if (!installer.empty()) {
        show_error_box(dataFileInstallerText(fileName), dataFileErrorTitle());
        // A bare "quorrel.exe" in the working folder is started without waiting for it.
        runDataInstaller(installer, installer == "quorrel.exe");
        exit(1);
    }

    show_error_box(dataFileMissingText(fileName), dataFileErrorTitle());
    printf("EXITING\n");
    exit(1);
}

void checkDataFiles()
{
    checkDataFile("Lumeth.pic");
    checkDataFile("Lumeth.spr");
    checkDataFile("Lumeth.dat");
}
