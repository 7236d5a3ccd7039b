#include "tools/recsim/Hv9Sim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace recsim::hv9 {

using Clock = std::chrono::steady_clock;

namespace {

int BaudOf(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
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

}  // namespace

class PtySimulator::PtyLine : public Line {
public:
    PtyLine(int master, bool pace, const std::atomic<bool>& stop) : m_fd(master), m_pace(pace), m_stop(stop) {}

    bool ReadByte(std::uint8_t& byte, int timeoutMs) override {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (m_stop || Gone())
                return false;
            const ssize_t n = ::read(m_fd, &byte, 1);
            if (n == 1)
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 10)));
        }
    }

    bool Write(const std::uint8_t* data, std::size_t n) override {
        for (std::size_t i = 0; i < n; ++i) {
            if (m_pace) {
                const int baud = Baud();
                if (baud > 0) {
                    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud);
                    const auto delivered = std::max(Clock::now(), m_wireFree) + byteTime;
                    std::this_thread::sleep_until(delivered);
                    m_wireFree = delivered;
                }
            }
            for (;;) {
                if (m_stop || Gone())
                    return false;
                const ssize_t w = ::write(m_fd, data + i, 1);
                if (w == 1)
                    break;
                if (w < 0 && errno != EAGAIN && errno != EINTR)
                    return false;
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, 20);
            }
        }
        return true;
    }

    bool Wait(int ms) override {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            if (m_stop || Gone())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    int Baud() const override { return BaudOf(m_fd); }

    // No opener of the slave side any more: the program closed the port.
    bool Gone() override {
        pollfd p{m_fd, 0, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
    }

private:
    int m_fd;
    bool m_pace;
    const std::atomic<bool>& m_stop;
    Clock::time_point m_wireFree = Clock::now();
};

PtySimulator::PtySimulator(Options options, bool paceToBaud) : m_recorder(std::move(options)), m_pace(paceToBaud) {}

PtySimulator::~PtySimulator() { Stop(); }

bool PtySimulator::Start() {
    if (m_master >= 0)
        return true;
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    char name[128] = {0};
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
        return false;
    }
    m_slavePath = name;
    termios t{};
    if (tcgetattr(m_master, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(m_master, TCSANOW, &t);
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_stop = false;
    m_line = std::make_unique<PtyLine>(m_master, m_pace, m_stop);
    m_thread = std::thread([this] { m_recorder.Serve(*m_line, m_stop); });
    return true;
}

void PtySimulator::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_line.reset();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

class SocketSimulator::SocketLine : public Line {
public:
    SocketLine(int fd, const std::atomic<bool>& stop) : m_fd(fd), m_stop(stop) {}

    bool ReadByte(std::uint8_t& byte, int timeoutMs) override {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (m_stop || m_gone)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd p{m_fd, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 10)));
            if (r > 0) {
                const ssize_t n = ::recv(m_fd, &byte, 1, 0);
                if (n == 1)
                    return true;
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
        if (::send(m_fd, data, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) {
            m_gone = true;
            return false;
        }
        return true;
    }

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

private:
    int m_fd;
    const std::atomic<bool>& m_stop;
    bool m_gone = false;
};

SocketSimulator::SocketSimulator(Options options, int fd) : m_recorder(std::move(options)) {
    m_line = std::make_unique<SocketLine>(fd, m_stop);
    m_thread = std::thread([this] { m_recorder.Serve(*m_line, m_stop); });
}

SocketSimulator::~SocketSimulator() { Stop(); }

void SocketSimulator::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace recsim::hv9
