// Class distributions, band pies, readings list, correlation and histograms.
#include <cmath>

#include "reportfill/tests/FillerFixture.h"

using namespace rftest;

class ChartPagesTest : public FillerTest {};

TEST_F(ChartPagesTest, Page6BarsWithPercentLabels) {
    TemplateText(6, 3, 1, u"Histogram");
    ReportPage6Data& p = filler.m_data.Page6;
    p.PeriodName = u"Day";
    // Shares are fractions of one and are charted as percent: 0.5 becomes a bar of 50 labelled
    // 50.00%. Index 12 is the last of the 13 systolic classes.
    p.SysClassShare[0] = 0.5;
    p.SysClassShare[12] = 0.125;
    p.PulseClassShare[13] = 1.0;
    ASSERT_TRUE(filler.FillPage6());
    auto title = On("SetText", 6, 3);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].content.text, u"Histogram(Day)");
    EXPECT_EQ(title[0].content.font.flags, 0);
    EXPECT_EQ(title[0].content.para.flags, 0);
    auto bars = standin::CallsOf("SetBarChart");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].key.element, 4);
    EXPECT_EQ(bars[0].key.sub, -1);
    ASSERT_EQ(bars[0].chart.values.size(), 13u);
    EXPECT_DOUBLE_EQ(bars[0].chart.values[0], 50);
    EXPECT_EQ(bars[0].chart.labels[0], u"50.00%");
    // A class with share 0 gets an empty label rather than 0.00%.
    EXPECT_EQ(bars[0].chart.labels[1], u"");
    EXPECT_EQ(bars[0].chart.labels[12], u"12.50%");
    EXPECT_EQ(bars[0].chart.colorIndex, 1);
    EXPECT_EQ(bars[0].chart.labelSize, 12);
    EXPECT_EQ(bars[0].chart.showLabels, 1);
    EXPECT_EQ(bars[1].key.element, 6);
    EXPECT_EQ(bars[1].chart.values.size(), 14u);
    EXPECT_EQ(bars[2].key.element, 8);
    EXPECT_EQ(bars[2].chart.labels[13], u"100.00%");
}

TEST_F(ChartPagesTest, Page7PiesValuesAndBands) {
    ReportPage7Data& p = filler.m_data.Page7;
    p.PeriodName = u"All";
    // The leading groups hold a value, then hour and minute; after them come the mean, the lower
    // and upper band limits and three shares. The first value is 0, so its text stays empty
    // although a time of 09:05 is given.
    p.Blocks[0] = {{0, 9, 5, 0, 0, 0}, {101, 3, 7, 0, 0, 0}, 121.456f, 120, 140, 0.25, 0.5, 0.25};
    p.Blocks[2] = {{110, 14, 0, 0, 0, 0}, {48, 2, 30, 0, 0, 0}, 71.0f, 50, 100, 0.0, 1.0, 0.0};
    ASSERT_TRUE(filler.FillPage7());
    auto pies = standin::CallsOf("SetPieChart");
    ASSERT_EQ(pies.size(), 3u);
    EXPECT_EQ(pies[0].key.element, 4);
    // Shares are turned into degrees of the full circle: 0.25 * 360 = 90 and 0.5 * 360 = 180.
    EXPECT_EQ(pies[0].chart.values, (std::vector<double>{90, 180, 90}));
    EXPECT_EQ(pies[0].chart.labels[0], u"25.0%");
    EXPECT_DOUBLE_EQ(pies[0].chart.fullScale, 360.0);
    EXPECT_EQ(pies[1].chart.labels[2], u"0.0%");
    EXPECT_EQ(pies[2].key.element, 10);
    EXPECT_EQ(Text(7, 3, 2), u"");
    EXPECT_EQ(Text(7, 3, 4), u"101(mmHg)(03:07)");
    EXPECT_EQ(Text(7, 3, 6), u"121.46(mmHg)");
    EXPECT_EQ(Text(7, 5, 2), u"140");
    EXPECT_EQ(Text(7, 5, 5), u"120-140");
    EXPECT_EQ(Text(7, 5, 8), u"120");
    EXPECT_EQ(Text(7, 6, 6), u"");  // diastolic mean 0
    EXPECT_EQ(Text(7, 9, 2), u"110(BPM)(14:00)");
    EXPECT_EQ(Text(7, 9, 6), u"71.00(BPM)");
    EXPECT_EQ(Text(7, 11, 5), u"50-100");
}

