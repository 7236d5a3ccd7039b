#include "charts/TrendChart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/Language.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/App.h"
#include "platform/gui/Wnd.h"

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x008200;
constexpr COLORREF kStepColour = 0x00FFFF;
constexpr COLORREF kBarColour = 0x808080;
constexpr COLORREF kPulseColour = 0xFF0000;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBoxBand = 0xBCBCBC;
constexpr int kBarWidth = 20;   // the vertical bar's strip
constexpr int kBarHeight = 19;  // the horizontal bar's strip
constexpr int kClickReach = 20;

void SetShape(int shape) { CWnd::SetCursor(reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(shape))); }

bool InRect(const RECT& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

int MinuteOfDay(const COleDateTime& t) { return t.GetHour() * 60 + t.GetMinute(); }

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

COleDateTime PointTime(const BpReading& r) {
    COleDateTime t;
    t.SetDateTime(r.year, r.month, r.day, r.hour, r.minute, 0);
    return t;
}

}  // namespace

// ---- geometry ------------------------------------------------------------------

TrendLayout ComputeTrendLayout(const RECT& c, SIZE yTitle) {
    TrendLayout l;
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    const int lm = static_cast<int>(w * 0.04f);
    const int tm = static_cast<int>(h * 0.1f);
    l.plot = {c.left + lm + 15, c.top + tm - 10, c.right - lm + 15, c.bottom - tm - 20};
    l.xTitle = {l.plot.left, l.plot.bottom + (c.bottom - l.plot.bottom) / 2, l.plot.right, c.bottom};
    l.yTitle = {l.plot.left - yTitle.cx / 2, l.plot.top - 2 * yTitle.cy, l.plot.right, c.bottom - 30};
    l.valueAxis = {l.plot.left - static_cast<int>(w * 0.05f), l.plot.top, l.plot.left, l.plot.bottom - 30};
    l.vBar = {l.plot.right - 20, l.plot.top + 2, l.plot.right, l.plot.bottom};
    l.timeAxis = {l.plot.left, l.plot.bottom, l.plot.right, l.plot.bottom + static_cast<int>(h * 0.07f)};
    l.hBar = {l.plot.left, l.plot.bottom - 20, l.plot.right, l.plot.bottom - 1};
    return l;
}

bool IsAsleepMinute(int m, int awakeStart, int asleepStart) {
    if (asleepStart > awakeStart) return m < awakeStart || m > asleepStart;
    return asleepStart <= m && m <= awakeStart;
}

size_t ThresholdStepCapacity(const COleDateTime& t0, const COleDateTime& tEnd) {
    const double minutes = std::max(0.0, static_cast<double>(tEnd - t0) * 1440.0);
    const size_t segments = static_cast<size_t>(minutes / 30.0) + 4;
    return segments * 4 + 4;
}

void BuildThresholdSteps(const CTimeAxis& time, const CValueAxis& value, const RECT& plot, const COleDateTime& t0,
                         const COleDateTime& tEnd, int awakeStart, int asleepStart, const TrendThresholds& th,
                         std::vector<POINT>& sys, std::vector<POINT>& dia) {
    sys.clear();
    dia.clear();
    sys.push_back({plot.left, plot.top});
    dia.push_back({plot.left, plot.top});
    if (t0.GetStatus() != COleDateTime::valid || tEnd.GetStatus() != COleDateTime::valid) return;

    const int awakeSysY = value.YOf(th.awakeSys), asleepSysY = value.YOf(th.asleepSys);
    const int awakeDiaY = value.YOf(th.awakeDia), asleepDiaY = value.YOf(th.asleepDia);
    const auto asleep = [&](const COleDateTime& t) { return IsAsleepMinute(MinuteOfDay(t), awakeStart, asleepStart); };
    int sysY = asleep(t0) ? asleepSysY : awakeSysY;
    int diaY = asleep(t0) ? asleepDiaY : awakeDiaY;
    const auto xOf = [&](const COleDateTime& t) { return Clamp(plot.left + time.XOf(t, 0), plot.left, plot.right); };

    COleDateTime b0;
    b0.SetDateTime(t0.GetYear(), t0.GetMonth(), t0.GetDay(), t0.GetHour(), t0.GetMinute() < 30 ? 0 : 30, 0);
    COleDateTime ts = t0;
    COleDateTime te = b0 < tEnd ? b0 : tEnd;
    const COleDateTimeSpan halfHour(0, 0, 30, 0);
    for (int k = 0;; ++k) {
        const bool last = !(te < tEnd);
        const int xs = xOf(ts), xe = xOf(te);
        int newSys = sysY, newDia = diaY;
        bool assigns = false;
        if (asleep(te)) {
            newSys = asleepSysY;
            newDia = asleepDiaY;
            assigns = true;
        } else if (!asleep(ts)) {
            newSys = awakeSysY;
            newDia = awakeDiaY;
            assigns = true;
        }
        if (assigns) {
            sys.push_back({xs, sysY});
            sys.push_back({xs, newSys});
            dia.push_back({xs, diaY});
            dia.push_back({xs, newDia});
        }
        sysY = newSys;
        diaY = newDia;
        sys.push_back({xs, sysY});
        sys.push_back({xe, sysY});
        dia.push_back({xs, diaY});
        dia.push_back({xe, diaY});
        if (last) break;
        ts = te;
        te = b0 + halfHour * static_cast<double>(k + 1);
        if (!(te < tEnd)) te = tEnd;
    }
}

