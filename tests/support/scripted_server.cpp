/*
 * Lets network tests talk to a Python server that runs as a child process. ServerScript collects
 * steps as JSON text; ScriptedServer writes that text to a temporary directory, spawns the server
 * and learns its port from the first line it prints. The test then drives its own Connection with
 * the pump functions, and finish() reaps the child and parses the result file into connections and
 * frames. start() must succeed before the port is used, and the parsed results are there only
 * after finish().
 */
#include "tests/support/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/connection.h"

// POSIX leaves this declaration to the program; start() passes it on so that the child inherits
// the environment.
extern char** environ;

#ifndef PYTHON3_PATH
#define PYTHON3_PATH "/usr/bin/python3"
#endif

namespace testsupport {

// The high half of each byte comes first, so 0x0a gives "0a".
std::string toHex(const uint8_t* data, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

std::string toHex(const std::vector<uint8_t>& data)
{
    return toHex(data.data(), data.size());
}

// Characters that are not hex digits are skipped, so bytes may be spaced out: "0a 1F" gives 0x0a,
// 0x1f. A last digit without a partner is dropped: "abc" gives only 0xab.
std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    // -1 means no digit is waiting; 0 could not say so, being a digit's value itself.
    int high = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// Escapes only quotes and backslashes. Control characters pass through unchanged, and JSON strings
// do not allow them, so the text must hold none.
static std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

ServerScript& ServerScript::connection(bool checksum)
{
    m_connections.push_back(Conn{checksum, {}});
    return *this;
}

// The text goes into the script unparsed, so it must be a complete JSON object. A step added
// before any connection() opens one without checksums.
ServerScript& ServerScript::step(const std::string& json)
{
    if (m_connections.empty())
        connection(false);
    m_connections.back().steps.push_back(json);
    return *this;
}

// With a negative rsaAt the key name and takeKey are left out of the step and have no effect.
ServerScript& ServerScript::recv(int rsaAt, const std::string& rsaKey, bool takeKey)
{
    if (rsaAt < 0)
        return step("{\"op\":\"recv\"}");
    return step("{\"op\":\"recv\",\"rsa_at\":" + std::to_string(rsaAt) + ",\"rsa_key\":" + quoted(rsaKey) +
                ",\"take_xtea_key\":" + (takeKey ? "true" : "false") + "}");
}

ServerScript& ServerScript::send(const std::string& bodyHex)
{
    return step("{\"op\":\"send\",\"body\":" + quoted(bodyHex) + "}");
}

// std::to_string writes six decimals, so a delay of 0.005 goes out as 0.005000 and one below half
// a microsecond as zero.
ServerScript& ServerScript::sendSplit(const std::string& bodyHex, double delaySeconds)
{
    return step("{\"op\":\"send\",\"split\":\"bytes\",\"delay\":" + std::to_string(delaySeconds) +
                ",\"body\":" + quoted(bodyHex) + "}");
}

ServerScript& ServerScript::sendBadChecksum(const std::string& bodyHex)
{
    return step("{\"op\":\"send\",\"bad_checksum\":true,\"body\":" + quoted(bodyHex) + "}");
}

ServerScript& ServerScript::sendWithLength(const std::string& bodyHex, int outerLength)
{
    return step("{\"op\":\"send\",\"length\":" + std::to_string(outerLength) +
                ",\"body\":" + quoted(bodyHex) + "}");
}

ServerScript& ServerScript::sendWithInnerLength(const std::string& bodyHex, int innerLength)
{
    return step("{\"op\":\"send\",\"inner_length\":" + std::to_string(innerLength) +
                ",\"body\":" + quoted(bodyHex) + "}");
}

ServerScript& ServerScript::sendMany(const std::vector<std::string>& bodiesHex)
{
    std::string list;
    for (const std::string& b : bodiesHex)
        list += (list.empty() ? "" : ",") + quoted(b);
    return step("{\"op\":\"send_many\",\"bodies\":[" + list + "]}");
}

ServerScript& ServerScript::raw(const std::string& hex)
{
    return step("{\"op\":\"raw\",\"hex\":" + quoted(hex) + "}");
}

ServerScript& ServerScript::recvMany(int count)
{
    return step("{\"op\":\"recv_many\",\"count\":" + std::to_string(count) + "}");
}

ServerScript& ServerScript::setXtea(const std::string& keyHex)
{
    return step("{\"op\":\"set_xtea\",\"key\":" + quoted(keyHex) + "}");
}

ServerScript& ServerScript::silence(double seconds)
{
    return step("{\"op\":\"silence\",\"seconds\":" + std::to_string(seconds) + "}");
}

ServerScript& ServerScript::quiet(double seconds)
{
    return step("{\"op\":\"quiet\",\"seconds\":" + std::to_string(seconds) + "}");
}

ServerScript& ServerScript::sleep(double seconds)
{
    return step("{\"op\":\"sleep\",\"seconds\":" + std::to_string(seconds) + "}");
}

ServerScript& ServerScript::close()
{
    return step("{\"op\":\"close\"}");
}

ServerScript& ServerScript::waitClose(double timeoutSeconds)
{
    return step("{\"op\":\"wait_close\",\"timeout\":" + std::to_string(timeoutSeconds) + "}");
}

// Joins the stored steps in the order they were added. A script with no connections gives
// {"connections":[]}.
std::string ServerScript::json() const
{
    std::string s = "{\"connections\":[";
    for (size_t i = 0; i < m_connections.size(); ++i) {
        if (i)
            s += ",";
        // The std::string comes first because two character pointers cannot be added.
        s += std::string("{\"checksum\":") + (m_connections[i].checksum ? "true" : "false") + ",\"steps\":[";
        for (size_t j = 0; j < m_connections[i].steps.size(); ++j)
            s += (j ? "," : "") + m_connections[i].steps[j];
        s += "]}";
    }
    return s + "]}";
}

ScriptedServer::ScriptedServer() : m_pid(-1), m_port(0), m_ended(false) {}

// Also cleans up after a start() that failed halfway or a test that never called finish(). The
// check on m_pid matters: kill() with -1 would signal every process it may reach. Waiting after
// the kill leaves no zombie, and both files go first because rmdir removes only an empty
// directory.
ScriptedServer::~ScriptedServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_dir.empty()) {
        unlink((m_dir + "/script.json").c_str());
        unlink((m_dir + "/result.txt").c_str());
        rmdir(m_dir.c_str());
    }
}

