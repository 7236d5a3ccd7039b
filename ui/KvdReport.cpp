// The view's report command: fills the report record from the open case, the
// settings and the view's controls, writes the exchange files and hands over
// to the outside report program.
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>
#include <filesystem>
#include <string>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "controller/DeviceController.h"
#include "casefile/ReportData.h"
#include "casefile/ReportExchange.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/SpO2Criteria.h"
#include "config/TextConvert.h"
#include "platform/Debug.h"
#include "platform/MessageBox.h"
#include "platform/gui/App.h"
#include "ui/KvdView.h"

// The process environment, handed on unchanged to the report program by posix_spawn.
extern char** environ;

namespace {

ReportExtreme RefOf(const BpReading& r, int32_t value) { return {value, r.hour, r.minute, r.day, r.month, r.year}; }

// The numbers 0 to 4 stand for systolic, diastolic, pulse, mean and pulse pressure.
// FillStatisticsPage builds its index and mean arrays in this same order, so a change here has to
// be made there too. Pulse pressure is computed from the other two: 128 over 82 gives 46.
int32_t Quantity(const BpReading& r, int q) {
    switch (q) {
        case 0: return r.systolic;
        case 1: return r.diastolic;
        case 2: return r.pulse;
        case 3: return r.mean;
        default: return r.systolic - r.diastolic;
    }
}

// The four thresholds in the order every page carries them.
void Thresholds(int32_t& awakeSys, int32_t& asleepSys, int32_t& awakeDia, int32_t& asleepDia) {
    awakeSys = g_pConfig->m_nAwakeSysThresh;
    asleepSys = g_pConfig->m_nAsleepSysThresh;
    awakeDia = g_pConfig->m_nAwakeDiaThresh;
    asleepDia = g_pConfig->m_nAsleepDiaThresh;
}

// Positions in the twenty statistics words of the SpO2 page.
enum SpO2StatWord : int {
    kSpO2EventStats = 0,   // six words, see FillSpO2Page
    kPulseEventStats = 6,  // six words
    kBaseline = 12,
    kLowInEvents = 13,
    kDeepEvents = 14,
    kLowestSpO2 = 15,
    kMeanEventLow = 16,
    kMeanDeepLow = 17,
    kMeanPulse = 18,
    kLowestPulse = 19,
};

// Whole hours and remaining minutes from begin to end; false for an invalid span.
bool Duration(const DeviceParams& h, int32_t& hours, int32_t& minutes) {
    COleDateTime b(h.YearBegin, h.MonthBegin, h.DayBegin, h.HourBegin, h.MinBegin, 0);
    COleDateTime e(h.LastYear, h.LastMonth, h.LastDay, h.LastHour, h.LastMin, 0);
    // On an invalid time the outputs keep whatever the caller had in them.
    if (b.GetStatus() != COleDateTime::valid || e.GetStatus() != COleDateTime::valid) return false;
    COleDateTimeSpan span = e - b;
    if (span.GetStatus() != COleDateTimeSpan::valid) return false;
    // The span as fractional days: the whole-day count would drop every hour
    // of a test shorter than a day.
    hours = static_cast<int32_t>(static_cast<double>(span) * 24.0 + 5.787037037037037e-6);
    // The minutes left over beside the whole hours. A test of 25 hours and 30 minutes spans 1.0625
    // days; times 24 that is 25.5, cut to 25 hours, and this gives 30. The tiny amount added to
    // the hours keeps a product that falls just short of a whole number from being cut to the hour
    // below.
    minutes = static_cast<int32_t>(span.GetMinutes());
    return true;
}

// Falls back to the name for all readings when no button is checked or the radio buttons have no
// window yet.
CString PeriodName(const CButton (&radios)[3]) {
    static const char16_t* keys[3] = {u"IDS_ALL", u"IDS_DAYTIME", u"IDS_NIGHT"};
    const char16_t* key = keys[0];
    for (int k = 0; k < 3; ++k)
        if (radios[k].IsWindow() && radios[k].GetCheck() == BST_CHECKED) key = keys[k];
    return g_Language.Translate(u"Menu Setting", key);
}

// The report program in the folder, found without regard to letter case.
std::filesystem::path FindReportProgram(const CString& appDir) {
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception, and the caller then gets an empty path.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(appDir.ToUtf8(), ec)) {
        std::string name = e.path().filename().string();
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values, which bytes of a UTF-8 name can be.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((name == "sheetview" || name == "sheetview.exe") && e.is_regular_file(ec) &&
            ::access(e.path().c_str(), X_OK) == 0)
            return e.path();
    }
    return {};
}

}  // namespace

