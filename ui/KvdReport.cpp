// The view's report command: fills the report record from the open case, the
// settings and the view's controls, writes the exchange files and hands over
// to the outside report program.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>
#include <filesystem>
#include <string>

#include "controller/DeviceController.h"
#include "casefile/ReportData.h"
#include "casefile/ReportExchange.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/SpO2Criteria.h"
#include "platform/Debug.h"
#include "platform/MessageBox.h"
#include "ui/KvdView.h"

extern char** environ;

namespace {

ReportReadingRef RefOf(const BpReading& r, int32_t value) { return {value, r.hour, r.minute, r.day, r.month, r.year}; }

int32_t Quantity(const BpReading& r, int q) {
    switch (q) {
        case 0: return r.systolic;
        case 1: return r.diastolic;
        case 2: return r.pulse;
        case 3: return r.mean;
        default: return r.systolic - r.diastolic;
    }
}

template <size_t N>
void Thresholds(int32_t (&t)[N]) {
    static_assert(N == 4);
    t[0] = g_pConfig->m_nAwakeSysThresh;
    t[1] = g_pConfig->m_nAsleepSysThresh;
    t[2] = g_pConfig->m_nAwakeDiaThresh;
    t[3] = g_pConfig->m_nAsleepDiaThresh;
}

// Whole hours and remaining minutes from begin to end; false for an invalid span.
bool Duration(const DeviceParams& h, int32_t& hours, int32_t& minutes) {
    COleDateTime b(h.YearBegin, h.MonthBegin, h.DayBegin, h.HourBegin, h.MinBegin, 0);
    COleDateTime e(h.LastYear, h.LastMonth, h.LastDay, h.LastHour, h.LastMin, 0);
    if (b.GetStatus() != COleDateTime::valid || e.GetStatus() != COleDateTime::valid) return false;
    COleDateTimeSpan span = e - b;
    if (span.GetStatus() != COleDateTimeSpan::valid) return false;
    hours = static_cast<int32_t>(span.GetTotalDays() * 24.0 + 5.787037037037037e-6);
    minutes = static_cast<int32_t>(span.GetMinutes());
    return true;
}

CString PeriodName(const CButton (&radios)[3]) {
    static const char16_t* keys[3] = {u"IDS_ALL", u"IDS_DAYTIME", u"IDS_NIGHT"};
    const char16_t* key = keys[0];
    for (int k = 0; k < 3; ++k)
        if (radios[k].IsWindow() && radios[k].GetCheck() == BST_CHECKED) key = keys[k];
    return g_Language.Translate(u"Menu Setting", key);
}

// The report program in the folder, found without regard to letter case.
std::filesystem::path FindReportProgram(const CString& appDir) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(appDir.ToUtf8(), ec)) {
        std::string name = e.path().filename().string();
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
    for (int k = 0; k < 11; ++k)
        if (switches[k]) r.pageOn[k] = 1;
    if (g_pConfig->m_bSpO2Report && h.SpO2DataCount != 0) {
        r.spo2PageOn = 1;
        r.spo2Kind = g_pConfig->m_nSpO2ReportKind;
    } else {
        r.spo2PageOn = 0;
        r.spo2Kind = -1;
    }
    r.noSplit = c->noSplit ? 1 : 0;
    r.patientName = h.Name;
    r.patientID = h.ID;
    r.title = g_pConfig->m_strReportTitle;
    CIniFile reportIni(g_pConfig->m_strAppDir + u"/Report_" + g_pConfig->m_strCurrentConfig + u".ini");
    if (reportIni.GetString(u"INFO", u"currentReportName", CString()).IsEmpty())
        r.title = g_Language.Translate(u"Title", u"IDS_TITLE_RPT");
    const int32_t begin[5] = {h.YearBegin, h.MonthBegin, h.DayBegin, h.HourBegin, h.MinBegin};
    const int32_t end[5] = {h.LastYear, h.LastMonth, h.LastDay, h.LastHour, h.LastMin};
    std::copy(begin, begin + 5, r.begin);
    std::copy(end, end + 5, r.end);
    const int family = g_nModelType;
    if (family == 1 || family == 5 || family == 6) {
        r.durationHours = 0;
        r.durationMinutes = 0;
    } else {
        Duration(h, r.durationHours, r.durationMinutes);
    }
    r.deviceFamily = family;

    if (!FillPatientPage(r.page1) || !FillStatisticsPage(r.page2) || !FillSummaryPage(r.page3) ||
        !FillTrendPages(r.page45) || !FillHistogramPage(r.page6) || !FillPiePage(r.page7) ||
        !FillCorrelationPage(r.page8) || !FillFrequencyPage(r.page9) || !FillPrMapPpPage(r.page10) ||
        !FillReadingListPage(r.page11) || !FillSpO2Page(r.page12))
        return 0;
    return 1;
}

