// The patient and summary page, the statistics page and the awake/asleep page.
#include <cmath>
#include <vector>

#include "config/IniFile.h"
#include "platform/DateTime.h"
#include "platform/Debug.h"
#include "platform/Profile.h"
#include "reportfill/ReportFiller.h"

namespace {

// The date is not padded but the time is: 5 March 2024, 7:09 becomes "2024/3/5 07:09".
std::string StampText(const ReportExtreme& e) {
    CStrFormatter f;
    return f.Format("%d/%d/%d %02d:%02d", e.Year, e.Month, e.Day, e.Hour, e.Minute);
}

}  // namespace

// The first three numbers of a SetElement call are page, element and sub number. They must agree
// with the loaded template, so a change in its layout has to be followed here.
BOOL CReportFiller::FillPage1() {
    const ReportPatientInfo& p = m_data.Page1;
    const ReportHeader& h = m_data.Header;
    CStrFormatter f;

    SetElementText(1, 3, 2, h.PatientID);
    SetElementText(1, 3, 6, h.PatientName);
    SetElementText(1, 3, 31, p.Address);
    SetElementText(1, 3, 16, p.OutpatientNo);
    SetElementText(1, 3, 20, p.AdmissionNo);
    SetElementText(1, 3, 24, p.BedNo);
    SetElementText(1, 3, 28, p.DepartmentNo);
    // An age of 0 or less leaves the element as the template has it.
    if (p.Age > 0) SetElementDouble(1, 3, 4, p.Age, CString());
    SetElementText(1, 3, 8, p.SexText);
    SetElementInt(1, 3, 11, p.Height, u"cm");
    SetElementInt(1, 3, 14, p.Weight, u"kg");
    SetElementText(1, 3, 18, p.Race);

    std::string birth;
    // 1899 is the year of COleDateTime's zero date and stands for no birth date. An impossible
    // date such as 30 February is turned away by the status check; in both cases the element is
    // set to empty text.
    if (p.BirthYear != 1899) {
        COleDateTime dt;
        if (dt.SetDateTime(p.BirthYear, p.BirthMonth, p.BirthDay, 0, 0, 0) == 0 &&
            dt.GetStatus() == COleDateTime::valid)
            birth = f.Format("%04d/%02d/%02d", p.BirthYear, p.BirthMonth, p.BirthDay);
    }
    SetElementTextA(1, 3, 22, birth);
    SetElementText(1, 3, 26, p.Phone);
    SetElementText(1, 3, 30, p.Email);
    SetElementText(1, 4, 2, p.Medications);

    // Physician data of the current test, from the case file itself.
    CString cnf = GetModuleDirectory() + u"/Cnf.start";
    OutputDebugStringW((cnf + u"\r\n").GetString());
    std::vector<char16_t> buf(257);
    // The size of 256 includes the terminator, so at most 255 characters of the path arrive. n
    // does not count the terminator, which is why the string is built from exactly n characters.
    DWORD n = GetPrivateProfileStringW(u"START", u"CasePath", u"", buf.data(), 256, cnf.GetString());
    CString casePath(buf.data(), static_cast<int>(n));
    CIniFile caseFile(casePath);  // an empty path throws and ends the fill
    // The count doubles as the number of the last test: a count of 3 selects section "TEST 3". If
    // the count is missing the section becomes "TEST no string", and the lookups below fall back
    // to empty text unless such a section exists.
    CString section = CString(u"TEST ") + caseFile.GetString(u"PATIENT DATA", u"Test Count", u"no string");
    SetElementText(1, 13, 2, caseFile.GetString(section, u"InterprettingPhys", CString()));
    SetElementText(1, 13, 4, caseFile.GetString(section, u"ReferringPhys", CString()));
    SetElementText(1, 13, 6, caseFile.GetString(section, u"ReportDate", CString()));
    SetElementText(1, 13, 7, p.Comments);

    SetElementText(1, 5, 2, FormatFloatPair(p.MeanSys, p.MeanDia, u"mmHg"));
    SetElementText(1, 5, 6, FormatFloatPair(p.AwakeMeanSys, p.AwakeMeanDia, u"mmHg"));
    SetElementText(1, 5, 10, FormatFloatPair(p.AsleepMeanSys, p.AsleepMeanDia, u"mmHg"));
    // Limits are whole numbers and use the integer pair; the means above are fractional and use
    // the float pair.
    SetElementText(1, 5, 8, FormatIntPair(p.AwakeSysLimit, p.AwakeDiaLimit, u"mmHg"));
    SetElementText(1, 5, 12, FormatIntPair(p.AsleepSysLimit, p.AsleepDiaLimit, u"mmHg"));

    SetElementInt(1, 7, 2, p.MaxSys.Value, u"mmHg");
    SetElementTextA(1, 7, 4, StampText(p.MaxSys));
    SetElementInt(1, 7, 6, p.MinSys.Value, u"mmHg");
    SetElementTextA(1, 7, 8, StampText(p.MinSys));
    SetElementInt(1, 7, 10, p.MaxDia.Value, u"mmHg");
    // A diastolic extreme without a value above 0 gets an empty time stamp in place of a
    // meaningless date.
    SetElementTextA(1, 7, 12, p.MaxDia.Value > 0 ? StampText(p.MaxDia) : std::string());
    SetElementInt(1, 7, 14, p.MinDia.Value, u"mmHg");
    SetElementTextA(1, 7, 16, p.MinDia.Value > 0 ? StampText(p.MinDia) : std::string());

    // The element's present text serves as the label and the limit is appended: "Day load" with a
    // limit of 40 becomes "Day load<40%". The template must therefore be freshly loaded before a
    // fill, or the limit would be appended a second time.
    CString t1 = GetElementText(RptElementKey{1, 6, CString(), 1, CString()});
    if (!t1.IsEmpty()) {
        CString a;
        a.Format(u"%s<%d%%", t1, p.DayLoadLimit);
        SetElementText(1, 6, 1, a);
        CString t2 = GetElementText(RptElementKey{1, 6, CString(), 2, CString()});
        CString b;
        b.Format(u"%s<%d%%", t2, p.NightLoadLimit);
        SetElementText(1, 6, 2, b);
    } else {
        SetElementTextA(1, 6, 1, f.Format("Day BP Load Valuse:Normal<%d%%", p.DayLoadLimit));
        SetElementTextA(1, 6, 2, f.Format("Night BP Load Value:Normal<%d%%", p.NightLoadLimit));
    }

    // share is a fraction of 1. With limit 135, a share of 0.253 gives "SYS(>135mmHg) 25.3%",
    // while 0.0005 is 0.05 percent, below the 0.1 threshold, and is shown as "--%".
    auto load = [&](int sub, const char* name, int limit, double share) {
        double v = share * 100;
        if (std::fabs(v) < 0.1) SetElementTextA(1, 6, sub, f.Format("%s(>%dmmHg) --%%", name, limit));
        else SetElementTextA(1, 6, sub, f.Format("%s(>%dmmHg) %.1f%%", name, limit, v));
    };
    load(3, "SYS", p.AwakeSysLimit, p.AwakeSysLoad);
    load(4, "SYS", p.AsleepSysLimit, p.AsleepSysLoad);
    load(5, "DIA", p.AwakeDiaLimit, p.AwakeDiaLoad);
    load(6, "DIA", p.AsleepDiaLimit, p.AsleepDiaLoad);

    // The dips and the variation coefficients below are stored as fractions, so 0.12 is written as
    // 12 percent.
    SetElementDouble(1, 8, 2, p.SysNightDip * 100, u"%");
    SetElementDouble(1, 8, 4, p.DiaNightDip * 100, u"%");
    // Builds on the template's label in the same way as the load limits. Without a label, limits
    // of 10 and 20 give "Normal:10%-20%".
    CString t = GetElementText(RptElementKey{1, 8, CString(), 5, CString()});
    CString dip;
    if (!t.IsEmpty()) dip.Format(u"%s%d%%-%d%%", t, p.DipLowLimit, p.DipHighLimit);
    else dip.Format(u"Normal:%d%%-%d%%", p.DipLowLimit, p.DipHighLimit);
    SetElementText(1, 8, 5, dip);

    SetElementDouble(1, 9, 3, p.AllSysCV * 100, u"%");
    SetElementDouble(1, 9, 5, p.AllDiaCV * 100, u"%");
    SetElementDouble(1, 9, 8, p.AwakeSysCV * 100, u"%");
    SetElementDouble(1, 9, 10, p.AwakeDiaCV * 100, u"%");
    SetElementDouble(1, 9, 13, p.AsleepSysCV * 100, u"%");
    SetElementDouble(1, 9, 15, p.AsleepDiaCV * 100, u"%");
    // Blanks the four parts of element 11, so text the template holds there does not reach the
    // report.
    for (int sub = 1; sub <= 4; ++sub) SetElementText(1, 11, sub, CString());
    SetElementDouble(1, 10, 2, p.RegressionSlopeComplement, CString());
    return TRUE;
}

