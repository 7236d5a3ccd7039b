#pragma once
// Wire facts of the TQ7 monitor (also spoken by ZW42X): request bytes, the
// 76-byte header, the 12-byte reading, the 5-byte SpO2 sample and the 71-byte
// upload packet. Pure, like the R2 module whose reading and period rules it
// shares.
#include <array>
#include <cstdint>
#include <string>

#include "casefile/DeviceParams.h"
#include "device/wire/R2Wire.h"

namespace kvwire::tq7 {

constexpr int kBaud = 4800;            // handshakes, TQ7
constexpr int kZw42xBaud = 57600;      // handshakes and transfer, ZW42X
constexpr int kTq7TransferBaud = 115200;
constexpr std::uint8_t kOpenBloodPressure = 'Q';  // download wake-up, blood-pressure mode
constexpr std::uint8_t kOpenMonitoring = 'R';     // download wake-up, monitoring mode
constexpr std::uint8_t kOpenUp = 'U';             // upload wake-up and per-byte acknowledgement
constexpr std::uint8_t kHeaderBloodPressure = 'T';
constexpr std::uint8_t kHeaderMonitoring = 'S';
constexpr std::uint8_t kReadingRequest = 0xEE;
constexpr std::uint8_t kSampleRequestTq7 = 0xDB;
constexpr std::uint8_t kSampleRequestZw42x = 0xF5;
constexpr std::uint8_t kZw42xProbe = 0xF5;        // the probe's handshake, echoed by ZW42X
constexpr size_t kHeaderSize = 76;
constexpr size_t kReadingSize = 12;
constexpr size_t kSampleSize = 5;
constexpr size_t kPacketSize = 71;

// The most SpO2 samples a recording can hold: 48 hours at one a second, and
// a margin. The device's 24-bit count could announce 16.7 million.
constexpr int kMaxSamples = 60 * 3600;

// The block size the device sends after echoing a request; 0 for a request
// that is answered by no block.
size_t BlockSize(std::uint8_t request);

// The R2 header (its bytes 0-69 are R2's layout) with the start second in
// R2's unused byte 47, the reading count one byte later and the SpO2 count.
struct Header : r2::Header {
    int second = 0;
    int sampleCount = 0;  // SpO2 samples (24-bit)
};
// The kHeaderSize bytes after the echo.
Header DecodeHeader(const std::uint8_t* b);
// Start (with its second) into the record; the schedule only in blood-pressure
// mode, the sample count only in monitoring mode.
void HeaderToParams(const Header& h, bool bloodPressureMode, DeviceParams& p);

enum class HeaderCheck { Ok, NoData, BadTime, NoId, TooManySamples };
// What the download may do with the header.
HeaderCheck CheckHeader(const Header& h, bool bloodPressureMode);

// The reading's offset in minutes: in monitoring mode the device counts seconds.
int OffsetMinutes(int deviceOffset, bool bloodPressureMode, int startSecond);

struct Sample {
    int spo2 = 0, pulse = 0, number = 0;
};
Sample DecodeSample(const std::uint8_t* b);  // kSampleSize bytes

// Period code of TQ7: the special period may run across midnight.
int PeriodCode(int S, int specialStart, int specialEnd, int awakeStart, int asleepStart);

std::array<std::uint8_t, kPacketSize> BuildUploadPacket(const DeviceParams& p, const std::string& name8,
                                                         const std::string& id8, const CivilTime& now,
                                                         bool bloodPressureMode);

}  // namespace kvwire::tq7
