// Wire facts of the newer recorders: the packing codec against worked
// examples and random round trips, and the block decoders against blocks
// built here byte by byte (not through the encoders under test).
#include <gtest/gtest.h>

#include <random>

#include "device/wire/NewWire.h"

using namespace kvwire::newp;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Packing written out by hand for the tests: header, then the bytes with bit 7 set.
Bytes Pack(const Bytes& src) {
    Bytes out;
    for (size_t at = 0; at < src.size(); at += 7) {
        // The last group may be short: 8 source bytes make groups of 7 and 1, so 10 wire bytes
        // with their two headers.
        const size_t k = std::min<size_t>(7, src.size() - at);
        // The header starts at 0x80 so that it has bit 7 set like the data bytes. Bit j keeps the
        // true bit 7 of byte j, which the OR with 0x80 below would otherwise lose.
        std::uint8_t h = 0x80;
        for (size_t j = 0; j < k; ++j)
            if (src[at + j] & 0x80)
                h |= static_cast<std::uint8_t>(1 << j);
        out.push_back(h);
        for (size_t j = 0; j < k; ++j)
            out.push_back(src[at + j] | 0x80);
    }
    return out;
}

Bytes Block(std::uint8_t letter, std::uint8_t code, const Bytes& payload) {
    // Letter and code go in front unpacked, so a 10-byte payload gives 2 + 12 = 14 bytes and its
    // first group header sits at index 2.
    Bytes out{letter, code};
    const Bytes p = Pack(payload);
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

struct LengthRow {
    // The packed length is n plus one header for each started group of seven: 20 bytes need 3
    // headers and give 23, 70 need 10 and give 80.
    unsigned n, packed;
};
class PackedLength : public ::testing::TestWithParam<LengthRow> {};
TEST_P(PackedLength, PacksToAndUnpacksFrom) {
    const auto r = GetParam();
    EXPECT_EQ(GetPackedLength(r.n), r.packed);
    if (r.packed % 8 != 1) {
        EXPECT_EQ(GetUnpackedLength(r.packed), r.n);
    }
}
INSTANTIATE_TEST_SUITE_P(Codec, PackedLength,
                         ::testing::Values(LengthRow{0, 0}, LengthRow{1, 2}, LengthRow{7, 8}, LengthRow{8, 10},
                                           LengthRow{10, 12}, LengthRow{12, 14}, LengthRow{14, 16},
                                           LengthRow{20, 23}, LengthRow{28, 32}, LengthRow{70, 80}));

TEST(Codec, UnpackedLengthOfOddSizes) {
    EXPECT_EQ(GetUnpackedLength(1), 0u);
    EXPECT_EQ(GetUnpackedLength(9), 7u) << "a lone trailing header carries nothing";
    // A full group of 8 carries 7 bytes, and the remaining header and data byte carry one more.
    EXPECT_EQ(GetUnpackedLength(10), 8u);
}

TEST(Codec, WorkedExample) {
    const std::uint8_t src[] = {0x41, 0xC2, 0x03};
    // Only the second byte, 0xC2, has bit 7 set, so the header is 0x80 with bit 1 added, 0x82. The
    // other two travel as 0xC1 and 0x83.
    std::uint8_t wire[4] = {};
    EXPECT_EQ(PackData(src, 3, wire), kPackOk);
    EXPECT_EQ(Bytes(wire, wire + 4), (Bytes{0x82, 0xC1, 0xC2, 0x83}));
    std::uint8_t back[3] = {};
    EXPECT_EQ(UnpackData(wire, 4, back), kPackOk);
    EXPECT_EQ(Bytes(back, back + 3), Bytes(src, src + 3));
}

TEST(Codec, AByteWithBit7ClearStillUnpacksButIsReported) {
    const std::uint8_t wire[] = {0x80, 0x41, 0xC2};  // 0x41 has bit 7 clear
    std::uint8_t out[2] = {};
    // The status is a report and does not stop the output. The header 0x80 records no high bits,
    // so 0xC2 comes back as 0x42 while 0x41 stays as it is.
    EXPECT_EQ(UnpackData(wire, 3, out), kPackBit7Clear);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0x42);
}