int CKvdView::FillReportData(ReportData& r) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig) return 1;
    if (!c->SplitReadings())
        MessageBoxW(GetSafeHwnd(), g_Language.Translate(u"ZuvezOvev", u"IDS_DIVIDING_ERROR"), kv::AppName(), MB_OK);
    // Both records are cleared before the computations fill them again, so that no figure of an
    // earlier run is left over. All of this has to happen before the page methods below, which
    // only copy from the controller's summary, values and reading lists.
    c->summary = StatisticsSummary{};
    c->values = StatisticsValues{};
    c->ComputeDeviations();
    c->ComputeSummary();
    c->ComputeLoads();
    c->ComputeVariation();
    c->ComputeHourlyMeans();
    c->ComputeCorrelation();
    c->ComputeRegression();
    c->ComputeNightDip();
    DeviceParams h;
    h.Reset();
    h = c->header;

    const BOOL switches[11] = {g_pConfig->m_bDemographicsPage,    g_pConfig->m_bStatisticsPage,
                               g_pConfig->m_bBPSummaryPage,       g_pConfig->m_bColorizedGraphPage,
                               g_pConfig->m_bBarGraphPage,        g_pConfig->m_bBPHistogramPage,
                               g_pConfig->m_bBPPiePage,           g_pConfig->m_bBPCorrelationPage,
                               g_pConfig->m_bFrequencyHistogramPage, g_pConfig->m_bPRMAPPPHistogramPage,
                               g_pConfig->m_bDataPage};
    ReportHeader& head = r.Header;
    // Only pages that are switched on are written; the other entries keep the value the record
    // came with. The position in the switches array is the page's position in PageOn: entry 7 is
    // the correlation page, which is tested again at the end.
    for (int k = 0; k < 11; ++k)
        if (switches[k]) head.PageOn[k] = 1;
    // The SpO2 page needs both the setting and recorded data. Without either the kind is set to
    // -1, so it does not look like a chosen kind.
    if (g_pConfig->m_bSpO2Report && h.SpO2DataCount != 0) {
        head.Page12On = 1;
        head.Page12Kind = g_pConfig->m_nSpO2ReportKind;
    } else {
        head.Page12On = 0;
        head.Page12Kind = -1;
    }
    head.Pages45Combined = c->noSplit ? 1 : 0;
    head.PatientName = h.Name;
    head.PatientID = h.ID;
    head.ReportTitle = g_pConfig->m_strReportTitle;
    CIniFile reportIni(g_pConfig->m_strAppDir + u"/Report_" + g_pConfig->m_strCurrentConfig + u".ini");
    // The configured title holds only while the report settings name a current report; otherwise
    // the translated standard title replaces it.
    if (reportIni.GetString(u"INFO", u"currentReportName", CString()).IsEmpty())
        head.ReportTitle = g_Language.Translate(u"Title", u"IDS_TITLE_RPT");
    head.TestBegin = {h.YearBegin, h.MonthBegin, h.DayBegin, h.HourBegin, h.MinBegin};
    head.TestEnd = {h.LastYear, h.LastMonth, h.LastDay, h.LastHour, h.LastMin};
    const int family = g_nModelType;
    // These three families carry no test duration in the header. FillSummaryPage computes its own
    // duration for every family.
    if (family == 1 || family == 5 || family == 6) {
        head.DurationHours = 0;
        head.DurationMinutes = 0;
    } else {
        Duration(h, head.DurationHours, head.DurationMinutes);
    }
    head.DeviceType = family;

    // The chain stops at the first page that returns 0. The page methods return 1 for a page that
    // is switched off too, so that a disabled page does not keep the later ones from being filled.
    // FillSpO2Page, the only one with a 0 result, comes last and so holds up no other page.
    const bool filled = FillPatientPage(r.Page1) && FillStatisticsPage(r.Page2) && FillSummaryPage(r.Page3) &&
                        FillTrendPages(r.Page45) && FillHistogramPage(r.Page6) && FillPiePage(r.Page7) &&
                        FillCorrelationPage(r.Page8) && FillFrequencyPage(r.Page9) && FillPrMapPpPage(r.Page10) &&
                        FillReadingListPage(r.Page11) && FillSpO2Page(r.Page12);
    // A correlation of no readings is no result: the page would print r = 0
    // over an empty plot. It stays out of the report.
    if (head.PageOn[7] && r.Page8.awakePoints.empty() && r.Page8.asleepPoints.empty()) head.PageOn[7] = 0;
    return filled ? 1 : 0;
}

