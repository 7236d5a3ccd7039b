/*
 * Paints three stacked histogram panels from shares computed elsewhere. Free functions turn the
 * client rectangle into panel, bar and tick positions without touching a device context, and
 * PaintPanel draws from those numbers back to front: plot, floor, grid, bars, ticks, title.
 * RepaintIn creates one Gdiplus::Graphics on the same device context and passes it to the three
 * panels, so GDI fills and anti-aliased edges land on one surface. The tables are held by pointer
 * and must stay alive while the chart can be painted.
 */
#include "charts/HistogramChart.h"

#include "config/Build.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gui/Wnd.h"

namespace histogram {

namespace {
// Class k runs from entry k to entry k + 1, so a table has one entry more than its class count: 15
// bounds for 14 classes. Change a table and ClassCount together.
const int kSysBounds[15] = {0, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 900};
const int kDiaBounds[16] = {0, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 900};
}  // namespace

int ClassCount(int panel) { return panel == 0 ? 14 : 15; }
const int* Boundaries(int panel) { return panel == 0 ? kSysBounds : kDiaBounds; }

// A 1000 x 900 client at 0.8 gives panel 1 the band 300 to 600, a plot from (60, 320) to (800,
// 540), the 100% line at 340 and a grid step of (540 - 340) / 4 = 50. Thirds are whole pixels, so
// up to two rows at the bottom belong to no panel.
PanelGeometry Panel(const RECT& client, int panel, double widthFraction) {
    PanelGeometry g;
    const int w = client.right - client.left;
    const int h3 = (client.bottom - client.top) / 3;
    g.right = client.left + static_cast<int>(widthFraction * w);
    g.top = client.top + panel * h3;
    g.bottom = g.top + h3;
    g.plot = RECT{client.left + 60, g.top + 20, g.right, g.bottom - 60};
    g.barArea = g.plot;
    g.barArea.top = g.plot.top + 16;
    g.gridTop = g.plot.top + 20;
    g.gridStep = (g.plot.bottom - g.gridTop) / 4;
    return g;
}

// The height field is the y of the bar's top, not a length. For an area 60 to 800 across and 336
// to 540 down, 14 classes get slots of 740 / 14 = 52 pixels; k = 2 has the slot 164 to 216, the
// bar 181 to 199, and a share of 0.25 gives y = 489.
Bar BarOf(const RECT& a, int classes, int k, double share) {
    Bar b;
    const int f = classes > 0 ? (a.right - a.left) / classes : 0;
    b.slotLeft = a.left + k * f;
    b.slotRight = b.slotLeft + f;
    // The slot is already filled in, but the bar fields keep their zeros, so callers test drawn
    // before using them.
    if (share == 0.0) return b;
    b.drawn = true;
    b.height = static_cast<int>(a.bottom - (a.bottom - a.top) * share);
    const int q = f / 3;
    b.left = b.slotLeft + q;
    b.right = b.slotRight - q;
    return b;
}

int BoundaryX(const PanelGeometry& g, int panel, int j) {
    // The 10 pixels taken off match the leftward shift of the floor's front edge. A plot from 60
    // to 800 with 14 classes gives a spacing of 730 / 14 = 52 and tick 1 at x = 112.
    const int d = (g.right - 10 - g.plot.left) / ClassCount(panel);
    return g.plot.left + j * d;
}

}  // namespace histogram

using namespace histogram;

CHistogramChart::CHistogramChart(CWnd* view) : m_pView(view) { Init(); }

bool CHistogramChart::Init() { return true; }

bool CHistogramChart::SetData(HistogramTables* data) {
    // Stores the pointer without copying; null makes both repaint methods return false.
    m_pData = data;
    return true;
}

bool CHistogramChart::Repaint(CDC* dc) {
    if (!dc || !m_pView || !m_pData) return false;
    RECT client{};
    m_pView->GetClientRect(&client);
    return RepaintIn(dc, client);
}

namespace {

void FillPolygon(CDC* dc, const POINT* pts, int n, COLORREF colour) {
    CBrush brush(colour);
    // The null pen keeps the fill free of an outline. Both old objects go back before the local
    // brush and pen are destroyed, since a GDI object must not be deleted while selected.
    CPen none(PS_NULL, 0, 0);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&none);
    dc->Polygon(pts, n);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

struct BarColours {
    COLORREF light, dark;
};
// Indexed by panel: light for the top face, dark for the front and right side.
const BarColours kColours[3] = {
    {RGB(0, 255, 255), RGB(0, 127, 127)},
    {RGB(225, 255, 0), RGB(127, 127, 0)},
    {RGB(225, 128, 0), RGB(127, 64, 0)},
};

CString Title(int panel) {
    switch (panel) {
    case 0: return g_Language.Translate(u"Global Setting", u"IDS_HP") + u"(mmHg)";
    case 1: return g_Language.Translate(u"Global Setting", u"IDS_LOW_PRESSURE") + u"(mmHg)";
    default:
        return g_Language.Translate(u"Global Setting", u"IDS_PLUSE_RATE") + u"(" +
               g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE") + u")";
    }
}

}  // namespace