TEST(Codec, NullOrEmptyLeavesDestinationAlone) {
    // The two marks differ, so a stray write to either byte shows. The second call takes dest as
    // its source with a length of 0 and would write at dest + 1.
    std::uint8_t dest[2] = {0x55, 0x66};
    EXPECT_EQ(PackData(nullptr, 5, dest), kPackOk);
    EXPECT_EQ(UnpackData(dest, 0, dest + 1), kPackOk);
    EXPECT_EQ(dest[0], 0x55);
    EXPECT_EQ(dest[1], 0x66);
}

TEST(Codec, RandomRoundTripsAgreeWithTheHandPacking) {
    // A fixed seed gives the same 500 inputs in every run, so a failing trial can be repeated.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 500; ++trial) {
        // Sizes run from 0 to 199, which includes empty input and groups of every length.
        Bytes src(rng() % 200);
        for (auto& b : src)
            b = static_cast<std::uint8_t>(rng());
        Bytes wire(GetPackedLength(static_cast<unsigned>(src.size())));
        ASSERT_EQ(PackData(src.data(), static_cast<unsigned>(src.size()), wire.data()), kPackOk);
        // Comparing with the hand packing matters because a mistake made alike in PackData and
        // UnpackData would still survive the round trip.
        ASSERT_EQ(wire, Pack(src));
        ASSERT_TRUE(PackedGroupsWellFormed(wire.data(), static_cast<unsigned>(wire.size())));
        Bytes back(src.size());
        ASSERT_EQ(UnpackData(wire.data(), static_cast<unsigned>(wire.size()), back.data()), kPackOk);
        ASSERT_EQ(back, src);
    }
}

TEST(Codec, AShiftedRecordIsCaughtByItsGroupHeaders) {
    // Two absolute records back to back; the program reads from one byte late,
    // as after a lost byte. Every wire byte still has bit 7 set.
    std::mt19937 rng(11);
    int caught = 0;
    for (int trial = 0; trial < 200; ++trial) {
        // Twelve bytes pack into 14: a group of 8 and a group of 6, each including its header.
        Bytes a(12), b(12);
        for (auto& x : a) x = static_cast<std::uint8_t>(rng());
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        Bytes stream = Pack(a);
        const Bytes pb = Pack(b);
        stream.insert(stream.end(), pb.begin(), pb.end());
        std::uint8_t out[12];
        // Starting at index 1 takes the last 13 bytes of the first record and the first byte of
        // the second. UnpackData looks at bit 7 only, so it accepts them; the shift shows in the
        // group headers alone.
        ASSERT_EQ(UnpackData(stream.data() + 1, 14, out), kPackOk);
        // In the shifted view the second header position, index 8, holds a data byte. Its group
        // has five data bytes, so bits 5 and 6 must be clear, which a random byte meets one time
        // in four. About 150 of 200 are therefore expected, and the limit of 120 below leaves room
        // for chance.
        if (!PackedGroupsWellFormed(stream.data() + 1, 14))
            ++caught;
    }
    // The header of the second group may use bits 0..4 only: a data byte in
    // its place is refused three times in four.
    EXPECT_GT(caught, 120);
}

TEST(Frames, CommandsAndAcknowledges) {
    EXPECT_EQ(MakeCommand(0x51, SUB_READ, 2, KIND_BP), (Command{'C', 0x51, 1, 2, 2, 0}));
    EXPECT_EQ(MakeClose(12), (Command{'K', 12, 1, 0, 0, 0}));
    // An acknowledge is 'J', the letter it answers, then 1 for accepted. The fourth byte is not
    // judged, as 0x99 here shows.
    const std::uint8_t good[] = {'J', 'C', 1, 0x99};
    const std::uint8_t refused[] = {'J', 'C', 0, 0};
    const std::uint8_t other[] = {'J', 'D', 1, 0};
    EXPECT_TRUE(IsAck(good, 'C'));
    EXPECT_FALSE(IsAck(refused, 'C'));
    EXPECT_FALSE(IsAck(other, 'C'));
}