int CKvdView::FillPatientPage(ReportPatientInfo& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bDemographicsPage) return 1;
    // Index 0 of the load, variation, dip and hourly index arrays is systolic and index 1
    // diastolic, as the assignments below pair them.
    const StatisticsSummary s = c->summary;
    const StatisticsValues v = c->values;
    p.Address = c->address;
    p.Phone = c->phone;
    p.Race = c->race;
    if (c->birthday.GetStatus() == COleDateTime::valid) {
        p.BirthYear = c->birthday.GetYear();
        p.BirthMonth = c->birthday.GetMonth();
        p.BirthDay = c->birthday.GetDay();
    }
    p.SexText = g_Language.Translate(u"Global Setting", c->gender ? u"IDS_WOMAN" : u"IDS_MAN");
    p.Height = c->height;
    p.Weight = c->weight;
    p.Age = c->age;
    p.Medications = c->medications;
    p.ReferringPhys = c->referringPhys;
    p.InterprettingPhys = c->interpretingPhys;
    p.Comments = c->comments;
    p.OutpatientNo = c->outpatientNo;
    p.AdmissionNo = c->admissionNo;
    p.BedNo = c->bedNo;
    p.DepartmentNo = c->departmentNo;
    p.Email = c->email;
    const auto& inc = c->includedReadings;
    // The extreme indices point into the included readings. An index outside the list, such as -1,
    // gives null, and that extreme is then left unset.
    auto at = [&](int i) -> const BpReading* {
        return i >= 0 && i < static_cast<int>(inc.size()) ? &inc[i] : nullptr;
    };
    // The means and extremes are copied only for a period that has readings; for an empty one the
    // fields keep their initial values and no zero mean is passed off as a result.
    if (s.includedCount != 0) {
        if (auto* r = at(s.all.sysMaxIndex)) p.MaxSys = RefOf(*r, r->systolic);
        if (auto* r = at(s.all.sysMinIndex)) p.MinSys = RefOf(*r, r->systolic);
        p.MeanSys = s.all.sysMean;
        if (auto* r = at(s.all.diaMaxIndex)) p.MaxDia = RefOf(*r, r->diastolic);
        if (auto* r = at(s.all.diaMinIndex)) p.MinDia = RefOf(*r, r->diastolic);
        p.MeanDia = s.all.diaMean;
    }
    if (s.awakeCount != 0) {
        p.AwakeMeanSys = s.awake.sysMean;
        p.AwakeMeanDia = s.awake.diaMean;
    }
    if (s.asleepCount != 0) {
        p.AsleepMeanSys = s.asleep.sysMean;
        p.AsleepMeanDia = s.asleep.diaMean;
    }
    Thresholds(p.AwakeSysLimit, p.AsleepSysLimit, p.AwakeDiaLimit, p.AsleepDiaLimit);
    p.AwakeSysLoad = v.loadAwake[0];
    p.AwakeDiaLoad = v.loadAwake[1];
    p.AsleepSysLoad = v.loadAsleep[0];
    p.AsleepDiaLoad = v.loadAsleep[1];
    p.AwakeSysCV = v.cvAwake[0];
    p.AwakeDiaCV = v.cvAwake[1];
    p.AsleepSysCV = v.cvAsleep[0];
    p.AsleepDiaCV = v.cvAsleep[1];
    p.AllSysCV = v.cvAll[0];
    p.AllDiaCV = v.cvAll[1];
    p.SysNightDip = v.nightDip[0];
    p.DiaNightDip = v.nightDip[1];
    p.DipLowLimit = g_pConfig->m_nLowCR;
    p.DipHighLimit = g_pConfig->m_nHighCR;
    p.DayLoadLimit = g_pConfig->m_nDayBPLoad;
    p.NightLoadLimit = g_pConfig->m_nNightBPLoad;
    p.HourlyIndexSys = v.hourlyIndex[0];
    p.HourlyIndexDia = v.hourlyIndex[1];
    p.RegressionSlopeComplement = v.oneMinusB1;
    return 1;
}

int CKvdView::FillStatisticsPage(ReportStatistics& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bStatisticsPage) return 1;
    const StatisticsSummary s = c->summary;
    const StatisticsValues v = c->values;
    p.ValidCount = s.includedCount;
    p.TotalCount = s.readingCount;
    p.ValidShare = static_cast<float>(static_cast<double>(s.includedCount) / static_cast<double>(s.readingCount));
    p.AsleepCount = s.asleepCount;
    p.AwakeCount = s.awakeCount;
    Thresholds(p.AwakeSysLimit, p.AsleepSysLimit, p.AwakeDiaLimit, p.AsleepDiaLimit);
    ReportStatBlock* groups[3] = {p.AllStats, p.AwakeStats, p.AsleepStats};
    const PeriodSummary* periods[3] = {&s.all, &s.awake, &s.asleep};
    // The indices of a period count within that period's own list: an awake maximum at index 3 is
    // the fourth awake reading, not the fourth included one. The three arrays therefore have to
    // keep the same order of all, awake and asleep.
    const std::vector<BpReading>* vectors[3] = {&c->includedReadings, &c->awakeReadings, &c->asleepReadings};
    for (int pi = 0; pi < 3; ++pi) {
        const auto& vec = *vectors[pi];
        // A period without readings leaves its five blocks as they were constructed.
        if (vec.empty()) continue;
        const PeriodSummary& ps = *periods[pi];
        const int32_t maxIdx[5] = {ps.sysMaxIndex, ps.diaMaxIndex, ps.pulseMaxIndex, ps.meanMaxIndex, ps.ppMaxIndex};
        const int32_t minIdx[5] = {ps.sysMinIndex, ps.diaMinIndex, ps.pulseMinIndex, ps.meanMinIndex, ps.ppMinIndex};
        const float means[5] = {ps.sysMean, ps.diaMean, ps.pulseMean, ps.meanMean, ps.ppMean};
        for (int q = 0; q < 5; ++q) {
            ReportStatBlock& g = groups[pi][q];
            if (maxIdx[q] >= 0 && maxIdx[q] < static_cast<int>(vec.size()))
                g.Max = RefOf(vec[maxIdx[q]], Quantity(vec[maxIdx[q]], q));
            if (minIdx[q] >= 0 && minIdx[q] < static_cast<int>(vec.size()))
                g.Min = RefOf(vec[minIdx[q]], Quantity(vec[minIdx[q]], q));
            g.Mean = means[q];
        }
    }
    // Loads, deviations, errors and variations of the values record.
    p.AwakeSysLoad = v.loadAwake[0];
    p.AwakeDiaLoad = v.loadAwake[1];
    p.AsleepSysLoad = v.loadAsleep[0];
    p.AsleepDiaLoad = v.loadAsleep[1];
    p.AllSysLoad = v.loadAll[0];
    p.AllDiaLoad = v.loadAll[1];
    // Each pair copies four values from the controller's record into the page, so both arrays need
    // room for at least four. Pulse pressure, the fifth quantity of the blocks above, is not among
    // them.
    const std::pair<const double*, double*> fours[] = {
        {v.sdAwake, p.AwakeSD}, {v.sdAsleep, p.AsleepSD}, {v.sdAll, p.AllSD},
        {v.seAwake, p.AwakeSE}, {v.seAsleep, p.AsleepSE}, {v.seAll, p.AllSE},
        {v.cvAwake, p.AwakeCV}, {v.cvAsleep, p.AsleepCV}, {v.cvAll, p.AllCV},
    };
    for (const auto& [from, to] : fours) std::copy(from, from + 4, to);
    return 1;
}

