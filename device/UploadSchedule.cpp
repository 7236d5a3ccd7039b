/*
 * Turns dialog choices into DeviceParams fields and remembered settings, and holds the rules for
 * alarm limits and for what each recorder variant shows. Records receive converted values, while
 * the settings keep the raw combo indexes. FirstUnchosen has to report None before PackSchedule
 * may run, as the packing does not check for missing selections. For the alarm-group dialog one of
 * the two Prepare functions supplies the interval lists, and PackHV9 must get those same lists,
 * because a choice holds only indexes into them. Nothing is kept between calls.
 */
#include "device/UploadSchedule.h"

#include <algorithm>

#include "config/Build.h"
#include "config/ConfigManagers.h"

// Tests run in a fixed order, so with several combos empty the dialog asks for the earliest one.
// Index 0 is a valid selection; only negative values count as missing. With withSpecial set, the
// special end and interval are required even when specialStart is 0 (none).
ScheduleField FirstUnchosen(const ScheduleChoice& c, bool withSpecial, bool withDisplay) {
    if (c.awakeStart < 0) return ScheduleField::AwakeStart;
    if (c.awakeInterval < 0) return ScheduleField::AwakeInterval;
    if (c.asleepStart < 0) return ScheduleField::AsleepStart;
    if (c.asleepInterval < 0) return ScheduleField::AsleepInterval;
    if (withSpecial) {
        if (c.specialStart < 0) return ScheduleField::SpecialStart;
        if (c.specialEnd < 0) return ScheduleField::SpecialEnd;
        if (c.specialInterval < 0) return ScheduleField::SpecialInterval;
    }
    if (c.startKey < 0) return ScheduleField::StartKey;
    if (withDisplay && c.display < 0) return ScheduleField::Display;
    return ScheduleField::None;
}

// An index other than 0, including -1, takes the second value, so a missing selection has to be
// caught beforehand by FirstUnchosen.
int DisplayValue(int family, int index) {
    if (family == MODEL_R2X) return index == 0 ? 0 : 1;
    if (family == MODEL_R2) return index == 0 ? 1 : 255;
    return 0;
}

int AutoModeValue(int index) { return index == 0 ? 1 : 255; }

int PeriodCodeAt(const DeviceParams& p, int minute) {
    // Both ends belong to the period. From 1380 to 60, minute 1400 passes the first test and
    // minute 30 the second, while 600 fails both.
    auto within = [minute](int from, int to) {
        // A period whose end lies before its start runs over midnight.
        return from <= to ? (minute >= from && minute <= to) : (minute >= from || minute <= to);
    };
    // The special period is tested first and so wins over awake and asleep. A negative start or
    // end, or a duration of 0, means there is none.
    if (p.SpecialStart >= 0 && p.SpecialEnd >= 0 && p.SpecialDuration > 0 && within(p.SpecialStart, p.SpecialEnd))
        return 3;
    const int a = p.AwakeStart;
    const int b = p.AsleepStart;
    // Both start minutes count as awake. With awake at 420 and asleep at 1320, minutes 420 to 1320
    // give 1 and the rest 2. With awake at 1320 and asleep at 360, the awake period crosses
    // midnight and only 361 to 1319 give 2.
    if (a <= b) return minute >= a && minute <= b ? 1 : 2;
    return minute > b && minute < a ? 2 : 1;
}

void PackSchedule(DeviceParams& p, const ScheduleChoice& c, int family, int startMinuteOfDay) {
    p.Name = c.name;
    p.ID = c.id;
    ApplyAwakeSlot(p, c.awakeStart);
    p.AwakeDuration = CodeToInterval(c.awakeInterval);
    ApplyAsleepSlot(p, c.asleepStart);
    p.AsleepDuration = CodeToInterval(c.asleepInterval);
    ApplySpecialSelection(p, c.specialStart, c.specialEnd, c.specialInterval);
    p.AutoMode = AutoModeValue(c.startKey);
    p.IsDisplay = DisplayValue(family, c.display);
    // Has to come last: PeriodCodeAt reads the awake, asleep and special fields that the lines
    // above have just filled in.
    p.TimePeriod = PeriodCodeAt(p, startMinuteOfDay);
}

void StoreScheduleSettings(CConfigManagerSchedule& cfg, int family, const ScheduleChoice& c, int timePeriod) {
    cfg.m_strPatientName = c.name;
    cfg.m_strPatientID = c.id;
    cfg.m_nTimePeriod = timePeriod;
    cfg.m_nStartKey = c.startKey;
    // For other families the display choice remembered earlier is left untouched.
    if (family == MODEL_R2X || family == MODEL_R2) cfg.m_nDisplay = c.display;
    cfg.m_nSpecialSpan = c.specialInterval;
    cfg.m_nSpecialStart = c.specialStart;
    cfg.m_nSpecialEnd = c.specialEnd;
    cfg.m_nAsleepSpan = c.asleepInterval;
    cfg.m_nAsleepTime = c.asleepStart;
    cfg.m_nAwakeSpan = c.awakeInterval;
    cfg.m_nAwakeTime = c.awakeStart;
}

