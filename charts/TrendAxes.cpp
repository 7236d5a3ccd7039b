#include "charts/TrendAxes.h"

#include <cmath>

#include "platform/gdi/Gdi.h"

namespace {

CString DateText(const COleDateTime& t) {
    CString s;
    s.Format(u"%d-%d-%d", t.GetYear(), t.GetMonth(), t.GetDay());
    return s;
}

bool InZoomRange(double z, double lowExclusive, double highInclusive) { return z > lowExclusive && z <= highInclusive; }

constexpr UINT kLabelFormat = DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

}  // namespace

// ---- CTimeAxis -------------------------------------------------------------

CTimeAxis::CTimeAxis() : m_start(0.0), m_end(0.0) {}

bool CTimeAxis::SetRange(const COleDateTime& start, const COleDateTime& end) {
    if (!m_bIndexMode && end < start) return false;
    m_start = start;
    m_end = end;
    m_base = 1.0;
    m_zoom = 1.0;
    m_scroll = 0;
    m_nCount = 0;
    return true;
}

bool CTimeAxis::SetCount(int count) {
    if (count < 0) return false;
    m_nCount = count;
    return true;
}

void CTimeAxis::SetPoints(const TrendPoint* points, int count) {
    m_pPoints = points;
    m_nPoints = count;
}

void CTimeAxis::Clear() {
    m_start = COleDateTime();
    m_start.SetStatus(COleDateTime::null);
    m_end = m_start;
    m_firstTick = m_start;
    m_lastTick = m_start;
    m_pPoints = nullptr;
    m_nPoints = 0;
    m_nCount = 0;
}

bool CTimeAxis::IsValid() const { return m_end > m_start; }

int CTimeAxis::XOf(const COleDateTime& t, int index) const {
    if (m_bIndexMode) {
        if (m_nCount <= 0) return -1;
        return static_cast<int>(static_cast<double>(m_rect.right - m_rect.left) * index / m_nCount);
    }
    if (!IsValid()) return -1;
    if (t < m_start) return -1;
    const double days = static_cast<double>(t - m_start);
    const double seconds = std::trunc(days * 86400.0 + 0.000005787037037037037);
    return static_cast<int>(seconds * m_base * m_zoom / 60.0 - m_scroll);
}

int CTimeAxis::Extent() const {
    if (m_bIndexMode) return m_nCount;
    const double days = static_cast<double>(m_end - m_start);
    const double seconds = std::trunc(days * 86400.0 + 0.000005787037037037037);
    return static_cast<int>(seconds * m_base * m_zoom / 60.0);
}

bool CTimeAxis::SetBase(double f) {
    if (m_bIndexMode) return false;
    if (!InZoomRange(m_zoom * f, kMinZoom, kMaxZoom)) return false;
    m_base = f;
    return true;
}

bool CTimeAxis::Zoom(double f) {
    if (m_bIndexMode) return false;
    if (InZoomRange(m_zoom * f, kMinZoom, kMaxZoom)) {
        m_zoom *= f;
        return true;
    }
    m_zoom *= m_base;
    return false;
}

void CTimeAxis::SetScroll(int minimum, int limit, int position) {
    if (m_bIndexMode) return;
    m_scroll = position - minimum;
}

void CTimeAxis::ScrollBack(int d) { m_scroll = std::max(0, m_scroll - d); }

COleDateTime CTimeAxis::FirstTick() const {
    if (m_bIndexMode) return m_start;
    return m_firstTick - COleDateTimeSpan(0, 0, 15, 0);
}

COleDateTime CTimeAxis::FirstTickFor(const COleDateTime& start) {
    const int m = start.GetMinute();
    int rounded = 0;
    if (m >= 1 && m <= 15) rounded = 15;
    else if (m >= 16 && m <= 30) rounded = 30;
    else if (m >= 31 && m <= 45) rounded = 45;
    else if (m >= 46) rounded = 60;
    return start + COleDateTimeSpan(0, 0, rounded - m, 0);
}