int CKvdView::FillPatientPage(ReportPatientInfo& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bDemographicsPage) return 1;
    const StatisticsSummary s = c->summary;
    const StatisticsValues v = c->values;
    p.address = c->address;
    p.phone = c->phone;
    p.race = c->race;
    if (c->birthday.GetStatus() == COleDateTime::valid) {
        p.birthYear = c->birthday.GetYear();
        p.birthMonth = c->birthday.GetMonth();
        p.birthDay = c->birthday.GetDay();
    }
    p.sex = g_Language.Translate(u"Global Setting", c->gender ? u"IDS_WOMAN" : u"IDS_MAN");
    p.height = c->height;
    p.weight = c->weight;
    p.age = c->age;
    const CString texts[9] = {c->medications, c->referringPhys, c->interpretingPhys, c->comments,  c->outpatientNo,
                              c->admissionNo, c->bedNo,         c->departmentNo,     c->email};
    std::copy(texts, texts + 9, p.texts);
    const auto& inc = c->includedReadings;
    auto at = [&](int i) -> const BpReading* {
        return i >= 0 && i < static_cast<int>(inc.size()) ? &inc[i] : nullptr;
    };
    if (s.includedCount != 0) {
        if (auto* r = at(s.all.sysMaxIndex)) p.sysMax = RefOf(*r, r->systolic);
        if (auto* r = at(s.all.sysMinIndex)) p.sysMin = RefOf(*r, r->systolic);
        p.sysMean = s.all.sysMean;
        if (auto* r = at(s.all.diaMaxIndex)) p.diaMax = RefOf(*r, r->diastolic);
        if (auto* r = at(s.all.diaMinIndex)) p.diaMin = RefOf(*r, r->diastolic);
        p.diaMean = s.all.diaMean;
    }
    if (s.awakeCount != 0) {
        p.awakeMean[0] = s.awake.sysMean;
        p.awakeMean[1] = s.awake.diaMean;
    }
    if (s.asleepCount != 0) {
        p.asleepMean[0] = s.asleep.sysMean;
        p.asleepMean[1] = s.asleep.diaMean;
    }
    Thresholds(p.thresholds);
    const double values[12] = {v.loadAwake[0], v.loadAwake[1], v.loadAsleep[0], v.loadAsleep[1],
                               v.cvAwake[0],   v.cvAwake[1],   v.cvAsleep[0],   v.cvAsleep[1],
                               v.cvAll[0],     v.cvAll[1],     v.nightDip[0],   v.nightDip[1]};
    std::copy(values, values + 12, p.values);
    p.limits[0] = g_pConfig->m_nLowCR;
    p.limits[1] = g_pConfig->m_nHighCR;
    p.limits[2] = g_pConfig->m_nDayBPLoad;
    p.limits[3] = g_pConfig->m_nNightBPLoad;
    p.hourlyIndex[0] = v.hourlyIndex[0];
    p.hourlyIndex[1] = v.hourlyIndex[1];
    p.oneMinusB1 = v.oneMinusB1;
    return 1;
}