// Writes five rows whose sub numbers lie nine apart: row r uses 10 + 9 * r plus a column from 1 to
// 8. Row 2 thus has its maximum at 29 and its mean at 33. s must hold five entries, but sd, se and
// cv need just four.
void CReportFiller::WriteStatTable(int e, const ReportStatBlock* s, const double* sd, const double* se, const double* cv) {
    CString t;
    for (int r = 0; r < 5; ++r) SetElementDouble(2, e, 10 + 9 * r + 1, s[r].Max.Value, CString());
    for (int r = 0; r < 5; ++r) {
        // Only the time of day is shown; the date of the extreme is not part of the table.
        t.Format(u"%02d:%02d", s[r].Max.Hour, s[r].Max.Minute);
        SetElementText(2, e, 10 + 9 * r + 2, t);
    }
    for (int r = 0; r < 5; ++r) SetElementInt(2, e, 10 + 9 * r + 3, s[r].Min.Value, CString());
    for (int r = 0; r < 5; ++r) {
        t.Format(u"%02d:%02d", s[r].Min.Hour, s[r].Min.Minute);
        SetElementText(2, e, 10 + 9 * r + 4, t);
    }
    for (int r = 0; r < 5; ++r) SetElementFloat(2, e, 10 + 9 * r + 5, s[r].Mean, CString());
    // The last row has no deviation, error or variation columns, so these three loops stop at
    // four. Running them to five would read past what the arrays have to provide.
    for (int r = 0; r < 4; ++r) SetElementDouble(2, e, 10 + 9 * r + 6, sd[r], CString());
    for (int r = 0; r < 4; ++r) SetElementDouble(2, e, 10 + 9 * r + 7, se[r], CString());
    for (int r = 0; r < 4; ++r) SetElementDouble(2, e, 10 + 9 * r + 8, cv[r], CString());
}

