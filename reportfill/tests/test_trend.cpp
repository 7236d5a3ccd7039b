// Trend axes, time labels, thresholds, asleep bands and the trend pages.
#include "reportfill/tests/FillerFixture.h"

using namespace rftest;

namespace {

// Checks the trend pages from the inside out: first ComputeTimeLabelStep alone, then SetTrendAxes
// and SetThresholdSeries on one chart, and last the whole of FillPage4 and FillPage5. Readings
// supplies the measurements and limits, and the expectations come from the filler's members and
// from the recorded calls. SetTrendAxes leaves the vertical range in m_nTrendTop and
// m_nTrendBottom; tests that call SetThresholdSeries directly have to set the top themselves.
// Calls are picked by position, so each further run within a test starts with ResetSheetor.
COleDateTime T(int d, int h, int m, int s = 0) { return COleDateTime(2014, 5, d, h, m, s); }

// Compares to whole seconds. Month and year are left out because T fixes them.
CString Stamp(const COleDateTime& t) { return t.Format(u"%d %H:%M:%S"); }

}  // namespace

TEST(TimeLabelStep, StepAndFirstLabel) {
    struct Case { COleDateTime start, end; int step; COleDateTime first; };
    // The step stays at or below the span divided by 7: 45 min are 2700 s, 2700 / 7 = 385, step
    // 300. The first label is then found by stepping back from a round time while staying after
    // the start: from 10:30 in steps of 5 min down to 10:10, since 10:05 is the start itself.
    const Case cases[] = {
        {T(21, 9, 10), T(22, 9, 40), 3600, T(21, 10, 0)},   // midnight stepped back to 10:00
        {T(21, 10, 5), T(21, 10, 50), 300, T(21, 10, 10)},  // half hour stepped back
        {T(21, 10, 5), T(21, 10, 7), 10, T(21, 10, 5, 10)}, // no half hour between: start + step
        {T(21, 10, 5), T(21, 12, 40), 1200, T(21, 10, 20)}, // next whole hour stepped back
        {T(21, 10, 30), T(21, 10, 45), 120, T(21, 10, 30)}, // start exactly at the half hour
        {T(21, 10, 5), T(21, 10, 5), 0, T(21, 10, 5)},      // not before: step 0, start
        {T(21, 10, 5), T(21, 10, 6), 0, T(21, 10, 5)},      // 60 s / 7 = 8: step 0, start
    };
    for (const Case& c : cases) {
        // Starts at -1 because 0 is a valid result, so a step that was not written shows up.
        int step = -1;
        COleDateTime first;
        ComputeTimeLabelStep(c.start, c.end, 7, &step, &first);
        EXPECT_EQ(step, c.step) << Stamp(c.start).ToUtf8();
        EXPECT_EQ(Stamp(first).ToUtf8(), Stamp(c.first).ToUtf8()) << Stamp(c.start).ToUtf8();
    }
    int step = -1;
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    COleDateTime first = T(1, 1, 1);
    ComputeTimeLabelStep(bad, T(21, 1, 0), 7, &step, &first);
    EXPECT_EQ(step, -1);  // nothing written
}

class TrendTest : public FillerTest {
protected:
    // The tail holds the systolic limit awake and asleep, the diastolic limit awake and asleep,
    // then the starts of the awake and asleep times in minutes after midnight: 420 is 07:00 and
    // 1320 is 22:00. Pages 4 and 5 both draw from these readings.
    void Readings(std::vector<BpReading> r, std::array<int, 6> tail = {140, 120, 90, 80, 420, 1320}) {
        filler.m_data.Page45.Readings = std::move(r);
        std::copy(tail.begin(), tail.end(), filler.m_data.Page45.Tail);
    }
    // Page 4, sub-object 5, the same chart that FillPage4 draws on.
    const RptElementKey chart4{4, 5, CString(), -1, CString()};
};

