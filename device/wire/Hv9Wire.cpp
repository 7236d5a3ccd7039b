/*
 * Turns the raw bytes of an HV9 download into packet structs and builds the bytes that go back.
 * BodyLength gives the size of a body from its type byte, the matching decoder checks and unpacks
 * it, and Acknowledge supplies the answer. Reading, address and count bodies are checked for where
 * their first zero falls before a field is read; the patient body is plain bytes at fixed offsets.
 * BuildUploadPacket works the other way, from a schedule to plain bytes. No state is kept between
 * calls.
 */
#include "device/wire/Hv9Wire.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kvwire::hv9 {

int OpenAnswerKind(const std::uint8_t* six) {
    // An answer repeats bytes 1 to 5 of the request, so only its first byte tells the two kinds
    // apart.
    if (std::memcmp(six + 1, kOpenRequest.data() + 1, 5) != 0)
        return 0;
    if (six[0] == kAnswerPlain)
        return 1;
    if (six[0] == kAnswerExtended)
        return 2;
    return 0;
}

std::size_t BodyLength(std::uint8_t type) {
    switch (type) {
    case kReading: return 21;
    case kAddress: return 7;
    case kCount: return 5;
    case kPatient: return 72;
    default: return 0;
    }
}

std::size_t CountedLength(const std::uint8_t* body, std::size_t available) {
    for (std::size_t i = 0; i < available; ++i) {
        if (body[i] == 0)
            return i + 1;
    }
    return available + 1;
}

void UnpackGroup(const std::uint8_t* first, const std::uint8_t* end, std::vector<std::uint8_t>& out) {
    const std::uint8_t header = *first;
    // Data starts at first + 1, so the last byte read is *end itself: end points at the group's
    // last byte, not past it.
    const std::ptrdiff_t n = end - first;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        std::uint8_t b = first[1 + i];
        // The i >= 8 test comes first to keep the shift within the header's eight bits. A set bit
        // keeps the byte as it came: header 0x02 with data 0x87 0xE8 gives 0x07 0xE8, the year
        // 2024.
        if (i >= 8 || !(header & (1u << i)))
            b &= 0x7F;
        out.push_back(b);
    }
}

namespace {

int Be16(const std::vector<std::uint8_t>& d, std::size_t i) { return d[i] << 8 | d[i + 1]; }

}  // namespace

ReadingPacket DecodeReading(const std::uint8_t* body) {
    ReadingPacket r;
    // Well formed: bytes 0-19 are non-zero and byte 20 is the zero.
    r.lengthOk = CountedLength(body, 21) == 21;
    if (!r.lengthOk)
        return r;
    std::vector<std::uint8_t> d;
    d.reserve(15);
    // Headers at bytes 0, 8 and 16 give 6 + 6 + 3 = 15 data bytes; bytes 7 and 15 between the
    // groups are fixed marks.
    UnpackGroup(body + 0, body + 6, d);
    UnpackGroup(body + 8, body + 14, d);
    UnpackGroup(body + 16, body + 19, d);
    r.year = Be16(d, 0);
    r.month = d[2];
    r.day = d[3];
    r.hour = d[4];
    r.minute = d[5];
    r.systolic = Be16(d, 6);
    r.mean = Be16(d, 8);
    r.diastolic = Be16(d, 10);
    r.pulse = Be16(d, 12);
    r.error = d[14];
    // A wrong mark leaves lengthOk and the decoded values in place, so a caller can tell it from a
    // wrong length.
    r.ok = body[7] == 8 && body[15] == 9;
    return r;
}

AddressPacket DecodeAddress(const std::uint8_t* body) {
    AddressPacket a;
    // All seven bytes must be non-zero, which CountedLength reports as 7 + 1 = 8.
    if (CountedLength(body, 7) != 8)
        return a;
    std::vector<std::uint8_t> d;
    UnpackGroup(body, body + 6, d);
    for (std::size_t i = 0; i < 6; ++i)
        a.address[i] = d[i];
    a.recording = body[6] == 0xFF;
    a.ok = true;
    return a;
}

std::string AddressText(const std::array<std::uint8_t, 6>& address) {
    char text[13];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return text;
}

CountPacket DecodeCount(const std::uint8_t* body) {
    CountPacket c;
    if (CountedLength(body, 5) != 6)
        return c;
    std::vector<std::uint8_t> d;
    UnpackGroup(body, body + 4, d);
    // Widened before the shift: a first byte of 0x80 or more moved up 24 bits does not fit a
    // signed int.
    c.count = static_cast<std::uint32_t>(d[0]) << 24 | static_cast<std::uint32_t>(d[1]) << 16 |
              static_cast<std::uint32_t>(d[2]) << 8 | d[3];
    c.ok = true;
    return c;
}

