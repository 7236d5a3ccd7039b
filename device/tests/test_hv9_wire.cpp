// HV9 wire facts against worked examples encoded by hand from the packet
// tables (7-bit groups: a header whose bit i restores bit 7 of data byte i,
// every data byte sent with bit 7 set so that none is zero).
#include <gtest/gtest.h>

#include <vector>

#include "device/wire/Hv9Wire.h"

namespace {

namespace hv9 = kvwire::hv9;
using Bytes = std::vector<std::uint8_t>;

// 7 March 2026 14:05, systolic 123, mean 93, diastolic 80, pulse 72, error 0.
const Bytes kReadingBody = {0x82, 0x87, 0xEA, 0x83, 0x87, 0x8E, 0x85, 0x08, 0x80, 0x80, 0xFB,
                            0x80, 0xDD, 0x80, 0xD0, 0x09, 0x80, 0x80, 0xC8, 0x80, 0x00};

// The first byte selects the kind and the five after it must match exactly; any difference gives
// 0.
TEST(Hv9Wire, OpenAnswers) {
    const struct {
        Bytes answer;
        int kind;
    } rows[] = {
        {{0x02, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}, 1},
        {{0x34, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}, 2},
        {{0x03, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}, 0},  // unknown kind
        {{0x02, 0x8F, 0xFF, 0xFE, 0xFD, 0x00}, 0},  // tail cut short
        {{0x01, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}, 0},  // our own request echoed
    };
    for (const auto& r : rows)
        EXPECT_EQ(hv9::OpenAnswerKind(r.answer.data()), r.kind);
}

// The lengths leave out the type byte in front, so a reading of 21 takes 22 bytes on the wire. A
// length of 0 marks a type that is not known.
TEST(Hv9Wire, BodyLengthsByType) {
    EXPECT_EQ(hv9::BodyLength(7), 21u);
    EXPECT_EQ(hv9::BodyLength(18), 7u);
    EXPECT_EQ(hv9::BodyLength(22), 5u);
    EXPECT_EQ(hv9::BodyLength(85), 72u);
    for (int t : {0, 1, 8, 17, 19, 23, 84, 86, 255})
        EXPECT_EQ(hv9::BodyLength(static_cast<std::uint8_t>(t)), 0u) << t;
}

TEST(Hv9Wire, GroupRestoresBitSevenOnlyWhereTheHeaderSaysSo) {
    const Bytes group = {0xA8, 0x80, 0x9A, 0xFD, 0xDA, 0xF1, 0xFF};
    std::vector<std::uint8_t> out;
    // The second pointer is the last byte of the group, not one past it. Header 0xA8 has bits 3
    // and 5 set, so 0xDA and the final 0xFF keep bit 7, while 0x9A becomes 0x1A. The header's own
    // bit 7 is set merely to keep it from being zero.
    hv9::UnpackGroup(group.data(), group.data() + 6, out);
    EXPECT_EQ(out, (Bytes{0x00, 0x1A, 0x7D, 0xDA, 0x71, 0xFF}));
}

TEST(Hv9Wire, ReadingWorkedExample) {
    // Header 0x82 restores bit 7 of data byte 1, so 0x87 0xEA becomes 0x07 0xEA, high byte first:
    // 2026. In the second group 0x80 0xFB becomes 0x00 0x7B, which is 123. The plain bytes 0x08
    // and 0x09 between the groups are markers.
    const auto r = hv9::DecodeReading(kReadingBody.data());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.day, 7);
    EXPECT_EQ(r.hour, 14);
    EXPECT_EQ(r.minute, 5);
    EXPECT_EQ(r.systolic, 123);
    EXPECT_EQ(r.mean, 93);
    EXPECT_EQ(r.diastolic, 80);
    EXPECT_EQ(r.pulse, 72);
    EXPECT_EQ(r.error, 0);
}

// Separates two failures: a zero that comes too early or not at all breaks the length, while a
// wrong marker leaves lengthOk true. In both cases ok is false.
TEST(Hv9Wire, MalformedReadings) {
    const struct {
        const char* why;
        int at;
        std::uint8_t value;
        bool lengthOk;
    } rows[] = {
        {"zero byte inside the first group", 3, 0x00, false},
        {"zero byte inside the last group", 19, 0x00, false},
        {"no terminating zero", 20, 0x81, false},
        {"first marker not 8", 7, 0x07, true},
        {"second marker not 9", 15, 0x08, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Bytes body = kReadingBody;
        body[static_cast<size_t>(row.at)] = row.value;
        // The row that overwrites byte 20 removes the body's only zero; this one keeps a search
        // for it inside the vector.
        body.push_back(0);  // the buffer's zero after the body
        const auto r = hv9::DecodeReading(body.data());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.lengthOk, row.lengthOk);
    }
}

