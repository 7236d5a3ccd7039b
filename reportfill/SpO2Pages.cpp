// The SpO2 report pages: header, event statistics, trends with event marks,
// the event table and the level distribution.
#include <cmath>
#include <cstdlib>

#include "config/TextConvert.h"
#include "reportfill/ReportFiller.h"

namespace {

long long SpanSeconds(const COleDateTime& from, const COleDateTime& to) {
    return static_cast<long long>(std::trunc((to.m_dt - from.m_dt) * 86400.0 + 0.000005787));
}

RptElementKey Chart(int page, int element) { return RptElementKey{page, element, CString(), -1, CString()}; }

}  // namespace

BOOL CReportFiller::FillPage12() { return FillSpO2Page(12); }
BOOL CReportFiller::FillPage13() { return FillSpO2Page(13); }
BOOL CReportFiller::FillPage14() { return FillSpO2Page(14); }

BOOL CReportFiller::FillSpO2Page(int P) {
    const ReportSpO2Data& d = m_data.Page12;
    const ReportHeader& h = m_data.Header;
    const int spo2El = P == 12 ? 6 : P == 13 ? 6 : 4;
    const int pulseEl = P == 12 ? 8 : P == 13 ? 7 : 6;
    const RptElementKey spo2Chart = Chart(P, spo2El), pulseChart = Chart(P, pulseEl);
    CString t;

    // 1. Header.
    SetElementText(P, 1, 2, h.PatientName);
    SetElementText(P, 1, 6, h.PatientID);
    SetElementTitleA(P, 1, 13, WideStringToAnsi(h.ReportTitle));
    const ReportTime& b = h.TestBegin;
    COleDateTime begin(b.Year, b.Month, b.Day, b.Hour, b.Minute, d.BeginSecond);
    COleDateTime end(d.EndTime[0], d.EndTime[1], d.EndTime[2], d.EndTime[3], d.EndTime[4], d.EndTime[5]);
    const bool valid = begin.GetStatus() == COleDateTime::valid && end.GetStatus() == COleDateTime::valid;
    long hours = 0, minutes = 0;
    if (valid) {
        COleDateTimeSpan span = end - begin;
        hours = static_cast<long>(std::trunc(double(span) * 24 + 0.000005787));
        minutes = span.GetMinutes();
    }
    if (P == 14) t.Format(u"%d/%d/%d %d:%d", b.Year, b.Month, b.Day, b.Hour, b.Minute);
    else t.Format(u"%04d/%02d/%02d %02d:%02d:%02d", b.Year, b.Month, b.Day, b.Hour, b.Minute, 0);
    SetElementText(P, 1, 8, t);
    if (m_nDeviceType == 2 || m_nDeviceType == 7) {
        const int32_t* e = d.EndTime;
        if (P == 14) t.Format(u"%d/%d/%d %d:%d", e[0], e[1], e[2], e[3], e[4]);
        else t.Format(u"%04d/%02d/%02d %02d:%02d:%02d", e[0], e[1], e[2], e[3], e[4], e[5]);
        SetElementText(P, 1, 10, t);
        t.Format(u"%d:%d", hours, minutes);
        SetElementText(P, 1, 12, t);
    } else {
        for (int sub = 9; sub <= 12; ++sub) SetElementText(P, 1, sub, CString());
    }

    // 2. Statistics and criteria.
    if (P != 14) {
        static const int kSub[20] = {5, 8, 11, 14, 17, 20, 6, 9, 12, 15, 18, 21, 26, 29, 32, 35, 38, 41, 47, 50};
        static const int kOrder[20] = {0, 6, 1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        for (int i : kOrder) {
            const ReportStatWord& w = d.SpO2Stats[i];
            SetElementText(P, 2, kSub[i], ReportSpO2Data::StatIsInt(i) ? FormatInt(w.i) : FormatFloat(w.f));
        }
        SetElementText(P, 4, 8, FormatInt(d.SpO2Criteria.Desaturation));
        SetElementText(P, 4, 10, FormatInt(d.SpO2Criteria.MinTime));
        SetElementText(P, 4, 14, FormatInt(d.PRCriteria.Desaturation));
        SetElementText(P, 4, 16, FormatInt(d.PRCriteria.MinTime));
    }
    // 3. Event table.
    if (P == 13) {
        for (int i = 0; i < 14; ++i) {
            SetElementText(13, 3, 6 + 4 * i, FormatInt(d.NadirClassCount[i]));
            SetElementText(13, 3, 8 + 4 * i, FormatFloat(d.LevelShare[i]));
        }
    }
    // 4. Value axes.
    auto valueAxis = [&](const RptElementKey& chart, int mn, int mx) {
        RptAxisRecord axes[4];
        const int n = static_cast<int>(std::abs(mn - mx) * 0.1 + 1);
        axes[0].flags = 15;
        axes[0].start = mx;
        axes[0].end = mn;
        axes[0].afterEnd = 1;
        axes[0].firstLabel = mn;
        axes[0].labelStep = 10.0;
        axes[0].afterStep = 1.0;
        const int ints[7] = {n, 1, 0, 0, 1, n, 0};
        std::copy(ints, ints + 7, axes[0].ints);
        if (m_pEditor) m_pEditor->SetAxis(&chart, axes);
    };
    valueAxis(spo2Chart, m_nSpO2AxisMin, m_nSpO2AxisMax);
    valueAxis(pulseChart, m_nPulseAxisMin, m_nPulseAxisMax);

    // 5. Connected stretches of both trends.
    {
        auto* spo2 = new RptPointList;
        auto* pulse = new RptPointList;
        int prev = 0;
        bool firstSample = true;
        for (const ReportSpO2Sample& s : d.Samples) {
            const int p = (firstSample || prev == 0) ? s.Time : prev;
            firstSample = false;
            if (s.SpO2 > 0 && static_cast<long long>(s.Time) <= static_cast<long long>(p) + 1) {
                spo2->push_back({double(s.Time), double(s.SpO2)});
            } else {
                m_spo2Stretches.push_back(spo2);
                spo2 = new RptPointList;
            }
            if (s.Pulse > 0 && static_cast<long long>(s.Time) <= static_cast<long long>(p) + 1) {
                pulse->push_back({double(s.Time), double(s.Pulse)});
            } else {
                m_pulseStretches.push_back(pulse);
                pulse = new RptPointList;
            }
            prev = s.Time;
        }
        m_spo2Stretches.push_back(spo2);
        m_pulseStretches.push_back(pulse);
    }

    // 6.
    if (!valid) return FALSE;

    // 7. Time axis. A test shorter than the smallest step has a single label
    // (step 0): no stepping and no division by the step then.
    int S = 0;
    COleDateTime L1 = begin;
    ComputeTimeLabelStep(begin, end, 5, &S, &L1);
    RptAxisRecord axes[4];
    for (COleDateTime lt = L1; lt <= end; lt.m_dt += S / 86400.0) {
        t.Format(u"%02d:%02d:%02d", lt.GetHour(), lt.GetMinute(), lt.GetSecond());
        axes[3].labels.push_back(t);
        if (S <= 0) break;
    }
    const long long T = SpanSeconds(begin, end);
    const long long t0 = SpanSeconds(begin, L1);
    axes[3].flags = 15;
    axes[3].start = 0;
    axes[3].end = static_cast<double>(T);
    axes[3].afterEnd = 1;
    axes[3].firstLabel = static_cast<double>(t0);
    axes[3].labelStep = S;
    axes[3].afterStep = 1.0;
    const int ints[7] = {S > 0 ? static_cast<int>((T - t0) / S + 1) : 1, 1, 2, 0, 1,
                         static_cast<int>(axes[3].labels.size()), 0};
    std::copy(ints, ints + 7, axes[3].ints);
    if (m_pEditor) {
        m_pEditor->SetAxis(&spo2Chart, axes);
        m_pEditor->SetAxis(&pulseChart, axes);
    }

    // 8. Trends.
    auto trends = [&](const std::vector<RptPointList*>& stretches, const RptElementKey& chart) {
        int no = 3;
        for (const RptPointList* st : stretches) {
            RptSeriesRecord series;
            series.head.kind = 0;
            series.head.width = 1.0;
            series.data.dataKind = 0;
            series.points = *st;
            series.data.seriesNo = no++;
            if (m_pEditor) m_pEditor->InitSeries(&chart, &series);
        }
    };
    trends(m_spo2Stretches, spo2Chart);
    trends(m_pulseStretches, pulseChart);

    if (P == 13) {
        // 9. Level curve.
        for (int v = 100; v >= 35; --v) m_spo2LevelCurve.push_back({double(v), double(d.CumulativeShare[v]) * 100});
        RptSeriesRecord curve;
        curve.data.dataKind = 1;
        curve.data.seriesNo = 1;
        curve.points = m_spo2LevelCurve;
        const RptElementKey k = Chart(13, 11);
        if (m_pEditor) m_pEditor->AddSeries(&k, &curve);
        // 10. Event bar chart.
        RptChartData chart;
        chart.colorIndex = 1;
        chart.labelSize = 12;
        chart.showLabels = 1;
        for (int i = 0; i < 14; ++i) {
            chart.values.push_back(d.NadirClassCount[i]);
            chart.labels.push_back(FormatInt(d.NadirClassCount[i]));
        }
        const RptElementKey bk = Chart(13, 12);
        if (m_pEditor) m_pEditor->SetBarChart(&bk, &chart);
    }

    // 11. Event marks.
    auto marks = [&](const std::vector<ReportSpO2Event>& events, int height, std::vector<RptPointList*>& out) {
        for (const ReportSpO2Event& e : events) {
            const long long s = e.Start / 1000, en = e.End / 1000;
            if (s >= 0 && en <= T) out.push_back(new RptPointList{{double(s), double(height)}, {double(en), double(height)}});
        }
    };
    const size_t spo2From = m_spo2Marks.size(), pulseFrom = m_pulseMarks.size();
    marks(d.SpO2Events, m_nSpO2AxisMax + 2, m_spo2Marks);
    marks(d.PulseEvents, m_nPulseAxisMax + 4, m_pulseMarks);
    auto sendMarks = [&](const std::vector<RptPointList*>& list, size_t from, const RptElementKey& chart) {
        for (size_t i = from; i < list.size(); ++i) {
            RptSeriesRecord series;
            series.head.kind = 0;
            series.head.number = -1;
            series.head.width = 1.0;
            series.data.dataKind = 2;
            series.data.seriesNo = 1;
            series.points = *list[i];
            if (m_pEditor) m_pEditor->AddSeries(&chart, &series);
        }
    };
    sendMarks(m_spo2Marks, spo2From, spo2Chart);
    sendMarks(m_pulseMarks, pulseFrom, pulseChart);
    return TRUE;
}