// Handles the whole recording, the awake part and the asleep part in the same way: count, table,
// loads, limits. The share of valid readings is computed with 100.0 to avoid integer division, so
// 45 of 50 gives "45/50 (90.0%)".
BOOL CReportFiller::FillPage2() {
    const ReportPage2Data& p = m_data.Page2;
    CStrFormatter f;
    // Without downloaded readings there is no share to show.
    if (p.TotalCount != 0)
        SetElementTextA(2, 3, 2, f.Format("%d/%d (%.1f%%)", p.ValidCount, p.TotalCount, p.ValidCount * 100.0 / p.TotalCount));
    else
        SetElementTextA(2, 3, 2, f.Format("%d/%d (--%%)", p.ValidCount, p.TotalCount));
    SetElementText(2, 8, 2, FormatInt(p.ValidCount));
    // Without valid readings the table keeps the template's content and the loads become "--%", so
    // no statistics of an empty set appear. The limits are written in both cases.
    if (p.ValidCount > 0) {
        WriteStatTable(6, p.AllStats, p.AllSD, p.AllSE, p.AllCV);
        SetElementText(2, 7, 3, FormatDoubleUnit(p.AllSysLoad * 100, u"%"));
        SetElementText(2, 7, 6, FormatDoubleUnit(p.AllDiaLoad * 100, u"%"));
    } else {
        SetElementText(2, 7, 3, u"--%");
        SetElementText(2, 7, 6, u"--%");
    }
    // The pair here is the awake and the asleep limit of one pressure, systolic first and
    // diastolic in the next call. It is not a systolic/diastolic pair as on page 1.
    SetElementText(2, 7, 2, FormatIntPair(p.AwakeSysLimit, p.AsleepSysLimit, u"mmHg"));
    SetElementText(2, 7, 5, FormatIntPair(p.AwakeDiaLimit, p.AsleepDiaLimit, u"mmHg"));

    SetElementText(2, 5, 2, FormatInt(p.AwakeCount));
    // Tested apart from the total, since a recording may have valid readings but none in this
    // period.
    if (p.AwakeCount > 0) {
        WriteStatTable(9, p.AwakeStats, p.AwakeSD, p.AwakeSE, p.AwakeCV);
        SetElementText(2, 10, 3, FormatDoubleUnit(p.AwakeSysLoad * 100, u"%"));
        SetElementText(2, 10, 6, FormatDoubleUnit(p.AwakeDiaLoad * 100, u"%"));
    } else {
        SetElementText(2, 10, 3, u"--%");
        SetElementText(2, 10, 6, u"--%");
    }
    // A single period has one limit per pressure, so one number is written in place of the pair
    // used for the whole recording.
    SetElementText(2, 10, 2, FormatIntUnit(p.AwakeSysLimit, u"mmHg"));
    SetElementText(2, 10, 5, FormatIntUnit(p.AwakeDiaLimit, u"mmHg"));

    SetElementText(2, 11, 2, FormatInt(p.AsleepCount));
    if (p.AsleepCount > 0) {
        WriteStatTable(12, p.AsleepStats, p.AsleepSD, p.AsleepSE, p.AsleepCV);
        SetElementText(2, 13, 3, FormatDoubleUnit(p.AsleepSysLoad * 100, u"%"));
        SetElementText(2, 13, 6, FormatDoubleUnit(p.AsleepDiaLoad * 100, u"%"));
    } else {
        SetElementText(2, 13, 3, u"--%");
        SetElementText(2, 13, 6, u"--%");
    }
    SetElementText(2, 13, 2, FormatIntUnit(p.AsleepSysLimit, u"mmHg"));
    SetElementText(2, 13, 5, FormatIntUnit(p.AsleepDiaLimit, u"mmHg"));
    return TRUE;
}