// The last byte as sent tells the two uses apart: 0xFF marks a recording, 0xFE the recorder's own
// readings. It is still part of the address, ending in ff in one case and 7e in the other.
TEST(Hv9Wire, AddressAndRecordingFlag) {
    const Bytes recording = {0xA8, 0x80, 0x9A, 0xFD, 0xDA, 0xF1, 0xFF, 0x00};
    const auto a = hv9::DecodeAddress(recording.data());
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(a.recording);
    EXPECT_EQ(hv9::AddressText(a.address), "001a7dda71ff");

    // Last data byte 0x7F is sent as 0xFF too: the flag reads the raw byte.
    const Bytes own = {0x88, 0x80, 0x9A, 0xFD, 0xDA, 0xF1, 0xFE, 0x00};
    const auto b = hv9::DecodeAddress(own.data());
    ASSERT_TRUE(b.ok);
    EXPECT_FALSE(b.recording);
    EXPECT_EQ(hv9::AddressText(b.address), "001a7dda717e");

    Bytes zero = recording;
    // A zero among the data bytes means the packet is damaged, since valid ones are sent with bit
    // 7 set.
    zero[2] = 0;
    EXPECT_FALSE(hv9::DecodeAddress(zero.data()).ok);
}

// Four data bytes follow the header, highest first. With no bits to restore, 0x81 0xA0 becomes
// 0x01 0x20, which is 256 + 32 = 288.
TEST(Hv9Wire, Count) {
    const Bytes body = {0x80, 0x80, 0x80, 0x81, 0xA0, 0x00};
    const auto c = hv9::DecodeCount(body.data());
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.count, 288u);
    const Bytes big = {0x85, 0x81, 0x82, 0x83, 0x84, 0x00};  // bit 7 kept on data bytes 0 and 2
    EXPECT_EQ(hv9::DecodeCount(big.data()).count, 0x81028304u);
    Bytes zero = body;
    zero[4] = 0;
    EXPECT_FALSE(hv9::DecodeCount(zero.data()).ok);
}

// Unlike the other bodies this one is plain bytes without groups, so zeros are allowed and end the
// two texts. The ID starts at byte 30, the times at 57, and the count is the last two bytes, high
// one first: 0x01 0x02 is 258.
TEST(Hv9Wire, PatientPacket) {
    Bytes body(72, 0);
    const char name[] = "Li Wei";
    std::copy(name, name + 6, body.begin());
    const char id[] = "A0042";
    std::copy(id, id + 5, body.begin() + 30);
    body[57] = 7;
    body[58] = 30;
    body[59] = 20;
    body[60] = 22;
    body[61] = 15;
    body[62] = 45;
    body[70] = 0x01;
    body[71] = 0x02;
    const auto p = hv9::DecodePatient(body.data());
    EXPECT_EQ(p.name, "Li Wei");
    EXPECT_EQ(p.id, "A0042");
    EXPECT_EQ(p.AwakeStart(), 450);
    EXPECT_EQ(p.AsleepStart(), 1335);
    EXPECT_EQ(p.awakeDuration, 20);
    EXPECT_EQ(p.asleepDuration, 45);
    EXPECT_EQ(p.count, 258);
}

// Only the first byte varies, and a refusal is one above the acceptance for the same type. The
// patient packet, type 85, and unknown types get no acknowledgement at all.
TEST(Hv9Wire, Acknowledgements) {
    using A = std::array<std::uint8_t, 4>;
    EXPECT_EQ(hv9::Acknowledge(7, true), (A{0x10, 0x83, 0xFF, 0xFF}));
    EXPECT_EQ(hv9::Acknowledge(7, false), (A{0x11, 0x83, 0xFF, 0xFF}));
    EXPECT_EQ(hv9::Acknowledge(18, true), (A{0x13, 0x83, 0xFF, 0xFF}));
    EXPECT_EQ(hv9::Acknowledge(18, false), (A{0x14, 0x83, 0xFF, 0xFF}));
    EXPECT_EQ(hv9::Acknowledge(22, true), (A{0x17, 0x83, 0xFF, 0xFF}));
    EXPECT_EQ(hv9::Acknowledge(22, false), (A{0x18, 0x83, 0xFF, 0xFF}));
    EXPECT_FALSE(hv9::Acknowledge(85, true));
    EXPECT_FALSE(hv9::Acknowledge(0, false));
}

// The special period is tested first and includes both of its ends, so 660 gives 3 and 661 falls
// back to 1; -1 means there is none. With awake at 1200 and asleep at 300 the day wraps over
// midnight: 100 and 1250 are awake, 600 is asleep.
TEST(Hv9Wire, PeriodCode) {
    const struct {
        int k, specialStart, specialEnd, awake, asleep, code;
    } rows[] = {
        {600, -1, -1, 420, 1320, 1},   // day
        {1320, -1, -1, 420, 1320, 1},  // the asleep start itself still counts as awake
        {3, -1, -1, 420, 1320, 2},     // night
        {600, 540, 660, 420, 1320, 3}, // inside the special period
        {660, 540, 660, 420, 1320, 3},
        {661, 540, 660, 420, 1320, 1},
        {100, -1, -1, 1200, 300, 1},   // awake after asleep: the wrapped day
        {1250, -1, -1, 1200, 300, 1},
        {600, -1, -1, 1200, 300, 2},
    };
    for (const auto& r : rows)
        EXPECT_EQ(hv9::PeriodCode(r.k, r.specialStart, r.specialEnd, r.awake, r.asleep), r.code)
            << r.k << " " << r.awake << " " << r.asleep;
}

