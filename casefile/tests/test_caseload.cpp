// Loading the hand-written case files of every family, and the damaged ones.
#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

#include "controller/DeviceController.h"
#include "casefile/tests/CaseTestUtil.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

using casetest::ModelScope;
using casetest::ScratchDir;

namespace {

// Copies hand-written cases into a scratch folder, loads them with the controller of one family
// and checks readings, header and patient data against values worked out by hand. Each load needs
// the model switched first and the path set before LoadCase; ModelScope and ScratchDir undo their
// part when the test ends. Expected rows of this type go to CheckReadings, which compares dates,
// offsets and inclusion in file order. Later tests cover damaged files, missing lines, the parser
// for single lines and the validity rule, where the families differ in what they reject and what
// they keep.
struct Expect {
    int year, month, day, hour, minute;
    int offset;  // INT32_MIN: not checked
    int included;
};

// Compares the list place by place, so the order counts too. The ASSERT on the size leaves only
// this helper; the calling test goes on after it.
void CheckReadings(const std::vector<BpReading>& rs, std::initializer_list<Expect> expected) {
    ASSERT_EQ(rs.size(), expected.size());
    int i = 0;
    for (const Expect& e : expected) {
        const BpReading& r = rs[static_cast<size_t>(i)];
        // A reading's index is its zero-based place in allReadings, one less than its key in the
        // file.
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.year, e.year) << "reading " << i;
        EXPECT_EQ(r.month, e.month) << "reading " << i;
        EXPECT_EQ(r.day, e.day) << "reading " << i;
        EXPECT_EQ(r.hour, e.hour) << "reading " << i;
        EXPECT_EQ(r.minute, e.minute) << "reading " << i;
        // INT32_MIN serves as the mark because zero and negative offsets are real values.
        if (e.offset != INT32_MIN) {
            EXPECT_EQ(r.offsetMinutes, e.offset) << "reading " << i;
        }
        EXPECT_EQ(r.included, e.included) << "reading " << i;
        ++i;
    }
}

}  // namespace

TEST(CaseLoadR4, LongLinesCarryTheirOwnDates) {
    ModelScope model(MODEL_R4);
    ScratchDir dir;
    CDeviceControllerR4 c;
    c.SetCasePath(dir.Copy("r4_long.kvc"));
    ASSERT_TRUE(c.LoadCase());
    // 2 stands for long lines and 1 for short ones, the same numbers ParseReadingLine takes as its
    // last argument.
    EXPECT_EQ(c.lineKind, 2);
    EXPECT_EQ(c.noSplit, 1);
    // The offsets are minutes from 21:30 on the first day: 23:45 is 2 * 60 + 15 = 135, and 2:00 on
    // the next day is 4 * 60 + 30 = 270.
    CheckReadings(c.allReadings, {{2026, 3, 7, 21, 30, 0, 1},
                                  {2026, 3, 7, 23, 45, 135, 0},
                                  {2026, 3, 8, 0, 15, 165, 1},
                                  {2026, 3, 8, 2, 0, 270, 0}});
    const BpReading& r1 = c.allReadings[1];
    EXPECT_EQ(r1.systolic, 135);
    EXPECT_EQ(r1.diastolic, 85);
    EXPECT_EQ(r1.mean, 102);
    EXPECT_EQ(r1.pulse, 70);
    EXPECT_EQ(r1.deviceValue, 5);
    EXPECT_EQ(r1.marker, 1);
    EXPECT_EQ(r1.comment, CString(u"moved arm"));
    EXPECT_EQ(c.allReadings[3].errorCode, 6);
    EXPECT_EQ(c.allReadings[3].comment, CString(u"Loose cuff"));
    EXPECT_TRUE(c.validReadings.empty());  // no validity test for this family
    // The last reading's time is the test end the report prints.
    EXPECT_EQ(std::make_tuple(c.header.LastYear, c.header.LastMonth, c.header.LastDay, c.header.LastHour,
                              c.header.LastMin),
              std::make_tuple(2026, 3, 8, 2, 0));

    EXPECT_EQ(c.header.Name, CString(u"Li Wei"));
    EXPECT_EQ(c.header.ID, CString(u"A1001"));
    EXPECT_EQ(c.header.Count, 4);
    // Period starts are minutes of the day: 420 is 7:00, or 14 half-hour slots, and 1320 is 22:00,
    // or 44 slots.
    EXPECT_EQ(c.header.AwakeStart, 420);
    EXPECT_EQ(c.header.AsleepStart, 1320);
    EXPECT_EQ(c.header.AwakeSysThreshRef, THRESH_REF_AWAKE_SYS);
    EXPECT_EQ(c.header.AsleepDiaThreshRef, THRESH_REF_ASLEEP_DIA);
    EXPECT_EQ(c.gender, 1);
    EXPECT_EQ(c.height, 172);
    EXPECT_EQ(c.medications, CString(u"Amlodipine"));
    EXPECT_EQ(c.birthday.GetYear(), 1960);
    EXPECT_EQ(c.birthday.GetMonth(), 5);
    EXPECT_EQ(c.birthday.GetDay(), 17);
}

