/*
 * Draws three rows, each a raised pie with three lines of text beside it and a title below. Row,
 * Slices and LabelAt do the arithmetic without drawing, ValueLine builds the text, and PaintPie
 * combines them for one measure. Two angle conventions meet here: FillPie counts clockwise from
 * three o'clock, the label angle clockwise from nine o'clock, so the two differ by 180 degrees.
 * The period's values are held by pointer and must stay alive while the chart can be painted.
 */
#include "charts/PieChart.h"

#include <cmath>

#include "config/Build.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gui/Wnd.h"

namespace pie {

// A 1000 x 900 client at 0.55 gives rows 300 high, right = 550, pieLeft = 550 - 270 = 280 and
// textLeft = 280 - 196 = 84. The pie's width follows the row height, so a wider client gives more
// room to the text and not to the pie.
RowGeometry Row(const RECT& client, int row, double widthFraction) {
    RowGeometry g;
    const int w = client.right - client.left;
    const int h3 = (client.bottom - client.top) / 3;
    g.right = client.left + static_cast<int>(widthFraction * w);
    g.top = client.top + row * h3;
    g.bottom = g.top + h3;
    g.pieLeft = static_cast<int>(g.right - 0.9 * h3);
    g.textLeft = static_cast<int>(g.pieLeft - 0.7 * (g.pieLeft - client.left));
    return g;
}

// Shares {0.2, 0.5, 0.3} give a = 0.3 and s = 0.8. Above starts at -180 and sweeps 108 with its
// label at 54; within starts at -72 and sweeps 180, label at 198; below starts at 108 and sweeps
// 72, label at 324.
std::vector<Slice> Slices(const double bandShare[3]) {
    const double a = bandShare[2];
    const double s = a + bandShare[1];
    std::vector<Slice> out;
    if (a != 0) out.push_back({SLICE_ABOVE, -180.0, std::fabs(a * 360), a * 180, bandShare[2]});
    if (a != s) out.push_back({SLICE_WITHIN, a * 360 - 180, s * 360 - a * 360, (a * 360 + s * 360) / 2, bandShare[1]});
    // This sweep is whatever remains of the circle, not bandShare[0], so the pie closes even if
    // the shares do not add up to 1. With all shares 0 it becomes a full circle, which PaintPie
    // leaves without a label.
    if (s != 1) out.push_back({SLICE_BELOW, s * 360 - 180, 360 - s * 360, (s * 360 + 360) / 2, bandShare[0]});
    return out;
}

Label LabelAt(int x0, int y0, int x1, int y1, double theta) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const int rx = w / 2;
    // The vertical radius is stretched a little beyond the ellipse. The box (280, 40)-(550, 260)
    // has h = 221, so ry = 110 + 9 = 119.
    const int ry = h / 2 + (h - 1) / 24;
    // The 10 subtracted follows the top face, which PaintPie draws 10 pixels above the box. In
    // that box theta 0 puts the anchor at (280, 149).
    const int cx = x0 + rx, cy = y0 - 10 + ry;
    const double rad = theta * 0.017453292222222222;
    Label l;
    l.x = static_cast<int>(cx - std::cos(rad) * rx);
    l.y = static_cast<int>(cy - std::sin(rad) * ry);
    using namespace Gdiplus;
    // The alignment makes the text grow away from the pie. From 0 to 90 the anchor is at the upper
    // left, so the text ends there and sits above it; the other quadrants mirror this.
    if (theta >= 0 && theta < 90) {
        l.hAlign = StringAlignmentFar, l.vAlign = StringAlignmentFar;
    } else if (theta >= 90 && theta < 180) {
        l.hAlign = StringAlignmentNear, l.vAlign = StringAlignmentFar;
    } else if (theta >= 180 && theta < 270) {
        l.hAlign = StringAlignmentNear, l.vAlign = StringAlignmentNear;
    } else if (theta >= 270 && theta <= 360) {
        l.hAlign = StringAlignmentFar, l.vAlign = StringAlignmentNear;
    } else {
        l.hAlign = StringAlignmentNear, l.vAlign = StringAlignmentNear;
    }
    return l;
}

CString ValueLine(int kind, int row, const MeasureValues& v) {
    static const char16_t* keys[3] = {u"IDS_MAX_VALUES", u"IDS_LOW_VALUES", u"IDS_AVR_VALUES"};
    CString line = g_Language.Translate(u"Global Setting", keys[kind]);
    const CString unit = row == 2 ? g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE") : CString(u"mmHg");
    CString tail;
    if (kind < 2) {
        const ExtremeReading& e = kind == 0 ? v.max : v.min;
        // A value of 0 or less leaves the caption alone. Otherwise 142 at 14:05 adds " 142 [mmHg]
        // (14:05)".
        if (e.value > 0) tail.Format((u" %d [" + unit + u"] (%02d:%02d)").GetString(), e.value, e.hour, e.minute);
    } else {
        // The fraction is cut, not rounded: 82.9 shows 82, and a mean below 1 shows the caption
        // alone.
        const int mean = static_cast<int>(v.mean);
        if (mean > 0) tail.Format((u" %d [" + unit + u"]").GetString(), mean);
    }
    return line + tail;
}

}  // namespace pie

