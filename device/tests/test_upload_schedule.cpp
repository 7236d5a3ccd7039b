// The packing of the upload dialogs: what the user chose (combo indexes and
// typed values) against the record the recorder is sent and the settings kept.
#include <gtest/gtest.h>

#include <ostream>

#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "device/UploadSchedule.h"
#include "tests/support/KvTestSupport.h"

namespace {

// Builds a choice from combo indexes, with a fixed name and ID. Awake and asleep starts count half
// hours from midnight, so 14 is 07:00. Special starts and ends are one higher because index 0
// means none, so 47 is (47 - 1) * 30 = 1380 minutes, or 23:00.
ScheduleChoice Choice(int awake, int awakeCode, int asleep, int asleepCode, int sStart = 0, int sEnd = 0, int sCode = 0,
                      int startKey = 0, int display = 0) {
    ScheduleChoice c;
    c.name = u"Wang Fang";
    c.id = u"A-1029";
    c.awakeStart = awake;
    c.awakeInterval = awakeCode;
    c.asleepStart = asleep;
    c.asleepInterval = asleepCode;
    c.specialStart = sStart;
    c.specialEnd = sEnd;
    c.specialInterval = sCode;
    c.startKey = startKey;
    c.display = display;
    return c;
}

// One row of the packing table: the choice, the recorder family, the minute of the day at which
// the recorder is started, and the whole record expected from them.
struct ScheduleCase {
    const char* why;
    ScheduleChoice choice;
    int family;
    int startMinute;
    // Expected: awake start/hour/min/duration, asleep start/hour/min/duration,
    // special start, end, hour start, min start, hour end, min end, duration,
    // auto mode, display, period code.
    std::array<int32_t, 18> want;
};

// Lists the fields in the order of ScheduleCase::want. The two orders must be changed together,
// since the comparison goes by position only.
std::array<int32_t, 18> Got(const DeviceParams& p) {
    return {p.AwakeStart,     p.AwakeHour,        p.AwakeMin,      p.AwakeDuration,  p.AsleepStart,    p.AsleepHour,
            p.AsleepMin,      p.AsleepDuration,   p.SpecialStart,  p.SpecialEnd,     p.SpecialHourStart, p.SpecialMinStart,
            p.SpecialHourEnd, p.SpecialMinEnd,    p.SpecialDuration, p.AutoMode,     p.IsDisplay,      p.TimePeriod};
}

}  // namespace