// Short lines carry an offset instead of a date, so each time is the test start, 22:00 here, plus
// the offset. 90 gives 23:30, and 150 passes midnight to 0:30 on the 8th.
TEST(CaseLoadR4, ShortLinesWithANegativeOffset) {
    ModelScope model(MODEL_R4);
    ScratchDir dir;
    CDeviceControllerR4 c;
    c.SetCasePath(dir.Copy("r4_short.kvc"));
    ASSERT_TRUE(c.LoadCase());
    EXPECT_EQ(c.lineKind, 1);
    // "-000005": five minutes before the start, not at it.
    CheckReadings(c.allReadings, {{2026, 3, 7, 21, 55, -5, 1},
                                  {2026, 3, 7, 23, 30, 90, 1},
                                  {2026, 3, 8, 0, 30, 150, 0},
                                  {2026, 3, 8, 2, 0, 240, 0}});
    EXPECT_EQ(c.allReadings[0].systolic, 128);
    EXPECT_EQ(c.allReadings[0].mean, 97);
    EXPECT_EQ(c.allReadings[1].marker, 1);
    EXPECT_EQ(c.allReadings[3].errorCode, 6);  // failed measurement: implausible values, excluded
    EXPECT_EQ(c.allReadings[2].comment, CString(u"patient asked"));
    EXPECT_EQ(std::make_tuple(c.header.LastYear, c.header.LastMonth, c.header.LastDay, c.header.LastHour,
                              c.header.LastMin),
              std::make_tuple(2026, 3, 8, 2, 0));
    // No birthday in the file: today, at midnight.
    const COleDateTime today = COleDateTime::GetCurrentTime();
    EXPECT_EQ(c.birthday.GetYear(), today.GetYear());
    EXPECT_EQ(c.birthday.GetMonth(), today.GetMonth());
    EXPECT_EQ(c.birthday.GetDay(), today.GetDay());
    // The hour is checked because the current time would bring its own hour along; the default
    // birthday is a plain date.
    EXPECT_EQ(c.birthday.GetHour(), 0);
}

// One controller loads three files in a row, because the line kind is a member and would outlive a
// load that did not set it anew.
TEST(CaseLoadR4, LineKindIsDecidedOnEveryLoad) {
    ModelScope model(MODEL_R4);
    ScratchDir dir;
    CDeviceControllerR4 c;
    c.SetCasePath(dir.Copy("r4_long.kvc"));
    ASSERT_TRUE(c.LoadCase());
    EXPECT_EQ(c.lineKind, 2);
    c.SetCasePath(dir.Copy("r4_short.kvc"));
    ASSERT_TRUE(c.LoadCase());
    EXPECT_EQ(c.lineKind, 1);
    EXPECT_EQ(c.allReadings[0].offsetMinutes, -5);

    // A first line of neither layout is not read with the kind of the last case.
    std::string bytes = casetest::ReadBytes(dir.File("r4_short.kvc"));
    // In the decimal coding this is -5: "-0" at positions 0-1, "0000" at 12-15 and the 5 at
    // position 23.
    const std::string first = "1=-0008052466100000000000500";
    bytes.replace(bytes.find(first), first.size(), "1=-00080524661000000000005000000");
    casetest::WriteBytes(dir.File("odd.kvc"), bytes);
    c.SetCasePath(dir.File("odd.kvc"));
    EXPECT_FALSE(c.LoadCase());
    // The failed load leaves -1, not the 1 of the case before it.
    EXPECT_EQ(c.lineKind, -1);
}

