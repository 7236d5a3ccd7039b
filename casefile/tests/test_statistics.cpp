// The statistics on a small recording whose results were worked out by hand
// (population formulas; awake 07:00, asleep 22:00; thresholds 140/90 awake,
// 120/80 asleep).
#include <gtest/gtest.h>

#include <cmath>

#include "controller/DeviceController.h"
#include "config/ConfigManager.h"

namespace {

struct Row {
    int day, hour, minute, sys, dia, pulse, mean, included;
};

// File order; the last reading is excluded and must not count anywhere.
const Row kRows[] = {
    {1, 8, 0, 140, 90, 70, 107, 1},   // equal to both awake thresholds: not over
    {1, 9, 30, 150, 95, 80, 113, 1},  // over both
    {1, 12, 0, 130, 85, 75, 100, 1},
    {1, 15, 0, 160, 100, 90, 120, 1},  // over both; the maxima
    {1, 18, 0, 120, 80, 65, 93, 1},
    {1, 22, 0, 145, 88, 72, 107, 1},  // 22:00 itself is still awake
    {1, 23, 0, 125, 82, 60, 96, 1},   // asleep from here
    {2, 1, 0, 110, 70, 55, 83, 1},    // the minima
    {2, 3, 0, 118, 75, 58, 89, 1},
    {2, 6, 59, 122, 78, 62, 93, 1},
    {2, 10, 0, 200, 120, 100, 147, 0},
};

BpReading Make(const Row& r, int index) {
    BpReading b;
    b.index = index;
    b.year = 2026;
    b.month = 3;
    b.day = r.day;
    b.hour = r.hour;
    b.minute = r.minute;
    b.systolic = r.sys;
    b.diastolic = r.dia;
    b.pulse = r.pulse;
    b.mean = r.mean;
    b.included = static_cast<uint8_t>(r.included);
    return b;
}

// Gives each test the table already split and summarised, the state on which the later Compute
// calls are run. GoogleTest builds a new fixture object for each TEST_F, so results stored in c do
// not pass from one test to another.
class StatisticsTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The global must be put back in TearDown: cfg is a member and dies with the fixture,
        // which would leave g_pConfig pointing at a destroyed object.
        saved = g_pConfig;
        g_pConfig = &cfg;
        c.header.AwakeStart = 420;
        c.header.AsleepStart = 1320;
        int i = 0;
        for (const Row& r : kRows) c.allReadings.push_back(Make(r, i++));
        // Count covers the excluded reading too, 11 in all, because SplitReadings refuses a count
        // that differs from the list size.
        c.header.Count = i;
        ASSERT_TRUE(c.SplitReadings());
        ASSERT_TRUE(c.ComputeSummary());
    }
    void TearDown() override { g_pConfig = saved; }

    CConfigManager cfg;  // thresholds at their defaults 140/90/120/80
    CConfigManager* saved = nullptr;
    CDeviceController c;
};

constexpr double kTol = 1e-9;

}  // namespace

TEST_F(StatisticsTable, SplitAndSummary) {
    EXPECT_EQ(c.header.IncludedCount, 10);
    EXPECT_EQ(c.header.AwakeCount, 6);
    EXPECT_EQ(c.header.AsleepCount, 4);
    const StatisticsSummary& s = c.summary;
    EXPECT_EQ(s.includedCount, 10);
    EXPECT_EQ(s.readingCount, 11);
    EXPECT_EQ(s.asleepCount, 4);
    EXPECT_EQ(s.awakeCount, 6);

    EXPECT_EQ(s.awake.sysOverThreshold, 3);
    EXPECT_EQ(s.awake.diaOverThreshold, 2);
    EXPECT_EQ(s.asleep.sysOverThreshold, 2);
    EXPECT_EQ(s.asleep.diaOverThreshold, 1);
    // The totals are 3 + 2 and 2 + 1: each reading is judged by the limits of its own period, not
    // by one pair for the whole day.
    EXPECT_EQ(s.all.sysOverThreshold, 5);
    EXPECT_EQ(s.all.diaOverThreshold, 3);

    EXPECT_EQ(s.awake.sysMaxIndex, 3);
    EXPECT_EQ(s.awake.sysMinIndex, 4);
    EXPECT_FLOAT_EQ(s.awake.sysMean, 140.833333f);
    EXPECT_FLOAT_EQ(s.awake.diaMean, 89.666667f);
    EXPECT_FLOAT_EQ(s.awake.ppMean, 51.166667f);
    // Indices are positions within the period's own list. The lowest systolic, 110, is second
    // among the asleep readings, so 1 here, but 7 in the full list.
    EXPECT_EQ(s.asleep.sysMaxIndex, 0);
    EXPECT_EQ(s.asleep.sysMinIndex, 1);
    EXPECT_EQ(s.asleep.pulseMaxIndex, 3);
    EXPECT_EQ(s.asleep.ppMaxIndex, 3);
    EXPECT_FLOAT_EQ(s.asleep.sysMean, 118.75f);
    EXPECT_FLOAT_EQ(s.asleep.ppMean, 42.5f);
    EXPECT_EQ(s.all.sysMaxIndex, 3);
    EXPECT_EQ(s.all.sysMinIndex, 7);
    EXPECT_FLOAT_EQ(s.all.sysMean, 132.0f);
    EXPECT_FLOAT_EQ(s.all.diaMean, 84.3f);
    EXPECT_FLOAT_EQ(s.all.pulseMean, 68.7f);
    EXPECT_FLOAT_EQ(s.all.meanMean, 100.1f);
}