// ---- Alarm limits ---------------------------------------------------------------

int CorrectedUpper(int upper, int lower, LimitRange r, bool clampPartner) {
    if (upper > r.high) return r.high;
    // With range 40 to 200, lower 20 and upper 30, clamping lifts the partner to 40 and the result
    // is 41. Without clamping the partner stays 20 and 30 is accepted, although it lies below the
    // range.
    const int partner = clampPartner ? std::max(lower, r.low) : lower;
    return partner >= upper ? partner + 1 : upper;
}

// Mirror of CorrectedUpper: with range 40 to 270, a lower limit of 120 against an upper of 110
// becomes 109.
int CorrectedLower(int lower, int upper, LimitRange r, bool clampPartner) {
    if (lower < r.low) return r.low;
    const int partner = clampPartner ? std::min(upper, r.high) : upper;
    return lower >= partner ? partner - 1 : lower;
}

int CorrectedCuff(int cuff, LimitRange r) {
    if (cuff < r.low) return r.low;
    if (cuff > r.high) return r.high;
    return cuff;
}

// ---- Measure modes ------------------------------------------------------------------

const MeasureModeRow& MeasureModeDefaults(int mode) {
    // Values follow the member order of MeasureModeRow: row 1 has systolic 120/70, diastolic
    // 70/40, mean 90/50 and cuff 243, then the four ranges. The table is static, so the returned
    // reference stays valid after the call.
    static const MeasureModeRow kRows[3] = {
        {160, 90, 90, 50, 110, 60, 280, {40, 270}, {10, 215}, {20, 235}, {200, 280}},
        {120, 70, 70, 40, 90, 50, 243, {40, 200}, {10, 150}, {20, 165}, {163, 243}},
        {90, 40, 60, 20, 70, 25, 150, {40, 135}, {10, 100}, {20, 110}, {70, 150}},
    };
    return kRows[mode == 1 || mode == 2 ? mode : 0];
}

R2Layout R2LayoutFor(int protocolVersion) {
    if (protocolVersion == 1) return R2Layout::ScheduleOnly;
    if (protocolVersion == 2) return R2Layout::NoMean;
    // Every version other than 1 and 2 gets the full layout, 0 included.
    return R2Layout::Full;
}

void PackR2Alarms(DeviceParams& p, const R2Alarms& a, R2Layout layout) {
    const DeviceParams d;  // the reset values
    if (layout == R2Layout::ScheduleOnly) {
        // Resets each integer field from index 52 to the end and ignores the dialog's alarm
        // values. This relies on the index order of DeviceParams, so a field moved across that
        // boundary changes what is reset.
        for (int i = 52; i < DeviceParams::kIntCount; ++i) p.At(i) = d.At(i);
        return;
    }
    p.MeasureMode = layout == R2Layout::Full ? a.measureMode : d.MeasureMode;
    // The combo lists "on" first, so index 0 becomes 1, as does -1 (no selection); higher indexes
    // become 0. PackHV9 stores its alarm index unchanged, because there 0 already means off.
    p.AwakeAlarm = a.awakeAlarmSel < 1 ? 1 : 0;
    p.AsleepAlarm = a.asleepAlarmSel < 1 ? 1 : 0;
    p.MaxCuffPressure = a.cuffMax;
    p.AwakeSysMax = a.awakeSysMax;
    p.AwakeSysMin = a.awakeSysMin;
    p.AwakeDiaMax = a.awakeDiaMax;
    p.AwakeDiaMin = a.awakeDiaMin;
    p.AsleepSysMax = a.asleepSysMax;
    p.AsleepSysMin = a.asleepSysMin;
    p.AsleepDiaMax = a.asleepDiaMax;
    p.AsleepDiaMin = a.asleepDiaMin;
    const bool mean = layout == R2Layout::Full;
    p.AwakeMeanMax = mean ? a.awakeMeanMax : d.AwakeMeanMax;
    p.AwakeMeanMin = mean ? a.awakeMeanMin : d.AwakeMeanMin;
    p.AsleepMeanMax = mean ? a.asleepMeanMax : d.AsleepMeanMax;
    p.AsleepMeanMin = mean ? a.asleepMeanMin : d.AsleepMeanMin;
}

// ---- Alarm-group dialog ----------------------------------------------------------------

bool HV9HasAlarmGroups(int code) { return code >= 81 && code <= 95; }

