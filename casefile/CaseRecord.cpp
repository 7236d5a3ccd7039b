#include "casefile/CaseRecord.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "casefile/CaseFormat.h"
#include "casefile/CaseIni.h"
#include "casefile/CaseTime.h"
#include "config/Build.h"
#include "platform/Debug.h"
#include "platform/Files.h"

using kv::casetime::DateTime;
namespace fmt = kv::casefmt;
namespace key = kv::casefmt::key;

namespace {

const CString kPatient = fmt::kPatientSection;
const CString kSpO2 = fmt::kSpO2Section;
const CString kNoString = fmt::kNoString;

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

// Characters of the path between its last "/" and its last ".".
int BaseNameLength(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    int dot = path.ReverseFind(u'.');
    if (dot <= slash) dot = path.GetLength();
    return dot - slash - 1;
}

int ReadDuration(const CCaseIni& ini, const CString& section, const char16_t* key) {
    const int v = ini.GetInt(section, key, 0);
    return v == 255 ? 0 : v;
}

// A period start in half-hour slots after midnight. A damaged file can hold any
// number there; one that is no slot of the day (it would also overflow once
// turned into minutes) counts as missing.
int ReadHalfHourSlot(const CCaseIni& ini, const CString& section, const char16_t* key, int def) {
    const int v = ini.GetInt(section, key, def);
    return v >= 0 && v <= 48 ? v : def;
}

// A special-period time: hour 255 means none, then minute 255 means none. The
// writers store the record's own "none", -1, so a negative part means none too
// (it would otherwise give a start of -61 minutes).
void ReadSpecialTime(const CCaseIni& ini, const CString& section, const char16_t* hourKey,
                     const char16_t* minKey, int32_t& hour, int32_t& minute, int32_t& total) {
    hour = ini.GetInt(section, hourKey, 255);
    minute = ini.GetInt(section, minKey, 255);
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

// The keys of reading n and of its comment ("12", "C12"), counted up in place.
class ReadingKeys {
public:
    void Next() {
        size_t i = m_digits;
        while (i >= 1 && m_text[i] == u'9') m_text[i--] = u'0';
        if (i >= 1) {
            ++m_text[i];
        } else {
            m_text[1] = u'1';
            m_text[++m_digits] = u'0';
        }
    }
    std::u16string_view Line() const { return std::u16string_view(m_text + 1, m_digits); }
    std::u16string_view Comment() const { return std::u16string_view(m_text, m_digits + 1); }

private:
    char16_t m_text[16] = {u'C', u'0'};
    size_t m_digits = 1;
};

}  // namespace

bool IsValidReading(const BpReading& r) {
    auto in = [](int32_t v) { return v >= 1 && v <= 399; };
    if (!in(r.systolic) || !in(r.diastolic) || !in(r.pulse) || !in(r.mean)) return false;
    if (!(r.systolic > r.mean && r.mean > r.diastolic)) return false;
    return kv::casetime::IsValid(ReadingTime(r));
}

// ---- Construction ----------------------------------------------------------

CCaseRecord::CCaseRecord() { header.Reset(); }

CCaseRecord::~CCaseRecord() = default;

// ---- Reading lines ---------------------------------------------------------

BpReading CCaseRecord::ParseReadingLine(const CString& line, const CString& comment, int index, int kind) {
    if (kind == 2) return fmt::ParseLongLine(line, comment, index);
    return fmt::ParseShortLine(line, comment, index, fmt::BuildOffsetCoding());
}

// ---- Loading ---------------------------------------------------------------

BOOL CCaseRecord::LoadCommon(Family family, unsigned extraKeys, int& lineKind) {
    const CCaseIni ini(casePath);
    return LoadCommon(ini, family, extraKeys, lineKind);
}

BOOL CCaseRecord::LoadCommon(const CCaseIni& ini, Family family, unsigned extraKeys, int& lineKind) {
    allReadings.clear();
    if (family != Family::R4) {
        validReadings.clear();
        includedReadings.clear();
    }

    if (!ini.IsOpen()) return FALSE;
    const CString testCount = ini.Get(kPatient, key::TestCount, kNoString);
    if (testCount == kNoString) return FALSE;
    const CString test = fmt::TestSection(testCount);

    address = ini.Get(kPatient, key::Addr, CString());
    gender = ini.GetInt(kPatient, key::Gender, 0);
    const CString birth = ini.Get(kPatient, key::Birthday, CString());
    race = ini.Get(kPatient, key::Race, CString());
    height = ini.GetInt(kPatient, key::Height, 0);
    weight = ini.GetInt(kPatient, key::Weight, 0);
    age = ini.GetInt(kPatient, key::Age, 0);
    phone = ini.Get(kPatient, key::Phone, CString());
    medications = ini.Get(test, key::Medications, CString());
    referringPhys = ini.Get(test, key::ReferringPhys, CString());
    interpretingPhys = ini.Get(test, key::InterpretingPhys, CString());
    comments = ini.Get(test, key::Comments, CString());
    clinicalInterp = ini.Get(test, key::ClinicalInterp, CString());
    outpatientNo = ini.Get(test, key::OutpatientNo, CString());
    admissionNo = ini.Get(test, key::AdmissionNo, CString());
    bedNo = ini.Get(test, key::BedNo, CString());
    departmentNo = ini.Get(test, key::DepartmentNo, CString());
    email = ini.Get(test, key::Email, CString());
    header.Count = ini.GetInt(test, key::Count, 0);
    header.ID = ini.Get(kPatient, key::ID, CString());
    header.Name = ini.Get(kPatient, key::Name, CString());

    {
        int y = 0, m = 0, d = 0;
        const std::string b = birth.ToUtf8();
        const bool parsed = std::sscanf(b.c_str(), "%d-%d-%d", &y, &m, &d) == 3 &&
                            kv::casetime::IsValid(DateTime{y, m, d, 0, 0, 0});
        if (parsed) {
            birthday = COleDateTime(y, m, d, 0, 0, 0);
        } else {
            const COleDateTime now = COleDateTime::GetCurrentTime();
            birthday = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        }
    }

    header.YearBegin = ini.GetInt(test, key::YearBegin, -1);
    header.MonthBegin = ini.GetInt(test, key::MonthBegin, -1);
    header.DayBegin = ini.GetInt(test, key::DayBegin, -1);
    header.HourBegin = ini.GetInt(test, key::HourBegin, -1);
    header.MinBegin = ini.GetInt(test, key::MinBegin, -1);

    header.AwakeStart = ReadHalfHourSlot(ini, test, key::AwakeTime, 14) * 30;
    header.AsleepStart = ReadHalfHourSlot(ini, test, key::AsleepTime, 44) * 30;
    if (family != Family::R4) {
        header.AwakeHour = ini.GetInt(test, key::AwakeHour, 7);
        header.AwakeMin = ini.GetInt(test, key::AwakeMin, 0);
        header.AwakeDuration = ReadDuration(ini, test, key::AwakeDuration);
        header.AsleepHour = ini.GetInt(test, key::AsleepHour, 22);
        header.AsleepMin = ini.GetInt(test, key::AsleepMin, 0);
        header.AsleepDuration = ReadDuration(ini, test, key::AsleepDuration);
    }
    if (extraKeys & KEYS_SPECIAL) {
        ReadSpecialTime(ini, test, key::SpecialHourStart, key::SpecialMinStart, header.SpecialHourStart,
                        header.SpecialMinStart, header.SpecialStart);
        header.SpecialDuration = ReadDuration(ini, test, key::SpecialDuration);
        ReadSpecialTime(ini, test, key::SpecialHourEnd, key::SpecialMinEnd, header.SpecialHourEnd, header.SpecialMinEnd,
                        header.SpecialEnd);
    }
    if (extraKeys & KEYS_AUTO) {
        header.AutoMode = ini.GetInt(test, key::AutoMode, 1);
        header.TimePeriod = ini.GetInt(test, key::TimePeriod, 1);
    }
    if (extraKeys & KEYS_DISPLAY) header.IsDisplay = ini.GetInt(test, key::IsDisplay, 1);
    if (extraKeys & KEYS_ALARMS) {
        header.MeasureMode = ini.GetInt(test, key::MeasureMode, 0);
        header.AwakeAlarm = ini.GetInt(test, key::AwakeWarnOnOff, 0);
        header.AsleepAlarm = ini.GetInt(test, key::AsleepWarnOnOff, 0);
        header.AwakeSysMax = ini.GetInt(test, key::AwakeSysMaxValue, 160);
        header.AwakeSysMin = ini.GetInt(test, key::AwakeSysMinValue, 90);
        header.AwakeDiaMax = ini.GetInt(test, key::AwakeDiaMaxValue, 90);
        header.AwakeDiaMin = ini.GetInt(test, key::AwakeDiaMinValue, 50);
        header.AwakeMeanMax = ini.GetInt(test, key::AwakeAvgMaxValue, 110);
        header.AwakeMeanMin = ini.GetInt(test, key::AwakeAvgMinValue, 60);
        header.AsleepSysMax = ini.GetInt(test, key::AsleepSysMaxValue, 160);
        header.AsleepSysMin = ini.GetInt(test, key::AsleepSysMinValue, 90);
        header.AsleepDiaMax = ini.GetInt(test, key::AsleepDiaMaxValue, 90);
        header.AsleepDiaMin = ini.GetInt(test, key::AsleepDiaMinValue, 50);
        header.AsleepMeanMax = ini.GetInt(test, key::AsleepAvgMaxValue, 110);
        header.AsleepMeanMin = ini.GetInt(test, key::AsleepAvgMinValue, 60);
        header.MaxCuffPressure = ini.GetInt(test, key::MaxPressureValue, 280);
    }
    header.PointThreshRefsAtSettings();

    const DateTime start{header.YearBegin, header.MonthBegin, header.DayBegin, header.HourBegin, header.MinBegin, 0};
    if (!kv::casetime::IsValid(start)) return FALSE;

    // A count up to what a case can hold opens with every reading announced:
    // a line the file lacks (or holds empty) is a reading of zeros, excluded,
    // so a damaged file still shows what it has. A count beyond that is only
    // what a damaged or hostile file claims: the loop then ends at the first
    // missing line and the load fails instead of hanging or exhausting memory.
    const int count = header.Count;
    if (count < 0) return FALSE;
    const bool fillMissing = count <= fmt::kMaxCaseReadings;
    allReadings.reserve(static_cast<size_t>(std::min(count, fmt::kMaxCaseReadings)));
    if (family == Family::R4) lineKind = -1;
    const int64_t startSeconds = kv::casetime::ToSeconds(start);

    // The lines are parsed where they stand in the file. A stored line break
    // ("++" for CR LF) is left in: both are characters no field reads as a
    // digit, a sign, a mark or an exclusion, and the line keeps its length.
    ReadingKeys keys;
    const int testNo = ini.SectionNo(test);
    for (int i = 0; i < count; ++i) {
        keys.Next();
        std::u16string_view line;
        ini.FindStored(testNo, keys.Line(), line);
        const bool present = !line.empty();
        if (!present && !fillMissing) break;  // fewer lines than announced
        std::u16string_view stored;
        CString comment;
        if (ini.FindStored(testNo, keys.Comment(), stored) && !stored.empty())
            comment = CCaseIni::Unstore(stored);

        if (!present && (family != Family::R4 || lineKind == 1 || lineKind == 2)) {
            BpReading r;
            r.index = i;
            r.comment = comment;
            r.included = 0;
            // At the test start, as a line of zero offset would be; a long-line
            // case has no date for it (its readings carry their own).
            if (family != Family::R4 || lineKind == 1) SetReadingTime(r, start);
            allReadings.push_back(std::move(r));
            continue;
        }

        if (family == Family::R4) {
            if (i == 0) {
                const fmt::LineKind kind = fmt::LineKindOf(line);
                if (kind != fmt::LineKind::None) lineKind = static_cast<int>(kind);
            }
            if (lineKind == 1) {
                BpReading r = fmt::ParseShortLine(line, i, fmt::BuildOffsetCoding());
                r.comment = std::move(comment);
                DateTime t;
                if (!kv::casetime::AddMinutes(start, r.offsetMinutes, t)) break;
                SetReadingTime(r, t);
                allReadings.push_back(std::move(r));
            } else if (lineKind == 2) {
                BpReading r = fmt::ParseLongLine(line, i);
                r.comment = std::move(comment);
                const DateTime t = ReadingTime(r);
                if (kv::casetime::IsValid(t))
                    r.offsetMinutes = static_cast<int32_t>((kv::casetime::ToSeconds(t) - startSeconds) / 60);
                allReadings.push_back(std::move(r));
            } else {
                break;  // a first line of neither layout: not a case this loader reads
            }
            continue;
        }

        if (family == Family::HV9) {
            OutputDebugStringW(CCaseIni::Unstore(line));
            OutputDebugStringW(comment);
        }
        BpReading r = fmt::ParseShortLine(line, i, fmt::BuildOffsetCoding());
        r.comment = std::move(comment);
        DateTime t;
        if (family == Family::HV9) {
            if (kv::casetime::AddMinutes(start, r.offsetMinutes, t)) {
                SetReadingTime(r, t);
            } else {
                r.year = r.month = r.day = r.hour = r.minute = -1;
            }
        } else {
            const int64_t m = fmt::ShortLineLowOffset(line);
            if (!kv::casetime::AddMinutes(start, m, t)) break;
            SetReadingTime(r, t);
        }
        if (IsValidReading(r)) {
            validReadings.push_back(r);
            if (r.included) includedReadings.push_back(r);
        } else {
            r.included = 0;
        }
        allReadings.push_back(std::move(r));
    }

    const bool whole = static_cast<int64_t>(allReadings.size()) == header.Count;
    // The time of the last reading is the test end of the report; an R4 case
    // needs it as much as any other (its summary page shows the duration).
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
    if (family == Family::R4) {
        noSplit = 1;
        return whole ? TRUE : FALSE;
    }

    bool split = nameOk && CheckReadingOrder(validReadings);
    if (split) {
        const int64_t span = kv::casetime::ToSeconds(ReadingTime(validReadings.back())) -
                             kv::casetime::ToSeconds(ReadingTime(validReadings.front()));
        split = span / 3600 <= 72;
    }
    noSplit = split ? 0 : 1;
    return whole ? TRUE : FALSE;
}

// ---- Saving ----------------------------------------------------------------

BOOL CCaseRecord::SaveCommon(bool withSleepTimes, int flagPosition) {
    CCaseIni ini(casePath);
    const CString test = fmt::TestSection(ini.Get(kPatient, key::TestCount, kNoString));
    if (withSleepTimes) {
        ini.SetInt(test, key::AsleepTime, header.AsleepStart / 30);
        ini.SetInt(test, key::AwakeTime, header.AwakeStart / 30);
    }
    int i = 1;
    for (const BpReading& r : allReadings) {
        CString line = ini.Get(test, fmt::ReadingKey(i), CString());
        if (line.GetLength() > flagPosition) line.SetAt(flagPosition, r.included ? u'0' : u'1');
        ini.Set(test, fmt::ReadingKey(i), line);
        ini.Set(test, fmt::CommentKey(i), r.comment);
        ++i;
    }
    return ini.Commit() ? TRUE : FALSE;
}

// ---- SpO2 samples ------------------------------------------------------------

bool CCaseRecord::LoadSpO2() {
    const CCaseIni ini(casePath);
    return LoadSpO2(ini);
}

bool CCaseRecord::LoadSpO2(const CCaseIni& ini) {
    header.SpO2DataCount = ini.GetInt(kSpO2, key::DataCount, 0);
    header.SecBegin = ini.GetInt(kSpO2, key::SecBegin, 0);
    // The samples are read where they stand in the file. A stored line break
    // ("++" for CR LF) is left in: no field reads either as a digit.
    std::u16string_view text;
    CString owned;
    ini.FindStored(kSpO2, key::DataPack, text);
    const int count = header.SpO2DataCount;
    if (count < 0) return false;
    const int64_t needed = static_cast<int64_t>(count) * fmt::kSpO2GroupLength;

    if (text == std::u16string_view(fmt::kSpO2InSideFile) && count > 0) {
        // Read only as much of the side file as the samples need; a shorter
        // (truncated) file gives the complete samples it holds.
        std::ifstream f(kv::ResolvePathCase(fmt::SpO2SidePath(casePath)).ToUtf8(), std::ios::binary);
        if (!f) return false;
        f.seekg(0, std::ios::end);
        const int64_t bytes = static_cast<int64_t>(f.tellg());
        if (bytes < 0) return false;
        const int64_t chars16 = std::min(needed, bytes / 2);
        f.seekg(0, std::ios::beg);
        std::string raw(static_cast<size_t>(chars16 * 2), '\0');
        if (!raw.empty() && !f.read(raw.data(), static_cast<std::streamsize>(raw.size()))) return false;
        std::u16string chars(static_cast<size_t>(chars16), u'\0');
        for (size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                              (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
        owned = CString(std::move(chars));
        text = owned.str();
    }

    if (!text.empty()) {
        // The complete samples present; a cut-off last group is no sample.
        const int present = static_cast<int>(std::min<int64_t>(count, static_cast<int64_t>(text.size()) / fmt::kSpO2GroupLength));
        spo2Samples.reserve(static_cast<size_t>(present));
        int64_t previous = 0;
        for (int i = 0; i < present; ++i) {
            uint32_t spo2 = 0, pulse = 0, seconds = 0;
            fmt::ParseSpO2Group(text, fmt::kSpO2GroupLength * i, spo2, pulse, seconds);
            SpO2Sample s;
            s.spo2 = static_cast<int32_t>(std::min<uint32_t>(spo2, 100));
            s.pulse = static_cast<int32_t>(std::min<uint32_t>(pulse, 255));
            int64_t sec = static_cast<int32_t>(seconds);
            if (sec <= previous) sec = previous + 1;
            if (sec > INT32_MAX) sec = INT32_MAX;
            s.seconds = static_cast<int32_t>(sec);
            previous = sec;
            spo2Samples.push_back(s);
        }
    }

    // The count the views and the report go by is what was read.
    if (static_cast<int64_t>(spo2Samples.size()) < count) header.SpO2DataCount = static_cast<int32_t>(spo2Samples.size());

    const DateTime start{header.YearBegin, header.MonthBegin, header.DayBegin, header.HourBegin, header.MinBegin,
                         header.SecBegin};
    const int64_t last = spo2Samples.empty() ? 0 : spo2Samples.back().seconds;
    DateTime end;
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
