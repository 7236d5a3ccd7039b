/*
 * Shows a movable time window over a recording of oxygen saturation and pulse, with event boxes, a
 * pointer read-out and a limit line. SetSamples fixes the start and end times and notes whether
 * the sample times are in order; SetWindow and the scroll methods then change which seconds are
 * visible. DrawIn computes the layout and stores the plot rectangle, on which XOf, the two Y
 * scales, hit testing and mouse invalidation depend, so those are meaningful after a first paint.
 * Samples, events and criteria are read through pointers that must stay valid, while the device
 * parameters are copied. For ordered samples binary searches limit the work to the visible part.
 */
#include "charts/SpO2Chart.h"

#include <algorithm>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "charts/SpO2Dialogs.h"
#include "config/SpO2Criteria.h"
#include "platform/DateTime.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"

namespace {
// COLORREF order is 0x00BBGGRR, so 0xFFFF00 is cyan and 0x0000FF is red.
constexpr COLORREF kCyan = 0xFFFF00;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kRed = 0x0000FF;
// Just below 0.04: a 1000-pixel client gets a 39-pixel margin, not 40.
constexpr double kSideMargin = 0.03999999999999998;

CString Num(int v) {
    CString s;
    s.Format(u"%d", v);
    return s;
}
}  // namespace

// A 1000 x 800 client gives a background down to 744, a header from 8 to 40, a value strip from 40
// to 72 and a plot from (39, 100) to (961, 704). The gap above the plot holds the axis captions,
// the 40 pixels below it the time labels.
SpO2ChartLayout ComputeSpO2Layout(const RECT& c) {
    const int w = c.right - c.left;
    const int h = c.bottom - c.top;
    SpO2ChartLayout l;
    l.background = {c.left, c.top, c.right, static_cast<LONG>(c.bottom - h * 0.07)};
    const int margin = static_cast<int>(w * kSideMargin);
    l.header.left = c.left + margin;
    l.header.right = c.right - margin;
    l.header.top = static_cast<LONG>(c.top + h * 0.01);
    l.header.bottom = static_cast<LONG>(l.header.top + h * 0.04);
    l.values = {l.header.left, l.header.bottom, l.header.right, static_cast<LONG>(l.header.bottom + h * 0.04)};
    l.plot = {l.header.left, l.values.top + 60, l.header.right, l.background.bottom - 40};
    return l;
}

// Keeps the labels few at the usual lengths: a 600-second window gets one a minute, a 3600-second
// window one every five minutes.
int SpO2TickInterval(int windowSeconds) {
    if (windowSeconds <= 60) return 10;
    if (windowSeconds <= 600) return 60;
    if (windowSeconds <= 3600) return 300;
    return 3600;
}

// A tm counts years from 1900 and months from 0, hence the two subtractions. With tm_isdst at 0,
// mktime reads the fields as standard time.
time_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = 0;
    return mktime(&t);
}

struct tm LocalTimeField(time_t t) {
    struct tm out{};
    // localtime_r fills the caller's own struct, so two results can be held at once, unlike with
    // localtime's shared buffer.
    localtime_r(&t, &out);
    return out;
}

// For 10:07:30 and an interval of 60, within is 450 and up is 509 / 60 * 60 = 480, so the first
// tick is 10:08:00; an interval of 300 gives 10:10:00.
time_t SpO2FirstTick(time_t windowStart, int interval) {
    struct tm t = LocalTimeField(windowStart);
    // Hour ticks are rounded down instead, so the first one may lie before the window; the drawing
    // loop skips it.
    if (interval >= 3600) {
        t.tm_min = 0;
        t.tm_sec = 0;
    } else {
        // seconds of the hour rounded up; 60 or more carries into the minutes
        const int within = t.tm_min * 60 + t.tm_sec;
        const int up = (within + interval - 1) / interval * interval;
        t.tm_min = up / 60;
        t.tm_sec = up % 60;
    }
    // With -1 mktime works out daylight saving for that time itself, in keeping with the local
    // fields taken apart above.
    t.tm_isdst = -1;
    return mktime(&t);
}