TEST(UploadPacking, ScheduleChoicesBecomeTheRecord) {
    // In the first row slot 14 gives 14 * 30 = 420 minutes, stored also as hour 7 and minute 0,
    // and interval code 5 gives 30 minutes. Without a special period its six time fields are -1
    // and its duration is 0. The last number is the period at the start: 1 awake, 2 asleep, 3
    // special.
    const ScheduleCase cases[] = {
        {"07:00 every 30 min, 22:00 every 60 min, no special period, started at 08:00",
         Choice(14, 5, 44, 7), MODEL_TQ7, 8 * 60,
         {420, 7, 0, 30, 1320, 22, 0, 60, -1, -1, -1, -1, -1, -1, 0, 1, 0, 1}},
        {"a special period over midnight, 23:00 to 01:00 every 120 min, started inside it",
         Choice(14, 3, 44, 5, 47, 3, 9), MODEL_R2X, 0,
         {420, 7, 0, 15, 1320, 22, 0, 30, 1380, 60, 23, 0, 1, 0, 120, 1, 0, 3}},
        {"special start and end chosen but interval none: no special period",
         Choice(14, 3, 44, 5, 19, 21, 0), MODEL_R2X, 9 * 60 + 30,
         {420, 7, 0, 15, 1320, 22, 0, 30, -1, -1, -1, -1, -1, -1, 0, 1, 0, 1}},
        {"interval none packs as -2; start key off as 255; started asleep",
         Choice(14, 0, 44, 0, 0, 0, 0, 1, 1), MODEL_R2X, 23 * 60,
         {420, 7, 0, -2, 1320, 22, 0, -2, -1, -1, -1, -1, -1, -1, 0, 255, 1, 2}},
        {"half-hour slots: 06:30 and 21:30; family 4 display on gives 1",
         Choice(13, 1, 43, 9, 0, 0, 0, 0, 0), MODEL_R2, 6 * 60 + 29,
         {390, 6, 30, 5, 1290, 21, 30, 120, -1, -1, -1, -1, -1, -1, 0, 1, 1, 2}},
        {"family 4 display off gives 255", Choice(13, 1, 43, 9, 0, 0, 0, 0, 1), MODEL_R2, 12 * 60,
         {390, 6, 30, 5, 1290, 21, 30, 120, -1, -1, -1, -1, -1, -1, 0, 1, 255, 1}},
        {"asleep before awake in the day: awake runs over midnight", Choice(40, 4, 10, 6), MODEL_TQ7, 2 * 60,
         {1200, 20, 0, 20, 300, 5, 0, 45, -1, -1, -1, -1, -1, -1, 0, 1, 0, 1}},
    };
    for (const ScheduleCase& c : cases) {
        // Adds the description of the row to each failure message, as the checks below are the
        // same for all rows.
        SCOPED_TRACE(c.why);
        DeviceParams p;
        p.MaxCuffPressure = 222;  // not a schedule field: left alone
        PackSchedule(p, c.choice, c.family, c.startMinute);
        EXPECT_EQ(Got(p), c.want);
        EXPECT_EQ(p.Name, CString(u"Wang Fang"));
        EXPECT_EQ(p.ID, CString(u"A-1029"));
        EXPECT_EQ(p.MaxCuffPressure, 222);
    }
}