TEST_F(ChartPagesTest, Page11RowsContinuationPagesAndMarks) {
    struct Case { int n; std::vector<int> clones; };
    // A page holds 43 rows. 44 readings need one extra page, 16; 87 = 2 * 43 + 1 need two, and 17
    // is cloned before 16.
    const Case cases[] = {{0, {}}, {43, {}}, {44, {16}}, {87, {17, 16}}};
    for (const Case& c : cases) {
        standin::ResetSheetor();
        TemplateText(11, 2, 1, u"Readings");
        ReportReadings& r = filler.m_data.Page11;
        r.Readings.assign(static_cast<size_t>(c.n), Reading(2014, 5, 21, 12, 0, 120, 80, 70));
        // Minutes after midnight for the awake period, 07:00 to 22:00, then the systolic limits
        // awake and asleep, then the same two for diastolic.
        int tail[6] = {420, 1320, 140, 120, 90, 80};
        std::copy(tail, tail + 6, r.Tail);
        ASSERT_TRUE(filler.FillPage11());
        std::vector<int> clones;
        for (const auto& k : standin::CallsOf("ClonePage")) {
            EXPECT_EQ(k.a, 11);
            clones.push_back(k.b);
        }
        EXPECT_EQ(clones, c.clones) << c.n;
        // Ten cells per reading and nothing else: the page heading is not rewritten.
        EXPECT_EQ(standin::CallsOf("SetText").size(), static_cast<size_t>(10 * c.n)) << c.n;
    }
    // Reading 44 opens row 0 of page 16; numbering runs on.
    EXPECT_EQ(Text(16, 3, 11), u"44");
    // Row r starts at sub-element 10 * r + 11, so the last row, 42, starts at 431. The look-ups
    // here use the log of the last case, 87 readings.
    EXPECT_EQ(Text(11, 3, 10 * 42 + 11), u"43");
    EXPECT_EQ(Text(17, 3, 11), u"87");
    // Continuation pages are copies of page 11, headings included.
    EXPECT_EQ(filler.GetElementText(RptElementKey{17, 2, CString(), 1, CString()}), u"Readings");
}

TEST_F(ChartPagesTest, Page11CellTextsAndColours) {
    ReportReadings& r = filler.m_data.Page11;
    BpReading awakeHigh = Reading(2014, 5, 21, 7, 0, 150, 95, 70);  // exactly at the day start
    awakeHigh.errorCode = 3;
    awakeHigh.comment = u"walk";
    // 130 over 85 is below the awake limits of 140 and 90 but above the asleep limits of 120 and
    // 80, so marks on cells 24 and 26 show which pair was used.
    BpReading asleep = Reading(2014, 5, 21, 12, 0, 130, 85, 60);   // 12:00 outside 22:00 to 07:00
    BpReading awakeNight = Reading(2014, 5, 22, 3, 0, 150, 95, 60); // 03:00 inside 22:00 to 07:00
    r.Readings = {awakeHigh, asleep, awakeNight};
    int tail[6] = {1320, 420, 140, 120, 90, 80};  // the awake period crosses midnight
    std::copy(tail, tail + 6, r.Tail);
    filler.FillPage11();
    EXPECT_EQ(Text(11, 3, 11), u"1");
    EXPECT_EQ(Text(11, 3, 12), u"2014/5/21");
    EXPECT_EQ(Text(11, 3, 13), u"07:00");
    EXPECT_EQ(Text(11, 3, 14), u"150");
    EXPECT_EQ(Text(11, 3, 15), u"113");
    EXPECT_EQ(Text(11, 3, 16), u"95");
    EXPECT_EQ(Text(11, 3, 17), u"55");
    EXPECT_EQ(Text(11, 3, 19), u"3");
    EXPECT_EQ(Text(11, 3, 20), u"walk");
    std::vector<std::pair<int, uint32_t>> styles;
    for (const auto& c : standin::CallsOf("SetCellStyle")) {
        EXPECT_EQ(c.cell.flags, 3);
        styles.emplace_back(c.key.sub, c.cell.colours[0]);
    }
    // The list is in call order, which the comparison checks too. Cells 22 and 23, the date and
    // time of the second reading, are grey because it falls in the asleep period.
    const std::vector<std::pair<int, uint32_t>> expect = {
        // 07:00 counts as awake at the edge? The period 22:00 to 07:00 crosses midnight: t <= 420 is awake.
        {14, 0xFFFF6363u}, {16, 0xFFFF6363u},
        {22, 0xFFBFBFBFu}, {23, 0xFFBFBFBFu}, {24, 0xFFFF6363u}, {26, 0xFFFF6363u},
        {34, 0xFFFF6363u}, {36, 0xFFFF6363u}};
    EXPECT_EQ(styles, expect);
}

