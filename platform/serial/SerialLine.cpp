/*
 * Drives a serial device in raw mode, with time-outs and a close that may come from another
 * thread. The descriptor is non-blocking, and all waiting is done in poll, on the line together
 * with an eventfd. Each operation on the open line enters through Enter, which counts it and
 * copies the descriptors and time-outs, and ends with Leave. Close refuses new operations, signals
 * the eventfd and waits for the count to reach zero before it closes the descriptors, so none is
 * closed while in use.
 */
#include "platform/serial/SerialLine.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kv::serial {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative value as a wait without limit.
int MsUntil(Clock::time_point t) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Writes that would otherwise wait without limit give up after this long.
constexpr int kWriteFloorMs = 10000;

}  // namespace

// The termios B constants are codes and need not equal the rate, so the rate is mapped one by one.
// 0 marks an unsupported rate; it cannot be mistaken for a usable code, since B0 means hang up.
unsigned SpeedCode(DWORD baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

// State shared by the threads that use one line, guarded by the mutex. fd and wakeFd are valid
// together or both -1. The condition variable serves two waits, for busy to reach 0 and for fd to
// become -1, which is why it is signalled with notify_all.
struct SerialLine::Impl {
    mutable std::mutex mutex;
    std::condition_variable idle;
    int fd = -1;
    int wakeFd = -1;       // signalled by Close() to end a waiting read or write
    int busy = 0;          // reads and writes under way
    bool closing = false;
    COMMTIMEOUTS timeouts{};

    // Marks an I/O as under way; false when the line is closed or closing.
    bool Enter(int& fdOut, int& wakeOut, COMMTIMEOUTS& t) {
        std::lock_guard<std::mutex> l(mutex);
        if (fd < 0 || closing) return false;
        // From here until Leave the copied descriptors stay open, because Close waits for the
        // count. Every successful Enter needs exactly one Leave, or Close would wait forever.
        ++busy;
        fdOut = fd;
        wakeOut = wakeFd;
        t = timeouts;
        return true;
    }
    void Leave() {
        std::lock_guard<std::mutex> l(mutex);
        --busy;
        if (busy == 0) idle.notify_all();
    }
};

SerialLine::SerialLine() : d(std::make_unique<Impl>()) {}
SerialLine::~SerialLine() { Close(); }

// Values are checked while the termios copy is filled in, so an unsupported one returns false
// before the line has been touched.
static bool ApplyTo(int fd, const DCB& s) {
    const unsigned speed = SpeedCode(s.BaudRate);
    if (speed == 0) return false;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // The switches below only set bits, so the old ones must go first. cfmakeraw has just chosen
    // CS8, and adding CS7 to that would still mean 8 bits.
    tio.c_cflag &= ~(CRTSCTS | CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    switch (s.ByteSize) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    default: return false;
    }
    switch (s.Parity) {
    case NOPARITY: break;
    case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: tio.c_cflag |= PARENB; break;
    default: return false;
    }
    switch (s.StopBits) {
    case ONESTOPBIT: break;
    case TWOSTOPBITS: tio.c_cflag |= CSTOPB; break;
    default: return false;
    }
    // With both at 0 a read returns at once with what is there; the waiting is left to poll in
    // Read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    // tcsetattr succeeds when any part applied; check the speed took.
    termios back{};
    if (tcgetattr(fd, &back) != 0) return false;
    return cfgetospeed(&back) == speed;
}

// Closes a line that is already open, even if the new open then fails. The members are set only
// after every step has succeeded, so a failure leaves the object closed.
OpenError SerialLine::Open(const std::string& path, const DCB& settings) {
    Close();
    // O_NOCTTY keeps the port from becoming the controlling terminal of the process. O_NONBLOCK
    // keeps open from waiting for a carrier, and it stays on for the reads and writes.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT: case ENXIO: case ENODEV: case ENOTDIR: return OpenError::NoSuchDevice;
        case EACCES: case EPERM: return OpenError::Denied;
        case EBUSY: return OpenError::Busy;
        default: return OpenError::NoSuchDevice;
        }
    }
    auto fail = [fd](OpenError e) {
        ::close(fd);  // releases the lock as well
        return e;
    };
    if (!isatty(fd)) return fail(OpenError::NotATerminal);
    // TIOCEXCL alone does not keep out a second opener running as root.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? OpenError::Busy : OpenError::Denied);
    if (ioctl(fd, TIOCEXCL) != 0) return fail(OpenError::Busy);
    if (!ApplyTo(fd, settings)) {
        // Exclusive mode belongs to the terminal and not to this descriptor, so it is taken back
        // explicitly before the close.
        ioctl(fd, TIOCNXCL);
        return fail(OpenError::Settings);
    }
    // A new eventfd for each opening, so the signal of an earlier Close cannot end a read on the
    // new line.
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ioctl(fd, TIOCNXCL);
        return fail(OpenError::Settings);
    }
    std::lock_guard<std::mutex> l(d->mutex);
    d->fd = fd;
    d->wakeFd = wake;
    d->closing = false;
    return OpenError::None;
}