CSpO2TrendChart::CSpO2TrendChart(CWnd* host) : m_pHost(host) { SetWindow(600, 10); }

// Keeps a pointer to the vector but copies the parameters. The end time and the order flag are
// derived once here, so a change to the samples needs another call. The window returns to the
// start of the recording.
bool CSpO2TrendChart::SetSamples(const std::vector<SpO2Sample>* samples, const DeviceParams& params) {
    if (!samples) return false;
    m_pSamples = samples;
    if (&params != &m_params) m_params = params;
    m_tStart = MakeLocalTime(m_params.YearBegin, m_params.MonthBegin, m_params.DayBegin, m_params.HourBegin,
                             m_params.MinBegin, 0) +
               m_params.SecBegin;
    // Sample times are seconds from the start. An empty list makes end equal to start, so no time
    // tick is drawn.
    m_tEnd = samples->empty() ? m_tStart : m_tStart + samples->back().seconds;
    m_tWindowStart = m_tStart;
    // is_sorted accepts equal times, so the flag means never falling. HitSample, GetVisibleRange
    // and CurveSpan rely on it for their binary searches.
    m_bIncreasing = std::is_sorted(samples->begin(), samples->end(),
                                   [](const SpO2Sample& a, const SpO2Sample& b) { return a.seconds < b.seconds; });
    return true;
}

bool CSpO2TrendChart::SetEventLists(const std::vector<SpO2Event>* spo2, const std::vector<SpO2Event>* pulse) {
    // One null list rejects the call and leaves both earlier lists in place.
    if (!spo2 || !pulse) return false;
    m_pSpO2Events = spo2;
    m_pPulseEvents = pulse;
    return true;
}

void CSpO2TrendChart::SetParameterSets(const SpO2Criteria* spo2, const PRCriteria* pulse) {
    m_pSpO2Criteria = spo2;
    m_pPRCriteria = pulse;
}

// The length must be positive because XOf divides by it. Steps may be 0: the scroll and step
// methods test for that before dividing. Hours and minutes are kept to fill the dialog later, so
// 600 seconds becomes 0 and 10.
bool CSpO2TrendChart::SetWindow(int seconds, int steps) {
    if (seconds <= 0) return false;
    m_nWindow = seconds;
    m_nSteps = steps;
    m_nAllData = 0;
    m_nHours = seconds / 3600;
    m_nMinutes = seconds % 3600 / 60;
    return true;
}

// Cancel or an unusable length returns false with window, steps and dialog values unchanged, since
// the members are written after the last test.
bool CSpO2TrendChart::ChooseWindow() {
    CResolutionDlg dlg(m_pHost);
    dlg.m_strHours.Format(u"%d", m_nHours);
    dlg.m_strMinutes.Format(u"%d", m_nMinutes);
    dlg.m_nAllData = m_nAllData;
    if (dlg.DoModal() != IDOK) return false;
    const auto number = [](const CString& t) {
        // Copies the 16-bit characters into a wide string for wcstol, which yields 0 for text
        // without a leading number.
        const std::wstring w(t.GetString(), t.GetString() + t.GetLength());
        return static_cast<int>(std::wcstol(w.c_str(), nullptr, 10));
    };
    const int hours = number(dlg.m_strHours);
    const int minutes = number(dlg.m_strMinutes);
    const int length = dlg.m_nAllData ? static_cast<int>(m_tEnd - m_tStart) : hours * 3600 + minutes * 60;
    // A zero length would leave nothing to scale the time axis by: keep the old window.
    if (length <= 0) return false;
    m_nWindow = length;
    // At the upper limit of the middle range a step equals a tick interval: 600 / 10 = 60. An hour
    // matches too, with 3600 / 12 = 300.
    m_nSteps = length <= 60 ? 5 : (length <= 600 ? 10 : 12);
    m_nHours = hours;
    m_nMinutes = minutes;
    m_nAllData = dlg.m_nAllData;
    return true;
}