// ---- CTrendChart -------------------------------------------------------------------

CTrendChart::CTrendChart(CWnd* host, CScrollBar* hBar, CScrollBar* vBar) : m_pHost(host), m_pHBar(hBar), m_pVBar(vBar) {
    Reset();
}

CTrendChart::~CTrendChart() { DestroyScrollBars(); }

bool CTrendChart::CreateScrollBars() {
    const RECT empty{};
    if (m_pHost && m_pHost->IsWindow()) {
        if (m_pHBar && !m_pHBar->IsWindow()) m_pHBar->Create(SBS_HORZ | WS_CHILD, empty, m_pHost, 0);
        if (m_pVBar && !m_pVBar->IsWindow()) m_pVBar->Create(SBS_VERT | WS_CHILD, empty, m_pHost, 0);
        if (m_pHBar && m_pHBar->IsWindow()) m_pHBar->ShowWindow(SW_HIDE);
        if (m_pVBar && m_pVBar->IsWindow()) m_pVBar->ShowWindow(SW_HIDE);
    }
    Reset();
    return true;
}

void CTrendChart::DestroyScrollBars() {
    if (m_pHBar && m_pHBar->IsWindow()) m_pHBar->DestroyWindow();
    if (m_pVBar && m_pVBar->IsWindow()) m_pVBar->DestroyWindow();
    Reset();
}

void CTrendChart::Reset() {
    m_points.clear();
    m_timeAxis.SetPoints(nullptr, 0);
    m_nTimeDragX = -1;
    m_nValueDragY = -1;
    m_bHBarShown = false;
    m_bVBarShown = false;
    m_nLastHover = -1;
    m_nHover = -1;
    m_bDataBox = false;
    m_layout = TrendLayout{};
    m_pReadings = nullptr;
    m_params = DeviceParams{};
}

bool CTrendChart::IsPlottable(const BpReading& r) {
    const auto ok = [](int v) { return v >= 1 && v <= 399; };
    if (!ok(r.systolic) || !ok(r.diastolic) || !ok(r.pulse) || !ok(r.mean)) return false;
    if (!(r.systolic > r.mean && r.mean > r.diastolic)) return false;
    return PointTime(r).GetStatus() == COleDateTime::valid;
}

bool CTrendChart::IsValidPoint(const TrendPoint& p) {
    const auto ok = [](int v) { return v >= 1 && v <= 399; };
    if (!ok(p.systolic) || !ok(p.diastolic) || !ok(p.pulse) || !ok(p.mean)) return false;
    if (!(p.systolic > p.mean && p.mean > p.diastolic)) return false;
    return p.time.GetStatus() == COleDateTime::valid;
}

bool CTrendChart::LoadReadings(std::vector<BpReading>* readings, DeviceParams* params) {
    if (!readings || !params) return false;
    if (readings->empty()) return true;
    m_pReadings = readings;
    m_pParams = params;
    std::vector<TrendPoint> points;
    points.reserve(readings->size());
    for (const BpReading& r : *readings) {
        if (!IsPlottable(r)) continue;
        TrendPoint p;
        p.number = r.index;
        p.time = PointTime(r);
        p.systolic = r.systolic;
        p.diastolic = r.diastolic;
        p.pulse = r.pulse;
        p.mean = r.mean;
        p.comment = r.comment;
        p.included = r.included ? 1 : 0;
        points.push_back(std::move(p));
    }
    if (points.empty()) {
        m_points.clear();
        m_timeAxis.Clear();
        m_valueAxis.Clear();
        return false;
    }
    m_params = *params;
    return SetPoints(std::move(points));
}

TrendThresholds CTrendChart::Thresholds() const {
    const auto follow = [](int32_t ref, ThreshRef fallback) {
        return FollowThreshRef(ref != THRESH_REF_NONE ? ref : fallback);
    };
    TrendThresholds t;
    t.asleepSys = follow(m_params.AsleepSysThreshRef, THRESH_REF_ASLEEP_SYS);
    t.awakeSys = follow(m_params.AwakeSysThreshRef, THRESH_REF_AWAKE_SYS);
    t.awakeDia = follow(m_params.AwakeDiaThreshRef, THRESH_REF_AWAKE_DIA);
    t.asleepDia = follow(m_params.AsleepDiaThreshRef, THRESH_REF_ASLEEP_DIA);
    return t;
}

void CTrendChart::ReserveVertices() {
    const size_t n = m_points.size() + 4;
    size_t steps = 8;
    if (!m_points.empty()) {
        // The outline starts up to three quarters of an hour before the first reading.
        const COleDateTime from = m_points.front().time - COleDateTimeSpan(0, 1, 0, 0);
        const COleDateTime to = m_points.back().time;
        if (from < to) steps = ThresholdStepCapacity(from, to);
    }
    const size_t work = std::max(n, steps) + 4;
    m_sysCurve.reserve(n);
    m_diaCurve.reserve(n);
    m_sysSteps.reserve(steps);
    m_diaSteps.reserve(steps);
    m_work1.reserve(work);
    m_work2.reserve(work);
}

size_t CTrendChart::VertexCapacity() const {
    return m_sysSteps.capacity() + m_diaSteps.capacity() + m_sysCurve.capacity() + m_diaCurve.capacity() +
           m_work1.capacity() + m_work2.capacity();
}

