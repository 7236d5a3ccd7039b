/*
 * Maps positions to the record's integers through one table of member pointers, so indexed access
 * and whole-array copies share a single order. The schedule functions turn half-hour selections
 * into minutes after midnight plus a matching hour and minute, and translate intervals to and from
 * their codes. The dial functions turn the same slots into angles and filled sectors. The
 * threshold fields carry codes, which are resolved against the settings on each call. Apart from
 * the scratch slot and the settings object, the functions work only on what they are given.
 */
#include "casefile/DeviceParams.h"

#include "config/ConfigManager.h"

namespace {

using Field = int32_t DeviceParams::*;

// The order here is the position numbering itself: swapping two entries compiles but silently
// exchanges two fields for every caller that uses positions. Minutes come before hours in the
// special, asleep and awake groups. A missing entry would leave a null member pointer at the end.
constexpr Field kFields[DeviceParams::kIntCount] = {
    &DeviceParams::Count, &DeviceParams::IncludedCount, &DeviceParams::AsleepCount,
    &DeviceParams::AwakeCount, &DeviceParams::AwakeStart, &DeviceParams::AsleepStart,
    &DeviceParams::AsleepSysThreshRef, &DeviceParams::AwakeSysThreshRef,
    &DeviceParams::AwakeDiaThreshRef, &DeviceParams::AsleepDiaThreshRef, &DeviceParams::Int10,
    &DeviceParams::HourBegin, &DeviceParams::MinBegin, &DeviceParams::DayBegin,
    &DeviceParams::MonthBegin, &DeviceParams::YearBegin, &DeviceParams::SecBegin,
    &DeviceParams::SpO2HourBegin, &DeviceParams::SpO2MinBegin, &DeviceParams::SpO2DayBegin,
    &DeviceParams::SpO2MonthBegin, &DeviceParams::SpO2YearBegin, &DeviceParams::SpO2SecBegin,
    &DeviceParams::LastHour, &DeviceParams::LastMin, &DeviceParams::LastDay,
    &DeviceParams::LastMonth, &DeviceParams::LastYear, &DeviceParams::Int28,
    &DeviceParams::SpO2EndHour, &DeviceParams::SpO2EndMin, &DeviceParams::SpO2EndDay,
    &DeviceParams::SpO2EndMonth, &DeviceParams::SpO2EndYear, &DeviceParams::SpO2EndSec,
    &DeviceParams::SpO2DataCount, &DeviceParams::IsDisplay, &DeviceParams::AutoMode,
    &DeviceParams::TimePeriod, &DeviceParams::SpecialStart, &DeviceParams::SpecialEnd,
    &DeviceParams::SpecialMinEnd, &DeviceParams::SpecialHourEnd, &DeviceParams::SpecialDuration,
    &DeviceParams::SpecialMinStart, &DeviceParams::SpecialHourStart,
    &DeviceParams::AsleepDuration, &DeviceParams::AsleepMin, &DeviceParams::AsleepHour,
    &DeviceParams::AwakeDuration, &DeviceParams::AwakeMin, &DeviceParams::AwakeHour,
    &DeviceParams::MeasureMode, &DeviceParams::AwakeAlarm, &DeviceParams::MaxCuffPressure,
    &DeviceParams::AwakeSysMax, &DeviceParams::AwakeSysMin, &DeviceParams::AwakeDiaMax,
    &DeviceParams::AwakeDiaMin, &DeviceParams::AwakeMeanMax, &DeviceParams::AwakeMeanMin,
    &DeviceParams::AsleepAlarm, &DeviceParams::AsleepSysMax, &DeviceParams::AsleepSysMin,
    &DeviceParams::AsleepDiaMax, &DeviceParams::AsleepDiaMin, &DeviceParams::AsleepMeanMax,
    &DeviceParams::AsleepMeanMin,
};

// Indexed by code and ascending; the search for special-period choices relies on both the order
// and every value being a multiple of 5.
constexpr int kIntervalMinutes[10] = {0, 5, 10, 15, 20, 30, 45, 60, 90, 120};

// One per thread, so stray writes through a bad position cannot race between threads.
thread_local int32_t t_scratch = 0;

}  // namespace

int FollowThreshRef(int32_t ref) {
    // Defaults of the settings, for code that runs before a settings object exists.
    const CConfigManager* c = g_pConfig;
    switch (ref) {
    case THRESH_REF_ASLEEP_SYS: return c ? c->m_nAsleepSysThresh : 120;
    case THRESH_REF_AWAKE_SYS: return c ? c->m_nAwakeSysThresh : 140;
    case THRESH_REF_AWAKE_DIA: return c ? c->m_nAwakeDiaThresh : 90;
    case THRESH_REF_ASLEEP_DIA: return c ? c->m_nAsleepDiaThresh : 80;
    default: return 0;
    }
}

// Restores the member initializers, which are not all zero: MaxCuffPressure returns to 280, the
// special hours and minutes to -1. The threshold references become 0 and so read as threshold 0
// until they are pointed at the settings again.
void DeviceParams::Reset() {
    *this = DeviceParams();
}

int32_t& DeviceParams::At(int i) {
    if (i < 0 || i >= kIntCount) {
        // Cleared on each bad access, so a value written through an earlier bad position is not
        // read back.
        t_scratch = 0;
        return t_scratch;
    }
    return this->*kFields[i];
}

int32_t DeviceParams::At(int i) const {
    return (i < 0 || i >= kIntCount) ? 0 : this->*kFields[i];
}