TEST_F(TrendTest, VerticalRangeAndTickCounts) {
    struct Case { int highSys, lowDia, top, bottom, c1, c2; };
    // The range is 200 high where that fits the readings: 204 over 40 moves it to 10..210 instead
    // of stretching it. 260 over 50 does not fit into 200 and gets 0..300.
    const Case cases[] = {{186, 58, 200, 0, 41, 21}, {204, 40, 210, 10, 41, 21}, {260, 50, 300, 0, 61, 31},
                          {190, 70, 200, 0, 41, 21}};
    for (const Case& c : cases) {
        standin::ResetSheetor();
        // The template supplies the tick spacing and is filled in again after each reset. With a
        // step of 5 a range of 200 has 200 / 5 + 1 = 41 small ticks; with 2 steps per label it has
        // 200 / 10 + 1 = 21 labelled ones.
        standin::Sheetor().axisTemplate.ints[4] = 2;
        standin::Sheetor().axisTemplate.labelStep = 5;
        Readings({Reading(2014, 5, 21, 10, 0, c.highSys - 10, c.lowDia + 5, 70),
                  Reading(2014, 5, 21, 11, 0, c.highSys, c.lowDia, 70)});
        filler.SetTrendAxes(chart4);
        EXPECT_EQ(filler.m_nTrendTop, c.top) << c.highSys;
        EXPECT_EQ(filler.m_nTrendBottom, c.bottom) << c.highSys;
        auto axes = standin::CallsOf("SetAxis");
        ASSERT_EQ(axes.size(), 2u);
        const RptAxisRecord& v = axes[0].axes[0];
        EXPECT_EQ(v.flags, 7);
        EXPECT_DOUBLE_EQ(v.start, c.top);
        EXPECT_DOUBLE_EQ(v.end, c.bottom);
        EXPECT_DOUBLE_EQ(v.firstLabel, c.bottom);
        EXPECT_EQ(v.ints[0], c.c1);
        EXPECT_EQ(v.ints[5], c.c2);
        auto series = standin::CallsOf("AddSeries");
        ASSERT_EQ(series.size(), 2u);
        EXPECT_EQ(series[0].series.head.kind, 3);
        EXPECT_EQ(series[0].series.points, (RptPointList{{0, double(c.top)}, {200, double(c.top)}}));
        // There is one entry fewer than labelled ticks. Offsets run downwards from the top by 2 *
        // 5 = 10 each, so the third is -30.
        ASSERT_EQ(series[0].series.data.points2.size(), static_cast<size_t>(c.c2 - 1));
        EXPECT_DOUBLE_EQ(series[0].series.data.points2[2].y, -3 * 2 * 5.0);
    }
}

