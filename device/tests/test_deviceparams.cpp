/*
 * Checks the DeviceParams record, the schedule functions that fill it, and the dial geometry
 * worked out from the same half-hour slots. The record's 68 integers can be reached by name or by
 * position, so the first tests tie the two views together and cover reset, copying and threshold
 * lookup. Plain slots run from 0 for 00:00 to 47 for 23:30, while special-period selections keep 0
 * for "none" and so sit one higher. The threshold test points the global g_pConfig at its own
 * configuration; the others work on local records and plain function results.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "config/ConfigManager.h"
#include "casefile/DeviceParams.h"
#include "tests/support/KvTestSupport.h"

TEST(DeviceParams, ResetGivesTheDocumentedValuesByPosition) {
    DeviceParams p;
    // 777 is none of the reset values, so a position that Reset skips shows up in the comparison
    // below.
    for (int i = 0; i < DeviceParams::kIntCount; ++i) p.At(i) = 777;
    p.Name = u"Ann";
    p.ID = u"42";
    p.Reset();
    EXPECT_TRUE(p.Name.IsEmpty());
    EXPECT_TRUE(p.ID.IsEmpty());
    std::array<int32_t, DeviceParams::kIntCount> expected{};
    expected[36] = 1;
    expected[37] = 1;
    expected[41] = expected[42] = expected[44] = expected[45] = -1;
    const int tail[] = {1, 280, 160, 90, 90, 50, 110, 60, 1, 160, 90, 90, 50, 110, 60};
    // The tail fills positions 53 to 67, the end of the record; 280, for instance, lands on 54,
    // which is MaxCuffPressure.
    for (int i = 0; i < 15; ++i) expected[static_cast<size_t>(53 + i)] = tail[i];
    EXPECT_EQ(p.Ints(), expected);
    EXPECT_EQ(p.SpecialStart, 0);
    EXPECT_EQ(p.SpecialEnd, 0);
    EXPECT_EQ(p.SpecialDuration, 0);
}

TEST(DeviceParams, PositionsMatchTheNamedFields) {
    DeviceParams p;
    struct Case {
        int pos;
        int32_t DeviceParams::*field;
    } cases[] = {
        {0, &DeviceParams::Count}, {4, &DeviceParams::AwakeStart}, {5, &DeviceParams::AsleepStart},
        {6, &DeviceParams::AsleepSysThreshRef}, {9, &DeviceParams::AsleepDiaThreshRef},
        {11, &DeviceParams::HourBegin}, {15, &DeviceParams::YearBegin}, {16, &DeviceParams::SecBegin},
        {23, &DeviceParams::LastHour}, {27, &DeviceParams::LastYear}, {35, &DeviceParams::SpO2DataCount},
        {39, &DeviceParams::SpecialStart}, {43, &DeviceParams::SpecialDuration}, {46, &DeviceParams::AsleepDuration},
        {51, &DeviceParams::AwakeHour}, {54, &DeviceParams::MaxCuffPressure}, {67, &DeviceParams::AsleepMeanMin},
    };
    for (const Case& c : cases) {
        // The value is made from the position, 1039 for 39, so a name bound to the wrong integer
        // is caught.
        p.At(c.pos) = 1000 + c.pos;
        EXPECT_EQ(p.*c.field, 1000 + c.pos) << "position " << c.pos;
    }
    // Positions out of range neither crash nor alias a field.
    const auto before = p.Ints();
    // A write outside 0 to 67 has to land outside the record: the integers stay equal to the copy,
    // and a const read of 68 gives 0, not the 5 just written.
    p.At(68) = 5;
    p.At(-1) = 5;
    EXPECT_EQ(p.Ints(), before);
    EXPECT_EQ(static_cast<const DeviceParams&>(p).At(68), 0);
}

TEST(DeviceParams, CopyCarriesNameIdAndEveryInteger) {
    DeviceParams a;
    a.Name = u"Zhang";
    a.ID = u"ID-7";
    // The values run from -50 to 151 without repeats, so swapped, skipped or sign-damaged integers
    // all show.
    for (int i = 0; i < DeviceParams::kIntCount; ++i) a.At(i) = i * 3 - 50;
    DeviceParams b;
    b = a;
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.ID, a.ID);
    EXPECT_EQ(b.Ints(), a.Ints());
}

TEST(DeviceParams, ThresholdReferencesFollowTheCurrentSettings) {
    DeviceParams p;
    // The record stores references, not limits, so this can run before the test's configuration
    // exists; the accessors look the limits up later.
    p.PointThreshRefsAtSettings();
    EXPECT_EQ(p.AsleepSysThreshRef, THRESH_REF_ASLEEP_SYS);
    // Declared before the scope that points g_pConfig at it, so cfg is destroyed after that scope
    // ends.
    CConfigManager cfg;
    kvtest::ScopedValue<CConfigManager*> config(g_pConfig, &cfg);
    cfg.m_nAsleepSysThresh = 121;
    cfg.m_nAwakeSysThresh = 141;
    cfg.m_nAwakeDiaThresh = 91;
    cfg.m_nAsleepDiaThresh = 81;
    const DeviceParams copy = p;
    EXPECT_EQ(copy.AsleepSysThresh(), 121);
    EXPECT_EQ(copy.AwakeSysThresh(), 141);
    EXPECT_EQ(copy.AwakeDiaThresh(), 91);
    EXPECT_EQ(copy.AsleepDiaThresh(), 81);
    cfg.m_nAwakeSysThresh = 150;  // a later settings change is seen through the same record
    EXPECT_EQ(copy.AwakeSysThresh(), 150);
    // References that were not pointed at the settings give 0, even with a configuration in place.
    DeviceParams none;
    EXPECT_EQ(none.AwakeSysThresh(), 0);
}

TEST(ScheduleModel, IntervalCodesBothWays) {
    const int minutes[] = {5, 10, 15, 20, 30, 45, 60, 90, 120};
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(CodeToInterval(c), minutes[c - 1]);
        EXPECT_EQ(IntervalToCode(minutes[c - 1]), c);
    }
    // Code 0 has an answer of its own, -2, apart from the -1 for codes outside the table. In the
    // other direction 0 means that no code fits, as for 25 minutes.
    EXPECT_EQ(CodeToInterval(0), -2);
    EXPECT_EQ(CodeToInterval(10), -1);
    EXPECT_EQ(CodeToInterval(-1), -1);
    EXPECT_EQ(IntervalToCode(25), 0);
    EXPECT_EQ(IntervalToCode(0), 0);
}

TEST(ScheduleModel, SlotTextsAndStartSelections) {
    EXPECT_EQ(SlotText(0), CString(u"00:00"));
    EXPECT_EQ(SlotText(15), CString(u"07:30"));
    EXPECT_EQ(SlotText(47), CString(u"23:30"));
    DeviceParams p;
    // Slot 15 gives 15 * 30 = 450 minutes of the day, which must agree with the separate hour 7
    // and minute 30.
    ApplyAwakeSlot(p, 15);
    ApplyAsleepSlot(p, 44);
    EXPECT_EQ(p.AwakeStart, 450);
    EXPECT_EQ(p.AwakeHour, 7);
    EXPECT_EQ(p.AwakeMin, 30);
    EXPECT_EQ(p.AsleepStart, 1320);
    EXPECT_EQ(p.AsleepHour, 22);
    EXPECT_EQ(p.AsleepMin, 0);
}

TEST(ScheduleModel, SpecialSelectionSetsOrClearsThePeriod) {
    DeviceParams p;
    // Index 19 means slot 18, hence 18 * 30 = 540; index 21 gives 600, and code 3 is 15 minutes.
    ApplySpecialSelection(p, 19, 21, 3);  // 09:00 to 10:00, 15 minutes
    EXPECT_EQ(p.SpecialStart, 540);
    EXPECT_EQ(p.SpecialEnd, 600);
    EXPECT_EQ(p.SpecialHourStart, 9);
    EXPECT_EQ(p.SpecialMinStart, 0);
    EXPECT_EQ(p.SpecialHourEnd, 10);
    EXPECT_EQ(p.SpecialMinEnd, 0);
    EXPECT_EQ(p.SpecialDuration, 15);
    // One end at 0 clears the whole period, though the other is still 19. The duration goes to 0,
    // the six time fields to -1.
    ApplySpecialSelection(p, 19, 0, 3);
    EXPECT_EQ(p.SpecialDuration, 0);
    for (int32_t v : {p.SpecialStart, p.SpecialEnd, p.SpecialHourStart, p.SpecialMinStart, p.SpecialHourEnd,
                      p.SpecialMinEnd})
        EXPECT_EQ(v, -1);
}

TEST(ScheduleModel, SpecialIntervalListFollowsThePeriodLength) {
    // 23:00 to 01:00 runs over midnight: 120 minutes, every code offered.
    EXPECT_EQ(SpecialIntervalChoices(47, 3), (std::vector<int>{5, 10, 15, 20, 30, 45, 60, 90, 120}));
    // 09:00 to 09:30.
    EXPECT_EQ(SpecialIntervalChoices(19, 20), (std::vector<int>{5, 10, 15, 20, 30}));
    // Equal ends make an empty period, not one of 24 hours, and an index of 0 leaves that end
    // unset.
    EXPECT_TRUE(SpecialIntervalChoices(19, 19).empty());
    EXPECT_TRUE(SpecialIntervalChoices(0, 19).empty());
    EXPECT_TRUE(SpecialIntervalChoices(19, 0).empty());
}

TEST(ScheduleDial, GeometryAndSectors) {
    const DialGeometry g = ComputeDial(DialRect{10, 100, 40, 120}, DialRect{250, 100, 280, 120});
    EXPECT_EQ(g.radius, 100);   // (250 - 40 - 10) / 2
    EXPECT_EQ(g.centreX, 145);  // 40 + 5 + 100
    EXPECT_EQ(g.centreY, 110);
    // Angles fall by 7.5 degrees a slot from 450 at midnight: 450 - 14 * 7.5 = 345 and 450 - 44 *
    // 7.5 = 120.
    EXPECT_FLOAT_EQ(SlotAngle(14), 345.0f);
    EXPECT_FLOAT_EQ(SlotAngle(44), 120.0f);

    // Awake 07:00, asleep 22:00: white from 22:00's angle over 225 degrees,
    // then black from 07:00's angle over the remaining 135.
    auto s = DialSectors(14, 44, 0, 0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].fill, DialSector::White);
    // As angles fall while time runs on, a sector starts at the angle of its later time and sweeps
    // back up to the earlier one: 345 - 120 = 225.
    EXPECT_FLOAT_EQ(s[0].startAngle, 120.0f);
    EXPECT_FLOAT_EQ(s[0].sweepAngle, 225.0f);
    EXPECT_EQ(s[1].fill, DialSector::Black);
    EXPECT_FLOAT_EQ(s[1].startAngle, 345.0f);
    EXPECT_FLOAT_EQ(s[1].sweepAngle, 135.0f);

    // Awake later in the day than asleep: black comes first.
    s = DialSectors(44, 14, 0, 0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].fill, DialSector::Black);
    EXPECT_FLOAT_EQ(s[0].startAngle, 120.0f);
    EXPECT_FLOAT_EQ(s[0].sweepAngle, 225.0f);

    // Equal times give no day or night sectors, which is why the calls below pass 20 twice to get
    // the special sector alone.
    EXPECT_TRUE(DialSectors(20, 20, 0, 0).empty());

    // Special 23:00 (index 47) to 01:00 (index 3): S = 105, E = 435, S < E.
    s = DialSectors(20, 20, 47, 3);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].fill, DialSector::Blue);
    // With S below E the sweep passes a full turn: 105 + 360 - 435 = 30 degrees, four slots or two
    // hours.
    EXPECT_FLOAT_EQ(s[0].startAngle, 435.0f);
    EXPECT_FLOAT_EQ(s[0].sweepAngle, 30.0f);
    s = DialSectors(20, 20, 3, 5);  // S = 435 > E = 420
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0].startAngle, 420.0f);
    EXPECT_FLOAT_EQ(s[0].sweepAngle, 15.0f);
}
