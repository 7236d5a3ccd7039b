#include <gtest/gtest.h>

#include <ostream>

#include "config/Build.h"
#include "device/ProtocolBase.h"
#include "tests/support/KvTestSupport.h"

// Readable CString values in failure messages.

namespace {

using kvtest::ModelScope;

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

TEST(ReadingLineShort, LayoutTable) {
    struct Case {
        int model;
        BpReading r;
        const char16_t* line;
    } cases[] = {
        // positions: off(2) sys(4) dia pul mean off(4) err m 000 x o7 s 0
        {MODEL_R2, Reading(120, 80, 72, 93, 5), u"00007850485D00050000000000"},
        {MODEL_R2, Reading(120, 80, 72, 93, 0x12345), u"01007850485D23450000000000"},
        // the magnitude of a negative offset, sign at 24
        {MODEL_R2, Reading(120, 80, 72, 93, -75), u"00007850485D004B0000000010"},
        // systolic above 270: systolic, diastolic and mean zero, pulse kept
        {MODEL_R2, Reading(271, 80, 72, 93, 1), u"00000000480000010000000000"},
        // mean not above diastolic
        {MODEL_R2, Reading(120, 80, 72, 80, 1), u"00000000480000010000000000"},
        // error codes 0 and 3 keep the flag; any other sets it, as does exclusion
        {MODEL_R2, Reading(120, 80, 72, 93, 1, 3, 2), u"00007850485D00010320000000"},
        {MODEL_R2, Reading(120, 80, 72, 93, 1, 1, 1), u"00007850485D00010110001000"},
        {MODEL_R2, Reading(120, 80, 72, 93, 1, 0, 0, 0), u"00007850485D00010000001000"},
        // family 5: "%07d" over 0, 1, 12-15, 23
        {MODEL_R4, Reading(120, 80, 72, 93, 1234567), u"12007850485D34560000000700"},
        {MODEL_R4, Reading(120, 80, 72, 93, -75), u"-0007850485D00070000000500"},
    };
    for (const Case& c : cases) {
        ModelScope m(c.model);
        const CString line = CProtocolBase::FormatReadingLine(c.r);
        EXPECT_EQ(line.GetLength(), 26);
        EXPECT_EQ(line, CString(c.line)) << "expected " << CString(c.line).ToUtf8() << " got " << line.ToUtf8();
    }
}

TEST(ReadingLineLong, LayoutAndFlag) {
    BpReading r = Reading(120, 80, 72, 80, 0, 0x1F, 2);  // no clamping in this kind
    r.year = 2026;
    r.month = 3;
    r.day = 7;
    r.hour = 23;
    r.minute = 59;
    r.deviceValue = 0xABC;
    EXPECT_EQ(CProtocolBase::FormatReadingLineR4(r), CString(u"07EA0307173B00" u"0078005000500048" u"0ABC001F00020"));
    r.included = 0;
    EXPECT_EQ(CProtocolBase::FormatReadingLineR4(r).Right(1), CString(u"1"));
    EXPECT_EQ(CProtocolBase::FormatReadingLineR4(r).GetLength(), 43);
}

TEST(ReadingLine, SidePathReplacesTheExtension) {
    EXPECT_EQ(CProtocolBase::SpO2SidePath(u"/data/a.b/case.kvc"), CString(u"/data/a.b/case.SPO"));
    EXPECT_EQ(CProtocolBase::SpO2SidePath(u"/data/case"), CString(u"/data/case.SPO"));
}
