#include "device/wire/TQ7Wire.h"

#include <algorithm>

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
    r2::DecodeStartAndSchedule(b, h);
    h.second = b[47];
    h.count = BE16(b + 71);
    h.sampleCount = LE24(b + 73);
    return h;
}

void HeaderToParams(const Header& h, bool bp, DeviceParams& p) {
    r2::StartToParams(h, p);
    p.SecBegin = h.second;
    p.Count = h.count;
    if (bp) {
        r2::ScheduleToParams(h, p);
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
}  // namespace

// Blood-pressure mode sends R2X's packet without its display switch, with
// this family's period code and the mode letter; monitoring mode only its
// first 47 bytes (name, ID, the PC's time), the current second and the letter.
std::array<std::uint8_t, kPacketSize> BuildUploadPacket(const DeviceParams& p, const std::string& name8,
                                                         const std::string& id8, const CivilTime& now, bool bp) {
    const auto r2x = r2::BuildUploadPacket(p, name8, id8, now, r2::Variant::R2X);
    std::array<std::uint8_t, kPacketSize> b{};
    if (!bp) {
        std::copy(r2x.begin(), r2x.begin() + 47, b.begin());
        b[47] = Low(now.second);
        b[70] = kOpenMonitoring;
        return b;
    }
    std::copy(r2x.begin(), r2x.end(), b.begin());
    b[55] = 0;
    const CivilTime start = AddSeconds(now, 300);
    b[69] = Low(PeriodCode(start.hour * 60 + start.minute, p.SpecialStart, p.SpecialEnd, p.AwakeStart, p.AsleepStart));
    b[70] = kOpenBloodPressure;
    return b;
}

}  // namespace kvwire::tq7