TEST_F(StatisticsTable, LoadsDeviationsVariation) {
    ASSERT_TRUE(c.ComputeLoads());
    // A reference, so it shows what each later call stores in c.values. The slots run systolic,
    // diastolic, pulse, mean pressure.
    const StatisticsValues& v = c.values;
    EXPECT_DOUBLE_EQ(v.loadAwake[0], 0.5);
    EXPECT_DOUBLE_EQ(v.loadAwake[1], 2.0 / 6);
    EXPECT_DOUBLE_EQ(v.loadAsleep[0], 0.5);
    EXPECT_DOUBLE_EQ(v.loadAsleep[1], 0.25);
    EXPECT_DOUBLE_EQ(v.loadAll[0], 0.5);
    EXPECT_DOUBLE_EQ(v.loadAll[1], 0.3);

    ASSERT_TRUE(c.ComputeDeviations());
    // The squared deviations sum to 1020.83; divided by n = 6, not 5, that is 170.14, whose root
    // is 13.0437.
    EXPECT_NEAR(v.sdAwake[0], 13.043729868749, kTol);
    EXPECT_NEAR(v.sdAwake[1], 6.497862896539, kTol);
    EXPECT_NEAR(v.sdAwake[2], 7.993052538855, kTol);
    EXPECT_NEAR(v.sdAwake[3], 8.653836657165, kTol);
    EXPECT_NEAR(v.sdAsleep[0], 5.629165124599, kTol);
    EXPECT_NEAR(v.sdAsleep[2], 2.586020108197, kTol);
    EXPECT_NEAR(v.sdAll[0], 15.224979474535, kTol);
    EXPECT_NEAR(v.sdAll[3], 10.912836478203, kTol);
    EXPECT_NEAR(v.seAwake[0], 5.325080420189, kTol);
    EXPECT_NEAR(v.seAsleep[1], 2.190176933492, kTol);
    EXPECT_NEAR(v.seAll[2], 3.271238297648, kTol);

    ASSERT_TRUE(c.ComputeVariation());
    EXPECT_NEAR(v.cvAwake[0], 0.092618200251, kTol);
    EXPECT_NEAR(v.cvAsleep[3], 0.053927762698, kTol);
    EXPECT_NEAR(v.cvAll[0], 0.115340753595, kTol);
    EXPECT_NEAR(v.cvAll[2], 0.150575892136, kTol);
}