bool SerialLine::Apply(const DCB& settings) {
    int fd, wake;
    COMMTIMEOUTS t;
    // Only fd is used here; entering keeps Close from shutting it halfway through the change.
    if (!d->Enter(fd, wake, t)) return false;
    const bool ok = ApplyTo(fd, settings);
    d->Leave();
    return ok;
}

void SerialLine::SetTimeouts(const COMMTIMEOUTS& t) {
    std::lock_guard<std::mutex> l(d->mutex);
    // A read or write under way keeps the copy it took in Enter; the new values count from the
    // next one.
    d->timeouts = t;
}

COMMTIMEOUTS SerialLine::Timeouts() const {
    std::lock_guard<std::mutex> l(d->mutex);
    return d->timeouts;
}

bool SerialLine::IsOpen() const {
    std::lock_guard<std::mutex> l(d->mutex);
    return d->fd >= 0 && !d->closing;
}

int SerialLine::Fd() const {
    std::lock_guard<std::mutex> l(d->mutex);
    return d->fd;
}

// Collects up to n bytes and returns what came before a time-out or Close, which may be 0. A
// closed line also gives 0. -1 is returned only for an error before the first byte; after that the
// bytes already received are reported instead.
int SerialLine::Read(void* buffer, std::size_t n) {
    if (n == 0) return 0;
    int fd, wake;
    COMMTIMEOUTS t;
    if (!d->Enter(fd, wake, t)) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    const bool totalLimit = t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0;
    const auto start = Clock::now();
    // A multiplier of 2 and a constant of 100 give a read of 10 bytes 2 * 10 + 100 = 120 ms. The
    // end is fixed once, so bytes that arrive do not extend it.
    const auto totalEnd = start + std::chrono::milliseconds(
        static_cast<long long>(t.ReadTotalTimeoutMultiplier) * static_cast<long long>(n) + t.ReadTotalTimeoutConstant);
    Clock::time_point gapEnd{};
    std::size_t got = 0;
    int result = 0;
    for (;;) {
        // -1 lets poll wait without limit, which remains when neither time-out applies. The gap
        // limit joins in after the first byte, and the shorter one wins: 80 ms left in total and
        // 20 ms of gap wait 20.
        int wait = -1;
        if (totalLimit) wait = MsUntil(totalEnd);
        if (got > 0 && t.ReadIntervalTimeout != 0) {
            const int gap = MsUntil(gapEnd);
            wait = (wait < 0) ? gap : std::min(wait, gap);
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int r = ::poll(p, 2, wait);
        if (r < 0) {
            if (errno == EINTR) continue;
            result = got > 0 ? static_cast<int>(got) : -1;
            break;
        }
        // Tested before the line, so Close wins over bytes still waiting. The eventfd is not read
        // here and stays signalled, so it ends the wait of every other thread as well.
        if (p[1].revents & POLLIN) { result = static_cast<int>(got); break; }  // closed meanwhile
        if (r == 0) { result = static_cast<int>(got); break; }                 // a time-out ran out
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t k = ::read(fd, out + got, n - got);
            if (k > 0) {
                got += static_cast<std::size_t>(k);
                // Each chunk that arrives starts the gap anew.
                gapEnd = Clock::now() + std::chrono::milliseconds(t.ReadIntervalTimeout);
                if (got == n) { result = static_cast<int>(got); break; }
                continue;
            }
            if (k < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (k == 0 || errno == EIO) {
                // The far end has hung up (a pty with nobody on it): behave as a
                // silent line does and wait out the time-out, without spinning.
                int rest = totalLimit ? MsUntil(totalEnd) : 0;
                if (got > 0 && t.ReadIntervalTimeout != 0) rest = std::min(rest, MsUntil(gapEnd));
                pollfd w{wake, POLLIN, 0};
                // Only the eventfd is watched, because a line that has hung up would make poll
                // return at once. Close can still cut this wait short.
                if (rest > 0) ::poll(&w, 1, rest);
                result = static_cast<int>(got);
                break;
            }
            result = got > 0 ? static_cast<int>(got) : -1;
            break;
        }
    }
    d->Leave();
    return result;
}

// True means that the driver has taken all n bytes, not that they have left the port. On false
// some of them may already have been sent.
bool SerialLine::Write(const void* data, std::size_t n) {
    if (n == 0) return true;
    int fd, wake;
    COMMTIMEOUTS t;
    if (!d->Enter(fd, wake, t)) return false;
    // A multiplier of 1 and a constant of 50 give 20 bytes 70 ms. Only when the sum is 0 does the
    // fixed limit apply.
    long long limit = static_cast<long long>(t.WriteTotalTimeoutMultiplier) * static_cast<long long>(n) + t.WriteTotalTimeoutConstant;
    if (limit == 0) limit = kWriteFloorMs;
    const auto end = Clock::now() + std::chrono::milliseconds(limit);
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t sent = 0;
    bool ok = false;
    for (;;) {
        const ssize_t k = ::write(fd, in + sent, n - sent);
        if (k > 0) {
            sent += static_cast<std::size_t>(k);
            if (sent == n) { ok = true; break; }
            continue;
        }
        // EAGAIN means the output buffer is full, so the loop goes on to wait for room or for
        // Close.
        if (k < 0 && errno != EAGAIN && errno != EINTR) break;
        pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
        const int r = ::poll(p, 2, MsUntil(end));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || (p[1].revents & POLLIN) || (p[0].revents & (POLLERR | POLLHUP))) break;
    }
    d->Leave();
    return ok;
}