// -1 stands for a window or step count of zero, and guards the division.
int CSpO2TrendChart::StepSeconds() const { return m_nWindow == 0 || m_nSteps == 0 ? -1 : m_nWindow / m_nSteps; }
int CSpO2TrendChart::WindowSeconds() const { return m_nWindow == 0 || m_nSteps == 0 ? -1 : m_nWindow; }

// A move past the beginning is cut to the start, and the result is true even if nothing moved.
bool CSpO2TrendChart::ScrollLeft(int by) {
    m_tWindowStart -= by;
    if (m_tWindowStart < m_tStart) m_tWindowStart = m_tStart;
    return true;
}
bool CSpO2TrendChart::ScrollRight(int by) {
    // Unlike to the left, a move too far is refused whole and not shortened. The window's start,
    // not its end, is compared, so the last page may be partly empty.
    if (m_tWindowStart + by > m_tEnd) return false;
    m_tWindowStart += by;
    return true;
}
bool CSpO2TrendChart::ScrollLeftStep() { return ScrollLeft(m_nSteps ? m_nWindow / m_nSteps : 0); }
bool CSpO2TrendChart::ScrollLeftPage() { return ScrollLeft(m_nWindow); }
bool CSpO2TrendChart::ScrollRightStep() { return ScrollRight(m_nSteps ? m_nWindow / m_nSteps : 0); }
bool CSpO2TrendChart::ScrollRightPage() { return ScrollRight(m_nWindow); }

// Maps 70 to the plot's bottom and 100 to one pixel below its top. With a plot from 100 to 704, 85
// gives 704 - 603 * 15 / 30 = 402.5, cut to 402. Values outside 70 to 100 land outside the plot
// and are left to the clip.
int CSpO2TrendChart::YOfSpO2(int v) const {
    const RECT& p = m_rcPlot;
    return static_cast<int>(p.bottom - static_cast<double>(p.bottom - p.top - 1) * (v - 70) / 30);
}
// The same scale for the pulse, with 30 at the bottom and 255 at the top, a span of 225.
int CSpO2TrendChart::YOfPulse(int v) const {
    const RECT& p = m_rcPlot;
    return static_cast<int>(p.bottom - static_cast<double>(p.bottom - p.top - 1) * (v - 30) / 225);
}
// The window's start falls on the left edge and its end on the right edge; times outside give x
// beyond the plot, because nothing is clamped here. The fraction is kept so that HitSample can
// compare distances below a pixel.
double CSpO2TrendChart::XOf(time_t t) const {
    const RECT& p = m_rcPlot;
    return p.left + static_cast<double>(p.right - p.left) / m_nWindow * static_cast<double>(t - m_tWindowStart);
}

void CSpO2TrendChart::OnMouseMove(UINT, int x, int y) {
    m_nPointerX = x;
    m_nPointerY = y;
    if (!m_pHost) return;
    m_pHost->InvalidateRect(&m_rcPlot, TRUE);
    // The read-out of the sample under the pointer stands above the plot, so this strip has to be
    // repainted along with it.
    const RECT strip{m_rcPlot.left, 30, m_rcPlot.right, m_rcPlot.top};
    m_pHost->InvalidateRect(&strip, TRUE);
}