std::array<int32_t, DeviceParams::kIntCount> DeviceParams::Ints() const {
    std::array<int32_t, kIntCount> v{};
    for (int i = 0; i < kIntCount; ++i) v[static_cast<size_t>(i)] = this->*kFields[i];
    return v;
}

void DeviceParams::SetInts(const std::array<int32_t, kIntCount>& v) {
    for (int i = 0; i < kIntCount; ++i) this->*kFields[i] = v[static_cast<size_t>(i)];
}

void DeviceParams::PointThreshRefsAtSettings() {
    AsleepSysThreshRef = THRESH_REF_ASLEEP_SYS;
    AwakeSysThreshRef = THRESH_REF_AWAKE_SYS;
    AwakeDiaThreshRef = THRESH_REF_AWAKE_DIA;
    AsleepDiaThreshRef = THRESH_REF_ASLEEP_DIA;
}

CString SlotText(int slot) {
    CString s;
    s.Format(u"%02d:%02d", slot * 30 / 60, slot * 30 % 60);
    return s;
}

int IntervalToCode(int minutes) {
    // Starts at 1 so that 0 minutes falls through to the "none" result.
    for (int c = 1; c <= 9; ++c)
        if (kIntervalMinutes[c] == minutes) return c;
    return 0;
}

int CodeToInterval(int code) {
    if (code == 0) return -2;
    if (code >= 1 && code <= 9) return kIntervalMinutes[code];
    return -1;
}

std::vector<int> SpecialIntervalChoices(int startIndex, int endIndex) {
    std::vector<int> out;
    if (startIndex < 1 || endIndex < 1 || startIndex == endIndex) return out;
    // An end before the start runs past midnight: indexes 47 and 1 give (1 - 47 + 48) * 30 = 60
    // minutes, offering 5 through 60.
    const int length = startIndex < endIndex ? (endIndex - startIndex) * 30
                                             : (endIndex - startIndex + kScheduleSlots) * 30;
    for (int m = 0; m <= length; m += 5)
        if (IntervalToCode(m) != 0) out.push_back(m);
    return out;
}

void ApplyAwakeSlot(DeviceParams& p, int slot) {
    p.AwakeStart = slot * 30;
    p.AwakeHour = p.AwakeStart / 60;
    p.AwakeMin = p.AwakeStart % 60;
}

void ApplyAsleepSlot(DeviceParams& p, int slot) {
    p.AsleepStart = slot * 30;
    p.AsleepHour = p.AsleepStart / 60;
    p.AsleepMin = p.AsleepStart % 60;
}

void ApplySpecialSelection(DeviceParams& p, int startIndex, int endIndex, int code) {
    if (startIndex != 0 && endIndex != 0 && code != 0) {
        // Index 1 is midnight, hence the subtraction: index 28 gives 810 minutes, or 13:30.
        p.SpecialStart = startIndex * 30 - 30;
        p.SpecialEnd = endIndex * 30 - 30;
        p.SpecialHourStart = p.SpecialStart / 60;
        p.SpecialMinStart = p.SpecialStart % 60;
        p.SpecialHourEnd = p.SpecialEnd / 60;
        p.SpecialMinEnd = p.SpecialEnd % 60;
        p.SpecialDuration = CodeToInterval(code);
    } else {
        p.SpecialDuration = 0;
        // Midnight is a valid 0, so an absent period needs -1.
        p.SpecialStart = p.SpecialEnd = -1;
        p.SpecialHourStart = p.SpecialMinStart = -1;
        p.SpecialHourEnd = p.SpecialMinEnd = -1;
    }
}

DialGeometry ComputeDial(const DialRect& label6pm, const DialRect& label6am) {
    DialGeometry g;
    // Leaves 5 units free beside each label: edges at 100 and 310 give radius 100 and centre 205.
    g.radius = (label6am.left - label6pm.right - 10) / 2;
    g.centreX = label6pm.right + 5 + g.radius;
    g.centreY = label6pm.top + (label6pm.bottom - label6pm.top) / 2;
    return g;
}

float SlotAngle(int slot) {
    // 7.5 degrees is 360 / 48. Slot 12 (06:00) gives 360, on the right; slot 36 (18:00) gives 180,
    // on the left.
    return 450.0f - static_cast<float>(slot) * 7.5f;
}

// Sweeps run counter-clockwise, against time, so each sector starts at the angle of its later end.
// Awake slot 14 (345) and asleep slot 44 (120) give white from 120 over 225 and black from 345
// over 135. Equal slots yield neither.
std::vector<DialSector> DialSectors(int awakeSlot, int asleepSlot, int specialStartIndex, int specialEndIndex) {
    std::vector<DialSector> out;
    const float a = SlotAngle(awakeSlot);
    const float b = SlotAngle(asleepSlot);
    if (a < b) {
        out.push_back({a, b - a, DialSector::Black});
        out.push_back({b, 360.0f - (b - a), DialSector::White});
    } else if (a > b) {
        out.push_back({b, a - b, DialSector::White});
        out.push_back({a, 360.0f - (a - b), DialSector::Black});
    }
    // Added last so that it is drawn over the black and white. Across midnight, indexes 47 and 3
    // give angles 105 and 435, a sweep of 360 - 330 = 30 degrees, or two hours.
    if (specialStartIndex != 0 && specialEndIndex != 0) {
        const float s = 450.0f - static_cast<float>(specialStartIndex - 1) * 7.5f;
        const float e = 450.0f - static_cast<float>(specialEndIndex - 1) * 7.5f;
        if (s > e)
            out.push_back({e, s - e, DialSector::Blue});
        else if (s < e)
            out.push_back({e, 360.0f - (e - s), DialSector::Blue});
    }
    return out;
}
