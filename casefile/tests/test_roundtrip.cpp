// What the protocol base writes, the family's loader reads back.
#include <gtest/gtest.h>

#include <memory>

#include "controller/DeviceController.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/IniFile.h"
#include "device/ProtocolBase.h"

using casetest::ModelScope;
using casetest::ScratchDir;

namespace {

// Each row of kPlan fills this by position, so moving a field here silently shifts the meaning of
// the numbers there.
struct Planned {
    int offset;  // minutes after 2026-03-07 20:00
    int sys, dia, pulse, mean, err, marker, included;
};

// A reading after midnight, an excluded one and a failed measurement.
const Planned kPlan[] = {
    {0, 128, 84, 70, 99, 0, 0, 1},   {95, 141, 92, 77, 108, 0, 1, 1}, {250, 117, 75, 61, 89, 3, 0, 1},
    {310, 122, 79, 64, 93, 0, 2, 0}, {600, 0, 0, 0, 0, 1, 0, 0},
};

// Builds the full reading for one row. WriteCase saves its result and CheckAgainstPlan compares
// against it, so both sides share the same derived clock time.
BpReading Make(const Planned& p, int index) {
    BpReading r;
    r.index = index;
    r.systolic = p.sys;
    r.diastolic = p.dia;
    r.pulse = p.pulse;
    r.mean = p.mean;
    r.errorCode = p.err;
    r.marker = p.marker;
    r.included = static_cast<uint8_t>(p.included);
    r.offsetMinutes = p.offset;
    // Minutes counted from midnight of 7 March: offset 250 gives 1450, which is day 8, hour 0,
    // minute 10. Only the day is carried, so an offset must neither pass the end of March nor
    // reach back before midnight of the 7th.
    const int total = 20 * 60 + p.offset;
    r.year = 2026;
    r.month = 3;
    r.day = 7 + total / 1440;
    r.hour = total % 1440 / 60;
    r.minute = total % 60;
    return r;
}

// The start, 20:00 on 7 March, must match the base time in Make, and the clock fields must match
// the minute totals: 450 is 7 * 60 + 30 and 1290 is 21 * 60 + 30.
void FillParams(DeviceParams& d) {
    d.Name = u"Round Trip";
    d.ID = u"RT-1";
    d.YearBegin = 2026;
    d.MonthBegin = 3;
    d.DayBegin = 7;
    d.HourBegin = 20;
    d.MinBegin = 0;
    d.SecBegin = 15;
    d.AwakeStart = 450;
    d.AsleepStart = 1290;
    d.AwakeHour = 7;
    d.AwakeMin = 30;
    d.AwakeDuration = 20;
    d.AsleepHour = 21;
    d.AsleepMin = 30;
    d.AsleepDuration = 60;
    d.TimePeriod = 3;
    d.AutoMode = 255;
}

void CheckAgainstPlan(const CDeviceController& c, bool withOffsets) {
    // The loop indexes allReadings by the plan, so a wrong size has to stop here. ASSERT_EQ leaves
    // only this helper; the calling test carries on with its own checks.
    ASSERT_EQ(c.allReadings.size(), std::size(kPlan));
    for (size_t i = 0; i < std::size(kPlan); ++i) {
        const BpReading want = Make(kPlan[i], static_cast<int>(i));
        const BpReading& got = c.allReadings[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.index, want.index);
        EXPECT_EQ(got.systolic, want.systolic);
        EXPECT_EQ(got.diastolic, want.diastolic);
        EXPECT_EQ(got.pulse, want.pulse);
        EXPECT_EQ(got.mean, want.mean);
        EXPECT_EQ(got.errorCode, want.errorCode);
        EXPECT_EQ(got.marker, want.marker);
        EXPECT_EQ(got.included, want.included);
        EXPECT_EQ(got.day, want.day);
        EXPECT_EQ(got.hour, want.hour);
        EXPECT_EQ(got.minute, want.minute);
        if (withOffsets) {
            EXPECT_EQ(got.offsetMinutes, want.offsetMinutes);
        }
    }
    EXPECT_EQ(c.header.Name, CString(u"Round Trip"));
    EXPECT_EQ(c.header.ID, CString(u"RT-1"));
    EXPECT_EQ(c.header.AwakeStart, 450);
    EXPECT_EQ(c.header.AsleepStart, 1290);
    EXPECT_EQ(c.header.Count, static_cast<int>(std::size(kPlan)));
}

// The checks inside are EXPECT_TRUE because the fatal ASSERT macros need a function that returns
// void, and this one returns the path.
CString WriteCase(const ScratchDir& dir, int model, bool withSpO2) {
    CProtocolBase p;
    FillParams(p.m_params);
    for (size_t i = 0; i < std::size(kPlan); ++i) p.m_readings.push_back(Make(kPlan[i], static_cast<int>(i)));
    if (withSpO2) {
        p.m_params.SpO2DataCount = 4;
        // The values are saturation, pulse and seconds, the order in which the test reads them
        // back. The times 1, 2, 4 and 9 are uneven, so a sample's time cannot be mistaken for its
        // position.
        p.m_samples = {{98, 70, 1}, {97, 71, 2}, {93, 90, 4}, {99, 66, 9}};
    }
    const CString path = dir.File("written/case.kvc");
    EXPECT_TRUE(p.SaveABPPatInfoFile(path));
    EXPECT_TRUE(p.SaveABPFile(path));
    if (withSpO2) {
        EXPECT_TRUE(p.SaveSpO2File(path));
    }
    return path;
}

}  // namespace