// Returns a sample index, or -1 without samples, for an x outside the plot, or when the nearest
// sample itself lies outside the plot.
int CSpO2TrendChart::HitSample(int x) const {
    if (!m_pSamples || m_pSamples->empty() || x < m_rcPlot.left || x > m_rcPlot.right) return -1;
    const auto& s = *m_pSamples;
    auto sx = [&](size_t i) { return XOf(m_tStart + s[i].seconds); };
    // Also a limit: a sample 9999 pixels or more away is never chosen.
    double best = 9999;
    int index = -1;
    double bestX = 0;
    auto consider = [&](size_t i) {
        const double d = std::abs(sx(i) - x);
        // The strict comparison lets the first of two equally near samples win, in the full scan
        // as well.
        if (d < best) {
            best = d;
            index = static_cast<int>(i);
            bestX = sx(i);
        }
    };
    if (m_bIncreasing) {
        // The nearest sample is the first at or after x, or the one before it;
        // of equal distances the earlier sample wins.
        auto at = std::partition_point(s.begin(), s.end(),
                                       [&](const SpO2Sample& v) { return XOf(m_tStart + v.seconds) < x; });
        const size_t after = static_cast<size_t>(at - s.begin());
        if (after > 0) consider(after - 1);
        if (after < s.size()) consider(after);
    } else {
        for (size_t i = 0; i < s.size(); ++i) consider(i);
    }
    // In a gap wider than the window the nearest sample can be off screen; it must not be
    // reported.
    if (index < 0 || bestX < m_rcPlot.left || bestX > m_rcPlot.right) return -1;
    return index;
}

// Each output pointer may be null. The result is true whenever samples exist, even if no pair lies
// in the window; first and last then stay -1, so callers must check them. Without samples the
// offset is not written.
bool CSpO2TrendChart::GetVisibleRange(int* first, int* last, int* offset, int* length) const {
    if (first) *first = -1;
    if (last) *last = -1;
    if (length) *length = m_nWindow;
    if (!m_pSamples || m_pSamples->empty()) return false;
    const auto& s = *m_pSamples;
    const time_t windowEnd = m_tWindowStart + m_nWindow;
    // Pairs (i - 1, i) that lie in the window. With increasing times they run
    // from the first sample at or after the window's start to the last one at
    // or before its end.
    if (m_bIncreasing) {
        auto lo = std::partition_point(s.begin(), s.end(),
                                       [&](const SpO2Sample& v) { return m_tStart + v.seconds < m_tWindowStart; });
        // Uses <= so that a sample exactly at the window's end counts. Searching from lo keeps hi
        // from falling before it.
        auto hi = std::partition_point(lo, s.end(),
                                       [&](const SpO2Sample& v) { return m_tStart + v.seconds <= windowEnd; });
        // A single visible sample makes no pair, so it leaves both indexes at -1.
        if (hi - lo >= 2) {
            if (first) *first = static_cast<int>(lo - s.begin());
            if (last) *last = static_cast<int>(hi - s.begin()) - 1;
        }
    } else {
        bool found = false;
        for (size_t i = 1; i < s.size(); ++i) {
            const time_t prev = m_tStart + s[i - 1].seconds;
            const time_t own = m_tStart + s[i].seconds;
            // For unordered times first comes from the earliest matching pair and last from the
            // latest, so samples between them may lie outside the window.
            if (prev >= m_tWindowStart && own <= windowEnd) {
                if (last) *last = static_cast<int>(i);
                if (!found && first) *first = static_cast<int>(i - 1);
                found = true;
            }
        }
    }
    // The difference of two COleDateTime values is in days, hence the factor 86400. The small
    // addend keeps a product such as 599.9999999 from being cut to 599.
    if (offset) {
        const COleDateTime begin(m_params.YearBegin, m_params.MonthBegin, m_params.DayBegin, m_params.HourBegin,
                                 m_params.MinBegin, m_params.SecBegin);
        const struct tm w = LocalTimeField(m_tWindowStart);
        const COleDateTime at(w.tm_year + 1900, w.tm_mon + 1, w.tm_mday, w.tm_hour, w.tm_min, w.tm_sec);
        *offset = static_cast<int>(static_cast<double>(at - begin) * 86400 + 5.787037037037037e-6);
    }
    return true;
}

