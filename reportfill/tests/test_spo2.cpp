// The SpO2 report pages.
#include "reportfill/tests/FillerFixture.h"

using namespace rftest;

// Checks how the filler turns SpO2 and pulse samples, statistics and events into report pages 12,
// 13 and 14. The tests change the data prepared in SetUp, run a fill call and then read either the
// filler's own point lists or the calls recorded per page and sub-object, through On and Text.
// SetUp makes the test last from 10:00:30 to 09:05:40 the next day, 83110 s, and the time axis and
// header values rest on that. Recorded calls are looked up by position, so a second fill within
// one test needs ResetSheetor first.
class SpO2Test : public FillerTest {
protected:
    void SetUp() override {
        FillerTest::SetUp();
        filler.m_data.Header.TestBegin = {2014, 5, 21, 10, 0};
        filler.m_data.Header.PatientName = u"Ann";
        ReportSpO2Data& d = filler.m_data.Page12;
        // TestBegin stops at the minute; the seconds of the axis start come from here, giving
        // 10:00:30.
        d.BeginSecond = 30;
        const int32_t end[6] = {2014, 5, 22, 9, 5, 40};
        std::copy(end, end + 6, d.EndTime);
    }
};

TEST_F(SpO2Test, StretchesBreakAtGapsAndInvalidValues) {
    ReportSpO2Data& d = filler.m_data.Page12;
    // Each sample holds SpO2, pulse and second. A zero breaks only its own curve: SpO2 0 at 2 s
    // ends the first SpO2 stretch while the pulse runs on to 72, and pulse 0 at 3 s does the
    // reverse. The jump from 4 s to 6 s breaks both curves.
    d.Samples = {{97, 70, 0}, {96, 71, 1}, {0, 72, 2}, {95, 0, 3}, {95, 70, 4}, {94, 70, 6}, {93, 69, 7}};
    filler.FillPage12();
    ASSERT_EQ(filler.m_spo2Stretches.size(), 3u);
    EXPECT_EQ(*filler.m_spo2Stretches[0], (RptPointList{{0, 97}, {1, 96}}));
    EXPECT_EQ(*filler.m_spo2Stretches[1], (RptPointList{{3, 95}, {4, 95}}));
    EXPECT_EQ(*filler.m_spo2Stretches[2], (RptPointList{{7, 93}}));  // the sample at 6 s is dropped
    ASSERT_EQ(filler.m_pulseStretches.size(), 3u);
    EXPECT_EQ(*filler.m_pulseStretches[0], (RptPointList{{0, 70}, {1, 71}, {2, 72}}));
    EXPECT_EQ(*filler.m_pulseStretches[1], (RptPointList{{4, 70}}));
    // Each stretch is one series, numbered from 3 on both charts.
    auto spo2 = On("InitSeries", 12, 6);
    ASSERT_EQ(spo2.size(), 3u);
    EXPECT_EQ(spo2[0].series.data.seriesNo, 3);
    EXPECT_EQ(spo2[2].series.data.seriesNo, 5);
    EXPECT_EQ(On("InitSeries", 12, 8)[0].series.data.seriesNo, 3);
}

TEST_F(SpO2Test, NoSamplesGiveOneEmptyStretchEach) {
    ASSERT_TRUE(filler.FillPage14());
    // Without samples there is still one stretch, an empty one, and each chart still gets its
    // InitSeries call.
    ASSERT_EQ(filler.m_spo2Stretches.size(), 1u);
    EXPECT_TRUE(filler.m_spo2Stretches[0]->empty());
    ASSERT_EQ(On("InitSeries", 14, 4).size(), 1u);
    EXPECT_TRUE(On("InitSeries", 14, 4)[0].series.points.empty());
    EXPECT_EQ(On("InitSeries", 14, 6).size(), 1u);
}

