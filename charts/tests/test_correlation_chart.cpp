// Correlation painter: plot and scales, regression lines, captions, pixels;
// and the statistics painters without their record.
#include <gtest/gtest.h>

#include "charts/CorrelationChart.h"
#include "charts/HistogramChart.h"
#include "charts/PieChart.h"
#include "charts/tests/ChartTestUtil.h"

using charttest::Canvas;

namespace {
// Pins the arithmetic that turns pressure pairs into pixels, then checks painted images for what
// must and must not appear. The geometry and caption tests call the free functions directly with a
// fixed plot rectangle. The pixel tests give the chart its record first and then paint into an
// in-memory canvas, reusing the positions that the geometry tests establish. The last test covers
// the refusals that the correlation, histogram and pie painters share.
bool Reddish(const Canvas& c, int x, int y) {
    const COLORREF v = c.At(x, y);
    // The limits leave room for shades of red: pure red passes, while white, black and blue fail.
    return GetRValue(v) > 150 && GetGValue(v) < 110 && GetBValue(v) < 110;
}
}  // namespace

TEST(CorrelationGeometry, PlotAndScales) {
    const RECT p = correlation::Plot(RECT{0, 0, 1000, 600});
    EXPECT_EQ(p.left, 70);
    EXPECT_EQ(p.top, 54);
    EXPECT_EQ(p.right, 960);
    EXPECT_EQ(p.bottom, 534);
    const RECT q = correlation::Plot(RECT{0, 0, 333, 211});
    // Edges are cut to whole pixels, not rounded: 9 % of 211 is 18.99 and gives 18.
    EXPECT_EQ(q.left, 23);
    EXPECT_EQ(q.top, 18);
    EXPECT_EQ(q.right, 319);
    EXPECT_EQ(q.bottom, 187);

    struct Case { double v; int x, y; };
    // The plot's 890 pixels span 250 systolic and its 480 pixels span 200 diastolic. So 50 gives x
    // = 70 + 178 = 248 and y = 534 - 120 = 414. Values past an axis end are not clamped: 300 lands
    // at x 1138, outside the plot.
    const Case cases[] = {{0, 70, 534}, {50, 248, 414}, {100, 426, 294}, {200, 782, 54}, {250, 960, -66}, {300, 1138, -186}};
    for (const Case& c : cases) {
        EXPECT_EQ(correlation::XOf(p, c.v), c.x) << c.v;
        EXPECT_EQ(correlation::YOf(p, c.v), c.y) << c.v;
    }
}

TEST(CorrelationGeometry, RegressionLinesAndCaptions) {
    const RECT p{70, 54, 960, 534};
    CorrelationData zero;
    const correlation::Segment a = correlation::DiaOnSysLine(p, zero);
    const correlation::Segment b = correlation::SysOnDiaLine(p, zero);
    EXPECT_EQ((std::vector<int>{a.x1, a.y1, a.x2, a.y2}), (std::vector<int>{70, 534, 960, 534})) << "along the axis";
    // With slope and intercept 0 the systolic value stays 0 for each diastolic one, so this line
    // stands upright on the left edge.
    EXPECT_EQ((std::vector<int>{b.x1, b.y1, b.x2, b.y2}), (std::vector<int>{70, 534, 70, 54}));
    EXPECT_EQ(correlation::DiaOnSysEquation(zero), u"y = f(x): y = 0.00x + 0.00");
    EXPECT_EQ(correlation::SysOnDiaEquation(zero), u"x = f(y): x = 0.00y + 0.00");
    EXPECT_EQ(correlation::CentreText(zero), u"(0, 0)");
    EXPECT_EQ(correlation::CoefficientText(zero), u"r=0.000000  r*r=0.000000");

    CorrelationData d;
    d.slopeDiaOnSys = 0.5;
    d.interceptDiaOnSys = 20;
    d.slopeSysOnDia = 0.61234;
    d.interceptSysOnDia = -3.456;
    d.centreSys = 128;
    d.centreDia = 79;
    d.r = 0.5;
    const correlation::Segment c = correlation::DiaOnSysLine(p, d);
    // At systolic 0 the line is at 20, so y = 534 - 48 = 486; at 250 it is at 145, so y = 534 -
    // 348 = 186.
    EXPECT_EQ((std::vector<int>{c.x1, c.y1, c.x2, c.y2}), (std::vector<int>{70, 486, 960, 186}));
    // A negative intercept keeps the fixed plus sign in front of it.
    EXPECT_EQ(correlation::SysOnDiaEquation(d), u"x = f(y): x = 0.61y + -3.46");
    EXPECT_EQ(correlation::CentreText(d), u"(128, 79)");
    EXPECT_EQ(correlation::CoefficientText(d), u"r=0.500000  r*r=0.250000");
}