bool CTrendChart::SetPoints(std::vector<TrendPoint> points) {
    m_points = std::move(points);
    const int count = static_cast<int>(m_points.size());
    m_timeAxis.SetPoints(m_points.data(), count);
    SetHScrollRange(0, 0);
    m_timeAxis.SetIndexMode(m_nMode == TREND_BY_NUMBER);
    m_valueAxis.SetIndexMode(m_nMode == TREND_BY_NUMBER);
    if (count > 0) m_timeAxis.SetRange(m_points.front().time, m_points.back().time);
    m_timeAxis.SetCount(count);
    SetVScrollRange(0, 0);
    const TrendThresholds th = Thresholds();
    int lo = 999, hi = -1;
    for (const TrendPoint& p : m_points) {
        lo = std::min({lo, p.diastolic, p.pulse});
        hi = std::max(hi, p.systolic);
    }
    lo = std::min(lo, th.asleepDia);
    hi = std::max(hi, th.awakeSys);
    m_valueAxis.SetRange(lo, hi);
    ReserveVertices();
    InvalidateHost(true);
    return true;
}

bool CTrendChart::SetMode(int mode) {
    m_nMode = mode;
    InvalidateHost(true);
    Invalidate(PlotLessBars(), false);
    return true;
}

bool CTrendChart::SetBackground(COLORREF colour) {
    m_crBackground = colour;
    InvalidateHost(true);
    return true;
}

bool CTrendChart::SyncFromCase() {
    if (m_pReadings) {
        const std::vector<BpReading>& rs = *m_pReadings;
        // Points are built in the case's order, so a reading's point is found
        // by walking both lists together; a number out of that order is looked
        // up from the start.
        size_t next = 0;
        for (const BpReading& r : rs) {
            size_t found = m_points.size();
            if (next < m_points.size() && m_points[next].number == r.index) {
                found = next;
            } else {
                for (size_t i = 0; i < m_points.size(); ++i)
                    if (m_points[i].number == r.index) { found = i; break; }
                if (found == m_points.size()) continue;
            }
            m_points[found].included = r.included ? 1 : 0;
            if (m_points[found].comment != r.comment) m_points[found].comment = r.comment;
            next = found + 1;
        }
    }
    if (m_pParams) m_params = *m_pParams;
    return true;
}

bool CTrendChart::WriteBackToCase() {
    if (m_pReadings) {
        std::vector<BpReading>& rs = *m_pReadings;
        for (const TrendPoint& p : m_points) {
            // A number that names no reading of the case is left out rather than
            // thrown out of the mouse handler that got here.
            if (p.number < 0 || static_cast<size_t>(p.number) >= rs.size()) continue;
            rs[p.number].included = p.included;
            rs[p.number].comment = p.comment;
        }
    }
    if (m_pParams) m_params = *m_pParams;
    return true;
}

bool CTrendChart::CanToggleExclude(int index, bool) {
    if (index < 0 || index >= static_cast<int>(m_points.size())) return false;
    return IsValidPoint(m_points[index]);
}

bool CTrendChart::IsAsleep(int minuteOfDay) const {
    const DeviceParams& p = m_pParams ? *m_pParams : m_params;
    return IsAsleepMinute(minuteOfDay, p.AwakeStart, p.AsleepStart);
}

// ---- painting --------------------------------------------------------------------

int CTrendChart::PointX(int i) const { return m_layout.plot.left + m_timeAxis.XOf(m_points[i].time, i); }

bool CTrendChart::Draw(CDC* dc) {
    if (!dc) return false;
    RECT client{};
    if (m_pHost && m_pHost->IsWindow()) m_pHost->GetClientRect(&client);
    return DrawIn(dc, client);
}

bool CTrendChart::DrawIn(CDC* dc, const RECT& client) {
    if (!dc) return false;
    try {
        SyncFromCase();
        m_timeAxis.SetIndexMode(m_nMode == TREND_BY_NUMBER);
        m_valueAxis.SetIndexMode(m_nMode == TREND_BY_NUMBER);
        m_client = client;
        const SIZE titleSize = dc->GetTextExtent(m_strYTitle);
        m_layout = ComputeTrendLayout(client, titleSize);
        const TrendLayout& l = m_layout;

        CBrush background(m_crBackground);
        CBrush* oldBrush = dc->SelectObject(&background);
        dc->Rectangle(&l.plot);
        dc->SelectObject(oldBrush);
        RECT xt = l.xTitle;
        dc->DrawText(m_strXTitle, &xt, DT_RIGHT);
        RECT yt = l.yTitle;
        dc->DrawText(m_strYTitle, &yt, DT_LEFT);
        m_valueAxis.SetRect(l.valueAxis);
        PlaceScrollBars();

        m_valueAxis.Draw(dc, l.valueAxis);
        m_timeAxis.Draw(dc, l.timeAxis);
        if (m_points.empty()) return true;

        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&l.plot);
        const bool timeModes = m_nMode == TREND_AREAS || m_nMode == TREND_BARS;
        if (timeModes) {
            const TrendThresholds th = Thresholds();
            const DeviceParams& p = m_pParams ? *m_pParams : m_params;
            BuildThresholdSteps(m_timeAxis, m_valueAxis, l.plot, m_timeAxis.FirstTick(), m_timeAxis.End(), p.AwakeStart,
                                p.AsleepStart, th, m_sysSteps, m_diaSteps);
        }
        if (m_nMode == TREND_AREAS) {
            DrawAreasAndCurves(dc);
            DrawSteps(dc, true, false);
            DrawFrame(dc);
        } else if (m_nMode == TREND_BARS) {
            DrawSteps(dc, false, true);
            DrawFrame(dc);
        } else if (m_nMode == TREND_FRAME) {
            DrawFrame(dc);
        }
        if (m_nMode == TREND_BARS || m_nMode == TREND_FRAME || m_nMode == TREND_BY_NUMBER) DrawBars(dc);
        DrawPulse(dc);
        DrawHover(dc);
        DrawHourDots(dc, client);
        dc->RestoreDC(saved);
        if (m_bDataBox) DrawDataBox(dc);
        return true;
    } catch (...) {
        return false;
    }
}

