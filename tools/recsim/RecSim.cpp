/*
 * Runs a recorder model on its own thread behind the master side of a pseudo-terminal.
 * Simulator::Start configures the terminal and hands the Line to Model::Serve; Stop raises m_stop,
 * joins the thread and closes the descriptor. Incoming bytes pass through Fill, which logs them
 * and queues them in m_pending, and Read takes them from there one at a time. Outgoing bytes pass
 * through Write, which applies the cut, the pacing and the retries to each byte. The log has a
 * mutex because ReceivedBytes copies it while the device thread appends.
 */
#include "tools/recsim/RecSim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace recsim {

using Clock = std::chrono::steady_clock;

// Text that fills the width gets no terminating zero: with width 3, "AB" gives 41 42 00 and "ABCD"
// gives 41 42 43.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// ---- Line -------------------------------------------------------------------

int Line::Baud() const {
    termios t{};
    // On Linux the master descriptor reports the settings of the slave side, so this is the speed
    // the opener chose. A result of 0 makes Write send without pacing.
    if (tcgetattr(m_master, &t) != 0)
        return 0;
    switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

// A real line would see DTR drop when the program closes the port; on a pty
// the master sees a hang-up while no one holds the slave side.
// What the recorder sent that the closed port did not take must not greet the
// next opener: the terminal keeps it for the slave side otherwise.
bool Line::PeerGone() {
    // No events are requested because poll reports POLLHUP regardless; the zero time-out makes
    // this a check that does not wait.
    pollfd p{m_master, 0, 0};
    const bool gone = ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
    if (gone)
        tcflush(m_master, TCOFLUSH);
    return gone;
}

bool Line::Fill(int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (m_stop)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{m_master, POLLIN, 0};
        // Slices of at most 20 ms let m_stop be noticed during a long time-out. The lower clamp
        // means that even a time-out of 0 polls once.
        const int r = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 20)));
        if (r > 0 && (p.revents & POLLIN)) {
            std::uint8_t buf[512];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0) {
                const int baud = Baud();
                {
                    std::lock_guard<std::mutex> lock(m_logMutex);
                    for (ssize_t i = 0; i < n; ++i)
                        m_received.push_back({buf[i], baud});
                }
                // Silent mode has logged the bytes by now but queues none, so the loop keeps
                // waiting until the time-out.
                if (!m_silent)
                    m_pending.insert(m_pending.end(), buf, buf + n);
                if (!m_pending.empty())
                    return true;
                continue;
            }
        }
        // On a hang-up poll returns at once, so without the sleep this loop would spin until the
        // deadline.
        if (r > 0 && !(p.revents & POLLIN)) {
            // Nobody has the slave open (POLLHUP): nothing to read.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (Clock::now() >= until)
            return false;
    }
}

bool Line::Read(std::uint8_t& byte, int timeoutMs) {
    if (m_pending.empty()) {
        // The flag drops only when the queue has run dry and rises with each byte handed out, so
        // Idle() stays false while a model works on its answer.
        m_busy = false;
        if (!Fill(timeoutMs))
            return false;
    }
    byte = m_pending.front();
    m_pending.pop_front();
    m_busy = true;
    return true;
}

void Line::DiscardBuffered() { m_pending.clear(); }

bool Line::Wait(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        if (m_stop || PeerGone())
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // The cast cuts to whole milliseconds; the added 1 keeps the last fraction from becoming a
        // zero sleep and a busy loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left + 1, 10)));
    }
    return true;
}

void Line::HoldUntilClosed() {
    while (!m_stop && !PeerGone())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void Line::BeginSession() {
    m_sessionBytes = 0;
    m_cut = false;
}

bool Line::Write(const std::uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Checked before each byte: with cutAfterBytes 3, a 5-byte write sends three bytes and
        // returns false, and later writes send nothing until BeginSession resets the count.
        if (m_opt.cutAfterBytes >= 0 && m_sessionBytes >= m_opt.cutAfterBytes) {
            m_cut = true;
            return false;
        }
        if (m_opt.paceToBaud) {
            const int baud = Baud();
            if (baud > 0) {
                // At 9600 baud this is 10,000,000,000 / 9600 = 1,041,666 ns. The byte is written
                // after that time has passed, as a receiver has it only once its last bit is in.
                const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud);
                const auto start = std::max(Clock::now(), m_wireFree);
                const auto delivered = start + byteTime;
                std::this_thread::sleep_until(delivered);
                m_wireFree = delivered;
            }
        }
        // The same byte is retried until the terminal takes it, so a full buffer neither skips nor
        // doubles one.
        for (;;) {
            if (m_stop || PeerGone())
                return false;
            const ssize_t w = ::write(m_master, data + i, 1);
            if (w == 1)
                break;
            if (w < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            // The program's input buffer is full: wait until it reads.
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 20);
        }
        ++m_sessionBytes;
    }
    return true;
}

// ---- Simulator ----------------------------------------------------------------

Simulator::Simulator(std::unique_ptr<Model> model, LineOptions options) : m_model(std::move(model)) {
    m_line.m_opt = options;
    // Held apart from m_opt as an atomic because SetSilent may change it while the device thread
    // reads it.
    m_line.m_silent = options.silent;
}

Simulator::~Simulator() { Stop(); }

bool Simulator::Start() {
    if (m_line.m_master >= 0)
        return true;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        m_error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return false;
    }
    char name[128] = {0};
    if (ptsname_r(master, name, sizeof name) != 0) {
        m_error = std::string("no slave name: ") + std::strerror(errno);
        ::close(master);
        return false;
    }
    m_slavePath = name;
    // A recorder line is 8-bit clean: no echo, no line editing, no translation,
    // whatever the opener sets later.
    termios t{};
    if (tcgetattr(master, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(master, TCSANOW, &t);
    }
    // Write depends on this: a blocking write to a full terminal could not notice m_stop or a
    // closed port.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    m_line.m_master = master;
    // Clearing the flag allows a new Start after Stop. It has to happen before the thread exists,
    // or Serve could see the old value and end at once.
    m_line.m_stop = false;
    m_line.m_wireFree = Clock::now();
    m_thread = std::thread([this] { m_model->Serve(m_line); });
    return true;
}

void Simulator::Stop() {
    // The join comes before the close so that the device thread never uses a closed descriptor. A
    // repeated call does nothing more, which lets the destructor follow an explicit Stop.
    m_line.m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_line.m_master >= 0)
        ::close(m_line.m_master);
    m_line.m_master = -1;
}

std::vector<Received> Simulator::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(m_line.m_logMutex);
    return m_line.m_received;
}

}  // namespace recsim
