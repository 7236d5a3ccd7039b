#pragma once
// A stand-in for an R4 blood pressure recorder on the far side of a
// pseudo-terminal. Korveld opens the slave side as if it were a COM port; the
// simulator answers the wake-up byte and streams the stored readings the way
// the recorder does, with optional faults so that every error path of a
// download can be exercised without hardware.
//
// The device side is written on its own, byte by byte, so that it checks the
// program's decoder instead of mirroring it.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace r4sim {

struct Reading {
    int systolic = 0;
    int diastolic = 0;
    int pulse = 0;
    int mean = 0;
    int year = 2026;  // four digits; sent as year - 2000
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int error = 0;
};

// The twelve bytes of one reading as the recorder sends them.
std::array<std::uint8_t, 12> EncodeReading(const Reading& r);

// Readings of the three user slots. The text form, one reading a line:
//   user systolic diastolic pulse mean YYYY-MM-DD HH:MM error
// Blank lines and lines starting with '#' are skipped.
struct Recording {
    std::array<std::vector<Reading>, 3> users;

    // Throws std::runtime_error naming the line on a malformed file.
    static Recording FromText(const std::string& text);
    static Recording FromFile(const std::string& path);
    // perUser readings in every slot, 15 minutes apart from the given start,
    // values varying so that no two neighbours are equal.
    static Recording Generate(int perUser, int year = 2026, int month = 3, int day = 7, int hour = 8, int minute = 0);
};

struct Faults {
    bool silent = false;            // never answer anything
    int echoDelayMs = 2;            // time from the wake-up byte to its echo
    int wrongUserByte = -1;         // 0..255: sent instead of the user byte of every block
    int emptyUser = 0;              // 1..3: that slot reports zero readings
    // Stop in the middle of a reading: after `stopAfterReadings` whole readings
    // of the first block that has that many, send `stopAfterBytes` bytes of the
    // next one, then fall silent until the port is closed. -1 disables.
    int stopAfterReadings = -1;
    int stopAfterBytes = 5;
};

struct Options {
    Recording recording;
    Faults faults;
    // The speed at which the recorder transmits recordings. At any other
    // speed (the probe's) it answers a wake-up byte with the echo and its
    // first user byte only.
    int transferBaud = 9600;
    // Emulate the time a byte takes on the wire at the line speed the program
    // set (10 bit times per byte, 8N1). Off: write as fast as the pty takes it.
    bool paceToBaud = true;
};

// One byte the program sent, with the line speed it had set at the time.
struct Received {
    std::uint8_t byte;
    int baud;
};

class Simulator {
public:
    explicit Simulator(Options options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the pseudo-terminal and starts the device thread. False, with the
    // reason in Error(), when no pseudo-terminal can be had.
    bool Start();
    void Stop();

    // Path of the slave side, e.g. /dev/pts/7: what the program opens.
    const std::string& SlavePath() const { return m_slavePath; }
    const std::string& Error() const { return m_error; }

    // Everything the program sent so far (snapshot).
    std::vector<Received> ReceivedBytes() const;
    // Number of user blocks whose streaming was completed.
    int BlocksSent() const { return m_blocksSent.load(); }
    // Wake-up bytes answered at the transfer speed.
    int TransfersStarted() const { return m_transfers.load(); }
    // True while the recorder is not answering a wake-up byte.
    bool Idle() const { return !m_busy.load(); }
    // Switches the recorder off (silent) or on while it runs.
    void SetSilent(bool silent) { m_silent = silent; }

private:
    void Run();
    int CurrentBaud() const;
    bool WriteBytes(const std::uint8_t* data, size_t n);
    bool WaitMs(int ms);
    bool PeerGone();
    void ServeWakeUp(std::uint8_t byte);

    Options m_opt;
    int m_master = -1;
    std::string m_slavePath;
    std::string m_error;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_blocksSent{0};
    std::atomic<int> m_transfers{0};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_busy{false};
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
    std::chrono::steady_clock::time_point m_wireFree;
};

}  // namespace r4sim