void CTrendChart::PlaceScrollBars() {
    TrendLayout& l = m_layout;
    const int h = l.valueAxis.bottom - l.valueAxis.top;
    const int ev = m_valueAxis.Extent();
    if (h < ev) {
        if (m_bVBarShown) {
            if (m_nMode == TREND_AREAS && m_pVBar && m_pVBar->IsWindow() && !m_pVBar->IsWindowVisible())
                m_pVBar->ShowWindow(SW_SHOW);
        } else {
            SetVScrollBar(l.vBar, 0, ev - h - 30, ev - h - 30, true);
            m_bVBarShown = true;
            m_valueAxis.SetScroll(0, 0, 0);
        }
    } else if (m_bVBarShown) {
        SetVScrollBar(l.vBar, 0, ev - h - 30, ev - h - 30, false);
        m_bVBarShown = false;
        m_valueAxis.SetScroll(0, 0, 0);
    }
    const int w = l.timeAxis.right - l.timeAxis.left;
    const int et = m_timeAxis.Extent();
    if (w < et) {
        if (m_bHBarShown) {
            if (m_nMode == TREND_AREAS && m_pHBar && m_pHBar->IsWindow() && !m_pHBar->IsWindowVisible())
                m_pHBar->ShowWindow(SW_SHOW);
        } else {
            SetHScrollBar(l.hBar, 0, et - w, 0, true);
            m_bHBarShown = true;
            m_valueAxis.SetScroll(0, 0, 0);
        }
    }
    if (m_bHBarShown && m_bVBarShown) l.vBar.bottom -= 20;
    if (m_nMode == TREND_AREAS) {
        MoveVScrollBar(l.vBar);
        MoveHScrollBar(l.hBar);
    }
}

void CTrendChart::FillLoad(CDC* dc, std::vector<POINT>& curve, std::vector<POINT>& steps, COLORREF red,
                           COLORREF green) {
    if (curve.size() < 2 || steps.size() < 2) return;
    const RECT& p = m_layout.plot;
    const LONG lastX = curve.back().x;
    const LONG lastStepX = steps.back().x;
    CRgn a, b;
    // Above the threshold: under the curve and over the step line.
    m_work1.assign(curve.begin(), curve.end());
    m_work1.front().y = p.bottom;
    m_work1.push_back({lastX, p.bottom});
    m_work2.assign(steps.begin(), steps.end());
    m_work2.push_back({lastStepX, p.top});
    a.CreatePolygonRgn(m_work1.data(), static_cast<int>(m_work1.size()), WINDING);
    b.CreatePolygonRgn(m_work2.data(), static_cast<int>(m_work2.size()), WINDING);
    a.CombineRgn(&a, &b, RGN_AND);
    CBrush redBrush(red);
    dc->FillRgn(&a, &redBrush);
    // Below the threshold: over the curve and under the step line.
    m_work1.assign(curve.begin(), curve.end());
    m_work1.front().y = p.top;
    m_work1.push_back({lastX, p.top});
    m_work2.assign(steps.begin(), steps.end());
    m_work2.front().y = p.bottom;
    m_work2.push_back({lastStepX, p.bottom});
    CRgn c, d;
    c.CreatePolygonRgn(m_work1.data(), static_cast<int>(m_work1.size()), WINDING);
    d.CreatePolygonRgn(m_work2.data(), static_cast<int>(m_work2.size()), WINDING);
    c.CombineRgn(&c, &d, RGN_AND);
    CBrush greenBrush(green);
    dc->FillRgn(&c, &greenBrush);
}

