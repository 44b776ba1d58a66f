#ifndef ZUNT_NET_CONNECTION_REPLAY_H
#define ZUNT_NET_CONNECTION_REPLAY_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "net/connection.h"

class Protocol;

// Plays a session record back into a game protocol as if it came from a server, with the
// recorded timing scaled by playbackSpeed. The record path is held as the connection's host and
// the base's connect start holds the playback clock (recorded milliseconds played so far);
// nothing is sent. The end of the record is shown as "Replay has ended." and closes the
// playback with code 18; then the log's lines are written out (flushLog).
class ConnectionReplay : public Connection {
public:
    ConnectionReplay(const std::string& path, Protocol* protocol);
    ~ConnectionReplay() override;

    // Opens the record at the first step; then plays, in file order, every record that is due.
    void executeNetwork() override;
    void close() override;
    void sendMessage(NetworkMessage& message) override;
    // 0 while the next record is not due; otherwise what the read phase waits for.
    unsigned getPendingInputSize() override;
    // Appends up to n bytes of the record to the incoming message; the number read.
    int readBytes(unsigned n, bool whole) override;
    void checkPeerClosed() override;

    uint32_t getPlaybackClock() const { return m_connectStart; }
    uint32_t getNextRecordTime() const { return m_nextRecordTime; }

private:
    void stepPlayback();
    // False at the end of the file, a time cut short included.
    bool readRecordTime();
    void endPlayback();
    // Reads up to n bytes of the record into out, as fread_unlocked does; the number read.
    size_t readRecord(uint8_t* out, size_t n);

    FILE* m_replayFile;
    uint32_t m_lastStep;
    uint32_t m_nextRecordTime;
};

#endif