bool HV9ReadsRecorder(int version, int code) { return (version > 2 && version != 6) || (code >= 81 && code <= 94); }

HV9Layout HV9LayoutFor(int code) {
    if (code >= 1 && code <= 31) return HV9Layout::Compact;
    if (HV9HasAlarmGroups(code)) return HV9Layout::Full;
    return HV9Layout::Template;
}

HV9Prepared PrepareHV9FromSettings(const CConfigManagerHV9* cfg) {
    HV9Prepared out;
    // The settings already hold slots and list indexes, as StoreHV9Settings wrote them, so they
    // are copied without conversion.
    if (cfg) {
        out.params.Name = cfg->m_strPatientName;
        out.params.ID = cfg->m_strPatientID;
        out.params.AwakeStart = cfg->m_nAwakeTime;
        out.params.AwakeDuration = cfg->m_nAwakeSpan;
        out.params.AsleepStart = cfg->m_nAsleepTime;
        out.params.AsleepDuration = cfg->m_nAsleepSpan;
    }
    out.awakeIntervals = {15, 30, 60, 120};
    out.asleepIntervals = {15, 30, 60, 120, 240};
    return out;
}

namespace {
// A value that is not in the list gives 0, so the dialog then starts on the first interval.
int IndexIn(const std::vector<int32_t>& list, int value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}
}  // namespace

bool PrepareHV9FromRecorder(const DeviceParams& read, const std::vector<int32_t>& intervals, HV9Prepared& out) {
    // Returns before out is touched, so after false it still holds what the caller had in it.
    if (intervals.empty()) return false;
    out.params = read;
    out.awakeIntervals = intervals;
    out.asleepIntervals = intervals;
    // Minutes become half-hour slots: 420 gives 14 and 1410 gives 47. The division rounds down, so
    // 435 also gives 14.
    out.params.AwakeStart = read.AwakeStart / 30;
    out.params.AsleepStart = read.AsleepStart / 30;
    // Durations become indexes: with the list 15, 30, 60, a duration of 30 gives 1. PackHV9 turns
    // the index back into minutes through IntervalAt.
    out.params.AwakeDuration = IndexIn(out.awakeIntervals, read.AwakeDuration);
    out.params.AsleepDuration = IndexIn(out.asleepIntervals, read.AsleepDuration);
    return true;
}

int IntervalAt(const std::vector<int32_t>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : 0;
}

void PackHV9(DeviceParams& p, const HV9Choice& c, const HV9Prepared& lists, bool withAlarms) {
    // Without alarm groups the switches and limits already in p stay as they are.
    if (withAlarms) {
        p.AwakeAlarm = c.awakeAlarm;
        p.AwakeSysMax = c.awakeSysMax;
        p.AwakeSysMin = c.awakeSysMin;
        p.AwakeDiaMax = c.awakeDiaMax;
        p.AwakeDiaMin = c.awakeDiaMin;
        p.AsleepAlarm = c.asleepAlarm;
        p.AsleepSysMax = c.asleepSysMax;
        p.AsleepSysMin = c.asleepSysMin;
        p.AsleepDiaMax = c.asleepDiaMax;
        p.AsleepDiaMin = c.asleepDiaMin;
    }
    p.Name = c.name;
    p.ID = c.id;
    ApplyAwakeSlot(p, c.awakeStart);
    // The index is looked up in the prepared list: 2 in 15, 30, 60, 120 gives 60. An unselected
    // combo (-1) gives 0.
    p.AwakeDuration = IntervalAt(lists.awakeIntervals, c.awakeInterval);
    ApplyAsleepSlot(p, c.asleepStart);
    p.AsleepDuration = IntervalAt(lists.asleepIntervals, c.asleepInterval);
}

void StoreHV9Settings(CConfigManagerHV9& cfg, const HV9Choice& c) {
    cfg.m_strPatientName = c.name;
    cfg.m_strPatientID = c.id;
    cfg.m_nAsleepSpan = c.asleepInterval;
    cfg.m_nAsleepTime = c.asleepStart;
    cfg.m_nAwakeSpan = c.awakeInterval;
    cfg.m_nAwakeTime = c.awakeStart;
}

// Clock parts are stored as passed, with no range check, so the caller has to supply a valid date
// and time.
DeviceParams PackPatientClock(const CString& name, const CString& id, int year, int month, int day, int hour,
                              int minute, int second) {
    DeviceParams p;
    p.Reset();
    p.Name = name;
    p.ID = id;
    p.YearBegin = year;
    p.MonthBegin = month;
    p.DayBegin = day;
    p.HourBegin = hour;
    p.MinBegin = minute;
    p.SecBegin = second;
    return p;
}