void CTrendChart::DrawAreasAndCurves(CDC* dc) {
    const RECT& p = m_layout.plot;
    const TrendThresholds th = Thresholds();
    int firstIncluded = -1;
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i)
        if (m_points[i].included) { firstIncluded = i; break; }
    if (firstIncluded < 0) return;  // nothing included: no curves, no areas

    m_sysCurve.clear();
    m_diaCurve.clear();
    m_sysCurve.push_back({p.left, m_valueAxis.YOf(th.awakeSys)});
    m_diaCurve.push_back({p.left, m_valueAxis.YOf(th.awakeDia)});
    const TrendPoint& first = m_points[firstIncluded];
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        const TrendPoint& pt = m_points[i];
        const TrendPoint* values = nullptr;
        if (pt.included) values = &pt;
        else if (i < firstIncluded) values = &first;
        else continue;
        const int x = PointX(i);
        m_sysCurve.push_back({x, m_valueAxis.YOf(values->systolic)});
        m_diaCurve.push_back({x, m_valueAxis.YOf(values->diastolic)});
    }
    // The areas are filled from the part of the curves the plot shows: from
    // the last point well left of it to the first well right of it. Outside
    // that, the polygons only ever cover what the plot's clip leaves out, and
    // building a region costs what its polygon holds. A curve that runs back
    // in time somewhere (readings out of order) is taken whole.
    const auto visible = [&](std::vector<POINT>& curve, std::vector<POINT>& part) {
        for (size_t i = 2; i < curve.size(); ++i)
            if (curve[i].x < curve[i - 1].x) return &curve;
        size_t a = 1, b = curve.size() - 1;
        for (size_t i = 1; i < curve.size(); ++i) {
            if (curve[i].x < p.left - 1) a = i;
            if (curve[i].x > p.right + 1) {
                b = i;
                break;
            }
        }
        part.clear();
        part.push_back(curve.front());
        part.insert(part.end(), curve.begin() + static_cast<std::ptrdiff_t>(a),
                    curve.begin() + static_cast<std::ptrdiff_t>(b) + 1);
        return &part;
    };
    FillLoad(dc, *visible(m_sysCurve, m_visible), m_sysSteps, kRed, kGreen);
    FillLoad(dc, *visible(m_diaCurve, m_visible), m_diaSteps, kRed, kGreen);

    CPen black(PS_SOLID, 1, kBlack);
    CPen* old = dc->SelectObject(&black);
    for (std::vector<POINT>* curve : {&m_sysCurve, &m_diaCurve}) {
        (*curve)[0] = {p.left, p.top};
        dc->Polyline(curve->data(), static_cast<int>(curve->size()));
    }
    dc->SelectObject(old);
}

void CTrendChart::DrawSteps(CDC* dc, bool skipStart, bool diastolicFirst) {
    CPen pen(PS_SOLID, 1, kStepColour);
    CPen* old = dc->SelectObject(&pen);
    const int from = skipStart ? 1 : 0;
    std::vector<POINT>* order[2] = {&m_sysSteps, &m_diaSteps};
    if (diastolicFirst) std::swap(order[0], order[1]);
    for (std::vector<POINT>* steps : order) {
        const int n = static_cast<int>(steps->size()) - from;
        if (n >= 2) dc->Polyline(steps->data() + from, n);
    }
    dc->SelectObject(old);
}

void CTrendChart::DrawFrame(CDC* dc) {
    const RECT& p = m_layout.plot;
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(p.right - 1, p.top);
    dc->LineTo(p.right - 1, p.bottom);
    dc->MoveTo(p.left, p.top);
    dc->LineTo(p.left, p.bottom);
    dc->SelectObject(old);
}

void CTrendChart::DrawBars(CDC* dc) {
    const RECT& p = m_layout.plot;
    // Each bar is three strokes (the bar and its two ticks), all of them one
    // call: the clip and the pen are set once for the whole trend.
    m_work1.clear();
    m_runs.clear();
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        const TrendPoint& pt = m_points[i];
        if (!pt.included) continue;
        const int x = PointX(i);
        if (x < p.left || x >= p.right) continue;
        const int ys = m_valueAxis.YOf(pt.systolic), yd = m_valueAxis.YOf(pt.diastolic);
        m_work1.insert(m_work1.end(), {{x, ys}, {x, yd}, {x - 2, ys}, {x + 3, ys}, {x - 2, yd}, {x + 3, yd}});
        m_runs.insert(m_runs.end(), {2, 2, 2});
    }
    if (m_runs.empty()) return;
    CPen pen(PS_SOLID, 1, kBarColour);
    CPen* old = dc->SelectObject(&pen);
    dc->PolyPolyline(m_work1.data(), m_runs.data(), static_cast<int>(m_runs.size()));
    dc->SelectObject(old);
}

void CTrendChart::DrawPulse(CDC* dc) {
    COleDateTime latest(0.0);
    const bool inTime = m_nMode == TREND_AREAS || m_nMode == TREND_BARS;
    m_work1.clear();
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        const TrendPoint& pt = m_points[i];
        if (inTime && !(pt.time > latest)) continue;
        if (pt.time > latest) latest = pt.time;
        if (!pt.included) continue;
        m_work1.push_back({PointX(i), m_valueAxis.YOf(pt.pulse)});
    }
    if (m_work1.size() < 2) return;
    CPen pen(PS_SOLID, 1, kPulseColour);
    CPen* old = dc->SelectObject(&pen);
    dc->Polyline(m_work1.data(), static_cast<int>(m_work1.size()));
    dc->SelectObject(old);
}

void CTrendChart::DrawHover(CDC* dc) {
    const int n = static_cast<int>(m_points.size());
    if (m_nHover < 0 || m_nHover >= n || m_nLastHover < 0 || m_nLastHover >= n) return;
    const RECT& p = m_layout.plot;
    const int x = PointX(m_nHover);
    if (x < p.left || x >= p.right) return;
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, p.top);
    dc->LineTo(x, p.bottom);
    dc->SelectObject(old);
}

