// Scroll bars, axis drag zoom, hovering and clicking readings of the trend.
#include <gtest/gtest.h>

#include "charts/TrendChart.h"
#include "platform/gui/Wnd.h"
#include "charts/tests/ChartTestUtil.h"

using charttest::Canvas;

namespace {

// A host window with the chart's two bars, painted once so that the layout is known.
struct Host {
    // Builds the parts in the order they depend on each other: application, window, scroll bars,
    // mode, readings, first paint. The readings are moved into the host and loaded from there, so
    // the chart works on h.rs and not on the caller's vector. Failures are reported with EXPECT
    // because ASSERT returns from the function, which a constructor does not allow.
    explicit Host(std::vector<BpReading> readings, int mode = TREND_AREAS) : rs(std::move(readings)) {
        kv::EnsureApplication();
        EXPECT_TRUE(wnd.Create(nullptr, u"trend", WS_OVERLAPPED, CRect(0, 0, 800, 500), nullptr, 0));
        // A child window counts as visible only while its parent is, so the bar checks need the
        // host shown.
        wnd.ShowWindow(SW_SHOW);
        chart.CreateScrollBars();
        chart.SetMode(mode);
        chart.LoadReadings(&rs, &header);
        Paint();
    }
    void Paint() { EXPECT_TRUE(chart.Draw(&canvas.dc)); }
    // Client x of a reading, to be used as a mouse position; it follows the current zoom and
    // scroll.
    int X(int i) { return chart.Layout().plot.left + chart.TimeAxis().XOf(chart.Points()[i].time, i); }
    int MidPlotY() { return (chart.Layout().plot.top + chart.Layout().plot.bottom) / 2; }

    // The chart keeps using this vector after the load, and clicks write their result into it. It
    // and the window and bars are declared before the chart, so they are destroyed after it.
    std::vector<BpReading> rs;
    DeviceParams header = charttest::Header();
    CWnd wnd;
    CScrollBar hBar, vBar;
    CTrendChart chart{&wnd, &hBar, &vBar};
    Canvas canvas{800, 500};
};

// 25 readings half an hour apart, 10:00 to 22:00, with indices 0 to 24.
std::vector<BpReading> HalfDay() {
    return charttest::Series(2026, 3, 1, 10, 0, 25, 30, [](int i, int& s, int& d) {
        s = 120 + i;
        d = 75 + i % 7;
    });
}

}  // namespace

TEST(TrendScroll, HorizontalBarCodesMovePositionAndTimeAxis) {
    Host h(HalfDay());  // 10:00..22:00, 720 minutes
    ASSERT_TRUE(h.chart.TimeAxis().Zoom(2.0));
    // Zooming the axis directly does not touch the bars; the paint brings them up to date.
    h.Paint();
    ASSERT_TRUE(h.chart.IsHBarShown()) << "zoomed beyond its rectangle";
    ASSERT_TRUE(h.hBar.IsWindowVisible());
    const int w = h.chart.Layout().timeAxis.right - h.chart.Layout().timeAxis.left;  // 736
    // The hidden width scaled by the visible share. With a width of 720, for example, it would be
    // 720 * 720 / 1440 = 360.
    const int page = (1440 - w) * w / 1440;
    EXPECT_EQ(h.chart.HPage(), page);
    const int limit = h.hBar.GetScrollLimit();
    const int line = (1440 - w + page) / 20;
    // The table starts from fixed positions such as 400, which must lie inside the bar's range for
    // the expected values to hold.
    ASSERT_GT(limit, 600);

    struct Case { int from; UINT code; int pos; int expected; };
    const Case cases[] = {
        {0, SB_LINERIGHT, 0, 5},
        {limit - 2, SB_LINERIGHT, 0, limit},
        {100, SB_LINELEFT, 0, 100 - line},
        {30, SB_LINELEFT, 0, 0},
        {0, SB_PAGERIGHT, 0, page},
        {limit - 100, SB_PAGERIGHT, 0, limit},
        {400, SB_PAGELEFT, 0, 400 - page},
        {50, SB_THUMBTRACK, 37, 37},
        {50, SB_THUMBPOSITION, static_cast<int>(-1), limit},
        {50, SB_RIGHT, 0, limit},
        {50, SB_LEFT, 0, 0},
        {50, SB_ENDSCROLL, 0, 50},
    };
    for (const Case& c : cases) {
        // Moves the bar alone, without a notification to the chart. The handler starts from the
        // bar's position and passes the result to the axis, even for SB_ENDSCROLL: the case before
        // leaves the axis at 0 and this one expects 50.
        h.hBar.SetScrollPos(c.from);
        // The cast turns the table's -1 into the largest UINT, which has to end at the limit and
        // not at 0.
        h.chart.OnHScroll(c.code, static_cast<UINT>(c.pos), &h.hBar);
        EXPECT_EQ(h.hBar.GetScrollPos(), c.expected) << "code " << c.code << " from " << c.from;
        EXPECT_EQ(h.chart.TimeAxis().Scroll(), c.expected) << "code " << c.code << " from " << c.from;
    }
    h.hBar.SetScrollPos(10);
    h.chart.OnHScroll(SB_LINERIGHT, 0, &h.vBar);
    EXPECT_EQ(h.hBar.GetScrollPos(), 10) << "a notification of the other bar is ignored";
}