int CKvdView::FillStatisticsPage(ReportStatistics& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bStatisticsPage) return 1;
    const StatisticsSummary s = c->summary;
    const StatisticsValues v = c->values;
    p.includedCount = s.includedCount;
    p.readingCount = s.readingCount;
    p.includedRatio = static_cast<float>(static_cast<double>(s.includedCount) / static_cast<double>(s.readingCount));
    p.asleepCount = s.asleepCount;
    p.awakeCount = s.awakeCount;
    Thresholds(p.thresholds);
    const PeriodSummary* periods[3] = {&s.all, &s.awake, &s.asleep};
    const std::vector<BpReading>* vectors[3] = {&c->includedReadings, &c->awakeReadings, &c->asleepReadings};
    for (int pi = 0; pi < 3; ++pi) {
        const auto& vec = *vectors[pi];
        if (vec.empty()) continue;
        const PeriodSummary& ps = *periods[pi];
        const int32_t maxIdx[5] = {ps.sysMaxIndex, ps.diaMaxIndex, ps.pulseMaxIndex, ps.meanMaxIndex, ps.ppMaxIndex};
        const int32_t minIdx[5] = {ps.sysMinIndex, ps.diaMinIndex, ps.pulseMinIndex, ps.meanMinIndex, ps.ppMinIndex};
        const float means[5] = {ps.sysMean, ps.diaMean, ps.pulseMean, ps.meanMean, ps.ppMean};
        for (int q = 0; q < 5; ++q) {
            ReportStatGroup& g = p.groups[pi * 5 + q];
            if (maxIdx[q] >= 0 && maxIdx[q] < static_cast<int>(vec.size()))
                g.max = RefOf(vec[maxIdx[q]], Quantity(vec[maxIdx[q]], q));
            if (minIdx[q] >= 0 && minIdx[q] < static_cast<int>(vec.size()))
                g.min = RefOf(vec[minIdx[q]], Quantity(vec[minIdx[q]], q));
            g.mean = means[q];
        }
    }
    // The first 42 doubles of the values record: loads, deviations, errors, variations.
    const double* flat[42];
    int n = 0;
    for (const double* a : {v.loadAwake, v.loadAsleep, v.loadAll})
        for (int k = 0; k < 2; ++k) flat[n++] = a + k;
    for (const double* a : {v.sdAwake, v.sdAsleep, v.sdAll, v.seAwake, v.seAsleep, v.seAll, v.cvAwake, v.cvAsleep,
                            v.cvAll})
        for (int k = 0; k < 4; ++k) flat[n++] = a + k;
    for (int k = 0; k < 42; ++k) p.values[k] = *flat[k];
    return 1;
}

int CKvdView::FillSummaryPage(ReportSummary& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPSummaryPage) return 1;
    const StatisticsSummary s = c->summary;
    const StatisticsValues v = c->values;
    Duration(c->header, p.durationHours, p.durationMinutes);
    p.includedCount = c->header.IncludedCount;
    const CString path = g_pConfig->m_strCasePath;
    const int slash = path.ReverseFind(u'/');
    int dot = path.ReverseFind(u'.');
    if (dot <= slash) dot = path.GetLength();
    if (dot - slash - 1 <= 2) {
        p.durationHours = 0;
        p.durationMinutes = 0;
        p.includedCount = 0;
    }
    Thresholds(p.thresholds);
    const double loads[4] = {v.loadAwake[0], v.loadAwake[1], v.loadAsleep[0], v.loadAsleep[1]};
    std::copy(loads, loads + 4, p.loads);
    const float means[8] = {s.awake.sysMean,  s.awake.diaMean,  s.awake.ppMean,  s.awake.pulseMean,
                            s.asleep.sysMean, s.asleep.diaMean, s.asleep.ppMean, s.asleep.pulseMean};
    std::copy(means, means + 8, p.means);
    p.interpretation = c->clinicalInterp;
    return 1;
}

int CKvdView::FillTrendPages(ReportReadings& p) {
    CDeviceController* c = Controller();
    if (!c || !(g_pConfig->m_bColorizedGraphPage || g_pConfig->m_bBarGraphPage)) return 1;
    p.readings = c->includedReadings;
    int32_t t[4];
    Thresholds(t);
    const int32_t tail[6] = {t[0], t[1], t[2], t[3], c->header.AwakeStart, c->header.AsleepStart};
    std::copy(tail, tail + 6, p.tail);
    return 1;
}

int CKvdView::FillReadingListPage(ReportReadings& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bDataPage) return 1;
    p.readings = c->includedReadings;
    int32_t t[4];
    Thresholds(t);
    const int32_t tail[6] = {c->header.AwakeStart, c->header.AsleepStart, t[0], t[1], t[2], t[3]};
    std::copy(tail, tail + 6, p.tail);
    return 1;
}