TEST_F(TrendTest, HourLabelsOverMidnight) {
    // The span is 24 h 30 min, or 1470 minutes, the unit of this axis. The first label, 10:00,
    // lies 50 minutes after the start, and (1470 - 50) / 60 = 23 further labels fit after it.
    Readings({Reading(2014, 5, 21, 9, 10, 120, 80, 60), Reading(2014, 5, 22, 9, 40, 120, 80, 60)});
    filler.SetTrendAxes(chart4);
    const RptAxisRecord h = standin::CallsOf("SetAxis")[1].axes[3];
    ASSERT_EQ(h.labels.size(), 24u);
    EXPECT_EQ(h.labels[0], u"10");
    EXPECT_EQ(h.labels[13], u"23");
    // Only the hour is shown until midnight, where the new date is added on a second line. Label
    // 14 is 10:00 plus 14 hours.
    EXPECT_EQ(h.labels[14], u"0\n2014/5/22");
    EXPECT_EQ(h.labels[23], u"9");
    EXPECT_EQ(h.flags, 15);
    EXPECT_DOUBLE_EQ(h.end, 1470);
    EXPECT_DOUBLE_EQ(h.firstLabel, 50);
    EXPECT_DOUBLE_EQ(h.labelStep, 60);
    EXPECT_EQ(h.afterEnd, 1);
    EXPECT_DOUBLE_EQ(h.afterStep, 1.0);
    const int ints[7] = {24, 1, 2, 0, 1, 24, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(h.ints[i], ints[i]);
    const RptPointList marks = standin::CallsOf("AddSeries")[1].series.data.points2;
    ASSERT_EQ(marks.size(), 24u);
    // The second mark stands at the second label, 50 + 60 = 110 minutes.
    EXPECT_EQ(marks[1], (RptPoint{110, 0}));
}

TEST_F(TrendTest, MinuteSecondAndSingleLabels) {
    Readings({Reading(2014, 5, 21, 10, 5, 120, 80, 60), Reading(2014, 5, 21, 10, 50, 120, 80, 60)});
    filler.SetTrendAxes(chart4);
    auto labels = standin::CallsOf("SetAxis")[1].axes[3].labels;
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[0], u"10:10");
    EXPECT_EQ(labels[8], u"10:50");

    standin::ResetSheetor();
    // Two minutes give a step of 10 seconds, so the labels change from hour:minute to
    // minute:second.
    Readings({Reading(2014, 5, 21, 10, 5, 120, 80, 60), Reading(2014, 5, 21, 10, 7, 120, 80, 60)});
    filler.SetTrendAxes(chart4);
    auto a = standin::CallsOf("SetAxis")[1].axes[3];
    ASSERT_EQ(a.labels.size(), 7u);
    EXPECT_EQ(a.labels[0], u"5:10");
    EXPECT_EQ(a.labels[1], u"5:20");
    // The step is given in minutes, 60 for hourly labels, and 10 seconds come out as 0.
    EXPECT_DOUBLE_EQ(a.labelStep, 0);

    // All readings at one time: the axis runs one minute past the test end.
    standin::ResetSheetor();
    filler.m_data.Header.TestEnd = {2014, 5, 21, 10, 5};
    Readings({Reading(2014, 5, 21, 10, 5, 120, 80, 60), Reading(2014, 5, 21, 10, 5, 121, 80, 60)});
    filler.SetTrendAxes(chart4);
    a = standin::CallsOf("SetAxis")[1].axes[3];
    ASSERT_EQ(a.labels.size(), 1u);
    // A single label carries the full date and time.
    EXPECT_EQ(a.labels[0], u"2014/5/21 10:05");
    EXPECT_DOUBLE_EQ(a.end, 1);
}

TEST_F(TrendTest, ThresholdLineAndBandOverOneNight) {
    Readings({Reading(2014, 5, 21, 10, 0, 120, 80, 60), Reading(2014, 5, 22, 10, 0, 120, 80, 60)});
    // SetTrendAxes is not run here, so the top is set by hand. It bounds the limit lines and gives
    // the asleep band its height.
    filler.m_nTrendTop = 200;
    filler.SetThresholdSeries(chart4);
    // Minutes count from 10:00, so 22:00 is 720 and 07:00 is 1260. Two points at the same minute
    // make the line jump straight from one limit to the other rather than slope.
    const RptPointList sys = {{0, 140}, {720, 140}, {720, 120}, {1260, 120}, {1260, 140}, {1440, 140}};
    EXPECT_EQ(filler.m_sysLimitLine, sys);
    const RptPointList dia = {{0, 90}, {720, 90}, {720, 80}, {1260, 80}, {1260, 90}, {1440, 90}};
    EXPECT_EQ(filler.m_diaLimitLine, dia);
    ASSERT_EQ(filler.m_asleepBands.size(), 1u);
    EXPECT_EQ(*filler.m_asleepBands[0], (RptPointList{{720, 0}, {1260, 0}}));
    auto series = standin::CallsOf("AddSeries");
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].series.head.number, 8);
    EXPECT_EQ(series[0].series.head.kind, 1);
    EXPECT_EQ(series[0].series.head.style, 2);
    EXPECT_EQ(series[1].series.head.number, 9);
    auto shapes = standin::CallsOf("AddShape");
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].shape.kind, 6);
    EXPECT_EQ(shapes[0].shape.number, 2);
    // The width is the length of the asleep time, 1260 - 720 = 540 minutes.
    EXPECT_DOUBLE_EQ(shapes[0].shape.width, 540);
    EXPECT_DOUBLE_EQ(shapes[0].shape.height, 200);
    EXPECT_DOUBLE_EQ(shapes[0].shape.height2, 200);
}