namespace {

std::string TextField(const std::uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

PatientPacket DecodePatient(const std::uint8_t* body) {
    // Zeros are ordinary content here, so there is no length check and no ok flag.
    PatientPacket p;
    p.name = TextField(body, 30);
    p.id = TextField(body + 30, 11);
    p.awakeHour = body[57];
    p.awakeMin = body[58];
    p.awakeDuration = body[59];
    p.asleepHour = body[60];
    p.asleepMin = body[61];
    p.asleepDuration = body[62];
    p.count = body[70] << 8 | body[71];
    return p;
}

std::optional<std::array<std::uint8_t, 4>> Acknowledge(std::uint8_t type, bool accepted) {
    std::uint8_t code = 0;
    switch (type) {
    case kReading: code = accepted ? 0x10 : 0x11; break;
    case kAddress: code = accepted ? 0x13 : 0x14; break;
    case kCount: code = accepted ? 0x17 : 0x18; break;
    default: return std::nullopt;
    }
    return std::array<std::uint8_t, 4>{code, 0x83, 0xFF, 0xFF};
}

// ---- Upload packet ---------------------------------------------------------------

namespace {

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t UnsetIfNotAbove0(int v) { return v > 0 ? Byte(v) : 0xFF; }

}  // namespace

int PeriodCode(int k, int specialStart, int specialEnd, int awakeStart, int asleepStart) {
    // Tested first so that it wins over awake and asleep; with both ends at -1 no minute of the
    // day matches.
    if (specialStart <= k && k <= specialEnd)
        return 3;
    if (awakeStart <= asleepStart)
        return awakeStart <= k && k <= asleepStart ? 1 : 2;
    // The awake span runs over midnight: awake 1320 and asleep 360 give 1 for k = 1400 and 2 for k
    // = 720.
    return k <= asleepStart || k >= awakeStart ? 1 : 2;
}

std::array<std::uint8_t, kUploadLength> BuildUploadPacket(const Schedule& s, const CivilTime& clock) {
    std::array<std::uint8_t, kUploadLength> p{};
    // The array starts zeroed, so a short name is zero-padded, while one of 30 bytes has no ending
    // zero.
    std::memcpy(p.data(), s.name.data(), std::min<std::size_t>(s.name.size(), 30));
    std::memcpy(p.data() + 30, s.id.data(), std::min<std::size_t>(s.id.size(), 11));
    const CivilTime start = AddSeconds(clock, kStartDelaySeconds);
    auto putTime = [&p](std::size_t at, const CivilTime& t) {
        p[at] = Byte(t.year >> 8);
        p[at + 1] = Byte(t.year);
        p[at + 2] = Byte(t.month);
        p[at + 3] = Byte(t.day);
        p[at + 4] = Byte(t.hour);
        p[at + 5] = Byte(t.minute);
    };
    putTime(41, clock);
    putTime(47, start);
    p[53] = 1;
    p[54] = 24;
    p[55] = Byte(s.isDisplay);
    p[56] = Byte(s.autoMode);
    p[57] = Byte(s.awakeHour);
    p[58] = Byte(s.awakeMin);
    p[59] = UnsetIfNotAbove0(s.awakeDuration);
    p[60] = Byte(s.asleepHour);
    p[61] = Byte(s.asleepMin);
    p[62] = UnsetIfNotAbove0(s.asleepDuration);
    const bool noStart = s.specialStart < 0;
    p[63] = noStart ? 0xFF : Byte(s.specialHourStart);
    p[64] = noStart ? 0xFF : Byte(s.specialMinStart);
    p[65] = UnsetIfNotAbove0(s.specialDuration);
    const bool noEnd = s.specialEnd < 0;
    p[66] = noEnd ? 0xFF : Byte(s.specialHourEnd);
    p[67] = noEnd ? 0xFF : Byte(s.specialMinEnd);
    p[68] = 0;
    // Taken from the delayed start, not from clock: programmed at 23:57, the start is 00:02 the
    // next day and k is 2.
    p[69] = Byte(PeriodCode(start.hour * 60 + start.minute, s.specialStart, s.specialEnd, s.awakeStart,
                            s.asleepStart));
    return p;
}

}  // namespace kvwire::hv9