int CKvdView::FillSummaryPage(ReportSummary& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPSummaryPage) return 1;
    const StatisticsSummary s = c->summary;
    const StatisticsValues v = c->values;
    Duration(c->header, p.TestHours, p.TestMinutes);
    p.ValidCount = c->header.IncludedCount;
    const CString path = g_pConfig->m_strCasePath;
    const int slash = path.ReverseFind(u'/');
    int dot = path.ReverseFind(u'.');
    // A dot at or before the last slash belongs to a folder name, so the file name then runs to
    // the end of the path.
    if (dot <= slash) dot = path.GetLength();
    // Counts the characters between the last slash and the extension. For "/cases/ab.dat" the
    // slash is at 6 and the dot at 9, which leaves 2, and the duration and count are set to 0; a
    // name of three characters keeps them. An empty path counts as 0 characters and is treated the
    // same way.
    if (dot - slash - 1 <= 2) {
        p.TestHours = 0;
        p.TestMinutes = 0;
        p.ValidCount = 0;
    }
    Thresholds(p.AwakeSysLimit, p.AsleepSysLimit, p.AwakeDiaLimit, p.AsleepDiaLimit);
    p.AwakeSysLoad = v.loadAwake[0];
    p.AwakeDiaLoad = v.loadAwake[1];
    p.AsleepSysLoad = v.loadAsleep[0];
    p.AsleepDiaLoad = v.loadAsleep[1];
    p.AwakeMeanSys = s.awake.sysMean;
    p.AwakeMeanDia = s.awake.diaMean;
    p.AwakeMeanPP = s.awake.ppMean;
    p.AwakeMeanPulse = s.awake.pulseMean;
    p.AsleepMeanSys = s.asleep.sysMean;
    p.AsleepMeanDia = s.asleep.diaMean;
    p.AsleepMeanPP = s.asleep.ppMean;
    p.AsleepMeanPulse = s.asleep.pulseMean;
    p.ClinicalInterp = c->clinicalInterp;
    return 1;
}

int CKvdView::FillTrendPages(ReportReadings& p) {
    CDeviceController* c = Controller();
    // Both trend pages share this one record, so either switch is enough to fill it.
    if (!c || !(g_pConfig->m_bColorizedGraphPage || g_pConfig->m_bBarGraphPage)) return 1;
    p.Readings = c->includedReadings;
    int32_t t[4];
    Thresholds(t[0], t[1], t[2], t[3]);
    // The thresholds come first here and the two period starts last. FillReadingListPage writes
    // the same six values with the starts first, so the two tails cannot be exchanged.
    const int32_t tail[6] = {t[0], t[1], t[2], t[3], c->header.AwakeStart, c->header.AsleepStart};
    std::copy(tail, tail + 6, p.Tail);
    return 1;
}

int CKvdView::FillReadingListPage(ReportReadings& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bDataPage) return 1;
    p.Readings = c->includedReadings;
    int32_t t[4];
    Thresholds(t[0], t[1], t[2], t[3]);
    // The awake and asleep starts lead here, the reverse of the trend pages' tail.
    const int32_t tail[6] = {c->header.AwakeStart, c->header.AsleepStart, t[0], t[1], t[2], t[3]};
    std::copy(tail, tail + 6, p.Tail);
    return 1;
}

int CKvdView::FillHistogramPage(ReportHistogram& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPHistogramPage) return 1;
    // There are 13 systolic classes but 14 for diastolic and pulse. The shares are copied as the
    // controller last computed them, while the period name comes from the radio buttons, so both
    // have to stand for the same period when the report is made.
    std::copy(c->histogram.systolic, c->histogram.systolic + 13, p.SysClassShare);
    std::copy(c->histogram.diastolic, c->histogram.diastolic + 14, p.DiaClassShare);
    std::copy(c->histogram.pulse, c->histogram.pulse + 14, p.PulseClassShare);
    p.PeriodName = PeriodName(m_radioPeriod);
    return 1;
}

