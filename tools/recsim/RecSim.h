#pragma once
// A stand-in for a recorder on the far side of a pseudo-terminal. Korveld opens
// the slave side as if it were a COM port; a family model answers on the
// master side the way that family's recorder does, with optional faults, so a
// download or an upload can run end to end without hardware.
//
// The frame (this file) owns the terminal, the device thread, the pacing of
// bytes at the line speed the program set, the log of what the program sent
// and the cut of the line; a model (one per family, see Model) owns the
// conversation. Models are written from the recorders' wire descriptions on
// their own, byte by byte, so that they check the program's decoders instead
// of mirroring them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace recsim {

// One byte the program sent, with the line speed it had set at the time.
struct Received {
    std::uint8_t byte;
    int baud;
};

struct LineOptions {
    // Emulate the time a byte takes on the wire at the line speed the program
    // set (10 bit times per byte, 8N1). Off: write as fast as the pty takes it.
    bool paceToBaud = true;
    // Never answer: the program's bytes are logged and dropped.
    bool silent = false;
    // The cable breaks after this many bytes of a session (counted from the
    // session's first byte, see Line::BeginSession): later bytes are not sent
    // until the model begins a new session. -1: never.
    long long cutAfterBytes = -1;
};

// The device side of the line, handed to the model on the device thread.
class Line {
public:
    // The next byte the program sent, waiting at most timeoutMs. False on the
    // time-out, while nobody has the port open, and when the simulator stops.
    bool Read(std::uint8_t& byte, int timeoutMs);
    // Sends bytes at the program's line speed. False when the program closed
    // the port, the simulator stops, or the line was cut (the bytes past the
    // cut are not sent).
    bool Write(const std::uint8_t* data, size_t n);
    bool Write(std::initializer_list<std::uint8_t> bytes) { return Write(bytes.begin(), bytes.size()); }
    bool Write(const std::vector<std::uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    // Waits; false at once when the program closed the port or the simulator stops.
    bool Wait(int ms);
    // Falls silent until the program closes the port (or the simulator stops).
    void HoldUntilClosed();
    // Drops what the program sent that the model has not read yet.
    void DiscardBuffered();

    // The line speed the program set, 0 when unknown.
    int Baud() const;
    // Nobody holds the slave side open any more: the program closed the port.
    bool PeerGone();
    bool Stopping() const { return m_stop.load(); }

    // A new conversation begins (an open handshake): the cut counts from here.
    void BeginSession();
    bool Cut() const { return m_cut; }

    // Book-keeping the tests read: a transfer (a download or an upload at the
    // family's transfer step) began; one unit of the recording (a user block,
    // a whole recording) was sent in full.
    void TransferStarted() { ++m_transfers; }
    void BlockSent() { ++m_blocks; }

private:
    friend class Simulator;
    bool Fill(int timeoutMs);

    LineOptions m_opt;
    int m_master = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_transfers{0};
    std::atomic<int> m_blocks{0};
    std::deque<std::uint8_t> m_pending;
    long long m_sessionBytes = 0;
    bool m_cut = false;
    std::chrono::steady_clock::time_point m_wireFree;
    mutable std::mutex m_logMutex;
    std::vector<Received> m_received;
};

// A recorder family's conversation. Serve runs on the device thread until
// line.Stopping(); it reads what the program sends and answers through the line.
// Whatever a test wants to read back (a decoded upload, counters) the model
// keeps behind its own lock.
class Model {
public:
    virtual ~Model() = default;
    virtual void Serve(Line& line) = 0;
};

class Simulator {
public:
    explicit Simulator(std::unique_ptr<Model> model, LineOptions options = {});
    virtual ~Simulator();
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
    int BlocksSent() const { return m_line.m_blocks.load(); }
    int TransfersStarted() const { return m_line.m_transfers.load(); }
    // True while the model waits for the program (it is not answering).
    bool Idle() const { return !m_line.m_busy.load(); }
    // Switches the recorder off (silent) or on while it runs.
    void SetSilent(bool silent) { m_line.m_silent = silent; }

    Model& GetModel() { return *m_model; }
    template <class M>
    M& ModelAs() {
        return static_cast<M&>(*m_model);
    }

private:
    std::unique_ptr<Model> m_model;
    Line m_line;
    std::string m_slavePath;
    std::string m_error;
    std::thread m_thread;
};

// Helpers for the models' encoders.
inline void PutBE16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
// Text as the recorder holds it: 8-bit bytes, cut or zero-padded to width.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, size_t width);

}  // namespace recsim