bool CTimeAxis::Draw(CDC* dc, const RECT& r) {
    if (!dc || r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0 || r.left >= r.right || r.top >= r.bottom)
        return false;
    m_rect = r;
    if (m_bIndexMode) {
        RECT label{r.left, r.bottom - 15, r.right, r.bottom};
        if (m_start.GetStatus() == COleDateTime::valid)
            dc->DrawText(DateText(m_start), &label, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (m_end.GetStatus() == COleDateTime::valid)
            dc->DrawText(DateText(m_end), &label, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        return true;
    }
    if (!m_pPoints || m_nPoints <= 0) return false;

    const COleDateTime t1 = FirstTickFor(m_start);
    m_firstTick = t1;
    m_lastTick = t1;

    const int h = r.bottom - r.top;
    const int hourBottom = r.top + h / 5;
    const int halfBottom = r.top + h / 7;
    const int quarterBottom = r.top + h / 12;

    COleDateTime t = t1;
    // Each tick is computed from t1 so that a day of quarters does not drift.
    for (int k = 0; !(t > m_end); t = t1 + COleDateTimeSpan(0, 0, 15 * ++k, 0)) {
        const int x = r.left + XOf(t, 0);
        if (x > r.right) break;
        if (x <= r.left) continue;
        m_lastTick = t;
        const int minute = t.GetMinute();
        const int bottom = minute == 0 ? hourBottom : (minute == 30 ? halfBottom : quarterBottom);
        dc->MoveTo(x, r.top);
        dc->LineTo(x, bottom);
        if (minute == 0) {
            CString hour;
            hour.Format(u"%d", t.GetHour());
            const CSize sz = dc->GetTextExtent(hour);
            RECT rc{x - sz.cx / 2 + 1, bottom, x + sz.cx / 2, r.bottom};
            dc->DrawText(hour, &rc, kLabelFormat);
            if (t.GetHour() == 0) {
                const CString date = DateText(t);
                const CSize dsz = dc->GetTextExtent(date);
                RECT drc{x - dsz.cx / 2 + 1, r.bottom - dsz.cy, x + dsz.cx / 2, r.bottom};
                dc->DrawText(date, &drc, kLabelFormat);
            }
        }
    }
    if (t1.GetDay() == m_lastTick.GetDay()) {
        // The day's date under the middle of the axis.
        const CString date = DateText(t);
        const CSize sz = dc->GetTextExtent(date);
        const int m = r.left + (r.right - r.left) / 2;
        RECT rc{m - sz.cx / 2 + 1, r.bottom - sz.cy, m + sz.cx / 2, r.bottom};
        dc->DrawText(date, &rc, kLabelFormat);
    }
    return true;
}

// ---- CValueAxis ------------------------------------------------------------

CValueAxis::CValueAxis() = default;

bool CValueAxis::SetRange(int minimum, int maximum) {
    if (minimum < 0 || minimum >= 300 || maximum < 0 || maximum > 300 || minimum >= maximum) return false;
    m_nMin = minimum;
    m_nMax = maximum;
    m_base = 1.0;
    m_zoom = 1.0;
    m_scroll = 0;
    m_nLowLabel = -1;
    m_nHighLabel = -1;
    return true;
}

int CValueAxis::YOf(int v) const {
    // A cleared axis (0..0) has no scale: everything sits on the bottom edge.
    if (m_nMax <= m_nMin) return static_cast<int>(m_rect.bottom + 1 + m_scroll);
    const double bottom = m_rect.bottom;
    const double perUnit = static_cast<double>(m_rect.bottom - m_rect.top) / (m_nMax - m_nMin);
    return static_cast<int>(std::trunc(bottom - (perUnit * (v - m_nMin) * m_zoom * m_base - 1) + m_scroll));
}

int CValueAxis::Extent() const {
    if (m_bIndexMode) return m_nHighLabel - m_nLowLabel;
    if (m_nMax <= m_nMin) return 0;
    const double perUnit = static_cast<double>(m_rect.bottom - m_rect.top) / (m_nMax - m_nMin);
    return static_cast<int>(perUnit * m_zoom * m_base * (m_nMax - m_nMin));
}

bool CValueAxis::SetBase(double f) {
    if (m_bIndexMode) return false;
    if (!InZoomRange(m_zoom * f, kMinZoom, kMaxZoom)) return false;
    m_base = f;
    return true;
}

bool CValueAxis::Zoom(double f) {
    if (m_bIndexMode) return false;
    if (InZoomRange(m_zoom * f, kMinZoom, kMaxZoom)) {
        m_zoom *= f;
        return true;
    }
    m_zoom *= m_base;
    return false;
}

void CValueAxis::ScrollBy(int d) { m_scroll = std::max(0, m_scroll + d); }

bool CValueAxis::Draw(CDC* dc, const RECT& r) {
    // A range without extent (a cleared axis) has nothing to label.
    if (m_nMin < 0 || m_nMax < 0 || m_nMax <= m_nMin || r.right <= r.left || r.bottom <= r.top) return false;
    m_rect = r;
    m_nLowLabel = -1;
    m_nHighLabel = -1;
    const int w = r.right - r.left;
    const int x10 = r.right - w / 5;
    const int x5 = r.right - w / 10;
    for (int v = m_nMin - 10; v <= m_nMax + 10; ++v) {
        const int y = YOf(v);
        if (y <= r.top) break;
        const bool inside = y > r.top && y < r.bottom && y != r.bottom - 1;
        if (v % 10 == 0) {
            if (y != r.bottom - 1) {
                if (y > r.top && y < r.bottom) {
                    dc->MoveTo(x10, y);
                    dc->LineTo(r.right, y);
                }
                m_nHighLabel = v;
                if (m_nLowLabel == -1) m_nLowLabel = v;
            }
            CString label;
            label.Format(u"%d", v);
            const CSize sz = dc->GetTextExtent(label);
            if (y - sz.cy / 2 > r.top && y + sz.cy / 2 < r.bottom) {
                RECT rc{r.left, y - sz.cy / 2, x10 - 5, y + sz.cy / 2};
                dc->DrawText(label, &rc, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            }
        } else if (v % 5 == 0 && inside) {
            dc->MoveTo(x5, y);
            dc->LineTo(r.right, y);
        }
    }
    return true;
}