int CKvdView::FillHistogramPage(ReportHistogram& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPHistogramPage) return 1;
    std::copy(c->histogram.systolic, c->histogram.systolic + 13, p.systolic);
    std::copy(c->histogram.diastolic, c->histogram.diastolic + 14, p.diastolic);
    std::copy(c->histogram.pulse, c->histogram.pulse + 14, p.pulse);
    p.periodName = PeriodName(m_radioPeriod);
    return 1;
}

int CKvdView::FillPiePage(ReportPie& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPPiePage) return 1;
    p.periodName = PeriodName(m_radioPeriod);
    const MeasureValues* m[3] = {&c->periodValues.systolic, &c->periodValues.diastolic, &c->periodValues.pulse};
    for (int g = 0; g < 3; ++g) {
        ReportPieGroup& out = p.groups[g];
        const ExtremeReading& mx = m[g]->max;
        const ExtremeReading& mn = m[g]->min;
        out.max = {mx.value, mx.hour, mx.minute, mx.day, mx.month, mx.year};
        out.min = {mn.value, mn.hour, mn.minute, mn.day, mn.month, mn.year};
        out.mean = m[g]->mean;
        out.bandLimits[0] = m_spinBand[2 * g + 1].IsWindow() ? m_spinBand[2 * g + 1].GetPos() : 0;
        out.bandLimits[1] = m_spinBand[2 * g].IsWindow() ? m_spinBand[2 * g].GetPos() : 0;
        std::copy(m[g]->bandShare, m[g]->bandShare + 3, out.shares);
    }
    return 1;
}

int CKvdView::FillCorrelationPage(CorrelationData& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bBPCorrelationPage) return 1;
    p = c->correlation;
    return 1;
}

int CKvdView::FillFrequencyPage(ReportFrequency& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bFrequencyHistogramPage) return 1;
    std::vector<BpReading> awake, asleep;
    if (c->noSplit) {
        for (const BpReading& r : c->includedReadings)
            (c->IsAsleep(r.hour * 60 + r.minute) ? asleep : awake).push_back(r);
    } else {
        awake = c->awakeReadings;
        asleep = c->asleepReadings;
    }
    p.awakeCount[0] = p.awakeCount[1] = static_cast<int32_t>(awake.size());
    p.asleepCount[0] = p.asleepCount[1] = static_cast<int32_t>(asleep.size());
    Thresholds(p.thresholds);
    const StatisticsValues v = c->values;
    const double loads[4] = {v.loadAwake[0], v.loadAwake[1], v.loadAsleep[0], v.loadAsleep[1]};
    std::copy(loads, loads + 4, p.loads);
    auto fill = [](const std::vector<BpReading>& rs, double* sys, double* dia) {
        if (rs.empty()) return;
        int cs[36] = {}, cd[36] = {};
        for (const BpReading& r : rs) {
            if (r.systolic >= 60 && r.systolic < 240) ++cs[(r.systolic - 60) / 5];
            if (r.diastolic >= 40 && r.diastolic < 220) ++cd[(r.diastolic - 40) / 5];
        }
        for (int k = 0; k < 36; ++k) {
            sys[k] = static_cast<double>(cs[k]) / static_cast<double>(rs.size());
            dia[k] = static_cast<double>(cd[k]) / static_cast<double>(rs.size());
        }
    };
    fill(awake, p.awakeSys, p.awakeDia);
    fill(asleep, p.asleepSys, p.asleepDia);
    return 1;
}

int CKvdView::FillPrMapPpPage(ReportPrMapPp& p) {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig->m_bPRMAPPPHistogramPage) return 1;
    const auto& inc = c->includedReadings;
    const int32_t n = static_cast<int32_t>(inc.size());
    p.counts[0] = p.counts[1] = p.counts[2] = n;
    if (n == 0) return 1;
    // Classes (20 + 5k, 25 + 5k]: lower bound excluded, upper included.
    auto cls = [](int32_t v) { return v > 20 && v <= 200 ? (v - 21) / 5 : -1; };
    int cp[36] = {}, cm[36] = {}, cq[36] = {};
    for (const BpReading& r : inc) {
        if (int k = cls(r.pulse); k >= 0) ++cp[k];
        if (int k = cls(r.mean); k >= 0) ++cm[k];
        if (int k = cls(r.systolic - r.diastolic); k >= 0) ++cq[k];
    }
    for (int k = 0; k < 36; ++k) {
        p.pulse[k] = static_cast<double>(cp[k]) / n;
        p.mean[k] = static_cast<double>(cm[k]) / n;
        p.pp[k] = static_cast<double>(cq[k]) / n;
    }
    return 1;
}

