#pragma once
// Result records of a recording's statistics. The report exchange files copy
// StatisticsSummary and StatisticsValues as whole blocks: field order and width
// are binding (static_asserts below).
#include <cstdint>
#include <vector>


struct PeriodSummary {
    int32_t sysOverThreshold;
    int32_t diaOverThreshold;
    int32_t sysMaxIndex, sysMinIndex;
    float sysMean;
    int32_t diaMaxIndex, diaMinIndex;
    float diaMean;
    int32_t pulseMaxIndex, pulseMinIndex;
    float pulseMean;
    int32_t meanMaxIndex, meanMinIndex;
    float meanMean;
    int32_t ppMaxIndex, ppMinIndex;  // pulse pressure: systolic - diastolic
    float ppMean;
};

struct StatisticsSummary {
    int32_t includedCount;
    int32_t readingCount;
    int32_t asleepCount;
    int32_t awakeCount;
    PeriodSummary all;
    PeriodSummary awake;
    PeriodSummary asleep;
};

// Groups of four are systolic, diastolic, pulse rate, mean pressure; groups of
// two systolic, diastolic. Shares are fractions (0.25 = 25 %).
struct StatisticsValues {
    double loadAwake[2];
    double loadAsleep[2];
    double loadAll[2];
    double sdAwake[4], sdAsleep[4], sdAll[4];
    double seAwake[4], seAsleep[4], seAll[4];
    double cvAwake[4], cvAsleep[4], cvAll[4];
    double hourlyIndex[2];
    double correlationR;
    double slopeB1, interceptA1, slopeB2, interceptA2;  // diastolic on systolic, systolic on diastolic
    double oneMinusB1;
    int32_t crossX, crossY;
    double reserved;
    double nightDip[2];
};


static_assert(sizeof(PeriodSummary) == 17 * 4, "PeriodSummary is 17 four-byte values");
static_assert(sizeof(StatisticsSummary) == 4 * 4 + 3 * sizeof(PeriodSummary), "StatisticsSummary layout");
static_assert(sizeof(StatisticsValues) == 54 * 8, "StatisticsValues is 54 eight-byte values");

struct CorrelationPoint {
    int32_t systolic;
    int32_t diastolic;
};

struct CorrelationData {
    double slopeDiaOnSys = 0;
    double interceptDiaOnSys = 0;
    double slopeSysOnDia = 0;
    double interceptSysOnDia = 0;
    int32_t centreSys = 0;
    int32_t centreDia = 0;
    double r = 0;
    std::vector<CorrelationPoint> awakePoints;
    std::vector<CorrelationPoint> asleepPoints;
};

struct ExtremeReading {
    int32_t value, hour, minute, day, month, year;
};

struct MeasureValues {
    ExtremeReading max;
    ExtremeReading min;
    float mean;
    double bandShare[3];  // <= lower, lower < v <= upper, > upper
};

struct PeriodValues {
    MeasureValues systolic;
    MeasureValues diastolic;
    MeasureValues pulse;
};

struct HistogramTables {
    double systolic[14];
    double diastolic[15];
    double pulse[15];
};

// Array helpers over int32 values.
double StdDeviation(const int32_t* v, int n);  // population; -1.0 for n <= 0
double StdError(const int32_t* v, int n);
int IndexOfMax(const int32_t* v, int n);       // last of equal maxima; 0 for n <= 0
int IndexOfMin(const int32_t* v, int n);
double MeanOf(const int32_t* v, int n);
bool PearsonR(const int32_t* x, const int32_t* y, int n, double& out);

// Histogram class of a value: 0-based class, or -1 when it falls into none.
int SystolicClass(int32_t v);
int DiastolicClass(int32_t v);  // also pulse rate