using namespace pie;

CPieChart::CPieChart(CWnd* view) : m_pView(view) { Init(); }

bool CPieChart::Init() { return true; }

bool CPieChart::SetData(PeriodValues* data) {
    // Stores the pointer without copying; null makes both repaint methods return false.
    m_pData = data;
    return true;
}

bool CPieChart::Repaint(CDC* dc) {
    if (!dc || !m_pView || !m_pData) return false;
    RECT client{};
    m_pView->GetClientRect(&client);
    return RepaintIn(dc, client);
}

namespace {

CString RowTitle(int row) {
    switch (row) {
    case 0: return g_Language.Translate(u"Global Setting", u"IDS_HP") + u"(mmHg)";
    case 1: return g_Language.Translate(u"Global Setting", u"IDS_LOW_PRESSURE") + u"(mmHg)";
    default:
        return g_Language.Translate(u"Global Setting", u"IDS_PLUSE_RATE") + u"(" +
               g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE") + u")";
    }
}

// Both tables are indexed by SliceKind: red above, green within, yellow at or below. Slices may
// leave a kind out, so the lookup goes by kind and not by position in the vector.
const Gdiplus::ARGB kDark[3] = {0xFF7F0000, 0xFF007F00, 0xFF7F7F00};
const Gdiplus::ARGB kBright[3] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};

void PaintPie(Gdiplus::Graphics& g, const MeasureValues& v, int x0, int y0, int x1, int y1) {
    using namespace Gdiplus;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const std::vector<Slice> slices = Slices(v.bandShare);
    // The depth layers paint the at-or-below slice first, the top face last.
    for (int layer = 0; layer < 10; ++layer) {
        for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
            SolidBrush b{Color(kDark[it->kind])};
            g.FillPie(&b, x0, y0 - layer, w, h, static_cast<REAL>(it->start), static_cast<REAL>(it->sweep));
        }
    }
    for (const Slice& s : slices) {
        SolidBrush b{Color(kBright[s.kind])};
        g.FillPie(&b, x0, y0 - 10, w, h, static_cast<REAL>(s.start), static_cast<REAL>(s.sweep));
    }
    FontFamily verdana(u"Verdana");
    // A machine without Verdana falls back to the generic sans serif family instead of failing.
    const FontFamily* family = verdana.IsAvailable() ? &verdana : FontFamily::GenericSansSerif();
    Font font(family, 9, FontStyleRegular, UnitPoint);
    SolidBrush black(Color(0xFF000000));
    for (const Slice& s : slices) {
        const double value = s.share * 100;
        // Tests the stored share, not the sweep, so a slice drawn as the remainder of the circle
        // can go without a label.
        if (value == 0) continue;
        const Label l = LabelAt(x0, y0, x1, y1, s.middle);
        CString text;
        text.Format(u"%.1f%%", value);
        StringFormat format;
        format.SetAlignment(static_cast<StringAlignment>(l.hAlign));
        format.SetLineAlignment(static_cast<StringAlignment>(l.vAlign));
        g.DrawString(text.GetString(), text.GetLength(), &font,
                     PointF(static_cast<REAL>(l.x), static_cast<REAL>(l.y)), &format, &black);
    }
}

}  // namespace

bool CPieChart::RepaintIn(CDC* dc, const RECT& client) {
    if (!dc || !m_pData) return false;
    try {
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        // The order must match the row numbers in RowTitle and ValueLine, where row 2 takes the
        // heart-rate unit.
        const MeasureValues* rows[3] = {&m_pData->systolic, &m_pData->diastolic, &m_pData->pulse};
        for (int row = 0; row < 3; ++row) {
            const RowGeometry g = Row(client, row, m_dWidthFraction);
            RECT text{g.textLeft, g.top + 60, g.pieLeft, g.bottom};
            for (int kind = 0; kind < 3; ++kind) {
                dc->DrawText(ValueLine(kind, row, *rows[row]), &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
                // DrawText does not move the rectangle, so the three lines are placed at 60, 80
                // and 100 pixels below the row's top.
                text.top += 20;
            }
            // The 40 pixels above leave room for the raised face and its labels, the 40 below for
            // the title.
            PaintPie(graphics, *rows[row], g.pieLeft, g.top + 40, g.right, g.bottom - 40);
            RECT title{g.pieLeft, g.bottom - 20, g.right, g.bottom};
            dc->DrawText(RowTitle(row), &title, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        }
    } catch (...) {
        MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR") + u"Piegram in Repaint",
                    g_strProductName, MB_OK);
        return false;
    }
    return true;
}