int CKvdView::FillPiePage(ReportPie& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPPiePage) return 1;
    p.PeriodName = PeriodName(m_radioPeriod);
    const MeasureValues* m[3] = {&c->periodValues.systolic, &c->periodValues.diastolic, &c->periodValues.pulse};
    for (int g = 0; g < 3; ++g) {
        ReportBandBlock& out = p.Blocks[g];
        const ExtremeReading& mx = m[g]->max;
        const ExtremeReading& mn = m[g]->min;
        out.Max = {mx.value, mx.hour, mx.minute, mx.day, mx.month, mx.year};
        out.Min = {mn.value, mn.hour, mn.minute, mn.day, mn.month, mn.year};
        out.Mean = m[g]->mean;
        // The band controls come in pairs with the high limit first: systolic uses 0 and 1,
        // diastolic 2 and 3, pulse 4 and 5. For diastolic, g is 1, so the low limit is read from
        // control 3 and the high one from control 2. A control without a window gives 0.
        out.BandLow = m_spinBand[2 * g + 1].IsWindow() ? m_spinBand[2 * g + 1].GetPos() : 0;
        out.BandHigh = m_spinBand[2 * g].IsWindow() ? m_spinBand[2 * g].GetPos() : 0;
        out.Below = m[g]->bandShare[0];
        out.Within = m[g]->bandShare[1];
        out.Above = m[g]->bandShare[2];
    }
    return 1;
}

int CKvdView::FillCorrelationPage(CorrelationData& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPCorrelationPage) return 1;
    // The view leaves the correlation out for the families whose window has no
    // correlation chart; the page still needs it, from the readings as they
    // stand now.
    c->ComputeCorrelationData();
    p = c->correlation;
    return 1;
}

int CKvdView::FillFrequencyPage(ReportFrequency& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bFrequencyHistogramPage) return 1;
    std::vector<BpReading> awake, asleep;
    // Without a split the awake and asleep lists cannot be used, so each included reading is
    // sorted here by its minute of the day: one taken at 06:30 is tested as minute 390.
    if (c->noSplit) {
        for (const BpReading& r : c->includedReadings)
            (c->IsAsleep(r.hour * 60 + r.minute) ? asleep : awake).push_back(r);
    } else {
        awake = c->awakeReadings;
        asleep = c->asleepReadings;
    }
    p.AwakeCount[0] = p.AwakeCount[1] = static_cast<int32_t>(awake.size());
    p.AsleepCount[0] = p.AsleepCount[1] = static_cast<int32_t>(asleep.size());
    Thresholds(p.AwakeSysLimit, p.AsleepSysLimit, p.AwakeDiaLimit, p.AsleepDiaLimit);
    // The shares over threshold belong to the readings the bars show. A case
    // without its own split (every R4 case) has no awake or asleep loads in
    // the statistics, so they are counted here from the same two lists; for
    // a split case this is the load itself.
    auto over = [](const std::vector<BpReading>& rs, int32_t sysLimit, int32_t diaLimit, double& sys, double& dia) {
        // An empty list leaves the shares untouched, which also avoids dividing by zero.
        if (rs.empty()) return;
        const auto n = static_cast<double>(rs.size());
        // Only values strictly above the limit count. With a limit of 135, the readings 130, 135,
        // 136 and 150 give 2 of 4, a share of 0.5.
        sys = static_cast<double>(std::count_if(rs.begin(), rs.end(), [&](const BpReading& r) { return r.systolic > sysLimit; })) / n;
        dia = static_cast<double>(std::count_if(rs.begin(), rs.end(), [&](const BpReading& r) { return r.diastolic > diaLimit; })) / n;
    };
    // OverShare holds awake systolic, awake diastolic, asleep systolic and asleep diastolic, in
    // that order.
    over(awake, p.AwakeSysLimit, p.AwakeDiaLimit, p.OverShare[0], p.OverShare[1]);
    over(asleep, p.AsleepSysLimit, p.AsleepDiaLimit, p.OverShare[2], p.OverShare[3]);
    auto fill = [](const std::vector<BpReading>& rs, double* sys, double* dia) {
        if (rs.empty()) return;
        int cs[36] = {}, cd[36] = {};
        for (const BpReading& r : rs) {
            // There are 36 classes of width 5, starting at 60 for systolic and at 40 for
            // diastolic, with the lower bound included. A systolic value of 137 gives 77 / 5,
            // class 15, which holds 135 to 139; a diastolic value of 82 gives 42 / 5, class 8,
            // which holds 80 to 84.
            if (r.systolic >= 60 && r.systolic < 240) ++cs[(r.systolic - 60) / 5];
            if (r.diastolic >= 40 && r.diastolic < 220) ++cd[(r.diastolic - 40) / 5];
        }
        for (int k = 0; k < 36; ++k) {
            // Divided by all readings of the period, also those outside the classes, so the shares
            // add up to less than 1 when such values occur.
            sys[k] = static_cast<double>(cs[k]) / static_cast<double>(rs.size());
            dia[k] = static_cast<double>(cd[k]) / static_cast<double>(rs.size());
        }
    };
    fill(awake, p.AwakeSysShare, p.AwakeDiaShare);
    fill(asleep, p.AsleepSysShare, p.AsleepDiaShare);
    return 1;
}