TEST_F(ChartPagesTest, Page8MarkersLinesAndTexts) {
    CorrelationData& p = filler.m_data.Page8;
    p.awakePoints = {{120, 80}, {130, 85}};
    p.slopeDiaOnSys = 0.5; p.interceptDiaOnSys = 20; p.slopeSysOnDia = 1; p.interceptSysOnDia = -10; p.centreSys = 125; p.centreDia = 82; p.r = 0.5;
    ASSERT_TRUE(filler.FillPage8());
    auto sc = standin::CallsOf("AddScatterSeries");
    ASSERT_EQ(sc.size(), 2u);
    EXPECT_EQ(sc[0].scatter.seriesNo, 1);
    EXPECT_EQ(sc[0].scatter.markerKind, 2);
    EXPECT_EQ(sc[0].scatter.points, (RptPointList{{120, 80}, {130, 85}}));
    EXPECT_EQ(sc[1].scatter.seriesNo, 2);
    // A series without points is still added, and the first line follows as number 3.
    EXPECT_TRUE(sc[1].scatter.points.empty());
    auto lines = On("AddSeries", 8, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].series.data.seriesNo, 3);
    // The plot spans 0 to 250 systolic and 0 to 200 diastolic. This line is diastolic = 0.5 *
    // systolic + 20: 20 at the left edge and 145 at the right, so nothing is clipped.
    EXPECT_EQ(lines[0].series.points, (RptPointList{{0, 20}, {250, 145}}));
    // systolic = diastolic - 10: starts at (0, 10), t = 190 stays inside: (190, 200).
    EXPECT_EQ(lines[1].series.points, (RptPointList{{0, 10}, {190, 200}}));
    EXPECT_EQ(Text(8, 5, 3), u"y = 0.50x + 20.00");
    // The plus sign is fixed text, so a negative intercept prints as + -10.00.
    EXPECT_EQ(Text(8, 7, 3), u"x = 1.00y + -10.00");
    EXPECT_EQ(Text(8, 8, 2), u"S(125,82)");
    EXPECT_EQ(Text(8, 9, 2), u"r = 0.500000");
    EXPECT_EQ(Text(8, 9, 3), u"r*r = 0.250000");
}

TEST_F(ChartPagesTest, Page8ClippingTable) {
    struct Case { double a, b; RptPointList line; };
    // Lines are cut where they leave the 250 by 200 plot. Slope 1 with -10 reaches 0 at x = 10 and
    // 200 at x = 210; slope -1 with 250 reaches 200 at x = 50 and 0 at x = 250.
    const Case cases[] = {
        {1, -10, {{10, 0}, {210, 200}}},
        {-1, 250, {{50, 200}, {250, 0}}},
        {0.2, 100, {{0, 100}, {250, 150}}},
        {0, 230, {{0, 200}, {250, 200}}},  // flat above the plot: along the top edge
        {0, -5, {{0, 0}, {250, 0}}},        // flat below the plot: along the bottom edge
    };
    for (const Case& c : cases) {
        standin::ResetSheetor();
        filler.m_data.Page8.slopeDiaOnSys = c.a;
        filler.m_data.Page8.interceptDiaOnSys = c.b;
        filler.m_data.Page8.slopeSysOnDia = 1;
        filler.FillPage8();
        EXPECT_EQ(filler.m_lineDiaOnSys, c.line) << c.a << " " << c.b;
        // Solving a flat line for its crossing with an edge would divide by a slope of 0; this
        // catches an infinite or undefined result.
        for (const RptPoint& pt : filler.m_lineDiaOnSys) EXPECT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y));
    }
}

