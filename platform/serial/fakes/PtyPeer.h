#pragma once
// A scripted recorder on the far side of a pseudo-terminal. The program under
// test opens Path() (or a COM name mapped to it through
// KORVELD_EXTRA_COM_PORTS) as a serial port; the peer answers what it is told
// to: echo, fixed replies to request bytes after a delay and with gaps between
// bytes, unsolicited bytes (junk), endless chatter, or silence. It records
// every byte it receives and tells the speed the port set.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv::serial::fake {

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The slave device, e.g. "/dev/pts/7".
    const std::string& Path() const { return m_path; }
    // "COMn=<path>" for KORVELD_EXTRA_COM_PORTS.
    std::string ComSpec(int number) const;

    // Sends every received byte back after delayMs (gapMs between bytes).
    void Echo(bool on, int delayMs = 0, int gapMs = 0);
    // Answers each arrival of `request` with `answer`.
    void Reply(std::uint8_t request, std::vector<std::uint8_t> answer, int delayMs = 0, int gapMs = 0);
    // Sends bytes now (after delayMs), unasked.
    void Send(std::vector<std::uint8_t> bytes, int delayMs = 0, int gapMs = 0);
    // An endless stream of bytes, one every periodMs.
    void Chatter(bool on, int periodMs = 2, std::uint8_t value = 0x5A);
    // Forgets echo, replies, chatter and pending output.
    void Silence();

    std::vector<std::uint8_t> Received() const;
    void ClearReceived();
    // Waits until at least n bytes came in; false after timeoutMs.
    bool WaitReceived(std::size_t n, int timeoutMs) const;
    // Speed the line is set to now (shared termios of the pair), 0 unknown.
    unsigned Baud() const;
    // Bytes sent so far (chatter included).
    std::size_t SentCount() const { return m_sent.load(); }

private:
    struct Pending {
        long long dueMs;
        std::uint8_t byte;
    };
    void Run();
    void Queue(const std::vector<std::uint8_t>& bytes, int delayMs, int gapMs);
    long long NowMs() const;

    int m_master = -1;
    int m_slave = -1;
    int m_wake = -1;
    std::string m_path;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_echo = false;
    int m_echoDelay = 0;
    int m_echoGap = 0;
    struct Rule { std::vector<std::uint8_t> answer; int delayMs; int gapMs; };
    std::map<std::uint8_t, Rule> m_rules;
    bool m_chatter = false;
    int m_chatterPeriod = 2;
    std::uint8_t m_chatterValue = 0x5A;
    long long m_nextChatter = 0;
    std::vector<Pending> m_out;
    long long m_lastDue = 0;
    std::vector<std::uint8_t> m_received;
    std::atomic<std::size_t> m_sent{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace kv::serial::fake
