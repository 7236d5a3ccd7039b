#include "device/wire/TQ7Wire.h"

namespace kvwire::tq7 {

size_t BlockSize(std::uint8_t request) {
    switch (request) {
    case kHeaderBloodPressure:
    case kHeaderMonitoring: return kHeaderSize;
    case kReadingRequest: return kReadingSize;
    case kSampleRequestTq7:
    case kSampleRequestZw42x: return kSampleSize;
    default: return 0;
    }
}

// Offsets below are header byte numbers minus one: the device's first byte
// after the echo is header byte 1.
Header DecodeHeader(const std::uint8_t* b) {
    Header h;
    h.name = FieldText(b, 30);
    h.id = FieldText(b + 30, 11);
    h.year = BE16(b + 41);
    h.month = b[43];
    h.day = b[44];
    h.hour = b[45];
    h.minute = b[46];
    h.second = b[47];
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
    h.count = BE16(b + 71);
    h.sampleCount = LE24(b + 73);
    return h;
}

void HeaderToParams(const Header& h, bool bp, DeviceParams& p) {
    p.YearBegin = h.year;
    p.MonthBegin = h.month;
    p.DayBegin = h.day;
    p.HourBegin = h.hour;
    p.MinBegin = h.minute;
    p.SecBegin = h.second;
    p.Count = h.count;
    if (bp) {
        p.IsDisplay = h.display;
        p.AutoMode = h.autoMode;
        p.AwakeHour = h.awakeHour;
        p.AwakeMin = h.awakeMin;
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
        p.SpO2DataCount = 0;
    } else {
        p.SpO2DataCount = h.sampleCount;
    }
}

HeaderCheck CheckHeader(const Header& h, bool bp) {
    if (bp ? h.count == 0 : (h.count == 0 && h.sampleCount == 0))
        return HeaderCheck::NoData;
    if (h.year > 2100 || h.month > 12 || h.day > 31 || h.hour > 23 || h.minute > 59)
        return HeaderCheck::BadTime;
    if (h.id.empty())
        return HeaderCheck::NoId;
    if (!bp && h.sampleCount > kMaxSamples)
        return HeaderCheck::TooManySamples;
    return HeaderCheck::Ok;
}

int OffsetMinutes(int deviceOffset, bool bp, int startSecond) {
    return bp ? deviceOffset : (deviceOffset + startSecond) / 60;
}

Sample DecodeSample(const std::uint8_t* b) { return {b[0], b[1], LE24(b + 2)}; }

int PeriodCode(int S, int E, int F, int awakeStart, int asleepStart) {
    if ((E <= S && S <= F && E < F) || (S < F && F < E))
        return 3;
    return r2::AwakeAsleepCode(S, awakeStart, asleepStart);
}

namespace {
std::uint8_t Low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t IntervalByte(int v) { return v <= 0 ? 0xFF : Low(v); }
}  // namespace

std::array<std::uint8_t, kPacketSize> BuildUploadPacket(const DeviceParams& p, const std::string& name8,
                                                         const std::string& id8, const CivilTime& now, bool bp) {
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
    if (!bp) {
        b[47] = Low(now.second);
        b[70] = kOpenMonitoring;
        return b;
    }
    const CivilTime start = AddSeconds(now, 300);
    b[47] = Low(start.year >> 8);
    b[48] = Low(start.year);
    b[49] = Low(start.month);
    b[50] = Low(start.day);
    b[51] = Low(start.hour);
    b[52] = Low(start.minute);
    b[53] = 1;
    b[54] = 24;
    b[55] = 0;
    b[56] = Low(p.AutoMode);
    b[57] = Low(p.AwakeHour);
    b[58] = Low(p.AwakeMin);
    b[59] = IntervalByte(p.AwakeDuration);
    b[60] = Low(p.AsleepHour);
    b[61] = Low(p.AsleepMin);
    b[62] = IntervalByte(p.AsleepDuration);
    b[63] = Low(p.SpecialHourStart);
    b[64] = Low(p.SpecialMinStart);
    if (p.SpecialStart < 0)
        b[63] = b[64] = 0xFF;
    b[65] = IntervalByte(p.SpecialDuration);
    b[66] = Low(p.SpecialHourEnd);
    b[67] = Low(p.SpecialMinEnd);
    if (p.SpecialEnd < 0)
        b[66] = b[67] = 0xFF;
    b[68] = 0;
    b[69] = Low(PeriodCode(start.hour * 60 + start.minute, p.SpecialStart, p.SpecialEnd, p.AwakeStart, p.AsleepStart));
    b[70] = kOpenBloodPressure;
    return b;
}

}  // namespace kvwire::tq7