TEST_F(StatisticsTable, HourlyIndexCorrelationRegressionDip) {
    const StatisticsValues& v = c.values;
    // Hours without readings take part as zeros.
    ASSERT_TRUE(c.ComputeHourlyMeans());
    // The index is the mean of the 24 hourly values over their deviation. The ten included
    // readings fall in ten different hours, so the systolic mean is 1320 / 24 = 55, and 55 / 65.81
    // = 0.8357.
    EXPECT_NEAR(v.hourlyIndex[0], 0.835678737706, kTol);
    EXPECT_NEAR(v.hourlyIndex[1], 0.837491095928, kTol);

    ASSERT_TRUE(c.ComputeCorrelation());
    EXPECT_NEAR(v.correlationR, 0.978094137139, kTol);

    ASSERT_TRUE(c.ComputeRegression());
    EXPECT_NEAR(v.slopeB1, 0.560828300259, kTol);
    EXPECT_NEAR(v.interceptA1, 10.270664365833, kTol);
    EXPECT_NEAR(v.slopeB2, 1.705812885448, kTol);
    EXPECT_NEAR(v.interceptA2, -11.800026243275, kTol);
    EXPECT_NEAR(v.oneMinusB1, 1 - 0.560828300259, kTol);
    // k = 1 - a1 * a2 = 122.19...: X = (b2 + b1 a2) / k + 0.5 = 0.4598, Y = 0.6555.
    EXPECT_EQ(v.crossX, 0);
    // The added 0.5 is already in the figures above, so 0.6555 stored as 0 shows that the fraction
    // is cut off, not rounded again.
    EXPECT_EQ(v.crossY, 0);

    ASSERT_TRUE(c.ComputeNightDip());
    // The fall from the awake mean to the asleep mean, as a share of the awake one: (140.8333 -
    // 118.75) / 140.8333 = 0.1568.
    EXPECT_NEAR(v.nightDip[0], 0.156804703275, 1e-6);
    EXPECT_NEAR(v.nightDip[1], 0.149628228670, 1e-6);
}

TEST_F(StatisticsTable, CorrelationDataPoints) {
    ASSERT_TRUE(c.ComputeCorrelationData());
    const CorrelationData& d = c.correlation;
    EXPECT_EQ(d.awakePoints.size(), 6u);
    ASSERT_EQ(d.asleepPoints.size(), 4u);
    EXPECT_EQ(d.asleepPoints[1].systolic, 110);
    EXPECT_EQ(d.asleepPoints[1].diastolic, 70);
    EXPECT_EQ(d.centreSys, 132);
    EXPECT_EQ(d.centreDia, 84);
    EXPECT_NEAR(d.slopeDiaOnSys, 0.560828300259, kTol);
    EXPECT_NEAR(d.interceptSysOnDia, -11.800026243275, kTol);
    EXPECT_NEAR(d.r, 0.978094137139, kTol);
}

TEST_F(StatisticsTable, PeriodValuesAndBands) {
    // The first argument picks the period; then come a lower and an upper limit each for systolic,
    // diastolic and pulse.
    ASSERT_TRUE(c.ComputePeriodValues(1, 120, 140, 80, 90, 60, 80));
    const PeriodValues& p = c.periodValues;
    EXPECT_EQ(p.systolic.max.value, 160);
    EXPECT_EQ(p.systolic.max.hour, 15);
    EXPECT_EQ(p.systolic.max.day, 1);
    EXPECT_EQ(p.systolic.min.value, 110);
    EXPECT_EQ(p.systolic.min.hour, 1);
    EXPECT_EQ(p.systolic.min.day, 2);
    EXPECT_EQ(p.systolic.min.year, 2026);
    EXPECT_FLOAT_EQ(p.systolic.mean, 132.0f);
    // A value equal to a limit belongs to the band below it.
    const double sys[3] = {0.3, 0.4, 0.3}, dia[3] = {0.4, 0.4, 0.2}, pulse[3] = {0.3, 0.6, 0.1};
    // For systolic with limits 120 and 140, the lowest band holds 120, 110 and 118, the middle one
    // 140, 130, 125 and 122, and the top one 150, 160 and 145, hence 0.3, 0.4, 0.3.
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(p.systolic.bandShare[k], sys[k]) << k;
        EXPECT_DOUBLE_EQ(p.diastolic.bandShare[k], dia[k]) << k;
        EXPECT_DOUBLE_EQ(p.pulse.bandShare[k], pulse[k]) << k;
    }
    ASSERT_TRUE(c.ComputePeriodValues(3, 120, 140, 80, 90, 60, 80));
    EXPECT_EQ(p.systolic.max.value, 125);
    EXPECT_EQ(p.pulse.max.value, 62);
    // Period 4 selects nothing here. The call still succeeds and replaces the maximum of 125 from
    // the call before with 0.
    ASSERT_TRUE(c.ComputePeriodValues(4, 120, 140, 80, 90, 60, 80));
    EXPECT_EQ(p.systolic.max.value, 0);
}

