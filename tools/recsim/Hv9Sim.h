#pragma once
// The HV9 recorder model on a pseudo-terminal (what the program opens as a
// COM port) or on the recorder's end of a Bluetooth socket, served from a
// thread of its own.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tools/recsim/Hv9Model.h"

namespace recsim::hv9 {

class PtySimulator {
public:
    // paceToBaud: each byte takes its 10 bit times at the speed the program set.
    explicit PtySimulator(Options options, bool paceToBaud = true);
    ~PtySimulator();
    PtySimulator(const PtySimulator&) = delete;
    PtySimulator& operator=(const PtySimulator&) = delete;

    // False, with the reason in Error(), when no pseudo-terminal can be had.
    bool Start();
    void Stop();
    const std::string& SlavePath() const { return m_slavePath; }
    const std::string& Error() const { return m_error; }
    Observed Seen() const { return m_recorder.Seen(); }

private:
    class PtyLine;
    Recorder m_recorder;
    bool m_pace;
    int m_master = -1;
    std::string m_slavePath, m_error;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<PtyLine> m_line;
    std::thread m_thread;
};

// Serves an already connected socket (the test's end of a fake Bluetooth
// link) until Stop or until the socket closes. The socket is not owned.
class SocketSimulator {
public:
    SocketSimulator(Options options, int fd);
    ~SocketSimulator();
    SocketSimulator(const SocketSimulator&) = delete;
    SocketSimulator& operator=(const SocketSimulator&) = delete;
    void Stop();
    Observed Seen() const { return m_recorder.Seen(); }

private:
    class SocketLine;
    Recorder m_recorder;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<SocketLine> m_line;
    std::thread m_thread;
};

}  // namespace recsim::hv9