// Boxes fill the upper half of the plot when above is true, otherwise the lower half, so the two
// event lists never cover each other.
void CSpO2TrendChart::DrawEvents(CDC* dc, const std::vector<SpO2Event>& events, COLORREF colour, bool above) {
    const RECT& p = m_rcPlot;
    CBrush brush(colour);
    for (const SpO2Event& e : events) {
        // Whole seconds: 12500 ms becomes 12 and 47900 ms becomes 47, so the label reads 35s.
        const time_t ts = m_tStart + e.startMs / 1000;
        const time_t te = m_tStart + e.endMs / 1000;
        int x1 = static_cast<int>(XOf(ts));
        int x2 = static_cast<int>(XOf(te));
        // Clamping puts both ends of an event outside the window on the same edge, and the
        // equality test below then drops it. An event narrower than one pixel is dropped too.
        x1 = x1 < p.left ? p.left : (x1 > p.right ? p.right : x1);
        x2 = x2 < p.left ? p.left : (x2 > p.right ? p.right : x2);
        if (x1 == x2) continue;
        CBrush* old = dc->SelectObject(&brush);
        const COLORREF oldText = dc->SetTextColor(kWhite);
        CString duration;
        // Taken from the unclamped times, so a box cut off by the window still shows the full
        // duration.
        duration.Format(u"%ds", static_cast<int>(te - ts));
        if (above) {
            // Upper labels are placed upward from the box's lower edge, lower labels downward from
            // its top edge, so both sets stay near the middle of the plot.
            const int m = p.top + (p.bottom - p.top) / 2;
            dc->Rectangle(x1, p.top + 1, x2, m - 2);
            dc->TextOut(x1, m - 2 - 84, CString(u"Des:"));
            dc->TextOut(x1, m - 2 - 64, Num(e.drop));
            dc->TextOut(x1, m - 2 - 44, CString(u"Time:"));
            dc->TextOut(x1, m - 2 - 24, duration);
        } else {
            const int n = p.bottom - (p.bottom - p.top) / 2;
            dc->Rectangle(x1, n + 2, x2, p.bottom - 1);
            // The sign gives the direction, a positive drop reading as a rise, and the number is
            // printed without it.
            dc->TextOut(x1, n + 2 + 24, CString(e.drop > 0 ? u"Asc:" : u"Des:"));
            dc->TextOut(x1, n + 2 + 44, Num(std::abs(e.drop)));
            dc->TextOut(x1, n + 2 + 64, CString(u"Time:"));
            dc->TextOut(x1, n + 2 + 84, duration);
        }
        dc->SetTextColor(oldText);
        dc->SelectObject(old);
    }
}

// Cuts to whole pixels exactly as DrawCurveSpan does, so the search and the drawing agree on what
// is visible. The samples must be set.
int CSpO2TrendChart::SampleX(size_t i) const {
    return static_cast<int>(XOf(m_tStart + (*m_pSamples)[i].seconds));
}

// Returns a half-open range of segment numbers, where segment i joins samples i - 1 and i.
// Unordered samples get the full range, because a binary search would miss segments there. With x
// at 10, 30, 50, 70, 90 and a clip from 40 to 60 the result is {2, 4}: the segments 30-50 and
// 50-70.
std::pair<size_t, size_t> CSpO2TrendChart::CurveSpan() const {
    if (!m_pSamples) return {1, 1};
    const size_t n = m_pSamples->size();
    if (!m_bIncreasing || n < 2) return {1, std::max<size_t>(n, 1)};
    // x never falls as the samples go on, so a segment i-1..i is out of the
    // clip (the plot less its frame) when its end lies left of it or its start
    // right of it.
    const int left = m_rcPlot.left + 1, right = m_rcPlot.right - 1;
    size_t lo = 1, hi = n;
    {
        size_t a = 1, b = n;  // first i with x(i) >= left
        while (a < b) {
            const size_t m = a + (b - a) / 2;
            if (SampleX(m) < left) a = m + 1;
            else b = m;
        }
        lo = a;
    }
    {
        // Tests the segment's start, so one that begins inside the clip and ends beyond it is
        // kept.
        size_t a = lo, b = n;  // first i with x(i - 1) >= right
        while (a < b) {
            const size_t m = a + (b - a) / 2;
            if (SampleX(m - 1) < right) a = m + 1;
            else b = m;
        }
        hi = a;
    }
    return {lo, std::max(lo, hi)};
}

