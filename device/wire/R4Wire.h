#pragma once
// Wire facts of the R4 recorders: the probe's handshake and its answer test,
// the user request a download opens with, the user block header and the
// 12-byte reading. Pure: no I/O, no clock; the probe, the R4 ports and the R4
// protocol all take their bytes from here.
#include <cstddef>
#include <cstdint>

namespace kvwire::r4 {

constexpr int kProbeBaud = 4800;     // the probe's handshake on a COM port
constexpr int kTransferBaud = 9600;  // the download

// The probe sends the all-users request and waits for an answer.
constexpr std::uint8_t kProbeRequest = 0x14;
// The probe's answer test on the first byte that came and, only after an echo
// of the request, the second (-1: nothing came). Any byte but the echo is an
// R4 answering; the echo counts only when another byte follows it.
constexpr bool IsProbeAnswer(int first, int second) {
    if (first < 0)
        return false;
    if (first != kProbeRequest)
        return true;
    return second >= 0;
}

// A download opens with the user request (user 1 to 3, 4 for all users); the
// recorder echoes it.
constexpr std::uint8_t UserRequest(int user) { return static_cast<std::uint8_t>(0x10 + user); }

// A user block: the user byte, the reading count (0 to 255), the readings.
constexpr std::uint8_t kFirstUserByte = 0x11;
constexpr std::uint8_t kLastUserByte = 0x13;
// The user number (1 to 3) of a block's first byte; 0 when it is no user byte.
constexpr int UserOfBlock(std::uint8_t userByte) {
    return userByte >= kFirstUserByte && userByte <= kLastUserByte ? userByte - 0x10 : 0;
}

constexpr std::size_t kReadingSize = 12;

struct Reading {
    int systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int error = 0;
};
// kReadingSize bytes: systolic big-endian, diastolic, pulse, mean, year - 2000,
// month, day, hour, minute, error code, one unused byte.
Reading DecodeReading(const std::uint8_t* b);

}  // namespace kvwire::r4