void CTrendChart::DrawHourDots(CDC* dc, const RECT& client) {
    if (m_timeAxis.IsIndexMode()) return;
    const COleDateTime t0 = m_timeAxis.FirstTick();
    const COleDateTime tEnd = m_timeAxis.End();
    if (t0.GetStatus() != COleDateTime::valid || tEnd.GetStatus() != COleDateTime::valid) return;
    if (!(static_cast<double>(tEnd - t0) * 86400.0 < 86400.0)) return;
    const int low = m_valueAxis.GetBottomLabel(), high = m_valueAxis.GetTopLabel();
    if (low < 0 || high < low) return;
    const RECT& p = m_layout.plot;
    COleDateTime hour;
    hour.SetDateTime(t0.GetYear(), t0.GetMonth(), t0.GetDay(), t0.GetHour(), 0, 0);
    if (hour < t0) hour += COleDateTimeSpan(0, 1, 0, 0);
    // A dot is a stroke of one pixel; all of them are one call.
    m_work1.clear();
    m_runs.clear();
    for (int v = low; v <= high; v += 10) {
        const int y = m_valueAxis.YOf(v);
        if (y < p.top || y > p.bottom) continue;
        for (COleDateTime t = hour; !(t > tEnd); t += COleDateTimeSpan(0, 1, 0, 0)) {
            const int x = p.left - client.left + m_timeAxis.XOf(t, 0);
            m_work1.insert(m_work1.end(), {{x, y}, {x + 1, y + 1}});
            m_runs.push_back(2);
        }
    }
    if (m_runs.empty()) return;
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* old = dc->SelectObject(&pen);
    dc->PolyPolyline(m_work1.data(), m_runs.data(), static_cast<int>(m_runs.size()));
    dc->SelectObject(old);
}

void CTrendChart::DrawDataBox(CDC* dc) {
    if (m_nLastHover < 0 || m_nLastHover >= static_cast<int>(m_points.size())) return;
    const TrendPoint& pt = m_points[m_nLastHover];
    const RECT& p = m_layout.plot;
    RECT box{p.left + 100, p.top - 39, p.right - 60, p.top + 1};
    dc->Rectangle(&box);
    RECT band{box.left + 2, box.top + 2, box.right - 1, box.bottom - 20};
    dc->FillSolidRect(&band, kBoxBand);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);

    CString values[6];
    values[0].Format(u"%d", pt.number + 1);
    values[1].Format(u"%04d-%02d-%02d", pt.time.GetYear(), pt.time.GetMonth(), pt.time.GetDay());
    values[2].Format(u"%02d:%02d", pt.time.GetHour(), pt.time.GetMinute());
    values[3].Format(u"% 3d/% 3d", pt.systolic, pt.diastolic);
    values[4].Format(u"% 3d", pt.pulse);
    values[5] = pt.included ? pt.comment : g_Language.Translate(u"Menu Setting", u"IDS_EXCLUDED");
    static const struct { int offset; const char16_t* section; const char16_t* key; } kColumns[6] = {
        {0, u"Menu Setting", u"IDS_NUM"},
        {70, u"Menu Setting", u"IDS_DATE"},
        {90, u"Message Setting", u"IDS_TIMES"},
        {60, u"Menu Setting", u"IDS_HP_COMPRESS"},
        {120, u"Menu Setting", u"IDS_HEART_RATE_TREND"},
        {60, u"Menu Setting", u"IDS_COMMENTS"},
    };
    int x = box.left + 3;
    const int y = box.top + 2;
    for (int c = 0; c < 6; ++c) {
        x += kColumns[c].offset;
        dc->TextOut(x, y, g_Language.Translate(kColumns[c].section, kColumns[c].key));
        dc->TextOut(x, y + 20, values[c]);
    }
    dc->SetTextAlign(oldAlign);
    dc->SetBkMode(oldMode);
}

// ---- invalidation --------------------------------------------------------------

RECT CTrendChart::PlotLessBars() const {
    RECT r = m_layout.plot;
    if (m_bVBarShown) r.right -= kBarWidth;
    if (m_bHBarShown) r.bottom -= kBarHeight;
    return r;
}

RECT CTrendChart::DataBoxArea() const {
    RECT r = PlotLessBars();
    r.top -= 100;
    return r;
}

void CTrendChart::Invalidate(const RECT& r, bool erase) {
    if (m_pHost && m_pHost->IsWindow()) m_pHost->InvalidateRect(&r, erase ? TRUE : FALSE);
}

void CTrendChart::InvalidateHost(bool erase) {
    if (m_pHost && m_pHost->IsWindow()) m_pHost->Invalidate(erase ? TRUE : FALSE);
}

// ---- scroll bars -------------------------------------------------------------------

void CTrendChart::SetHScrollRange(int minimum, int maximum) {
    m_nHMin = minimum;
    const int extent = m_timeAxis.Extent();
    const int width = m_layout.plot.right - m_layout.plot.left;
    // An axis without extent (readings within the same minute) shows all of it.
    m_nHPage = extent > 0 ? static_cast<int>(static_cast<long long>(maximum - minimum) * width / extent) : 0;
    m_nHMax = maximum + m_nHPage;
    if (m_pHBar && m_pHBar->IsWindow()) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = minimum;
        si.nMax = m_nHMax;
        si.nPage = static_cast<UINT>(std::max(0, m_nHPage));
        m_pHBar->SetScrollInfo(&si, TRUE);
    }
}

void CTrendChart::SetHScrollBar(const RECT& r, int minimum, int maximum, int position, bool show) {
    if (m_nMode != TREND_AREAS) return;
    if (m_pHBar && m_pHBar->IsWindow()) {
        m_pHBar->MoveWindow(&r);
        m_pHBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
        m_pHBar->SetScrollRange(minimum, maximum, TRUE);
        if (position >= 0) m_pHBar->SetScrollPos(position, TRUE);
    }
    SetHScrollRange(minimum, maximum);
}

