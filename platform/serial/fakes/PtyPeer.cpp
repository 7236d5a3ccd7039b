/*
 * A worker thread plays the far end of the pseudo-terminal: it polls the master side, records what
 * the port writes and sends back bytes as they fall due. The public methods only change the script
 * or the queue under m_mutex; reading and writing on the master is left to the worker. Each queued
 * byte carries its own due time on the steady clock, so delays and gaps need no sleeping. Calls
 * that must take effect soon also write to an eventfd, which ends the worker's poll early.
 */
#include "platform/serial/fakes/PtyPeer.h"

#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace kv::serial::fake {

namespace {
unsigned BaudOf(speed_t s) {
    switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    // Speeds outside the table give 0, the same value Baud() returns when the settings cannot be
    // read.
    default: return 0;
    }
}
}  // namespace

PtyPeer::PtyPeer() {
    char name[128] = {};
    // The slave end stays open here for the peer's whole life. Without it, the master would report
    // a hang-up whenever the port closed the line between two opens.
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    m_path = name;
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // Run() writes while holding m_mutex, so a full pty buffer must fail the write at once instead
    // of blocking every other caller.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Raw from the start: nothing the peer sends before the port opens may be
    // echoed or translated by the line discipline.
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, because Run() uses both the master and the eventfd straight away.
    m_thread = std::thread([this] { Run(); });
}

PtyPeer::~PtyPeer() {
    // The flag is set before the wake-up, so the worker finds it when poll returns. The
    // descriptors may be closed only after the join, as the worker uses them until then.
    m_stop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_wake);
    ::close(m_slave);
    ::close(m_master);
}

std::string PtyPeer::ComSpec(int number) const { return "COM" + std::to_string(number) + "=" + m_path; }

long long PtyPeer::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PtyPeer::Queue(const std::vector<std::uint8_t>& bytes, int delayMs, int gapMs) {
    // Caller holds m_mutex. Replies keep their order behind what is queued.
    // Behind what is still pending, keeping the gap between bytes.
    long long due = NowMs() + delayMs;
    // With a last byte due at 1000 and a gap of 20, a call at 990 without delay starts at 1020,
    // not 990. Once the queue is empty, m_lastDue no longer counts.
    if (!m_out.empty()) due = std::max(due, m_lastDue + gapMs);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) due += gapMs;
        m_out.push_back({due, bytes[i]});
    }
    if (!bytes.empty()) m_lastDue = due;
}

void PtyPeer::Echo(bool on, int delayMs, int gapMs) {
    std::lock_guard<std::mutex> l(m_mutex);
    m_echo = on;
    m_echoDelay = delayMs;
    m_echoGap = gapMs;
}

void PtyPeer::Reply(std::uint8_t request, std::vector<std::uint8_t> answer, int delayMs, int gapMs) {
    std::lock_guard<std::mutex> l(m_mutex);
    // A second rule for the same request byte replaces the first; answers already queued stay
    // queued.
    m_rules[request] = Rule{std::move(answer), delayMs, gapMs};
}

void PtyPeer::Send(std::vector<std::uint8_t> bytes, int delayMs, int gapMs) {
    {
        std::lock_guard<std::mutex> l(m_mutex);
        Queue(bytes, delayMs, gapMs);
    }
    // The wake-up comes after the lock is released, so the worker can take the mutex at once and
    // work out a new wait.
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(m_wake, &one, sizeof one);
}

void PtyPeer::Chatter(bool on, int periodMs, std::uint8_t value) {
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_chatter = on;
        // Run() steps m_nextChatter by this period until it passes the present; a step of 0 would
        // loop there for ever.
        m_chatterPeriod = periodMs > 0 ? periodMs : 1;
        m_chatterValue = value;
        m_nextChatter = NowMs();
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(m_wake, &one, sizeof one);
}

// Leaves the record of received bytes and the sent count as they are.
void PtyPeer::Silence() {
    std::lock_guard<std::mutex> l(m_mutex);
    m_echo = false;
    m_rules.clear();
    m_chatter = false;
    m_out.clear();
    m_lastDue = 0;
}

std::vector<std::uint8_t> PtyPeer::Received() const {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_received;
}

void PtyPeer::ClearReceived() {
    std::lock_guard<std::mutex> l(m_mutex);
    m_received.clear();
}

bool PtyPeer::WaitReceived(std::size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> l(m_mutex);
    // The wait gives up the mutex, which lets Run() append and notify. Bytes that came in before
    // the call count too.
    return m_cv.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return m_received.size() >= n; });
}

unsigned PtyPeer::Baud() const {
    termios tio{};
    if (tcgetattr(m_master, &tio) != 0) return 0;
    return BaudOf(cfgetospeed(&tio));
}

void PtyPeer::Run() {
    while (!m_stop) {
        // The idle wait in milliseconds. Chatter replaces it, and a pending byte can only shorten
        // it.
        int wait = 50;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            const long long now = NowMs();
            // Write what is due, in order.
            size_t done = 0;
            while (done < m_out.size() && m_out[done].dueMs <= now) {
                const ssize_t k = ::write(m_master, &m_out[done].byte, 1);
                // A byte that could not be written stays at the front and is tried again on the
                // next round, so order is kept.
                if (k != 1) break;
                ++m_sent;
                ++done;
            }
            m_out.erase(m_out.begin(), m_out.begin() + static_cast<long>(done));
            if (m_chatter) {
                // Catches up after a late wake-up: with a period of 2, a next time of 100 and now
                // at 105, three bytes go out and the next is due at 106. A byte that fails to go
                // out is dropped, not counted.
                while (m_nextChatter <= now) {
                    if (::write(m_master, &m_chatterValue, 1) == 1) ++m_sent;
                    m_nextChatter += m_chatterPeriod;
                }
                wait = static_cast<int>(std::max(0LL, m_nextChatter - now));
            }
            if (!m_out.empty()) wait = std::min<int>(wait, static_cast<int>(std::max(0LL, m_out.front().dueMs - now)));
        }
        pollfd p[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int r = ::poll(p, 2, wait);
        if (r <= 0) continue;
        if (p[1].revents & POLLIN) {
            std::uint64_t v;
            // Reading resets the eventfd counter; otherwise each later poll would return at once.
            [[maybe_unused]] ssize_t k = ::read(m_wake, &v, sizeof v);
        }
        if (p[0].revents & POLLIN) {
            std::uint8_t buf[256];
            const ssize_t k = ::read(m_master, buf, sizeof buf);
            if (k <= 0) continue;
            std::lock_guard<std::mutex> l(m_mutex);
            for (ssize_t i = 0; i < k; ++i) {
                const std::uint8_t b = buf[i];
                m_received.push_back(b);
                // The echo is queued before the rule's answer, so a byte that has both comes back
                // first and the answer follows it.
                if (m_echo) Queue({b}, m_echoDelay, m_echoGap);
                auto it = m_rules.find(b);
                if (it != m_rules.end()) Queue(it->second.answer, it->second.delayMs, it->second.gapMs);
            }
            m_cv.notify_all();
        }
    }
}

}  // namespace kv::serial::fake