TEST_F(StatisticsTable, Histogram) {
    ASSERT_TRUE(c.ComputeHistogram(1));
    const double expected[14] = {0, 0, 0.1, 0.2, 0.3, 0.1, 0.2, 0.1, 0, 0, 0, 0, 0, 0};
    // Shares of the ten included readings: 122, 125 and 130 fall in (120,130], class 4, hence 0.3.
    for (int k = 0; k < 14; ++k) EXPECT_DOUBLE_EQ(c.histogram.systolic[k], expected[k]) << k;
    ASSERT_TRUE(c.ComputeHistogram(3));
    // Asleep diastolic 82, 70, 75, 78: (80,90], (60,70], (70,80] twice.
    EXPECT_DOUBLE_EQ(c.histogram.diastolic[2], 0.25);
    EXPECT_DOUBLE_EQ(c.histogram.diastolic[3], 0.5);
    EXPECT_DOUBLE_EQ(c.histogram.diastolic[4], 0.25);
}

// Inner classes are ten wide and closed at the top, while the first and last take the tails:
// systolic class 0 reaches up to 90 and class 13 starts at 211. Zero, negative values and values
// above 900 give -1, so the result has to be tested before it serves as an array index.
TEST(StatisticsClasses, HistogramClassBoundaries) {
    struct Case {
        int value, sysClass, diaClass;
    } cases[] = {
        {0, -1, -1}, {50, 0, 0}, {51, 0, 1}, {90, 0, 4}, {91, 1, 5}, {180, 9, 13}, {181, 10, 14},
        {210, 12, 14}, {211, 13, 14}, {900, 13, 14}, {901, -1, -1}, {-5, -1, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SystolicClass(k.value), k.sysClass) << k.value;
        EXPECT_EQ(DiastolicClass(k.value), k.diaClass) << k.value;
    }
}

// Both boundary minutes belong to the period that does not run over midnight. With awake 450 and
// asleep 1320 that is the awake one; with awake 540 and asleep 60 it is the asleep one, so 60 and
// 540 count as asleep.
TEST(StatisticsPeriods, AsleepTestInBothOrders) {
    CDeviceController c;
    struct Case {
        int awake, asleep, minute;
        bool asleepExpected;
    } cases[] = {
        {450, 1320, 1320, false}, {450, 1320, 450, false}, {450, 1320, 1321, true}, {450, 1320, 449, true},
        {540, 60, 60, true},      {540, 60, 540, true},    {540, 60, 59, false},    {540, 60, 541, false},
    };
    for (const Case& k : cases) {
        c.header.AwakeStart = k.awake;
        c.header.AsleepStart = k.asleep;
        EXPECT_EQ(c.IsAsleep(k.minute) != 0, k.asleepExpected) << k.awake << " " << k.asleep << " " << k.minute;
    }
}

TEST(StatisticsEdges, NoSplitEmptyAndFlatCases) {
    CDeviceController c;
    // No readings at all.
    ASSERT_TRUE(c.SplitReadings());
    EXPECT_EQ(c.header.IncludedCount, 0);
    ASSERT_TRUE(c.ComputeSummary());
    EXPECT_TRUE(c.ComputeLoads());
    EXPECT_TRUE(c.ComputeHourlyMeans());
    EXPECT_TRUE(c.ComputeRegression());
    EXPECT_FALSE(c.ComputeNightDip());

    // A count the readings do not match: the split refuses and keeps the counts.
    c.header.Count = 1;
    // A value that no split of this case could give, so finding it again proves that the refused
    // call left it alone.
    c.header.IncludedCount = 7;
    EXPECT_FALSE(c.SplitReadings());
    EXPECT_EQ(c.header.IncludedCount, 7);

    // Not split: everything in all, nothing over threshold there.
    CDeviceController n;
    n.noSplit = 1;
    n.header.AwakeStart = 420;
    n.header.AsleepStart = 1320;
    // 180 is over either systolic limit, so the zeros below come from the missing period and not
    // from low values. The included flag is left at its default, which has to count as included.
    for (int i = 0; i < 3; ++i) {
        BpReading r;
        r.hour = 10 + i;
        r.systolic = 180;
        r.diastolic = 100 + i;
        r.pulse = 70;
        r.mean = 120;
        n.allReadings.push_back(r);
    }
    n.header.Count = 3;
    ASSERT_TRUE(n.SplitReadings());
    EXPECT_EQ(n.header.IncludedCount, 3);
    EXPECT_EQ(n.header.AwakeCount, 0);
    EXPECT_EQ(n.header.AsleepCount, 0);
    ASSERT_TRUE(n.ComputeSummary());
    EXPECT_EQ(n.summary.all.sysOverThreshold, 0);
    ASSERT_TRUE(n.ComputeLoads());
    EXPECT_EQ(n.values.loadAll[0], 0.0);
    EXPECT_EQ(n.values.loadAll[1], 0.0);

    // Every systolic equal: no regression and no correlation, nothing stored.
    n.values.slopeB1 = 9;
    // With equal systolics the spread in x is zero and the slope would divide by it. Unlike the
    // case with no readings at all, this one is reported as a failure.
    EXPECT_FALSE(n.ComputeRegression());
    EXPECT_EQ(n.values.slopeB1, 9);
    EXPECT_FALSE(n.ComputeCorrelation());
}

