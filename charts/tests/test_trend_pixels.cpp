// The trend painted into an image: load areas, clipping, hour dots.
#include <gtest/gtest.h>

#include "charts/TrendChart.h"
#include "charts/tests/ChartTestUtil.h"

using charttest::Canvas;

namespace {

// Paints a complete trend into an 800 by 500 image and judges it by the colour of its pixels. A
// test loads readings into a CTrendChart that has no window or scroll bars, calls DrawIn, and then
// asks the chart's layout and axes where a value or a reading ended up. Sampling therefore comes
// after the draw. Fills are compared as exact colours, and where a test expects none of a colour
// outside the plot it also checks that the colour occurs at all.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x008200;
// COLORREF keeps red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kBlack = 0x000000;
// Same size as the canvases the tests create, so the chart fills the image.
const RECT kClient{0, 0, 800, 500};

// Black pixels on a row whose four neighbours are not black: the hour dots.
int IsolatedDots(const Canvas& c, int y, const RECT& plot) {
    int n = 0;
    // Starts one pixel inside the left edge and stops short of the right one, so the frame line is
    // not counted and both horizontal neighbours stay within the plot.
    for (int x = plot.left + 1; x < plot.right - 1; ++x)
        if (c.At(x, y) == kBlack && c.At(x - 1, y) != kBlack && c.At(x + 1, y) != kBlack &&
            c.At(x, y - 1) != kBlack && c.At(x, y + 1) != kBlack)
            ++n;
    return n;
}

// Six readings above both thresholds (175/100), then seven below (115/65), every half hour from 08:00.
std::vector<BpReading> HighThenLow() {
    return charttest::Series(2026, 3, 1, 8, 0, 13, 30, [](int i, int& s, int& d) {
        // The change falls between readings 5 and 6, which leaves readings 2 and 10 well inside
        // their halves for sampling.
        s = i < 6 ? 175 : 115;
        d = i < 6 ? 100 : 65;
    });
}

// XOf counts from the axis's left edge, so the plot's left is added to get an image position. It
// gets both the time and the index because index mode places readings by the latter.
int XOfPoint(CTrendChart& chart, int i) {
    return chart.Layout().plot.left + chart.TimeAxis().XOf(chart.Points()[i].time, i);
}

// The y half-way between two values.
int Between(CTrendChart& chart, int a, int b) { return (chart.ValueAxis().YOf(a) + chart.ValueAxis().YOf(b)) / 2; }

}  // namespace

TEST(TrendPixels, AreaModeFillsRedAboveAndGreenBelowTheThresholdInsideThePlotOnly) {
    // The readings and the header are passed by address, and both are declared before the chart so
    // that they outlive it.
    std::vector<BpReading> rs = HighThenLow();
    DeviceParams header = charttest::Header();  // awake all day: 140/90
    CTrendChart chart(nullptr, nullptr, nullptr);
    ASSERT_TRUE(chart.LoadReadings(&rs, &header));
    Canvas c(800, 500);
    ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));

    // Reading 2 is 09:00 with 175/100 and reading 10 is 13:00 with 115/65.
    const int early = XOfPoint(chart, 2), late = XOfPoint(chart, 10);
    EXPECT_EQ(c.At(early, Between(chart, 175, 140)), kRed) << "systolic above its threshold";
    EXPECT_EQ(c.At(early, Between(chart, 100, 90)), kRed) << "diastolic above its threshold";
    EXPECT_EQ(c.At(late, Between(chart, 140, 115)), kGreen) << "systolic below its threshold";
    EXPECT_EQ(c.At(late, Between(chart, 90, 65)), kGreen) << "diastolic below its threshold";
    // The middle of 140 and 100 is about 120, under the systolic area and above the diastolic one,
    // so neither fill may reach it.
    EXPECT_NE(c.At(early, Between(chart, 140, 100)), kRed) << "between the systolic threshold and diastolic curve";
    EXPECT_NE(c.At(early, Between(chart, 140, 100)), kGreen);

    const RECT plot = chart.Layout().plot;
    // Without this a blank image would pass the two checks that follow.
    EXPECT_GT(c.Count(kRed), 0);
    EXPECT_EQ(c.CountOutside(kRed, plot), 0);
    EXPECT_EQ(c.CountOutside(kGreen, plot), 0);
    EXPECT_GT(c.Count(kBlue), 0) << "the pulse line";
    EXPECT_EQ(c.CountOutside(kBlue, plot), 0);
    // Leaves the picture for viewing by eye; the result of save is not checked, so a failed write
    // does not fail the test.
    c.image.save(QString::fromStdString(std::string(KORVELD_BINARY_DIR) + "/trend_areas.png"));
}

TEST(TrendPixels, BarModeHasNoLoadAreas) {
    std::vector<BpReading> rs = HighThenLow();
    DeviceParams header = charttest::Header();
    CTrendChart chart(nullptr, nullptr, nullptr);
    chart.SetMode(TREND_BARS);
    ASSERT_TRUE(chart.LoadReadings(&rs, &header));
    Canvas c(800, 500);
    ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
    EXPECT_EQ(c.Count(kRed), 0);
    EXPECT_EQ(c.Count(kGreen), 0);
    // The bar joins the two values of a reading, so the middle between 175 and 100 lies on it.
    EXPECT_EQ(c.At(XOfPoint(chart, 2), Between(chart, 175, 100)), 0x808080u) << "a reading bar";
}