// The special fields stay at their defaults, so a packet built from this sample carries no special
// period.
hv9::Schedule SampleSchedule() {
    hv9::Schedule s;
    s.name = "Wang";
    // Eleven characters fill bytes 30 to 40 completely, right up to the clock at 41, with no room
    // for a closing zero.
    s.id = "12345678901";
    s.isDisplay = 1;
    s.autoMode = 0;
    s.awakeHour = 7;
    s.awakeMin = 0;
    s.awakeDuration = 30;
    s.asleepHour = 22;
    s.asleepMin = 0;
    s.asleepDuration = 60;
    s.awakeStart = 420;
    s.asleepStart = 1320;
    return s;
}

// The packet holds the clock and, six bytes on, the start time five minutes later. Years take two
// bytes, high one first: 0x07EA is 2026 and 0x07EB is 2027.
TEST(Hv9Wire, UploadPacketAcrossMidnight) {
    const auto p = hv9::BuildUploadPacket(SampleSchedule(), {2026, 12, 31, 23, 58, 0});
    EXPECT_EQ(p[0], 'W');
    EXPECT_EQ(p[3], 'g');
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[30], '1');
    EXPECT_EQ(p[40], '1');
    const Bytes clock(p.begin() + 41, p.begin() + 47);
    EXPECT_EQ(clock, (Bytes{0x07, 0xEA, 12, 31, 23, 58}));
    const Bytes start(p.begin() + 47, p.begin() + 53);
    EXPECT_EQ(start, (Bytes{0x07, 0xEB, 1, 1, 0, 3}));
    EXPECT_EQ(p[53], 1);
    EXPECT_EQ(p[54], 24);
    EXPECT_EQ(p[55], 1);
    EXPECT_EQ(p[56], 0);
    EXPECT_EQ(p[57], 7);
    EXPECT_EQ(p[59], 30);
    EXPECT_EQ(p[60], 22);
    EXPECT_EQ(p[62], 60);
    // No special period: every special byte 0xFF.
    for (int i : {63, 64, 65, 66, 67})
        EXPECT_EQ(p[static_cast<size_t>(i)], 0xFF) << i;
    EXPECT_EQ(p[68], 0);
    // The code is taken at the start time, 00:03, not at the clock's 23:58; here both are asleep.
    EXPECT_EQ(p[69], 2);  // K = 3, asleep
}

TEST(Hv9Wire, UploadSpecialPeriodAndUnsetDurations) {
    hv9::Schedule s = SampleSchedule();
    // Zero and negative durations both count as unset and are sent as 0xFF.
    s.awakeDuration = 0;
    s.asleepDuration = -5;
    s.specialHourStart = 9;
    s.specialMinStart = 30;
    s.specialStart = 570;
    s.specialDuration = 10;
    s.specialHourEnd = 11;
    s.specialMinEnd = 0;
    s.specialEnd = 660;
    const auto p = hv9::BuildUploadPacket(s, {2026, 3, 7, 9, 55, 30});
    EXPECT_EQ(p[59], 0xFF);
    EXPECT_EQ(p[62], 0xFF);
    // The duration sits between the start and the end of the period, not after them.
    EXPECT_EQ((Bytes{p[63], p[64], p[65], p[66], p[67]}), (Bytes{9, 30, 10, 11, 0}));
    EXPECT_EQ((Bytes{p[51], p[52]}), (Bytes{10, 0}));  // 10:00:30
    // The start is 10:00, minute 600, which lies within 570 to 660, so special wins although the
    // awake period covers it too.
    EXPECT_EQ(p[69], 3);
}

// The 300-second rows are the step used for an upload's start time, taken over a leap day and over
// the end of a 28-day February. The last row goes backwards, from 00:01 on 1 January into the year
// before.
TEST(Hv9Wire, CalendarAddition) {
    const struct {
        hv9::CivilTime t;
        long long s;
        hv9::CivilTime r;
    } rows[] = {
        {{2024, 2, 28, 23, 58, 0}, 300, {2024, 2, 29, 0, 3, 0}},  // leap day
        {{2026, 2, 28, 23, 58, 0}, 300, {2026, 3, 1, 0, 3, 0}},
        {{2026, 3, 7, 14, 5, 59}, 1, {2026, 3, 7, 14, 6, 0}},
        {{2026, 1, 1, 0, 1, 0}, -120, {2025, 12, 31, 23, 59, 0}},
    };
    for (const auto& row : rows) {
        const auto r = hv9::AddSeconds(row.t, row.s);
        EXPECT_EQ((std::array<int, 6>{r.year, r.month, r.day, r.hour, r.minute, r.second}),
                  (std::array<int, 6>{row.r.year, row.r.month, row.r.day, row.r.hour, row.r.minute, row.r.second}));
    }
}

}  // namespace