TEST(CaseLoadR2, ReadingsScheduleAndPatient) {
    ModelScope model(MODEL_R2);
    ScratchDir dir;
    CDeviceControllerR2 c;
    c.SetCasePath(dir.Copy("r2.kvc"));
    ASSERT_TRUE(c.LoadCase());
    // Only positions 12-15 date a reading here: "01" in front does not move it.
    CheckReadings(c.allReadings, {{2026, 3, 7, 20, 5, INT32_MIN, 1},
                                  {2026, 3, 8, 0, 0, INT32_MIN, 0},
                                  {2026, 3, 8, 2, 0, INT32_MIN, 0},
                                  {2026, 3, 8, 4, 0, INT32_MIN, 1}});
    // validReadings takes each plausible reading, even one the user excluded: indexes 0, 1 and 3.
    // includedReadings narrows that to 0 and 3. Both lists keep the index a reading has in
    // allReadings, so their own positions must not be used in its place.
    ASSERT_EQ(c.validReadings.size(), 3u);  // the failed measurement is not valid
    EXPECT_EQ(c.validReadings[1].index, 1);
    ASSERT_EQ(c.includedReadings.size(), 2u);
    EXPECT_EQ(c.includedReadings[1].index, 3);
    EXPECT_EQ(c.allReadings[3].marker, 2);
    EXPECT_EQ(c.allReadings[2].comment, CString(u"Measurement failed"));
    EXPECT_EQ(c.noSplit, 0);
    // The end of the test comes from the last reading, 4:00 on the 8th, although the reading
    // before it failed.
    EXPECT_EQ(c.header.LastYear, 2026);
    EXPECT_EQ(c.header.LastMonth, 3);
    EXPECT_EQ(c.header.LastDay, 8);
    EXPECT_EQ(c.header.LastHour, 4);
    EXPECT_EQ(c.header.LastMin, 0);

    const DeviceParams& h = c.header;
    // 450 minutes is 7:30, the same start that AwakeHour and AwakeMin give in parts below.
    EXPECT_EQ(h.AwakeStart, 450);
    EXPECT_EQ(h.AsleepStart, 1320);
    EXPECT_EQ(h.AwakeHour, 7);
    EXPECT_EQ(h.AwakeMin, 30);
    EXPECT_EQ(h.AwakeDuration, 30);
    EXPECT_EQ(h.AsleepDuration, 0);  // 255 reads as 0
    // The hour is kept as stored even though the special period has no start; SpecialStart is what
    // tells that there is none.
    EXPECT_EQ(h.SpecialHourStart, 8);
    EXPECT_EQ(h.SpecialMinStart, -1);  // minute 255: no special start
    EXPECT_EQ(h.SpecialStart, -1);
    // The end is worked out on its own: 630 is 10:30, in spite of the missing start.
    EXPECT_EQ(h.SpecialEnd, 630);
    EXPECT_EQ(h.SpecialDuration, 15);
    // 255 is not turned into 0 everywhere: here it stays as it is, unlike in the duration above.
    EXPECT_EQ(h.AutoMode, 255);
    EXPECT_EQ(h.IsDisplay, 0);
    EXPECT_EQ(h.TimePeriod, 2);
    EXPECT_EQ(h.MeasureMode, 1);
    EXPECT_EQ(h.AwakeAlarm, 1);
    EXPECT_EQ(h.AsleepAlarm, 0);
    EXPECT_EQ(h.AwakeSysMax, 170);
    EXPECT_EQ(h.AwakeSysMin, 90);
    EXPECT_EQ(h.AsleepMeanMin, 55);
    EXPECT_EQ(h.MaxCuffPressure, 250);

    EXPECT_EQ(c.address, CString(u"12 Garden Road"));
    EXPECT_EQ(c.phone, CString(u"555-0101"));
    EXPECT_EQ(c.race, CString(u"Han"));
    EXPECT_EQ(c.weight, 55);
    EXPECT_EQ(c.age, 50);
    EXPECT_EQ(c.clinicalInterp, CString(u"Normal dipper"));
    // A stored "++" is a line break.
    EXPECT_EQ(c.comments, CString(u"first line\r\nsecond line"));
}

