#ifndef ZUNT_TESTS_SUPPORT_SCRIPTED_SERVER_H
#define ZUNT_TESTS_SUPPORT_SCRIPTED_SERVER_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Connection;

namespace testsupport {

std::string toHex(const uint8_t* data, size_t n);
std::string toHex(const std::vector<uint8_t>& data);
std::vector<uint8_t> fromHex(const std::string& hex);

// Builds the JSON script of tests/support/scripted_server.py, one connection after another.
class ServerScript {
public:
    // Starts the next accepted connection; checksum: frames carry an Adler-32 both ways.
    ServerScript& connection(bool checksum);
    // Reads one client frame. rsaAt >= 0: the plain message holds a 128-byte RSA block there,
    // deciphered with key "key1" or "key2"; takeKey: its bytes 1..16 become the XTEA key.
    ServerScript& recv(int rsaAt = -1, const std::string& rsaKey = "key2", bool takeKey = false);
    // Sends one frame with this plain body (hex; "PORT" stands for the server's port, U16).
    ServerScript& send(const std::string& bodyHex);
    ServerScript& sendSplit(const std::string& bodyHex, double delaySeconds = 0.005);
    ServerScript& sendBadChecksum(const std::string& bodyHex);
    ServerScript& sendWithLength(const std::string& bodyHex, int outerLength);
    ServerScript& sendWithInnerLength(const std::string& bodyHex, int innerLength);
    ServerScript& sendMany(const std::vector<std::string>& bodiesHex);
    ServerScript& raw(const std::string& hex);
    // Reads count unciphered frames; the result holds their number and the Adler-32 of their bodies.
    ServerScript& recvMany(int count);
    ServerScript& setXtea(const std::string& keyHex);
    ServerScript& silence(double seconds);
    // Reads for this long; bytes the client sends meanwhile become the connection's trailing bytes.
    ServerScript& quiet(double seconds);
    ServerScript& sleep(double seconds);
    ServerScript& close();
    ServerScript& waitClose(double timeoutSeconds = 10);
    // Any step as a raw JSON object.
    ServerScript& step(const std::string& json);

    std::string json() const;
    size_t connectionCount() const { return m_connections.size(); }

private:
    struct Conn {
        bool checksum;
        std::vector<std::string> steps;
    };
    std::vector<Conn> m_connections;
};

struct ServerFrame {
    std::vector<uint8_t> raw;  // the frame as sent by the client
    std::vector<uint8_t> plain;  // the message: after checksum and cipher, without inner length
    std::vector<uint8_t> rsaPlain;  // deciphered RSA block, when asked for
    bool checksumOk = true;
};

struct ServerConnection {
    std::vector<ServerFrame> frames;
    std::vector<uint8_t> trailing;
    int manyCount = -1;
    uint32_t manyChecksum = 0;
    bool clientClosed = false;
    std::string error;
};

// Runs scripted_server.py on a free 127.0.0.1 port.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    bool start(const ServerScript& script);
    uint16_t port() const { return m_port; }
    // Waits for the server to finish its script (killed after timeoutMs) and reads its result; true
    // when the script ran to its end with every connection it names accepted.
    bool finish(int timeoutMs = 15000);
    const std::vector<ServerConnection>& connections() const { return m_result; }
    bool ended() const { return m_ended; }
    const std::string& resultText() const { return m_resultText; }
    // The result lines written so far, while the script still runs.
    std::string progress() const;

private:
    std::string m_dir;
    pid_t m_pid;
    uint16_t m_port;
    size_t m_scripted = 0;
    bool m_ended;
    std::string m_resultText;
    std::vector<ServerConnection> m_result;
};

// A 127.0.0.1 port on which nothing listens.
uint16_t unusedPort();

// Calls executeNetwork until done() or timeoutMs pass; sleeps 1 ms between steps.
bool pumpUntil(Connection& connection, const std::function<bool()>& done, int timeoutMs = 10000);
// Calls executeNetwork for about ms milliseconds.
void pumpFor(Connection& connection, int ms);

}  // namespace testsupport

#endif