void CHistogramChart::PaintPanel(CDC* dc, const RECT& client, int panel, void* graphicsPtr) {
    // The void pointer hides the type from the compiler, so the argument must be a
    // Gdiplus::Graphics, as RepaintIn passes.
    auto* graphics = static_cast<Gdiplus::Graphics*>(graphicsPtr);
    const PanelGeometry g = Panel(client, panel, m_dWidthFraction);
    const RECT& p = g.plot;

    dc->FillSolidRect(&p, RGB(210, 180, 140));
    Line(dc, p.left, p.bottom, p.right, p.bottom);

    // A slanted floor whose front edge lies 10 pixels lower and 10 further left than the plot's
    // bottom edge.
    const POINT floor[4] = {{p.left, p.bottom}, {p.right, p.bottom}, {p.right - 10, p.bottom + 10},
                            {p.left - 10, p.bottom + 10}};
    dc->Polygon(floor, 4);
    FillPolygon(dc, floor, 4, RGB(250, 214, 167));

    {
        CPen dotted(PS_DOT, 1, RGB(45, 75, 115));
        CPen* oldPen = dc->SelectObject(&dotted);
        // In opaque mode the gaps of the dotted pen and the label boxes would be filled with the
        // background colour.
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const char16_t* labels[4] = {u"100%", u"75%", u"50%", u"25%"};
        // Without a positive step the lower lines would fall on or above the 100% line, so that
        // line is drawn alone.
        const int lines = g.gridStep > 0 ? 4 : 1;
        for (int i = 0; i < lines; ++i) {
            const int y = g.gridTop + i * g.gridStep;
            Line(dc, p.left, y, p.right, y);
            RECT r{0, y - 6, p.left - 10, p.bottom};
            dc->DrawText(CString(labels[i]), &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        }
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldPen);
    }

    const double* shares = panel == 0 ? m_pData->systolic : panel == 1 ? m_pData->diastolic : m_pData->pulse;
    const int n = ClassCount(panel);
    const RECT& a = g.barArea;
    Gdiplus::Pen edge(Gdiplus::Color(0xFF000000), 1.0f);
    for (int k = 0; k < n; ++k) {
        const Bar b = BarOf(a, n, k, shares[k]);
        if (!b.drawn) continue;
        CString label;
        // 0.253 reads 25.3%. A tiny share such as 0.0004 reads 0.0% yet still gets its bar.
        label.Format(u"%.01f%%", shares[k] * 100);
        RECT lr{b.slotLeft, b.height - 15, b.slotRight, b.height};
        dc->DrawText(label, &lr, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);

        const int xl = b.left, xr = b.right, h = b.height;
        // The top face runs from the front edge at h + 10 to the back edge at h + 1, shifted 10
        // right for depth.
        const POINT top[4] = {{xl, h + 10}, {xr, h + 10}, {xr + 10, h + 1}, {xl + 10, h + 1}};
        FillPolygon(dc, top, 4, kColours[panel].light);
        graphics->DrawLine(&edge, xl, h + 10, xl + 10, h + 1);
        graphics->DrawLine(&edge, xl + 10, h + 1, xr + 10, h + 1);

        // Front and right side form one outline of six corners. The front ends at a.bottom + 10,
        // on the floor's front edge; the side's back corner ends at a.bottom.
        const POINT body[6] = {{xl, h + 10},       {xr, h + 10},       {xr + 10, h + 1},
                               {xr + 10, a.bottom}, {xr, a.bottom + 10}, {xl, a.bottom + 10}};
        FillPolygon(dc, body, 6, kColours[panel].dark);
        Line(dc, xl, h + 10, xl, a.bottom + 10);
        Line(dc, xr, h + 10, xr, a.bottom + 10);
        Line(dc, xr + 10, h + 1, xr + 10, a.bottom);
    }

    const int* bounds = Boundaries(panel);
    // The end bounds 0 and 900 get no tick, as j stops short of both.
    for (int j = 1; j < n; ++j) {
        const int x = BoundaryX(g, panel, j);
        Line(dc, x, p.bottom + 10, x, p.bottom + 20);
        CString text;
        text.Format(u"%d", bounds[j]);
        RECT r{x - 10, p.bottom + 22, g.right - 10, p.bottom + 40};
        dc->DrawText(text, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    }

    RECT tr{p.left, g.bottom - 20, g.right - 10, g.bottom};
    dc->DrawText(Title(panel), &tr, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
}

bool CHistogramChart::RepaintIn(CDC* dc, const RECT& client) {
    if (!dc || !m_pData) return false;
    try {
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        for (int panel = 0; panel < 3; ++panel) PaintPanel(dc, client, panel, &graphics);
    } catch (...) {
        MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR") + u"Histogram in Repaint",
                    g_strProductName, MB_OK);
        return false;
    }
    return true;
}