TEST_F(TrendTest, ThresholdCornerCases) {
    struct Case {
        const char* what;
        BpReading first, last;
        std::array<int, 6> tail;
        size_t bands;
        RptPointList sys;
    };
    // The expected lines show the edges. From 23:00 to 05:00 no change falls inside, so the asleep
    // limit holds throughout and the whole span is one band. Equal starts leave no asleep time. An
    // asleep start that coincides with the last reading yields just one end point at 120 and no
    // band of zero width. A limit of 220 is lowered to the top of 210.
    const Case cases[] = {
        {"starts asleep, no awake mark", Reading(2014, 5, 21, 23, 0, 120, 80, 60, 0),
         Reading(2014, 5, 22, 5, 0, 120, 80, 60, 360), {140, 120, 90, 80, 420, 1320}, 1, {{0, 120}, {360, 120}}},
        {"equal starts: all awake", Reading(2014, 5, 21, 10, 0, 120, 80, 60), Reading(2014, 5, 22, 10, 0, 120, 80, 60),
         {140, 120, 90, 80, 600, 600}, 0, {{0, 140}, {1440, 140}}},
        {"last reading at the asleep start", Reading(2014, 5, 21, 10, 0, 120, 80, 60),
         Reading(2014, 5, 21, 22, 0, 120, 80, 60), {140, 120, 90, 80, 420, 1320}, 0, {{0, 140}, {720, 120}}},
        {"threshold above the top", Reading(2014, 5, 21, 10, 0, 120, 80, 60), Reading(2014, 5, 21, 11, 0, 120, 80, 60),
         {220, 120, 90, 80, 420, 1320}, 0, {{0, 210}, {60, 210}}},
    };
    for (const Case& c : cases) {
        // The same filler serves all cases, and the second expects no band after the first
        // produced one. SetThresholdSeries must therefore rebuild its lines and bands on each call
        // and not add to them.
        standin::ResetSheetor();
        filler.m_nTrendTop = 210;
        filler.m_nTrendBottom = 10;
        Readings({c.first, c.last}, c.tail);
        EXPECT_TRUE(filler.SetThresholdSeries(chart4)) << c.what;
        EXPECT_EQ(filler.m_sysLimitLine, c.sys) << c.what;
        EXPECT_EQ(filler.m_asleepBands.size(), c.bands) << c.what;
    }
}

TEST_F(TrendTest, Page4CurvesAndLoadAreas) {
    // All three readings lie in the awake time, so the limits are flat at 140 and 90 over the 60
    // minutes.
    Readings({Reading(2014, 5, 21, 10, 0, 150, 95, 72), Reading(2014, 5, 21, 10, 30, 130, 85, 35),
              Reading(2014, 5, 21, 11, 0, 125, 82, 66)});
    ASSERT_TRUE(filler.FillPage4());
    auto series = On("AddSeries", 4, 5);
    ASSERT_EQ(series.size(), 2u + 2 + 3);  // axis series, threshold lines, three curves
    EXPECT_EQ(series[4].series.head.number, 1);
    EXPECT_EQ(series[4].series.points, (RptPointList{{0, 150}, {30, 130}, {60, 125}}));
    EXPECT_EQ(series[6].series.points[1], (RptPoint{30, 35}));
    auto fills = standin::CallsOf("SetSeriesFill");
    // Four fills, numbered 4 to 7, each made of two regions.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].fill.head.number, 4);
    EXPECT_EQ(fills[0].fill.head.kind, 255);
    // Follows the systolic curve, drops to 0 at the last reading, runs back and closes at its
    // first point.
    const RptPointList SU = {{0, 150}, {30, 130}, {60, 125}, {60, 0}, {0, 0}, {0, 150}};
    EXPECT_EQ(fills[0].fill.regions[0].polygon, SU);
    // Covers everything from the limit of 140 up to 300. Its overlap with the polygon below the
    // curve is the part of the curve above the limit.
    const RptPointList LO = {{0, 140}, {60, 140}, {60, 300}, {0, 300}, {0, 140}};
    EXPECT_EQ(fills[0].fill.regions[1].polygon, LO);
    EXPECT_EQ(fills[0].fill.regions[0].mark, 1);
    EXPECT_EQ(fills[3].fill.head.number, 7);
    // The counterpart below a limit, here from the diastolic 90 down to 0.
    const RptPointList MU = {{0, 90}, {60, 90}, {60, 0}, {0, 0}, {0, 90}};
    EXPECT_EQ(fills[3].fill.regions[1].polygon, MU);

    // Fewer than two regions: nothing is written back.
    standin::ResetSheetor();
    // Each fill is read, changed and written back, and both regions are needed for that. With one
    // region the four reads still happen but no write follows.
    standin::Sheetor().fillRegions = 1;
    filler.FillPage4();
    EXPECT_TRUE(standin::CallsOf("SetSeriesFill").empty());
    EXPECT_EQ(standin::CallsOf("GetSeriesFill").size(), 4u);
}