// Loads the same fixture as the R2 test, so each difference comes from the family and not from the
// file.
TEST(CaseLoadR2X, ReadsNoAlarmKeys) {
    ModelScope model(MODEL_R2X);
    ScratchDir dir;
    CDeviceControllerR2X c;
    c.header.AwakeSysMax = 999;  // fields a family does not read keep their values
    c.SetCasePath(dir.Copy("r2.kvc"));
    ASSERT_TRUE(c.LoadCase());
    // 999 was set before the load, while the file's own value is 170, as the R2 test shows; a
    // family that read the key would have overwritten it.
    EXPECT_EQ(c.header.AwakeSysMax, 999);
    // The R2 family gets 1 from this very file.
    EXPECT_EQ(c.header.MeasureMode, 0);
    EXPECT_EQ(c.header.IsDisplay, 0);
    // The schedule is still read, so only part of the keys is passed over.
    EXPECT_EQ(c.header.SpecialEnd, 630);
    EXPECT_EQ(c.allReadings.size(), 4u);
}

TEST(CaseLoadTQ7, SideFileSamples) {
    ModelScope model(MODEL_TQ7);
    ScratchDir dir;
    for (const char* name : {"tq7.kvc", "tq7_pack.kvc"}) {
        SCOPED_TRACE(name);
        // Copied anew in each round, since the first round renames the file away.
        dir.Copy("tq7.SPO");
        CDeviceControllerTQ7 c;
        c.SetCasePath(dir.Copy(name, "case.kvc"));
        // In the side file round the file needs the case's new base name: the loader looks for
        // case.SPO beside case.kvc.
        if (std::string(name) == "tq7_pack.kvc") std::filesystem::remove(dir.path() / "tq7.SPO");
        else std::filesystem::rename(dir.path() / "tq7.SPO", dir.path() / "case.SPO");
        ASSERT_TRUE(c.LoadCase());
        // The third reading is earlier than the second: readings stay in the order of their lines
        // and are not sorted by time.
        CheckReadings(c.allReadings, {{2026, 3, 7, 23, 0, INT32_MIN, 1},
                                      {2026, 3, 8, 1, 0, INT32_MIN, 0},
                                      {2026, 3, 7, 23, 15, INT32_MIN, 0}});
        EXPECT_EQ(c.allReadings[2].comment, CString(u"Weak signal"));
        ASSERT_EQ(c.spo2Samples.size(), 4u);
        // Each row is SpO2, pulse and second. The seconds may jump, from 3 to 7 here, so a
        // sample's place in the list does not tell its time.
        const int expected[4][3] = {{97, 72, 1}, {96, 71, 2}, {100, 70, 3}, {95, 69, 7}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.spo2Samples[i].spo2, expected[i][0]) << i;    // above 100 becomes 100
            EXPECT_EQ(c.spo2Samples[i].pulse, expected[i][1]) << i;
            EXPECT_EQ(c.spo2Samples[i].seconds, expected[i][2]) << i; // a repeated second moves on by one
        }
        EXPECT_EQ(c.header.SpO2DataCount, 4);
        EXPECT_EQ(c.header.SecBegin, 30);
        EXPECT_EQ(c.header.SpO2EndHour, 23);
        EXPECT_EQ(c.header.SpO2EndMin, 0);
        // The start second plus the last sample's second: 30 + 7 = 37. Counting the samples would
        // give 34.
        EXPECT_EQ(c.header.SpO2EndSec, 37);
        EXPECT_EQ(c.header.SpO2EndDay, 7);
    }
}