TEST(TrendScroll, VerticalZoomShowsTheBarAtItsBottomAndLinesMoveByATwentieth) {
    Host h(HalfDay());
    ASSERT_TRUE(h.chart.ValueAxis().Zoom(2.0));
    h.Paint();
    ASSERT_TRUE(h.chart.IsVBarShown());
    int lo = 0, hi = 0;
    h.vBar.GetScrollRange(&lo, &hi);
    const int axisH = h.chart.Layout().valueAxis.bottom - h.chart.Layout().valueAxis.top;
    EXPECT_EQ(hi, h.chart.ValueAxis().Extent() - axisH - 30);
    // The bar runs against the axis offset: its lowest position means an offset of 0, and moving
    // up by hi / 20 raises the offset by the same amount.
    EXPECT_EQ(h.vBar.GetScrollPos(), hi) << "at its bottom position";
    EXPECT_EQ(h.chart.ValueAxis().Scroll(), 0) << "the lowest values visible";

    const int limit = h.vBar.GetScrollLimit();
    h.chart.OnVScroll(SB_LINEUP, 0, &h.vBar);
    EXPECT_EQ(h.vBar.GetScrollPos(), limit - hi / 20);
    EXPECT_EQ(h.chart.ValueAxis().Scroll(), hi / 20);
    h.chart.OnVScroll(SB_PAGEUP, 0, &h.vBar);
    EXPECT_EQ(h.vBar.GetScrollPos(), limit - hi / 20) << "the vertical bar has no page";
    h.chart.OnVScroll(SB_BOTTOM, 0, &h.vBar);
    EXPECT_EQ(h.chart.ValueAxis().Scroll(), 0);
}

TEST(TrendZoom, DraggingTheTimeAxisZoomsAndShowsOrHidesTheBar) {
    Host h(HalfDay());
    const RECT axis = h.chart.Layout().timeAxis;
    const int y = axis.top + 5;
    const int from = axis.left + 200;

    h.chart.OnLButtonDown(MK_LBUTTON, from, y);
    // The factor is the distance of the pointer from the axis's left edge divided by that of the
    // press point: 400 / 200 = 2. While the button is down it is a preview held in Base.
    h.chart.OnMouseMove(MK_LBUTTON, axis.left + 400, y);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().Base(), 2.0) << "right of the press point zooms in";
    EXPECT_TRUE(h.chart.IsHBarShown()) << "the drag shows the bar at once";
    // The release multiplies the preview into the zoom factor and sets Base back to 1.0, ready for
    // the next drag.
    h.chart.OnLButtonUp(0, axis.left + 400, y);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().ZoomFactor(), 2.0);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().Base(), 1.0);

    h.chart.OnLButtonDown(MK_LBUTTON, axis.left + 400, y);
    // The same drag in reverse gives 200 / 400 = 0.5, and 2.0 * 0.5 returns to the starting zoom.
    h.chart.OnMouseMove(MK_LBUTTON, from, y);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().Base(), 0.5);
    EXPECT_FALSE(h.chart.IsHBarShown()) << "zoomed out again: hidden";
    h.chart.OnLButtonUp(0, from, y);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().ZoomFactor(), 1.0);

    h.chart.OnLButtonDown(MK_LBUTTON, from, y);
    // Gives -10 / 200 = -0.05, which SetBase refuses; Base stays at 1.0 and the release changes
    // nothing.
    h.chart.OnMouseMove(MK_LBUTTON, axis.left - 10, y);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().Base(), 1.0) << "past the left edge the factor is negative: refused";
    h.chart.OnLButtonUp(0, axis.left - 10, y);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().ZoomFactor(), 1.0);
}

