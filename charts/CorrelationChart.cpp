/*
 * Draws diastolic against systolic pressure as a scatter plot, with both regression lines, their
 * equations, the centre of the cloud and the correlation coefficient. The free functions turn
 * values into pixels and text, and the chart class does the painting with them. Repaint only
 * fetches the view's client area and hands it to RepaintIn, which works out the whole layout again
 * on each call. SetData has to come first, and because the chart keeps just the pointer, the data
 * must outlive its use here.
 */
#include "charts/CorrelationChart.h"

#include "config/Build.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gui/Wnd.h"

namespace correlation {

// Margins are fixed shares of the client area, cut to whole pixels: an area of 1000 by 600 at the
// origin gives left 70, top 54, right 960 and bottom 534.
RECT Plot(const RECT& c) {
    const int w = c.right - c.left, h = c.bottom - c.top;
    return RECT{static_cast<int>(c.left + 0.07 * w), static_cast<int>(c.top + 0.09 * h),
                static_cast<int>(c.right - 0.04 * w), static_cast<int>(c.bottom - 0.11 * h)};
}

namespace {
// 0.004 is 1 / 250, so systolic 0 to 250 spans the full width; the tick loop and DiaOnSysLine rely
// on the same range.
double X(const RECT& p, double s) { return p.left + (p.right - p.left) * s * 0.004; }
// 0.005 is 1 / 200. Pixel rows grow downwards, so the value is subtracted from the bottom edge.
// Nothing is clamped, and a diastolic above 200 lands above the plot.
double Y(const RECT& p, double d) { return p.bottom - (p.bottom - p.top) * d * 0.005; }
}  // namespace

int XOf(const RECT& p, double s) { return static_cast<int>(X(p, s)); }
int YOf(const RECT& p, double d) { return static_cast<int>(Y(p, d)); }

// Takes the line at systolic 0 and 250, the left and right edges. The end points may lie above or
// below the plot, so the caller clips.
Segment DiaOnSysLine(const RECT& p, const CorrelationData& d) {
    const double a = d.slopeDiaOnSys, b = d.interceptDiaOnSys;
    return {p.left, YOf(p, b), p.right, YOf(p, 250 * a + b)};
}

// Here diastolic is the input, so the ends sit on the bottom edge (0) and the top edge (200). With
// slope 1.7058 and intercept -11.8 the top end is at systolic 329, well past the right edge.
Segment SysOnDiaLine(const RECT& p, const CorrelationData& d) {
    const double c = d.slopeSysOnDia, i = d.interceptSysOnDia;
    return {XOf(p, i), p.bottom, XOf(p, 200 * c + i), p.top};
}

CString DiaOnSysEquation(const CorrelationData& d) {
    CString s;
    s.Format(u"y = f(x): y = %.02fx + %.02f", d.slopeDiaOnSys, d.interceptDiaOnSys);
    return s;
}
CString SysOnDiaEquation(const CorrelationData& d) {
    CString s;
    s.Format(u"x = f(y): x = %.02fy + %.02f", d.slopeSysOnDia, d.interceptSysOnDia);
    return s;
}
CString CentreText(const CorrelationData& d) {
    CString s;
    s.Format(u"(%d, %d)", d.centreSys, d.centreDia);
    return s;
}
CString CoefficientText(const CorrelationData& d) {
    CString s;
    s.Format(u"r=%f  r*r=%f", d.r, d.r * d.r);
    return s;
}

}  // namespace correlation

using namespace correlation;

CCorrelationChart::CCorrelationChart(CWnd* view) : m_pView(view) {}

// Null is accepted and makes both repaint methods return false.
bool CCorrelationChart::SetData(CorrelationData* data) {
    m_pData = data;
    return true;
}

bool CCorrelationChart::Repaint(CDC* dc) {
    if (!dc || !m_pView || !m_pData) return false;
    RECT client{};
    m_pView->GetClientRect(&client);
    return RepaintIn(dc, client);
}