TEST_F(SpO2Test, HeaderStatisticsAndCriteria) {
    ReportSpO2Data& d = filler.m_data.Page12;
    // The value encodes the slot: integer slots get -i, the others i + 0.44. A cell reading "-6"
    // thus comes from slot 6, and "7.4" from slot 7 shown with one decimal.
    for (int i = 0; i < 20; ++i) {
        if (ReportSpO2Data::StatIsInt(i)) d.SpO2Stats[i].i = -i;
        else d.SpO2Stats[i].f = i + 0.44f;
    }
    d.SpO2Criteria.Desaturation = 4;
    d.SpO2Criteria.MinTime = 10;
    d.PRCriteria.Desaturation = 12;
    d.PRCriteria.MinTime = 8;
    filler.m_nDeviceType = 2;
    ASSERT_TRUE(filler.FillPage12());
    EXPECT_EQ(Text(12, 1, 2), u"Ann");
    EXPECT_EQ(Text(12, 1, 8), u"2014/05/21 10:00:00");
    EXPECT_EQ(Text(12, 1, 10), u"2014/05/22 09:05:40");
    EXPECT_EQ(Text(12, 1, 12), u"23:5");
    struct Case { int sub; const char16_t* text; };
    // Cells do not follow slot order: sub 5 shows slot 0, but sub 6 shows slot 6 and sub 8 slot 1.
    const Case cases[] = {{5, u"0"}, {6, u"-6"}, {8, u"1.4"}, {9, u"7.4"}, {26, u"12.4"}, {32, u"-14"},
                          {35, u"-15"}, {50, u"-19"}, {47, u"18.4"}};
    for (const Case& c : cases) EXPECT_EQ(Text(12, 2, c.sub), c.text) << c.sub;
    EXPECT_EQ(Text(12, 4, 8), u"4");
    EXPECT_EQ(Text(12, 4, 10), u"10");
    EXPECT_EQ(Text(12, 4, 14), u"12");
    EXPECT_EQ(Text(12, 4, 16), u"8");

    standin::ResetSheetor();
    filler.m_nDeviceType = 5;
    filler.FillPage14();
    EXPECT_EQ(Text(14, 1, 8), u"2014/5/21 10:0");
    // An empty text was really written here, unlike "<unset>" below, where no text reached the
    // cell.
    for (int sub = 9; sub <= 12; ++sub) EXPECT_EQ(Text(14, 1, sub), u"") << sub;
    EXPECT_EQ(Text(14, 2, 5), u"<unset>");  // no statistics on page 14
}

TEST_F(SpO2Test, AxesAndEventMarks) {
    ReportSpO2Data& d = filler.m_data.Page12;
    // The third and fourth numbers are start and end in milliseconds. The second event starts
    // before the test and the third ends after its 83110 s, so both are left out.
    d.SpO2Events = {{97, 0, 2500, 9999, 7}, {97, 0, -1000, 5000, 3}, {90, 0, 0, 999999999, 2}};
    d.PulseEvents = {{80, 0, 60000, 61500, 9}};
    ASSERT_TRUE(filler.FillPage12());
    auto axes = On("SetAxis", 12, 6);
    // The value axis is set first and the time axis second; the indexes below depend on that
    // order.
    ASSERT_EQ(axes.size(), 2u);
    const RptAxisRecord v = axes[0].axes[0];
    EXPECT_EQ(v.flags, 15);
    EXPECT_DOUBLE_EQ(v.start, 100);
    EXPECT_DOUBLE_EQ(v.end, 70);
    EXPECT_DOUBLE_EQ(v.labelStep, 10);
    // From 100 down to 70 in steps of 10 there are four labels, both ends included.
    EXPECT_EQ(v.ints[0], 4);
    EXPECT_EQ(v.ints[5], 4);
    EXPECT_EQ(On("SetAxis", 12, 8)[0].axes[0].ints[0], 8);  // 50..120
    const RptAxisRecord t = axes[1].axes[3];
    // 10:00:30 to 09:05:40 next day: 83 110 s / 5 = 16 622 -> hourly labels from 11:00.
    EXPECT_DOUBLE_EQ(t.end, 83110);
    EXPECT_DOUBLE_EQ(t.labelStep, 3600);
    // From 10:00:30 to 11:00:00 it is 59 min 30 s, or 3570 s.
    EXPECT_DOUBLE_EQ(t.firstLabel, 3570);
    ASSERT_EQ(t.labels.size(), 23u);
    EXPECT_EQ(t.labels[0], u"11:00:00");
    EXPECT_EQ(t.labels[22], u"09:00:00");
    EXPECT_EQ(t.ints[0], (83110 - 3570) / 3600 + 1);
    EXPECT_EQ(t.ints[5], 23);

    // Marks in whole seconds, only those inside the test.
    ASSERT_EQ(filler.m_spo2Marks.size(), 1u);
    // 2500 ms and 9999 ms are cut to 2 s and 9 s, not rounded. The mark lies at 102, just above
    // the axis top of 100.
    EXPECT_EQ(*filler.m_spo2Marks[0], (RptPointList{{2, 102}, {9, 102}}));
    ASSERT_EQ(filler.m_pulseMarks.size(), 1u);
    EXPECT_EQ(*filler.m_pulseMarks[0], (RptPointList{{60, 124}, {61, 124}}));
    auto marks = On("AddSeries", 12, 6);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].series.data.dataKind, 2);
    EXPECT_EQ(marks[0].series.data.seriesNo, 1);
}

