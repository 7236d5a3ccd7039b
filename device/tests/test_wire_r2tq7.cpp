// Wire facts of the byte-echo recorders R2, R2X and TQ7: the worked examples of
// their blocks and packets, and decoders that take any bytes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "device/wire/R2Wire.h"
#include "device/wire/TQ7Wire.h"

namespace {

using namespace kvwire;
using Bytes = std::vector<std::uint8_t>;

TEST(R2Wire, TheWorkedReading) {
    // Thirteen bytes make one reading. 0x78, 0x50, 0x48 and 0x5A are 120, 80, 72 and 90, and 0x3C
    // is the low byte of the offset, 60.
    const Bytes b{0x00, 0x00, 0x78, 0x50, 0x48, 0x5A, 0x00, 0x3C, 0x00, 0x01, 0x00, 0x01, 0x00};
    const r2::Reading r = r2::DecodeReading(b.data());
    EXPECT_EQ(r.systolic, 120);
    EXPECT_EQ(r.diastolic, 80);
    EXPECT_EQ(r.pulse, 72);
    EXPECT_EQ(r.mean, 90);
    EXPECT_EQ(r.offset, 60);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.marker, 1);
    EXPECT_TRUE(r.included);
}

TEST(R2Wire, OffsetIsTwentyFourBitsAndOnlyOneMeansIncluded) {
    Bytes b(13, 0);
    // The top byte of the offset stands at index 0, apart from the two lower ones at 6 and 7, so
    // 0x01, 0x02 and 0x03 must join to 0x010203. A decoder that reads only bytes 6 and 7 passes
    // the worked reading but fails here.
    b[0] = 0x01;
    b[6] = 0x02;
    b[7] = 0x03;
    // Byte 11 holds a nonzero value other than 1, so a plain test for nonzero would wrongly report
    // the reading as included.
    b[11] = 2;
    const r2::Reading r = r2::DecodeReading(b.data());
    EXPECT_EQ(r.offset, 0x010203);
    EXPECT_FALSE(r.included);
}

// Builds the 72-byte header with high bytes first. The copies leave out the terminating zero of
// each literal; the zero fill of the vector ends both texts inside their fields.
Bytes R2Header() {
    Bytes h(72, 0);
    const char name[] = "Mia Lee";
    std::copy(name, name + 7, h.begin());
    const char id[] = "A-17";
    std::copy(id, id + 4, h.begin() + 30);
    h[41] = 0x07, h[42] = 0xEA;  // 2026
    h[43] = 3, h[44] = 7, h[45] = 14, h[46] = 5;
    h[55] = 1, h[56] = 0;
    // Clock times are stored as an hour and a minute byte, followed by the interval: 7:30 and 20
    // minutes.
    h[57] = 7, h[58] = 30, h[59] = 20;
    h[60] = 22, h[61] = 0, h[62] = 60;
    // In the special part the interval stands between the two times: start 10:00, interval 15, end
    // 14:30.
    h[63] = 10, h[64] = 0, h[65] = 15, h[66] = 14, h[67] = 30;
    h[69] = 2;
    h[70] = 0x01, h[71] = 0x2C;  // 300
    return h;
}

TEST(R2Wire, HeaderFillsTheRecord) {
    const Bytes raw = R2Header();
    const r2::Header h = r2::DecodeHeader(raw.data());
    EXPECT_EQ(h.name, "Mia Lee");
    EXPECT_EQ(h.id, "A-17");
    DeviceParams p;
    p.Reset();
    // DecodeHeader only splits the bytes; this second step turns hour and minute pairs into
    // minutes of the day. 7:30 becomes 7 * 60 + 30 = 450, 22:00 becomes 1320 and 14:30 becomes
    // 870.
    r2::HeaderToParams(h, p);
    EXPECT_EQ(p.YearBegin, 2026);
    EXPECT_EQ(p.MonthBegin, 3);
    EXPECT_EQ(p.DayBegin, 7);
    EXPECT_EQ(p.HourBegin, 14);
    EXPECT_EQ(p.MinBegin, 5);
    EXPECT_EQ(p.IsDisplay, 1);
    EXPECT_EQ(p.AutoMode, 0);
    EXPECT_EQ(p.AwakeStart, 450);
    EXPECT_EQ(p.AwakeDuration, 20);
    EXPECT_EQ(p.AsleepStart, 1320);
    EXPECT_EQ(p.AsleepDuration, 60);
    EXPECT_EQ(p.SpecialStart, 600);
    EXPECT_EQ(p.SpecialEnd, 870);
    EXPECT_EQ(p.SpecialDuration, 15);
    EXPECT_EQ(p.TimePeriod, 2);
    EXPECT_EQ(p.Count, 300);
}

