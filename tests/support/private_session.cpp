#include "tests/support/private_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// A loaded machine runs a whole suite beside other builds: a server may take long to come up, but
// one that does not come up at all still fails the test well inside its time limit.
const auto START_LIMIT = std::chrono::seconds(60);

struct FdMap {
    int child;
    int parent;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string makeFolder()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zunt-session-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

// Starts the program (no shell) with the given descriptors as the child's, standard input from
// /dev/null and standard output and error into the log unless mapped, and the extra "NAME=value"
// settings. The child gets SIGTERM when the thread that started it ends, so a test process that is
// killed leaves no server behind.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<FdMap>& fds, const std::string& log,
            const std::vector<std::string>& env = {})
{
    // Everything the child needs is made before the fork: the test process may have threads (a
    // bus connection's, SDL's timer), and one of them may hold the allocator's lock at the fork.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> settings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& s : env)
            replaced = replaced || s.compare(0, name.size(), name) == 0;
        if (!replaced)
            settings.push_back(entry);
    }
    settings.insert(settings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& s : settings)
        envp.push_back(&s[0]);
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;

    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
        _exit(126);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        signal(s, SIG_DFL);
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (logFd < 0 || nullFd < 0)
        _exit(126);
    // The sources first move out of the way of the targets.
    int moved[8];
    const size_t count = fds.size() < 8 ? fds.size() : 8;
    for (size_t i = 0; i < count; ++i)
        moved[i] = fcntl(fds[i].parent, F_DUPFD_CLOEXEC, 64);
    dup2(nullFd, 0);
    dup2(logFd, 1);
    dup2(logFd, 2);
    int highest = 2;
    for (size_t i = 0; i < count; ++i) {
        if (moved[i] < 0 || dup2(moved[i], fds[i].child) < 0)
            _exit(126);
        highest = fds[i].child > highest ? fds[i].child : highest;
    }
    // Nothing else of the test process (CTest's log and pipes among it) goes to a server that
    // may outlive the test.
    if (syscall(SYS_close_range, highest + 1, ~0U, 0) != 0)
        for (int fd = highest + 1; fd < 1024; ++fd)
            close(fd);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