TEST(StatisticsArrays, HelpersAndTies) {
    const int32_t v[] = {3, 9, 1, 9, 1};
    EXPECT_EQ(IndexOfMax(v, 5), 3);  // the later of equal maxima
    EXPECT_EQ(IndexOfMin(v, 5), 4);
    // An empty array also gives 0, so the result alone does not show that an element exists.
    EXPECT_EQ(IndexOfMax(v, 0), 0);
    // A real deviation cannot be negative, so -1 marks the empty input.
    EXPECT_DOUBLE_EQ(StdDeviation(v, 0), -1.0);
    const int32_t w[] = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_DOUBLE_EQ(StdDeviation(w, 8), 2.0);
    EXPECT_DOUBLE_EQ(StdError(w, 8), 2.0 / std::sqrt(8.0));
    EXPECT_DOUBLE_EQ(MeanOf(w, 8), 5.0);
    double r = 42;
    const int32_t flat[] = {5, 5, 5};
    EXPECT_FALSE(PearsonR(flat, w, 3, r));
    EXPECT_EQ(r, 42);
    const int32_t x[] = {1, 2, 3}, y[] = {6, 4, 2};
    ASSERT_TRUE(PearsonR(x, y, 3, r));
    EXPECT_DOUBLE_EQ(r, -1.0);

    CDeviceController c;
    std::vector<BpReading> rs(2);
    rs[0].year = rs[1].year = 2026;
    rs[0].month = rs[1].month = 1;
    rs[0].day = rs[1].day = 1;
    rs[0].hour = 10;
    rs[1].hour = 10;
    EXPECT_TRUE(CDeviceController::CheckReadingOrder(rs));  // equal times are in order
    rs[1].hour = 9;
    EXPECT_FALSE(CDeviceController::CheckReadingOrder(rs));
    // An empty list counts as out of order, while a single reading passes.
    EXPECT_FALSE(CDeviceController::CheckReadingOrder({}));
    EXPECT_TRUE(CDeviceController::CheckReadingOrder({rs[1]}));
}

TEST(StatisticsRegression, CrossPointAsTheReportDefinesIt) {
    // x = 1, 2, 3, 4 and y = 1, 1, 5, 3: Sxx 5, Syy 11, Sxy 5, so b1 1, a1 0,
    // b2 5/11, a2 15/11, k = 1 - a1 a2 = 1; X = (b2 + b1 a2) / k + 0.5 = 2.318,
    // Y = (b1 + a1 b2) / k + 0.5 = 1.5 (the lines themselves meet at 2.5, 2.5).
    CDeviceController c;
    const int sys[] = {1, 2, 3, 4}, dia[] = {1, 1, 5, 3};
    for (int i = 0; i < 4; ++i) {
        BpReading r;
        r.systolic = sys[i];
        r.diastolic = dia[i];
        c.allReadings.push_back(r);
    }
    c.header.Count = 4;
    // Keeps the four points together in one set, so no clock times or period limits have to be
    // set.
    c.noSplit = 1;
    ASSERT_TRUE(c.SplitReadings());
    ASSERT_TRUE(c.ComputeSummary());
    ASSERT_TRUE(c.ComputeRegression());
    EXPECT_DOUBLE_EQ(c.values.slopeB1, 1.0);
    EXPECT_NEAR(c.values.interceptA1, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.values.slopeB2, 5.0 / 11);
    EXPECT_DOUBLE_EQ(c.values.interceptA2, 15.0 / 11);
    EXPECT_EQ(c.values.crossX, 2);
    EXPECT_EQ(c.values.crossY, 1);
    EXPECT_NEAR(c.values.oneMinusB1, 0.0, 1e-12);
}