TEST(Frames, AlarmLayoutByCodeAndVersion) {
    struct Row { int code, version; bool has, shortLayout; };
    // Code 55 shows all three outcomes: no alarm block at version 1, the short layout at version
    // 2, the long one at version 3. Code 85 has the long one already at version 0.
    const Row rows[] = {{12, 3, false, false}, {85, 0, true, false}, {55, 2, true, true},
                        {55, 1, false, false}, {55, 3, true, false}, {31, 2, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(HasAlarmBlock(r.code, r.version), r.has) << r.code << "/" << r.version;
        EXPECT_EQ(ShortAlarmLayout(r.code, r.version), r.shortLayout) << r.code << "/" << r.version;
    }
}

TEST(Blocks, ParamBlockReadsTheRecordersBytes) {
    Bytes raw(70, 0);
    // The name fills bytes 0 to 29 without a closing zero, so the decoder must stop at 30 by
    // itself or it would run on into the id at byte 30.
    for (int i = 0; i < 30; ++i) raw[static_cast<size_t>(i)] = static_cast<std::uint8_t>('a' + i % 26);
    raw[30] = '4'; raw[31] = '2';
    raw[41] = 0x07; raw[42] = 0xEA;  // 2026
    raw[43] = 3; raw[44] = 7; raw[45] = 14; raw[46] = 5; raw[47] = 30;
    raw[48] = 7; raw[49] = 30; raw[50] = 15; raw[51] = 22; raw[52] = 0; raw[53] = 30;
    raw[54] = 0xFF; raw[55] = 0xFF; raw[56] = 0; raw[57] = 0xFF; raw[58] = 0xFF;
    // Two-byte values have the high byte first: 0x01, 0x2C is 300.
    raw[60] = 0; raw[62] = 0x01; raw[63] = 0x2C; raw[66] = 2;
    // The decoder is given no code to compare with and still returns Ok for 'X', 'Y', so the first
    // two bytes are skipped here, not checked.
    Bytes wire{'X', 'Y'};
    const Bytes p = Pack(raw);
    wire.insert(wire.end(), p.begin(), p.end());
    ParamBlock b;
    ASSERT_EQ(DecodeParamWire(wire.data(), b), Status::Ok);
    EXPECT_EQ(b.name.size(), 30u) << "a name of 30 non-zero bytes is taken whole";
    EXPECT_EQ(b.id, "42");
    EXPECT_EQ(b.year, 2026);
    EXPECT_EQ(b.second, 30);
    EXPECT_EQ(b.asleepHour, 22);
    EXPECT_EQ(b.specialHourStart, 0xFF);
    EXPECT_EQ(b.autoMode, 0);
    EXPECT_EQ(b.maxPressure, 300);
    EXPECT_EQ(b.measureMode, 2);
}

TEST(Blocks, ParamDataBlockIsTheHandPackedBytes) {
    ParamBlock p;
    p.name = "Lee";
    p.id = "0815";
    p.year = 2026; p.month = 3; p.day = 7; p.hour = 14; p.minute = 5; p.second = 9;
    p.awakeDuration = 0xFF; p.byte59 = 'Q'; p.autoMode = 1; p.byte61 = 0xFF;
    // Bytes not set below must stay 0, so this also fixes what ParamBlock members left at their
    // defaults encode to.
    Bytes raw(70, 0);
    raw[0] = 'L'; raw[1] = 'e'; raw[2] = 'e';
    raw[30] = '0'; raw[31] = '8'; raw[32] = '1'; raw[33] = '5';
    raw[41] = 0x07; raw[42] = 0xEA; raw[43] = 3; raw[44] = 7; raw[45] = 14; raw[46] = 5; raw[47] = 9;
    raw[50] = 0xFF; raw[59] = 'Q'; raw[60] = 1; raw[61] = 0xFF;
    // The whole block is compared: letter, code and 80 packed bytes, 82 in all.
    EXPECT_EQ(EncodeParamDataBlock(p, 0x12), Block('D', 0x12, raw));
}

TEST(Blocks, BpHeaderChecksLetterCodePackingAndDate) {
    // Bytes 0 and 1 are the count, 0x012C = 300; byte 2 is 1 for the relative format; the date
    // follows with the year in two bytes.
    const Bytes rel = {0x01, 0x2C, 1, 0x07, 0xEA, 3, 7, 14, 5, 0};
    BpHeader h;
    ASSERT_EQ(DecodeBpHeader(Block('F', 0x21, rel).data(), 0x21, h), Status::Ok);
    EXPECT_EQ(h.count, 300);
    EXPECT_TRUE(h.relative);
    EXPECT_EQ(h.year, 2026);
    EXPECT_EQ(h.minute, 5);

    // Each refusal changes one thing in a block that was just accepted, so the status names that
    // one cause.
    EXPECT_EQ(DecodeBpHeader(Block('G', 0x21, rel).data(), 0x21, h), Status::BadLetter);
    EXPECT_EQ(DecodeBpHeader(Block('F', 0x22, rel).data(), 0x21, h), Status::BadCode);
    Bytes clear = Block('F', 0x21, rel);
    // Index 5 is the third data byte, after letter, code and group header. Losing bit 7 there is a
    // packing error even though the byte itself would still unpack.
    clear[5] &= 0x7F;
    EXPECT_EQ(DecodeBpHeader(clear.data(), 0x21, h), Status::BadPacking);
    Bytes badDate = rel;
    badDate[5] = 13;
    EXPECT_EQ(DecodeBpHeader(Block('F', 0x21, badDate).data(), 0x21, h), Status::BadDate);
    // The absolute format carries no date in its header.
    const Bytes abs = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    // A month of 0 would be no date, yet the header passes because byte 2 is 0 and the date is
    // then not checked.
    ASSERT_EQ(DecodeBpHeader(Block('F', 0x21, abs).data(), 0x21, h), Status::Ok);
    EXPECT_FALSE(h.relative);
}

TEST(Blocks, BpRecordsOfBothFormats) {
    BpRecord r;
    // Systolic takes two bytes, 0x007B = 123, and the offset three; a decoder that used only 16
    // bits would give 65535.
    const Bytes rel = Pack({0x00, 0x7B, 80, 72, 93, 0xFF, 0xFF, 0xFF, 3, 2});
    ASSERT_EQ(DecodeBpRecord(rel.data(), true, r), Status::Ok);
    EXPECT_EQ(r.systolic, 123);
    EXPECT_EQ(r.offset, 16777215) << "offsets use 24 bits";
    EXPECT_EQ(r.errorCode, 3);
    EXPECT_EQ(r.marker, 2);

    // The year is one byte counted from 2000. The last byte holds two values: 0x52 splits into
    // extra 5 in the high half and marker 2 in the low half.
    const Bytes abs = Pack({0x01, 0x2C, 80, 72, 93, 26, 3, 7, 23, 59, 6, 0x52});
    ASSERT_EQ(DecodeBpRecord(abs.data(), false, r), Status::Ok);
    EXPECT_EQ(r.systolic, 300);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 59);
    EXPECT_EQ(r.errorCode, 6);
    EXPECT_EQ(r.extra, 5);
    EXPECT_EQ(r.marker, 2);

    // Month 2 and day 30 are each in range alone, so the day has to be checked against its month.
    const Bytes feb30 = Pack({0, 120, 80, 72, 93, 26, 2, 30, 8, 0, 0, 0});
    EXPECT_EQ(DecodeBpRecord(feb30.data(), false, r), Status::BadDate);
}