// Does not use the view, so it can draw into any rectangle the caller supplies.
bool CCorrelationChart::RepaintIn(CDC* dc, const RECT& client) {
    using namespace Gdiplus;
    if (!dc || !m_pData) return false;
    try {
        const CorrelationData& data = *m_pData;
        const RECT p = Plot(client);
        Graphics g(dc->GetSafeHdc());
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        SolidBrush red(Color(0xFFFF0000)), blue(Color(0xFF0000FF)), black(Color(0xFF000000));
        Pen redPen(&red, 2.0f), bluePen(&blue, 2.0f), circlePen(&black, 0.1f);
        FontFamily verdana(u"Verdana");
        // Falls back when Verdana is not installed. GDI+ owns the generic family, so the pointer
        // must not be deleted.
        const FontFamily* family = verdana.IsAvailable() ? &verdana : FontFamily::GenericSansSerif();
        Font font(family, 10, FontStyleRegular, UnitPoint);
        auto text = [&](const CString& s, int x, int y) {
            g.DrawString(s.GetString(), s.GetLength(), &font, PointF(static_cast<REAL>(x), static_cast<REAL>(y)),
                         &black);
        };
        auto word = [](const char16_t* key) { return g_Language.Translate(u"ZuvezOvev", key); };
        auto number = [](int v) {
            CString s;
            s.Format(u"%d", v);
            return s;
        };

        g.DrawLine(&redPen, p.left, p.bottom, p.right, p.bottom);
        // One tick per 10 units; multiples of 50 get a longer tick and a number, except 0, where
        // the axes meet.
        for (int s = 0; s <= 250; s += 10) {
            const int x = XOf(p, s);
            const bool major = s != 0 && s % 50 == 0;
            g.DrawLine(&redPen, x, p.bottom, x, p.bottom + (major ? 10 : 5));
            if (major) text(number(s), x - 15, p.bottom + 10);
        }
        text(word(u"IDS_SYS"), p.right - 100, p.bottom + 30);

        g.DrawLine(&bluePen, p.left, p.top, p.left, p.bottom);
        for (int d = 0; d <= 200; d += 10) {
            const int y = YOf(p, d);
            const bool major = d != 0 && d % 50 == 0;
            g.DrawLine(&bluePen, p.left, y, p.left - (major ? 10 : 5), y);
            if (major) text(number(d), p.left - 50, y - 8);
        }
        text(word(u"IDS_DIA"), p.left - 40, p.top - 30);

        // The legend repeats the marks used for the points below: an open ring for awake readings,
        // a filled disc for asleep ones.
        g.DrawArc(&circlePen, p.left, p.bottom + 30, 4, 4, 0.0f, 360.0f);
        text(word(u"IDS_BP_DAY"), p.left + 20, p.bottom + 25);
        g.FillPie(&black, p.left + 80, p.bottom + 30, 4, 4, 0.0f, 360.0f);
        text(word(u"IDS_BP_NIGHT"), p.left + 100, p.bottom + 25);

        for (const CorrelationPoint& pt : data.awakePoints)
            g.DrawArc(&circlePen, XOf(p, pt.systolic), YOf(p, pt.diastolic), 4, 4, 0.0f, 360.0f);
        for (const CorrelationPoint& pt : data.asleepPoints)
            g.FillPie(&black, XOf(p, pt.systolic), YOf(p, pt.diastolic), 4, 4, 0.0f, 360.0f);

        // Clipping is switched on only around each regression line and reset straight after, since
        // the axis marks and labels lie outside the plot.
        const Rect clip(p.left, p.top, p.right - p.left, p.bottom - p.top);
        text(word(u"IDS_DIA_DEPEND"), p.left + 10, p.top);
        g.DrawLine(&redPen, p.left + 10, p.top + 30, p.left + 50, p.top + 30);
        text(DiaOnSysEquation(data), p.left + 55, p.top + 20);
        const Segment l1 = DiaOnSysLine(p, data);
        g.SetClip(clip);
        g.DrawLine(&redPen, l1.x1, l1.y1, l1.x2, l1.y2);
        g.ResetClip();

        text(word(u"IDS_SYS_DEPEND"), p.left + 5, p.top + 50);
        g.DrawLine(&bluePen, p.left + 10, p.top + 80, p.left + 50, p.top + 80);
        text(SysOnDiaEquation(data), p.left + 55, p.top + 70);
        const Segment l2 = SysOnDiaLine(p, data);
        g.SetClip(clip);
        g.DrawLine(&bluePen, l2.x1, l2.y1, l2.x2, l2.y2);
        g.ResetClip();

        text(word(u"IDS_CLOUD_CENTER"), p.left + 10, p.top + 100);
        text(CentreText(data), p.left + 40, p.top + 120);
        text(word(u"IDS_CORRELATION"), p.left + 10, p.top + 150);
        text(CoefficientText(data), p.left + 40, p.top + 170);
    } catch (...) {
        MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR") + u"ZuvezOvev in Repaint",
                    g_strProductName, MB_OK);
        return false;
    }
    return true;
}