// A sample text cut short (side file or "DATA PACK") opens the case with the
// complete samples it holds; only a missing side file fails the load.
TEST(CaseLoadTQ7, AShortSampleTextGivesTheCompleteSamples) {
    // Both sources of sample text are tested, the side file and the text inside the case, as each
    // can be cut short on its own.
    ModelScope model(MODEL_TQ7);
    ScratchDir dir;
    const struct {
        const char* file;
        const char* side;
        size_t readings;
    } cases[] = {
        {"tq7_trunc.kvc", "tq7_trunc.SPO", 3},  // 31 characters of 48: two samples and a cut-off one
        {"tq7_pack_short.kvc", nullptr, 1},     // 27 characters in the section itself
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        CDeviceControllerTQ7 c;
        c.SetCasePath(dir.Copy(k.file));
        // Copied under its own name, which already matches the case's base name.
        if (k.side) dir.Copy(k.side);
        ASSERT_TRUE(c.LoadCase());
        EXPECT_EQ(c.allReadings.size(), k.readings);
        // A sample takes 12 characters: 31 hold two and 7 left over, 27 hold two and 3 left over.
        // The rest is dropped and no partial sample is made of it.
        ASSERT_EQ(c.spo2Samples.size(), 2u);
        EXPECT_EQ(c.spo2Samples[0].spo2, 97);
        EXPECT_EQ(c.spo2Samples[0].pulse, 72);
        EXPECT_EQ(c.spo2Samples[1].spo2, 96);
        EXPECT_EQ(c.spo2Samples[1].seconds, 2);
        EXPECT_EQ(c.header.SpO2DataCount, 2) << "the views go by the samples read";
        // The end follows the last complete sample, at second 2.
        EXPECT_EQ(c.header.SpO2EndSec, 32);
    }
    // The case file stays in the folder from the loop, so the missing side file is the only thing
    // that differs from the load that succeeded.
    std::filesystem::remove(dir.path() / "tq7_trunc.SPO");
    CDeviceControllerTQ7 c;
    c.SetCasePath(dir.File("tq7_trunc.kvc"));
    EXPECT_FALSE(c.LoadCase());
    EXPECT_TRUE(c.spo2Samples.empty());
}

TEST(CaseLoadHV9, SignedOffsetsAndTheBaseNameRule) {
    ModelScope model(MODEL_HV9);
    ScratchDir dir;
    CDeviceControllerHV9 c;
    c.SetCasePath(dir.Copy("hv9_case.kvc"));
    ASSERT_TRUE(c.LoadCase());
    // Offset 30 with the sign set: half an hour before the start.
    CheckReadings(c.allReadings, {{2026, 3, 7, 20, 30, -30, 1},
                                  {2026, 3, 7, 22, 0, 60, 1},
                                  {2026, 3, 8, 1, 0, 240, 0},
                                  {2026, 3, 8, 2, 0, 300, 0}});
    EXPECT_EQ(c.allReadings[3].errorCode, 7);
    EXPECT_EQ(c.allReadings[3].comment, CString(u"Air leakage"));
    // The reading with error 7 is left out, while the excluded but plausible third one still
    // counts as valid.
    EXPECT_EQ(c.validReadings.size(), 3u);
    EXPECT_EQ(c.noSplit, 0);
    EXPECT_EQ(c.header.LastHour, 2);
    EXPECT_EQ(c.header.LastDay, 8);
    EXPECT_EQ(c.header.AsleepDuration, 60);

    // A base name of two characters or fewer: no last time, never split.
    CDeviceControllerHV9 s;
    // The content is the same as above; only the shorter file name can cause the different result.
    s.SetCasePath(dir.Copy("hv9_case.kvc", "ab.kvc"));
    ASSERT_TRUE(s.LoadCase());
    EXPECT_EQ(s.header.LastHour, 0);
    EXPECT_EQ(s.header.LastDay, 0);
    EXPECT_EQ(s.noSplit, 1);
}

// The controller is filled with two readings before each load, to tell a load that clears the
// lists from one that fails before it touches them.
TEST(CaseLoadNegative, DamagedFilesFailCleanly) {
    ModelScope model(MODEL_R2);
    ScratchDir dir;
    struct Case {
        const char* file;
        size_t readingsLeft;
    } cases[] = {
        {"no_testcount.kvc", 0},
        {"no_start.kvc", 0},
        {"count_absurd.kvc", 2},  // must neither hang nor reserve the announced count
    };
    // The first two files fail after the old readings are cleared. The absurd count is refused
    // with the two old readings still in place, so a caller must not take a non-empty list as a
    // sign of success.
    for (const Case& k : cases) {
        CDeviceControllerR2 c;
        c.allReadings.resize(2);
        c.validReadings.resize(2);
        c.SetCasePath(dir.Copy(k.file));
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.LoadCase()) << k.file;
        // A wide limit, meant to catch a loop that runs up to the announced count rather than to
        // measure speed.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << k.file;
        EXPECT_EQ(c.allReadings.size(), k.readingsLeft) << k.file;
        if (k.readingsLeft == 0) {
            EXPECT_TRUE(c.validReadings.empty()) << k.file;
        }
        if (k.readingsLeft > 0) {
            // SplitReadings has to refuse here, as the readings left over belong to no loaded
            // case.
            EXPECT_FALSE(c.SplitReadings()) << k.file;  // count and readings disagree
        }
    }

    // A path that does not exist is no case, and loading it leaves no file behind.
    CDeviceControllerR2 c;
    c.SetCasePath(dir.File("missing.kvc"));
    EXPECT_FALSE(c.LoadCase());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.kvc"));
    // An empty path has to fail as well, on the same controller that has just failed on a missing
    // file.
    c.SetCasePath(CString());
    EXPECT_FALSE(c.LoadCase());
}

