#pragma once
// The blood-pressure trend: the readings of the open case along time (or
// along their number) with systolic and diastolic values, pulse rate, the day
// and night thresholds as step lines and, in the area mode, red and green load
// areas between each pressure curve and its threshold. The chart keeps its
// own copy of the plottable readings, writes the user's exclusions back into
// the case, shows a data box for the reading under the pointer and manages
// the scroll bars its panel owns. Everything is painted through CDC, so the
// same code draws on the screen's memory bitmap, a printer or an image.
#include <vector>

#include "charts/TrendAxes.h"
#include "casefile/BpReading.h"
#include "casefile/DeviceParams.h"
#include "platform/gui/Controls.h"

class CDC;
class CWnd;
class CScrollBar;

// How the trend is drawn.
enum TrendMode : int {
    TREND_AREAS = 0,      // load areas along time; scroll bars and axis zoom
    TREND_BARS = 1,       // reading bars and threshold lines along time
    TREND_FRAME = 2,      // frame only (kept for callers that ask for it)
    TREND_BY_NUMBER = 3,  // bars along the reading number
};

// Where the parts of the trend go inside a client rectangle.
struct TrendLayout {
    RECT plot{};
    RECT xTitle{};
    RECT yTitle{};
    RECT valueAxis{};
    RECT timeAxis{};
    RECT hBar{};
    RECT vBar{};
};

// The layout for a client rectangle; `yTitle` is the extent of the value-axis title.
TrendLayout ComputeTrendLayout(const RECT& client, SIZE yTitle);

// Whether a minute of the day lies in the night of a case whose day starts
// at awakeStart and whose night starts at asleepStart (minutes of the day).
bool IsAsleepMinute(int minuteOfDay, int awakeStart, int asleepStart);

struct TrendThresholds {
    int awakeSys = 140;
    int asleepSys = 120;
    int awakeDia = 90;
    int asleepDia = 80;
};

// The systolic and diastolic threshold step outlines from t0 to tEnd in
// half-hour segments (the first one from t0 back to its half hour). Each
// outline starts with (plot.left, plot.top). The vectors are cleared and
// filled in place: with enough capacity nothing is allocated.
void BuildThresholdSteps(const CTimeAxis& time, const CValueAxis& value, const RECT& plot, const COleDateTime& t0,
                         const COleDateTime& tEnd, int awakeStart, int asleepStart, const TrendThresholds& th,
                         std::vector<POINT>& sys, std::vector<POINT>& dia);

// The vertex count BuildThresholdSteps may need for a span between two times.
size_t ThresholdStepCapacity(const COleDateTime& t0, const COleDateTime& tEnd);

class CTrendChart {
public:
    CTrendChart(CWnd* host, CScrollBar* hBar, CScrollBar* vBar);
    virtual ~CTrendChart();
    CTrendChart(const CTrendChart&) = delete;
    CTrendChart& operator=(const CTrendChart&) = delete;

    bool CreateScrollBars();
    void DestroyScrollBars();
    void Reset();
    bool LoadReadings(std::vector<BpReading>* readings, DeviceParams* params);
    bool SetPoints(std::vector<TrendPoint> points);
    bool SetMode(int mode);
    bool SetXTitle(const CString& title) { m_strXTitle = title; return true; }
    bool SetYTitle(const CString& title) { m_strYTitle = title; return true; }
    bool SetBackground(COLORREF colour);
    // Paints into dc for the host's client rectangle.
    bool Draw(CDC* dc);
    // Paints into dc as if the client rectangle were `client` (printing, images).
    bool DrawIn(CDC* dc, const RECT& client);
    bool SyncFromCase();
    bool WriteBackToCase();
    virtual bool CanToggleExclude(int index, bool newIncluded);
    bool IsAsleep(int minuteOfDay) const;
    static bool IsPlottable(const BpReading& r);
    static bool IsValidPoint(const TrendPoint& p);

