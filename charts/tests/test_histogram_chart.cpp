// Histogram painter: panel and bar geometry, boundary ticks, pixels of a bar.
#include <gtest/gtest.h>

#include "charts/HistogramChart.h"
#include "charts/tests/ChartTestUtil.h"

using charttest::Canvas;

// Follows a histogram from the client rectangle down to single pixels. Panel geometry gives the
// plot and the area for bars, that area and a class number give a slot with its bar, and the
// painter combines them for three measures stacked one above the other. The geometry tests use
// plain rectangles and include sizes too small for a grid or a bar. The pixel test then finds one
// known bar at the place the geometry predicts.
TEST(HistogramGeometry, PanelsSplitTheClientInThirdsAndTheGridNeedsRoom) {
    struct Case { RECT client; int panel; RECT plot; int gridTop, gridStep, right; };
    // The grid step is a quarter of the way from the 100 % line to the plot's bottom. A height of
    // 600 gives (140 - 40) / 4 = 25; a height of 240 gives (20 - 40) / 4 = -5, so a step of zero
    // or less means no room for the lower lines.
    const Case cases[] = {
        {{0, 0, 1000, 600}, 0, {60, 20, 800, 140}, 40, 25, 800},
        {{0, 0, 1000, 600}, 2, {60, 420, 800, 540}, 440, 25, 800},
        {{10, 0, 510, 301}, 1, {70, 120, 410, 140}, 140, 0, 410},  // h3 100: no room for 75/50/25 %
        {{0, 0, 500, 240}, 0, {60, 20, 400, 20}, 40, -5, 400},     // too short: only the 100 % line
    };
    for (const Case& c : cases) {
        const histogram::PanelGeometry g = histogram::Panel(c.client, c.panel);
        EXPECT_EQ(g.plot.left, c.plot.left) << c.panel;
        EXPECT_EQ(g.plot.top, c.plot.top) << c.panel;
        EXPECT_EQ(g.plot.right, c.plot.right) << c.panel;
        EXPECT_EQ(g.plot.bottom, c.plot.bottom) << c.panel;
        EXPECT_EQ(g.barArea.top, c.plot.top + 16);
        EXPECT_EQ(g.gridTop, c.gridTop);
        EXPECT_EQ(g.gridStep, c.gridStep);
        EXPECT_EQ(g.right, c.right);
    }
}

TEST(HistogramGeometry, BarsSitInTheirSlotAThirdInFromEachSide) {
    const RECT area{60, 36, 800, 140};
    struct Case { int classes, k; double share; bool drawn; int sL, sR, h, xl, xr; };
    // Slots have whole-pixel widths: 740 / 14 gives 52, and a third of that, 17, is left free on
    // each side, so the first bar runs from 77 to 95. The height is the y of the bar's top, not
    // its length: a share of 0.5 gives 140 - 52 = 88.
    const Case cases[] = {
        {14, 0, 0.5, true, 60, 112, 88, 77, 95},
        {14, 13, 1.0, true, 736, 788, 36, 753, 771},  // a full class tops out at the area's top
        {15, 3, 0.25, true, 207, 256, 114, 223, 240},
        {15, 7, 0.0, false, 403, 452, 0, 0, 0},       // no readings: no bar
    };
    for (const Case& c : cases) {
        const histogram::Bar b = histogram::BarOf(area, c.classes, c.k, c.share);
        EXPECT_EQ(b.drawn, c.drawn) << c.k;
        EXPECT_EQ(b.slotLeft, c.sL) << c.k;
        EXPECT_EQ(b.slotRight, c.sR) << c.k;
        // A class without readings still has its slot, but its bar edges are not compared.
        if (!c.drawn) continue;
        EXPECT_EQ(b.height, c.h) << c.k;
        EXPECT_EQ(b.left, c.xl) << c.k;
        EXPECT_EQ(b.right, c.xr) << c.k;
    }
    // Two pixels shared by 15 classes give a slot width of 0.
    const histogram::Bar narrow = histogram::BarOf(RECT{60, 36, 62, 140}, 15, 4, 0.3);
    EXPECT_EQ(narrow.left, narrow.slotLeft) << "a slot narrower than a class leaves a bar of no width";
    EXPECT_EQ(narrow.right, narrow.slotLeft);
}

TEST(HistogramGeometry, BoundaryTicksAndTheirValues) {
    const RECT client{0, 0, 1000, 600};
    struct Case { int panel, j, x, value; };
    // Ticks are 52 pixels apart in panel 0, where 60 + 13 * 52 = 736, and 48 apart in the other
    // two, where 60 + 14 * 48 = 732.
    const Case cases[] = {{0, 1, 112, 90}, {0, 13, 736, 210}, {1, 1, 108, 50}, {2, 14, 732, 180}};
    for (const Case& c : cases) {
        EXPECT_EQ(histogram::BoundaryX(histogram::Panel(client, c.panel), c.panel, c.j), c.x) << c.panel << "/" << c.j;
        EXPECT_EQ(histogram::Boundaries(c.panel)[c.j], c.value);
    }
    EXPECT_EQ(histogram::ClassCount(0), 14);
    EXPECT_EQ(histogram::ClassCount(1), 15);
}

TEST(HistogramPixels, ABarHasItsFaceColoursAndAnEmptyMeasureHasNoBars) {
    HistogramTables t{};
    t.systolic[0] = 0.5;
    CHistogramChart chart(nullptr);
    ASSERT_TRUE(chart.SetData(&t));
    Canvas c(1000, 600);
    ASSERT_TRUE(chart.RepaintIn(&c.dc, RECT{0, 0, 1000, 600}));
    EXPECT_EQ(c.At(400, 130), RGB(210, 180, 140)) << "plot background";
    EXPECT_EQ(c.At(400, 145), RGB(250, 214, 167)) << "floor";
    // The bar spans x 77 to 95 with its top at y 88, so this point and the next lie on it.
    EXPECT_EQ(c.At(86, 119), RGB(0, 127, 127)) << "front of the systolic bar";
    EXPECT_EQ(c.At(91, 94), RGB(0, 255, 255)) << "top face";
    // The whole canvas is searched, so a bar in a wrong panel would be found as well.
    EXPECT_EQ(c.Count(RGB(127, 127, 0)), 0) << "no diastolic bar";
    EXPECT_EQ(c.Count(RGB(127, 64, 0)), 0) << "no heart-rate bar";
    EXPECT_EQ(c.At(400, 330), RGB(210, 180, 140)) << "the diastolic panel is still drawn";
}
