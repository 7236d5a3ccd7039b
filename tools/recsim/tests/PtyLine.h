#pragma once
// The program's end of a simulator's line for the simulator's own tests: the
// slave side opened raw at a given speed.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace recsim::test {

using Bytes = std::vector<std::uint8_t>;

// The program's end of the line, opened raw at a given speed.
class Line {
public:
    Line(const std::string& path, speed_t speed) {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        if (m_fd < 0)
            return;
        termios t{};
        tcgetattr(m_fd, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(m_fd, TCSANOW, &t);
        // As the program's serial port does: what an earlier opener left
        // unread is not for this one.
        tcflush(m_fd, TCIOFLUSH);
    }
    ~Line() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    void Send(std::uint8_t b) { ASSERT_EQ(::write(m_fd, &b, 1), 1); }
    // Reads until `want` bytes came or the line stayed quiet for quietMs.
    Bytes Receive(size_t want, int quietMs = 300) {
        Bytes out;
        while (out.size() < want) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0)
                break;
            std::uint8_t buf[512];
            const ssize_t n = ::read(m_fd, buf, std::min(sizeof buf, want - out.size()));
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

private:
    int m_fd = -1;
};

}  // namespace recsim::test