int CKvdView::FillPrMapPpPage(ReportPrMapPp& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bPRMAPPPHistogramPage) return 1;
    const auto& inc = c->includedReadings;
    const int32_t n = static_cast<int32_t>(inc.size());
    p.PulseCount = p.MeanCount = p.PpCount = n;
    if (n == 0) return 1;
    // Classes (20 + 5k, 25 + 5k]: lower bound excluded, upper included.
    auto cls = [](int32_t v) { return v > 20 && v <= 200 ? (v - 21) / 5 : -1; };
    // With the class rule above, a pulse of 72 gives (72 - 21) / 5, class 10, which holds 71 to
    // 75. The value 25 is still class 0, 26 opens class 1, and 200 falls in the last class, 35.
    // Values outside 21 to 200 get -1 and are not counted, though they stay in the divisor n.
    int cp[36] = {}, cm[36] = {}, cq[36] = {};
    for (const BpReading& r : inc) {
        if (int k = cls(r.pulse); k >= 0) ++cp[k];
        if (int k = cls(r.mean); k >= 0) ++cm[k];
        if (int k = cls(r.systolic - r.diastolic); k >= 0) ++cq[k];
    }
    for (int k = 0; k < 36; ++k) {
        p.PulseShare[k] = static_cast<double>(cp[k]) / n;
        p.MeanShare[k] = static_cast<double>(cm[k]) / n;
        p.PpShare[k] = static_cast<double>(cq[k]) / n;
    }
    return 1;
}

