#pragma once
// Wire facts of the HV9 recorder family, without any I/O: the open handshake,
// the typed packets the recorder sends during a download (their bodies, the
// 7-bit groups that keep every transmitted byte non-zero, the reading,
// address, count and patient packets), the PC's acknowledgements, and the
// 70-byte schedule packet of an upload with its start time and period code.
// The probe, the HV9 ports and CProtocolHV9 all take their bytes from here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/wire/CivilTime.h"

namespace kvwire::hv9 {

// ---- Open handshake -----------------------------------------------------------

// Sent to open the download side (the COM port sends all seven bytes, the
// Bluetooth port the first six in one send).
inline constexpr std::array<std::uint8_t, 7> kOpenRequest = {0x01, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC, 0x00};
inline constexpr std::uint8_t kAnswerPlain = 0x02;     // a recorder without the patient packet
inline constexpr std::uint8_t kAnswerExtended = 0x34;  // also serves the patient packet on 'T'
// 1 for the plain answer, 2 for the extended one, 0 when the six bytes are no
// answer to the open request.
int OpenAnswerKind(const std::uint8_t* six);

// Upload side: the PC sends 0xAA and the recorder answers 'l'; every byte of
// the upload packet is then acknowledged with 'l'.
inline constexpr std::uint8_t kUploadOpen = 0xAA;
inline constexpr std::uint8_t kUploadAck = 'l';
// Asks an extended recorder for its patient packet.
inline constexpr std::uint8_t kPatientRequest = 'T';

// ---- Packets --------------------------------------------------------------------

enum PacketType : std::uint8_t {
    kReading = 7,
    kAddress = 18,
    kCount = 22,
    kPatient = 85,
};
inline constexpr std::size_t kMaxBody = 72;

// Body length of a packet type; 0 for a byte that is no packet type.
std::size_t BodyLength(std::uint8_t type);

// The body length as the parser counts it: the bytes up to and including the
// first zero byte among the first `available` bytes, or available + 1 when
// none of them is zero (the byte after the body is the buffer's zero).
std::size_t CountedLength(const std::uint8_t* body, std::size_t available);

// Appends the end - first data bytes that follow the header byte *first to
// out; bit i of the header (bit 0 first) is bit 7 of data byte i, and a clear
// bit clears bit 7 of that data byte.
void UnpackGroup(const std::uint8_t* first, const std::uint8_t* end, std::vector<std::uint8_t>& out);

// What a packet body says. `ok` false: malformed, to be refused.
struct ReadingPacket {
    bool ok = false;
    bool lengthOk = false;  // false: nothing of it can be used
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int systolic = 0, mean = 0, diastolic = 0, pulse = 0, error = 0;
};
ReadingPacket DecodeReading(const std::uint8_t* body);  // 21 bytes

struct AddressPacket {
    bool ok = false;
    bool recording = false;  // raw body byte 6 is 0xFF: the readings that follow belong to the recording
    std::array<std::uint8_t, 6> address{};
};
AddressPacket DecodeAddress(const std::uint8_t* body);  // 7 bytes
// "%02x" of each byte, lower case.
std::string AddressText(const std::array<std::uint8_t, 6>& address);

struct CountPacket {
    bool ok = false;
    std::uint32_t count = 0;
};
CountPacket DecodeCount(const std::uint8_t* body);  // 5 bytes

struct PatientPacket {
    std::string name;  // ANSI code page bytes up to the first zero
    std::string id;
    int awakeHour = 0, awakeMin = 0, awakeDuration = 0;
    int asleepHour = 0, asleepMin = 0, asleepDuration = 0;
    int count = 0;
    int AwakeStart() const { return awakeHour * 60 + awakeMin; }
    int AsleepStart() const { return asleepHour * 60 + asleepMin; }
};
PatientPacket DecodePatient(const std::uint8_t* body);  // 72 bytes, taken as it comes

// The acknowledgement (accepted true) or refusal of a packet type; none for
// the patient packet and for bytes that are no packet type.
std::optional<std::array<std::uint8_t, 4>> Acknowledge(std::uint8_t type, bool accepted);

// ---- Upload packet -------------------------------------------------------------

inline constexpr std::size_t kUploadLength = 70;

// The recorders' calendar (device/wire/CivilTime.h).
using kvwire::AddSeconds;
using kvwire::CivilMinutes;
using kvwire::CivilTime;
using kvwire::IsValidTime;

struct Schedule {
    std::string name;  // ANSI bytes, already cut to whole characters
    std::string id;
    int isDisplay = 1, autoMode = 1;
    int awakeHour = 0, awakeMin = 0, awakeDuration = 0;
    int asleepHour = 0, asleepMin = 0, asleepDuration = 0;
    int specialHourStart = -1, specialMinStart = -1, specialDuration = 0;
    int specialHourEnd = -1, specialMinEnd = -1;
    int specialStart = -1, specialEnd = -1;  // minutes after midnight, negative when unused
    int awakeStart = 0, asleepStart = 0;     // minutes after midnight
};

// The recorder starts measuring five minutes after it was programmed.
inline constexpr int kStartDelaySeconds = 300;

// 3 special, 1 awake, 2 asleep, for a start at K minutes after midnight.
int PeriodCode(int k, int specialStart, int specialEnd, int awakeStart, int asleepStart);

std::array<std::uint8_t, kUploadLength> BuildUploadPacket(const Schedule& s, const CivilTime& clock);

}  // namespace kvwire::hv9
