/*
 * Loads a case file into the record, writes the user's edits back and hands transfers to the
 * protocol object. Each family's LoadCase names its reading rules and key groups to LoadCommon,
 * which fills the patient data and the header first, because the reading times are computed from
 * the header's start. SaveCommon later walks allReadings in the loaded order and changes the
 * stored lines in place. The SpO2 loader runs after LoadCommon, since it needs the same start
 * time. Reading lines are decoded according to the global g_nModelType, which therefore has to
 * match the case before a load.
 */
#include "casefile/DeviceController.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "casefile/CaseIni.h"
#include "casefile/CaseTime.h"
#include "config/Build.h"
#include "device/DevicePort.h"
#include "device/ProtocolBase.h"
#include "platform/Debug.h"
#include "platform/Files.h"

using kv::casetime::DateTime;

namespace {

const CString kPatient = u"PATIENT DATA";
const CString kSpO2 = u"SPO2 DATA";
// Default that marks a missing Test Count: LoadCommon compares the result with it to tell an
// absent key from a stored value.
const CString kNoString = u"no string";

// Gives -1 for a character that is no hex digit; the callers decide whether that means a 0 or the
// end of the field.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Short-kind field: every non-hex character (or a position past the end)
// counts as the digit 0.
uint32_t HexEach(const CString& s, int pos, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
        const int d = HexDigit(s.GetAt(pos + i));
        // A bad character keeps its place, so the digits before it still move up: "1G" gives 0x10
        // = 16.
        v = v * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    return v;
}

// Long-kind field: read up to the first non-hex character.
uint32_t HexLeading(const CString& s, int pos, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
        const int d = HexDigit(s.GetAt(pos + i));
        // Digits already read are not moved up for the missing ones: "1G" gives 1 here, against 16
        // in HexEach. A bad first character gives 0.
        if (d < 0) break;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

// The model R4 offset: seven characters read as a signed decimal number up to
// the first non-digit. The writer puts a negative offset's minus sign first.
int32_t SignedDecimal(const char16_t* c, int n) {
    int i = 0;
    bool negative = false;
    // The sign takes one of the n characters: "-000090" gives -90 and "0000090" gives 90.
    if (i < n && (c[i] == u'-' || c[i] == u'+')) {
        negative = c[i] == u'-';
        ++i;
    }
    int64_t v = 0;
    for (; i < n && c[i] >= u'0' && c[i] <= u'9'; ++i) v = v * 10 + (c[i] - u'0');
    return static_cast<int32_t>(negative ? -v : v);
}

// Readings are kept to the minute, so the seconds are 0 and the difference of two reading times is
// a whole number of minutes.
DateTime ReadingTime(const BpReading& r) {
    return DateTime{r.year, r.month, r.day, r.hour, r.minute, 0};
}

void SetReadingTime(BpReading& r, const DateTime& t) {
    r.year = t.year;
    r.month = t.month;
    r.day = t.day;
    r.hour = t.hour;
    r.minute = t.minute;
}

// Keys count from 1 while reading indexes count from 0: the first reading is stored under "1" and
// its comment under "C1".
CString KeyOf(int i) {
    CString k;
    k.Format(u"%d", i);
    return k;
}

CString CommentKeyOf(int i) {
    CString k;
    k.Format(u"C%d", i);
    return k;
}

// Characters of the path between its last "/" and its last ".".
int BaseNameLength(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    int dot = path.ReverseFind(u'.');
    // A dot before the last slash belongs to a directory, so the name then runs to the end of the
    // path. "/data/ab.txt" has its slash at 5 and its dot at 8, which gives 2.
    if (dot <= slash) dot = path.GetLength();
    return dot - slash - 1;
}

int ReadDuration(const CCaseIni& ini, const CString& section, const char16_t* key) {
    const int v = ini.GetInt(section, key, 0);
    // 255 in the file counts as no duration and comes back as 0, the same as a missing key.
    return v == 255 ? 0 : v;
}

// A period start in half-hour slots after midnight. A damaged file can hold any
// number there; one that is no slot of the day (it would also overflow once
// turned into minutes) counts as missing.
int ReadHalfHourSlot(const CCaseIni& ini, const CString& section, const char16_t* key, int def) {
    const int v = ini.GetInt(section, key, def);
    // Both ends are allowed: slot 48 is 48 * 30 = 1440 minutes, the midnight that ends the day.
    return v >= 0 && v <= 48 ? v : def;
}

// A special-period time: hour 255 means none, then minute 255 means none. The
// writers store the record's own "none", -1, so a negative part means none too
// (it would otherwise give a start of -61 minutes).
void ReadSpecialTime(const CCaseIni& ini, const CString& section, const char16_t* hourKey,
                     const char16_t* minKey, int32_t& hour, int32_t& minute, int32_t& total) {
    hour = ini.GetInt(section, hourKey, 255);
    minute = ini.GetInt(section, minKey, 255);
    // Without an hour the minute keeps the value that was read, so total == -1 is the one test
    // that covers both kinds of "none". An hour of 13 with minute 30 gives a total of 810.
    if (hour == 255 || hour < 0) {
        hour = -1;
        total = -1;
    } else if (minute == 255 || minute < 0) {
        minute = -1;
        total = -1;
    } else {
        total = hour * 60 + minute;
    }
}

}  // namespace

bool IsValidReading(const BpReading& r) {
    auto in = [](int32_t v) { return v >= 1 && v <= 399; };
    if (!in(r.systolic) || !in(r.diastolic) || !in(r.pulse) || !in(r.mean)) return false;
    // Both comparisons are strict: 120/80 with a mean of 80 is not valid.
    if (!(r.systolic > r.mean && r.mean > r.diastolic)) return false;
    // A reading whose time LoadCommon could not compute carries -1 in its date parts and is turned
    // down here.
    return kv::casetime::IsValid(ReadingTime(r));
}

// ---- Construction ----------------------------------------------------------

CDeviceController::CDeviceController() {
    uploadParams.Reset();
    header.Reset();
}

// The controller owns both objects, and deleting a null pointer does nothing, so either may be
// unset. The port goes first, so the protocol's destructor must not use it any more.
CDeviceController::~CDeviceController() {
    delete port;
    delete protocol;
}

// The base versions do nothing and report success; a family defines its own for the operations it
// carries out.
BOOL CDeviceController::LoadCase() { return TRUE; }
BOOL CDeviceController::SaveReadings() { return TRUE; }
BOOL CDeviceController::Upload() { return TRUE; }
BOOL CDeviceController::Download() { return TRUE; }

BOOL CDeviceController::ReadDeviceParams(DeviceParams& params, std::vector<int32_t>& intervals) {
    // Without a protocol the call fails and both arguments stay as they were.
    if (!protocol) return FALSE;
    return protocol->ReadDeviceParams(1, params, intervals) != 0 ? TRUE : FALSE;
}

// The caller owns the new controller. A model number without a case of its own gets the R4
// controller, so there is a result for every number.
CDeviceController* CreateDeviceController(int modelType) {
    switch (modelType) {
    case MODEL_HV9: return new CDeviceControllerHV9;
    case MODEL_TQ7:
    case MODEL_ZW42X: return new CDeviceControllerTQ7;
    case MODEL_R2X: return new CDeviceControllerR2X;
    case MODEL_R2: return new CDeviceControllerR2;
    default: return new CDeviceControllerR4;
    }
}

// ---- Reading lines ---------------------------------------------------------

BpReading CDeviceController::ParseReadingLine(const CString& line, const CString& comment, int index, int kind) {
    BpReading r;
    r.index = index;
    // An empty line gives a reading that has just its index set; the comment is not stored in it.
    if (line.IsEmpty()) return r;

    // Kind 2 holds the full date and time in hex, so no start time is needed to place the reading:
    // "07E8051F" is 2024-05-31. Columns 12 and 13 are skipped.
    if (kind == 2) {
        r.year = static_cast<int32_t>(HexLeading(line, 0, 4));
        r.month = static_cast<int32_t>(HexLeading(line, 4, 2));
        r.day = static_cast<int32_t>(HexLeading(line, 6, 2));
        r.hour = static_cast<int32_t>(HexLeading(line, 8, 2));
        r.minute = static_cast<int32_t>(HexLeading(line, 10, 2));
        r.systolic = static_cast<int32_t>(HexLeading(line, 14, 4));
        r.diastolic = static_cast<int32_t>(HexLeading(line, 18, 4));
        r.mean = static_cast<int32_t>(HexLeading(line, 22, 4));
        r.pulse = static_cast<int32_t>(HexLeading(line, 26, 4));
        r.deviceValue = static_cast<int32_t>(HexLeading(line, 30, 4));
        r.errorCode = static_cast<int32_t>(HexLeading(line, 34, 4));
        r.marker = static_cast<int32_t>(HexLeading(line, 38, 4));
        // The flag is inverted, as in the file: '0' means included. Any other character, or a line
        // that ends before column 42, excludes the reading.
        r.included = line.GetAt(42) == u'0' ? 1 : 0;
    } else {
        // Systolic has four hex digits; diastolic, pulse and mean have two and so end at 255.
        // "0078", "50" and "46" in the systolic, diastolic and mean columns are 120, 80 and 70.
        r.systolic = static_cast<int32_t>(HexEach(line, 2, 4));
        r.diastolic = static_cast<int32_t>(HexEach(line, 6, 2));
        r.pulse = static_cast<int32_t>(HexEach(line, 8, 2));
        r.mean = static_cast<int32_t>(HexEach(line, 10, 2));
        r.errorCode = static_cast<int32_t>(HexEach(line, 16, 2));
        const char16_t m = line.GetAt(18);
        r.marker = m == u'1' ? 1 : m == u'2' ? 2 : 0;

        // The digits of the minute offset are spread around the values, listed here from the
        // highest place to the lowest. Column 23 is the seventh character, which the R4 form alone
        // uses.
        static constexpr int kOffsetPos[7] = {0, 1, 12, 13, 14, 15, 23};
        // The form of the offset follows the global model type, not an argument. Characters
        // "0000120" at these columns are 120 minutes for R4; the hex form takes the first six,
        // "000012", and gives 18.
        if (g_nModelType == MODEL_R4) {
            char16_t c[7];
            for (int i = 0; i < 7; ++i) c[i] = line.GetAt(kOffsetPos[i]);
            r.offsetMinutes = SignedDecimal(c, 7);
        } else {
            uint32_t v = 0;
            for (int i = 0; i < 6; ++i) {
                const int d = HexDigit(line.GetAt(kOffsetPos[i]));
                v = v * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
            }
            // A line of 24 characters has no sign column, so its offset is positive. Six hex
            // digits stay below 2^24, so the negation cannot overflow.
            const bool negative = line.GetLength() > 24 && line.GetAt(24) == u'1';
            r.offsetMinutes = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
        }

        const char16_t flag = line.GetAt(22);
        // Column 22 is the flag that SaveCommon writes for this kind. A set flag excludes the
        // reading at once; a '0' or a missing flag leaves the choice to the values.
        if (flag != u'0' && flag != u'\0') {
            r.included = 0;
        } else {
            // Implausible values stay excluded even when the stored flag says included. Pulse and
            // date are not looked at here; IsValidReading checks them for the families that use
            // it.
            const bool plausible = r.systolic > r.mean && r.mean > r.diastolic && r.diastolic > 0 &&
                                   r.systolic < 400 && r.diastolic < 400 && r.mean < 400;
            r.included = plausible ? 1 : 0;
        }
    }
    r.comment = comment;
    return r;
}

// ---- Loading ---------------------------------------------------------------

BOOL CDeviceController::LoadCommon(Family family, unsigned extraKeys, int& lineKind) {
    // Emptied before the file is opened, so a load that fails early leaves no readings of the
    // previous case in this list.
    allReadings.clear();
    // The R4 path fills allReadings alone, so it leaves the other two lists as they are.
    if (family != Family::R4) {
        validReadings.clear();
        includedReadings.clear();
    }

    const CCaseIni ini(casePath);
    if (!ini.IsOpen()) return FALSE;
    const CString testCount = ini.Get(kPatient, u"Test Count", kNoString);
    if (testCount == kNoString) return FALSE;
    // Test Count picks the one test section that is read: "3" gives "TEST 3".
    const CString test = u"TEST " + testCount;

    address = ini.Get(kPatient, u"Addr", CString());
    gender = ini.GetInt(kPatient, u"Gender", 0);
    const CString birth = ini.Get(kPatient, u"Birthday", CString());
    race = ini.Get(kPatient, u"Race", CString());
    height = ini.GetInt(kPatient, u"Height", 0);
    weight = ini.GetInt(kPatient, u"Weight", 0);
    age = ini.GetInt(kPatient, u"Age", 0);
    phone = ini.Get(kPatient, u"Phone", CString());
    medications = ini.Get(test, u"Medications", CString());
    referringPhys = ini.Get(test, u"ReferringPhys", CString());
    interpretingPhys = ini.Get(test, u"InterprettingPhys", CString());
    comments = ini.Get(test, u"Comments", CString());
    clinicalInterp = ini.Get(test, u"Clinical Interp", CString());
    outpatientNo = ini.Get(test, u"OutpatientNo", CString());
    admissionNo = ini.Get(test, u"AdmissionNo", CString());
    bedNo = ini.Get(test, u"BedNo", CString());
    departmentNo = ini.Get(test, u"DepartmentNo", CString());
    email = ini.Get(test, u"Email", CString());
    header.Count = ini.GetInt(test, u"Count", 0);
    header.ID = ini.Get(kPatient, u"ID", CString());
    header.Name = ini.Get(kPatient, u"Name", CString());

    {
        int y = 0, m = 0, d = 0;
        const std::string b = birth.ToUtf8();
        // All three numbers must be read and form a real date: "1960-2-30" parses but has no such
        // day, so the birthday becomes today's date, like that of a case without one.
        const bool parsed = std::sscanf(b.c_str(), "%d-%d-%d", &y, &m, &d) == 3 &&
                            kv::casetime::IsValid(DateTime{y, m, d, 0, 0, 0});
        if (parsed) {
            birthday = COleDateTime(y, m, d, 0, 0, 0);
        } else {
            const COleDateTime now = COleDateTime::GetCurrentTime();
            birthday = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        }
    }

    // A missing part becomes -1, which is out of range for every one of the five, so a case with
    // an incomplete start fails the validity check below.
    header.YearBegin = ini.GetInt(test, u"YearBegin", -1);
    header.MonthBegin = ini.GetInt(test, u"MonthBegin", -1);
    header.DayBegin = ini.GetInt(test, u"DayBegin", -1);
    header.HourBegin = ini.GetInt(test, u"HourBegin", -1);
    header.MinBegin = ini.GetInt(test, u"MinBegin", -1);

    // Slots become minutes after midnight: the defaults 14 and 44 give 420 (07:00) and 1320
    // (22:00), the same times as the hour and minute defaults below. SaveCommon divides by 30 to
    // get back to slots.
    header.AwakeStart = ReadHalfHourSlot(ini, test, u"Awake Time", 14) * 30;
    header.AsleepStart = ReadHalfHourSlot(ini, test, u"Asleep Time", 44) * 30;
    if (family != Family::R4) {
        header.AwakeHour = ini.GetInt(test, u"AwakeHour", 7);
        header.AwakeMin = ini.GetInt(test, u"AwakeMin", 0);
        header.AwakeDuration = ReadDuration(ini, test, u"AwakeDuration");
        header.AsleepHour = ini.GetInt(test, u"AsleepHour", 22);
        header.AsleepMin = ini.GetInt(test, u"AsleepMin", 0);
        header.AsleepDuration = ReadDuration(ini, test, u"AsleepDuration");
    }
    // A key group the family does not ask for is not touched, so its header fields keep the values
    // they had before the load.
    if (extraKeys & KEYS_SPECIAL) {
        ReadSpecialTime(ini, test, u"SpecialHourStart", u"SpecialMinStart", header.SpecialHourStart,
                        header.SpecialMinStart, header.SpecialStart);
        header.SpecialDuration = ReadDuration(ini, test, u"SpecialDuration");
        ReadSpecialTime(ini, test, u"SpecialHourEnd", u"SpecialMinEnd", header.SpecialHourEnd, header.SpecialMinEnd,
                        header.SpecialEnd);
    }
    if (extraKeys & KEYS_AUTO) {
        header.AutoMode = ini.GetInt(test, u"AutoMode", 1);
        header.TimePeriod = ini.GetInt(test, u"TimePeriod", 1);
    }
    if (extraKeys & KEYS_DISPLAY) header.IsDisplay = ini.GetInt(test, u"IsDisplay", 1);
    if (extraKeys & KEYS_ALARMS) {
        header.MeasureMode = ini.GetInt(test, u"MeasureMode", 0);
        header.AwakeAlarm = ini.GetInt(test, u"AwakeWarnOnOff", 0);
        header.AsleepAlarm = ini.GetInt(test, u"AsleepWarnOnOff", 0);
        header.AwakeSysMax = ini.GetInt(test, u"AwakeSysMaxValue", 160);
        header.AwakeSysMin = ini.GetInt(test, u"AwakeSysMinValue", 90);
        header.AwakeDiaMax = ini.GetInt(test, u"AwakeDiaMaxValue", 90);
        header.AwakeDiaMin = ini.GetInt(test, u"AwakeDiaMinValue", 50);
        header.AwakeMeanMax = ini.GetInt(test, u"AwakeAvgMaxValue", 110);
        header.AwakeMeanMin = ini.GetInt(test, u"AwakeAvgMinValue", 60);
        header.AsleepSysMax = ini.GetInt(test, u"AsleepSysMaxValue", 160);
        header.AsleepSysMin = ini.GetInt(test, u"AsleepSysMinValue", 90);
        header.AsleepDiaMax = ini.GetInt(test, u"AsleepDiaMaxValue", 90);
        header.AsleepDiaMin = ini.GetInt(test, u"AsleepDiaMinValue", 50);
        header.AsleepMeanMax = ini.GetInt(test, u"AsleepAvgMaxValue", 110);
        header.AsleepMeanMin = ini.GetInt(test, u"AsleepAvgMinValue", 60);
        header.MaxCuffPressure = ini.GetInt(test, u"MaxPressureValue", 280);
    }
    header.PointThreshRefsAtSettings();

    const DateTime start{header.YearBegin, header.MonthBegin, header.DayBegin, header.HourBegin, header.MinBegin, 0};
    // Patient data and settings are already in the record at this point; a failure from here on
    // leaves them there.
    if (!kv::casetime::IsValid(start)) return FALSE;

    // The count is only what the file claims: the loop ends at the first line
    // it does not hold, and room is reserved only for what a file can sensibly
    // carry, so a damaged or hostile count fails the load instead of hanging
    // or exhausting memory.
    const int count = header.Count;
    if (count < 0) return FALSE;
    allReadings.reserve(static_cast<size_t>(std::min(count, 100000)));
    if (family == Family::R4) lineKind = -1;

    for (int i = 0; i < count; ++i) {
        const CString key = KeyOf(i + 1);
        CString line;
        if (!ini.TryGet(test, key, line)) break;  // fewer lines than announced
        const CString comment = ini.Get(test, CommentKeyOf(i + 1), CString());

        if (family == Family::R4) {
            // The length of the first line fixes the layout for the whole recording. SaveReadings
            // of the R4 family relies on the same kind to find the flag column.
            if (i == 0) {
                const int len = line.GetLength();
                if (len == 43)
                    lineKind = 2;
                else if (len >= 24 && len <= 26)
                    lineKind = 1;
            }
            if (lineKind == 1) {
                BpReading r = ParseReadingLine(line, comment, i, 1);
                DateTime t;
                // An offset that leads out of the calendar ends the list here; the shorter list
                // then makes the load return FALSE.
                if (!kv::casetime::AddMinutes(start, r.offsetMinutes, t)) break;
                SetReadingTime(r, t);
                allReadings.push_back(std::move(r));
            } else if (lineKind == 2) {
                BpReading r = ParseReadingLine(line, comment, i, 2);
                const DateTime t = ReadingTime(r);
                // Kind 2 works the other way round and derives the offset from the time: a start
                // at 08:00 and a reading at 09:30 give 5400 / 60 = 90. A reading without a valid
                // time is kept, with its offset not computed.
                if (kv::casetime::IsValid(t))
                    r.offsetMinutes = static_cast<int32_t>(
                        (kv::casetime::ToSeconds(t) - kv::casetime::ToSeconds(start)) / 60);
                allReadings.push_back(std::move(r));
            } else {
                break;  // a first line of neither layout: not a case this loader reads
            }
            continue;
        }

        if (family == Family::HV9) {
            OutputDebugStringW(line);
            OutputDebugStringW(comment);
        }
        BpReading r = ParseReadingLine(line, comment, i, 1);
        DateTime t;
        // HV9 keeps a reading whose time cannot be computed and marks the time with -1, so the
        // lines after it still load. The other families stop at such a line.
        if (family == Family::HV9) {
            if (kv::casetime::AddMinutes(start, r.offsetMinutes, t)) {
                SetReadingTime(r, t);
            } else {
                r.year = r.month = r.day = r.hour = r.minute = -1;
            }
        } else {
            // The time comes from the four hex digits at column 12 alone, at most 65535 minutes or
            // about 45 days. Columns 0 and 1 and the sign count in offsetMinutes but do not move
            // this time.
            const int64_t m = HexLeading(line, 12, 4);
            if (!kv::casetime::AddMinutes(start, m, t)) break;
            SetReadingTime(r, t);
        }
        // Every reading goes into allReadings, valid ones also into validReadings, and those not
        // excluded into includedReadings. The lists hold separate copies, so a later change to one
        // does not reach the others. An invalid reading is marked as excluded, which SaveCommon
        // then writes to the file.
        if (IsValidReading(r)) {
            validReadings.push_back(r);
            if (r.included) includedReadings.push_back(r);
        } else {
            r.included = 0;
        }
        allReadings.push_back(std::move(r));
    }

    // Each pass of the loop adds one reading or leaves the loop, so a smaller size means that it
    // stopped early. The readings before that point stay in the list although the result is FALSE.
    // A count of 0 is whole.
    const bool whole = static_cast<int64_t>(allReadings.size()) == header.Count;
    if (family == Family::R4) {
        noSplit = 1;
        return whole ? TRUE : FALSE;
    }

    // For HV9 a base name of one or two characters leaves the Last fields unchanged and sets
    // noSplit.
    const bool nameOk = family != Family::HV9 || BaseNameLength(casePath) > 2;
    if (nameOk) {
        if (allReadings.empty()) {
            header.LastYear = header.LastMonth = header.LastDay = header.LastHour = header.LastMin = 0;
        } else {
            const BpReading& last = allReadings.back();
            header.LastYear = last.year;
            header.LastMonth = last.month;
            header.LastDay = last.day;
            header.LastHour = last.hour;
            header.LastMin = last.minute;
        }
    }
    bool split = nameOk && CheckReadingOrder(validReadings);
    if (split) {
        const int64_t span = kv::casetime::ToSeconds(ReadingTime(validReadings.back())) -
                             kv::casetime::ToSeconds(ReadingTime(validReadings.front()));
        // Whole hours are compared, so 72 h 59 min (262740 / 3600 = 72) still passes and 73 h does
        // not.
        split = span / 3600 <= 72;
    }
    noSplit = split ? 0 : 1;
    return whole ? TRUE : FALSE;
}

// ---- Saving ----------------------------------------------------------------

BOOL CDeviceController::SaveCommon(bool withSleepTimes, int flagPosition) {
    // The stored lines are read again and just the flag character is replaced, so the measured
    // values stay as the file holds them.
    CCaseIni ini(casePath);
    const CString test = u"TEST " + ini.Get(kPatient, u"Test Count", kNoString);
    if (withSleepTimes) {
        // Start times that are no multiple of 30 are rounded down: 435 minutes is saved as slot 14
        // and loads again as 420.
        ini.SetInt(test, u"Asleep Time", header.AsleepStart / 30);
        ini.SetInt(test, u"Awake Time", header.AwakeStart / 30);
    }
    // The key follows from the position in allReadings, not from the reading's index field, so the
    // list must keep its loaded order until it is saved.
    int i = 1;
    for (const BpReading& r : allReadings) {
        CString line = ini.Get(test, KeyOf(i), CString());
        // A line that ends before the flag column is written back unchanged, so its included state
        // is not stored; its comment still is.
        if (line.GetLength() > flagPosition) line.SetAt(flagPosition, r.included ? u'0' : u'1');
        ini.Set(test, KeyOf(i), line);
        ini.Set(test, CommentKeyOf(i), r.comment);
        ++i;
    }
    return ini.Commit() ? TRUE : FALSE;
}

// ---- Families ----------------------------------------------------------------

BOOL CDeviceControllerR2::LoadCase() {
    // LoadCommon sets the line kind for the R4 family alone, so the others pass a variable they
    // ignore.
    int unused = 0;
    return LoadCommon(Family::R2Like, KEYS_SPECIAL | KEYS_AUTO | KEYS_DISPLAY | KEYS_ALARMS, unused);
}
BOOL CDeviceControllerR2::SaveReadings() { return SaveCommon(true, 22); }
BOOL CDeviceControllerR2::Upload() { return RunUpload(1); }
BOOL CDeviceControllerR2::Download() { return RunDownload(1); }

BOOL CDeviceControllerR2X::LoadCase() {
    int unused = 0;
    return LoadCommon(Family::R2Like, KEYS_SPECIAL | KEYS_AUTO | KEYS_DISPLAY, unused);
}
BOOL CDeviceControllerR2X::SaveReadings() { return SaveCommon(true, 22); }
BOOL CDeviceControllerR2X::Upload() { return RunUpload(0); }
BOOL CDeviceControllerR2X::Download() { return RunDownload(0); }

BOOL CDeviceControllerR4::LoadCase() {
    // Starts from the current kind, because LoadCommon resets it only once the header and the
    // count have passed. A load that fails earlier leaves the member as it was.
    int kind = lineKind;
    const BOOL ok = LoadCommon(Family::R4, 0, kind);
    lineKind = kind;
    return ok;
}
// The flag is the last character of the 43-character layout and column 22 of the short one. The
// kind comes from LoadCase, so the case has to be loaded before it is saved.
BOOL CDeviceControllerR4::SaveReadings() { return SaveCommon(false, lineKind == 2 ? 42 : 22); }
// The selector is carried in the mode number: 0 asks the protocol for mode 3, 1 for mode 4.
BOOL CDeviceControllerR4::Download() { return RunDownload(userSelector + 3); }

BOOL CDeviceControllerHV9::LoadCase() {
    int unused = 0;
    return LoadCommon(Family::HV9, 0, unused);
}
BOOL CDeviceControllerHV9::SaveReadings() { return SaveCommon(false, 22); }
BOOL CDeviceControllerHV9::Upload() { return RunUpload(1); }
BOOL CDeviceControllerHV9::Download() { return RunDownload(0); }
// The && is evaluated before the ?:, so a missing protocol gives FALSE without a call.
BOOL CDeviceControllerHV9::Probe() { return protocol && protocol->Probe() != 0 ? TRUE : FALSE; }

BOOL CDeviceControllerTQ7::LoadCase() {
    int unused = 0;
    // LoadSpO2 appends to this list, so it has to be empty before each load.
    spo2Samples.clear();
    // A recording with missing lines is not kept in part here: allReadings is emptied, where the
    // other families leave what they could read.
    if (!LoadCommon(Family::R2Like, KEYS_SPECIAL | KEYS_AUTO, unused)) {
        allReadings.clear();
        return FALSE;
    }
    // This comes second because the end time is computed from the start that LoadCommon put in the
    // header. If it fails, the result is FALSE but the pressure readings stay loaded.
    return LoadSpO2() ? TRUE : FALSE;
}
BOOL CDeviceControllerTQ7::SaveReadings() { return SaveCommon(true, 22); }

BOOL CDeviceControllerTQ7::Upload(int mode) {
    // The kind is remembered before the transfer runs, so it changes even if the upload then
    // fails. Modes other than 1 and 2 leave it alone.
    if (mode == 1) uploadKind = 1;
    else if (mode == 2) uploadKind = 0;
    return RunUpload(mode);
}

// The argument is ignored: the mode follows the last upload kind, so Upload(1) leads to download
// mode 1 and Upload(2) to mode 2.
BOOL CDeviceControllerTQ7::Download(int) { return RunDownload(uploadKind ? 1 : 2); }

BOOL CDeviceController::RunUpload(int mode) {
    if (!protocol) return FALSE;
    // The parameters are handed over right before the transfer, so changes made to uploadParams up
    // to this call are part of it.
    protocol->SetParams(uploadParams);
    return protocol->Upload(mode) != 0 ? TRUE : FALSE;
}

BOOL CDeviceController::RunDownload(int mode) {
    if (!protocol) return FALSE;
    return protocol->Download(mode) != 0 ? TRUE : FALSE;
}

// ---- SpO2 samples ------------------------------------------------------------

bool CDeviceControllerTQ7::LoadSpO2() {
    const CCaseIni ini(casePath);
    header.SpO2DataCount = ini.GetInt(kSpO2, u"DataCount", 0);
    header.SecBegin = ini.GetInt(kSpO2, u"SecBegin", 0);
    CString text = ini.Get(kSpO2, u"DATA PACK", CString());
    const int count = header.SpO2DataCount;
    if (count < 0) return false;
    // A sample takes 12 characters: 2 for SpO2, 2 for pulse and 8 for seconds. The product is
    // formed in 64 bits, since 200 million samples would already exceed a 32-bit int.
    const int64_t needed = static_cast<int64_t>(count) * 12;

    // "SPO" in place of the data says that the samples are in the side file. With a count of 0 the
    // marker stays in text, and the loop below reads nothing from it.
    if (text == u"SPO" && count > 0) {
        // Read only as much of the side file as the samples need; a file that
        // holds fewer is truncated or damaged.
        std::ifstream f(kv::ResolvePathCase(CProtocolBase::SpO2SidePath(casePath)).ToUtf8(), std::ios::binary);
        if (!f) return false;
        f.seekg(0, std::ios::end);
        const int64_t bytes = static_cast<int64_t>(f.tellg());
        // Each character takes two bytes, so 10 samples need 240. The size is checked before the
        // buffers are created, so a false count cannot make them larger than the file justifies. A
        // failed tellg gives -1 and ends here too.
        if (bytes < needed * 2) return false;
        f.seekg(0, std::ios::beg);
        std::string raw(static_cast<size_t>(needed * 2), '\0');
        if (!f.read(raw.data(), static_cast<std::streamsize>(raw.size()))) return false;
        std::u16string chars(static_cast<size_t>(needed), u'\0');
        // The low byte comes first, so the bytes 41 00 become "A". Building each character from
        // its bytes gives the same result on every host byte order.
        for (size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                              (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
        text = CString(std::move(chars));
    }

    // An empty data pack is no error, even with a count above 0: the sample list stays empty and
    // the load succeeds.
    if (!text.IsEmpty()) {
        if (text.GetLength() < needed) return false;
        spo2Samples.reserve(static_cast<size_t>(count));
        int64_t previous = 0;
        for (int i = 0; i < count; ++i) {
            const int p = 12 * i;
            SpO2Sample s;
            // Two hex digits can reach 255, so a percentage above 100 is cut: "FF" is stored as
            // 100.
            s.spo2 = static_cast<int32_t>(std::min<uint32_t>(HexLeading(text, p, 2), 100));
            s.pulse = static_cast<int32_t>(std::min<uint32_t>(HexLeading(text, p + 2, 2), 255));
            // Eight hex digits can exceed the signed range: "FFFFFFFF" becomes -1, which the next
            // step replaces like any other time that does not advance.
            int64_t sec = static_cast<int32_t>(HexLeading(text, p + 4, 8));
            // Makes the times rise strictly: stored seconds 5, 5, 3 become 5, 6, 7, and a first
            // sample at 0 becomes 1.
            if (sec <= previous) sec = previous + 1;
            // The sum is held in 64 bits so that previous + 1 cannot overflow. Once the limit is
            // reached, the samples that follow may share this last value.
            if (sec > INT32_MAX) sec = INT32_MAX;
            s.seconds = static_cast<int32_t>(sec);
            previous = sec;
            spo2Samples.push_back(s);
        }
    }

    const DateTime start{header.YearBegin, header.MonthBegin, header.DayBegin, header.HourBegin, header.MinBegin,
                         header.SecBegin};
    const int64_t last = spo2Samples.empty() ? 0 : spo2Samples.back().seconds;
    DateTime end;
    // The end is the start plus the second of the last sample: 22:00:10 and 3600 give 23:00:10.
    // Without samples it equals the start. If the start or end is not valid, the end fields stay
    // unchanged and the load still succeeds.
    if (kv::casetime::IsValid(start) && kv::casetime::FromSeconds(kv::casetime::ToSeconds(start) + last, end)) {
        header.SpO2EndYear = end.year;
        header.SpO2EndMonth = end.month;
        header.SpO2EndDay = end.day;
        header.SpO2EndHour = end.hour;
        header.SpO2EndMin = end.minute;
        header.SpO2EndSec = end.second;
    }
    return true;
}
