/*
 * Plays a recorder on the master end of a pseudo-terminal, so a program can open the slave path
 * like a serial port. Start opens the pair and launches one thread running Run, which logs
 * incoming bytes with the line speed and passes wake-up bytes to ServeWakeUp. That answers through
 * WriteBytes, byte by byte, from readings parsed or generated beforehand. Waits and writes keep
 * checking the stop flag and whether the slave is still open, so Stop can join the thread before
 * it closes the descriptor.
 */
#include "tools/r4sim/R4Sim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace r4sim {

using Clock = std::chrono::steady_clock;

// Systolic takes two bytes, high first: 300 becomes 1, 44. The other values get one byte each and
// keep only their low 8 bits. The year is stored as an offset from 2000, so 2026 becomes 26 and
// 2255 is the last that fits.
std::array<std::uint8_t, 12> EncodeReading(const Reading& r) {
    std::array<std::uint8_t, 12> b{};
    b[0] = static_cast<std::uint8_t>((r.systolic >> 8) & 0xFF);
    b[1] = static_cast<std::uint8_t>(r.systolic & 0xFF);
    b[2] = static_cast<std::uint8_t>(r.diastolic);
    b[3] = static_cast<std::uint8_t>(r.pulse);
    b[4] = static_cast<std::uint8_t>(r.mean);
    b[5] = static_cast<std::uint8_t>(r.year - 2000);
    b[6] = static_cast<std::uint8_t>(r.month);
    b[7] = static_cast<std::uint8_t>(r.day);
    b[8] = static_cast<std::uint8_t>(r.hour);
    b[9] = static_cast<std::uint8_t>(r.minute);
    b[10] = static_cast<std::uint8_t>(r.error);
    b[11] = 0;
    return b;
}

// Each line holds user, systolic, diastolic, pulse, mean, date, time and error, as in "2 128 82 70
// 97 2026-03-07 08:15 0". Blank lines and lines starting with # are skipped but still counted, so
// the number in an error message matches the text.
Recording Recording::FromText(const std::string& text) {
    Recording rec;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        Reading r;
        int user = 0;
        char date[32] = {0};
        char time[16] = {0};
        // The widths 31 and 15 leave room for the terminating zero in the two buffers.
        const int got = std::sscanf(line.c_str(), "%d %d %d %d %d %31s %15s %d", &user, &r.systolic, &r.diastolic,
                                    &r.pulse, &r.mean, date, time, &r.error);
        const bool dateOk = got == 8 && std::sscanf(date, "%d-%d-%d", &r.year, &r.month, &r.day) == 3 &&
                            std::sscanf(time, "%d:%d", &r.hour, &r.minute) == 2;
        // The year limits are those of the single offset byte in EncodeReading.
        if (!dateOk || user < 1 || user > 3 || r.year < 2000 || r.year > 2255)
            throw std::runtime_error("readings line " + std::to_string(lineNo) + " is malformed: " + line);
        // The block header announces the number of readings in one byte, hence 255.
        if (rec.users[static_cast<size_t>(user - 1)].size() >= 255)
            throw std::runtime_error("readings line " + std::to_string(lineNo) + ": a user holds at most 255 readings");
        rec.users[static_cast<size_t>(user - 1)].push_back(r);
    }
    return rec;
}

Recording Recording::FromFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return FromText(ss.str());
}

Recording Recording::Generate(int perUser, int year, int month, int day, int hour, int minute) {
    Recording rec;
    for (int u = 0; u < 3; ++u) {
        for (int i = 0; i < perUser && i < 255; ++i) {
            std::tm t{};
            t.tm_year = year - 1900;
            t.tm_mon = month - 1;
            t.tm_mday = day;
            t.tm_hour = hour;
            // The minute may run past 59; timegm carries it over. From 23:50 the second reading
            // has minute 65, which becomes 00:05 on the next day. Working in UTC keeps the steps
            // at 15 minutes across clock changes.
            t.tm_min = minute + 15 * i;
            const time_t secs = timegm(&t);
            std::tm n{};
            gmtime_r(&secs, &n);
            Reading r;
            // The formulas depend only on i and u, so the same arguments give the same data.
            // Systolic starts at 105 and diastolic ends at 86, so the pressures never cross. For i
            // = 1, u = 1 they are 123 and 70, with mean 70 + 53 / 3 = 87.
            r.systolic = 105 + (i * 7 + u * 11) % 50;
            r.diastolic = 62 + (i * 5 + u * 3) % 25;
            r.pulse = 58 + (i * 3 + u) % 35;
            r.mean = r.diastolic + (r.systolic - r.diastolic) / 3;
            r.year = n.tm_year + 1900;
            r.month = n.tm_mon + 1;
            r.day = n.tm_mday;
            r.hour = n.tm_hour;
            r.minute = n.tm_min;
            r.error = (i % 17 == 16) ? 1 : 0;
            rec.users[static_cast<size_t>(u)].push_back(r);
        }
    }
    return rec;
}

// m_silent reads m_opt because options has already been moved from; m_opt must therefore be
// declared before it in the class.
Simulator::Simulator(Options options) : m_opt(std::move(options)), m_silent(m_opt.faults.silent) {}

Simulator::~Simulator() { Stop(); }