    // Pointer and scroll bars.
    void OnMouseMove(UINT flags, int x, int y);
    void OnLButtonDown(UINT flags, int x, int y);
    void OnLButtonUp(UINT flags, int x, int y);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    int HitTest(int x, int y) const;
    void SetHScrollBar(const RECT& r, int minimum, int maximum, int position, bool show);
    void SetHScrollRange(int minimum, int maximum);
    void MoveHScrollBar(const RECT& r);
    void SetVScrollBar(const RECT& r, int minimum, int maximum, int position, bool show);
    void SetVScrollRange(int minimum, int maximum);
    void MoveVScrollBar(const RECT& r);
    void ApplyHScroll(int minimum, int limit, int position);
    void ApplyVScroll(int minimum, int limit, int position);
    void PreviewTimeZoom(double factor);
    void PreviewValueZoom(double factor);

    // State for the view, the panel and tests.
    int GetMode() const { return m_nMode; }
    const std::vector<TrendPoint>& Points() const { return m_points; }
    CTimeAxis& TimeAxis() { return m_timeAxis; }
    CValueAxis& ValueAxis() { return m_valueAxis; }
    const TrendLayout& Layout() const { return m_layout; }
    bool IsDataBoxShown() const { return m_bDataBox; }
    int HoveredIndex() const { return m_nHover; }
    int LastHoveredIndex() const { return m_nLastHover; }
    bool IsHBarShown() const { return m_bHBarShown; }
    bool IsVBarShown() const { return m_bVBarShown; }
    int HPage() const { return m_nHPage; }
    int HRangeMax() const { return m_nHMax; }
    COLORREF Background() const { return m_crBackground; }
    const CString& XTitle() const { return m_strXTitle; }
    const CString& YTitle() const { return m_strYTitle; }
    // Capacity of the vertex lists a paint fills (they grow only on load).
    size_t VertexCapacity() const;

private:
    RECT PlotLessBars() const;
    RECT DataBoxArea() const;
    void Invalidate(const RECT& r, bool erase);
    void InvalidateHost(bool erase);
    TrendThresholds Thresholds() const;
    void ReserveVertices();
    void PlaceScrollBars();
    void DrawAreasAndCurves(CDC* dc);
    void DrawSteps(CDC* dc, bool skipStart, bool diastolicFirst);
    void DrawFrame(CDC* dc);
    void DrawBars(CDC* dc);
    void DrawPulse(CDC* dc);
    void DrawHover(CDC* dc);
    void DrawHourDots(CDC* dc, const RECT& client);
    void DrawDataBox(CDC* dc);
    int PointX(int i) const;
    void FillLoad(CDC* dc, std::vector<POINT>& curve, std::vector<POINT>& steps, COLORREF red, COLORREF green);

    CWnd* m_pHost;
    CScrollBar* m_pHBar;
    CScrollBar* m_pVBar;

    TrendLayout m_layout{};
    RECT m_client{};
    float m_fLeftMargin = 0.04f;
    float m_fTopMargin = 0.1f;
    float m_fTimeAxisHeight = 0.07f;
    float m_fValueAxisWidth = 0.05f;
    CString m_strXTitle;
    CString m_strYTitle;
    std::vector<TrendPoint> m_points;
    CTimeAxis m_timeAxis;
    CValueAxis m_valueAxis;
    int m_nTimeDragX = -1;
    int m_nValueDragY = -1;
    bool m_bHBarShown = false;
    bool m_bVBarShown = false;
    int m_nHMin = 0;
    int m_nHMax = 0;
    int m_nHPage = 0;
    int m_nVMin = 0;
    int m_nVMax = 0;
    std::vector<BpReading>* m_pReadings = nullptr;
    DeviceParams* m_pParams = nullptr;
    DeviceParams m_params;
    int m_nMode = TREND_AREAS;
    int m_nLastHover = -1;
    int m_nHover = -1;
    bool m_bDataBox = false;
    COLORREF m_crBackground = 0xFFFFFF;

    // Vertex lists of a paint, sized on load and filled in place.
    std::vector<POINT> m_sysSteps, m_diaSteps, m_sysCurve, m_diaCurve, m_work1, m_work2;
    std::vector<POINT> m_visible;  // the part of a curve the areas are filled from
    std::vector<DWORD> m_runs;  // point counts of the runs in m_work1 (bars, dots)
};
