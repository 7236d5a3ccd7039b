// The case-file format module: reading lines of every length written and read
// back, the family variants, line kinds, key names and SpO2 groups.
#include <gtest/gtest.h>

#include <ostream>

#include "casefile/CaseFormat.h"
#include "tests/support/KvTestSupport.h"

namespace fmt = kv::casefmt;

namespace {

// Builds readings in memory, has the format module write them as text, and compares the text with
// literal lines or with what the parsers give back. The round trips of reading lines go from this
// builder through a Format call and LineKindOf to a Parse call, so a layout change has to reach
// writer and parser alike. The literal strings pin the character positions, which a round trip
// alone would not notice if both sides moved together. No state is shared between the tests.
BpReading Reading(int sys, int dia, int pulse, int mean, int offset, int err = 0, int marker = 0, int included = 1) {
    BpReading r;
    r.systolic = sys;
    r.diastolic = dia;
    r.pulse = pulse;
    r.mean = mean;
    r.offsetMinutes = offset;
    r.errorCode = err;
    r.marker = marker;
    r.included = static_cast<uint8_t>(included);
    return r;
}

}  // namespace

// Whatever a writer puts into a short line, the loader's parser gives back, in
// both offset codings (one build only ever sees one of them).
TEST(CaseFormatShortLine, EveryWrittenLineReadsBackInBothCodings) {
    // The value 0x12345 does not fit the four offset digits at positions 12-15, so the hex coding
    // puts its leading 01 into positions 0-1.
    const BpReading rows[] = {
        Reading(120, 80, 72, 93, 5),
        Reading(135, 85, 60, 101, 0x12345),     // six hex digits
        Reading(118, 70, 66, 86, -75),          // negative: sign digit or minus
        Reading(140, 90, 80, 106, 2879, 3, 2),  // error 3 keeps the reading, marker 2
        Reading(110, 70, 64, 83, 17, 0, 1, 0),  // excluded by the user
    };
    for (fmt::OffsetCoding coding : {fmt::OffsetCoding::Hex, fmt::OffsetCoding::Decimal}) {
        for (const BpReading& r : rows) {
            SCOPED_TRACE(testing::Message() << "coding " << static_cast<int>(coding) << " offset " << r.offsetMinutes);
            const CString line = fmt::FormatShortLine(r, coding);
            // The fields are found by position, so a line of the wrong length ends the test here
            // before the parser sees it.
            ASSERT_EQ(line.GetLength(), fmt::kShortLineLength);
            ASSERT_EQ(fmt::LineKindOf(line), fmt::LineKind::Short);
            const BpReading back = fmt::ParseShortLine(line, u"note", 7, coding);
            EXPECT_EQ(back.index, 7);
            EXPECT_EQ(back.comment, CString(u"note"));
            EXPECT_EQ(back.systolic, r.systolic);
            EXPECT_EQ(back.diastolic, r.diastolic);
            EXPECT_EQ(back.pulse, r.pulse);
            EXPECT_EQ(back.mean, r.mean);
            EXPECT_EQ(back.errorCode, r.errorCode);
            EXPECT_EQ(back.marker, r.marker);
            EXPECT_EQ(back.offsetMinutes, r.offsetMinutes);
            EXPECT_EQ(back.included, r.included);
        }
    }
}

TEST(CaseFormatShortLine, CodingsPutTheOffsetWhereTheirLoadersLook) {
    const BpReading r = Reading(120, 80, 72, 93, -75);
    // Hex coding of -75: the magnitude 0x4B stands as 004B at positions 12-15 and the sign is the
    // 1 at position 24.
    EXPECT_EQ(fmt::FormatShortLine(r, fmt::OffsetCoding::Hex), CString(u"00007850485D004B0000000010"));
    // Decimal coding splits "-000075" over the line: "-0" at positions 0-1, "0007" at 12-15 and
    // the last digit 5 at position 23.
    EXPECT_EQ(fmt::FormatShortLine(r, fmt::OffsetCoding::Decimal), CString(u"-0007850485D00070000000500"));
    // The R2-like loaders read only positions 12-15.
    EXPECT_EQ(fmt::ShortLineLowOffset(fmt::FormatShortLine(Reading(120, 80, 72, 93, 0x12345), fmt::OffsetCoding::Hex)),
              0x2345u);
}

TEST(CaseFormatLongLine, WritesEveryFieldAndReadsItBack) {
    BpReading r = Reading(123, 80, 72, 93, 0, 6, 2, 0);
    r.year = 2026, r.month = 3, r.day = 7, r.hour = 14, r.minute = 5, r.deviceValue = 0x1F;
    const CString line = fmt::FormatLongLine(r);
    // Read as 07EA 03 07 0E 05 for 2026-03-07 14:05, two zeros, then four digits each for systolic
    // 7B, diastolic 50, mean 5D, pulse 48, device value 1F, error 6 and marker 2, and a last 1 for
    // excluded. Mean comes before pulse here, while short lines have pulse first.
    EXPECT_EQ(line, CString(u"07EA03070E0500007B0050005D0048001F000600021"));
    ASSERT_EQ(fmt::LineKindOf(line), fmt::LineKind::Long);
    const BpReading back = fmt::ParseLongLine(line, u"", 0);
    EXPECT_EQ(back.year, 2026);
    EXPECT_EQ(back.minute, 5);
    EXPECT_EQ(back.systolic, 123);
    EXPECT_EQ(back.mean, 93);
    EXPECT_EQ(back.pulse, 72);
    EXPECT_EQ(back.deviceValue, 0x1F);
    EXPECT_EQ(back.errorCode, 6);
    EXPECT_EQ(back.marker, 2);
    EXPECT_EQ(back.included, 0);
    EXPECT_EQ(line.GetAt(fmt::ExclusionPos(fmt::LineKind::Long)), u'1');
}

