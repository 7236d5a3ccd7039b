#pragma once
// What the upload dialogs put into the parameter record and the settings, as
// functions of what the user chose: combo indexes and typed values in, a
// DeviceParams record and the remembered choices out. The dialogs only read
// their controls and call these, so every rule of the packing is testable
// without a window.
#include <vector>

#include "casefile/DeviceParams.h"
#include "platform/CString.h"

class CConfigManagerSchedule;
class CConfigManagerHV9;

// ---- Schedule dialogs (families 2, 3 and 4) --------------------------------

// The schedule part of a dialog, as combo indexes (-1: nothing selected).
struct ScheduleChoice {
    CString name;
    CString id;
    int awakeStart = -1;       // slot 0..47
    int awakeInterval = -1;    // interval code 0..9
    int asleepStart = -1;
    int asleepInterval = -1;
    int specialStart = -1;     // 0 none, i = slot i - 1
    int specialEnd = -1;
    int specialInterval = -1;  // code 0..9
    int startKey = -1;         // 0 on, 1 off
    int display = -1;          // 0 / 1; only where the family shows the switch
};

// The combos a dialog must have a selection in before it may pack; the first
// one without is named, so the dialog can ask for it instead of sending a
// value it does not have.
enum class ScheduleField {
    None,
    AwakeStart,
    AwakeInterval,
    AsleepStart,
    AsleepInterval,
    SpecialStart,
    SpecialEnd,
    SpecialInterval,
    StartKey,
    Display,
};
ScheduleField FirstUnchosen(const ScheduleChoice& c, bool withSpecial, bool withDisplay);

// The display switch as the family's recorder takes it: family 3 gives 0 for
// index 0 and 1 otherwise, family 4 gives 1 for index 0 and 255 otherwise,
// every other family 0.
int DisplayValue(int family, int index);
// The start key: 1 switched on (index 0), 255 off.
int AutoModeValue(int index);

// Period code of a minute of the day in the programmed schedule: 3 in the
// special period (which may run over midnight), else 1 awake, 2 asleep.
int PeriodCodeAt(const DeviceParams& p, int minuteOfDay);

// Name, ID, awake, asleep and special fields, start key, display and the
// period the recording starts in (at `startMinuteOfDay`) into `p`; every other
// field is left as it is.
void PackSchedule(DeviceParams& p, const ScheduleChoice& c, int family, int startMinuteOfDay);

// The remembered choices of families 2, 3 and 4 (the display only for 3 and 4).
void StoreScheduleSettings(CConfigManagerSchedule& cfg, int family, const ScheduleChoice& c, int timePeriod);

// ---- Alarm limits ---------------------------------------------------------------

struct LimitRange {
    int low = 0;
    int high = 0;
};

// Corrections of a limit once its editing has ended. An upper limit above the
// range becomes its top, one at or below its lower partner the partner + 1; a
// lower limit below the range becomes its bottom, one at or above its upper
// partner the partner - 1. With `clampPartner` the partner is first brought
// into the range (the alarm-group dialog does that, the measure-mode dialog
// does not).
int CorrectedUpper(int upper, int lower, LimitRange range, bool clampPartner);
int CorrectedLower(int lower, int upper, LimitRange range, bool clampPartner);
// The cuff pressure into its range.
int CorrectedCuff(int cuff, LimitRange range);

// ---- Measure modes (family 4) -----------------------------------------------------

struct MeasureModeRow {
    int sysMax, sysMin, diaMax, diaMin, meanMax, meanMin, cuff;
    LimitRange sys, dia, mean, cuffRange;
};
// 0 adult, 1 child, 2 neonate; any other index gives the adult row.
const MeasureModeRow& MeasureModeDefaults(int mode);

// How much of the measure-mode dialog a recorder's protocol version shows.
enum class R2Layout {
    ScheduleOnly,  // version 1: the alarm side is cut off
    NoMean,        // version 2: no measure mode and no mean-pressure rows
    Full,
};
R2Layout R2LayoutFor(int protocolVersion);

// The alarm side of the measure-mode dialog.
struct R2Alarms {
    int measureMode = 0;
    int awakeAlarmSel = 0;  // combo index, 0 is on
    int asleepAlarmSel = 0;
    int cuffMax = 280;
    int awakeSysMax = 160, awakeSysMin = 90, awakeDiaMax = 90, awakeDiaMin = 50, awakeMeanMax = 110, awakeMeanMin = 60;
    int asleepSysMax = 160, asleepSysMin = 90, asleepDiaMax = 90, asleepDiaMin = 50, asleepMeanMax = 110, asleepMeanMin = 60;
};
// Packs what the layout shows; a field the layout hides keeps the record's
// reset value (the adult default), which is what the recorder gets where it
// needs a value.
void PackR2Alarms(DeviceParams& p, const R2Alarms& a, R2Layout layout);

// ---- Alarm-group dialog (family 1) ---------------------------------------------------

// Recorders with alarm groups, and whether the upload command reads the
// recorder's own parameters and interval list before the dialog opens.
bool HV9HasAlarmGroups(int deviceCode);
bool HV9ReadsRecorder(int protocolVersion, int deviceCode);

enum class HV9Layout {
    Compact,   // codes 1..31: cut off below the schedule
    Full,      // codes 81..95: with the alarm groups
    Template,  // any other code
};
HV9Layout HV9LayoutFor(int deviceCode);

// What the alarm-group dialog opens with: a record whose AwakeStart and
// AsleepStart hold slots and whose durations hold indexes into the lists.
struct HV9Prepared {
    DeviceParams params;
    std::vector<int32_t> awakeIntervals;
    std::vector<int32_t> asleepIntervals;
};
// From the remembered settings (none: the reset record), with the fixed
// interval lists.
HV9Prepared PrepareHV9FromSettings(const CConfigManagerHV9* cfg);
// From what the recorder answered (minutes). False when the exchange gave no
// interval list: nothing may then be offered or sent.
bool PrepareHV9FromRecorder(const DeviceParams& read, const std::vector<int32_t>& intervals, HV9Prepared& out);
// Element `index` of a list; 0 outside it.
int IntervalAt(const std::vector<int32_t>& list, int index);

struct HV9Choice {
    CString name;
    CString id;
    int awakeStart = -1;
    int awakeInterval = -1;  // index into the awake list
    int asleepStart = -1;
    int asleepInterval = -1;
    // Only with alarm groups.
    int awakeAlarm = 0, asleepAlarm = 0;  // combo index: 0 off, 1 on
    int awakeSysMax = 200, awakeSysMin = 50, awakeDiaMax = 150, awakeDiaMin = 20;
    int asleepSysMax = 200, asleepSysMin = 50, asleepDiaMax = 150, asleepDiaMin = 20;
};
// Name, ID, the two periods with their listed intervals and, with alarm
// groups, the switches and limits; the rest of `p` stays as prepared.
void PackHV9(DeviceParams& p, const HV9Choice& c, const HV9Prepared& lists, bool withAlarms);
void StoreHV9Settings(CConfigManagerHV9& cfg, const HV9Choice& c);

// ---- Upload-parameters dialog -------------------------------------------------------

// A fresh record with the reset schedule, the name, the ID and the clock.
DeviceParams PackPatientClock(const CString& name, const CString& id, int year, int month, int day, int hour,
                              int minute, int second);