void CTrendChart::MoveHScrollBar(const RECT& r) {
    if (m_nMode != TREND_AREAS) return;
    if (m_pHBar && m_pHBar->IsWindow()) m_pHBar->MoveWindow(&r);
}

void CTrendChart::SetVScrollBar(const RECT& r, int minimum, int maximum, int position, bool show) {
    if (m_nMode != TREND_AREAS) return;
    m_nVMin = minimum;
    m_nVMax = maximum;
    if (m_pVBar && m_pVBar->IsWindow()) {
        m_pVBar->MoveWindow(r.left + 1, r.top - 1, r.right - r.left - 2, r.bottom - r.top + 1);
        m_pVBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
        m_pVBar->SetScrollRange(minimum, maximum, TRUE);
        if (position >= 0) m_pVBar->SetScrollPos(position, TRUE);
    }
}

void CTrendChart::SetVScrollRange(int minimum, int maximum) {
    if (m_pVBar && m_pVBar->IsWindow()) m_pVBar->SetScrollRange(minimum, maximum, TRUE);
}

void CTrendChart::MoveVScrollBar(const RECT& r) {
    if (m_nMode != TREND_AREAS) return;
    if (m_pVBar && m_pVBar->IsWindow())
        m_pVBar->MoveWindow(r.left + 1, r.top - 1, r.right - r.left - 2, r.bottom - r.top + 1);
}

void CTrendChart::ApplyHScroll(int minimum, int limit, int position) {
    m_timeAxis.SetScroll(minimum, limit, position);
    Invalidate(PlotLessBars(), false);
    Invalidate(m_layout.timeAxis, false);
}

void CTrendChart::ApplyVScroll(int minimum, int limit, int position) {
    m_valueAxis.SetScroll(minimum, limit, position);
    Invalidate(PlotLessBars(), false);
    Invalidate(m_layout.valueAxis, false);
}

void CTrendChart::PreviewTimeZoom(double factor) {
    m_timeAxis.SetBase(factor);
    Invalidate(PlotLessBars(), false);
    Invalidate(m_layout.timeAxis, false);
}

void CTrendChart::PreviewValueZoom(double factor) {
    m_valueAxis.SetBase(factor);
    Invalidate(PlotLessBars(), false);
    Invalidate(m_layout.valueAxis, false);
}

void CTrendChart::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || !m_pHBar || !m_pHBar->IsWindow() || bar->m_hWnd != m_pHBar->m_hWnd) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    m_pHBar->GetScrollInfo(&si, SIF_ALL);
    const int minimum = si.nMin;
    const int limit = m_pHBar->GetScrollLimit();
    int p = m_pHBar->GetScrollPos();
    const int line = std::max(1, (si.nMax - si.nMin) / 20);
    const int page = static_cast<int>(si.nPage);
    switch (code) {
    case SB_LINELEFT: if (p > minimum) p = std::max(minimum, p - line); break;
    case SB_LINERIGHT: if (p < limit) p = std::min(limit, p + 5); break;
    case SB_PAGELEFT: if (p > minimum) p = std::max(minimum, p - page); break;
    case SB_PAGERIGHT: if (p < limit) p = std::min(limit, p + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = static_cast<int>(pos); if (p < 0) p = limit; break;
    case SB_LEFT: p = minimum; break;
    case SB_RIGHT: p = limit; break;
    default: break;
    }
    m_pHBar->SetScrollPos(p, TRUE);
    ApplyHScroll(minimum, limit, p);
}

void CTrendChart::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || !m_pVBar || !m_pVBar->IsWindow() || bar->m_hWnd != m_pVBar->m_hWnd) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    m_pVBar->GetScrollInfo(&si, SIF_ALL);
    const int minimum = si.nMin;
    const int limit = m_pVBar->GetScrollLimit();
    int p = m_pVBar->GetScrollPos();
    const int line = std::max(1, (si.nMax - si.nMin) / 20);
    const int page = static_cast<int>(si.nPage);
    switch (code) {
    case SB_LINEUP: if (p > minimum) p = std::max(minimum, p - line); break;
    case SB_LINEDOWN: if (p < limit) p = std::min(limit, p + line); break;
    case SB_PAGEUP: if (p > minimum) p = std::max(minimum, p - page); break;
    case SB_PAGEDOWN: if (p < limit) p = std::min(limit, p + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = static_cast<int>(pos); break;
    case SB_TOP: p = minimum; break;
    case SB_BOTTOM: p = limit; break;
    default: break;
    }
    m_pVBar->SetScrollPos(p, TRUE);
    ApplyVScroll(minimum, limit, p);
}

// ---- pointer -----------------------------------------------------------------------