TEST(RoundTrip, EveryFamilyReadsWhatTheWritersWrote) {
    struct Family {
        int model;
        std::function<CDeviceController*()> make;
        bool offsets;
    } families[] = {
        {MODEL_R2, [] { return new CDeviceControllerR2; }, true},
        {MODEL_R2X, [] { return new CDeviceControllerR2X; }, true},
        {MODEL_HV9, [] { return new CDeviceControllerHV9; }, true},
        {MODEL_R4, [] { return new CDeviceControllerR4; }, true},
        {MODEL_TQ7, [] { return new CDeviceControllerTQ7; }, true},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.model);
        ModelScope model(f.model);
        ScratchDir dir;
        const CString path = WriteCase(dir, f.model, f.model == MODEL_TQ7);
        std::unique_ptr<CDeviceController> c(f.make());
        c->SetCasePath(path);
        ASSERT_TRUE(c->LoadCase());
        CheckAgainstPlan(*c, f.offsets);
        if (f.model != MODEL_R4) {
            EXPECT_EQ(c->header.AwakeDuration, 20);
            EXPECT_EQ(c->header.AsleepHour, 21);
        }
        if (f.model == MODEL_R2 || f.model == MODEL_R2X || f.model == MODEL_TQ7) {
            EXPECT_EQ(c->header.AutoMode, 255);
            EXPECT_EQ(c->header.TimePeriod, 3);
            EXPECT_EQ(c->header.SpecialStart, -1);
        }
        if (f.model == MODEL_TQ7) {
            // The table row for this model creates a CDeviceControllerTQ7, which makes the
            // unchecked downcast valid.
            auto* t = static_cast<CDeviceControllerTQ7*>(c.get());
            ASSERT_EQ(t->spo2Samples.size(), 4u);
            EXPECT_EQ(t->spo2Samples[2].spo2, 93);
            EXPECT_EQ(t->spo2Samples[2].pulse, 90);
            EXPECT_EQ(t->spo2Samples[3].seconds, 9);
            EXPECT_EQ(t->header.SecBegin, 15);
            // Start second 15 plus 9 for the last sample gives 24.
            EXPECT_EQ(t->header.SpO2EndSec, 24);
        }
    }
}

TEST(RoundTrip, ShortR4LinesKeepANegativeOffset) {
    ModelScope model(MODEL_R4);
    ScratchDir dir;
    CProtocolBase p;
    FillParams(p.m_params);
    const CString path = dir.File("short.kvc");
    ASSERT_TRUE(p.SaveABPPatInfoFile(path));
    BpReading before = Make(kPlan[0], 0);
    // The reading keeps the clock time 20:00 from Make, but the check below wants 18:45, which is
    // 75 minutes before the start: the loader has to work the time out from the offset.
    before.offsetMinutes = -75;
    BpReading after = Make(kPlan[1], 1);
    // 20:00 is minute 1200, and 1200 + 1234 = 2434; less one day of 1440 leaves 994, which is
    // 16:34 on the 8th.
    after.offsetMinutes = 1234;
    {
        // The inner block ends the life of ini before the controller loads the same path.
        CIniFile ini(path);
        ini.WriteString(u"TEST 1", u"1", CProtocolBase::FormatReadingLine(before));
        ini.WriteString(u"TEST 1", u"2", CProtocolBase::FormatReadingLine(after));
        ini.WriteInt(u"TEST 1", u"Count", 2);
    }
    CDeviceControllerR4 c;
    c.SetCasePath(path);
    ASSERT_TRUE(c.LoadCase());
    EXPECT_EQ(c.lineKind, 1);
    ASSERT_EQ(c.allReadings.size(), 2u);
    EXPECT_EQ(c.allReadings[0].offsetMinutes, -75);
    EXPECT_EQ(c.allReadings[0].hour, 18);
    EXPECT_EQ(c.allReadings[0].minute, 45);
    EXPECT_EQ(c.allReadings[1].offsetMinutes, 1234);
    EXPECT_EQ(c.allReadings[1].day, 8);
    EXPECT_EQ(c.allReadings[1].hour, 16);
    EXPECT_EQ(c.allReadings[1].minute, 34);
}