TEST_F(SpO2Test, Page13TableCurveAndBars) {
    ReportSpO2Data& d = filler.m_data.Page12;
    for (int i = 0; i < 14; ++i) {
        d.NadirClassCount[i] = i * 2;
        d.LevelShare[i] = i * 0.5f;
    }
    for (int v = 0; v <= 100; ++v) d.CumulativeShare[v] = v / 200.0f;
    ASSERT_TRUE(filler.FillPage13());
    EXPECT_EQ(Text(13, 3, 6), u"0");
    EXPECT_EQ(Text(13, 3, 10), u"2");
    EXPECT_EQ(Text(13, 3, 8 + 4 * 13), u"6.5");
    auto curve = On("AddSeries", 13, 11);
    ASSERT_EQ(curve.size(), 1u);
    // One point per level from 100 down to 35, both included. Shares become percent: 100 / 200 =
    // 0.5 is drawn as 50.
    ASSERT_EQ(curve[0].series.points.size(), 66u);
    EXPECT_EQ(curve[0].series.points.front(), (RptPoint{100, 50}));
    EXPECT_DOUBLE_EQ(curve[0].series.points.back().x, 35);
    EXPECT_NEAR(curve[0].series.points.back().y, 17.5, 1e-5);
    EXPECT_EQ(curve[0].series.data.dataKind, 1);
    auto bars = On("SetBarChart", 13, 12);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].chart.values[13], 26);
    EXPECT_EQ(bars[0].chart.labels[13], u"26");
    EXPECT_EQ(On("SetAxis", 13, 7).size(), 2u);
}

TEST_F(SpO2Test, InvalidEndStopsAfterTheStretchesAndShortTestHasOneLabel) {
    // Month 13 makes the end time invalid.
    filler.m_data.Page12.EndTime[1] = 13;
    filler.m_data.Page12.Samples = {{97, 70, 0}};
    EXPECT_FALSE(filler.FillPage12());
    EXPECT_EQ(filler.m_spo2Stretches.size(), 1u);
    EXPECT_EQ(On("SetAxis", 12, 6).size(), 1u);  // the value axis only
    EXPECT_TRUE(standin::CallsOf("InitSeries").empty());

    // A test of 40 seconds has a label step of 0: one label, no endless stepping.
    standin::ResetSheetor();
    const int32_t end[6] = {2014, 5, 21, 10, 1, 10};
    std::copy(end, end + 6, filler.m_data.Page12.EndTime);
    ASSERT_TRUE(filler.FillPage12());
    const RptAxisRecord t = On("SetAxis", 12, 6)[1].axes[3];
    ASSERT_EQ(t.labels.size(), 1u);
    EXPECT_EQ(t.labels[0], u"10:00:30");
    EXPECT_EQ(t.ints[0], 1);
}