TEST(TrendZoom, DraggingTheTimeAxisOfReadingsWithinOneMinuteIsSafe) {
    std::vector<BpReading> rs = {charttest::Reading(0, 2026, 3, 1, 10, 0, 130, 80),
                                 charttest::Reading(1, 2026, 3, 1, 10, 0, 128, 82)};
    Host h(rs);
    // Equal times leave no extent, and the page size divides by the extent, so this is the case
    // where it has to come out as 0.
    ASSERT_EQ(h.chart.TimeAxis().Extent(), 0);
    const RECT axis = h.chart.Layout().timeAxis;
    h.chart.OnLButtonDown(MK_LBUTTON, axis.left + 100, axis.top + 5);
    h.chart.OnMouseMove(MK_LBUTTON, axis.left + 150, axis.top + 5);
    h.chart.OnLButtonUp(0, axis.left + 150, axis.top + 5);
    EXPECT_EQ(h.chart.HPage(), 0);
    EXPECT_FALSE(h.chart.IsHBarShown());
    h.Paint();
}

TEST(TrendZoom, AxisDragsDoNothingOutsideTheAreaMode) {
    Host h(HalfDay(), TREND_BARS);
    const RECT axis = h.chart.Layout().timeAxis;
    h.chart.OnLButtonDown(MK_LBUTTON, axis.left + 200, axis.top + 5);
    // The same movement doubles the zoom in area mode.
    h.chart.OnMouseMove(MK_LBUTTON, axis.left + 400, axis.top + 5);
    h.chart.OnLButtonUp(0, axis.left + 400, axis.top + 5);
    EXPECT_DOUBLE_EQ(h.chart.TimeAxis().ZoomFactor(), 1.0);
}

TEST(TrendPointer, HoverShowsTheDataBoxAndAClickTogglesTheReadingInTheCase) {
    Host h(HalfDay());
    // Readings are 30 px apart here, so three pixels beside reading 4 it is still the nearest.
    h.chart.OnMouseMove(0, h.X(4) + 3, h.MidPlotY());
    EXPECT_EQ(h.chart.HoveredIndex(), 4);
    EXPECT_TRUE(h.chart.IsDataBoxShown());
    h.chart.OnMouseMove(0, 2, 2);
    EXPECT_FALSE(h.chart.IsDataBoxShown()) << "off the plot";
    EXPECT_EQ(h.chart.LastHoveredIndex(), 4) << "the last hovered index stays";

    h.chart.OnLButtonDown(MK_LBUTTON, h.X(7), h.MidPlotY());
    h.chart.OnLButtonUp(0, h.X(7), h.MidPlotY());
    EXPECT_EQ(h.rs[7].included, 0) << "written straight into the case";
    EXPECT_TRUE(h.chart.IsDataBoxShown());
    h.Paint();
    // The points carry their own copy of the flag, refreshed from the case when painting, so the
    // click has to reach the case or the paint would undo it.
    EXPECT_EQ(h.chart.Points()[7].included, 0) << "a paint pulls the same flag back";
    h.chart.OnLButtonDown(MK_LBUTTON, h.X(7), h.MidPlotY());
    // Checked before any release: the toggle happens on the button press.
    EXPECT_EQ(h.rs[7].included, 1) << "a second click includes it again";
}

TEST(TrendPointer, AReadingNumberOutsideTheCaseIsSkippedNotThrown) {
    std::vector<BpReading> rs = HalfDay();
    rs.resize(3);
    // Click handling finds the reading in the case by this number, and 9 is beyond the three that
    // exist.
    rs[1].index = 9;  // names no position of the three
    Host h(rs);
    ASSERT_EQ(h.chart.Points().size(), 3u);
    EXPECT_NO_THROW(h.chart.OnLButtonDown(MK_LBUTTON, h.X(0), h.MidPlotY()));
    EXPECT_EQ(h.rs[0].included, 0) << "the readings that exist are still written";
    EXPECT_NO_THROW(h.chart.OnLButtonDown(MK_LBUTTON, h.X(1), h.MidPlotY()));
    // The click on that reading changes nothing, since its number leads to no entry to write to.
    EXPECT_EQ(h.rs[1].included, 1);
}

TEST(TrendPointer, HoverInIndexModeReachesPointsRightOfThePlot) {
    Host h(HalfDay(), TREND_BY_NUMBER);
    const RECT plot = h.chart.Layout().plot;
    // 25 readings share the width, so the last one lies a step before the right edge; the edge
    // itself still counts as inside the plot.
    EXPECT_EQ(h.chart.HitTest(plot.right, h.MidPlotY()), 24) << "the nearest is the last reading";
    EXPECT_EQ(h.chart.HitTest(plot.left, h.MidPlotY()), 0);
    EXPECT_EQ(h.chart.HitTest(plot.left - 1, h.MidPlotY()), -1) << "outside the plot";
}
