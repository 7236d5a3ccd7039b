#include "device/upload/ScheduleDial.h"

#include <cmath>

#include "platform/gdi/Gdi.h"

namespace {

// A point far out on the radial of `degrees` (counter-clockwise from +x, y
// pointing down on the screen): far enough that rounding to whole pixels does
// not move the radial visibly.
POINT Radial(const DialGeometry& g, float degrees) {
    constexpr double kPi = 3.14159265358979323846;
    const double a = static_cast<double>(degrees) * kPi / 180.0;
    const double far = 1000.0 + 16.0 * g.radius;
    POINT p;
    p.x = g.centreX + static_cast<int>(std::lround(far * std::cos(a)));
    p.y = g.centreY - static_cast<int>(std::lround(far * std::sin(a)));
    return p;
}

}  // namespace

void PaintScheduleDial(CDC& dc, const DialGeometry& g, int awakeSlot, int asleepSlot, int specialStartIndex,
                       int specialEndIndex) {
    if (g.radius <= 0) return;
    CBrush black(RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CBrush blue(RGB(0, 0, 255));
    CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
    CBrush* oldBrush = dc.GetCurrentBrush();
    const RECT box{g.centreX - g.radius, g.centreY - g.radius, g.centreX + g.radius + 1, g.centreY + g.radius + 1};
    for (const DialSector& s : DialSectors(awakeSlot, asleepSlot, specialStartIndex, specialEndIndex)) {
        if (s.sweepAngle <= 0.0f) continue;
        dc.SelectObject(s.fill == DialSector::Black ? &black : s.fill == DialSector::White ? &white : &blue);
        // A sector counter-clockwise from its start radial to its end radial.
        dc.Pie(&box, Radial(g, s.startAngle), Radial(g, s.startAngle + s.sweepAngle));
    }
    if (oldBrush) dc.SelectObject(oldBrush);
    if (oldPen) dc.SelectObject(oldPen);
}