// The two families' 25-character lines, and what the loader makes of them.
TEST(CaseFormatShortLine, FamilyVariantsOf25Characters) {
    struct Row {
        const char* name;
        CString line;
        const char16_t* expected;
    };
    BpReading tq7 = Reading(120, 80, 70, 93, 0x12345, 0, 1, 0);
    tq7.deviceValue = 0x0A;
    // HV9 keeps the values with error 4 but writes zeros for them with error 6 and sets the
    // exclusion digit at position 22. TQ7 puts the marker at position 18 and the device value 0A
    // at 23-24; its blood-pressure mode writes zeros for both, and for the exclusion digit of the
    // same reading.
    const Row rows[] = {
        {"HV9 measured", fmt::FormatShortLineHV9(Reading(120, 80, 70, 93, 30)), u"00007850465D001E000000000"},
        {"HV9 error 4 keeps values", fmt::FormatShortLineHV9(Reading(120, 80, 70, 93, 30, 4)),
         u"00007850465D001E040000000"},
        {"HV9 error 6", fmt::FormatShortLineHV9(Reading(120, 80, 70, 93, 30, 6)), u"000000000000001E060000100"},
        {"TQ7", fmt::FormatShortLineTQ7(tq7, false), u"01007850465D234500100010A"},
        {"TQ7 blood-pressure mode", fmt::FormatShortLineTQ7(tq7, true), u"01007850465D2345000000000"},
        {"TQ7 error 6", fmt::FormatShortLineTQ7(Reading(120, 80, 70, 93, 2, 6), true), u"0000000000000002060000100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.line, CString(row.expected));
        EXPECT_EQ(row.line.GetLength(), fmt::kShortLineLength25);
        EXPECT_EQ(fmt::LineKindOf(row.line), fmt::LineKind::Short);
    }
    const BpReading hv9 = fmt::ParseShortLine(rows[0].line, u"", 0, fmt::OffsetCoding::Hex);
    EXPECT_EQ(hv9.offsetMinutes, 30);
    EXPECT_EQ(hv9.systolic, 120);
    EXPECT_EQ(hv9.included, 1);
    // The exclusion digit survives the parse, so a failed HV9 measurement comes back excluded.
    EXPECT_EQ(fmt::ParseShortLine(rows[2].line, u"", 0, fmt::OffsetCoding::Hex).included, 0);
}

TEST(CaseFormat, LineKindsByLength) {
    const struct {
        int length;
        fmt::LineKind kind;
    } rows[] = {{0, fmt::LineKind::None},   {23, fmt::LineKind::None},  {24, fmt::LineKind::Short},
                {25, fmt::LineKind::Short}, {26, fmt::LineKind::Short}, {27, fmt::LineKind::None},
                {42, fmt::LineKind::None},  {43, fmt::LineKind::Long},  {44, fmt::LineKind::None}};
    // Each accepted length is tested with its neighbours: 24 to 26 is short, 43 alone is long, and
    // 23, 27, 42 and 44 are neither.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        EXPECT_EQ(fmt::LineKindOf(CString(std::u16string(static_cast<size_t>(row.length), u'0'))), row.kind);
    }
}

TEST(CaseFormat, SectionAndKeyNames) {
    EXPECT_EQ(fmt::TestSection(CString(u"2")), CString(u"TEST 2"));
    // The number overload has to give the same name as the constant for the first section, or the
    // two would address different sections.
    EXPECT_EQ(fmt::TestSection(1), CString(fmt::kFirstTestSection));
    EXPECT_EQ(fmt::ReadingKey(12), CString(u"12"));
    EXPECT_EQ(fmt::CommentKey(3), CString(u"C3"));
    // Only what follows the last dot is replaced; the dot in the folder name a.b must stay.
    EXPECT_EQ(fmt::SpO2SidePath(u"/cases/a.b/0126.kvc"), CString(u"/cases/a.b/0126.SPO"));
}

TEST(CaseFormat, SpO2GroupsHaveTwelveCharactersAndReadBack) {
    SpO2Sample s;
    s.spo2 = 97;
    s.pulse = 300;  // cut to its two digits so the grid holds
    s.seconds = 0x1F;
    const std::u16string group = fmt::FormatSpO2Group(s);
    // 97 is 61 in hex; 300 is 0x12C, of which the low two digits 2C stay; the seconds fill the
    // last eight digits.
    EXPECT_EQ(CString(group), CString(u"612C0000001F"));
    uint32_t spo2 = 0, pulse = 0, seconds = 0;
    // The two leading characters show that parsing starts at the given position, as it must for
    // groups that follow one another in one text.
    fmt::ParseSpO2Group(CString(u"xx" + group), 2, spo2, pulse, seconds);
    EXPECT_EQ(spo2, 97u);
    // The cut is not undone on reading: a pulse of 300 comes back as 44.
    EXPECT_EQ(pulse, 0x2Cu);
    EXPECT_EQ(seconds, 0x1Fu);
}