// A case that announces more readings than it has lines opens with the
// missing ones as readings of zeros, excluded, at their places.
TEST(CaseLoadMissingLines, ACountAboveTheLinesGivesExcludedZeroReadings) {
    ScratchDir dir;
    {
        ModelScope model(MODEL_R2);
        CDeviceControllerR2 c;
        c.SetCasePath(dir.Copy("count_over.kvc"));
        ASSERT_TRUE(c.LoadCase());
        ASSERT_EQ(c.allReadings.size(), 5u);
        // Places 3 and 4 belong to keys 4 and 5. The readings are filled in so that the list
        // length equals the count, which SplitReadings needs.
        for (int i : {3, 4}) {
            const BpReading& r = c.allReadings[static_cast<size_t>(i)];
            EXPECT_EQ(r.index, i);
            EXPECT_EQ(std::tuple(r.systolic, r.diastolic, r.mean, r.pulse), std::tuple(0, 0, 0, 0)) << i;
            EXPECT_EQ(r.included, 0) << i;
            // With an offset of zero these readings are dated at the start of the test, 20:00.
            EXPECT_EQ(std::tuple(r.year, r.month, r.day, r.hour, r.minute), std::tuple(2026, 3, 7, 20, 0)) << i;
        }
        EXPECT_EQ(c.validReadings.size(), 2u) << "the zeros are no valid readings";
        // Five readings for a count of five: the split accepts the case although two of them hold
        // only zeros.
        EXPECT_TRUE(c.SplitReadings());
    }
    {
        ModelScope model(MODEL_R4);
        CDeviceControllerR4 c;
        c.SetCasePath(dir.Copy("r4_count_over.kvc"));
        ASSERT_TRUE(c.LoadCase());
        ASSERT_EQ(c.allReadings.size(), 5u);
        EXPECT_EQ(c.allReadings[0].included, 1);
        EXPECT_EQ(c.allReadings[1].included, 1);
        // A missing key and an empty value have the same effect.
        for (int i : {2, 3, 4}) {  // key 3 missing, key 4 empty, key 5 missing
            const BpReading& r = c.allReadings[static_cast<size_t>(i)];
            EXPECT_EQ(r.index, i);
            EXPECT_EQ(r.systolic, 0) << i;
            EXPECT_EQ(r.included, 0) << i;
            EXPECT_EQ(std::tuple(r.day, r.hour, r.minute), std::tuple(7, 22, 0)) << i;
        }
        // The comment has a key of its own and is kept even when the reading's line is empty.
        EXPECT_EQ(c.allReadings[3].comment, CString(u"cuff came off"));

        // Saving keeps the exclusions: the next load sees the same case.
        c.allReadings[0].included = 0;
        // Saving has to write the exclusion of the filled-in readings too, not only that of
        // reading 0, which was just changed.
        ASSERT_TRUE(c.SaveReadings());
        // A new controller, so the result can only come from the saved file and not from members
        // of the first one.
        CDeviceControllerR4 again;
        again.SetCasePath(dir.File("r4_count_over.kvc"));
        ASSERT_TRUE(again.LoadCase());
        ASSERT_EQ(again.allReadings.size(), 5u);
        for (int i : {0, 2, 3, 4}) EXPECT_EQ(again.allReadings[static_cast<size_t>(i)].included, 0) << i;
        // Reading 1 was not excluded and must stay included, or saving would have spread the
        // change.
        EXPECT_EQ(again.allReadings[1].included, 1);
    }
    {
        ModelScope model(MODEL_R4);
        CDeviceControllerR4 c;
        c.SetCasePath(dir.Copy("r4_long_count_over.kvc"));
        ASSERT_TRUE(c.LoadCase());
        // The line kind still comes out as long, and the filled-in third reading follows the same
        // rule as with short lines.
        EXPECT_EQ(c.lineKind, 2);
        ASSERT_EQ(c.allReadings.size(), 3u);
        EXPECT_EQ(c.allReadings[0].included, 1);
        EXPECT_EQ(c.allReadings[2].included, 0);
        EXPECT_EQ(c.allReadings[2].systolic, 0);
    }
}

