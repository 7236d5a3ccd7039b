// The blood-pressure trend pages: axes, time labels, thresholds, asleep bands,
// curves, load areas and reading bars.
#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "reportfill/ReportFiller.h"

namespace {

// Whole units of a date-time difference, with half a second added before the cut.
long long WholeSeconds(const COleDateTime& from, const COleDateTime& to) {
    return static_cast<long long>(std::floor((to.m_dt - from.m_dt) * 86400.0 + 0.5));
}
// Reading times come from outside: a span beyond the int range saturates.
int WholeMinutes(const COleDateTime& from, const COleDateTime& to) {
    const double m = std::trunc((to.m_dt - from.m_dt) * 1440.0 + 0.5 / 60.0);
    return static_cast<int>(std::clamp(m, double(INT32_MIN), double(INT32_MAX)));
}

COleDateTime ReadingTime(const BpReading& b) { return COleDateTime(b.year, b.month, b.day, b.hour, b.minute, 0); }

COleDateTime AddSeconds(const COleDateTime& t, long long s) {
    COleDateTime r = t;
    r.m_dt += static_cast<double>(s) / 86400.0;
    return r;
}

}  // namespace

void ComputeTimeLabelStep(COleDateTime start, COleDateTime end, int maxLabels, int* step, COleDateTime* firstLabel) {
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid) return;
    if (!(start < end)) {
        *step = 0;
        *firstLabel = start;
        return;
    }
    long long a = WholeSeconds(start, end) / std::max(1, maxLabels);
    static const int kSteps[] = {0, 10, 20, 30, 60, 120, 180, 300, 600, 1200, 1800, 3600};
    int s = 0;
    for (int e : kSteps)
        if (e <= a) s = e;
    *step = s;
    if (s == 0) {
        *firstLabel = start;
        return;
    }
    auto stepBack = [&](const COleDateTime& L) {
        long long k = WholeSeconds(start, L);
        while (k - s > 0) k -= s;
        *firstLabel = AddSeconds(start, k);
    };
    if (start.GetDay() == end.GetDay() && start.GetHour() == end.GetHour()) {
        const int sm = start.GetMinute(), em = end.GetMinute();
        bool atHalf = (sm == 30 && start.GetSecond() == 0) || (em == 30 && end.GetSecond() == 0);
        if ((em - 30) * (sm - 30) < 0 || atHalf) {
            stepBack(COleDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), start.GetHour(), 30, 0));
        } else {
            *firstLabel = AddSeconds(start, s);
        }
    } else if (start.GetDay() == end.GetDay()) {
        COleDateTime h(start.GetYear(), start.GetMonth(), start.GetDay(), start.GetHour(), 0, 0);
        stepBack(AddSeconds(h, 3600));
    } else {
        COleDateTime d(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
        stepBack(AddSeconds(d, 86400));
    }
}