// Call it once per object: a second call would overwrite m_pid and m_dir, and the first child and
// directory would be lost to the destructor.
bool ScriptedServer::start(const ServerScript& script)
{
    char tmpl[] = "/tmp/zunt_server_XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    // mkdtemp has replaced the X's in place, which is why the template is a writable array.
    m_dir = tmpl;
    m_scripted = script.connectionCount();
    std::string scriptPath = m_dir + "/script.json";
    std::string resultPath = m_dir + "/result.txt";
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // server is spawned to read it.
        std::ofstream f(scriptPath);
        f << script.json();
    }
    // The server and its key fixture sit beside this file.
    std::string here = __FILE__;
    // If the path has no slash, npos + 1 wraps to 0 and the prefix is empty, which makes both
    // names relative to the working directory.
    here = here.substr(0, here.find_last_of('/') + 1);
    std::string server = here + "scripted_server.py";
    std::string keys = here + "rsa_test_keys.json";

    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; its two original descriptors are
    // then closed as spares.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // "-u" turns off Python's output buffering, so the port line reaches the pipe as soon as it is
    // printed.
    const char* argv[] = {PYTHON3_PATH,       "-u",         server.c_str(), scriptPath.c_str(),
                          resultPath.c_str(), keys.c_str(), nullptr};
    int rc = posix_spawn(&m_pid, PYTHON3_PATH, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        // The pid is unspecified after a failed spawn, so it is reset to keep the destructor from
        // signalling it.
        m_pid = -1;
        ::close(fds[0]);
        return false;
    }
    std::string line;
    char c;
    // Blocks until a newline or the end of the pipe. The end is seen only because the parent has
    // closed its own write end by now; otherwise a server that died before printing would leave
    // this waiting forever.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    unsigned port = 0;
    // The range is checked before narrowing, as 65536 would turn into 0 in 16 bits. On failure the
    // child may still run, and the destructor ends it.
    if (sscanf(line.c_str(), "PORT %u", &port) != 1 || port == 0 || port > 65535)
        return false;
    m_port = static_cast<uint16_t>(port);
    return true;
}

