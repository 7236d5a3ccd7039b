#pragma once
// The parameter record programmed into a recorder and read back from a
// recording's header: patient name and ID and 68 int32 fields in a fixed order
// (the protocols address them by position 0..67 through At()). The schedule
// model the upload dialogs share (half-hour slots, interval codes, the special
// period's interval list, the 24-hour dial geometry) sits beside it.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/CString.h"

// What slots 6..9 of a case header hold: which threshold setting the slot
// refers to. The setting's value is read when the reference is followed, so a
// header copied or kept across a settings change always sees the current value.
enum ThreshRef : int32_t {
    THRESH_REF_NONE = 0,
    THRESH_REF_ASLEEP_SYS = 1,
    THRESH_REF_AWAKE_SYS = 2,
    THRESH_REF_AWAKE_DIA = 3,
    THRESH_REF_ASLEEP_DIA = 4,
};

// Current value of the referred threshold (the settings object's field, or its
// default when no settings object exists); 0 for THRESH_REF_NONE or an unknown code.
int FollowThreshRef(int32_t ref);

struct DeviceParams {
    static constexpr int kIntCount = 68;

    CString Name;
    CString ID;
    int32_t Count = 0;               // 0
    int32_t IncludedCount = 0;       // 1
    int32_t AsleepCount = 0;         // 2
    int32_t AwakeCount = 0;          // 3
    int32_t AwakeStart = 0;          // 4  minutes after midnight
    int32_t AsleepStart = 0;         // 5
    int32_t AsleepSysThreshRef = 0;  // 6  ThreshRef codes
    int32_t AwakeSysThreshRef = 0;   // 7
    int32_t AwakeDiaThreshRef = 0;   // 8
    int32_t AsleepDiaThreshRef = 0;  // 9
    int32_t Int10 = 0;               // 10
    int32_t HourBegin = 0;           // 11
    int32_t MinBegin = 0;            // 12
    int32_t DayBegin = 0;            // 13
    int32_t MonthBegin = 0;          // 14
    int32_t YearBegin = 0;           // 15
    int32_t SecBegin = 0;            // 16
    int32_t SpO2HourBegin = 0;       // 17
    int32_t SpO2MinBegin = 0;        // 18
    int32_t SpO2DayBegin = 0;        // 19
    int32_t SpO2MonthBegin = 0;      // 20
    int32_t SpO2YearBegin = 0;       // 21
    int32_t SpO2SecBegin = 0;        // 22
    int32_t LastHour = 0;            // 23
    int32_t LastMin = 0;             // 24
    int32_t LastDay = 0;             // 25
    int32_t LastMonth = 0;           // 26
    int32_t LastYear = 0;            // 27
    int32_t Int28 = 0;               // 28
    int32_t SpO2EndHour = 0;         // 29
    int32_t SpO2EndMin = 0;          // 30
    int32_t SpO2EndDay = 0;          // 31
    int32_t SpO2EndMonth = 0;        // 32
    int32_t SpO2EndYear = 0;         // 33
    int32_t SpO2EndSec = 0;          // 34
    int32_t SpO2DataCount = 0;       // 35
    int32_t IsDisplay = 1;           // 36
    int32_t AutoMode = 1;            // 37
    int32_t TimePeriod = 0;          // 38
    int32_t SpecialStart = 0;        // 39
    int32_t SpecialEnd = 0;          // 40
    int32_t SpecialMinEnd = -1;      // 41
    int32_t SpecialHourEnd = -1;     // 42
    int32_t SpecialDuration = 0;     // 43
    int32_t SpecialMinStart = -1;    // 44
    int32_t SpecialHourStart = -1;   // 45
    int32_t AsleepDuration = 0;      // 46
    int32_t AsleepMin = 0;           // 47
    int32_t AsleepHour = 0;          // 48
    int32_t AwakeDuration = 0;       // 49
    int32_t AwakeMin = 0;            // 50
    int32_t AwakeHour = 0;           // 51
    int32_t MeasureMode = 0;         // 52
    int32_t AwakeAlarm = 1;          // 53
    int32_t MaxCuffPressure = 280;   // 54
    int32_t AwakeSysMax = 160;       // 55
    int32_t AwakeSysMin = 90;        // 56
    int32_t AwakeDiaMax = 90;        // 57
    int32_t AwakeDiaMin = 50;        // 58
    int32_t AwakeMeanMax = 110;      // 59
    int32_t AwakeMeanMin = 60;       // 60
    int32_t AsleepAlarm = 1;         // 61
    int32_t AsleepSysMax = 160;      // 62
    int32_t AsleepSysMin = 90;       // 63
    int32_t AsleepDiaMax = 90;       // 64
    int32_t AsleepDiaMin = 50;       // 65
    int32_t AsleepMeanMax = 110;     // 66
    int32_t AsleepMeanMin = 60;      // 67