int CReportFiller::SetTrendAxes(RptElementKey chart) {
    const std::vector<BpReading>& rd = m_data.Page45.Readings;
    if (rd.empty() || !m_pEditor) return 0;
    try {
        RptAxisRecord axes[4];
        m_pEditor->GetAxes(&chart, axes);

        int highSys = rd[0].systolic, lowDia = rd[0].diastolic;
        for (const BpReading& b : rd) {
            highSys = std::max(highSys, b.systolic);
            lowDia = std::min(lowDia, b.diastolic);
        }
        if (highSys - lowDia > 200) {
            m_nTrendTop = 300;
            m_nTrendBottom = 0;
        } else {
            m_nTrendTop = std::max(200, (highSys / 10 + 1) * 10);
            m_nTrendBottom = m_nTrendTop - 200;
        }
        const int top = m_nTrendTop, bottom = m_nTrendBottom;
        const int m = axes[0].ints[4];
        const double s = axes[0].labelStep;
        axes[0].flags = 7;
        axes[0].start = top;
        axes[0].end = bottom;
        axes[0].firstLabel = bottom;
        const bool wide = top - lowDia > 200;
        axes[0].ints[0] = wide ? 61 : 41;
        axes[0].ints[5] = wide ? 31 : 21;
        m_pEditor->SetAxis(&chart, axes);

        RptSeriesRecord series;
        series.head.kind = 3;
        series.head.number = 1;
        series.head.style = 1;
        series.points = {{0, double(top)}, {200, double(top)}};
        for (int i = 1; i <= axes[0].ints[5] - 1; ++i) series.data.points2.push_back({0, -i * m * s});
        m_pEditor->AddSeries(&chart, &series);

        series.head.kind = 2;
        series.head.number = 2;
        series.head.style = 1;
        series.data.points2.clear();
        if (m_data.Header.Pages45Combined) {
            axes[3].flags = 1;
            axes[3].start = 0;
            axes[3].end = static_cast<double>(rd.size());
            m_pEditor->SetAxis(&chart, axes);
            series.data.points2.push_back({0, double(bottom)});
            m_pEditor->AddSeries(&chart, &series);
            return 1;
        }

        COleDateTime start = ReadingTime(rd.front()), end = ReadingTime(rd.back());
        if (start == end) {
            const ReportTime& e = m_data.Header.TestEnd;
            end = AddSeconds(COleDateTime(e.Year, e.Month, e.Day, e.Hour, e.Minute, 0), 60);
        }
        const int total = WholeMinutes(start, end);
        int step = 0;
        COleDateTime first = start;
        ComputeTimeLabelStep(start, end, 7, &step, &first);
        const int n = step == 0 ? 1 : static_cast<int>(std::floor(WholeMinutes(first, end) * 60.0 / step + 1));
        COleDateTime t = first;
        for (int i = 1; i <= n; ++i) {
            const int h = t.GetHour(), mi = t.GetMinute(), se = t.GetSecond();
            const int y = t.GetYear(), mo = t.GetMonth(), d = t.GetDay();
            CString label;
            if (step >= 3600) {
                if (h == 0) label.Format(u"%d\n%d/%d/%d", h, y, mo, d);
                else label.Format(u"%d", h);
            } else if (step >= 60) {
                if (h == 0) label.Format(u"%d:%02d\n%d/%d/%d", h, mi, y, mo, d);
                else label.Format(u"%d:%02d", h, mi);
            } else if (step >= 1) {
                if (h == 0) label.Format(u"00:%d:%02d\n%d/%d/%d", mi, se, y, mo, d);
                else label.Format(u"%d:%02d", mi, se);
            } else {
                label.Format(u"%d/%d/%d %02d:%02d", y, mo, d, h, mi);
            }
            axes[3].labels.push_back(label);
            t = AddSeconds(t, step);
        }
        const int firstPos = WholeMinutes(start, first);
        const int labelStep = step / 60;
        axes[3].flags = 15;
        axes[3].start = 0;
        axes[3].end = total;
        axes[3].afterEnd = 1;
        axes[3].firstLabel = firstPos;
        axes[3].labelStep = labelStep;
        axes[3].afterStep = 1.0;
        const int ints[7] = {n, 1, 2, 0, 1, n, 0};
        std::copy(ints, ints + 7, axes[3].ints);
        m_pEditor->SetAxis(&chart, axes);

        for (int i = 0; i < n; ++i) series.data.points2.push_back({double(firstPos + i * labelStep), double(bottom)});
        m_pEditor->AddSeries(&chart, &series);
        return 1;
    } catch (...) {
        return 0;
    }
}