TEST(R2Wire, PeriodCodes) {
    // S is a minute of the day. Code 1 is awake, 2 asleep and 3 special, and -1 for both special
    // bounds means there is no special period. With awake from 1320 and asleep from 420, minute
    // 1380 is awake and minute 720 is asleep.
    const struct {
        int S, specialStart, specialEnd, awake, asleep, code;
    } rows[] = {
        {5 * 60 + 30, -1, -1, 420, 1320, 2},  // before the awake start
        {12 * 60, -1, -1, 420, 1320, 1},
        {12 * 60, 600, 840, 420, 1320, 3},    // inside the special period
        {23 * 60, -1, -1, 1320, 420, 1},      // awake start after the asleep start
        {3 * 60, -1, -1, 1320, 420, 1},
        {12 * 60, -1, -1, 1320, 420, 2},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r2::PeriodCode(r.S, r.specialStart, r.specialEnd, r.awake, r.asleep), r.code) << r.S;
}

// The schedule shared by the upload tests: awake from 7:00 every 30 minutes, asleep from 22:00
// with interval 0. The half-filled special part and the zero interval each lead to 0xFF bytes in
// the packets, so changing a value here changes several expectations.
DeviceParams Schedule() {
    DeviceParams p;
    p.Reset();
    p.IsDisplay = 1;
    p.AutoMode = 1;
    p.AwakeHour = 7, p.AwakeMin = 0, p.AwakeStart = 420, p.AwakeDuration = 30;
    p.AsleepHour = 22, p.AsleepMin = 0, p.AsleepStart = 1320, p.AsleepDuration = 0;
    p.SpecialHourStart = 10, p.SpecialMinStart = 0, p.SpecialStart = 600;
    p.SpecialHourEnd = -1, p.SpecialMinEnd = -1, p.SpecialEnd = -1;
    p.SpecialDuration = 15;
    return p;
}

TEST(R2Wire, UploadPacketRollsTheStartOverMidnightAndCutsTheTexts) {
    // The name is five characters longer than its 30-byte field and the ID one longer than its 11
    // bytes. Both must be cut without running into the next field.
    const std::string name35(35, 'N');
    const auto b = r2::BuildUploadPacket(Schedule(), name35, "ID-123456789", {2026, 12, 31, 23, 57, 10}, r2::Variant::R2);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(b[i], 'N') << i;
    EXPECT_EQ(std::string(b.begin() + 30, b.begin() + 41), "ID-12345678");
    // Six bytes of the current time are followed by six of the start, five minutes later: 23:57 on
    // 31 December 2026 gives 00:02 on 1 January 2027, so minute, hour, day, month and year all
    // carry.
    EXPECT_EQ((Bytes{b.begin() + 41, b.begin() + 53}), (Bytes{0x07, 0xEA, 12, 31, 23, 57, 0x07, 0xEB, 1, 1, 0, 2}));
    EXPECT_EQ(b[53], 1);
    EXPECT_EQ(b[54], 24);
    EXPECT_EQ(b[59], 30);
    EXPECT_EQ(b[62], 0xFF) << "an asleep interval of 0 is sent as 0xFF";
    EXPECT_EQ(b[69], 2) << "00:02 is asleep";

    // The unused rest of a short name must be zero, since the packet has no length byte for it
    // that is checked here.
    const auto shortName = r2::BuildUploadPacket(Schedule(), "Mia L", "", {2026, 3, 7, 12, 0, 0}, r2::Variant::R2);
    for (int i = 5; i < 30; ++i)
        EXPECT_EQ(shortName[i], 0) << i;
    // The start is 12:05, between 7:00 and 22:00. The special start of 10:00 has no end, so it
    // does not turn the code into 3.
    EXPECT_EQ(shortName[69], 1);
}