int CKvdView::FillSpO2Page(ReportSpO2Data& p) {
    auto* c = dynamic_cast<CDeviceControllerTQ7*>(Controller());
    if (!c || !g_pConfig->m_bSpO2Report || c->header.SpO2DataCount == 0) return 1;
    for (const SpO2Sample& s : c->spo2Samples) p.samples.push_back({s.spo2, s.pulse, s.seconds});
    if (const SpO2Criteria* k = c->spo2Criteria)
        p.spo2Criteria = {k->nMaxTime,  k->nMinTime,  k->nDesaturation, k->nMaxDrop,      k->nMinValue,
                          k->nMaxValue, k->nSwingInd, k->nCriterialLevel, k->strText};
    if (const PRCriteria* k = c->pulseCriteria)
        p.pulseCriteria = {k->nMaxTime,  k->nMinTime, k->nDesaturation, k->nMaxDrop,
                           k->nMinValue, k->nMaxValue, k->nSwingInd,    k->strText};
    for (const SpO2Event& e : c->spo2Events) p.spo2Events.push_back({{e.startValue, e.flag, e.startMs, e.endMs, e.drop}});
    for (const SpO2Event& e : c->pulseEvents) p.pulseEvents.push_back({{e.startValue, e.flag, e.startMs, e.endMs, e.drop}});
    const DeviceParams& h = c->header;
    p.startSecond = h.SecBegin;
    const int32_t end[6] = {h.SpO2EndYear, h.SpO2EndMonth, h.SpO2EndDay, h.SpO2EndHour, h.SpO2EndMin, h.SpO2EndSec};
    std::copy(end, end + 6, p.end);

    int first = -1, last = -1, offset = 0, length = 0;
    if (auto* tq7 = dynamic_cast<CGraphPanelTQ7*>(m_pGraphPanel)) tq7->GetSpO2VisibleRange(&first, &last, &offset, &length);
    const auto& samples = p.samples;
    const int n = static_cast<int>(samples.size());
    if (last == -1) {
        p.trendWindow[0] = 0;
        p.trendWindow[1] = n;
        p.trendWindow[2] = 0;
        p.trendWindow[3] = n > 0 ? samples.back().seconds : 0;
    } else {
        p.trendWindow[0] = first;
        p.trendWindow[1] = last;
        p.trendWindow[2] = offset;
        p.trendWindow[3] = length;
    }

    const int32_t level = p.spo2Criteria.criterialLevel;
    int spo2Hist[101] = {}, pulseHist[220] = {};
    int64_t spo2Sum = 0, pulseSum = 0, outsideSum = 0;
    int spo2Count = 0, pulseCount = 0, outsideCount = 0, lowCount = 0;
    int32_t prevSpO2 = 0, prevPulse = 0, lowestSpO2 = 0, lowestPulse = 0;
    size_t cursor = 0;
    const auto& events = p.spo2Events;
    for (const ReportSpO2Sample& s : samples) {
        if (s.spo2 >= 0 && s.spo2 <= 100) ++spo2Hist[s.spo2];
        if (s.pulse >= 0 && s.pulse < 220) ++pulseHist[s.pulse];
        if (s.spo2 > 0) { spo2Sum += s.spo2; ++spo2Count; }
        if (s.pulse > 0) { pulseSum += s.pulse; ++pulseCount; }
        if (cursor < events.size()) {
            const int64_t t = static_cast<int64_t>(s.seconds) * 1000;
            const ReportSpO2Event& e = events[cursor];
            if (t < e.values[2] && s.spo2 > 0) {
                outsideSum += s.spo2;
                ++outsideCount;
            } else if (t <= e.values[3] && s.spo2 < level) {
                ++lowCount;
            }
            if (t >= e.values[3]) ++cursor;
        }
        // The last value above 0 that is lower than the one before it.
        if (s.spo2 > 0 && s.spo2 < prevSpO2) lowestSpO2 = s.spo2;
        if (s.pulse > 0 && s.pulse < prevPulse) lowestPulse = s.pulse;
        prevSpO2 = s.spo2;
        prevPulse = s.pulse;
    }
    p.lowest = lowestSpO2;
    p.lowestPulse = lowestPulse;
    p.lowInEvents = static_cast<float>(lowCount);
    p.meanPulse = static_cast<float>(pulseSum) / static_cast<float>(pulseCount);

    // below[v]: samples with SpO2 from 1 to v - 1.
    int below[101] = {};
    for (int v = 2; v <= 100; ++v) below[v] = below[v - 1] + spo2Hist[v - 1];
    const float d = static_cast<float>(below[100]);
    for (int v = 100; v >= 0; --v) p.cumulative[v] = static_cast<float>(below[v]) / d;
    for (int v = 35; v <= 100; v += 5) p.levelTable[(100 - v) / 5] = p.cumulative[v];

    if (spo2Count == 0) return 0;
    const int32_t mean = static_cast<int32_t>(spo2Sum / spo2Count);

    auto eventStats = [n](const std::vector<ReportSpO2Event>& list, int zeroCount, ReportEventStats& out) {
        double total = 0;
        for (const auto& e : list) total += (e.values[3] - e.values[2]) * 0.001;
        out.count = static_cast<int32_t>(list.size());
        out.values[0] = static_cast<float>(total * 0.016666668f);
        if (out.count > 0) out.values[1] = static_cast<float>(total / out.count);
        if (n > 0) {
            out.values[2] = static_cast<float>(out.count * 3600.0 / n);
            out.values[3] = static_cast<float>(static_cast<double>(zeroCount) / n);
            out.values[4] = static_cast<float>(out.count * 3600.0 / (n - zeroCount));
        }
    };
    int64_t lowSum = 0, deepSum = 0;
    for (const auto& e : events) {
        const int32_t low = e.values[0] - e.values[4];
        lowSum += low;
        if (low < level) {
            ++p.deepEvents;
            deepSum += low;
        }
        if (low >= 30 && low <= 99) ++p.depthTable[(99 - low) / 5];
    }
    eventStats(events, spo2Hist[0], p.spo2Stats);
    eventStats(p.pulseEvents, pulseHist[0], p.pulseStats);
    p.baseline = outsideCount > 0 ? static_cast<float>(static_cast<double>(outsideSum) / outsideCount)
                                  : static_cast<float>(mean);
    if (!events.empty()) {
        p.meanEventLow = static_cast<float>(static_cast<double>(lowSum) / events.size());
        p.meanDeepLow = static_cast<float>(static_cast<double>(deepSum) / events.size());
    }
    return 1;
}