    // Every field to its reset value (name and ID emptied).
    void Reset();

    // The integer at position i (0..67); positions outside give a scratch slot
    // that reads 0, so a bad index cannot touch memory it does not own.
    int32_t& At(int i);
    int32_t At(int i) const;
    std::array<int32_t, kIntCount> Ints() const;
    void SetInts(const std::array<int32_t, kIntCount>& v);

    // Current values of the thresholds slots 6..9 refer to.
    int AsleepSysThresh() const { return FollowThreshRef(AsleepSysThreshRef); }
    int AwakeSysThresh() const { return FollowThreshRef(AwakeSysThreshRef); }
    int AwakeDiaThresh() const { return FollowThreshRef(AwakeDiaThreshRef); }
    int AsleepDiaThresh() const { return FollowThreshRef(AsleepDiaThreshRef); }
    // Slots 6..9 at the four threshold settings, as a loaded case has them.
    void PointThreshRefsAtSettings();
};

// ---- Schedule model -------------------------------------------------------

constexpr int kScheduleSlots = 48;  // half hours of a day

// "%02d:%02d" of slot k (0..47): 00:00 .. 23:30.
CString SlotText(int slot);

// Interval codes: 0 none, 1..9 = 5, 10, 15, 20, 30, 45, 60, 90, 120 minutes.
int IntervalToCode(int minutes);  // 0 for any minute value not offered
int CodeToInterval(int code);     // 0 -> -2, 1..9 -> minutes, other -> -1

// Special-period interval choices for start and end combo indexes a and e
// (0 = none, i >= 1 = slot i - 1): the minute values offered after the none
// entry, in code order (a prefix of the code table). Empty when either end is
// none or both are equal.
std::vector<int> SpecialIntervalChoices(int startIndex, int endIndex);

// A start combo selection to the record: minutes = s * 30 and its hour/minute.
void ApplyAwakeSlot(DeviceParams& p, int slot);
void ApplyAsleepSlot(DeviceParams& p, int slot);
// Special period from start index a, end index e and interval code c: all
// non-zero set the period, otherwise interval 0 and the six other fields -1.
void ApplySpecialSelection(DeviceParams& p, int startIndex, int endIndex, int code);

// ---- 24-hour dial geometry ------------------------------------------------

struct DialRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct DialGeometry {
    int radius = 0;
    int centreX = 0;
    int centreY = 0;
};

// Disc between the six-in-the-evening label (left) and the six-in-the-morning
// label (right), both in client coordinates.
DialGeometry ComputeDial(const DialRect& label6pm, const DialRect& label6am);

// Angle (degrees counter-clockwise from +x, as arc functions take them) of
// slot k: 450 - k * 7.5; midnight at the top, time running clockwise.
float SlotAngle(int slot);

// One filled sector of the dial: an arc from startAngle sweeping sweepAngle.
struct DialSector {
    float startAngle = 0;
    float sweepAngle = 0;
    enum Fill { Black, White, Blue } fill = Black;
};

// The sectors in drawing order for the awake and asleep start slots and the
// special combo indexes (0 = none; pass 0, 0 for dialogs without a special period).
std::vector<DialSector> DialSectors(int awakeSlot, int asleepSlot, int specialStartIndex, int specialEndIndex);