TEST_F(ChartPagesTest, Page9SplitsEachDistributionAtItsThreshold) {
    ReportPage9Data& p = filler.m_data.Page9;
    p.AwakeCount[0] = p.AwakeCount[1] = 20;
    p.AsleepCount[0] = p.AsleepCount[1] = 7;
    // Classes are 5 wide and the systolic ones start at 60. A limit of 140 leaves (140 - 60) / 5 =
    // 16 classes below and 36 - 16 = 20 from the limit upwards; 135 leaves 15 below.
    p.AwakeSysLimit = 140; p.AwakeDiaLimit = 40; p.AsleepSysLimit = 135; p.AsleepDiaLimit = 90;
    p.OverShare[0] = 0.123; p.OverShare[2] = 0.5;
    // Share i / 100 makes a bar's percentage equal its class index, so 15 ending the lower part
    // and 16 starting the upper show that no class is lost or doubled at the split.
    for (int i = 0; i < 36; ++i) p.AwakeSysShare[i] = i / 100.0;
    ASSERT_TRUE(filler.FillPage9());
    EXPECT_EQ(Text(9, 3, 2), u"(N=20)");
    EXPECT_EQ(Text(9, 13, 2), u"(N=7)");
    auto bars = standin::CallsOf("SetBarChart");
    // Four distributions give two calls each, first the part below the limit, then the rest. An
    // empty part still gets its call, so the indices stay fixed.
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(bars[0].key.element, 8);
    EXPECT_EQ(bars[0].chart.colorIndex, 2);
    EXPECT_EQ(bars[0].chart.values.size(), 16u);  // 60 .. 135
    EXPECT_DOUBLE_EQ(bars[0].chart.values[15], 15);
    EXPECT_EQ(bars[1].chart.colorIndex, 3);
    EXPECT_EQ(bars[1].chart.values.size(), 20u);  // 140 .. 235
    EXPECT_DOUBLE_EQ(bars[1].chart.values[0], 16);
    EXPECT_EQ(bars[2].key.element, 7);
    EXPECT_TRUE(bars[2].chart.values.empty());     // limit 40: nothing below
    EXPECT_EQ(bars[3].chart.values.size(), 36u);
    EXPECT_EQ(bars[4].key.element, 9);
    EXPECT_EQ(bars[4].chart.values.size(), 15u);   // 60 .. 130
    EXPECT_EQ(bars[6].key.element, 12);
    EXPECT_EQ(bars[0].chart.labelSize, 8);
    EXPECT_EQ(bars[0].chart.showLabels, 0);
    EXPECT_EQ(Text(9, 8, 1), u"12.3% > 140mmHg");
    EXPECT_EQ(Text(9, 9, 1), u"50.0% > 135mmHg");
    EXPECT_EQ(Text(9, 12, 1), u"0.0% > 90mmHg");
}

TEST_F(ChartPagesTest, Page10ChartsInElementOrder) {
    ReportPage10Data& p = filler.m_data.Page10;
    p.PulseCount = p.MeanCount = p.PpCount = 12;
    // The first class of one chart and the last of another, 35, tie charts to their data: 25 must
    // arrive in element 3 and 50 in element 2.
    p.PulseShare[0] = 0.25;
    p.PpShare[35] = 0.5;
    ASSERT_TRUE(filler.FillPage10());
    EXPECT_EQ(Text(10, 5, 2), u"(N=12)");
    EXPECT_EQ(Text(10, 9, 2), u"(N=12)");
    auto bars = standin::CallsOf("SetBarChart");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].key.element, 3);
    EXPECT_EQ(bars[1].key.element, 6);
    EXPECT_EQ(bars[2].key.element, 2);
    EXPECT_DOUBLE_EQ(bars[0].chart.values[0], 25);
    EXPECT_DOUBLE_EQ(bars[2].chart.values[35], 50);
    EXPECT_EQ(bars[2].chart.values.size(), 36u);
    EXPECT_EQ(bars[0].chart.colorIndex, 1);
}