// Calling it again while the master is open changes nothing. On failure m_error holds the reason
// and m_master is back at -1, so a later call can try again.
bool Simulator::Start() {
    if (m_master >= 0)
        return true;
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        // The text is built before close, which could overwrite errno.
        m_error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
        return false;
    }
    char name[128] = {0};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = std::string("no slave name: ") + std::strerror(errno);
        ::close(m_master);
        m_master = -1;
        return false;
    }
    m_slavePath = name;
    // A recorder line is 8-bit clean: no echo, no line editing, no translation,
    // whatever the opener sets later.
    termios t{};
    if (tcgetattr(m_master, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(m_master, TCSANOW, &t);
    }
    // With a non-blocking master a full buffer makes write return EAGAIN, so WriteBytes can go on
    // checking for a stop.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_stop = false;
    // Set before the thread starts, because WriteBytes reads it there.
    m_wireFree = Clock::now();
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The order matters: the thread uses m_master until it is joined, so closing comes last. A second
// call finds nothing to join or close.
void Simulator::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

std::vector<Received> Simulator::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

// Reads the speed through the master, which shares its terminal settings with the slave. A failed
// query or an unlisted speed gives 0, which WriteBytes takes as no pacing.
int Simulator::CurrentBaud() const {
    termios t{};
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

// The slave side has no opener any more: the program closed the port. A real
// line would see DTR drop; the recorder stops what it was sending.
bool Simulator::PeerGone() {
    // POLLHUP is reported without being requested, and the zero timeout makes this a pure check.
    pollfd p{m_master, 0, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

// Returns false if a stop or a closed port cut the wait short. Sleeping at most 10 ms at a time
// bounds how late that is noticed.
bool Simulator::WaitMs(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        if (m_stop || PeerGone())
            return false;
        // The cast truncates, so the + 1 below avoids zero-length sleeps during the last
        // millisecond.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left + 1, 10)));
    }
    return true;
}

bool Simulator::WriteBytes(const std::uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (m_opt.paceToBaud) {
            const int baud = CurrentBaud();
            if (baud > 0) {
                // Ten bit times per byte: at 9600 baud about 1.04 ms. The speed is read anew for
                // each byte, so a change in mid-block takes effect at once.
                const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud);
                // A byte starts when the previous one has left the wire, or now if the line has
                // been idle.
                const auto start = std::max(Clock::now(), m_wireFree);
                const auto delivered = start + byteTime;
                std::this_thread::sleep_until(delivered);
                m_wireFree = delivered;
            }
        }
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
    }
    return true;
}

// Echoes the wake-up byte, then checks the speed. At the transfer speed it sends one block per
// requested user: user byte, count, then 12 bytes per reading. Any failed write ends the whole
// answer.
void Simulator::ServeWakeUp(std::uint8_t byte) {
    const Faults& f = m_opt.faults;
    if (!WaitMs(f.echoDelayMs))
        return;
    if (!WriteBytes(&byte, 1))
        return;

    auto userByte = [&](int user) {
        return static_cast<std::uint8_t>(f.wrongUserByte >= 0 ? f.wrongUserByte : 0x10 + user);
    };
    // 0x11 to 0x13 select user 1 to 3; 0x14 asks for all three in turn.
    const int firstUser = byte == 0x14 ? 1 : byte - 0x10;
    // At another speed the answer ends after the echo and one user byte, and no transfer is
    // counted.
    if (CurrentBaud() != m_opt.transferBaud) {
        const std::uint8_t u = userByte(firstUser);
        WriteBytes(&u, 1);
        return;
    }
    ++m_transfers;

    const int lastUser = byte == 0x14 ? 3 : firstUser;
    bool stopArmed = f.stopAfterReadings >= 0;
    for (int user = firstUser; user <= lastUser; ++user) {
        const auto& readings = m_opt.recording.users[static_cast<size_t>(user - 1)];
        const int count = f.emptyUser == user ? 0 : static_cast<int>(std::min<size_t>(readings.size(), 255));
        const std::uint8_t head[2] = {userByte(user), static_cast<std::uint8_t>(count)};
        if (!WriteBytes(head, 2))
            return;
        for (int j = 0; j < count; ++j) {
            const auto bytes = EncodeReading(readings[static_cast<size_t>(j)]);
            // Fires only if the block has a reading at that index: with stopAfterReadings = 5, a
            // block of five is sent whole.
            if (stopArmed && j == f.stopAfterReadings) {
                // At most 11 of the 12 bytes, so the last record is always incomplete.
                const size_t part = static_cast<size_t>(std::clamp(f.stopAfterBytes, 0, 11));
                WriteBytes(bytes.data(), part);
                // Fall silent until the program gives up and closes the port.
                while (!m_stop && !PeerGone())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return;
            }
            if (!WriteBytes(bytes.data(), bytes.size()))
                return;
        }
        // Reached only when the whole block was written; an interrupted one is not counted.
        ++m_blocksSent;
    }
}

void Simulator::Run() {
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        // The 20 ms timeout lets the loop notice m_stop on a quiet line.
        const int r = ::poll(&p, 1, 20);
        if (r <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // Nobody has the slave open (POLLHUP): nothing to serve.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::uint8_t buf[256];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Sampled once per read, so all bytes of a chunk are logged with the same speed.
        const int baud = CurrentBaud();
        {
            // Guards the log against ReceivedBytes, which copies it from the caller's thread. The
            // lock is released before serving, so the log stays readable during a long transfer.
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i)
                m_received.push_back({buf[i], baud});
        }
        // A silent recorder still logs what it receives.
        if (m_silent)
            continue;
        for (ssize_t i = 0; i < n; ++i) {
            // Other bytes are logged but get no answer. The first wake-up byte in the chunk is the
            // one served.
            if (buf[i] >= 0x11 && buf[i] <= 0x14) {
                m_busy = true;
                ServeWakeUp(buf[i]);
                m_busy = false;
                // Whatever the program sent while the recorder was talking
                // (a drain sends nothing) is not a new request.
                break;
            }
        }
    }
}

}  // namespace r4sim
