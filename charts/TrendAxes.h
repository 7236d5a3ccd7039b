#pragma once
// The two axes of the blood-pressure trend. Each maps data to pixels with a
// base factor (the live factor of a drag in progress), a zoom factor (what
// earlier drags left) and a scroll offset in pixels, reports the pixel extent
// of its whole range for the scroll bars and draws its ticks and labels.
// Both have an index mode for readings shown along their number.
#include "platform/CString.h"
#include "platform/DateTime.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

class CDC;

// One plotted reading of the trend, in the case's order.
struct TrendPoint {
    int number = 0;         // the reading's position in the case's vector
    COleDateTime time;      // seconds 0
    int systolic = 0;
    int diastolic = 0;
    int pulse = 0;
    int mean = 0;
    CString comment;
    BYTE included = 1;      // 1 included, 0 excluded
};

class CTimeAxis {
public:
    static constexpr double kMinZoom = 0.2;   // exclusive
    static constexpr double kMaxZoom = 10.0;  // inclusive

    CTimeAxis();

    // An end before the start is refused unless the axis is in index mode.
    bool SetRange(const COleDateTime& start, const COleDateTime& end);
    bool SetCount(int count);
    void SetPoints(const TrendPoint* points, int count);
    void SetIndexMode(bool on) { m_bIndexMode = on; }
    bool IsIndexMode() const { return m_bIndexMode; }
    void Clear();
    bool IsValid() const;

    // Offset from the axis start in pixels; -1 for a time the axis can't place.
    int XOf(const COleDateTime& t, int index) const;
    // Pixel extent of the whole range (index mode: the number of readings).
    int Extent() const;
    bool SetBase(double f);
    bool Zoom(double f);
    void SetScroll(int minimum, int limit, int position);
    void ScrollBack(int d);

    COleDateTime FirstTick() const;
    COleDateTime Start() const { return m_start; }
    COleDateTime End() const { return m_end; }
    bool Draw(CDC* dc, const RECT& r);

    double Base() const { return m_base; }
    double ZoomFactor() const { return m_zoom; }
    int Scroll() const { return m_scroll; }
    int Count() const { return m_nCount; }
    const RECT& Rect() const { return m_rect; }
    COleDateTime LastDrawnTick() const { return m_lastTick; }

    // The first tick of a range starting at `start`: its minute rounded up to
    // the next quarter of an hour (a full quarter stays).
    static COleDateTime FirstTickFor(const COleDateTime& start);

private:
    COleDateTime m_start;
    COleDateTime m_end;
    int m_nCount = 0;
    double m_base = 1.0;
    double m_zoom = 1.0;
    int m_scroll = 0;
    COleDateTime m_firstTick;
    COleDateTime m_lastTick;
    bool m_bIndexMode = false;
    const TrendPoint* m_pPoints = nullptr;
    int m_nPoints = 0;
    RECT m_rect{};
};

class CValueAxis {
public:
    static constexpr double kMinZoom = 0.3;  // exclusive
    static constexpr double kMaxZoom = 2.0;  // inclusive

    CValueAxis();

    // Accepts 0 <= minimum < 300, 0 <= maximum <= 300, minimum < maximum.
    bool SetRange(int minimum, int maximum);
    void Clear() { m_nMin = 0; m_nMax = 0; }
    void SetRect(const RECT& r) { m_rect = r; }
    void SetIndexMode(bool on) { m_bIndexMode = on; }

    int YOf(int value) const;
    int Extent() const;
    bool SetBase(double f);
    bool Zoom(double f);
    void SetScroll(int minimum, int limit, int position) { m_scroll = limit - position; }
    void ScrollBy(int d);
    int GetBottomLabel() const { return m_nLowLabel; }
    int GetTopLabel() const { return m_nHighLabel; }
    bool Draw(CDC* dc, const RECT& r);

    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }
    double Base() const { return m_base; }
    double ZoomFactor() const { return m_zoom; }
    int Scroll() const { return m_scroll; }
    const RECT& Rect() const { return m_rect; }

private:
    int m_nMin = -1;
    int m_nMax = -1;
    double m_base = 1.0;
    double m_zoom = 1.0;
    RECT m_rect{};
    int m_scroll = 0;
    int m_nLowLabel = -1;
    int m_nHighLabel = -1;
    bool m_bIndexMode = false;
};