int CReportFiller::AddThresholdPoints(int x, int minute, int* asleep) {
    try {
        const int32_t* t = m_data.Page45.Tail;
        const int awakeStart = t[4], asleepStart = t[5];
        bool sleep = false;
        if (awakeStart != asleepStart) {
            if (asleepStart > awakeStart) sleep = minute < awakeStart || minute >= asleepStart;
            else sleep = asleepStart <= minute && minute < awakeStart;
        }
        const int sysLimit = sleep ? t[1] : t[0];
        const int diaLimit = sleep ? t[3] : t[2];
        m_sysLimitLine.push_back({double(x), double(std::min(sysLimit, m_nTrendTop))});
        m_diaLimitLine.push_back({double(x), double(std::min(diaLimit, m_nTrendTop))});
        if (asleep) *asleep = sleep ? 1 : 0;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

int CReportFiller::ComputePeriodMarks(TrendPeriod* period, std::vector<TrendPeriodMark*>& marks) {
    for (TrendPeriodMark* m : marks) delete m;
    marks.clear();
    if (!period || !(period->First < period->Last)) return FALSE;
    const COleDateTime day0(period->First.GetYear(), period->First.GetMonth(), period->First.GetDay(), 0, 0, 0);
    const int s = WholeMinutes(day0, period->First);
    const int e = WholeMinutes(day0, period->Last);
    CString dbg;
    dbg.Format(u"first %s day0 %s span %d..%d\r\n", period->First.Format(u"%Y-%m-%d %H:%M"),
               day0.Format(u"%Y-%m-%d"), s, e);
    OutputDebugStringW(dbg.GetString());
    const int A = static_cast<int>(std::lround(double(period->AwakeStart) * 1440.0));
    const int S = static_cast<int>(std::lround(double(period->AsleepStart) * 1440.0));
    int n = 0;
    for (int t = s; t < e; t += 5) {
        const int om = t % 1440;
        const int pRaw = om + 5;
        const int pm = pRaw % 1440;
        if (om / 60 != 0 && (pRaw / 60) % 24 == 0) ++n;
        int kind = 0, at = 0;
        if ((om <= A && A < pm) || (pm < om && pm >= A)) { kind = 1; at = A; }
        else if ((om <= S && S < pm) || (pm < om && pm >= S)) { kind = 2; at = S; }
        if (kind) {
            auto* mark = new TrendPeriodMark;
            mark->Offset = COleDateTimeSpan(n, at / 60, at % 60, 0);
            mark->Kind = kind;
            marks.push_back(mark);
        }
        dbg.Format(u"step %d: %d %d marks %d\r\n", t, om, pm, static_cast<int>(marks.size()));
        OutputDebugStringW(dbg.GetString());
    }
    return TRUE;
}

BOOL CReportFiller::SetThresholdSeries(RptElementKey chart) {
    if (m_data.Header.Pages45Combined) return TRUE;
    const std::vector<BpReading>& rd = m_data.Page45.Readings;
    if (rd.empty()) return FALSE;
    std::vector<TrendPeriodMark*> marks;
    RptPointList* band = nullptr;
    try {
        m_diaLimitLine.clear();
        m_sysLimitLine.clear();
        FreeSeries(m_asleepBands);
        const int32_t* tl = m_data.Page45.Tail;
        const int top = m_nTrendTop, bottom = m_nTrendBottom;
        const BpReading& f = rd.front();
        const BpReading& l = rd.back();

        int asleep = 0;
        AddThresholdPoints(0, f.hour * 60 + f.minute, &asleep);
        if (!m_sysLimitLine.empty() && asleep) band = new RptPointList{{double(f.offsetMinutes), double(bottom)}};

        TrendPeriod period;
        period.First = ReadingTime(f);
        period.Last = ReadingTime(l);
        period.AsleepStart = COleDateTimeSpan(0, tl[5] / 60, tl[5] % 60, 0);
        period.AwakeStart = COleDateTimeSpan(0, tl[4] / 60, tl[4] % 60, 0);
        if (tl[5] != tl[4]) {
            ComputePeriodMarks(&period, marks);
            const int firstOfDay = f.hour * 60 + f.minute;
            for (const TrendPeriodMark* mk : marks) {
                const int x = static_cast<int>(std::lround(double(mk->Offset) * 1440.0)) - firstOfDay;
                auto limits = [&](int fromSys, int toSys, int fromDia, int toDia) {
                    m_sysLimitLine.push_back({double(x), double(std::min(fromSys, top))});
                    m_sysLimitLine.push_back({double(x), double(std::min(toSys, top))});
                    m_diaLimitLine.push_back({double(x), double(std::min(fromDia, top))});
                    m_diaLimitLine.push_back({double(x), double(std::min(toDia, top))});
                };
                if (mk->Kind == 2) {
                    delete band;
                    band = new RptPointList{{double(x), double(bottom)}};
                    limits(tl[0], tl[1], tl[2], tl[3]);
                } else {
                    limits(tl[1], tl[0], tl[3], tl[2]);
                    if (band) {
                        band->push_back({double(x), double(bottom)});
                        m_asleepBands.push_back(band);
                        band = nullptr;
                    }
                }
            }
        }
        const int x = WholeMinutes(period.First, period.Last);
        AddThresholdPoints(x, l.hour * 60 + l.minute, &asleep);
        if (asleep && band) {
            band->push_back({double(x), double(bottom)});
            m_asleepBands.push_back(band);
            band = nullptr;
        }
        delete band;
        band = nullptr;
        for (TrendPeriodMark* mk : marks) delete mk;
        marks.clear();

        if (m_pEditor) {
            RptSeriesRecord series;
            series.head.kind = 1;
            series.head.style = 2;
            series.head.number = 8;
            series.points = m_sysLimitLine;
            m_pEditor->AddSeries(&chart, &series);
            series.head.number = 9;
            series.points = m_diaLimitLine;
            m_pEditor->AddSeries(&chart, &series);
            int number = 2;
            for (const RptPointList* b : m_asleepBands) {
                if (b->size() < 2) continue;
                RptShapeRecord shape;
                shape.kind = 6;
                shape.number = number++;
                shape.points = {(*b)[0]};
                shape.width = (*b)[1].x - (*b)[0].x;
                shape.height = shape.height2 = 200;
                m_pEditor->AddShape(&chart, &shape);
            }
        }
        return TRUE;
    } catch (...) {
        delete band;
        for (TrendPeriodMark* mk : marks) delete mk;
        return FALSE;
    }
}

BOOL CReportFiller::FillPage4() {
    const std::vector<BpReading>& rd = m_data.Page45.Readings;
    if (m_data.Header.Pages45Combined || rd.empty()) return FALSE;
    try {
        const RptElementKey chart{4, 5, CString(), -1, CString()};
        SetTrendAxes(chart);
        SetThresholdSeries(chart);
        m_sysPoints.clear();
        m_diaPoints.clear();
        m_pulsePoints.clear();
        const COleDateTime first = ReadingTime(rd.front());
        const double total = WholeMinutes(first, ReadingTime(rd.back()));
        for (const BpReading& b : rd) {
            const double x = WholeMinutes(first, ReadingTime(b));
            m_sysPoints.push_back({x, double(b.systolic)});
            m_diaPoints.push_back({x, double(b.diastolic)});
            m_pulsePoints.push_back({x, double(b.pulse)});
        }
        if (!m_pEditor) return TRUE;
        RptSeriesRecord series;
        series.head.kind = 1;
        series.head.style = 2;
        const RptPointList* lists[3] = {&m_sysPoints, &m_diaPoints, &m_pulsePoints};
        for (int i = 0; i < 3; ++i) {
            series.head.number = i + 1;
            series.points = *lists[i];
            m_pEditor->AddSeries(&chart, &series);
        }

        auto closed = [](RptPointList l, double total, double y) {
            l.push_back({total, y});
            l.push_back({0, y});
            l.push_back(l.front());
            return l;
        };
        RptPointList SU = closed(m_sysPoints, total, 0), SO = closed(m_sysPoints, total, 500);
        RptPointList LO = closed(m_sysLimitLine, total, 300);
        m_sysLimitLine = closed(m_sysLimitLine, total, 0);
        const RptPointList& LU = m_sysLimitLine;
        RptPointList DU = closed(m_diaPoints, total, 0), DO = closed(m_diaPoints, total, 500);
        RptPointList MO = closed(m_diaLimitLine, total, 300);
        m_diaLimitLine = closed(m_diaLimitLine, total, 0);
        const RptPointList& MU = m_diaLimitLine;

        const std::pair<const RptPointList*, const RptPointList*> regions[4] = {{&SU, &LO}, {&SO, &LU}, {&DU, &MO}, {&DO, &MU}};
        for (int i = 0; i < 4; ++i) {
            RptSeriesFill fill;
            fill.head.kind = 255;
            fill.head.number = 4 + i;
            fill.head.style = 2;
            m_pEditor->GetSeriesFill(&chart, &fill);
            if (fill.regions.size() >= 2) {
                fill.regions[0].polygon = *regions[i].first;
                fill.regions[1].polygon = *regions[i].second;
                fill.regions[0].mark = fill.regions[1].mark = 1;
                m_pEditor->SetSeriesFill(&chart, &fill);
            }
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CReportFiller::FillPage5() {
    const std::vector<BpReading>& rd = m_data.Page45.Readings;
    if (rd.empty()) return FALSE;
    try {
        const bool combined = m_data.Header.Pages45Combined != 0;
        const RptElementKey chart{5, 5, CString(), -1, CString()};
        SetTrendAxes(chart);
        SetThresholdSeries(chart);
        m_sysPoints.clear();
        m_diaPoints.clear();
        m_pulsePoints.clear();
        FreeSeries(m_readingBars);
        const COleDateTime first = ReadingTime(rd.front());
        for (size_t i = 0; i < rd.size(); ++i) {
            const BpReading& b = rd[i];
            const double x = combined ? double(i) : double(WholeMinutes(first, ReadingTime(b)));
            m_sysPoints.push_back({x, double(b.systolic)});
            m_diaPoints.push_back({x, double(b.diastolic)});
            m_readingBars.push_back(new RptPointList{{x, double(b.systolic)}, {x, double(b.diastolic)}});
            const int pulse = combined ? std::max(40, b.pulse) : b.pulse;
            m_pulsePoints.push_back({x, double(pulse)});
        }
        if (!m_pEditor) return TRUE;
        RptSeriesRecord series;
        series.head.kind = 1;
        series.head.style = 2;
        const RptPointList* lists[3] = {&m_sysPoints, &m_diaPoints, &m_pulsePoints};
        for (int i = 0; i < 3; ++i) {
            series.head.number = i + 1;
            series.points = *lists[i];
            m_pEditor->AddSeries(&chart, &series);
        }
        series.points.clear();
        series.head.number = 10;
        m_pEditor->ResetSeries(&chart, &series);
        int number = 11;
        for (const RptPointList* bar : m_readingBars) {
            series.head.number = number++;
            series.points.clear();
            m_pEditor->InitSeries(&chart, &series);
            series.points = *bar;
            m_pEditor->AddSeries(&chart, &series);
        }
        if (m_data.Header.Pages45Combined == 1) {
            const BpReading& f = rd.front();
            const BpReading& l = rd.back();
            CString d1, d2;
            d1.Format(u"%d-%d-%d", f.year, f.month, f.day);
            d2.Format(u"%d-%d-%d", l.year, l.month, l.day);
            RptShapeRecord shape;
            shape.kind = 4;
            shape.number = 1;
            shape.colour = 0xFFFFFF;
            shape.series.head.kind = 255;
            shape.series.pen.flags = 255;
            const RptElementKey box{5, 6, CString(), 3, CString()};
            m_pEditor->AddShape(&box, &shape);
            const std::pair<int, CString> texts[4] = {{1, d1}, {2, CString()}, {4, CString()}, {6, d2}};
            for (const auto& [sub, text] : texts) {
                RptTextContent content;
                content.kind = 2;
                content.text = text;
                RptElementKey k{5, 6, CString(), sub, CString()};
                m_pEditor->SetText(&k, &content);
            }
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}
