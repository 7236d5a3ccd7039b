#pragma once
// Chart kind 2: systolic, diastolic and heart-rate histograms of one period,
// each class a bar in a simple 3-D style over a percentage grid. Paints the
// shares the case computed; computes nothing itself.
#include "casefile/Statistics.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

class CDC;
class CWnd;

namespace histogram {

// Where one histogram panel (0 systolic, 1 diastolic, 2 heart rate) lies.
struct PanelGeometry {
    int top = 0, bottom = 0;  // the panel's band of the client area
    int right = 0;            // R: where every plot ends
    RECT plot{};              // P
    RECT barArea{};           // A: P with its top 16 lower
    int gridTop = 0;          // the "100%" line
    int gridStep = 0;         // spacing of the 75/50/25 % lines; none when <= 0
};
PanelGeometry Panel(const RECT& client, int panel, double widthFraction = 0.8);

// One class's bar in the bar area; `drawn` is false for a share of exactly 0.
struct Bar {
    bool drawn = false;
    int slotLeft = 0, slotRight = 0;  // sL, sR
    int height = 0;                   // h: the front edge of the top face is 10 lower
    int left = 0, right = 0;          // xl, xr
};
Bar BarOf(const RECT& barArea, int classes, int k, double share);

int ClassCount(int panel);                   // 14 systolic, 15 the others
const int* Boundaries(int panel);            // ClassCount + 1 entries, 0 ... 900
int BoundaryX(const PanelGeometry& g, int panel, int j);  // tick j = 1 .. ClassCount - 1

}  // namespace histogram

class CHistogramChart {
public:
    explicit CHistogramChart(CWnd* view);
    bool Init();
    bool SetData(HistogramTables* data);
    // Paints into the view's client rectangle.
    bool Repaint(CDC* dc);
    bool RepaintIn(CDC* dc, const RECT& client);

    HistogramTables* Data() const { return m_pData; }

private:
    void PaintPanel(CDC* dc, const RECT& client, int panel, void* graphics);

    HistogramTables* m_pData = nullptr;
    double m_dWidthFraction = 0.8;
    CWnd* m_pView = nullptr;
};
