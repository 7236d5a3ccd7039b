#pragma once
// The report exchange records: the one definition of what the main program
// hands the report plug-in. Korveld builds a ReportData from the open case and
// writes it as the report exchange files (casefile/ReportExchange.cpp); the
// report plug-in reads the files back into the same records
// (reportfill/ReportData.cpp). The files hold the fields in declaration
// order, little-endian, without padding:
//
//   Report.txt  ReportHeader          1.rp   ReportPatientInfo
//   2.rp        ReportPage2Data       3.rp   ReportPage3Data
//   45.rp, 11.rp ReportReadings       6.rp   ReportPage6Data
//   7.rp        ReportPage7Data       8.rp   CorrelationData
//   9.rp        ReportPage9Data       10.rp  ReportPage10Data
//   12.rp       ReportSpO2Data
//
// Strings of the header and of pages 1, 3, 6 and 7: int32 byte count, then
// UTF-16LE text; a reading's comment: int32 character count, then UTF-16LE
// text; the two criteria texts of page 12: int32 byte count, then 8-bit text
// in the system code page. Header-only: the plug-in includes it without
// linking the case-file library.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "casefile/BpReading.h"
#include "casefile/Statistics.h"
#include "platform/CString.h"

struct ReportTime {
    int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
};

struct ReportHeader {
    int32_t PageOn[11] = {};
    int32_t Page12On = 0;
    int32_t Page12Kind = -1;
    int32_t Pages45Combined = 0;
    CString PatientName, PatientID, ReportTitle;
    ReportTime TestBegin, TestEnd;
    int32_t DurationHours = 0, DurationMinutes = 0;
    int32_t DeviceType = 2;
};

struct ReportExtreme {
    int32_t Value = 0, Hour = 0, Minute = 0, Day = 0, Month = 0, Year = 0;
};

struct ReportStatBlock {
    ReportExtreme Max, Min;
    float Mean = 0;
};

struct ReportPatientInfo {
    CString Address, Phone, Race;
    int32_t BirthYear = 1899, BirthMonth = -1, BirthDay = -1;
    CString SexText;
    int32_t Height = 0, Weight = 0, Age = 0;
    CString Medications, ReferringPhys, InterprettingPhys, Comments, OutpatientNo, AdmissionNo, BedNo,
        DepartmentNo, Email;
    ReportExtreme MaxSys, MinSys;
    float MeanSys = 0;
    ReportExtreme MaxDia, MinDia;
    float MeanDia = 0, AwakeMeanSys = 0, AwakeMeanDia = 0, AsleepMeanSys = 0, AsleepMeanDia = 0;
    int32_t AwakeSysLimit = 0, AsleepSysLimit = 0, AwakeDiaLimit = 0, AsleepDiaLimit = 0;
    double AwakeSysLoad = 0, AwakeDiaLoad = 0, AsleepSysLoad = 0, AsleepDiaLoad = 0;
    double AwakeSysCV = 0, AwakeDiaCV = 0, AsleepSysCV = 0, AsleepDiaCV = 0, AllSysCV = 0, AllDiaCV = 0;
    double SysNightDip = 0, DiaNightDip = 0;
    int32_t DipLowLimit = 0, DipHighLimit = 0, DayLoadLimit = 0, NightLoadLimit = 0;
    double HourlyIndexSys = 0, HourlyIndexDia = 0;
    double RegressionSlopeComplement = 0;
};

struct ReportPage2Data {
    int32_t ValidCount = 0, TotalCount = 0;
    float ValidShare = 0;
    int32_t AsleepCount = 0, AwakeCount = 0;
    int32_t AwakeSysLimit = 0, AsleepSysLimit = 0, AwakeDiaLimit = 0, AsleepDiaLimit = 0;
    ReportStatBlock AllStats[5], AwakeStats[5], AsleepStats[5];
    double AwakeSysLoad = 0, AwakeDiaLoad = 0, AsleepSysLoad = 0, AsleepDiaLoad = 0, AllSysLoad = 0, AllDiaLoad = 0;
    double AwakeSD[4] = {}, AsleepSD[4] = {}, AllSD[4] = {};
    double AwakeSE[4] = {}, AsleepSE[4] = {}, AllSE[4] = {};
    double AwakeCV[4] = {}, AsleepCV[4] = {}, AllCV[4] = {};
};

struct ReportPage3Data {
    int32_t TestHours = 0, TestMinutes = 0, ValidCount = 0;
    int32_t AwakeSysLimit = 0, AsleepSysLimit = 0, AwakeDiaLimit = 0, AsleepDiaLimit = 0;
    double AwakeSysLoad = 0, AwakeDiaLoad = 0, AsleepSysLoad = 0, AsleepDiaLoad = 0;
    float AwakeMeanSys = 0, AwakeMeanDia = 0, AwakeMeanPP = 0, AwakeMeanPulse = 0;
    float AsleepMeanSys = 0, AsleepMeanDia = 0, AsleepMeanPP = 0, AsleepMeanPulse = 0;
    CString ClinicalInterp;
};