// The same combo index is sent differently by family. MODEL_R2X sends the index itself, MODEL_R2
// sends 1 for index 0 and 255 for index 1, and the other families listed send 0 whatever is
// chosen.
TEST(UploadPacking, DisplaySwitchByFamily) {
    struct {
        int family, index, want;
    } cases[] = {{MODEL_TQ7, 0, 0}, {MODEL_TQ7, 1, 0},   {MODEL_R2X, 0, 0}, {MODEL_R2X, 1, 1},
                 {MODEL_R2, 0, 1},  {MODEL_R2, 1, 255}, {MODEL_HV9, 0, 0}, {MODEL_ZW42X, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(DisplayValue(c.family, c.index), c.want) << c.family << "/" << c.index;
}

// The settings keep the combo indexes as chosen, not the minutes that go to the recorder, so the
// dialog can select the same entries again: 14 stays 14 and does not become 420.
TEST(UploadPacking, SettingsKeepTheIndexesAndThePeriod) {
    const ScheduleChoice c = Choice(14, 5, 44, 7, 47, 3, 9, 1, 1);
    for (int family : {MODEL_TQ7, MODEL_R2X, MODEL_R2}) {
        SCOPED_TRACE(family);
        CConfigManagerR2 cfg;
        // The choice has display 1, so a 7 still there after storing shows that the field was not
        // written.
        cfg.m_nDisplay = 7;
        StoreScheduleSettings(cfg, family, c, 3);
        EXPECT_EQ(cfg.m_strPatientName, CString(u"Wang Fang"));
        EXPECT_EQ(cfg.m_strPatientID, CString(u"A-1029"));
        EXPECT_EQ(cfg.m_nTimePeriod, 3) << "the period is kept, not 0";
        EXPECT_EQ(cfg.m_nAwakeTime, 14);
        EXPECT_EQ(cfg.m_nAwakeSpan, 5);
        EXPECT_EQ(cfg.m_nAsleepTime, 44);
        EXPECT_EQ(cfg.m_nAsleepSpan, 7);
        EXPECT_EQ(cfg.m_nSpecialStart, 47);
        EXPECT_EQ(cfg.m_nSpecialEnd, 3);
        EXPECT_EQ(cfg.m_nSpecialSpan, 9);
        EXPECT_EQ(cfg.m_nStartKey, 1);
        EXPECT_EQ(cfg.m_nDisplay, family == MODEL_TQ7 ? 7 : 1) << "family 2 has no display switch";
    }
}

// An index of -1 means nothing is selected. The two flags say whether the special period and the
// display switch take part; when a flag is false, a missing selection there is not reported. The
// special end is named even though the special interval is 0, meaning none.
TEST(UploadPacking, TheFirstComboWithoutASelectionIsNamed) {
    struct {
        const char* why;
        ScheduleChoice c;
        bool special, display;
        ScheduleField want;
    } cases[] = {
        {"all chosen", Choice(14, 5, 44, 7), true, true, ScheduleField::None},
        {"awake start", Choice(-1, 5, 44, 7), true, true, ScheduleField::AwakeStart},
        {"asleep interval", Choice(14, 5, 44, -1), true, true, ScheduleField::AsleepInterval},
        {"special end", Choice(14, 5, 44, 7, 3, -1, 0), true, true, ScheduleField::SpecialEnd},
        {"special ignored without a special period", Choice(14, 5, 44, 7, -1, -1, -1), false, true,
         ScheduleField::None},
        {"display", Choice(14, 5, 44, 7, 0, 0, 0, 0, -1), true, true, ScheduleField::Display},
        {"display ignored where it is not shown", Choice(14, 5, 44, 7, 0, 0, 0, 0, -1), true, false,
         ScheduleField::None},
        {"start key", Choice(14, 5, 44, 7, 0, 0, 0, -1, 0), true, true, ScheduleField::StartKey},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstUnchosen(c.c, c.special, c.display), c.want) << c.why;
}

TEST(UploadPacking, StartPeriodCode) {
    DeviceParams p;
    ApplyAwakeSlot(p, 14);   // 07:00
    ApplyAsleepSlot(p, 44);  // 22:00
    // Three zeros select no special period, so the first table tests awake and asleep alone.
    ApplySpecialSelection(p, 0, 0, 0);
    struct {
        int minute, want;
    } plain[] = {{7 * 60, 1}, {12 * 60, 1}, {22 * 60, 1}, {22 * 60 + 1, 2}, {3 * 60, 2}, {6 * 60 + 59, 2}};
    // Both ends belong to the awake period: 07:00 and 22:00 give 1, while 06:59 and 22:01 give 2.
    // The minutes after midnight fall to the asleep period, which runs over the end of the day.
    for (const auto& c : plain) EXPECT_EQ(PeriodCodeAt(p, c.minute), c.want) << c.minute;
    ApplySpecialSelection(p, 25, 29, 3);  // 12:00 to 14:00
    // 13:00 lies in the awake period as well, so this shows that the special period goes first.
    // One minute after its end the awake code is back.
    EXPECT_EQ(PeriodCodeAt(p, 13 * 60), 3);
    EXPECT_EQ(PeriodCodeAt(p, 14 * 60 + 1), 1);
}

// An upper limit must stay at least one above its lower partner, and a lower limit at least one
// below its upper partner. The field being edited is the one that gives way; the partner is passed
// by value and stays.
TEST(UploadLimits, CorrectionsWhenEditingEnds) {
    // Lowest and highest value allowed. With clamping, an upper limit never goes below 41 and a
    // lower one never above 269, which leaves room for the partner: 30 against 20 becomes 41, and
    // 275 against 300 becomes 269.
    const LimitRange sys{40, 270};
    struct {
        const char* why;
        bool upper, clamp;
        int value, partner, want;
    } cases[] = {
        {"upper above the range", true, true, 300, 50, 270},
        {"upper at its lower partner", true, true, 90, 90, 91},
        {"upper below its lower partner", true, false, 80, 90, 91},
        {"upper in order stays", true, true, 120, 90, 120},
        {"upper against a partner below the range, clamped", true, true, 30, 20, 41},
        {"upper against a partner below the range, not clamped", true, false, 30, 20, 30},
        {"lower below the range", false, true, 10, 200, 40},
        {"lower equal to its upper partner", false, true, 140, 140, 139},
        {"lower against a partner above the range, clamped", false, true, 275, 300, 269},
        {"lower in order stays", false, false, 90, 140, 90},
    };
    for (const auto& c : cases) {
        // The two functions take the same arguments, so one table can cover both sides.
        const int got = c.upper ? CorrectedUpper(c.value, c.partner, sys, c.clamp)
                                : CorrectedLower(c.value, c.partner, sys, c.clamp);
        EXPECT_EQ(got, c.want) << c.why;
    }
    // The cuff pressure has no partner, so it is only brought to the nearer end of its range.
    EXPECT_EQ(CorrectedCuff(100, {200, 280}), 200);
    EXPECT_EQ(CorrectedCuff(300, {200, 280}), 280);
    EXPECT_EQ(CorrectedCuff(250, {200, 280}), 250);
}

// Each row holds the default alarm limits of a mode and, apart from them, the ranges in which they
// may be edited. For mode 1 the systolic default is 120 while its range goes up to 200.
TEST(UploadLimits, MeasureModeTable) {
    const MeasureModeRow& child = MeasureModeDefaults(1);
    EXPECT_EQ((std::array<int, 7>{child.sysMax, child.sysMin, child.diaMax, child.diaMin, child.meanMax, child.meanMin,
                                   child.cuff}),
              (std::array<int, 7>{120, 70, 70, 40, 90, 50, 243}));
    EXPECT_EQ(child.sys.high, 200);
    EXPECT_EQ(child.cuffRange.low, 163);
    const MeasureModeRow& neonate = MeasureModeDefaults(2);
    EXPECT_EQ((std::array<int, 7>{neonate.sysMax, neonate.sysMin, neonate.diaMax, neonate.diaMin, neonate.meanMax,
                                   neonate.meanMin, neonate.cuff}),
              (std::array<int, 7>{90, 40, 60, 20, 70, 25, 150}));
    EXPECT_EQ(neonate.mean.high, 110);
    EXPECT_EQ(neonate.cuffRange.low, 70);
    // Modes without a row of their own, negative ones included, get the adult row, so a bad stored
    // value still gives usable limits.
    for (int other : {0, -1, 3, 99}) {
        const MeasureModeRow& adult = MeasureModeDefaults(other);
        EXPECT_EQ(adult.sysMax, 160) << other;
        EXPECT_EQ(adult.cuff, 280) << other;
        EXPECT_EQ(adult.dia.high, 215) << other;
        EXPECT_EQ(adult.mean.low, 20) << other;
    }
}

// The protocol version picks the layout, and the layout decides which alarm fields come from the
// dialog and which go out at their defaults. Version 0 gets the full layout, like version 3.
TEST(UploadPacking, MeasureModeAlarmsFollowTheProtocolVersion) {
    EXPECT_EQ(R2LayoutFor(1), R2Layout::ScheduleOnly);
    EXPECT_EQ(R2LayoutFor(2), R2Layout::NoMean);
    EXPECT_EQ(R2LayoutFor(3), R2Layout::Full);
    EXPECT_EQ(R2LayoutFor(0), R2Layout::Full);

    R2Alarms a;
    a.measureMode = 1;
    // The alarm combos list "on" first, so index 0 packs as 1 and index 1 as 0.
    a.awakeAlarmSel = 1;  // off
    a.asleepAlarmSel = 0;
    a.cuffMax = 243;
    // All twelve limits differ, so two fields packed in each other's place would be noticed.
    a.awakeSysMax = 130, a.awakeSysMin = 75, a.awakeDiaMax = 80, a.awakeDiaMin = 45, a.awakeMeanMax = 95, a.awakeMeanMin = 55;
    a.asleepSysMax = 125, a.asleepSysMin = 72, a.asleepDiaMax = 78, a.asleepDiaMin = 42, a.asleepMeanMax = 92,
    a.asleepMeanMin = 52;
    const DeviceParams reset;
    auto pack = [&](R2Layout layout) {
        DeviceParams p;
        // The alarm fields start at position 52. Filling them with -7 shows whether PackR2Alarms
        // sets each one or leaves an old value in the record.
        for (int i = 52; i < DeviceParams::kIntCount; ++i) p.At(i) = -7;  // whatever was there before
        PackR2Alarms(p, a, layout);
        return p;
    };

    const DeviceParams full = pack(R2Layout::Full);
    EXPECT_EQ(full.MeasureMode, 1);
    EXPECT_EQ(full.AwakeAlarm, 0) << "index 1 is off";
    EXPECT_EQ(full.AsleepAlarm, 1) << "index 0 is on";
    EXPECT_EQ(full.MaxCuffPressure, 243);
    EXPECT_EQ((std::array<int, 12>{full.AwakeSysMax, full.AwakeSysMin, full.AwakeDiaMax, full.AwakeDiaMin,
                                    full.AwakeMeanMax, full.AwakeMeanMin, full.AsleepSysMax, full.AsleepSysMin,
                                    full.AsleepDiaMax, full.AsleepDiaMin, full.AsleepMeanMax, full.AsleepMeanMin}),
              (std::array<int, 12>{130, 75, 80, 45, 95, 55, 125, 72, 78, 42, 92, 52}));

    // Without the mode and the mean rows on screen, the recorder gets the
    // adult mode and default means, and the limits the user did see.
    const DeviceParams noMean = pack(R2Layout::NoMean);
    EXPECT_EQ(noMean.MeasureMode, 0);
    EXPECT_EQ(noMean.AwakeMeanMax, reset.AwakeMeanMax);
    EXPECT_EQ(noMean.AsleepMeanMin, reset.AsleepMeanMin);
    // Only the mean limits and the mode fall back to defaults; the systolic and diastolic limits
    // and the alarm switches still come from the dialog.
    EXPECT_EQ(noMean.AwakeSysMax, 130);
    EXPECT_EQ(noMean.AsleepDiaMin, 42);
    EXPECT_EQ(noMean.AwakeAlarm, 0);

    // The alarm side not shown at all: every alarm field at its default.
    const DeviceParams none = pack(R2Layout::ScheduleOnly);
    // Compares by position, so every field from 52 on is checked without being named here.
    for (int i = 52; i < DeviceParams::kIntCount; ++i) EXPECT_EQ(none.At(i), reset.At(i)) << "position " << i;
}

TEST(UploadPacking, AlarmGroupRecorders) {
    struct {
        int version, code;
        bool reads;
        HV9Layout layout;
    } cases[] = {
        {2, 5, false, HV9Layout::Compact},  {6, 5, false, HV9Layout::Compact}, {3, 12, true, HV9Layout::Compact},
        {1, 85, true, HV9Layout::Full},     {2, 95, false, HV9Layout::Full},   {7, 95, true, HV9Layout::Full},
        {1, 40, false, HV9Layout::Template}, {1, 31, false, HV9Layout::Compact},
    };
    // Whether the recorder is read first depends on both numbers: code 95 is read at version 7 but
    // not at version 2, and version 1 is read at code 85 but not at 40. The layout depends on the
    // code alone.
    for (const auto& c : cases) {
        EXPECT_EQ(HV9ReadsRecorder(c.version, c.code), c.reads) << c.version << "/" << c.code;
        EXPECT_EQ(HV9LayoutFor(c.code), c.layout) << c.code;
    }
    // Code 81 has alarm groups, while 80 just below it and 96 do not.
    EXPECT_TRUE(HV9HasAlarmGroups(81));
    EXPECT_FALSE(HV9HasAlarmGroups(80));
    EXPECT_FALSE(HV9HasAlarmGroups(96));
}

TEST(UploadPacking, AlarmGroupDialogPreparedFromSettingsOrRecorder) {
    CConfigManagerHV9 cfg;
    cfg.m_strPatientName = u"Li";
    cfg.m_strPatientID = u"77";
    // In a prepared dialog the start fields hold half-hour slots and the duration fields hold
    // positions in the interval lists. They have to go through PackHV9 before they are minutes
    // again.
    const HV9Prepared fromSettings = PrepareHV9FromSettings(&cfg);
    EXPECT_EQ(fromSettings.params.AwakeStart, 14) << "a slot, not minutes";
    EXPECT_EQ(fromSettings.params.AsleepStart, 44);
    EXPECT_EQ(fromSettings.params.AwakeDuration, 0);
    // Position 1 in the asleep list, which is 30 minutes. The asleep list has 240 as an extra
    // entry, so a position is only valid with its own list.
    EXPECT_EQ(fromSettings.params.AsleepDuration, 1);
    EXPECT_EQ(fromSettings.params.Name, CString(u"Li"));
    EXPECT_EQ(fromSettings.awakeIntervals, (std::vector<int32_t>{15, 30, 60, 120}));
    EXPECT_EQ(fromSettings.asleepIntervals, (std::vector<int32_t>{15, 30, 60, 120, 240}));

    DeviceParams read;
    read.Name = u"From recorder";
    read.AwakeStart = 450;  // 07:30
    read.AsleepStart = 1380;
    read.AwakeDuration = 20;
    read.AsleepDuration = 25;  // not offered
    read.AwakeSysMax = 190;
    HV9Prepared fromRecorder;
    // Turns the minutes read from the recorder back into combo positions: 450 / 30 = 15 and 1380 /
    // 30 = 46. The interval 20 is found at position 1 of the list; 25 is not in it, so the first
    // entry is selected.
    ASSERT_TRUE(PrepareHV9FromRecorder(read, {10, 20, 30}, fromRecorder));
    EXPECT_EQ(fromRecorder.params.AwakeStart, 15);
    EXPECT_EQ(fromRecorder.params.AsleepStart, 46);
    EXPECT_EQ(fromRecorder.params.AwakeDuration, 1);
    EXPECT_EQ(fromRecorder.params.AsleepDuration, 0);
    EXPECT_EQ(fromRecorder.params.AwakeSysMax, 190);
    // The recorder gives a single list, which is offered for both periods.
    EXPECT_EQ(fromRecorder.asleepIntervals, fromRecorder.awakeIntervals);

    // No list read: nothing to offer, nothing may be sent.
    HV9Prepared untouched;
    EXPECT_FALSE(PrepareHV9FromRecorder(read, {}, untouched));
    EXPECT_TRUE(untouched.awakeIntervals.empty());
}

// Packing turns positions into minutes by way of the prepared lists: slot 15 is 15 * 30 = 450, or
// 07:30, awake position 1 is 30 minutes and asleep position 4 is 240.
TEST(UploadPacking, AlarmGroupChoicesBecomeTheRecord) {
    HV9Prepared lists;
    lists.awakeIntervals = {15, 30, 60, 120};
    lists.asleepIntervals = {15, 30, 60, 120, 240};
    HV9Choice c;
    c.name = u"Zhao";
    c.id = u"H-9";
    c.awakeStart = 15;
    c.awakeInterval = 1;
    c.asleepStart = 45;
    c.asleepInterval = 4;
    // These switches are packed as they are, 1 for 1 and 0 for 0, unlike the combo indexes of
    // PackR2Alarms, which are turned round.
    c.awakeAlarm = 1;
    c.asleepAlarm = 0;
    c.awakeSysMax = 180, c.awakeSysMin = 60, c.awakeDiaMax = 110, c.awakeDiaMin = 30;
    c.asleepSysMax = 170, c.asleepSysMin = 55, c.asleepDiaMax = 100, c.asleepDiaMin = 25;

    DeviceParams withAlarms;
    withAlarms.AwakeMeanMax = 99;  // prepared by the caller: kept
    PackHV9(withAlarms, c, lists, true);
    EXPECT_EQ(withAlarms.AwakeStart, 450);
    EXPECT_EQ(withAlarms.AwakeHour, 7);
    EXPECT_EQ(withAlarms.AwakeMin, 30);
    EXPECT_EQ(withAlarms.AwakeDuration, 30);
    EXPECT_EQ(withAlarms.AsleepStart, 1350);
    EXPECT_EQ(withAlarms.AsleepDuration, 240);
    EXPECT_EQ(withAlarms.AwakeAlarm, 1);
    EXPECT_EQ(withAlarms.AsleepAlarm, 0);
    EXPECT_EQ((std::array<int, 8>{withAlarms.AwakeSysMax, withAlarms.AwakeSysMin, withAlarms.AwakeDiaMax,
                                   withAlarms.AwakeDiaMin, withAlarms.AsleepSysMax, withAlarms.AsleepSysMin,
                                   withAlarms.AsleepDiaMax, withAlarms.AsleepDiaMin}),
              (std::array<int, 8>{180, 60, 110, 30, 170, 55, 100, 25}));
    EXPECT_EQ(withAlarms.AwakeMeanMax, 99);

    DeviceParams compact;
    compact.AwakeSysMax = 155;
    // The last argument says whether the limits are taken from the dialog. When it is false the
    // limits already in the record stay, but the schedule and the alarm switches are still packed.
    PackHV9(compact, c, lists, false);
    EXPECT_EQ(compact.AwakeSysMax, 155) << "without alarm groups the prepared limits go out";
    EXPECT_EQ(compact.AwakeAlarm, 1);
    // Position 4 exists only in the asleep list. A position past the end, or -1 for no selection,
    // gives 0 instead of reading outside the list.
    EXPECT_EQ(IntervalAt(lists.awakeIntervals, 4), 0);
    EXPECT_EQ(IntervalAt(lists.awakeIntervals, -1), 0);

    CConfigManagerHV9 cfg;
    // Positions are stored here too, so the asleep interval is kept as 4 and not as 240.
    StoreHV9Settings(cfg, c);
    EXPECT_EQ(cfg.m_nAwakeTime, 15);
    EXPECT_EQ(cfg.m_nAwakeSpan, 1);
    EXPECT_EQ(cfg.m_nAsleepTime, 45);
    EXPECT_EQ(cfg.m_nAsleepSpan, 4);
    EXPECT_EQ(cfg.m_strPatientID, CString(u"H-9"));
}

// Sets only the name, the ID and the six clock fields; the rest of the record must equal a newly
// made one.
TEST(UploadPacking, PatientAndClockOnAResetSchedule) {
    const DeviceParams p = PackPatientClock(u"Sun", u"S-3", 2026, 3, 7, 14, 5, 30);
    DeviceParams want;
    want.Name = u"Sun";
    want.ID = u"S-3";
    want.YearBegin = 2026;
    want.MonthBegin = 3;
    want.DayBegin = 7;
    want.HourBegin = 14;
    want.MinBegin = 5;
    want.SecBegin = 30;
    // Comparing all the integers at once also catches a field that was changed but should not have
    // been.
    EXPECT_EQ(p.Ints(), want.Ints());
    EXPECT_EQ(p.Name, want.Name);
    EXPECT_EQ(p.ID, want.ID);
    // These three were not set in the expected record either, so they pin the defaults that go out
    // with the patient data: auto mode and display at 1 and no special period.
    EXPECT_EQ(p.AutoMode, 1);
    EXPECT_EQ(p.IsDisplay, 1);
    EXPECT_EQ(p.SpecialDuration, 0);
}