TEST(R2Wire, AnUnsetSpecialPartClearsAllOfItForR2AndOnlyItselfForR2X) {
    const DeviceParams p = Schedule();  // start set, end unset, interval set
    const auto r2 = r2::BuildUploadPacket(p, "", "", {2026, 3, 7, 12, 0, 0}, r2::Variant::R2);
    const auto r2x = r2::BuildUploadPacket(p, "", "", {2026, 3, 7, 12, 0, 0}, r2::Variant::R2X);
    // Bytes 63 to 67 are start hour, start minute, interval, end hour and end minute. With the end
    // missing, R2 sends all five as unset, while R2X keeps 10, 0 and 15.
    EXPECT_EQ((Bytes{r2.begin() + 63, r2.begin() + 68}), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((Bytes{r2x.begin() + 63, r2x.begin() + 68}), (Bytes{10, 0, 15, 0xFF, 0xFF}));
}

// Builds the 76-byte TQ7 header. The date is 31 February, so a test that uses it unpatched also
// relies on the header check not looking at the length of the month.
Bytes Tq7Header(int count, int samples, int second = 30) {
    Bytes h(76, 0);
    const char id[] = "77";
    std::copy(id, id + 2, h.begin() + 30);
    h[41] = 0x07, h[42] = 0xEA;
    h[43] = 2, h[44] = 31, h[45] = 9, h[46] = 0, h[47] = static_cast<std::uint8_t>(second);
    h[55] = 1, h[56] = 1, h[57] = 8, h[58] = 0, h[59] = 15;
    // The two counts have opposite byte order: the reading count is high byte first, the sample
    // count low byte first. 300 samples, 0x00012C, are stored as 0x2C, 0x01, 0x00.
    h[71] = static_cast<std::uint8_t>(count >> 8), h[72] = static_cast<std::uint8_t>(count);
    h[73] = static_cast<std::uint8_t>(samples), h[74] = static_cast<std::uint8_t>(samples >> 8);
    h[75] = static_cast<std::uint8_t>(samples >> 16);
    return h;
}

TEST(Tq7Wire, HeaderChecksOnlyUpperBoundsAndBoundsTheSampleCount) {
    // A patch is the index of one header byte to overwrite with value; -1 leaves the header as
    // built. For the sample bound, 48 * 3600 = 172800 must pass and 0xFFFFFF = 16777215 must not.
    const struct {
        const char* name;
        int count, samples;
        bool bp;
        int patch, value;
        tq7::HeaderCheck check;
    } rows[] = {
        {"31 February passes", 5, 0, true, -1, 0, tq7::HeaderCheck::Ok},
        {"no readings in blood-pressure mode", 0, 300, true, -1, 0, tq7::HeaderCheck::NoData},
        {"samples only in monitoring mode", 0, 300, false, -1, 0, tq7::HeaderCheck::Ok},
        {"nothing at all", 0, 0, false, -1, 0, tq7::HeaderCheck::NoData},
        {"month 13", 5, 0, true, 43, 13, tq7::HeaderCheck::BadTime},
        {"hour 24", 5, 0, true, 45, 24, tq7::HeaderCheck::BadTime},
        {"minute 60", 5, 0, true, 46, 60, tq7::HeaderCheck::BadTime},
        {"empty ID", 5, 0, true, 30, 0, tq7::HeaderCheck::NoId},
        {"48 h at 1 Hz", 0, 48 * 3600, false, -1, 0, tq7::HeaderCheck::Ok},
        {"the largest 24-bit count", 0, 0xFFFFFF, false, -1, 0, tq7::HeaderCheck::TooManySamples},
        {"a huge count in blood-pressure mode is never asked for", 5, 0xFFFFFF, true, -1, 0, tq7::HeaderCheck::Ok},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Bytes raw = Tq7Header(r.count, r.samples);
        if (r.patch >= 0)
            raw[static_cast<size_t>(r.patch)] = static_cast<std::uint8_t>(r.value);
        // The mode is given to the check and not to the decoder, so the same bytes can get two
        // verdicts: no readings and 300 samples is NoData for blood pressure but Ok for
        // monitoring.
        EXPECT_EQ(tq7::CheckHeader(tq7::DecodeHeader(raw.data()), r.bp), r.check);
    }
}

TEST(Tq7Wire, HeaderScheduleOnlyInBloodPressureModeAndSampleCountOnlyInMonitoring) {
    const Bytes raw = Tq7Header(4, 300);
    const tq7::Header h = tq7::DecodeHeader(raw.data());
    EXPECT_EQ(h.count, 4);
    EXPECT_EQ(h.sampleCount, 300);
    EXPECT_EQ(h.second, 30);
    DeviceParams bp, mon;
    bp.Reset();
    mon.Reset();
    // One header fills two records, so every difference below comes from the mode flag alone. 8:00
    // becomes minute 480 in the blood-pressure record only, and the 300 samples reach the
    // monitoring record only.
    tq7::HeaderToParams(h, true, bp);
    tq7::HeaderToParams(h, false, mon);
    EXPECT_EQ(bp.AwakeStart, 480);
    EXPECT_EQ(bp.AwakeDuration, 15);
    EXPECT_EQ(bp.SpO2DataCount, 0);
    EXPECT_EQ(mon.AwakeStart, 0);
    EXPECT_EQ(mon.SpO2DataCount, 300);
    EXPECT_EQ(mon.SecBegin, 30);
    EXPECT_EQ(mon.Count, 4);
}

TEST(Tq7Wire, MonitoringOffsetsCountSecondsAndSamplesAreLittleEndian) {
    // In monitoring mode the offset is in seconds, and the start second is added before the
    // division: (589 + 30) / 60 gives 10, while 589 / 60 gives 9. In blood-pressure mode the
    // offset is in minutes already and is returned unchanged.
    EXPECT_EQ(tq7::OffsetMinutes(600, false, 30), 10);
    EXPECT_EQ(tq7::OffsetMinutes(589, false, 30), 10);
    EXPECT_EQ(tq7::OffsetMinutes(589, false, 0), 9);
    EXPECT_EQ(tq7::OffsetMinutes(600, true, 30), 600);
    const Bytes s{97, 72, 0x01, 0x02, 0x03};
    const tq7::Sample x = tq7::DecodeSample(s.data());
    EXPECT_EQ(x.spo2, 97);
    EXPECT_EQ(x.pulse, 72);
    EXPECT_EQ(x.number, 0x030201);
    EXPECT_EQ(tq7::BlockSize('T'), 76u);
    EXPECT_EQ(tq7::BlockSize('S'), 76u);
    EXPECT_EQ(tq7::BlockSize(0xEE), 12u);
    EXPECT_EQ(tq7::BlockSize(0xDB), 5u);
    EXPECT_EQ(tq7::BlockSize(0xF5), 5u);
    // A first byte that starts no known block has size 0, so a caller must handle 0 as unknown and
    // not as a length to read.
    EXPECT_EQ(tq7::BlockSize(0x00), 0u);
}

TEST(Tq7Wire, PeriodCodeKnowsASpecialPeriodAcrossMidnight) {
    EXPECT_EQ(tq7::PeriodCode(12 * 60, 600, 840, 420, 1320), 3);
    // The end, 120, is below the start, 1380, which marks a period over midnight. Minute 60 is
    // below the end and therefore special.
    EXPECT_EQ(tq7::PeriodCode(60, 1380, 120, 420, 1320), 3) << "after midnight inside 23:00-02:00";
    EXPECT_EQ(tq7::PeriodCode(23 * 60 + 30, 1380, 120, 420, 1320), 2) << "before midnight the part after 23:00 is not tested";
    EXPECT_EQ(tq7::PeriodCode(12 * 60, 840, 840, 420, 1320), 1) << "an empty special period";
}

TEST(Tq7Wire, UploadPacketsOfBothModes) {
    const DeviceParams p = Schedule();
    const auto bp = tq7::BuildUploadPacket(p, "Mia", "77", {2026, 3, 7, 23, 57, 42}, true);
    // The start is again five minutes ahead, 00:02 on 8 March. The 42 seconds do not appear in
    // these six bytes.
    EXPECT_EQ((Bytes{bp.begin() + 47, bp.begin() + 53}), (Bytes{0x07, 0xEA, 3, 8, 0, 2}));
    EXPECT_EQ(bp[53], 1);
    EXPECT_EQ(bp[54], 24);
    EXPECT_EQ(bp[55], 0);
    EXPECT_EQ(bp[56], 1);
    EXPECT_EQ((Bytes{bp.begin() + 57, bp.begin() + 63}), (Bytes{7, 0, 30, 22, 0, 0xFF}));
    EXPECT_EQ((Bytes{bp.begin() + 63, bp.begin() + 68}), (Bytes{10, 0, 15, 0xFF, 0xFF}));
    EXPECT_EQ(bp[70], 'Q');

    const auto mon = tq7::BuildUploadPacket(p, "Mia", "77", {2026, 3, 7, 23, 57, 42}, false);
    // The meaning of byte 47 depends on the mode: the second of the clock here, the high byte of
    // the start year in the blood-pressure packet.
    EXPECT_EQ(mon[47], 42);
    // The schedule of the record must not leak into a monitoring packet: these bytes stay zero
    // although the record has one.
    for (int i = 48; i < 70; ++i)
        EXPECT_EQ(mon[i], 0) << i;
    EXPECT_EQ(mon[70], 'R');
}

TEST(ByteEchoWire, DecodersTakeAnyBytes) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        // 80 bytes cover the longest block decoded here, the 76-byte TQ7 header, so random
        // contents are tested without reading past the buffer.
        Bytes b(80);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(byte(rng));
        const r2::Header h = r2::DecodeHeader(b.data());
        // Random bytes often hold no zero, so the field widths 30 and 11 must end the texts, not a
        // terminator.
        EXPECT_LE(h.name.size(), 30u);
        EXPECT_LE(h.id.size(), 11u);
        EXPECT_LE(h.count, 0xFFFF);
        const tq7::Header t = tq7::DecodeHeader(b.data());
        EXPECT_LE(t.sampleCount, 0xFFFFFF);
        const r2::Reading r = r2::DecodeReading(b.data());
        EXPECT_GE(r.offset, 0);
        EXPECT_LE(r.offset, 0xFFFFFF);
    }
}

}  // namespace