TEST(TrendPixels, ExcludedReadingsLeaveNoCurveAndNoArea) {
    std::vector<BpReading> rs = HighThenLow();
    // Cleared before the load, so the chart sees no included reading from the start.
    for (BpReading& r : rs) r.included = 0;
    DeviceParams header = charttest::Header();
    CTrendChart chart(nullptr, nullptr, nullptr);
    ASSERT_TRUE(chart.LoadReadings(&rs, &header));
    Canvas c(800, 500);
    ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
    EXPECT_EQ(c.Count(kRed), 0);
    EXPECT_EQ(c.Count(kGreen), 0);
    EXPECT_EQ(c.Count(kBlue), 0) << "no pulse line either";
    // Yellow, as red and green together. The steps come from the thresholds and the time range,
    // not from included readings.
    EXPECT_GT(c.Count(0x00FFFF), 0) << "the threshold steps stay";
}

TEST(TrendPixels, HourDotsUnderOneDayAndNoneOverADay) {
    DeviceParams header = charttest::Header();
    {
        std::vector<BpReading> rs = HighThenLow();  // 08:00 to 14:00
        CTrendChart chart(nullptr, nullptr, nullptr);
        ASSERT_TRUE(chart.LoadReadings(&rs, &header));
        Canvas c(800, 500);
        ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
        // The dots are looked for on the row of the topmost label, which is known once the value
        // axis has been drawn.
        const int y = chart.ValueAxis().YOf(chart.ValueAxis().GetTopLabel());
        // Full hours 08:00 .. 14:00; 08:00 sits on the plot's frame line.
        EXPECT_EQ(IsolatedDots(c, y, chart.Layout().plot), 6);
        // The count alone would accept dots in wrong places; reading 10 is five hours after 08:00
        // and pins one of them.
        EXPECT_EQ(c.At(XOfPoint(chart, 10), y), kBlack) << "a dot at 13:00";
    }
    {
        // Every two hours over 26 hours.
        std::vector<BpReading> rs = charttest::Series(2026, 3, 1, 8, 0, 14, 120, [](int i, int& s, int& d) {
            s = i % 2 ? 175 : 115;
            d = i % 2 ? 100 : 65;
        });
        CTrendChart chart(nullptr, nullptr, nullptr);
        ASSERT_TRUE(chart.LoadReadings(&rs, &header));
        Canvas c(800, 500);
        ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
        const int y = chart.ValueAxis().YOf(chart.ValueAxis().GetTopLabel());
        EXPECT_EQ(IsolatedDots(c, y, chart.Layout().plot), 0);
    }
}

TEST(TrendPixels, APaintAllocatesNoVertexListsBeyondWhatTheLoadReserved) {
    // More readings than a fixed list of 1024 vertices could hold in the area mode.
    std::vector<BpReading> rs = charttest::Series(2026, 3, 1, 0, 0, 2000, 2, [](int i, int& s, int& d) {
        // The factors make neighbouring values jump, so the curve keeps crossing 140: reading 4
        // has 138, reading 5 has 145 and reading 9 has 113.
        s = 110 + (i * 7) % 60;
        d = 60 + (i * 5) % 40;
    });
    DeviceParams header = charttest::Header();
    CTrendChart chart(nullptr, nullptr, nullptr);
    ASSERT_TRUE(chart.LoadReadings(&rs, &header));
    ASSERT_EQ(chart.Points().size(), 2000u);
    // Taken after the load and before the first paint, since the load is what sizes the lists.
    const size_t reserved = chart.VertexCapacity();
    Canvas c(800, 500);
    ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
    // The second paint reveals lists that are appended to without being emptied first.
    ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
    EXPECT_EQ(chart.VertexCapacity(), reserved);
    // Shows that the areas were really painted, so the unchanged capacity means something.
    EXPECT_GT(c.Count(kRed), 0);
}

TEST(TrendPixels, LeadingExcludedReadingsStartTheCurveWithTheFirstIncludedValues) {
    std::vector<BpReading> rs = HighThenLow();
    rs[0].included = 0;
    rs[1].included = 0;
    DeviceParams header = charttest::Header();
    CTrendChart chart(nullptr, nullptr, nullptr);
    ASSERT_TRUE(chart.LoadReadings(&rs, &header));
    Canvas c(800, 500);
    ASSERT_TRUE(chart.DrawIn(&c.dc, kClient));
    // Five pixels to the right of the reading keeps the sample off the plot's frame line.
    const int x = XOfPoint(chart, 0) + 5;
    // The middle of 175 and 160 is above the threshold of 140 and below the curve, so it is red if
    // the value of reading 2 is carried back to reading 0.
    EXPECT_EQ(c.At(x, Between(chart, 175, 160)), kRed) << "the area starts at the first excluded reading's x";
    EXPECT_EQ(c.At(XOfPoint(chart, 1) + 5, Between(chart, 175, 160)), kRed);
}