int CKvdView::FillSpO2Page(ReportSpO2Data& p) {
    // Only a TQ7 controller carries SpO2 samples. For another family, or with no controller at
    // all, the cast gives null and the page is left as it is.
    auto* c = dynamic_cast<CDeviceControllerTQ7*>(Controller());
    if (!c || !g_pConfig->m_bSpO2Report || c->header.SpO2DataCount == 0) return 1;
    for (const SpO2Sample& s : c->spo2Samples) p.Samples.push_back({s.spo2, s.pulse, s.seconds});
    // The criteria may be missing; the page then keeps its initial ones, and the level used
    // further down comes from those.
    if (const SpO2Criteria* k = c->spo2Criteria)
        p.SpO2Criteria = {k->nMaxTime,  k->nMinTime,  k->nDesaturation,   k->nMaxDrop,
                          k->nMinValue, k->nMaxValue, k->nSwingInd,       k->nCriterialLevel,
                          CStringToStdString(k->strText)};
    if (const PRCriteria* k = c->pulseCriteria)
        p.PRCriteria = {k->nMaxTime,  k->nMinTime,  k->nDesaturation, k->nMaxDrop,
                        k->nMinValue, k->nMaxValue, k->nSwingInd,     CStringToStdString(k->strText)};
    for (const SpO2Event& e : c->spo2Events) p.SpO2Events.push_back({e.startValue, e.flag, e.startMs, e.endMs, e.drop});
    for (const SpO2Event& e : c->pulseEvents) p.PulseEvents.push_back({e.startValue, e.flag, e.startMs, e.endMs, e.drop});
    const DeviceParams& h = c->header;
    p.BeginSecond = h.SecBegin;
    const int32_t end[6] = {h.SpO2EndYear, h.SpO2EndMonth, h.SpO2EndDay, h.SpO2EndHour, h.SpO2EndMin, h.SpO2EndSec};
    std::copy(end, end + 6, p.EndTime);

    int first = -1, last = -1, offset = 0, length = 0;
    if (auto* tq7 = dynamic_cast<CGraphPanelTQ7*>(m_pGraphPanel)) tq7->GetSpO2VisibleRange(&first, &last, &offset, &length);
    const auto& samples = p.Samples;
    const int n = static_cast<int>(samples.size());
    // A last index of -1 means that the graph panel gave no visible range, or that there is no
    // such panel. The window then covers the whole recording: all n samples from offset 0 up to
    // the time of the last one.
    if (last == -1) {
        p.Window[0] = 0;
        p.Window[1] = n;
        p.Window[2] = 0;
        p.Window[3] = n > 0 ? samples.back().Time : 0;
    } else {
        p.Window[0] = first;
        p.Window[1] = last;
        p.Window[2] = offset;
        p.Window[3] = length;
    }

    const int32_t level = p.SpO2Criteria.CriterialLevel;
    int spo2Hist[101] = {}, pulseHist[220] = {};
    int64_t spo2Sum = 0, pulseSum = 0, outsideSum = 0;
    int spo2Count = 0, pulseCount = 0, outsideCount = 0, lowCount = 0;
    int32_t prevSpO2 = 0, prevPulse = 0, lowestSpO2 = 0, lowestPulse = 0;
    size_t cursor = 0;
    const auto& events = p.SpO2Events;
    for (const ReportSpO2Sample& s : samples) {
        // The range tests keep the array index valid. Entry 0 of each histogram counts the samples
        // without a value and is passed to eventStats further down.
        if (s.SpO2 >= 0 && s.SpO2 <= 100) ++spo2Hist[s.SpO2];
        if (s.Pulse >= 0 && s.Pulse < 220) ++pulseHist[s.Pulse];
        // Samples of 0 stay out of the sums and counts, so a lost signal does not pull the means
        // down.
        if (s.SpO2 > 0) { spo2Sum += s.SpO2; ++spo2Count; }
        if (s.Pulse > 0) { pulseSum += s.Pulse; ++pulseCount; }
        // One pass walks the samples and events side by side, which needs both in order of time.
        // The samples before the current event go into the sum for the baseline; those up to its
        // end are tested against the level. The cursor moves on once a sample reaches the event's
        // end, by at most one event a sample. After the last event neither count grows any more.
        if (cursor < events.size()) {
            // Sample times are in seconds and event times in milliseconds. The widening comes
            // before the multiplication, because a 32-bit product would overflow beyond 2147483
            // seconds.
            const int64_t t = static_cast<int64_t>(s.Time) * 1000;
            const ReportSpO2Event& e = events[cursor];
            if (t < e.Start && s.SpO2 > 0) {
                outsideSum += s.SpO2;
                ++outsideCount;
            } else if (t <= e.End && s.SpO2 < level) {
                ++lowCount;
            }
            if (t >= e.End) ++cursor;
        }
        // The last value above 0 that is lower than the one before it.
        if (s.SpO2 > 0 && s.SpO2 < prevSpO2) lowestSpO2 = s.SpO2;
        if (s.Pulse > 0 && s.Pulse < prevPulse) lowestPulse = s.Pulse;
        prevSpO2 = s.SpO2;
        prevPulse = s.Pulse;
    }
    ReportStatWord* w = p.SpO2Stats;
    w[kLowestSpO2].i = lowestSpO2;
    w[kLowestPulse].i = lowestPulse;
    // A count, but stored through the float member, unlike the event counts, which use the integer
    // one. Code that reads a word has to use the member it was written with.
    w[kLowInEvents].f = static_cast<float>(lowCount);
    w[kMeanPulse].f = static_cast<float>(pulseSum) / static_cast<float>(pulseCount);

    // below[v]: samples with SpO2 from 1 to v - 1.
    int below[101] = {};
    // Built as a running sum: with 3 samples of 1 and 4 of 2, below[2] is 3 and below[3] is 7.
    // Samples of 0 are left out because the sum starts at value 1.
    for (int v = 2; v <= 100; ++v) below[v] = below[v - 1] + spo2Hist[v - 1];
    const float d = static_cast<float>(below[100]);
    for (int v = 100; v >= 0; --v) p.CumulativeShare[v] = static_cast<float>(below[v]) / d;
    // Picks every fifth level, highest first: 100 goes to entry 0, 95 to entry 1 and 35 to entry
    // 13.
    for (int v = 35; v <= 100; v += 5) p.LevelShare[(100 - v) / 5] = p.CumulativeShare[v];

    // Without one usable SpO2 value there is no mean. The figures set so far stay in the page, the
    // event statistics below are not computed, and the 0 becomes the result of FillReportData.
    if (spo2Count == 0) return 0;
    const int32_t mean = static_cast<int32_t>(spo2Sum / spo2Count);

    // Six words from `out` on: the count, then total minutes, mean seconds,
    // per hour, share of samples without a value, per valid hour.
    auto eventStats = [n](const std::vector<ReportSpO2Event>& list, int zeroCount, ReportStatWord* out) {
        double total = 0;
        for (const auto& e : list) total += (e.End - e.Start) * 0.001;
        const int32_t count = static_cast<int32_t>(list.size());
        out[0].i = count;
        out[1].f = static_cast<float>(total * 0.016666668f);
        if (count > 0) out[2].f = static_cast<float>(total / count);
        if (n > 0) {
            // The hourly rate takes one sample as one second. Six events in 28800 samples give
            // 21600 / 28800, or 0.75 an hour; if 1800 of those samples have no value, the last
            // word becomes 21600 / 27000, or 0.8.
            out[3].f = static_cast<float>(count * 3600.0 / n);
            out[4].f = static_cast<float>(static_cast<double>(zeroCount) / n);
            out[5].f = static_cast<float>(count * 3600.0 / (n - zeroCount));
        }
    };
    int64_t lowSum = 0, deepSum = 0;
    for (const auto& e : events) {
        // The lowest value of an event is its start value less the drop: a start of 96 with a drop
        // of 9 gives 87.
        const int32_t low = e.StartValue - e.Drop;
        lowSum += low;
        if (low < level) {
            ++w[kDeepEvents].i;
            deepSum += low;
        }
        // The 14 classes are 5 wide and run downwards from 99. A low of 87 gives (99 - 87) / 5,
        // class 2, which holds 85 to 89; a low of 30 falls in class 13. Lows outside 30 to 99 are
        // in no class, but still count in the sums.
        if (low >= 30 && low <= 99) ++p.NadirClassCount[(99 - low) / 5];
    }
    eventStats(events, spo2Hist[0], w + kSpO2EventStats);
    eventStats(p.PulseEvents, pulseHist[0], w + kPulseEventStats);
    // The baseline is the mean of the valid samples between events. When there are none, as in a
    // recording without events, the overall mean stands in, already cut to a whole number by the
    // integer division above.
    w[kBaseline].f = outsideCount > 0 ? static_cast<float>(static_cast<double>(outsideSum) / outsideCount)
                                      : static_cast<float>(mean);
    if (!events.empty()) {
        w[kMeanEventLow].f = static_cast<float>(static_cast<double>(lowSum) / events.size());
        w[kMeanDeepLow].f = static_cast<float>(static_cast<double>(deepSum) / events.size());
    }
    return 1;
}