BOOL CReportFiller::FillPage3() {
    const ReportPage3Data& p = m_data.Page3;
    CString d = GetModuleDirectory();
    CIniFile cnf(d + u"/Cnf.start");
    CString language = cnf.GetString(u"START", u"Language", u"English");
    // The language name from Cnf.start becomes the file name: "French" leads to
    // RptLanguage/French.lng, and a missing entry to English.lng.
    CString path = d + u"/RptLanguage/" + language + u".lng";
    { CIniFile create(path); }
    // These letters remain in use when the language object or its text interface is not available.
    CString minuteText = u"M", hourText = u"H";
    if (IRptObject* obj = CreateLanguageObject()) {
        IRptLanguageText* lt = nullptr;
        if (obj->QueryInterface(RPT_IID_LANGUAGE_TEXT, reinterpret_cast<void**>(&lt)) == 0 && lt) {
            lt->Load(path);
            lt->GetText(&minuteText, u"Report", u"Min", u"M");
            lt->GetText(&hourText, u"Report", u"Hour", u"H");
        }
        // lt belongs to obj and must not be used after this; the two texts have been fetched into
        // their own strings by now.
        obj->Release();
    }

    CString t;
    // 23 hours and 45 minutes with the default letters give "23H45M".
    t.Format(u"%d%s%d%s", p.TestHours, hourText, p.TestMinutes, minuteText);
    SetElementText(3, 3, 2, t);
    SetElementText(3, 3, 4, FormatInt(p.ValidCount));
    // The units on this page's single values start with a space, as the number and unit are handed
    // over separately.
    SetElementInt(3, 5, 2, p.AwakeSysLimit, u" mmHg");
    SetElementInt(3, 5, 6, p.AwakeDiaLimit, u" mmHg");
    SetElementInt(3, 5, 10, p.AsleepSysLimit, u" mmHg");
    SetElementInt(3, 5, 14, p.AsleepDiaLimit, u" mmHg");
    // Loads are fractions here too: 0.25 is passed on as 25.
    SetElementText(3, 5, 4, FormatDoubleUnit(p.AwakeSysLoad * 100, u"%"));
    SetElementText(3, 5, 8, FormatDoubleUnit(p.AwakeDiaLoad * 100, u"%"));
    SetElementText(3, 5, 12, FormatDoubleUnit(p.AsleepSysLoad * 100, u"%"));
    SetElementText(3, 5, 16, FormatDoubleUnit(p.AsleepDiaLoad * 100, u"%"));

    SetElementText(3, 7, 2, FormatFloatPair(p.AwakeMeanSys, p.AwakeMeanDia, u"mmHg"));
    SetElementFloat(3, 7, 4, p.AwakeMeanPP, u" mmHg");
    // Pulse pressure is a pressure in mmHg, whereas the mean pulse takes its unit from
    // GetHeartRateLabel.
    SetElementFloat(3, 7, 6, p.AwakeMeanPulse, GetHeartRateLabel());
    SetElementText(3, 7, 8, FormatFloatPair(p.AsleepMeanSys, p.AsleepMeanDia, u"mmHg"));
    SetElementFloat(3, 7, 10, p.AsleepMeanPP, u" mmHg");
    SetElementFloat(3, 7, 12, p.AsleepMeanPulse, GetHeartRateLabel());
    SetElementText(3, 9, 1, p.ClinicalInterp);
    return TRUE;
}
