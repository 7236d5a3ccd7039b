#pragma once
// Chart kind 3: per measure a 3-D pie of the shares above, within and at or
// below the reference band, with the period's highest, lowest and mean value.
#include <vector>

#include "casefile/Statistics.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

class CDC;
class CWnd;

namespace pie {

struct RowGeometry {
    int top = 0, bottom = 0;  // t, b
    int right = 0;            // R
    int pieLeft = 0;          // PL
    int textLeft = 0;         // TL
};
RowGeometry Row(const RECT& client, int row, double widthFraction = 0.55);

enum SliceKind { SLICE_ABOVE = 0, SLICE_WITHIN = 1, SLICE_BELOW = 2 };

struct Slice {
    SliceKind kind;
    double start;  // degrees, clockwise from three o'clock
    double sweep;
    double middle;  // label angle, clockwise from nine o'clock
    double share;   // the stored share the label shows
};
// The slices drawn, in painting order above, within, at or below;
// `bandShare` is {at or below, within, above}.
std::vector<Slice> Slices(const double bandShare[3]);

// Label anchor of a slice on the ellipse of the pie box (x0, y0)-(x1, y1).
struct Label {
    int x = 0, y = 0;
    int hAlign = 0, vAlign = 0;  // Gdiplus::StringAlignment values
};
Label LabelAt(int x0, int y0, int x1, int y1, double theta);

CString ValueLine(int kind, int row, const MeasureValues& v);  // kind 0 highest, 1 lowest, 2 mean

}  // namespace pie

class CPieChart {
public:
    explicit CPieChart(CWnd* view);
    bool Init();
    bool SetData(PeriodValues* data);
    bool Repaint(CDC* dc);
    bool RepaintIn(CDC* dc, const RECT& client);

    PeriodValues* Data() const { return m_pData; }

private:
    PeriodValues* m_pData = nullptr;
    double m_dWidthFraction = 0.55;
    CWnd* m_pView = nullptr;
};