TEST(CaseLoadNegative, NameInTheAnsiCodePage) {
    ModelScope model(MODEL_R2);
    ScratchDir dir;
    // Kept because the code page is global and the tests after this one need the old one.
    const UINT saved = kv::GetAnsiCodePage();
    kv::SetAnsiCodePage(936);
    // Emptied after the switch, so the file is decoded in code page 936 and not taken from an
    // earlier read.
    kv::FlushProfileCache();
    CDeviceControllerR2 c;
    c.SetCasePath(dir.Copy("name_cp936.kvc"));
    // The result is kept and checked only after the code page is restored: a failing ASSERT
    // returns at once and would leave 936 set for the tests that follow.
    const BOOL ok = c.LoadCase();
    kv::SetAnsiCodePage(saved);
    kv::FlushProfileCache();
    ASSERT_TRUE(ok);
    EXPECT_EQ(c.header.Name, CString(u"\u5F20\u4F1F"));
    EXPECT_EQ(c.header.ID, CString(u"E5005"));
}

TEST(ReadingLineParse, EdgeCases) {
    ModelScope model(MODEL_R2);
    // plausible values but the exclusion digit set
    BpReading r = CDeviceController::ParseReadingLine(u"00007850485D00050000001000", u"x", 4, 1);
    EXPECT_EQ(r.index, 4);
    EXPECT_EQ(r.systolic, 120);
    // The 1 at position 22 excludes the reading although its values are plausible.
    EXPECT_EQ(r.included, 0);
    EXPECT_EQ(r.comment, CString(u"x"));
    // systolic 400 is read as it stands and excluded
    r = CDeviceController::ParseReadingLine(u"000190504864000A0000000000", u"", 0, 1);
    // Systolic has four digits at positions 2-5: 0190 is 400. Reading it does not clamp it; it
    // only costs the reading its inclusion.
    EXPECT_EQ(r.systolic, 400);
    EXPECT_EQ(r.offsetMinutes, 10);
    EXPECT_EQ(r.included, 0);
    // 24 characters: no sign position, the offset cannot be negative
    r = CDeviceController::ParseReadingLine(u"00007850485D001E00000000", u"", 0, 1);
    // 001E at positions 12-15 is 30. The sign digit would be at position 24, which a line of 24
    // characters does not have.
    EXPECT_EQ(r.offsetMinutes, 30);
    EXPECT_EQ(r.included, 1);
    // non-hex characters in a short-kind field count as 0 in their place
    r = CDeviceController::ParseReadingLine(u"00007G50485D00050000000000", u"", 0, 1);
    // The field 007G keeps its 7 in the sixteens place and gives 0x70, or 112; the bad character
    // does not end the number early.
    EXPECT_EQ(r.systolic, 0x70);
    // the long kind: the last character decides
    r = CDeviceController::ParseReadingLine(u"07EA0307173B00" u"0078005000500048" u"000000000000" u"1", u"", 0, 2);
    // The values and the date are the same as in the next line, so the last digit alone makes the
    // difference.
    EXPECT_EQ(r.included, 0);
    r = CDeviceController::ParseReadingLine(u"07EA0307173B00" u"0078005000500048" u"000000000000" u"0", u"", 0, 2);
    EXPECT_EQ(r.included, 1);
    // Hour and minute are hex as well: 17 is 23 and 3B is 59.
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 59);
    // an empty line: the default record, no comment
    r = CDeviceController::ParseReadingLine(u"", u"lost", 7, 1);
    EXPECT_EQ(r.index, 7);
    // The parser alone leaves an empty line included and drops its comment. A loaded case shows
    // such a reading excluded and with its comment, so that rule must be kept by the load.
    EXPECT_EQ(r.included, 1);
    EXPECT_TRUE(r.comment.IsEmpty());
}