TEST(CorrelationPixels, PointsAxesAndASteepLineCutAtThePlot) {
    CorrelationData d;
    d.slopeDiaOnSys = 5;  // leaves the plot through its top
    d.asleepPoints = {{100, 100}};
    d.awakePoints = {{300, 250}};  // beyond both axis ends
    CCorrelationChart chart(nullptr);
    ASSERT_TRUE(chart.SetData(&d));
    // The canvas is 200 pixels wider than the painted rectangle, so a marker drawn at x 1138 would
    // show up in the image.
    Canvas c(1200, 600);
    ASSERT_TRUE(chart.RepaintIn(&c.dc, RECT{0, 0, 1000, 600}));
    EXPECT_EQ(c.At(427, 295), RGB(0, 0, 0)) << "night dot at (426, 294)";
    EXPECT_EQ(c.At(500, 533), RGB(255, 0, 0)) << "systolic axis";
    EXPECT_EQ(c.At(69, 300), RGB(0, 0, 255)) << "diastolic axis";
    int inside = 0;
    // Row 300 stands for a diastolic of 97.5, which a slope of 5 reaches at systolic 19.5, near x
    // 139.
    for (int x = 120; x < 160; ++x) inside += Reddish(c, x, 300);
    EXPECT_GT(inside, 0) << "the line inside the plot";
    // Without clipping the line would cross these rows between about x 213 and 228, inside the
    // columns searched.
    int above = 0;
    for (int y = 0; y < 52; ++y)
        for (int x = 150; x < 300; ++x) above += Reddish(c, x, y);
    EXPECT_EQ(above, 0) << "nothing of the line above the plot";
    bool marker = false;  // the open circle of (300, 250) lands at (1138, -66): outside the image
    for (int y = 0; y < 600 && !marker; ++y)
        for (int x = 1100; x < 1200 && !marker; ++x) marker = c.At(x, y) != RGB(255, 255, 255);
    EXPECT_FALSE(marker) << "nothing near x 1138 within the image";
}

TEST(StatisticsPainters, WithoutTheirRecordOrViewTheyPaintNothing) {
    HistogramTables t{};
    PeriodValues pv{};
    CorrelationData cd;
    Canvas c(300, 200);
    CHistogramChart h(nullptr);
    CPieChart p(nullptr);
    CCorrelationChart k(nullptr);
    // RepaintIn is given a rectangle and needs no view, so the missing record is what stops it
    // here. Repaint below has its record but no view to paint for.
    EXPECT_FALSE(h.RepaintIn(&c.dc, RECT{0, 0, 300, 200}));
    EXPECT_FALSE(p.RepaintIn(&c.dc, RECT{0, 0, 300, 200}));
    EXPECT_FALSE(k.RepaintIn(&c.dc, RECT{0, 0, 300, 200}));
    h.SetData(&t);
    p.SetData(&pv);
    k.SetData(&cd);
    EXPECT_FALSE(h.Repaint(&c.dc)) << "no view";
    EXPECT_FALSE(p.Repaint(&c.dc));
    EXPECT_FALSE(k.Repaint(&c.dc));
    EXPECT_FALSE(h.RepaintIn(nullptr, RECT{0, 0, 300, 200}));
    // The canvas starts out white, so a full count shows that none of the refused calls left a
    // pixel behind.
    EXPECT_EQ(c.Count(RGB(255, 255, 255)), 300 * 200);
}
