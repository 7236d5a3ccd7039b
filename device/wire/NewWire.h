#pragma once
// Wire facts of the newer recorders (the command/acknowledge protocol spoken
// over USB HID and Bluetooth): the 7-in-8 packing codec, the command and
// acknowledge frames, and the blocks a download reads and an upload writes.
// Pure: no I/O, no clock, no code page (texts travel as their 8-bit bytes).
//
// Every decoder here also checks what the frame allows beyond the codec: a
// wire stream whose bytes all have bit 7 set cannot reveal a lost or late byte
// through the codec alone, so a shifted stream would unpack into plausible
// looking numbers. The group headers' unused bits, block letters, device code
// and calendar dates are checked so that such a stream is refused instead.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvwire::newp {

// ---- 7-in-8 packing codec -------------------------------------------------------

// Results of PackData and UnpackData.
enum : int {
    kPackOk = 1,
    kPackLengthMismatch = 2,
    kPackBit7Clear = 3,  // UnpackData: a wire byte had bit 7 clear
};

unsigned GetPackedLength(unsigned n);
unsigned GetUnpackedLength(unsigned m);
// Packs n bytes into dest (GetPackedLength(n) bytes). Null source or n = 0: 1,
// dest untouched.
int PackData(const std::uint8_t* source, unsigned n, std::uint8_t* dest);
// Unpacks m wire bytes into dest (GetUnpackedLength(m) bytes).
int UnpackData(const std::uint8_t* source, unsigned m, std::uint8_t* dest);
// True when every group header of the m packed bytes leaves the bits unused
// by its group clear (a group of k bytes uses header bits 0..k-1) and no group
// is a lone header. A stream that lost or gained a byte almost always fails it.
bool PackedGroupsWellFormed(const std::uint8_t* source, unsigned m);

// ---- Frames ---------------------------------------------------------------------

constexpr std::size_t kCommandSize = 6;
constexpr std::size_t kAckSize = 4;
constexpr std::size_t kIdentityReplySize = 7;
using Command = std::array<std::uint8_t, kCommandSize>;

constexpr Command kIdentityRequest = {'B', 0x8F, 0xFF, 0xFE, 0xFD, 0xFC};
constexpr std::uint8_t kIdentityAnswer = 'H';
constexpr std::uint8_t kAckLetter = 'J';

// Kinds of data of the 'C' command.
enum Kind : std::uint8_t {
    KIND_PATIENT = 1,
    KIND_BP = 2,
    KIND_SPO2 = 3,
    KIND_ALARM = 6,
    KIND_LIST = 7,
};
enum Sub : std::uint8_t { SUB_READ = 1, SUB_WRITE = 2 };

// {'C', code, sub, mode, kind, 0}
Command MakeCommand(std::uint8_t deviceCode, std::uint8_t sub, int mode, std::uint8_t kind);
// The closing command {'K', code, 1, 0, 0, 0}.
Command MakeClose(std::uint8_t deviceCode);
// The first three bytes are {'J', letter, 1}.
bool IsAck(const std::uint8_t* ack, std::uint8_t letter);
bool IsIdentityReply(const std::uint8_t* reply);

// ---- Device code families ------------------------------------------------------

inline bool IsCode(int code, int lo, int hi) { return code >= lo && code <= hi; }
// Alarm block layout and presence by device code and protocol version.
bool HasAlarmBlock(int deviceCode, int protocolVersion);
bool ShortAlarmLayout(int deviceCode, int protocolVersion);

// ---- Calendar -------------------------------------------------------------------