void CSpO2TrendChart::DrawCurve(CDC* dc, bool spo2) {
    const auto span = CurveSpan();
    DrawCurveSpan(dc, spo2, span.first, span.second);
}

void CSpO2TrendChart::DrawCurveSpan(CDC* dc, bool spo2, size_t first, size_t last) {
    const COLORREF colour = spo2 ? kCyan : kGreen;
    CPen valid(PS_SOLID, 1, colour);
    CPen missing(PS_SOLID, 1, kGrey);
    CPen* old = dc->SelectObject(&valid);
    const auto& s = *m_pSamples;
    // Segment 0 has no start sample, and the upper limit must not pass the vector's end.
    first = std::max<size_t>(first, 1);
    last = std::min(last, s.size());
    // The height a missing value is drawn at is the last valid one before it.
    int y = 0;
    // Walks back from sample first - 1 so that a span starting inside a stretch of missing values
    // gets the same height as a full drawing. The decrement in the condition lets the unsigned
    // counter stop after 0. With no valid value before, y stays 0.
    for (size_t j = first; j-- > 0;) {
        const int v = spo2 ? s[j].spo2 : s[j].pulse;
        if (v > 0) {
            y = spo2 ? YOfSpO2(v) : YOfPulse(v);
            break;
        }
    }
    // A segment goes in the pen of its end's value. Joined segments of one pen
    // are one polyline, drawn when the pen changes or the curve breaks off,
    // so a window costs a few calls, not one per sample.
    CPen* runPen = &valid;
    // The buffer is a member, so its memory is reused from one paint to the next.
    m_run.clear();
    auto flush = [&] {
        if (m_run.size() >= 2) dc->Polyline(m_run.data(), static_cast<int>(m_run.size()));
        m_run.clear();
    };
    for (size_t i = first; i < last; ++i) {
        const SpO2Sample& prev = s[i - 1];
        const SpO2Sample& cur = s[i];
        const int pv = spo2 ? prev.spo2 : prev.pulse;
        const int cv = spo2 ? cur.spo2 : cur.pulse;
        // y carries over between segments: after this line it is the start height, and after the
        // next update the end height. A value of 0 or less changes neither, which draws a missing
        // stretch level.
        if (pv > 0) y = spo2 ? YOfSpO2(pv) : YOfPulse(pv);
        const int y1 = y;
        if (cv > 0) y = spo2 ? YOfSpO2(cv) : YOfPulse(cv);
        CPen* pen = cv > 0 ? &valid : &missing;
        const int x1 = static_cast<int>(XOf(m_tStart + prev.seconds));
        const int x2 = static_cast<int>(XOf(m_tStart + cur.seconds));
        // Samples up to one second apart are joined. A longer gap, such as 101 to 105, gets a
        // single pixel at each end instead of a line across time without data.
        if (std::abs(cur.seconds - prev.seconds) <= 1) {
            const bool joins = !m_run.empty() && pen == runPen && m_run.back().x == x1 && m_run.back().y == y1;
            if (!joins) {
                // The pending run must be drawn before another pen is selected, or it would come
                // out in the wrong colour.
                flush();
                if (pen != runPen) {
                    dc->SelectObject(pen);
                    runPen = pen;
                }
                m_run.push_back({x1, y1});
            }
            m_run.push_back({x2, y});
        } else {
            flush();
            dc->SetPixel(x1, y1, colour);
            dc->SetPixel(x2, y, colour);
        }
    }
    flush();
    // Puts the old pen back before the two local pens are destroyed.
    dc->SelectObject(old);
}

bool CSpO2TrendChart::Draw(CDC* dc) {
    if (!dc || !m_pHost) return false;
    RECT c{};
    m_pHost->GetClientRect(&c);
    return DrawIn(dc, c);
}