void SerialLine::Purge() {
    int fd, wake;
    COMMTIMEOUTS t;
    if (!d->Enter(fd, wake, t)) return;
    // Discards both the input not yet read and the output not yet sent.
    tcflush(fd, TCIOFLUSH);
    d->Leave();
}

// On a line that is already closed the first wait is satisfied at once, so calling it again does
// no harm. The destructor relies on that.
void SerialLine::Close() {
    std::unique_lock<std::mutex> l(d->mutex);
    if (d->fd < 0 || d->closing) {
        // Another thread is closing; wait until it is done so the caller can
        // rely on the line being shut when this returns.
        d->idle.wait(l, [this] { return d->fd < 0; });
        return;
    }
    // Must be set before the wait: Enter now refuses, so busy can only fall.
    d->closing = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(d->wakeFd, &one, sizeof one);
    // The wait gives up the mutex, which lets the running operations get into Leave.
    d->idle.wait(l, [this] { return d->busy == 0; });
    ioctl(d->fd, TIOCNXCL);
    ::close(d->fd);
    ::close(d->wakeFd);
    d->fd = -1;
    d->wakeFd = -1;
    d->closing = false;
    // Releases other callers of Close, which wait for fd to be -1.
    d->idle.notify_all();
}

}  // namespace kv::serial
