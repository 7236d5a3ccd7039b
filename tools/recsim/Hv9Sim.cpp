/*
 * Runs one recorder model over two transports. The recorder talks to an abstract Line: FrameLine
 * forwards those calls to the simulator frame's line, while SocketLine implements them with poll,
 * recv and send on a connected socket. In the frame, FrameModel::Serve runs the recorder for as
 * long as the frame's call lasts; on a socket, SocketSimulator runs it on a thread of its own.
 * That thread and Stop share an atomic stop flag, which the line checks in each wait slice so that
 * the join ends soon. MakeFromArgs builds the same model from command-line options.
 */
#include "tools/recsim/Hv9Sim.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace recsim::hv9 {

using Clock = std::chrono::steady_clock;

namespace {

// The frame's line as the recorder model sees it.
class FrameLine : public Line {
public:
    explicit FrameLine(recsim::Line& line) : m_line(line) {}
    bool ReadByte(std::uint8_t& byte, int timeoutMs) override { return m_line.Read(byte, timeoutMs); }
    bool Write(const std::uint8_t* data, std::size_t n) override { return m_line.Write(data, n); }
    bool Wait(int ms) override { return m_line.Wait(ms); }
    int Baud() const override { return m_line.Baud(); }
    bool Gone() override { return m_line.PeerGone(); }
    bool Stopping() override { return m_line.Stopping(); }
    void BeginSession() override { m_line.BeginSession(); }

private:
    recsim::Line& m_line;
};

}  // namespace

void FrameModel::Serve(recsim::Line& line) {
    // The adapter lives on this stack frame, so the recorder may use it only until Serve returns.
    FrameLine adapter(line);
    m_recorder.Serve(adapter);
}

PtySimulator::PtySimulator(Options options, bool paceToBaud)
    : m_sim(std::make_unique<FrameModel>(std::move(options)), recsim::LineOptions{.paceToBaud = paceToBaud}) {}

class SocketSimulator::SocketLine : public Line {
public:
    SocketLine(int fd, const std::atomic<bool>& stop) : m_fd(fd), m_stop(stop) {}

    bool ReadByte(std::uint8_t& byte, int timeoutMs) override {
        // The deadline is fixed once, so interrupted or empty polls don't stretch the timeout.
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (m_stop || m_gone)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd p{m_fd, POLLIN, 0};
            // Slices of at most 10 ms let a stop be noticed during a long timeout. The lower bound
            // matters too: a negative timeout would make poll block without limit. A 25 ms read
            // polls for roughly 10, 10 and 4 ms, then once with 0, so even a timeout of 0 picks up
            // a byte already waiting.
            const int r = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 10)));
            if (r > 0) {
                const ssize_t n = ::recv(m_fd, &byte, 1, 0);
                if (n == 1)
                    return true;
                // A result of 0 means the peer closed its end. EAGAIN and EINTR are no loss of the
                // link and lead to another poll while time is left.
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    m_gone = true;
                    return false;
                }
            }
            if (left <= 0)
                return false;
        }
    }

    bool Write(const std::uint8_t* data, std::size_t n) override {
        if (m_stop || m_gone)
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process. A short send counts as a lost link too.
        if (::send(m_fd, data, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) {
            m_gone = true;
            return false;
        }
        return true;
    }

    // Sleeps in 2 ms steps so that a stop or a lost link cuts the wait short with false. A wait of
    // 0 returns true without looking at either flag.
    bool Wait(int ms) override {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            if (m_stop || m_gone)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    int Baud() const override { return 0; }
    bool Gone() override { return m_gone; }
    bool Stopping() override { return m_stop; }

private:
    int m_fd;
    const std::atomic<bool>& m_stop;
    // Latched by a failed read or write and not reset, so later calls fail at once.
    bool m_gone = false;
};

SocketSimulator::SocketSimulator(Options options, int fd) : m_recorder(std::move(options)) {
    m_line = std::make_unique<SocketLine>(fd, m_stop);
    // The thread starts last because it uses the recorder and the line immediately. The descriptor
    // has to stay open until Stop has returned.
    m_thread = std::thread([this] { m_recorder.Serve(*m_line); });
}

// Joining here keeps the thread from outliving the members it uses; destroying a joinable
// std::thread would also terminate the program.
SocketSimulator::~SocketSimulator() { Stop(); }

// Can be called again: the second call finds nothing to join. It must not run on the serving
// thread, which would be joining itself.
void SocketSimulator::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// ---- Command line ---------------------------------------------------------------

const char kUsage[] =
    "  --generate N            a recording of N readings, 15 minutes apart (default 24)\n"
    "  --own N                 N readings of the user's own before the recording (default 0)\n"
    "  --extended              answer the open with 0x34 and send the patient packet on 'T'\n"
    "  --name TEXT, --id TEXT  the patient packet's name and ID\n"
    "  --no-count              send no count packet\n"
    "  --count N               announce N readings in the count packet\n"
    "  --zero-in-reading K     the first sending of reading K carries a zero byte (refused, sent again)\n"
    "  --bad-marker K          the first sending of reading K has a wrong marker byte\n"
    "  --cut-at N              stop after N bytes of the download's packets, then fall silent\n"
    "  --ack-third-read K      answer upload byte K with 'l' only at the third read\n";

std::unique_ptr<recsim::Model> MakeFromArgs(recsim::Args& args, recsim::LineOptions&) {
    Options opt;
    int n = 24;
    args.IntValue("--generate", n);
    if (n < 0 || n > 100000)
        throw std::runtime_error("--generate takes 0 to 100000 readings");
    // This replaces the whole recording, so it has to come before the options below that set its
    // own readings, name and ID.
    opt.recording = Recording::Generate(n);
    int own = 0;
    if (args.IntValue("--own", own) && own > 0)
        opt.recording.own = Recording::Generate(own, 2026, 3, 1, 7, 30).readings;
    opt.extended = args.Flag("--extended");
    args.Value("--name", opt.recording.patient.name);
    args.Value("--id", opt.recording.patient.id);
    opt.sendCount = !args.Flag("--no-count");
    int v = 0;
    if (args.IntValue("--count", v))
        opt.faults.countOverride = v;
    args.IntValue("--zero-in-reading", opt.faults.zeroInReading);
    args.IntValue("--bad-marker", opt.faults.badMarkerReading);
    if (args.IntValue("--cut-at", v))
        opt.faults.cutAtByte = v;
    args.IntValue("--ack-third-read", opt.faults.ackOnThirdRead);
    return std::make_unique<FrameModel>(std::move(opt));
}

}  // namespace recsim::hv9
