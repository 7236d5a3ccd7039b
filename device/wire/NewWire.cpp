/*
 * Converts between the structs of the newer recorders' blocks and their packed wire bytes. A
 * received block goes through the strict Unpack helper into a raw buffer, from which fields are
 * read at fixed offsets; headers also have their letter and device code checked first, and dates
 * are checked where the format carries a start or reading time. Outgoing blocks take the reverse
 * path: raw bytes, then PackData behind a two-byte head. The header of a reading or SpO2 block
 * must be decoded before its records, because it tells which record layout follows. The functions
 * share no state.
 */
#include "device/wire/NewWire.h"

#include <algorithm>
#include <cstring>

#include "device/wire/CivilTime.h"

namespace kvwire::newp {

// ---- Codec ------------------------------------------------------------------------

unsigned GetPackedLength(unsigned n) {
    // Each group of up to seven bytes costs one header byte: n = 10 gives 8 for the full group
    // plus 3 + 1, so 12. The fixed block sizes follow from this: 70 packs to 80, 20 to 23, 12 to
    // 14.
    if (n == 0)
        return 0;
    if (n <= 7)
        return n + 1;
    unsigned m = (n / 7) * 8;
    if (n % 7 != 0)
        m += (n % 7) + 1;
    return m;
}

unsigned GetUnpackedLength(unsigned m) {
    // Inverse of GetPackedLength: m = 12 gives 7 + 3 = 10. A lone header at the end carries no
    // data, so both 8 and 9 give 7.
    if (m <= 8)
        return m < 2 ? 0 : m - 1;
    unsigned n = (m / 8) * 7;
    if (m % 8 != 0)
        n += (m % 8) - 1;
    return n;
}

int PackData(const std::uint8_t* source, unsigned n, std::uint8_t* dest) {
    if (!source || n == 0)
        return kPackOk;
    const unsigned expected = GetPackedLength(n);
    // dest is cleared before source is read, so the two buffers must not overlap.
    std::memset(dest, 0, expected);
    unsigned out = 0;
    for (unsigned start = 0; start < n; start += 7) {
        const unsigned k = std::min(7u, n - start);
        // Bit 7 of the header is set like that of the data bytes, which leaves seven bits to hold
        // the top bits of the group. The bytes 0x07 0xE8 become 0x82 0x87 0xE8: only the second
        // had bit 7 set, so header bit 1 is set.
        std::uint8_t header = 0x80;
        for (unsigned j = 0; j < k; ++j)
            if (source[start + j] & 0x80)
                header |= static_cast<std::uint8_t>(1u << j);
        dest[out++] = header;
        for (unsigned j = 0; j < k; ++j)
            dest[out++] = static_cast<std::uint8_t>(source[start + j] | 0x80);
    }
    return out == expected ? kPackOk : kPackLengthMismatch;
}

int UnpackData(const std::uint8_t* source, unsigned m, std::uint8_t* dest) {
    if (!source || m == 0)
        return kPackOk;
    const unsigned expected = GetUnpackedLength(m);
    if (expected)
        std::memset(dest, 0, expected);
    int result = kPackOk;
    unsigned out = 0;
    // Decodes one group of k data bytes whose header is at `at`. A clear bit 7 is recorded in
    // result but decoding goes on, so dest is filled even when the call reports kPackBit7Clear.
    auto group = [&](unsigned at, unsigned k) {
        const std::uint8_t header = source[at];
        if (!(header & 0x80))
            result = kPackBit7Clear;
        for (unsigned j = 0; j < k; ++j) {
            const std::uint8_t b = source[at + 1 + j];
            if (!(b & 0x80))
                result = kPackBit7Clear;
            dest[out++] = (header & (1u << j)) ? b : static_cast<std::uint8_t>(b & 0x7F);
        }
    };
    const unsigned groups = m / 8;
    for (unsigned g = 0; g < groups; ++g)
        group(g * 8, 7);
    const unsigned r = m % 8;
    // With r = 1 there is only a header left: it is neither read nor reported here, and
    // PackedGroupsWellFormed is what refuses it.
    if (r > 1)
        group(groups * 8, r - 1);
    return out == expected ? result : kPackLengthMismatch;
}

bool PackedGroupsWellFormed(const std::uint8_t* source, unsigned m) {
    if (!source)
        return m == 0;
    // Must come before the loop, where a lone header would give k = 0 and could pass on its bits
    // alone.
    if (m % 8 == 1)
        return false;
    for (unsigned at = 0; at < m; at += 8) {
        const unsigned k = std::min(8u, m - at) - 1;
        // The header bits above the group's k data bytes, bit 7 left out: k = 3 gives 0x7F & ~0x07
        // = 0x78. A full group uses all seven bits, so its mask is 0.
        const std::uint8_t unused = static_cast<std::uint8_t>(0x7F & ~((1u << k) - 1));
        if (source[at] & unused)
            return false;
    }
    return true;
}

// ---- Frames ---------------------------------------------------------------------

Command MakeCommand(std::uint8_t deviceCode, std::uint8_t sub, int mode, std::uint8_t kind) {
    return {'C', deviceCode, sub, static_cast<std::uint8_t>(mode & 0xFF), kind, 0};
}

Command MakeClose(std::uint8_t deviceCode) { return {'K', deviceCode, 1, 0, 0, 0}; }

bool IsAck(const std::uint8_t* ack, std::uint8_t letter) {
    return ack[0] == kAckLetter && ack[1] == letter && ack[2] == 1;
}

bool IsIdentityReply(const std::uint8_t* reply) { return reply[0] == kIdentityAnswer; }

// Codes 81 to 95 have the block at any version, codes 49 to 63 unless the version is 1.
bool HasAlarmBlock(int code, int version) { return IsCode(code, 81, 95) || (IsCode(code, 49, 63) && version != 1); }

// False does not mean the long layout is present; HasAlarmBlock must be asked for that. Codes 49
// to 63 use the short layout at version 2 and the long one at other versions that have the block.
bool ShortAlarmLayout(int code, int version) { return IsCode(code, 49, 63) && version == 2; }

namespace {

int BE16(const std::uint8_t* b) { return (b[0] << 8) | b[1]; }
int BE24(const std::uint8_t* b) { return (b[0] << 16) | (b[1] << 8) | b[2]; }

void PutBE16(std::uint8_t* b, int v) {
    b[0] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    b[1] = static_cast<std::uint8_t>(v & 0xFF);
}

std::string Text(const std::uint8_t* b, std::size_t width) {
    std::size_t n = 0;
    // The width is tested before the byte, since a text that fills its field has no ending zero.
    while (n < width && b[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(b), n);
}

void PutText(std::uint8_t* b, const std::string& s, std::size_t width) {
    // Clearing the field first pads a short text with zeros; a longer one is cut at width bytes.
    std::memset(b, 0, width);
    std::memcpy(b, s.data(), std::min(width, s.size()));
}

// Unpacks a wire span strictly: the codec's own result and the group headers.
bool Unpack(const std::uint8_t* wire, unsigned m, std::uint8_t* out, unsigned n) {
    // n is the room in out, so this test has to come before UnpackData, which writes as many bytes
    // as m implies.
    if (GetUnpackedLength(m) != n)
        return false;
    return UnpackData(wire, m, out) == kPackOk && PackedGroupsWellFormed(wire, m);
}

}  // namespace

// ---- Calendar -------------------------------------------------------------------

bool IsValidCivil(int year, int month, int day, int hour, int minute, int second) {
    // Narrows IsValidTime, which accepts earlier years, so that the minute count of an accepted
    // date is never negative.
    return year >= 1970 && IsValidTime({year, month, day, hour, minute, second});
}

long long CivilMinutes(int year, int month, int day, int hour, int minute) {
    // The qualifier is needed: the plain name would find this namespace's own function, not the
    // shared calendar's. The same holds for CivilFromMinutes below.
    return kvwire::CivilMinutes({year, month, day, hour, minute, 0});
}

Civil CivilFromMinutes(long long minutes) {
    const CivilTime t = kvwire::CivilFromMinutes(minutes);
    return {t.year, t.month, t.day, t.hour, t.minute};
}

// ---- Patient block ----------------------------------------------------------------

void EncodeParamBytes(const ParamBlock& p, std::uint8_t out[kParamBlockSize]) {
    // Bytes that no field fills (64, 65 and 67 to 69) go out as the zeros set here.
    std::memset(out, 0, kParamBlockSize);
    PutText(out, p.name, 30);
    PutText(out + 30, p.id, 11);
    PutBE16(out + 41, p.year);
    // The order of this list is the wire layout: entry i goes to byte 43 + i, so the 19 entries
    // fill bytes 43 to 61. DecodeParamBytes has the same list and both must change together.
    const int bytes[] = {p.month,          p.day,           p.hour,           p.minute,         p.second,
                         p.awakeHour,      p.awakeMin,      p.awakeDuration,  p.asleepHour,     p.asleepMin,
                         p.asleepDuration, p.specialHourStart, p.specialMinStart, p.specialDuration,
                         p.specialHourEnd, p.specialMinEnd, p.byte59,         p.autoMode,       p.byte61};
    for (std::size_t i = 0; i < std::size(bytes); ++i)
        out[43 + i] = static_cast<std::uint8_t>(bytes[i] & 0xFF);
    PutBE16(out + 62, p.maxPressure);
    out[66] = static_cast<std::uint8_t>(p.measureMode & 0xFF);
}

void DecodeParamBytes(const std::uint8_t in[kParamBlockSize], ParamBlock& p) {
    // Nothing is range-checked, and single bytes come back as 0 to 255: a field encoded from -1
    // goes out as 0xFF and reads back as 255.
    p.name = Text(in, 30);
    p.id = Text(in + 30, 11);
    p.year = BE16(in + 41);
    int* fields[] = {&p.month,          &p.day,           &p.hour,           &p.minute,         &p.second,
                     &p.awakeHour,      &p.awakeMin,      &p.awakeDuration,  &p.asleepHour,     &p.asleepMin,
                     &p.asleepDuration, &p.specialHourStart, &p.specialMinStart, &p.specialDuration,
                     &p.specialHourEnd, &p.specialMinEnd, &p.byte59,         &p.autoMode,       &p.byte61};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = in[43 + i];
    p.maxPressure = BE16(in + 62);
    p.measureMode = in[66];
}

Status DecodeParamWire(const std::uint8_t* wire, ParamBlock& p) {
    std::uint8_t raw[kParamBlockSize];
    // Unpacking into a local buffer leaves p untouched when the packing is refused.
    if (!Unpack(wire + 2, 80, raw, kParamBlockSize))
        return Status::BadPacking;
    DecodeParamBytes(raw, p);
    return Status::Ok;
}

std::vector<std::uint8_t> EncodeParamDataBlock(const ParamBlock& p, std::uint8_t deviceCode) {
    std::uint8_t raw[kParamBlockSize];
    EncodeParamBytes(p, raw);
    // Two head bytes plus GetPackedLength(70) = 80, which is exactly what PackData writes from
    // offset 2.
    std::vector<std::uint8_t> out(kParamWireSize);
    out[0] = 'D';
    out[1] = deviceCode;
    PackData(raw, kParamBlockSize, out.data() + 2);
    return out;
}

// ---- Blood pressure -----------------------------------------------------------------

Status DecodeBpHeader(const std::uint8_t* wire, std::uint8_t deviceCode, BpHeader& h) {
    // Letter and code are outside the packed part, so they are tested before unpacking. Up to
    // BadPacking h keeps its old content; with BadDate it already holds the decoded fields.
    if (wire[0] != 'F')
        return Status::BadLetter;
    if (wire[1] != deviceCode)
        return Status::BadCode;
    std::uint8_t raw[10];
    if (!Unpack(wire + 2, 12, raw, 10))
        return Status::BadPacking;
    h = BpHeader{};
    h.count = BE16(raw);
    // Any value other than 1 means absolute records, which carry their own dates; the header's
    // date then stays 0 and is not checked.
    h.relative = raw[2] == 1;
    if (h.relative) {
        h.year = BE16(raw + 3);
        h.month = raw[5];
        h.day = raw[6];
        h.hour = raw[7];
        h.minute = raw[8];
        if (!IsValidCivil(h.year, h.month, h.day, h.hour, h.minute))
            return Status::BadDate;
    }
    return Status::Ok;
}

Status DecodeBpRecord(const std::uint8_t* wire, bool relative, BpRecord& r) {
    std::uint8_t raw[12];
    // These sizes pair with BpRecordWireSize: 12 wire bytes unpack to 10, 14 to 12. Passing the
    // wrong `relative` misreads the record, as the record itself has no letter to check.
    const unsigned n = relative ? 10 : 12;
    if (!Unpack(wire, static_cast<unsigned>(BpRecordWireSize(relative)), raw, n))
        return Status::BadPacking;
    r = BpRecord{};
    r.systolic = BE16(raw);
    r.diastolic = raw[2];
    r.pulse = raw[3];
    r.mean = raw[4];
    if (relative) {
        // A relative record has no date of its own, only this 24-bit offset, so there is no
        // calendar check to make.
        r.offset = BE24(raw + 5);
        r.errorCode = raw[8];
        r.marker = raw[9];
        return Status::Ok;
    }
    r.year = raw[5] + 2000;
    r.month = raw[6];
    r.day = raw[7];
    r.hour = raw[8];
    r.minute = raw[9];
    r.errorCode = raw[10];
    // The last byte holds two values: 0x35 gives extra 3 and marker 5.
    r.extra = raw[11] >> 4;
    r.marker = raw[11] & 0x0F;
    if (!IsValidCivil(r.year, r.month, r.day, r.hour, r.minute))
        return Status::BadDate;
    return Status::Ok;
}

// ---- SpO2 ---------------------------------------------------------------------------

Status DecodeSpO2Header(const std::uint8_t* wire, std::uint8_t deviceCode, SpO2Header& h) {
    if (wire[0] != 'G')
        return Status::BadLetter;
    if (wire[1] != deviceCode)
        return Status::BadCode;
    std::uint8_t raw[12];
    if (!Unpack(wire + 2, 14, raw, 12))
        return Status::BadPacking;
    h = SpO2Header{};
    h.count = BE24(raw);
    h.format = raw[3];
    // Refused here because the format selects the sample size; DecodeSpO2Record itself treats
    // anything but 1 as format 2.
    if (h.format != 1 && h.format != 2)
        return Status::BadFormat;
    if (h.format == 1) {
        h.year = BE16(raw + 4);
        h.month = raw[6];
        h.day = raw[7];
        h.hour = raw[8];
        h.minute = raw[9];
        h.second = raw[10];
        // With no samples the start time is not needed, so an empty header passes even with a zero
        // date. In format 2 the start comes from the first sample instead.
        if (h.count > 0 && !IsValidCivil(h.year, h.month, h.day, h.hour, h.minute, h.second))
            return Status::BadDate;
    }
    return Status::Ok;
}

Status DecodeSpO2Record(const std::uint8_t* wire, int format, bool firstOfFormat2, SpO2Record& s) {
    std::uint8_t raw[9];
    // Matches SpO2SampleWireSize: 8 wire bytes unpack to 7, and 11 to 9 (7 from the full group, 2
    // from the short one).
    const unsigned n = format == 1 ? 7 : 9;
    if (!Unpack(wire, static_cast<unsigned>(SpO2SampleWireSize(format)), raw, n))
        return Status::BadPacking;
    s = SpO2Record{};
    s.spo2 = raw[0];
    s.pulse = raw[1];
    if (format == 1) {
        s.number = BE24(raw + 2);
        return Status::Ok;
    }
    s.year = raw[2] + 2000;
    s.month = raw[3];
    s.day = raw[4];
    s.hour = raw[5];
    s.minute = raw[6];
    s.second = raw[7];
    // Later samples keep their time stamp unchecked, so a caller should not take it for a valid
    // date.
    if (firstOfFormat2 && !IsValidCivil(s.year, s.month, s.day, s.hour, s.minute, s.second))
        return Status::BadDate;
    return Status::Ok;
}

// ---- Alarms -------------------------------------------------------------------------

std::vector<std::uint8_t> EncodeAlarmBytes(const AlarmBlock& a, bool shortLayout, bool withAverages) {
    auto b8 = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    // The short layout puts each on/off byte before its own limits and has no averages, so
    // withAverages has no effect. Systolic limits take two bytes, diastolic ones a single byte.
    if (shortLayout) {
        std::vector<std::uint8_t> out(kShortAlarmSize, 0);
        out[0] = b8(a.awakeWarnOnOff);
        PutBE16(&out[1], a.awakeSysMax);
        PutBE16(&out[3], a.awakeSysMin);
        out[5] = b8(a.awakeDiaMax);
        out[6] = b8(a.awakeDiaMin);
        out[7] = b8(a.asleepWarnOnOff);
        PutBE16(&out[8], a.asleepSysMax);
        PutBE16(&out[10], a.asleepSysMin);
        out[12] = b8(a.asleepDiaMax);
        out[13] = b8(a.asleepDiaMin);
        return out;
    }
    // Here both on/off bytes come first. Bytes 22 to 27 stay 0, as do 8 to 11 and 18 to 21 when
    // the averages are left out.
    std::vector<std::uint8_t> out(kLongAlarmSize, 0);
    out[0] = b8(a.awakeWarnOnOff);
    out[1] = b8(a.asleepWarnOnOff);
    PutBE16(&out[2], a.awakeSysMax);
    PutBE16(&out[4], a.awakeSysMin);
    out[6] = b8(a.awakeDiaMax);
    out[7] = b8(a.awakeDiaMin);
    if (withAverages) {
        PutBE16(&out[8], a.awakeAvgMax);
        PutBE16(&out[10], a.awakeAvgMin);
    }
    PutBE16(&out[12], a.asleepSysMax);
    PutBE16(&out[14], a.asleepSysMin);
    out[16] = b8(a.asleepDiaMax);
    out[17] = b8(a.asleepDiaMin);
    if (withAverages) {
        PutBE16(&out[18], a.asleepAvgMax);
        PutBE16(&out[20], a.asleepAvgMin);
    }
    return out;
}

void DecodeAlarmBytes(const std::uint8_t* in, bool shortLayout, AlarmBlock& a) {
    // The short layout leaves the average fields of `a` as they were, since the struct is not
    // reset first.
    if (shortLayout) {
        a.awakeWarnOnOff = in[0];
        a.awakeSysMax = BE16(in + 1);
        a.awakeSysMin = BE16(in + 3);
        a.awakeDiaMax = in[5];
        a.awakeDiaMin = in[6];
        a.asleepWarnOnOff = in[7];
        a.asleepSysMax = BE16(in + 8);
        a.asleepSysMin = BE16(in + 10);
        a.asleepDiaMax = in[12];
        a.asleepDiaMin = in[13];
        return;
    }
    a.awakeWarnOnOff = in[0];
    a.asleepWarnOnOff = in[1];
    a.awakeSysMax = BE16(in + 2);
    a.awakeSysMin = BE16(in + 4);
    a.awakeDiaMax = in[6];
    a.awakeDiaMin = in[7];
    a.awakeAvgMax = BE16(in + 8);
    a.awakeAvgMin = BE16(in + 10);
    a.asleepSysMax = BE16(in + 12);
    a.asleepSysMin = BE16(in + 14);
    a.asleepDiaMax = in[16];
    a.asleepDiaMin = in[17];
    a.asleepAvgMax = BE16(in + 18);
    a.asleepAvgMin = BE16(in + 20);
}

std::vector<std::uint8_t> EncodeAlarmDataBlock(const AlarmBlock& a, bool shortLayout, bool withAverages,
                                               std::uint8_t deviceCode) {
    const std::vector<std::uint8_t> raw = EncodeAlarmBytes(a, shortLayout, withAverages);
    // The packed size follows the layout: 14 bytes give 2 + 16 = 18, 28 give 2 + 32 = 34, the same
    // sizes AlarmWireSize returns.
    std::vector<std::uint8_t> out(2 + GetPackedLength(static_cast<unsigned>(raw.size())));
    out[0] = 'M';
    out[1] = deviceCode;
    PackData(raw.data(), static_cast<unsigned>(raw.size()), out.data() + 2);
    return out;
}

Status DecodeAlarmWire(const std::uint8_t* wire, bool shortLayout, AlarmBlock& a) {
    const unsigned n = shortLayout ? kShortAlarmSize : kLongAlarmSize;
    // Sized for the long layout so that it serves both; the short one uses its first 14 bytes.
    std::uint8_t raw[kLongAlarmSize];
    if (!Unpack(wire + 2, GetPackedLength(n), raw, n))
        return Status::BadPacking;
    DecodeAlarmBytes(raw, shortLayout, a);
    return Status::Ok;
}

void ClampAlarms(AlarmBlock& a, int measureMode) {
    // The widest caps, kept for every mode other than 1 and 2.
    int sysCap = 270, diaCap = 215, meanCap = 235;
    if (measureMode == 1) {
        sysCap = 200, diaCap = 150, meanCap = 165;
    } else if (measureMode == 2) {
        sysCap = 135, diaCap = 100, meanCap = 110;
    }
    const int sysFloor = 40, diaFloor = 10, meanFloor = 20;
    // Maxima are only lowered and minima only raised. In mode 1 a systolic maximum of 250 becomes
    // 200, one of 180 stays, and a minimum of 0 becomes 40.
    a.awakeSysMax = std::min(a.awakeSysMax, sysCap);
    a.asleepSysMax = std::min(a.asleepSysMax, sysCap);
    a.awakeDiaMax = std::min(a.awakeDiaMax, diaCap);
    a.asleepDiaMax = std::min(a.asleepDiaMax, diaCap);
    a.awakeAvgMax = std::min(a.awakeAvgMax, meanCap);
    a.asleepAvgMax = std::min(a.asleepAvgMax, meanCap);
    a.awakeSysMin = std::max(a.awakeSysMin, sysFloor);
    a.asleepSysMin = std::max(a.asleepSysMin, sysFloor);
    a.awakeDiaMin = std::max(a.awakeDiaMin, diaFloor);
    a.asleepDiaMin = std::max(a.asleepDiaMin, diaFloor);
    a.awakeAvgMin = std::max(a.awakeAvgMin, meanFloor);
    a.asleepAvgMin = std::max(a.asleepAvgMin, meanFloor);
}

// ---- Interval list ------------------------------------------------------------------

Status DecodeListWire(const std::uint8_t* wire, std::vector<int>& entries, bool* clamped) {
    std::uint8_t raw[20];
    // On failure neither entries nor *clamped is written.
    if (!Unpack(wire + 2, 23, raw, 20))
        return Status::BadPacking;
    // The first byte is the count and the other 19 hold the entries.
    int n = raw[0];
    if (clamped)
        *clamped = n > kMaxListEntries;
    // Cut only after clamped was set from the original count: a count of 25 reports true and
    // yields 19 entries. Without the cut the loop would read past raw[19].
    n = std::min(n, kMaxListEntries);
    entries.clear();
    for (int i = 1; i <= n; ++i)
        entries.push_back(raw[i]);
    return Status::Ok;
}

}  // namespace kvwire::newp