TEST(Blocks, SpO2HeaderFormatsAndSamples) {
    SpO2Header h;
    // The count takes three bytes, high byte first: 0x010002 = 65538, which would be 2 if the
    // first byte were dropped. Byte 3 is the format.
    const Bytes f1 = {0x01, 0x00, 0x02, 1, 0x07, 0xEA, 3, 7, 14, 5, 30, 0};
    ASSERT_EQ(DecodeSpO2Header(Block('G', 9, f1).data(), 9, h), Status::Ok);
    EXPECT_EQ(h.count, 65538);
    EXPECT_EQ(h.format, 1);
    EXPECT_EQ(h.second, 30);
    Bytes f3 = f1;
    f3[3] = 3;
    EXPECT_EQ(DecodeSpO2Header(Block('G', 9, f3).data(), 9, h), Status::BadFormat);

    SpO2Record s;
    // 7 bytes: running number in bytes 2-4.
    const Bytes s7full = Pack({97, 72, 0x01, 0x00, 0x05, 0, 0});
    // The number is 0x010005 = 65541. The 9-byte sample further down carries a date and time in
    // place of a running number.
    ASSERT_EQ(DecodeSpO2Record(s7full.data(), 1, false, s), Status::Ok);
    EXPECT_EQ(s.spo2, 97);
    EXPECT_EQ(s.number, 65541);
    const Bytes s9 = Pack({96, 71, 26, 3, 7, 14, 5, 30, 0});
    ASSERT_EQ(DecodeSpO2Record(s9.data(), 2, true, s), Status::Ok);
    EXPECT_EQ(s.year, 2026);
    EXPECT_EQ(s.second, 30);
}