// Pages 4 and 5 ("45.rp"): Tail = AwakeSysLimit, AsleepSysLimit, AwakeDiaLimit,
// AsleepDiaLimit, AwakeStart, AsleepStart. Page 11 ("11.rp"): Tail = DayStart,
// DayEnd, AwakeSysLimit, AsleepSysLimit, AwakeDiaLimit, AsleepDiaLimit.
struct ReportReadings {
    std::vector<BpReading> Readings;
    int32_t Tail[6] = {};
};

struct ReportPage6Data {
    CString PeriodName;
    double SysClassShare[13] = {};
    double DiaClassShare[14] = {};
    double PulseClassShare[14] = {};
};

struct ReportBandBlock {
    ReportExtreme Max, Min;
    float Mean = 0;
    int32_t BandLow = 0, BandHigh = 0;
    double Below = 0, Within = 0, Above = 0;
};

struct ReportPage7Data {
    CString PeriodName;
    ReportBandBlock Blocks[3];  // systolic, diastolic, heart rate
};

// Page 8 is the case's CorrelationData (casefile/Statistics.h) as it stands.

struct ReportPage9Data {
    int32_t AwakeCount[2] = {}, AsleepCount[2] = {};
    int32_t AwakeSysLimit = 0, AsleepSysLimit = 0, AwakeDiaLimit = 0, AsleepDiaLimit = 0;
    double OverShare[4] = {};
    double AwakeSysShare[36] = {}, AwakeDiaShare[36] = {}, AsleepSysShare[36] = {}, AsleepDiaShare[36] = {};
};

struct ReportPage10Data {
    int32_t PulseCount = 0, MeanCount = 0, PpCount = 0;
    double PulseShare[36] = {}, MeanShare[36] = {}, PpShare[36] = {};
};

struct ReportSpO2Sample {
    int32_t SpO2 = 0, Pulse = 0, Time = 0;
};

struct ReportSpO2Event {
    int32_t StartValue = 0, Flag = 0, Start = 0, End = 0, Drop = 0;
};

struct ReportSpO2Criteria {
    int32_t MaxTime = 255, MinTime = 2, Desaturation = 2, MaxDrop = 8, MinSpO2 = 20, MaxSpO2 = 100, SwingInd = 0,
            CriterialLevel = 88;
    std::string Text;  // 8-bit text in the system code page
};

struct ReportPRCriteria {
    int32_t MaxTime = 255, MinTime = 10, Desaturation = 10, MaxDrop = 8, MinPR = 20, MaxPR = 220, SwingInd = 0;
    std::string Text;
};

// One of the 20 statistics words: an int32 or a float by position.
union ReportStatWord {
    int32_t i;
    float f;
};

struct ReportSpO2Data {
    std::vector<ReportSpO2Sample> Samples;
    ReportSpO2Criteria SpO2Criteria;
    std::vector<ReportSpO2Event> SpO2Events;
    int32_t BeginSecond = 0;
    int32_t EndTime[6] = {};  // year, month, day, hour, minute, second
    int32_t Window[4] = {0, 0, 0, 600};
    ReportPRCriteria PRCriteria;
    std::vector<ReportSpO2Event> PulseEvents;
    ReportStatWord SpO2Stats[20] = {};
    int32_t NadirClassCount[14] = {};
    float LevelShare[14] = {};
    float CumulativeShare[101] = {};

    // Entries 0, 6, 14, 15 and 19 are counts stored as int32; the others floats.
    static bool StatIsInt(int i) { return i == 0 || i == 6 || i == 14 || i == 15 || i == 19; }
};

// The names the main program's report hand-off gives some of the records.
using ReportReadingRef = ReportExtreme;
using ReportStatGroup = ReportStatBlock;
using ReportStatistics = ReportPage2Data;
using ReportSummary = ReportPage3Data;
using ReportHistogram = ReportPage6Data;
using ReportPieGroup = ReportBandBlock;
using ReportPie = ReportPage7Data;
using ReportFrequency = ReportPage9Data;
using ReportPrMapPp = ReportPage10Data;
using ReportPulseCriteria = ReportPRCriteria;

class ReportData {
public:
    ReportHeader Header;
    ReportPatientInfo Page1;
    ReportPage2Data Page2;
    ReportPage3Data Page3;
    ReportReadings Page45;
    ReportPage6Data Page6;
    ReportPage7Data Page7;
    CorrelationData Page8;
    ReportPage9Data Page9;
    ReportPage10Data Page10;
    ReportReadings Page11;
    ReportSpO2Data Page12;

    // ---- Writer (Korveld, casefile/ReportExchange.cpp) ----
    // Writes the exchange files into the folder prefix (ending with "/").
    // False only when page 1 is on and its file could not be written.
    bool SaveFiles(const CString& prefix) const;
    // The head ("Report.txt") to an open binary stream.
    void WriteHead(std::ostream& out) const;

    // ---- Reader (the report plug-in, reportfill/ReportData.cpp) ----
    // dir ends with the path separator. False when <dir>Report.txt does not exist.
    bool LoadFromFiles(const CString& dir);
};
