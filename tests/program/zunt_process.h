#ifndef ZUNT_TESTS_APP_PROGRAM_ZUNT_PROCESS_H
#define ZUNT_TESTS_APP_PROGRAM_ZUNT_PROCESS_H

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

// Runs the real zunt binary as a child process under SDL's dummy video driver, with no X
// display and no session bus, in a given working folder and with a chosen program path (argv[0]), so that the
// search path points where the test wants.
class ZuntLive;

struct ZuntRun {
    std::string workDir;
    std::string argv0;
    std::vector<std::string> args;
    // Extra "NAME=value" settings for the child's environment.
    std::vector<std::string> env;
    // Send SIGTERM (SDL turns it into a quit event) once "Running" has been printed.
    bool quitWhenRunning = false;
    // Standard output into a pipe, as when the log goes to a file, instead of a terminal.
    bool outputToPipe = false;
    // Send SIGKILL once "Running" has been printed: nothing flushes after that.
    bool killWhenRunning = false;
    // Send SIGTERM once this says the output so far is enough.
    std::function<bool(const std::string& out)> quitWhen;
    // Run once the child has started, to drive it step by step; the output is then read on
    // until the child closes it.
    std::function<void(ZuntLive& live)> drive;
};

struct ZuntResult {
    bool exited = false;
    int status = -1;
    // The signal that ended the child, when one did.
    int signal = 0;
    std::string out;
    std::string err;
    bool sawRunning = false;
};

// The running child as ZuntRun::drive sees it.
class ZuntLive {
public:
    ZuntLive(pid_t pid, int out, int err, ZuntResult& result)
        : m_pid(pid), m_out(out), m_err(err), m_result(result)
    {
    }
    pid_t pid() const { return m_pid; }
    // Standard output so far.
    const std::string& out() const { return m_result.out; }
    // Takes in what the child has written so far, without waiting for more.
    inline void drain();
    // Reads until standard output holds the text; false when it closes first or the guard runs out.
    inline bool waitFor(const std::string& text);

private:
    // Reads what one poll finds within the time given; false once both outputs are closed.
    inline bool readSome(int timeoutMs);

    pid_t m_pid;
    int m_out;
    int m_err;
    ZuntResult& m_result;
    bool m_outOpen = true;
    bool m_errOpen = true;
};

inline ZuntResult runZunt(const ZuntRun& run);

// The lines of a text, without their line ends and without terminal colour sequences.
inline std::vector<std::string> outputLines(const std::string& text);

// A fresh temporary folder, removed with everything in it by the destructor.
class TempDir {
public:
    inline TempDir();
    inline ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    inline std::string sub(const std::string& name) const;

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path);
inline void writeFile(const std::string& path, const std::string& content, bool executable = false);
inline bool fileExists(const std::string& path);

namespace zunt_process_detail {

// Guards against a hung child; generous, since the binary runs under the sanitizers.
constexpr int GIVE_UP_MS = 60000;

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

}  // namespace zunt_process_detail

inline TempDir::TempDir()
{
    char pattern[] = "/tmp/zunt_program_XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? made : "";
}

inline TempDir::~TempDir()
{
    if (!m_path.empty())
        nftw(m_path.c_str(), zunt_process_detail::removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

inline std::string TempDir::sub(const std::string& name) const
{
    const std::string dir = m_path + "/" + name;
    mkdir(dir.c_str(), 0755);
    return dir;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& content, bool executable)
{
    std::ofstream(path, std::ios::binary) << content;
    chmod(path.c_str(), executable ? 0755 : 0644);
}

inline bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

inline std::vector<std::string> outputLines(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && !(text[end] >= '@' && text[end] <= '~'))
                ++end;
            i = end;
            continue;
        }
        if (text[i] != '\r')
            plain += text[i];
    }
    std::vector<std::string> lines;
    std::istringstream in(plain);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