int openProcess(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Until the process ends or the deadline comes; false then. A process's descriptor turns readable
// when it ends.
bool awaitEnd(int process, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p = {process, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// The child's exit, waited for until the deadline; false when it still runs then.
bool reap(pid_t pid, Clock::time_point deadline, int* status = nullptr)
{
    if (pid <= 0) {
        if (status)
            *status = -1;
        return true;
    }
    const int process = openProcess(pid);
    if (process >= 0) {
        awaitEnd(process, deadline);
        close(process);
    }
    int s = 0;
    pid_t r = -1;
    do
        r = waitpid(pid, &s, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (status)
        *status = r == pid ? s : -1;
    return true;
}

// SIGTERM, and SIGKILL for a process that does not leave within a few seconds.
void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!reap(pid, Clock::now() + std::chrono::seconds(5))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// What the descriptor gives until its end, or until a newline when one is enough, at most until
// the deadline; false when the deadline came first.
bool readFrom(int fd, std::string& text, bool lineOnly, Clock::time_point deadline)
{
    char c[256];
    for (;;) {
        if (lineOnly && text.find('\n') != std::string::npos)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // One byte at a time while a line is wanted: what follows it stays unread.
        const ssize_t got = read(fd, c, lineOnly ? 1 : sizeof c);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return !lineOnly;
        text.append(c, static_cast<size_t>(got));
    }
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Runs the program to its end, at most until the deadline, and gives what it printed.
std::string outputOf(const std::vector<std::string>& argv, const std::string& log, Clock::time_point deadline,
                     const std::vector<std::string>& env = {})
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return "";
    const pid_t pid = spawn(argv, {{1, out[1]}}, log, env);
    close(out[1]);
    std::string text;
    readFrom(out[0], text, false, deadline);
    close(out[0]);
    if (pid > 0 && !reap(pid, deadline))
        end(pid);
    return text;
}

}  // namespace

ScopedEnv::ScopedEnv(const std::string& name, const char* value) : m_name(name)
{
    if (const char* old = getenv(name.c_str())) {
        m_had = true;
        m_previous = old;
    }
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    restore();
}

ScopedEnv::ScopedEnv(ScopedEnv&& other) noexcept
    : m_name(std::move(other.m_name)), m_previous(std::move(other.m_previous)), m_had(other.m_had)
{
    other.m_name.clear();
}

ScopedEnv& ScopedEnv::operator=(ScopedEnv&& other) noexcept
{
    if (this != &other) {
        restore();
        m_name = std::move(other.m_name);
        m_previous = std::move(other.m_previous);
        m_had = other.m_had;
        other.m_name.clear();
    }
    return *this;
}

void ScopedEnv::restore()
{
    if (m_name.empty())
        return;
    if (m_had)
        setenv(m_name.c_str(), m_previous.c_str(), 1);
    else
        unsetenv(m_name.c_str());
    m_name.clear();
}

PrivateDisplay::PrivateDisplay(int width, int height)
{
    m_folder = makeFolder();
    if (m_folder.empty()) {
        m_error = "no temporary folder for the X server";
        return;
    }
    const std::string log = m_folder + "/xvfb.log";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = "no pipe for the X server";
        return;
    }
    // The server picks a free display number itself and writes it on descriptor 3. It keeps its
    // state when its last client leaves, as the suite's shared server always did.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_pid = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                  {{3, fds[1]}}, log);
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + START_LIMIT;
    readFrom(fds[0], number, true, deadline);
    close(fds[0]);
    number = firstLine(number);
    if (m_pid < 0 || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        m_error = "Xvfb did not name its display:\n" + readAll(log);
        return;
    }
    m_name = ":" + number;
    // The server names its display once it listens and has set up its screen and input devices;
    // a client that connects from then on is served. One connection shows that it is so.
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display) {
        m_error = "Xvfb on " + m_name + " accepts no client:\n" + readAll(log);
        return;
    }
    XCloseDisplay(display);
    m_ready = true;
    m_display = ScopedEnv("DISPLAY", m_name.c_str());
}

PrivateDisplay::~PrivateDisplay()
{
    m_display = ScopedEnv();
    // A server that left by itself took its clients' connections with it: the test that used it
    // fails, with what the server said.
    int status = 0;
    if (m_ready && waitpid(m_pid, &status, WNOHANG) == m_pid) {
        ADD_FAILURE() << "Xvfb on " << m_name << " ended before its test did ("
                      << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                              : "exit " + std::to_string(WEXITSTATUS(status)))
                      << "):\n"
                      << readAll(m_folder + "/xvfb.log");
        m_pid = -1;
    }
    end(m_pid);
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

PrivateSessionBus::PrivateSessionBus()
{
    m_folder = makeFolder();
    const std::string run = m_folder + "/run";
    const std::string data = m_folder + "/data";
    if (m_folder.empty() || mkdir(run.c_str(), 0700) != 0 || mkdir(data.c_str(), 0700) != 0) {
        m_error = "no temporary folder for the session bus";
        return;
    }
    const auto deadline = Clock::now() + START_LIMIT;

    // A session bus that starts no service on demand: only the keyring below answers on it, and a
    // client that asks before it is ready fails instead of starting a keyring of its own.
    const std::string config = m_folder + "/bus.conf";
    std::ofstream(config) << "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << run
                          << "/bus</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    int address[2];
    if (pipe2(address, O_CLOEXEC) != 0) {
        m_error = "no pipe for the session bus";
        return;
    }
    const std::string busLog = m_folder + "/bus.log";
    m_busPid =
        spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=3"},
              {{3, address[1]}}, busLog);
    close(address[1]);
    std::string bus;
    readFrom(address[0], bus, true, deadline);
    close(address[0]);
    bus = firstLine(bus);
    if (m_busPid < 0 || bus.empty()) {
        m_error = "dbus-daemon gave no address:\n" + readAll(busLog);
        return;
    }

    // The daemon makes the login keyring in the private folder and unlocks it with this throw-away
    // password. It stays the test process's child, so that its end is seen and it is ended by its
    // process, and it writes only into its log.
    int password[2];
    if (pipe2(password, O_CLOEXEC) != 0) {
        m_error = "no pipe for the keyring";
        return;
    }
    const char secret[] = "zunt-test\n";
    const bool written = write(password[1], secret, sizeof secret - 1) == ssize_t(sizeof secret - 1);
    close(password[1]);
    if (!written) {
        close(password[0]);
        m_error = "no pipe for the keyring";
        return;
    }
    const std::string keyringLog = m_folder + "/keyring.log";
    const std::string control = run + "/keyring";
    const std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + bus, "XDG_DATA_HOME=" + data,
                                          "XDG_RUNTIME_DIR=" + run};
    m_keyringPid = spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets",
                          "--control-directory=" + control},
                         {{0, password[0]}}, keyringLog, env);
    close(password[0]);
    // What the daemon said, and how it ended when it did.
    auto keyringState = [&] {
        int status = 0;
        std::string state;
        if (m_keyringPid > 0 && waitpid(m_keyringPid, &status, WNOHANG) == m_keyringPid) {
            state = WIFSIGNALED(status)
                        ? "gnome-keyring-daemon ended by signal " + std::to_string(WTERMSIG(status))
                        : "gnome-keyring-daemon exited with " + std::to_string(WEXITSTATUS(status));
            m_keyringPid = -1;
        }
        return state + "\n" + readAll(keyringLog);
    };
    if (m_keyringPid < 0) {
        m_error = "gnome-keyring-daemon did not start";
        return;
    }

    // The daemon takes the store's name on the bus once the login keyring is open; that is waited
    // for (gdbus follows the bus's name changes, no polling), then the default collection is asked
    // once whether it is unlocked.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count();
    const std::string waitLog = m_folder + "/wait.log";
    const pid_t waiter = spawn({"gdbus", "wait", "--address", bus, "--timeout",
                                std::to_string(left > 1 ? left : 1), "org.freedesktop.secrets"},
                               {}, waitLog);
    int status = -1;
    if (waiter > 0 && !reap(waiter, deadline + std::chrono::seconds(5), &status))
        end(waiter);
    if (waiter < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        m_error = "the keyring did not come up on the bus:\n" + readAll(waitLog) + keyringState();
        return;
    }
    const std::string answer =
        outputOf({"dbus-send", "--bus=" + bus, "--print-reply", "--dest=org.freedesktop.secrets",
                  "/org/freedesktop/secrets/aliases/default", "org.freedesktop.DBus.Properties.Get",
                  "string:org.freedesktop.Secret.Collection", "string:Locked"},
                 m_folder + "/query.log", deadline);
    if (answer.find("boolean false") == std::string::npos) {
        m_error = "the keyring's default collection is not unlocked:\n" + answer +
                  readAll(m_folder + "/query.log") + keyringState();
        return;
    }

    m_env.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.c_str());
    m_env.emplace_back("DBUS_SESSION_BUS_PID", nullptr);
    m_env.emplace_back("GNOME_KEYRING_CONTROL", control.c_str());
    m_env.emplace_back("GNOME_KEYRING_PID", nullptr);
    m_ready = true;
}

PrivateSessionBus::~PrivateSessionBus()
{
    while (!m_env.empty())
        m_env.pop_back();
    // The keyring first, before its bus goes. SIGKILL: a throw-away keyring has nothing to save,
    // and it would take its time over SIGTERM.
    if (m_keyringPid > 0) {
        kill(m_keyringPid, SIGKILL);
        waitpid(m_keyringPid, nullptr, 0);
    }
    end(m_busPid);
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

}  // namespace test_support