// Starts from a valid reading and spoils one field at a time, putting it back before the next, so
// each failure has a single cause.
TEST(ReadingLineParse, ValidityNeedsACalendarDate) {
    BpReading r;
    r.systolic = 120;
    r.mean = 93;
    r.diastolic = 80;
    r.pulse = 70;
    r.year = 2026;
    r.month = 2;
    r.day = 28;
    r.hour = 23;
    r.minute = 59;
    EXPECT_TRUE(IsValidReading(r));
    // 30 is a possible day number but not in February, so checking the range 1 to 31 would not be
    // enough.
    r.day = 30;
    EXPECT_FALSE(IsValidReading(r));
    r.day = 28;
    r.pulse = 400;
    EXPECT_FALSE(IsValidReading(r));
    r.pulse = 70;
    // Equal to diastolic is already refused: the mean has to be greater than 80.
    r.mean = 80;  // mean must lie above diastolic
    EXPECT_FALSE(IsValidReading(r));
}

TEST(CaseLoadNegative, ReadingTimeOutsideTheCalendar) {
    // Start at the last minutes the calendar holds; the second reading falls past it.
    const std::string text =
        "[PATIENT DATA]\r\nTest Count=1\r\n[TEST 1]\r\nYearBegin=9999\r\nMonthBegin=12\r\nDayBegin=31\r\n"
        "HourBegin=23\r\nMinBegin=50\r\nCount=2\r\n"
        "1=00007850485D00050000000000\r\n2=00007850485D001E0000000000\r\n";
    // The start is 23:50 on the last day of 9999. Offset 5 gives 23:55, still a date; offset 0x1E,
    // or 30, would fall in the year 10000.
    ScratchDir dir;
    casetest::WriteBytes(dir.File("edge.kvc"), text);
    {
        // Families that date by the low offset digits stop at such a reading.
        ModelScope model(MODEL_R2);
        CDeviceControllerR2 c;
        c.SetCasePath(dir.File("edge.kvc"));
        EXPECT_FALSE(c.LoadCase());
        // The first reading stays in the list although the load fails.
        EXPECT_EQ(c.allReadings.size(), 1u);
    }
    {
        // HV9 keeps it, undated and excluded.
        ModelScope model(MODEL_HV9);
        CDeviceControllerHV9 c;
        c.SetCasePath(dir.File("edge.kvc"));
        ASSERT_TRUE(c.LoadCase());
        ASSERT_EQ(c.allReadings.size(), 2u);
        // -1 marks the missing date; the reading keeps its place, so the indexes of the list still
        // match the keys.
        EXPECT_EQ(c.allReadings[1].year, -1);
        EXPECT_EQ(c.allReadings[1].minute, -1);
        EXPECT_EQ(c.allReadings[1].included, 0);
        EXPECT_EQ(c.validReadings.size(), 1u);
    }
}

// A period start that is no half-hour slot of the day (one that would overflow
// once turned into minutes among them) is taken as missing: the family's default.
TEST(CaseLoadNegative, PeriodStartsOutsideTheDay) {
    // A slot is half an hour and counts from 0 to 48: 15 gives 450 and 45 gives 1350. Both 0 and
    // 48 are accepted, 48 being the end of the day at 1440, while 49 is refused. 71582789 * 30 is
    // 2147483670, just above the largest 32-bit int, so the range has to be checked before the
    // multiplication. The defaults are slots 14 and 44.
    ModelScope model(MODEL_R4);
    ScratchDir dir;
    struct Row {
        const char* awake;
        const char* asleep;
        int awakeStart, asleepStart;
    } rows[] = {
        {"15", "45", 450, 1350},
        {"2147483647", "-2147483648", 14 * 30, 44 * 30},
        {"71582789", "49", 14 * 30, 44 * 30},
        {"0", "48", 0, 1440},
    };
    for (const Row& r : rows) {
        const CString path = dir.File("slots.kvc");
        casetest::WriteBytes(path, std::string("[PATIENT DATA]\r\nName=A\r\nID=1\r\nTest Count=1\r\n[TEST 1]\r\nCount=0\r\n") +
                                       "Awake Time=" + r.awake + "\r\nAsleep Time=" + r.asleep + "\r\n");
        CDeviceControllerR4 c;
        c.SetCasePath(path);
        // The result is not checked, because the case has no readings and only the header matters
        // here.
        c.LoadCase();
        // Each row checks both keys on their own: one that is out of range falls back to its own
        // default.
        EXPECT_EQ(c.header.AwakeStart, r.awakeStart) << r.awake;
        EXPECT_EQ(c.header.AsleepStart, r.asleepStart) << r.asleep;
    }
}