// Rereads the file from its start on each call; a missing file gives an empty string, and the last
// line may be incomplete.
std::string ScriptedServer::progress() const
{
    std::ifstream f(m_dir + "/result.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Returns false at once when no child is held, which includes a second call; the results of the
// first then stay.
bool ScriptedServer::finish(int timeoutMs)
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool exited = false;
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG the call returns 0 while the child still runs, so the loop can keep to its
        // deadline.
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child killed here still has its partial results parsed below, but the return value is
    // false.
    if (!exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    // The child is reaped and the system may reuse its pid, so the destructor must not signal it.
    m_pid = -1;

    std::ifstream f(m_dir + "/result.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    m_resultText = ss.str();
    m_result.clear();
    std::istringstream lines(m_resultText);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 tests only the start of the line. Each "conn " line opens an
        // entry, and the lines after it fill the newest one; apart from "end", anything before the
        // first entry is ignored.
        if (line.rfind("conn ", 0) == 0) {
            m_result.push_back(ServerConnection());
        } else if (line == "end") {
            m_ended = true;
        } else if (m_result.empty()) {
            continue;
        } else if (line.rfind("frame ", 0) == 0) {
            ServerFrame fr;
            std::istringstream parts(line.substr(6));
            std::string part;
            while (parts >> part) {
                // "checksum=1" splits at 8 into "checksum" and "1". A part without '=' becomes a
                // key with an empty value. Unknown keys are ignored, and absent ones leave the
                // frame's defaults.
                size_t eq = part.find('=');
                std::string key = part.substr(0, eq),
                            value = eq == std::string::npos ? "" : part.substr(eq + 1);
                if (key == "raw")
                    fr.raw = fromHex(value);
                else if (key == "plain")
                    fr.plain = fromHex(value);
                else if (key == "rsa")
                    fr.rsaPlain = fromHex(value);
                else if (key == "checksum")
                    fr.checksumOk = value == "1";
            }
            m_result.back().frames.push_back(fr);
        } else if (line.rfind("many ", 0) == 0) {
            unsigned long sum = 0;
            int count = 0;
            // Both numbers must parse, or manyCount keeps its -1. The sum is read as unsigned long
            // because an Adler-32 can exceed a signed 32-bit range.
            if (sscanf(line.c_str(), "many %d %lu", &count, &sum) == 2) {
                m_result.back().manyCount = count;
                m_result.back().manyChecksum = static_cast<uint32_t>(sum);
            }
        } else if (line.rfind("trailing ", 0) == 0) {
            m_result.back().trailing = fromHex(line.substr(9));
        } else if (line == "client_closed") {
            m_result.back().clientClosed = true;
        } else if (line.rfind("error ", 0) == 0) {
            m_result.back().error = line.substr(6);
        }
    }
    // A connection the client never made ends the script early, its entry the last one.
    const bool allAccepted =
        m_result.size() == m_scripted && (m_result.empty() || m_result.back().error != "no connection");
    // The child's exit status is not consulted. Two scripted connections with one "conn " line
    // give false, even if "end" was written.
    return exited && m_ended && allAccepted;
}

// Binding to port 0 makes the kernel pick a free one, which getsockname reads back. The socket
// never listens and is closed before the return, so the port is not reserved: use it soon. Returns
// 0 if either call fails.
uint16_t unusedPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = 0;
    socklen_t len = sizeof sa;
    uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
        port = ntohs(sa.sin_port);
    ::close(s);
    return port;
}

// The condition is tested before the deadline, so one that already holds returns true even with a
// zero timeout and without a network step. The deadline is checked only between steps, so a slow
// step can overrun it.
bool pumpUntil(Connection& connection, const std::function<bool()>& done, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        connection.executeNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// There is no early exit, and with zero or negative ms no network step is made.
void pumpFor(Connection& connection, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        connection.executeNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testsupport