TEST(Blocks, AlarmLayoutsAndLimits) {
    AlarmBlock a;
    a.awakeWarnOnOff = 1;
    a.awakeSysMax = 256;
    a.awakeSysMin = 37;
    // The short layout has 14 bytes with the limits high byte first: 256 is 0x01, 0x00 and 37 is
    // 0x00, 0x25. Packed to 16 and with letter and code in front it makes the 18 bytes checked
    // below.
    const Bytes shortBytes = EncodeAlarmBytes(a, true, false);
    ASSERT_EQ(shortBytes.size(), 14u);
    EXPECT_EQ(shortBytes[1], 0x01);
    EXPECT_EQ(shortBytes[2], 0x00);
    EXPECT_EQ(shortBytes[3], 0x00);
    EXPECT_EQ(shortBytes[4], 0x25);
    EXPECT_EQ(EncodeAlarmDataBlock(a, true, false, 55).size(), 18u);

    a.awakeAvgMax = 140;
    // The last argument decides whether averages are sent: without it the 140 set above is written
    // as 0. The long layout is 28 bytes, 32 packed, 34 with letter and code.
    Bytes longNoAvg = EncodeAlarmBytes(a, false, false);
    EXPECT_EQ(longNoAvg[8], 0);
    EXPECT_EQ(longNoAvg[9], 0);
    Bytes longAvg = EncodeAlarmBytes(a, false, true);
    EXPECT_EQ(longAvg[9], 140);
    EXPECT_EQ(EncodeAlarmDataBlock(a, false, true, 85).size(), 34u);

    AlarmBlock read;
    read.awakeSysMax = 180;
    read.awakeDiaMin = 5;
    read.asleepAvgMin = 300;
    // A maximum is lowered to its ceiling, 180 to 135 here, and a minimum is raised to its floor,
    // 5 to 10.
    ClampAlarms(read, 2);
    EXPECT_EQ(read.awakeSysMax, 135);
    EXPECT_EQ(read.awakeDiaMin, 10);
    EXPECT_EQ(read.asleepAvgMin, 300) << "a minimum is only raised to its floor";
}

TEST(Blocks, IntervalListCounts) {
    struct Row { int count; size_t kept; bool clamped; };
    // Byte 0 is the count and 19 entries fit behind it, so 19 is the last count taken as it is; 20
    // and 255 are cut to 19 and reported through the flag.
    for (const Row& r : {Row{0, 0, false}, Row{19, 19, false}, Row{20, 19, true}, Row{255, 19, true}}) {
        Bytes raw(20, 0);
        raw[0] = static_cast<std::uint8_t>(r.count);
        for (int i = 1; i < 20; ++i) raw[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i * 5);
        Bytes wire{0, 0};
        const Bytes p = Pack(raw);
        wire.insert(wire.end(), p.begin(), p.end());
        // The old entry must be gone after decoding; with a count of 0 the list has to end up
        // empty.
        std::vector<int> entries{99};
        bool clamped = false;
        ASSERT_EQ(DecodeListWire(wire.data(), entries, &clamped), Status::Ok) << r.count;
        EXPECT_EQ(entries.size(), r.kept) << r.count;
        EXPECT_EQ(clamped, r.clamped) << r.count;
        if (!entries.empty()) {
            // Entry i holds i * 5, so a last value of 95 for 19 entries shows that neither the
            // start nor the end has slipped.
            EXPECT_EQ(entries.back(), static_cast<int>(r.kept) * 5);
        }
    }
}

TEST(Calendar, MinutesRoundTripAndValidity) {
    // The difference is taken across midnight, and the next line shows it is signed: 14:05 less
    // 15:20 is -75.
    EXPECT_EQ(CivilMinutes(2026, 3, 8, 0, 0) - CivilMinutes(2026, 3, 7, 23, 59), 1);
    EXPECT_EQ(CivilMinutes(2026, 3, 7, 14, 5) - CivilMinutes(2026, 3, 7, 15, 20), -75);
    // One minute after 23:59 on a leap day must carry through hour, day and month to 1 March,
    // 00:00.
    const Civil c = CivilFromMinutes(CivilMinutes(2024, 2, 29, 23, 59) + 1);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 0);
    EXPECT_TRUE(IsValidCivil(2024, 2, 29, 0, 0));
    EXPECT_FALSE(IsValidCivil(2026, 2, 29, 0, 0));
    EXPECT_FALSE(IsValidCivil(2026, 1, 1, 24, 0));
    EXPECT_FALSE(IsValidCivil(2026, 0, 1, 0, 0));
}