inline bool ZuntLive::readSome(int timeoutMs)
{
    if (!m_outOpen && !m_errOpen)
        return false;
    struct pollfd fds[2] = {{m_outOpen ? m_out : -1, POLLIN, 0}, {m_errOpen ? m_err : -1, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0)
        return true;
    char buffer[4096];
    if (m_outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n > 0)
            m_result.out.append(buffer, static_cast<size_t>(n));
        else
            m_outOpen = false;
    }
    if (m_errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = read(m_err, buffer, sizeof buffer);
        if (n > 0)
            m_result.err.append(buffer, static_cast<size_t>(n));
        else
            m_errOpen = false;
    }
    return true;
}

inline void ZuntLive::drain()
{
    size_t before = 0;
    do {
        before = m_result.out.size() + m_result.err.size();
        readSome(0);
    } while (m_result.out.size() + m_result.err.size() != before);
}

inline bool ZuntLive::waitFor(const std::string& text)
{
    for (int waitedMs = 0; waitedMs < zunt_process_detail::GIVE_UP_MS; waitedMs += 100) {
        if (m_result.out.find(text) != std::string::npos)
            return true;
        if (!readSome(100))
            break;
    }
    return m_result.out.find(text) != std::string::npos;
}

inline ZuntResult runZunt(const ZuntRun& run)
{
    ZuntResult result;

    // Standard output goes through a terminal (or a pipe when asked), standard error through a
    // pipe.
    int outMaster = -1;
    int outSlave = -1;
    if (run.outputToPipe) {
        int outPipe[2];
        if (pipe(outPipe) != 0)
            return result;
        outMaster = outPipe[0];
        outSlave = outPipe[1];
    } else {
        struct termios raw;
        cfmakeraw(&raw);
        if (openpty(&outMaster, &outSlave, nullptr, &raw, nullptr) != 0)
            return result;
    }
    int errPipe[2];
    if (pipe(errPipe) != 0)
        return result;

    std::vector<std::string> words;
    words.push_back(run.argv0);
    words.insert(words.end(), run.args.begin(), run.args.end());

    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        // A crash a test sends leaves no core file behind.
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(outSlave, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        close(outMaster);
        close(outSlave);
        close(errPipe[0]);
        close(errPipe[1]);
        if (chdir(run.workDir.c_str()) != 0)
            _exit(126);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Keep the child away from any session bus, so it never touches a keyring.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("XDG_RUNTIME_DIR", run.workDir.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const std::string& setting : run.env)
            putenv(strdup(setting.c_str()));
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        execv(ZUNT_BINARY_PATH, argv.data());
        _exit(127);
    }
    close(outSlave);
    close(errPipe[1]);
    if (child < 0) {
        close(outMaster);
        close(errPipe[0]);
        return result;
    }

    if (run.drive) {
        ZuntLive live(child, outMaster, errPipe[0], result);
        run.drive(live);
    }

    bool outOpen = true;
    bool errOpen = true;
    bool termSent = false;
    int waitedMs = 0;
    while (outOpen || errOpen) {
        struct pollfd fds[2] = {{outMaster, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            waitedMs += 100;
            if (waitedMs >= zunt_process_detail::GIVE_UP_MS) {
                kill(child, SIGKILL);
                break;
            }
            continue;
        }
        char buffer[4096];
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(outMaster, buffer, sizeof buffer);
            if (n > 0)
                result.out.append(buffer, static_cast<size_t>(n));
            else
                outOpen = false;  // EIO once the child has closed the terminal
        }
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
            if (n > 0)
                result.err.append(buffer, static_cast<size_t>(n));
            else
                errOpen = false;
        }
        if (!result.sawRunning && result.out.find("Running\n") != std::string::npos)
            result.sawRunning = true;
        if ((run.quitWhenRunning || run.killWhenRunning) && result.sawRunning && !termSent) {
            kill(child, run.killWhenRunning ? SIGKILL : SIGTERM);
            termSent = true;
        }
        if (run.quitWhen && !termSent && run.quitWhen(result.out)) {
            kill(child, SIGTERM);
            termSent = true;
        }
    }
    close(outMaster);
    close(errPipe[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

#endif
