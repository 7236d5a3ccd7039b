// Class distributions, band pies, the readings list, the correlation and the histograms.
#include <algorithm>
#include <cmath>

#include "reportfill/ReportFiller.h"

namespace {

// Charts are addressed as a whole element, so the sub index is -1 here, while the text cells below
// carry a sub number.
RptElementKey Chart(int page, int element) { return RptElementKey{page, element, CString(), -1, CString()}; }

CString Fmt1(const char16_t* f, double v) {
    CString t;
    t.Format(f, v);
    return t;
}

}  // namespace

// Puts the period in brackets behind the text the element already has, so the caption must be in
// place first. If GetElementText returns text that an earlier call wrote, a second bracket is
// added. m_content and m_key are shared members and are filled before SetText takes their
// addresses.
void CReportFiller::WritePeriodTitle(int page, int element, int sub, const CString& period) {
    CString text = GetElementText(RptElementKey{page, element, CString(), sub, CString()}) + u"(" + period + u")";
    FillContent(text, 0, 1, 10);
    m_content.font.flags = 0;
    m_content.para.flags = 0;
    SetKey(page, element, sub);
    if (m_pEditor) m_pEditor->SetText(&m_key, &m_content);
}

// The shares are fractions of 1 and are drawn as percentages. The chart calls are skipped when
// there is no editor, and the result is still TRUE.
BOOL CReportFiller::FillPage6() {
    const ReportPage6Data& p = m_data.Page6;
    WritePeriodTitle(6, 3, 1, p.PeriodName);
    RptChartData chart;
    chart.colorIndex = 1;
    chart.labelSize = 12;
    chart.showLabels = 1;
    // One chart object serves the three calls, so both lists are emptied after each. Otherwise the
    // second chart would start with the 13 bars of the first. The count n must not exceed the
    // length of the array passed in.
    auto bars = [&](const double* shares, int n, int element) {
        for (int i = 0; i < n; ++i) {
            double v = shares[i] * 100;
            chart.values.push_back(v);
            // An empty class still pushes a label, a blank one, so that labels and values keep the
            // same index. A share of 0.125 gives "12.50%".
            chart.labels.push_back(v > 0 ? Fmt1(u"%.2f%%", v) : CString());
        }
        RptElementKey k = Chart(6, element);
        if (m_pEditor) m_pEditor->SetBarChart(&k, &chart);
        chart.values.clear();
        chart.labels.clear();
    };
    bars(p.SysClassShare, 13, 4);
    bars(p.DiaClassShare, 14, 6);
    bars(p.PulseClassShare, 14, 8);
    return TRUE;
}

BOOL CReportFiller::FillPage7() {
    const ReportPage7Data& p = m_data.Page7;
    WritePeriodTitle(7, 2, 1, p.PeriodName);
    RptChartData pie;
    pie.colorIndex = 1;
    pie.labelSize = 12;
    // Slices are given in degrees, not percent: shares of 0.2, 0.7 and 0.1 become 72, 252 and 36.
    // The labels are worked out from the shares separately.
    pie.fullScale = 360.0;
    pie.showLabels = 1;
    // One row per block: the pie, the element with the extremes and the mean, and the element with
    // the band limits. Rows must stay in the order of p.Blocks.
    static const int kElements[3][3] = {{4, 3, 5}, {7, 6, 8}, {10, 9, 11}};
    for (int b = 0; b < 3; ++b) {
        const ReportBandBlock& blk = p.Blocks[b];
        const int pieEl = kElements[b][0], valEl = kElements[b][1], bandEl = kElements[b][2];
        pie.values = {blk.Above * 360, blk.Within * 360, blk.Below * 360};
        pie.labels = {Fmt1(u"%.1f%%", blk.Above * 100), Fmt1(u"%.1f%%", blk.Within * 100),
                      Fmt1(u"%.1f%%", blk.Below * 100)};
        RptElementKey k = Chart(7, pieEl);
        if (m_pEditor) m_pEditor->SetPieChart(&k, &pie);
        pie.values.clear();
        pie.labels.clear();

        CString unit = b == 2 ? GetHeartRateLabel() : CString(u"mmHg");
        // The unit is joined into the format before the numbers are. A maximum of 152 at 9:05
        // becomes "152(mmHg)(09:05)".
        CString extremeFmt = CString(u"%d(") + unit + u")(%02d:%02d)";
        CString meanFmt = CString(u"%.2f(") + unit + u")";
        CString t;
        // A value of 0 or less counts as no result and the cell is written blank. Emptying t
        // matters because it is reused: without it the cell would repeat the text of the one
        // before.
        if (blk.Max.Value > 0) t.Format(extremeFmt.GetString(), blk.Max.Value, blk.Max.Hour, blk.Max.Minute);
        else t.Empty();
        SetElementText(7, valEl, 2, t);
        if (blk.Min.Value > 0) t.Format(extremeFmt.GetString(), blk.Min.Value, blk.Min.Hour, blk.Min.Minute);
        else t.Empty();
        SetElementText(7, valEl, 4, t);
        if (blk.Mean > 0) t.Format(meanFmt.GetString(), static_cast<double>(blk.Mean));
        else t.Empty();
        SetElementText(7, valEl, 6, t);

        // For a band of 90 to 140 the three cells read "140", "90-140" and "90", in the same order
        // as the slices above, within and below.
        t.Format(u"%d", blk.BandHigh);
        SetElementText(7, bandEl, 2, t);
        t.Format(u"%d-%d", blk.BandLow, blk.BandHigh);
        SetElementText(7, bandEl, 5, t);
        t.Format(u"%d", blk.BandLow);
        SetElementText(7, bandEl, 8, t);
    }
    return TRUE;
}