BOOL CKvdView::SaveReportFiles(ReportData r, const CString& folder) { return r.SaveFiles(folder) ? TRUE : FALSE; }

bool CKvdView::StartReportProgram(const CString& appDir, const std::vector<CString>& args) {
    const std::filesystem::path program = FindReportProgram(appDir);
    if (program.empty()) return false;
    std::vector<std::string> argStore{program.string()};
    for (const CString& a : args) argStore.push_back(a.ToUtf8());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, appDir.ToUtf8().c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // Nothing waits for the report program; this only reaps it when it ends.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void CKvdView::OnReport() {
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
        CIniFile start(cnf);
        start.WriteString(u"START", u"CasePath", g_pConfig->m_strCasePath);
    }
    CWnd* main = AfxGetMainWnd();
    const std::string handle = std::to_string(reinterpret_cast<intptr_t>(main ? main->GetSafeHwnd() : nullptr));
    if (!StartReportProgram(g_pConfig->m_strAppDir, {CString::FromUtf8(handle)})) {
        // The report program is not part of every installation: say so
        // instead of leaving the user with a hidden window and nothing else.
        AfxMessageBox(g_Language.Translate(u"Report", u"IDS_REPORT_PROGRAM_MISSING"), MB_OK);
        return;
    }
    if (main) main->ShowWindow(SW_HIDE);
}
