/*
 * Converts between the recorder's fixed byte layouts and the program's records. On download,
 * header bytes become a Header and then DeviceParams, and readings are decoded one at a time; on
 * upload, DeviceParams and the current time become one packet. Both directions use the same
 * offsets for name, ID and schedule, so a change to one must be matched in the other.
 */
#include "device/wire/R2Wire.h"

namespace kvwire {

std::string FieldText(const std::uint8_t* b, size_t width) {
    std::string s;
    // The width is tested first, so a field filled to its end without a NUL is not read past.
    for (size_t i = 0; i < width && b[i] != 0; ++i)
        s.push_back(static_cast<char>(b[i]));
    return s;
}

namespace r2 {

// The reading count is left to the callers because its place differs: byte 70 in DecodeHeader,
// byte 71 in the TQ7 header.
void DecodeStartAndSchedule(const std::uint8_t* b, Header& h) {
    h.name = FieldText(b, 30);
    h.id = FieldText(b + 30, 11);
    h.year = BE16(b + 41);
    h.month = b[43];
    h.day = b[44];
    h.hour = b[45];
    h.minute = b[46];
    h.display = b[55];
    h.autoMode = b[56];
    h.awakeHour = b[57];
    h.awakeMin = b[58];
    h.awakeInterval = b[59];
    h.asleepHour = b[60];
    h.asleepMin = b[61];
    h.asleepInterval = b[62];
    h.specialStartHour = b[63];
    h.specialStartMin = b[64];
    h.specialInterval = b[65];
    h.specialEndHour = b[66];
    h.specialEndMin = b[67];
    h.periodCode = b[69];
}

Header DecodeHeader(const std::uint8_t* b) {
    Header h;
    DecodeStartAndSchedule(b, h);
    h.count = BE16(b + 70);
    return h;
}

void StartToParams(const Header& h, DeviceParams& p) {
    p.YearBegin = h.year;
    p.MonthBegin = h.month;
    p.DayBegin = h.day;
    p.HourBegin = h.hour;
    p.MinBegin = h.minute;
}

void ScheduleToParams(const Header& h, DeviceParams& p) {
    p.IsDisplay = h.display;
    p.AutoMode = h.autoMode;
    p.AwakeHour = h.awakeHour;
    p.AwakeMin = h.awakeMin;
    // Minutes since midnight, the unit PeriodCode compares: 22:30 becomes 1350.
    p.AwakeStart = h.awakeHour * 60 + h.awakeMin;
    p.AwakeDuration = h.awakeInterval;
    p.AsleepHour = h.asleepHour;
    p.AsleepMin = h.asleepMin;
    p.AsleepStart = h.asleepHour * 60 + h.asleepMin;
    p.AsleepDuration = h.asleepInterval;
    p.SpecialHourStart = h.specialStartHour;
    p.SpecialMinStart = h.specialStartMin;
    p.SpecialStart = h.specialStartHour * 60 + h.specialStartMin;
    p.SpecialDuration = h.specialInterval;
    p.SpecialHourEnd = h.specialEndHour;
    p.SpecialMinEnd = h.specialEndMin;
    p.SpecialEnd = h.specialEndHour * 60 + h.specialEndMin;
    p.TimePeriod = h.periodCode;
}

void HeaderToParams(const Header& h, DeviceParams& p) {
    StartToParams(h, p);
    ScheduleToParams(h, p);
    p.Count = h.count;
}

Reading DecodeReading(const std::uint8_t* b) {
    Reading r;
    // The high byte is at 0 and the lower two at 6 and 7: values 1, 0 and 5 give 65541.
    r.offset = (b[0] << 16) | (b[6] << 8) | b[7];
    r.systolic = BE16(b + 1);
    r.diastolic = b[3];
    r.pulse = b[4];
    r.mean = b[5];
    r.error = b[8];
    r.marker = b[9];
    r.included = b[11] == 1;
    return r;
}

int AwakeAsleepCode(int S, int A, int B) {
    // Both ends count as awake: with A = 420 and B = 1320, 1320 gives 1 and 1321 gives 2.
    if (A <= B)
        return (A <= S && S <= B) ? 1 : 2;
    // Here the awake time crosses midnight, so the sleep gap is tested, ends excluded: with A =
    // 600 and B = 120, 120 gives 1 and 121 gives 2.
    return (B < S && S < A) ? 2 : 1;
}

int PeriodCode(int S, int specialStart, int specialEnd, int awakeStart, int asleepStart) {
    // Tested first, so the special period overrides awake and asleep; both its ends belong to it.
    if (specialStart <= S && S <= specialEnd)
        return 3;
    return AwakeAsleepCode(S, awakeStart, asleepStart);
}

namespace {

std::uint8_t Low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t IntervalByte(int v) { return v <= 0 ? 0xFF : Low(v); }

}  // namespace

std::array<std::uint8_t, kPacketSize> BuildUploadPacket(const DeviceParams& p, const std::string& name8,
                                                         const std::string& id8, const CivilTime& now, Variant v) {
    std::array<std::uint8_t, kPacketSize> b{};
    for (size_t i = 0; i < name8.size() && i < 30; ++i)
        b[i] = static_cast<std::uint8_t>(name8[i]);
    for (size_t i = 0; i < id8.size() && i < 11; ++i)
        b[30 + i] = static_cast<std::uint8_t>(id8[i]);
    b[41] = Low(now.year >> 8);
    b[42] = Low(now.year);
    b[43] = Low(now.month);
    b[44] = Low(now.day);
    b[45] = Low(now.hour);
    b[46] = Low(now.minute);
    const CivilTime start = AddSeconds(now, 300);
    b[47] = Low(start.year >> 8);
    b[48] = Low(start.year);
    b[49] = Low(start.month);
    b[50] = Low(start.day);
    b[51] = Low(start.hour);
    b[52] = Low(start.minute);
    b[53] = 1;
    b[54] = 24;
    b[55] = Low(p.IsDisplay);
    b[56] = Low(p.AutoMode);
    b[57] = Low(p.AwakeHour);
    b[58] = Low(p.AwakeMin);
    b[59] = IntervalByte(p.AwakeDuration);
    b[60] = Low(p.AsleepHour);
    b[61] = Low(p.AsleepMin);
    b[62] = IntervalByte(p.AsleepDuration);
    b[63] = Low(p.SpecialHourStart);
    b[64] = Low(p.SpecialMinStart);
    b[65] = Low(p.SpecialDuration);
    b[66] = Low(p.SpecialHourEnd);
    b[67] = Low(p.SpecialMinEnd);
    // R2 blanks all five special bytes when the start, end or interval is unset; R2X blanks each
    // part on its own. This must follow the plain writes above, which it overwrites.
    if (v == Variant::R2) {
        if (p.SpecialStart < 0 || p.SpecialEnd < 0 || p.SpecialDuration < 1)
            for (int i = 63; i <= 67; ++i)
                b[i] = 0xFF;
    } else {
        if (p.SpecialStart < 0)
            b[63] = b[64] = 0xFF;
        if (p.SpecialDuration <= 0)
            b[65] = 0xFF;
        if (p.SpecialEnd < 0)
            b[66] = b[67] = 0xFF;
    }
    b[68] = 0;
    // The code belongs to the start being sent, not to the current time: at 06:57 the start is
    // 07:02, so S = 422, awake for a day from 07:00 to 22:00.
    b[69] = Low(PeriodCode(start.hour * 60 + start.minute, p.SpecialStart, p.SpecialEnd, p.AwakeStart, p.AsleepStart));
    return b;
}

}  // namespace r2
}  // namespace kvwire