// Lists the readings 43 to a page, on page 11 first and then on its clones from page 16 up. The
// clones have to be made before the row loop, which writes to their page numbers. An exception on
// the way ends in FALSE, with the rows written so far left in place.
BOOL CReportFiller::FillPage11() {
    try {
        const ReportReadings& p = m_data.Page11;
        // Start and end of the day are minutes since midnight, as they are compared with hour * 60
        // + minute below.
        const int dayStart = p.Tail[0], dayEnd = p.Tail[1];
        const int awakeSys = p.Tail[2], asleepSys = p.Tail[3], awakeDia = p.Tail[4], asleepDia = p.Tail[5];
        const int n = static_cast<int>(p.Readings.size());
        const int R = 43;
        // 43 readings give 1 page, 44 give 2, 86 give 2 and 87 give 3. Fewer than 43 give 0, which
        // makes no clones; the rows still go to page 11.
        int pages = n / R + ((n % R != 0 && n > R) ? 1 : 0);
        if (pages > 1 && m_pEditor) {
            for (int k = pages - 1; k >= 1; --k) m_pEditor->ClonePage(11, 15 + k);
            // The page list was set before the clones existed: without them in
            // it the document would show and print only the first 43 rows.
            // They follow page 11 in order.
            if (m_pDocument) {
                std::vector<int>& list = m_pageList.pages;
                // Finds where the clones belong: right behind page 11 or, if that is not listed,
                // before the first higher page number, or at the end.
                auto at = std::find(list.begin(), list.end(), 11);
                at = at != list.end() ? at + 1
                                      : std::find_if(list.begin(), list.end(), [](int v) { return v > 11; });
                // Collected apart, because inserting into the list while looping would invalidate
                // the position found above. Numbers already listed are skipped, so filling again
                // does not list a clone twice.
                std::vector<int> clones;
                for (int k = 1; k < pages; ++k)
                    if (std::find(list.begin(), list.end(), 15 + k) == list.end()) clones.push_back(15 + k);
                list.insert(at, clones.begin(), clones.end());
                m_pDocument->SetPageList(&m_pageList);
                m_pDocument->ApplyPageList();
            }
        }

        RptCellStyle night, high;
        night.flags = high.flags = 3;
        night.first = high.first = 0;
        night.colours[0] = 0xFFBFBFBFu;
        high.colours[0] = 0xFFFF6363u;

        int page = 11, row = 0;
        CString t;
        for (int i = 0; i < n; ++i) {
            // Reading 44 (i = 43) opens page 16 and reading 87 opens page 17, matching the numbers
            // 15 + k given to the clones.
            if (i > 0 && i % R == 0) {
                page = (page == 11) ? 16 : page + 1;
                row = 0;
            } else if (i > 0) {
                ++row;
            }
            const BpReading& b = p.Readings[static_cast<size_t>(i)];
            // Each row owns ten cells: the first has 11 to 20, the second 21 to 30, and the last
            // on a page 431 to 440.
            const int s0 = 10 * row;
            t.Format(u"%d", i + 1); SetElementText(page, 3, s0 + 11, t);
            t.Format(u"%04d/%d/%d", b.year, b.month, b.day); SetElementText(page, 3, s0 + 12, t);
            t.Format(u"%02d:%02d", b.hour, b.minute); SetElementText(page, 3, s0 + 13, t);
            t.Format(u"%d", b.systolic); SetElementText(page, 3, s0 + 14, t);
            t.Format(u"%d", b.mean); SetElementText(page, 3, s0 + 15, t);
            t.Format(u"%d", b.diastolic); SetElementText(page, 3, s0 + 16, t);
            t.Format(u"%d", b.systolic - b.diastolic); SetElementText(page, 3, s0 + 17, t);
            t.Format(u"%d", b.pulse); SetElementText(page, 3, s0 + 18, t);
            t.Format(u"%d", b.errorCode); SetElementText(page, 3, s0 + 19, t);
            SetElementText(page, 3, s0 + 20, b.comment);

            const int m = b.hour * 60 + b.minute;
            // Both ends belong to the day. If the day runs past midnight, say from 1080 to 120, a
            // reading at 00:30 (m = 30) is awake through the second test. Equal start and end make
            // every reading awake.
            bool awake = dayEnd > dayStart ? (dayStart <= m && m <= dayEnd) : (m <= dayEnd || m >= dayStart);
            auto style = [&](int sub, const RptCellStyle& s) {
                RptElementKey k{page, 3, CString(), sub, CString()};
                if (m_pEditor) m_pEditor->SetCellStyle(&k, &s);
            };
            // A value equal to its limit is not marked. Asleep readings are held to their own
            // limits and also get the night style on date and time.
            if (awake) {
                if (b.systolic > awakeSys) style(s0 + 14, high);
                if (b.diastolic > awakeDia) style(s0 + 16, high);
            } else {
                style(s0 + 12, night);
                style(s0 + 13, night);
                if (b.systolic > asleepSys) style(s0 + 14, high);
                if (b.diastolic > asleepDia) style(s0 + 16, high);
            }
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// Draws two point clouds and two regression lines into one chart as series 1 to 4, then writes the
// equations, the centre and r. Each line is cut to the plot by finding its two end points first.
BOOL CReportFiller::FillPage8() {
    const CorrelationData& p = m_data.Page8;
    const RptElementKey chart = Chart(8, 10);
    m_awakePoints.clear();
    m_asleepPoints.clear();

    RptScatterData scatter;
    scatter.markerKind = 2;
    for (const CorrelationPoint& pt : p.awakePoints) m_awakePoints.push_back({double(pt.systolic), double(pt.diastolic)});
    scatter.points = m_awakePoints;
    scatter.seriesNo = 1;
    if (m_pEditor) m_pEditor->AddScatterSeries(&chart, &scatter);
    for (const CorrelationPoint& pt : p.asleepPoints) m_asleepPoints.push_back({double(pt.systolic), double(pt.diastolic)});
    scatter.points = m_asleepPoints;
    scatter.seriesNo = 2;
    if (m_pEditor) m_pEditor->AddScatterSeries(&chart, &scatter);

    // A flat line (slope 0) outside the plot never meets its edge; it is then
    // drawn along the edge it lies beyond instead of dividing by zero.
    auto crossX = [](double slope, double intercept, double y, double fallback) {
        return slope != 0 ? (y - intercept) / slope : fallback;
    };

    // diastolic = a * systolic + b, plot 0..250 across, 0..200 up.
    const double a = p.slopeDiaOnSys, b = p.interceptDiaOnSys;
    m_lineDiaOnSys.clear();
    RptPoint p1, p2;
    // Left end of the line. With a = 0.5 and b = -20 it enters through the bottom edge at x = 40,
    // so p1 is (40, 0).
    if (b < 0) p1 = {crossX(a, b, 0, 0), 0};
    else if (b > 200) p1 = {crossX(a, b, 200, 0), 200};
    else p1 = {0, b};
    // The height at the right side loses its fraction before the test, so 200.7 still counts as
    // inside. The crossings use the exact coefficients.
    const double t1 = std::trunc(a * 250 + b);
    // The fallback is 250 here and 0 for p1, which keeps the ends of a flat line apart: a = 0, b =
    // 210 runs from (0, 200) to (250, 200).
    if (t1 > 200) p2 = {crossX(a, b, 200, 250), 200};
    else if (t1 < 0) p2 = {crossX(a, b, 0, 250), 0};
    else p2 = {250, t1};
    m_lineDiaOnSys = {p1, p2};
    RptSeriesRecord line;
    line.head.kind = 0;
    line.head.number = -1;
    line.head.width = 1.0;
    line.points = m_lineDiaOnSys;
    line.data.seriesNo = 3;
    if (m_pEditor) m_pEditor->AddSeries(&chart, &line);

    // systolic = c * diastolic + d.
    const double c = p.slopeSysOnDia, d = p.interceptSysOnDia;
    // Here the axes change roles: the line is followed from bottom to top, and crossX yields a
    // diastolic, so its result goes into the second coordinate. With c = 1.5 and d = -30, p1 is
    // (0, 20); at 200 the systolic would be 270, so p2 is cut to (250, 186.67).
    m_lineSysOnDia.clear();
    if (d < 0) p1 = {0, crossX(c, d, 0, 0)};
    else if (d > 250) p1 = {250, crossX(c, d, 250, 0)};
    else p1 = {d, 0};
    const double t2 = std::trunc(c * 200 + d);
    if (t2 < 0) p2 = {0, crossX(c, d, 0, 200)};
    else if (t2 > 250) p2 = {250, crossX(c, d, 250, 200)};
    else p2 = {t2, 200};
    m_lineSysOnDia = {p1, p2};
    line.points = m_lineSysOnDia;
    line.data.seriesNo = 4;
    if (m_pEditor) m_pEditor->AddSeries(&chart, &line);

    CString t;
    t.Format(u"y = %.2fx + %.2f", a, b); SetElementText(8, 5, 3, t);
    t.Format(u"x = %.2fy + %.2f", c, d); SetElementText(8, 7, 3, t);
    t.Format(u"S(%d,%d)", p.centreSys, p.centreDia); SetElementText(8, 8, 2, t);
    t.Format(u"r = %f", p.r); SetElementText(8, 9, 2, t);
    t.Format(u"r*r = %f", p.r * p.r); SetElementText(8, 9, 3, t);
    return TRUE;
}

BOOL CReportFiller::FillPage9() {
    const ReportPage9Data& p = m_data.Page9;
    CString t;
    t.Format(u"(N=%d)", p.AwakeCount[0]); SetElementText(9, 3, 2, t);
    t.Format(u"(N=%d)", p.AwakeCount[1]); SetElementText(9, 4, 2, t);
    t.Format(u"(N=%d)", p.AsleepCount[0]); SetElementText(9, 10, 2, t);
    t.Format(u"(N=%d)", p.AsleepCount[1]); SetElementText(9, 13, 2, t);

    RptChartData chart;
    chart.labelSize = 8;
    chart.showLabels = 0;
    // The s0 member is the lower edge of the first class; 36 classes of 5 follow, so 60 reaches up
    // to 240 and 40 up to 220.
    struct Table { int element; const double* shares; int s0; int limit; };
    const Table tables[4] = {{8, p.AwakeSysShare, 60, p.AwakeSysLimit},
                             {7, p.AwakeDiaShare, 40, p.AwakeDiaLimit},
                             {9, p.AsleepSysShare, 60, p.AsleepSysLimit},
                             {12, p.AsleepDiaShare, 40, p.AsleepDiaLimit}};
    for (const Table& tb : tables) {
        std::vector<double> below, from;
        // A class goes by its lower edge. With s0 = 60 and a limit of 135, the 15 classes from 60
        // to 130 go to below and the other 21 to from. A limit of 137 would move the whole class
        // 135 to below.
        for (int i = 0; i < 36; ++i) (tb.s0 + 5 * i < tb.limit ? below : from).push_back(tb.shares[i] * 100);
        RptElementKey k = Chart(9, tb.element);
        chart.values = below;
        chart.colorIndex = 2;
        if (m_pEditor) m_pEditor->SetBarChart(&k, &chart);
        chart.values = from;
        chart.colorIndex = 3;
        if (m_pEditor) m_pEditor->SetBarChart(&k, &chart);
        chart.values.clear();
    }
    // Both arrays must follow the order of OverShare. A share of 0.253 with a limit of 135 reads
    // "25.3% > 135mmHg".
    const int limits[4] = {p.AwakeSysLimit, p.AwakeDiaLimit, p.AsleepSysLimit, p.AsleepDiaLimit};
    const int elements[4] = {8, 7, 9, 12};
    for (int i = 0; i < 4; ++i) {
        t.Format(u"%.1f%% > %dmmHg", p.OverShare[i] * 100, limits[i]);
        SetElementText(9, elements[i], 1, t);
    }
    return TRUE;
}

BOOL CReportFiller::FillPage10() {
    const ReportPage10Data& p = m_data.Page10;
    CString t;
    t.Format(u"(N=%d)", p.PulseCount); SetElementText(10, 5, 2, t);
    t.Format(u"(N=%d)", p.MeanCount); SetElementText(10, 7, 2, t);
    t.Format(u"(N=%d)", p.PpCount); SetElementText(10, 9, 2, t);
    RptChartData chart;
    chart.colorIndex = 1;
    chart.labelSize = 8;
    const std::pair<const double*, int> charts[3] = {{p.PulseShare, 3}, {p.MeanShare, 6}, {p.PpShare, 2}};
    for (const auto& [shares, element] : charts) {
        for (int i = 0; i < 36; ++i) chart.values.push_back(shares[i] * 100);
        RptElementKey k = Chart(10, element);
        if (m_pEditor) m_pEditor->SetBarChart(&k, &chart);
        // Without this the next chart would start with these 36 values.
        chart.values.clear();
    }
    return TRUE;
}