bool CSpO2TrendChart::DrawIn(CDC* dc, const RECT& c) {
    if (!dc) return false;
    try {
        const SpO2ChartLayout l = ComputeSpO2Layout(c);
        dc->FillSolidRect(&l.background, 0x000000);
        dc->FillSolidRect(&l.header, kGrey);
        const int gx = l.header.left, gy = l.header.top + 4;
        dc->TextOut(gx + 10, gy, CString(u"SPO2"));
        dc->TextOut(gx + 100, gy, CString(u"PULSE"));
        dc->TextOut(gx + 200, gy, g_Language.Translate(u"Message Setting", u"IDS_TIMES"));
        dc->FillSolidRect(&l.values, 0xFF8080);

        // Must come before anything that uses XOf or the Y scales, and stays set for mouse
        // handling between paints.
        m_rcPlot = l.plot;
        const RECT& p = m_rcPlot;
        {
            CPen white(PS_SOLID, 1, kWhite);
            CBrush black(0x000000);
            CPen* op = dc->SelectObject(&white);
            CBrush* ob = dc->SelectObject(&black);
            dc->Rectangle(&p);
            CPen cyanDash(PS_DASHDOTDOT, 1, kCyan);
            dc->SelectObject(&cyanDash);
            dc->MoveTo(p.left, p.bottom - 1);
            dc->LineTo(p.right, p.bottom - 1);
            CPen greenDash(PS_DASHDOTDOT, 1, kGreen);
            dc->SelectObject(&greenDash);
            dc->MoveTo(p.left, p.top);
            dc->LineTo(p.right, p.top);
            // The local pens and brush are destroyed at the end of this block, so the old objects
            // go back first.
            dc->SelectObject(ob);
            dc->SelectObject(op);
        }
        const COLORREF text = dc->GetTextColor();
        {
            CPen cyan(PS_SOLID, 1, kCyan);
            CPen* op = dc->SelectObject(&cyan);
            dc->SetTextColor(kCyan);
            dc->MoveTo(p.left, p.top);
            dc->LineTo(p.left, p.bottom);
            // Ticks sit at y - 1 so that 70, which maps to the plot's bottom, meets the dashed
            // line drawn at bottom - 1.
            for (int v = 70; v <= 100; v += 5) {
                const int y = YOfSpO2(v);
                dc->MoveTo(p.left - 3, y - 1);
                dc->LineTo(p.left, y - 1);
                dc->TextOut(p.left - 28, y - 8, Num(v));
            }
            dc->TextOut(p.left - 28, p.top - 23, CString(u"Spo2(%)"));
            CPen green(PS_SOLID, 1, kGreen);
            dc->SelectObject(&green);
            dc->SetTextColor(kGreen);
            dc->MoveTo(p.right, p.top);
            dc->LineTo(p.right, p.bottom);
            for (int v = 30; v <= 255; v += 15) {
                const int y = YOfPulse(v);
                dc->MoveTo(p.right, y - 1);
                dc->LineTo(p.right + 3, y - 1);
                dc->TextOut(p.right + 3, y - 8, Num(v));
            }
            dc->TextOut(p.right - 36, p.top - 23,
                        u"Pulse(" + g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE") + u")");
            CPen white(PS_SOLID, 1, kWhite);
            dc->SelectObject(&white);
            dc->SetTextColor(kWhite);
            const int interval = SpO2TickInterval(m_nWindow);
            // Stops at the recording's end, so a window reaching past the data has no labels
            // there.
            for (time_t t = SpO2FirstTick(m_tWindowStart, interval); t < m_tEnd; t += interval) {
                const int x = static_cast<int>(XOf(t));
                if (x > p.right) break;
                if (x < p.left) continue;
                dc->MoveTo(x, p.bottom);
                dc->LineTo(x, p.bottom + 4);
                const struct tm f = LocalTimeField(t);
                CString label;
                label.Format(u"%02d:%02d:%02d", f.tm_hour, f.tm_min, f.tm_sec);
                dc->TextOut(x - 30, p.bottom + 6, label);
            }
            dc->SelectObject(op);
            dc->SetTextColor(text);
        }
        // Axes and frame are complete without samples, which counts as success.
        if (!m_pSamples) return true;

        const RECT inner{p.left + 1, p.top + 1, p.right - 1, p.bottom - 1};
        // Intersecting can only shrink the clip, so the saved state is what brings the full area
        // back. The inner rectangle leaves out the frame, which events and curves would otherwise
        // paint over.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&inner);
        const COLORREF spo2Colour = g_pConfig ? g_pConfig->m_clrSpO2Event : 0xBFA3DA;
        const COLORREF pulseColour = g_pConfig ? g_pConfig->m_clrPREvent : 0xF56D6D;
        // Events go first so that the curves stay visible on top of the filled boxes.
        if (m_pSpO2Events) DrawEvents(dc, *m_pSpO2Events, spo2Colour, true);
        if (m_pPulseEvents) DrawEvents(dc, *m_pPulseEvents, pulseColour, false);
        dc->RestoreDC(saved);

        int clip = dc->SaveDC();
        dc->IntersectClipRect(&inner);
        DrawCurve(dc, true);
        dc->RestoreDC(clip);
        clip = dc->SaveDC();
        dc->IntersectClipRect(&inner);
        DrawCurve(dc, false);
        dc->RestoreDC(clip);

        // The pointer has to be within the plot in both directions, though HitSample looks at x
        // alone.
        if (m_nPointerX >= p.left && m_nPointerX <= p.right && m_nPointerY >= p.top && m_nPointerY <= p.bottom) {
            const int i = HitSample(m_nPointerX);
            if (i >= 0) {
                const SpO2Sample& s = (*m_pSamples)[static_cast<size_t>(i)];
                const int bx = l.values.left, by = l.values.top + 4;
                const COLORREF before = dc->SetTextColor(kCyan);
                dc->TextOut(bx + 10, by, Num(s.spo2));
                dc->SetTextColor(kGreen);
                dc->TextOut(bx + 100, by, Num(s.pulse));
                dc->SetTextColor(before);
                const time_t t = m_tStart + s.seconds;
                const struct tm f = LocalTimeField(t);
                CString when;
                when.Format(u"%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour,
                            f.tm_min, f.tm_sec);
                dc->TextOut(bx + 200, by, when);
                CPen yellow(PS_SOLID, 1, kYellow);
                CPen* op = dc->SelectObject(&yellow);
                // The marker stands at the sample's own time, not under the pointer, so line and
                // read-out agree.
                const int x = static_cast<int>(XOf(t));
                dc->MoveTo(x, p.top);
                dc->LineTo(x, p.bottom);
                dc->SelectObject(op);
            }
        }
        // The clip is no longer active here, so a level outside the axis range 70 to 100 would
        // draw its line beyond the plot.
        if (m_pSpO2Criteria && m_pSpO2Criteria->nCriterialLevel >= 70 && m_pSpO2Criteria->nCriterialLevel <= 100) {
            const int level = m_pSpO2Criteria->nCriterialLevel;
            const int y = YOfSpO2(level);
            CPen red(PS_DOT, 1, kRed);
            CPen* op = dc->SelectObject(&red);
            dc->MoveTo(p.left, y - 1);
            dc->LineTo(p.right, y - 1);
            dc->SelectObject(op);
            const COLORREF before = dc->SetTextColor(kRed);
            dc->TextOut(p.left + 10, y - 15, Num(level));
            dc->SetTextColor(before);
        }
    } catch (...) {
        // What was painted before the throw stays; the caller gets false after the message is
        // closed.
        CString msg = g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR");
        msg += u"SpO2Trend in Repaint";
        MessageBoxW(nullptr, msg, g_strProductName, MB_OK);
        return false;
    }
    return true;
}
