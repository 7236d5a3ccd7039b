#pragma once
// Wire facts of the byte-echo recorders R2 and R2X: the handshake bytes, the
// 72-byte recording header, the 13-byte reading and the 70-byte upload packet.
// Pure: no I/O, no clock, no code page (texts travel as their 8-bit bytes).
// The TQ7 family's blocks build on the same reading and period rules.
#include <array>
#include <cstdint>
#include <string>

#include "casefile/DeviceParams.h"
#include "device/wire/CivilTime.h"

namespace kvwire {

// Big-endian 16-bit and 24-bit numbers, little-endian 24-bit.
inline int BE16(const std::uint8_t* b) { return (b[0] << 8) | b[1]; }
inline int LE24(const std::uint8_t* b) { return b[0] | (b[1] << 8) | (b[2] << 16); }

// 8-bit text of a fixed field: the bytes up to the first NUL.
std::string FieldText(const std::uint8_t* b, size_t width);

namespace r2 {

enum class Variant { R2, R2X };

constexpr int kProbeBaud = 4800;       // handshakes and the R2 transfer
constexpr int kR2xTransferBaud = 115200;
constexpr std::uint8_t kOpenDown = 0x88;   // download wake-up
constexpr std::uint8_t kOpenUp = 0xAA;     // upload wake-up
constexpr std::uint8_t kR2Answer = 0x88;   // R2 echoes the download wake-up...
constexpr std::uint8_t kR2xAnswer = 'l';   // ...R2X answers 'l' to both wake-ups
constexpr std::uint8_t kHeaderRequest = 'T';  // R2X only; R2 sends its header unasked
constexpr std::uint8_t kReadingRequest = 0xEE;
constexpr size_t kHeaderSize = 72;
constexpr size_t kReadingSize = 13;
constexpr size_t kPacketSize = 70;

// The byte that acknowledges an upload byte, and answers the upload wake-up.
constexpr std::uint8_t UploadAck(Variant v) { return v == Variant::R2 ? 0xAA : 'l'; }
// The answer to the download wake-up.
constexpr std::uint8_t DownAnswer(Variant v) { return v == Variant::R2 ? kR2Answer : kR2xAnswer; }

// The recording header, decoded.
struct Header {
    std::string name;  // 8-bit bytes (ANSI code page), NUL-trimmed
    std::string id;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int display = 0, autoMode = 0;
    int awakeHour = 0, awakeMin = 0, awakeInterval = 0;
    int asleepHour = 0, asleepMin = 0, asleepInterval = 0;
    int specialStartHour = 0, specialStartMin = 0, specialInterval = 0;
    int specialEndHour = 0, specialEndMin = 0;
    int periodCode = 0;
    int count = 0;  // readings that follow
};
Header DecodeHeader(const std::uint8_t* b);  // kHeaderSize bytes
// The header's schedule and start into the parameter record (name and ID are
// the caller's: they need the code page).
void HeaderToParams(const Header& h, DeviceParams& p);
// Bytes 0-69 of the header (all but the count): the layout the TQ7 header
// shares, and their parts of the parameter record.
void DecodeStartAndSchedule(const std::uint8_t* b, Header& h);
void StartToParams(const Header& h, DeviceParams& p);
void ScheduleToParams(const Header& h, DeviceParams& p);

// One reading, decoded. The offset is the unsigned 24-bit count of minutes
// from the recording start (seconds for a TQ7 monitoring recording).
struct Reading {
    int offset = 0;
    int systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    int error = 0, marker = 0;
    bool included = false;  // the included byte is 1
};
// Reads the first 12 bytes of a reading (the TQ7 reading is this one without
// its last byte).
Reading DecodeReading(const std::uint8_t* b);

// Period code of a start time of day S (minutes): 3 inside the special period,
// else 1 awake and 2 asleep by the awake start A and asleep start B.
int PeriodCode(int S, int specialStart, int specialEnd, int awakeStart, int asleepStart);
// The awake/asleep half alone.
int AwakeAsleepCode(int S, int awakeStart, int asleepStart);

// The upload packet for the record `p`, with name and ID already converted to
// 8-bit text (cut to 30 and 11 bytes here), the PC's local time `now`.
std::array<std::uint8_t, kPacketSize> BuildUploadPacket(const DeviceParams& p, const std::string& name8,
                                                         const std::string& id8, const CivilTime& now, Variant v);

}  // namespace r2
}  // namespace kvwire