// The record is taken by value, so SaveFiles works on a copy and the caller's record stays as it
// was filled.
BOOL CKvdView::SaveReportFiles(ReportData r, const CString& folder) { return r.SaveFiles(folder) ? TRUE : FALSE; }

bool CKvdView::StartReportProgram(const CString& appDir, const std::vector<CString>& args) {
    const std::filesystem::path program = FindReportProgram(appDir);
    if (program.empty()) return false;
    // The strings are all stored before pointers to them are taken; adding another one later could
    // move them and leave argv pointing at freed memory. The first entry is the program's own
    // path, and the list has to end with a null pointer.
    std::vector<std::string> argStore{program.string()};
    for (const CString& a : args) argStore.push_back(a.ToUtf8());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder for the new process only; this program keeps its own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, appDir.ToUtf8().c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code directly, and the pid is only meaningful when that code
    // is 0.
    if (rc != 0) return false;
    // Each started program has to be watched, since waiting for it is what collects its exit
    // status and brings the main window back.
    WatchReportProgram(pid);
    return true;
}

namespace {

// The main window was hidden for the report program; it comes back when that
// program ends, whichever way it ends.
void ShowMainWindowAgain() {
    CWnd* main = AfxGetMainWnd();
    // The window may have been destroyed while the report program was running.
    if (!main || !main->IsWindow()) return;
    main->ShowWindow(SW_SHOW);
    if (QWidget* w = main->GetQWidget()) {
        w->raise();
        w->activateWindow();
    }
}

}  // namespace

// Nothing blocks on the report program: the UI thread hears of its end through
// a process descriptor; where the system has none, a thread waits for it and
// hands the end over to the UI thread.
void CKvdView::WatchReportProgram(int pid) {
    // The descriptor becomes readable when the process ends, which is what lets a socket notifier
    // report it. A kernel without the call gives a negative value and leads to the thread below.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0 && QCoreApplication::instance()) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, pid] {
            // Switched off first, because the descriptor stays readable and would fire again, and
            // because it must not be watched any more once it is closed.
            notifier->setEnabled(false);
            ::waitpid(pid, nullptr, 0);  // it has ended: this only collects its status
            ::close(fd);
            // Deleted later and not at once, since this code runs inside the notifier's own
            // signal.
            notifier->deleteLater();
            ShowMainWindowAgain();
        });
        return;
    }
    if (fd >= 0) ::close(fd);
    std::thread([pid] {
        ::waitpid(pid, nullptr, 0);
        // The detached thread holds nothing but the pid. The queued call runs the function in the
        // application object's thread, where the window may be touched.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { ShowMainWindowAgain(); }, Qt::QueuedConnection);
    }).detach();
}

void CKvdView::OnReport() {
    // Past this test the settings are used without a further null check.
    if (!CaseShown()) return;
    const CString folder = g_pConfig->m_strAppDir + u"/KvdStart/";
    ReportData r;
    FillReportData(r);
    OutputDebugStringW(folder);
    if (!SaveReportFiles(r, folder)) {
        AfxMessageBox(folder, MB_OK);
        return;
    }
    const CString cnf = g_pConfig->m_strAppDir + u"/Cnf.start";
    OutputDebugStringW(cnf);
    {
        // The block ends the ini object before the report program is started.
        CIniFile start(cnf);
        start.WriteString(u"START", u"CasePath", g_pConfig->m_strCasePath);
    }
    CWnd* main = AfxGetMainWnd();
    // The window handle is passed as a decimal number, the only argument after the program path;
    // without a main window it is 0.
    const std::string handle = std::to_string(reinterpret_cast<intptr_t>(main ? main->GetSafeHwnd() : nullptr));
    if (!StartReportProgram(g_pConfig->m_strAppDir, {CString::FromUtf8(handle)})) {
        // The report program is not part of every installation: say so
        // instead of leaving the user with a hidden window and nothing else.
        AfxMessageBox(g_Language.Translate(u"Report", u"IDS_REPORT_PROGRAM_MISSING"), MB_OK);
        return;
    }
    // Hidden only after a successful start, so the window stays visible on each failure above. A
    // program that ends at once does no harm: its end is handled by the event loop, after this
    // handler has returned, so the window is shown again after it was hidden.
    if (main) main->ShowWindow(SW_HIDE);
}