TEST_F(TrendTest, Page4And5WithoutReadingsOrCombined) {
    EXPECT_FALSE(filler.FillPage4());
    EXPECT_FALSE(filler.FillPage5());
    EXPECT_TRUE(standin::Sheetor().log.empty());
    Readings({Reading(2014, 5, 21, 10, 0, 150, 95, 72)});
    // With the combined setting page 4 declines even though a reading exists, and it does so
    // before any call is recorded.
    filler.m_data.Header.Pages45Combined = 1;
    EXPECT_FALSE(filler.FillPage4());
    EXPECT_TRUE(standin::Sheetor().log.empty());
}

TEST_F(TrendTest, Page5BarsAlongTheReadingNumber) {
    filler.m_data.Header.Pages45Combined = 1;
    // The readings are 22.5 hours apart, yet on the combined page they stand at 0 and 1, because x
    // is the reading number there.
    Readings({Reading(2014, 5, 21, 10, 0, 150, 95, 35), Reading(2014, 5, 22, 8, 30, 130, 85, 66)});
    ASSERT_TRUE(filler.FillPage5());
    auto series = On("AddSeries", 5, 5);
    // Axis series, two, three curves, two bars; no threshold lines.
    ASSERT_EQ(series.size(), 2u + 3 + 2);
    // The pulse of 35 is drawn at 40 on this axis, while 66 stays as it is.
    EXPECT_EQ(series[4].series.points, (RptPointList{{0, 40}, {1, 66}}));
    EXPECT_EQ(series[5].series.head.number, 11);
    // Both points share one x, so the bar stands upright from systolic 150 to diastolic 95.
    EXPECT_EQ(series[5].series.points, (RptPointList{{0, 150}, {0, 95}}));
    EXPECT_EQ(series[6].series.head.number, 12);
    ASSERT_EQ(On("ResetSeries", 5, 5).size(), 1u);
    EXPECT_EQ(On("ResetSeries", 5, 5)[0].series.head.number, 10);
    EXPECT_EQ(On("InitSeries", 5, 5).size(), 2u);
    EXPECT_TRUE(standin::CallsOf("AddShape").size() == 1u);
    EXPECT_EQ(standin::CallsOf("AddShape")[0].shape.kind, 4);
    EXPECT_EQ(standin::CallsOf("AddShape")[0].shape.colour, 0xFFFFFFu);
    EXPECT_EQ(Text(5, 6, 1), u"2014-5-21");
    EXPECT_EQ(Text(5, 6, 2), u"");
    // The two dates sit in the first and the sixth cell; cell 2 is written as empty.
    EXPECT_EQ(Text(5, 6, 6), u"2014-5-22");
    // The axis ends at the number of readings, not at a time.
    EXPECT_DOUBLE_EQ(standin::CallsOf("SetAxis")[1].axes[3].end, 2);

    // Along time the pulse is drawn as it is.
    standin::ResetSheetor();
    filler.m_data.Header.Pages45Combined = 0;
    ASSERT_TRUE(filler.FillPage5());
    // Index 6 is again the pulse curve, since the two threshold lines are back: 2 axis series, 2
    // limits, then the third curve.
    EXPECT_EQ(On("AddSeries", 5, 5)[6].series.points[0], (RptPoint{0, 35}));
}
