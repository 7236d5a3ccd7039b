/*
 * Loads a written case through the controller for g_nModelType, or reads its INI keys, and
 * compares the result with the simulator's own data. The global must hold the model under test
 * before ExpectReadings or ExpectSamples runs. Both stop at a failed load or a differing count,
 * because their loops index the loaded list by the sent one. Such a stop leaves only the helper,
 * and the calling test goes on.
 */
#pragma once
// Checks that a written case holds what the recorder simulator sent: every
// reading as the family's loader reads it back, and the header keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/Build.h"
#include "controller/DeviceController.h"
#include "device/tests/TransferTestEnv.h"
#include "tools/newsim/NewSim.h"

namespace kvtest {

using newsim::Reading;

// Two digits for each part of the start time: 7 March 2026, 14:05 gives 2603071405.kvc.
inline std::string StartName(const newsim::Patient& p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d.kvc", p.year % 100, p.month, p.day, p.hour, p.minute);
    return buf;
}

// The case as the family's loader reads it holds exactly the readings sent.
inline void ExpectReadings(const CString& path, const std::vector<Reading>& sent, bool errorCodesKept = true) {
    std::unique_ptr<CDeviceController> c(CreateDeviceController(g_nModelType));
    c->SetCasePath(path);
    ASSERT_TRUE(c->LoadCase()) << path.ToUtf8();
    ASSERT_EQ(c->allReadings.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        // Adds the index to each failure message, which otherwise would not tell which reading
        // differs.
        SCOPED_TRACE(i);
        const BpReading& got = c->allReadings[i];
        const Reading& s = sent[i];
        EXPECT_EQ(got.systolic, s.systolic);
        EXPECT_EQ(got.diastolic, s.diastolic);
        EXPECT_EQ(got.pulse, s.pulse);
        EXPECT_EQ(got.mean, s.mean);
        EXPECT_EQ(got.year, s.year);
        EXPECT_EQ(got.month, s.month);
        EXPECT_EQ(got.day, s.day);
        EXPECT_EQ(got.hour, s.hour);
        EXPECT_EQ(got.minute, s.minute);
        // When this is false only the code itself goes unchecked; the included flag below is still
        // judged by the code that was sent.
        if (errorCodesKept) {
            EXPECT_EQ(got.errorCode, s.error);
        }
        // Readings sent with code 0 or 3 must come back included, and those with another code
        // excluded.
        EXPECT_EQ(got.included, (s.error == 0 || s.error == 3) ? 1 : 0);
    }
}

inline void ExpectHeader(const CString& path, const newsim::Patient& p, int code, int version) {
    auto key = [&](const char16_t* section, const char16_t* k) { return kvtest::IniValue(path, section, k); };
    // The keys are compared as text, so numbers must be stored without padding: minute 5 as "5",
    // not "05".
    auto num = [](int v) {
        CString s;
        s.Format(u"%d", v);
        return s;
    };
    EXPECT_EQ(key(u"PATIENT DATA", u"Name"), CString::FromUtf8(p.name));
    EXPECT_EQ(key(u"PATIENT DATA", u"ID"), CString::FromUtf8(p.id));
    // Some expected values are derived. An autoMode of 0 must be stored as 255, and the two Time
    // keys count half hours from midnight, rounded down: 7:10 gives 430 / 30 = 14.
    const struct {
        const char16_t* k;
        int v;
    } ints[] = {{u"DeviceType", code},          {u"ProtocolVersion", version},
                {u"YearBegin", p.year},         {u"MonthBegin", p.month},
                {u"DayBegin", p.day},           {u"HourBegin", p.hour},
                {u"MinBegin", p.minute},        {u"AwakeHour", p.awakeHour},
                {u"AwakeMin", p.awakeMin},      {u"AwakeDuration", p.awakeDuration},
                {u"AsleepHour", p.asleepHour},  {u"AsleepMin", p.asleepMin},
                {u"AsleepDuration", p.asleepDuration}, {u"SpecialHourStart", p.specialHourStart},
                {u"SpecialMinStart", p.specialMinStart}, {u"SpecialDuration", p.specialDuration},
                {u"SpecialHourEnd", p.specialHourEnd},   {u"SpecialMinEnd", p.specialMinEnd},
                {u"AutoMode", p.autoMode == 0 ? 255 : p.autoMode},
                {u"Awake Time", (p.awakeHour * 60 + p.awakeMin) / 30},
                {u"Asleep Time", (p.asleepHour * 60 + p.asleepMin) / 30}};
    for (const auto& i : ints)
        EXPECT_EQ(key(u"TEST 1", i.k), num(i.v)) << CString(i.k).ToUtf8();
}


// The samples as the SpO2 loader of the family reads them back.
inline void ExpectSamples(const CString& path, const std::vector<newsim::Sample>& sent) {
    std::unique_ptr<CDeviceController> c(CreateDeviceController(g_nModelType));
    c->SetCasePath(path);
    ASSERT_TRUE(c->LoadCase());
    ASSERT_EQ(c->spo2Samples.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c->spo2Samples[i].spo2, sent[i].spo2);
        EXPECT_EQ(c->spo2Samples[i].pulse, sent[i].pulse);
        // A sample's number in the recording must come back as its time in seconds.
        EXPECT_EQ(c->spo2Samples[i].seconds, sent[i].number);
    }
}

}  // namespace kvtest