bool IsValidCivil(int year, int month, int day, int hour, int minute, int second = 0);
// Minutes since 1970-01-01 00:00 of a civil date (proleptic Gregorian, no zone).
long long CivilMinutes(int year, int month, int day, int hour, int minute);
struct Civil {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
Civil CivilFromMinutes(long long minutes);

// ---- Blocks ---------------------------------------------------------------------

// Why a block was refused.
enum class Status {
    Ok,
    BadLetter,    // block letter is not the one expected
    BadCode,      // device code byte differs
    BadPacking,   // unpack result not 1, or a malformed group header
    BadFormat,    // record format byte not allowed
    BadDate,      // an impossible date or time
};

// Patient and schedule block: 82 bytes on the wire (2-byte head, 70 packed to 80).
constexpr std::size_t kParamBlockSize = 70;
constexpr std::size_t kParamWireSize = 82;
struct ParamBlock {
    std::string name;  // 8-bit bytes, at most 30
    std::string id;    // at most 11
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int awakeHour = 0, awakeMin = 0, awakeDuration = 0;
    int asleepHour = 0, asleepMin = 0, asleepDuration = 0;
    int specialHourStart = 0, specialMinStart = 0, specialDuration = 0;
    int specialHourEnd = 0, specialMinEnd = 0;
    int byte59 = 0;  // family byte (request letter / 0xFF / 0)
    int autoMode = 0;
    int byte61 = 0;  // display switch byte
    int maxPressure = 0;
    int measureMode = 0;
};
// The 70 unpacked bytes of the block.
void EncodeParamBytes(const ParamBlock& p, std::uint8_t out[kParamBlockSize]);
void DecodeParamBytes(const std::uint8_t in[kParamBlockSize], ParamBlock& p);
// The 82 wire bytes of a received block: head skipped, the rest unpacked.
Status DecodeParamWire(const std::uint8_t* wire, ParamBlock& p);
// The 'D' data block the PC writes: 'D', code, 80 packed bytes.
std::vector<std::uint8_t> EncodeParamDataBlock(const ParamBlock& p, std::uint8_t deviceCode);

// Blood-pressure header 'F': 14 wire bytes.
constexpr std::size_t kBpHeaderWireSize = 14;
struct BpHeader {
    int count = 0;
    bool relative = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // relative format only
};
Status DecodeBpHeader(const std::uint8_t* wire, std::uint8_t deviceCode, BpHeader& h);
// Wire size of one reading record: 12 (relative) or 14 (absolute).
inline std::size_t BpRecordWireSize(bool relative) { return relative ? 12 : 14; }
struct BpRecord {
    int systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    int offset = 0;                                        // relative
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // absolute
    int errorCode = 0;
    int marker = 0;
    int extra = 0;  // absolute: high nibble of byte 11
};
Status DecodeBpRecord(const std::uint8_t* wire, bool relative, BpRecord& r);

// SpO2 header 'G': 16 wire bytes.
constexpr std::size_t kSpO2HeaderWireSize = 16;
struct SpO2Header {
    int count = 0;
    int format = 0;  // 1: 7-byte samples, 2: 9-byte samples
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // format 1
};
Status DecodeSpO2Header(const std::uint8_t* wire, std::uint8_t deviceCode, SpO2Header& h);
inline std::size_t SpO2SampleWireSize(int format) { return format == 1 ? 8 : 11; }
struct SpO2Record {
    int spo2 = 0, pulse = 0;
    int number = 0;  // format 1
    // format 2: the time stamp of the sample (used for the first)
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// firstOfFormat2: the time stamp is checked as a date (it is the SpO2 start).
Status DecodeSpO2Record(const std::uint8_t* wire, int format, bool firstOfFormat2, SpO2Record& s);

// Alarm block: 14 (short) or 28 (long) bytes; 2-byte head on receipt.
constexpr std::size_t kShortAlarmSize = 14;
constexpr std::size_t kLongAlarmSize = 28;
struct AlarmBlock {
    int awakeWarnOnOff = 0, awakeSysMax = 0, awakeSysMin = 0, awakeDiaMax = 0, awakeDiaMin = 0;
    int awakeAvgMax = 0, awakeAvgMin = 0;
    int asleepWarnOnOff = 0, asleepSysMax = 0, asleepSysMin = 0, asleepDiaMax = 0, asleepDiaMin = 0;
    int asleepAvgMax = 0, asleepAvgMin = 0;
};
// withAverages false: the average fields go out as 0 (long layout only).
std::vector<std::uint8_t> EncodeAlarmBytes(const AlarmBlock& a, bool shortLayout, bool withAverages);
void DecodeAlarmBytes(const std::uint8_t* in, bool shortLayout, AlarmBlock& a);
// The 'M' block the PC writes: 'M', code, packed alarm bytes (18 or 34).
std::vector<std::uint8_t> EncodeAlarmDataBlock(const AlarmBlock& a, bool shortLayout, bool withAverages,
                                               std::uint8_t deviceCode);
inline std::size_t AlarmWireSize(bool shortLayout) { return shortLayout ? 18 : 34; }
Status DecodeAlarmWire(const std::uint8_t* wire, bool shortLayout, AlarmBlock& a);
// Caps and floors of a long alarm block read back, by measure mode.
void ClampAlarms(AlarmBlock& a, int measureMode);

// Interval list: 25 wire bytes (2-byte head, 20 packed to 23). At most 19
// entries fit the block: a larger count is cut to 19 (clamped set true).
constexpr std::size_t kListWireSize = 25;
constexpr int kMaxListEntries = 19;
Status DecodeListWire(const std::uint8_t* wire, std::vector<int>& entries, bool* clamped = nullptr);

}  // namespace kvwire::newp