int CTrendChart::HitTest(int x, int y) const {
    const RECT& p = m_layout.plot;
    if (!InRect(p, x, y)) return -1;
    SetShape(IDC_CROSS);
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        const int px = PointX(i);
        if (m_nMode == TREND_BY_NUMBER ? px < 0 : (px < 0 || px > p.right)) continue;
        const int d = std::abs(px - x);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CTrendChart::OnMouseMove(UINT flags, int x, int y) {
    const TrendLayout& l = m_layout;
    if (InRect(l.valueAxis, x, y) || m_nValueDragY != -1) {
        if (m_nMode != TREND_AREAS) return;
        SetShape(IDC_SIZENS);
        if (flags == MK_LBUTTON && m_nValueDragY != -1 && y != m_nValueDragY) {
            const int denominator = l.valueAxis.bottom - m_nValueDragY;
            if (denominator == 0) return;
            PreviewValueZoom(static_cast<double>(l.valueAxis.bottom - y) / denominator);
            const int h = l.valueAxis.bottom - l.valueAxis.top;
            int oldMax = 0, oldMin = 0;
            if (m_pVBar && m_pVBar->IsWindow()) m_pVBar->GetScrollRange(&oldMin, &oldMax);
            const int newMax = m_valueAxis.Extent() - h;
            SetVScrollRange(0, newMax);
            m_valueAxis.ScrollBy(-std::abs(oldMax - newMax));
            if (m_pVBar && m_pVBar->IsWindow())
                m_pVBar->SetScrollPos(std::max(0, m_pVBar->GetScrollPos() + (newMax - oldMax)), TRUE);
        }
        return;
    }
    if (InRect(l.timeAxis, x, y) || m_nTimeDragX != -1) {
        if (m_nMode != TREND_AREAS) return;
        SetShape(IDC_SIZEWE);
        if (flags == MK_LBUTTON && m_nTimeDragX != -1 && x != m_nTimeDragX) {
            const int denominator = m_nTimeDragX - l.timeAxis.left;
            if (denominator == 0) return;
            PreviewTimeZoom(static_cast<double>(x - l.timeAxis.left) / denominator);
            const int w = l.timeAxis.right - l.timeAxis.left;
            const int et = m_timeAxis.Extent();
            int oldMin = 0, oldMax = m_nHMax;
            if (m_pHBar && m_pHBar->IsWindow()) m_pHBar->GetScrollRange(&oldMin, &oldMax);
            SetHScrollRange(0, et - w);
            if (m_nHMax < oldMax) {
                m_timeAxis.ScrollBack(oldMax - m_nHMax);
                if (m_pHBar && m_pHBar->IsWindow()) {
                    int p = std::max(0, m_pHBar->GetScrollPos() + (m_nHMax - oldMax));
                    if (p > m_nHMax) p = m_nHMax - m_nHPage;
                    m_pHBar->SetScrollPos(p, TRUE);
                }
            }
            if (w < et && !m_bHBarShown) {
                SetHScrollBar(l.hBar, 0, et - w, 0, true);
                m_bHBarShown = true;
            } else if (w >= et && m_bHBarShown) {
                SetHScrollBar(l.hBar, 0, et - w, 0, false);
                m_bHBarShown = false;
            }
        }
        return;
    }
    SetShape(IDC_ARROW);
    const int h = HitTest(x, y);
    m_nHover = h;
    if (h >= 0 && h != m_nLastHover) {
        m_bDataBox = true;
        Invalidate(DataBoxArea(), false);
        m_nLastHover = h;
    } else if (m_bDataBox && h == -1) {
        m_bDataBox = false;
        Invalidate(DataBoxArea(), false);
    }
}

void CTrendChart::OnLButtonDown(UINT flags, int x, int y) {
    const int i = HitTest(x, y);
    if (i >= 0) {
        TrendPoint& pt = m_points[i];
        if (std::abs(PointX(i) - x) <= kClickReach && CanToggleExclude(i, !pt.included)) {
            pt.included = pt.included ? 0 : 1;
            m_bDataBox = true;
            m_nLastHover = i;
            Invalidate(DataBoxArea(), false);
            Invalidate(PlotLessBars(), false);
            WriteBackToCase();
        }
        if (m_pHost && m_pHost->IsWindow()) m_pHost->SetCapture();
        SetShape(IDC_CROSS);
    }
    const TrendLayout& l = m_layout;
    if (InRect(l.valueAxis, x, y)) {
        if (m_nMode == TREND_AREAS) {
            if (m_pHost && m_pHost->IsWindow()) m_pHost->SetCapture();
            m_nValueDragY = y;
            SetShape(IDC_SIZENS);
        }
    } else {
        m_nValueDragY = -1;
    }
    if (InRect(l.timeAxis, x, y)) {
        if (m_nMode == TREND_AREAS) {
            if (m_pHost && m_pHost->IsWindow()) m_pHost->SetCapture();
            m_nTimeDragX = x;
            SetShape(IDC_SIZEWE);
        }
    } else {
        m_nTimeDragX = -1;
    }
}

void CTrendChart::OnLButtonUp(UINT flags, int x, int y) {
    CWnd::ReleaseCapture();
    const TrendLayout& l = m_layout;
    if (m_nValueDragY != -1 && y != m_nValueDragY && l.valueAxis.bottom != m_nValueDragY) {
        m_valueAxis.Zoom(static_cast<double>(l.valueAxis.bottom - y) / (l.valueAxis.bottom - m_nValueDragY));
        m_valueAxis.SetBase(1.0);
        Invalidate(PlotLessBars(), false);
    }
    if (m_nTimeDragX != -1 && x != m_nTimeDragX && m_nTimeDragX != l.timeAxis.left) {
        m_timeAxis.Zoom(static_cast<double>(x - l.timeAxis.left) / (m_nTimeDragX - l.timeAxis.left));
        m_timeAxis.SetBase(1.0);
        Invalidate(PlotLessBars(), false);
    }
    m_nValueDragY = -1;
    m_nTimeDragX = -1;
}
