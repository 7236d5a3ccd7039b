#pragma once
// The SpO2 trend of the oximetry families: one window of the SpO2 recording
// with saturation and pulse rate per second, the desaturation events above and
// the pulse events below the plot's middle, a time scale, a pointer readout and
// the criterion level. The window moves by steps or pages between the
// recording's start and end.
#include <ctime>
#include <utility>
#include <vector>

#include "casefile/BpReading.h"
#include "casefile/DeviceParams.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

class CDC;
class CWnd;
struct SpO2Criteria;
struct PRCriteria;

// Where the parts of the SpO2 trend go inside a client rectangle.
struct SpO2ChartLayout {
    RECT background{};  // black area above the bottom strip
    RECT header{};      // grey band with the series names
    RECT values{};      // band of the pointer readout
    RECT plot{};
};
SpO2ChartLayout ComputeSpO2Layout(const RECT& client);

// Seconds between two time-scale ticks for a window length.
int SpO2TickInterval(int windowSeconds);
// The first tick at or after a window start (seconds since the epoch, local time).
time_t SpO2FirstTick(time_t windowStart, int interval);

// mktime of calendar fields as local time with daylight saving not in effect.
time_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second);
// localtime of seconds since the epoch.
struct tm LocalTimeField(time_t t);

class CSpO2TrendChart {
public:
    explicit CSpO2TrendChart(CWnd* host);
    CSpO2TrendChart(const CSpO2TrendChart&) = delete;
    CSpO2TrendChart& operator=(const CSpO2TrendChart&) = delete;

    bool SetSamples(const std::vector<SpO2Sample>* samples, const DeviceParams& params);
    bool SetEventLists(const std::vector<SpO2Event>* spo2, const std::vector<SpO2Event>* pulse);
    void SetParameterSets(const SpO2Criteria* spo2, const PRCriteria* pulse);
    bool SetWindow(int seconds, int steps);
    // Asks for the window length; false when cancelled or the length would be 0.
    bool ChooseWindow();

    int StepSeconds() const;
    int WindowSeconds() const;
    bool ScrollLeftStep();
    bool ScrollLeftPage();
    bool ScrollRightStep();
    bool ScrollRightPage();

    void OnMouseMove(UINT flags, int x, int y);
    int HitSample(int x) const;
    bool GetVisibleRange(int* first, int* last, int* offset, int* length) const;
    bool Draw(CDC* dc);
    // Paints for a given client rectangle (the host's, for Draw).
    bool DrawIn(CDC* dc, const RECT& client);

    // The samples [first, last) whose joining segments can reach the plot: a
    // repaint walks the window, not the recording. The whole recording when the
    // sample times do not increase.
    std::pair<size_t, size_t> CurveSpan() const;
    // Paints the segments ending at samples first..last-1 (first >= 1).
    void DrawCurveSpan(CDC* dc, bool spo2, size_t first, size_t last);

    int YOfSpO2(int v) const;
    int YOfPulse(int v) const;
    double XOf(time_t t) const;

    // For the plot rectangle without painting (and for tests).
    void SetPlot(const RECT& plot) { m_rcPlot = plot; }
    const RECT& Plot() const { return m_rcPlot; }
    time_t Start() const { return m_tStart; }
    time_t End() const { return m_tEnd; }
    time_t WindowStart() const { return m_tWindowStart; }
    int Hours() const { return m_nHours; }
    int Minutes() const { return m_nMinutes; }
    int AllData() const { return m_nAllData; }

private:
    void DrawEvents(CDC* dc, const std::vector<SpO2Event>& events, COLORREF colour, bool above);
    void DrawCurve(CDC* dc, bool spo2);
    bool ScrollRight(int by);
    bool ScrollLeft(int by);

    RECT m_rcPlot{};
    CWnd* m_pHost;
    int SampleX(size_t i) const;

    const std::vector<SpO2Sample>* m_pSamples = nullptr;
    std::vector<POINT> m_run;  // the polyline a curve is drawing, kept for its capacity
    bool m_bIncreasing = false;  // sample times never go back
    DeviceParams m_params;
    const std::vector<SpO2Event>* m_pSpO2Events = nullptr;
    const std::vector<SpO2Event>* m_pPulseEvents = nullptr;
    int m_nWindow = 0;
    int m_nSteps = 0;
    time_t m_tStart = 0;
    time_t m_tEnd = 0;
    time_t m_tWindowStart = 0;
    int m_nPointerX = -1;
    int m_nPointerY = -1;
    int m_nHours = 0;
    int m_nMinutes = 0;
    int m_nAllData = 0;
    const SpO2Criteria* m_pSpO2Criteria = nullptr;
    const PRCriteria* m_pPRCriteria = nullptr;
};
