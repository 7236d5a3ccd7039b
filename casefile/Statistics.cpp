// Statistics of the open recording: members of CCaseRecord and the
// array helpers they use.
#include "casefile/Statistics.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "casefile/CaseRecord.h"
#include "config/ConfigManager.h"

namespace {

// Guards divisors in the methods below: a spread or mean within 1e-7 of zero counts as zero, so
// rounding residue is not divided by.
bool IsZero(double v) { return v > -1e-7 && v < 1e-7; }

// Thresholds of the settings object (its defaults before one exists).
int AwakeSysThresh() { return g_pConfig ? g_pConfig->m_nAwakeSysThresh : 140; }
int AwakeDiaThresh() { return g_pConfig ? g_pConfig->m_nAwakeDiaThresh : 90; }
int AsleepSysThresh() { return g_pConfig ? g_pConfig->m_nAsleepSysThresh : 120; }
int AsleepDiaThresh() { return g_pConfig ? g_pConfig->m_nAsleepDiaThresh : 80; }

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined. NaN gives 0, and fractions are cut toward zero: 3.9 becomes 3 and -3.9 becomes -3.
int32_t TruncToInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The enumerators index Columns::v, so their number has to match its five arrays.
enum Measure { SYS, DIA, PULSE, MEAN, PP };

// One value array per measure, taken from a reading vector.
struct Columns {
    std::vector<int32_t> v[5];
    explicit Columns(const std::vector<BpReading>& rs) {
        for (auto& c : v) c.reserve(rs.size());
        for (const BpReading& r : rs) {
            v[SYS].push_back(r.systolic);
            v[DIA].push_back(r.diastolic);
            v[PULSE].push_back(r.pulse);
            v[MEAN].push_back(r.mean);
            // This column is derived, not recorded: 120 over 80 gives 40.
            v[PP].push_back(r.systolic - r.diastolic);
        }
    }
    const int32_t* data(Measure m) const { return v[m].data(); }
    // The constructor adds one entry per reading to all five arrays, so the length of one stands
    // for the rest.
    int size() const { return static_cast<int>(v[SYS].size()); }
};

// Adds up in double, so a long recording cannot overflow an int32. A count of 0 gives 0.
double Sum(const int32_t* v, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += v[i];
    return s;
}

// Centred sums of squares and products of two arrays.
struct CoMoments {
    // Takes the means first, then sums the centred products. For x = {1, 3} and y = {2, 6} the
    // means are 2 and 4, sxx is 2, syy 8 and sxy 4; that gives a slope of 4 / 2 = 2 and a
    // correlation of 4 / sqrt(16) = 1. With no data all five stay 0.
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    CoMoments(const int32_t* x, const int32_t* y, int n) {
        if (n <= 0) return;
        mx = Sum(x, n) / n;
        my = Sum(y, n) / n;
        for (int i = 0; i < n; ++i) {
            const double dx = x[i] - mx, dy = y[i] - my;
            sxx += dx * dx;
            syy += dy * dy;
            sxy += dx * dy;
        }
    }
};

// Resets out before anything else, so an empty period does not keep the figures of an earlier run.
// The stored extremes are positions in rs and hold only as long as that vector is unchanged.
void Summarise(const std::vector<BpReading>& rs, int sysThresh, int diaThresh, PeriodSummary& out) {
    out = PeriodSummary{};
    const Columns c(rs);
    const int n = c.size();
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        // A reading equal to the threshold is not over it: with 140, a value of 140 is left out
        // and 141 counts.
        if (c.v[SYS][i] > sysThresh) ++out.sysOverThreshold;
        if (c.v[DIA][i] > diaThresh) ++out.diaOverThreshold;
    }
    auto fill = [&](Measure m, int32_t& maxI, int32_t& minI, float& mean) {
        maxI = IndexOfMax(c.data(m), n);
        minI = IndexOfMin(c.data(m), n);
        mean = static_cast<float>(Sum(c.data(m), n) / n);
    };
    fill(SYS, out.sysMaxIndex, out.sysMinIndex, out.sysMean);
    fill(DIA, out.diaMaxIndex, out.diaMinIndex, out.diaMean);
    fill(PULSE, out.pulseMaxIndex, out.pulseMinIndex, out.pulseMean);
    fill(MEAN, out.meanMaxIndex, out.meanMinIndex, out.meanMean);
    fill(PP, out.ppMaxIndex, out.ppMinIndex, out.ppMean);
}

// Inclusive upper bounds in ascending order, which ClassOf relies on as it takes the first that
// fits. The closing 900 equals the limit ClassOf accepts, so every accepted value finds a class.
constexpr int kSysBounds[14] = {90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 900};
constexpr int kDiaBounds[15] = {50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 900};

template <size_t N>
int ClassOf(int32_t v, const int (&bounds)[N]) {
    // With the systolic bounds 90 gives class 0, 91 gives class 1 and 215 gives class 13; 0 and
    // 901 give -1, which callers must test before using the result as an index.
    if (v <= 0 || v > 900) return -1;
    for (size_t i = 0; i < N; ++i)
        if (v <= bounds[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- Array helpers ---------------------------------------------------------

double StdDeviation(const int32_t* v, int n) {
    // -1 marks "no data", as a real deviation cannot be negative. The divisor is n, not n - 1:
    // {118, 122} gives 2.
    if (n <= 0) return -1.0;
    const double m = Sum(v, n) / n;
    double ss = 0;
    for (int i = 0; i < n; ++i) ss += (v[i] - m) * (v[i] - m);
    return std::sqrt(ss / n);
}

// Needs n above 0. For {118, 122} it is 2 / sqrt(2), about 1.41.
double StdError(const int32_t* v, int n) {
    return StdDeviation(v, n) / std::sqrt(static_cast<double>(n));
}

// The >= makes the last of equal maxima win: {120, 135, 135} gives 2. An empty array also gives 0,
// so the caller has to check the size before using the index.
int IndexOfMax(const int32_t* v, int n) {
    if (n <= 0) return 0;
    int idx = 0;
    int32_t best = v[0];
    for (int i = 0; i < n; ++i)
        if (v[i] >= best) {
            best = v[i];
            idx = i;
        }
    return idx;
}

// Ties go to the last entry here too, through the <=.
int IndexOfMin(const int32_t* v, int n) {
    if (n <= 0) return 0;
    int idx = 0;
    int32_t best = v[0];
    for (int i = 0; i < n; ++i)
        if (v[i] <= best) {
            best = v[i];
            idx = i;
        }
    return idx;
}

// The caller ensures n is not 0; 0.0 / 0 would yield NaN.
double MeanOf(const int32_t* v, int n) {
    return Sum(v, n) / n;
}

// Returns false and leaves out untouched when there is no data or either array has no spread, as
// with a constant column, where the coefficient is undefined.
bool PearsonR(const int32_t* x, const int32_t* y, int n, double& out) {
    if (n <= 0) return false;
    const CoMoments m(x, y, n);
    const double d = std::sqrt(m.sxx * m.syy);
    if (d < 1e-7) return false;
    out = m.sxy / d;
    return true;
}

int SystolicClass(int32_t v) { return ClassOf(v, kSysBounds); }
int DiastolicClass(int32_t v) { return ClassOf(v, kDiaBounds); }

// ---- Controller statistics -------------------------------------------------

BOOL CCaseRecord::IsAsleep(int m) const {
    const int w = header.AwakeStart;
    const int s = header.AsleepStart;
    // m is a minute of the day. With waking at 420 and sleep at 1320 the night spans midnight: 419
    // and 1321 are asleep, while 420 and 1320 are awake. With sleep at 60 and waking at 480 the
    // night lies within one day, and both end minutes count as asleep.
    if (s > w) return m < w || m > s;
    return s <= m && m <= w;
}

// Fills the three vectors and header counts that the methods below read, so it has to run before
// them, and again after a reading or its included flag changes.
BOOL CCaseRecord::SplitReadings() {
    includedReadings.clear();
    awakeReadings.clear();
    asleepReadings.clear();
    // A list that disagrees with the header's count is refused; the vectors are then empty and the
    // header's period counts keep their earlier values.
    if (static_cast<int64_t>(allReadings.size()) != header.Count) return FALSE;
    includedReadings.reserve(allReadings.size());
    for (const BpReading& r : allReadings) {
        if (r.included != 1) continue;
        includedReadings.push_back(r);
        // Without a split the readings go to includedReadings alone, and both period counts become
        // 0.
        if (noSplit) continue;
        if (IsAsleep(r.hour * 60 + r.minute))
            asleepReadings.push_back(r);
        else
            awakeReadings.push_back(r);
    }
    header.IncludedCount = static_cast<int32_t>(includedReadings.size());
    header.AsleepCount = static_cast<int32_t>(asleepReadings.size());
    header.AwakeCount = static_cast<int32_t>(awakeReadings.size());
    return TRUE;
}

// Takes its counts from the header, so it depends on SplitReadings. Loads, night dip and period
// values in turn read the summary built here.
BOOL CCaseRecord::ComputeSummary() {
    summary.includedCount = header.IncludedCount;
    summary.readingCount = header.Count;
    summary.asleepCount = header.AsleepCount;
    summary.awakeCount = header.AwakeCount;
    Summarise(awakeReadings, AwakeSysThresh(), AwakeDiaThresh(), summary.awake);
    Summarise(asleepReadings, AsleepSysThresh(), AsleepDiaThresh(), summary.asleep);
    // The zero thresholds are placeholders: the counts they produce are replaced just below, while
    // the indexes and means are kept.
    Summarise(includedReadings, 0, 0, summary.all);
    // The all-period counts over threshold are the two periods' together: a
    // recording that is not split has none.
    summary.all.sysOverThreshold = summary.awake.sysOverThreshold + summary.asleep.sysOverThreshold;
    summary.all.diaOverThreshold = summary.awake.diaOverThreshold + summary.asleep.diaOverThreshold;
    return TRUE;
}

BOOL CCaseRecord::ComputeLoads() {
    auto load = [](const PeriodSummary& p, int32_t count, double* out) {
        // A period without readings is skipped to avoid dividing by zero, and its loads keep their
        // previous values.
        if (count == 0) return;
        // The cast forces a floating-point division: 3 of 12 gives 0.25, where integers would give
        // 0.
        out[0] = static_cast<double>(p.sysOverThreshold) / count;
        out[1] = static_cast<double>(p.diaOverThreshold) / count;
    };
    load(summary.awake, summary.awakeCount, values.loadAwake);
    load(summary.asleep, summary.asleepCount, values.loadAsleep);
    load(summary.all, summary.includedCount, values.loadAll);
    return TRUE;
}

BOOL CCaseRecord::ComputeDeviations() {
    auto dev = [](const std::vector<BpReading>& rs, double* sd, double* se) {
        const Columns c(rs);
        const int n = c.size();
        if (n == 0) return;
        // This order fixes the meaning of the four slots in the result arrays, and
        // ComputeVariation uses the same one.
        const Measure ms[4] = {SYS, DIA, PULSE, MEAN};
        for (int k = 0; k < 4; ++k) {
            sd[k] = StdDeviation(c.data(ms[k]), n);
            se[k] = sd[k] / std::sqrt(static_cast<double>(n));
        }
    };
    dev(includedReadings, values.sdAll, values.seAll);
    dev(awakeReadings, values.sdAwake, values.seAwake);
    dev(asleepReadings, values.sdAsleep, values.seAsleep);
    return TRUE;
}

// Deviation divided by mean, as a fraction: a deviation of 12 on a mean of 120 gives 0.1. An empty
// period passes unchanged, but a mean of zero ends the run with FALSE, with the slots filled
// before it already stored.
BOOL CCaseRecord::ComputeVariation() {
    auto var = [](const std::vector<BpReading>& rs, double* cv) {
        const Columns c(rs);
        const int n = c.size();
        if (n == 0) return true;
        const Measure ms[4] = {SYS, DIA, PULSE, MEAN};
        for (int k = 0; k < 4; ++k) {
            const double mean = Sum(c.data(ms[k]), n) / n;
            if (IsZero(mean)) return false;
            cv[k] = StdDeviation(c.data(ms[k]), n) / mean;
        }
        return true;
    };
    if (!var(includedReadings, values.cvAll)) return FALSE;
    if (!var(awakeReadings, values.cvAwake)) return FALSE;
    if (!var(asleepReadings, values.cvAsleep)) return FALSE;
    return TRUE;
}

BOOL CCaseRecord::ComputeHourlyMeans() {
    if (summary.includedCount == 0) return TRUE;
    int32_t hourly[2][24] = {};
    for (int h = 0; h < 24; ++h) {
        int64_t sumSys = 0, sumDia = 0, n = 0;
        for (const BpReading& r : includedReadings) {
            // Groups by hour of day regardless of date, so 14:00 readings of two days share a
            // slot.
            if (r.hour != h) continue;
            sumSys += r.systolic;
            sumDia += r.diastolic;
            ++n;
        }
        if (n > 0) {
            // Integer division drops the fraction: 121 and 124 give 122. An hour without readings
            // stays 0 and still counts as one of the 24 below.
            hourly[0][h] = static_cast<int32_t>(sumSys / n);
            hourly[1][h] = static_cast<int32_t>(sumDia / n);
        }
    }
    for (int k = 0; k < 2; ++k) {
        const double m = Sum(hourly[k], 24) * (1.0 / 24);
        if (IsZero(m)) return FALSE;
        const double mean = MeanOf(hourly[k], 24);
        double ss = 0;
        for (int h = 0; h < 24; ++h) ss += (hourly[k][h] - mean) * (hourly[k][h] - mean);
        const double s = std::sqrt(ss * (1.0 / 24));
        const double c = s / m;
        if (IsZero(c)) return FALSE;
        // The index is mean over deviation, the inverse of the variation coefficient. Twelve hours
        // at 100 and twelve at 140 have mean 120 and deviation 20, which gives 6. Equal hours have
        // no deviation, so the check above returns FALSE instead of dividing by zero.
        values.hourlyIndex[k] = 1.0 / c;
    }
    return TRUE;
}

BOOL CCaseRecord::ComputeCorrelation() {
    if (summary.includedCount == 0) return TRUE;
    const Columns c(includedReadings);
    const CoMoments m(c.data(SYS), c.data(DIA), c.size());
    const double d = std::sqrt(m.sxx * m.syy);
    // Without spread in either pressure the coefficient is undefined, and correlationR keeps its
    // previous value.
    if (IsZero(d)) return FALSE;
    values.correlationR = m.sxy / d;
    return TRUE;
}

BOOL CCaseRecord::ComputeRegression() {
    if (summary.includedCount == 0) return TRUE;
    const Columns c(includedReadings);
    const CoMoments m(c.data(SYS), c.data(DIA), c.size());
    if (IsZero(m.sxx)) return FALSE;
    // b1 and a1 describe diastolic as a function of systolic; b2 and a2 below are the reverse fit.
    const double b1 = m.sxy / m.sxx;
    const double a1 = m.my - b1 * m.mx;
    values.slopeB1 = b1;
    values.interceptA1 = a1;
    // The first line is already stored at this point; the second line, the cross point and
    // oneMinusB1 are not updated on this return.
    if (IsZero(m.syy)) return FALSE;
    const double b2 = m.sxy / m.syy;
    const double a2 = m.mx - b2 * m.my;
    values.slopeB2 = b2;
    values.interceptA2 = a2;
    // The report's cross point is defined by this expression (it is not the
    // intersection of the two lines); the report files rely on it as it is.
    const double k = 1.0 - a1 * a2;
    if (k > 0) {
        // Adding 0.5 before truncating rounds positive results to the nearest integer: 79.6
        // becomes 80.1, then 80.
        values.crossX = TruncToInt32((b2 + b1 * a2) / k + 0.5);
        values.crossY = TruncToInt32((b1 + a1 * b2) / k + 0.5);
    } else {
        values.crossX = values.crossY = 0;
    }
    values.oneMinusB1 = 1.0 - b1;
    return TRUE;
}

// The fall from awake to asleep as a share of the awake mean: 130 and 117 give 0.1, and a higher
// asleep mean gives a negative dip. The awake means are divisors, hence the check.
BOOL CCaseRecord::ComputeNightDip() {
    if (summary.awake.sysMean == 0.0f || summary.awake.diaMean == 0.0f) return FALSE;
    values.nightDip[0] = (static_cast<double>(summary.awake.sysMean) - summary.asleep.sysMean) / summary.awake.sysMean;
    values.nightDip[1] = (static_cast<double>(summary.awake.diaMean) - summary.asleep.diaMean) / summary.awake.diaMean;
    return TRUE;
}

BOOL CCaseRecord::ComputeCorrelationData() {
    CorrelationData& cd = correlation;
    cd.awakePoints.clear();
    cd.asleepPoints.clear();
    cd.slopeDiaOnSys = cd.interceptDiaOnSys = cd.slopeSysOnDia = cd.interceptSysOnDia = 0;
    cd.centreSys = cd.centreDia = 0;
    cd.r = 0;
    if (includedReadings.empty()) return TRUE;
    for (const BpReading& r : includedReadings) {
        const CorrelationPoint p{r.systolic, r.diastolic};
        // Classifies by the clock instead of using the split vectors, so the points are separated
        // even when noSplit is set.
        if (IsAsleep(r.hour * 60 + r.minute))
            cd.asleepPoints.push_back(p);
        else
            cd.awakePoints.push_back(p);
    }
    const Columns c(includedReadings);
    const int n = c.size();
    const CoMoments m(c.data(SYS), c.data(DIA), n);
    const double mx = MeanOf(c.data(SYS), n), my = MeanOf(c.data(DIA), n);
    // The two fits are independent: if one pressure has no spread, its line stays at the zeros set
    // above and the other is still computed, whereas ComputeRegression returns at that point.
    if (!IsZero(m.sxx)) {
        cd.slopeDiaOnSys = m.sxy / m.sxx;
        cd.interceptDiaOnSys = my - cd.slopeDiaOnSys * mx;
    }
    if (!IsZero(m.syy)) {
        cd.slopeSysOnDia = m.sxy / m.syy;
        cd.interceptSysOnDia = mx - cd.slopeSysOnDia * my;
    }
    cd.centreSys = TruncToInt32(mx);
    cd.centreDia = TruncToInt32(my);
    double r = 0;
    if (PearsonR(c.data(SYS), c.data(DIA), n, r)) cd.r = r;
    return TRUE;
}

void CCaseRecord::ClearExtremeReading(ExtremeReading& e) {
    e = ExtremeReading{};
}

BOOL CCaseRecord::ComputePeriodValues(int period, int sysLow, int sysHigh, int diaLow, int diaHigh,
                                            int pulseLow, int pulseHigh) {
    // Clearing comes before the period is looked up, so an unknown or empty period yields cleared
    // values, not those of the last call.
    for (MeasureValues* mv : {&periodValues.systolic, &periodValues.diastolic, &periodValues.pulse}) {
        ClearExtremeReading(mv->max);
        ClearExtremeReading(mv->min);
        mv->mean = 0;
        mv->bandShare[0] = mv->bandShare[1] = mv->bandShare[2] = 0;
    }
    const std::vector<BpReading>* vec = nullptr;
    const PeriodSummary* ps = nullptr;
    // Vector and summary have to be chosen as a pair, because the summary's extreme indexes are
    // positions in that same vector.
    switch (period) {
    case 1: vec = &includedReadings; ps = &summary.all; break;
    case 2: vec = &awakeReadings; ps = &summary.awake; break;
    case 3: vec = &asleepReadings; ps = &summary.asleep; break;
    default: return TRUE;
    }
    if (vec->empty()) return TRUE;
    const std::vector<BpReading> rs = *vec;
    const int n = static_cast<int>(rs.size());

    auto extreme = [&](int idx, int32_t BpReading::*field, ExtremeReading& e) {
        // Indexes come from the last summary; one that no longer fits the
        // vector leaves the extreme cleared instead of reading past its end.
        if (idx < 0 || idx >= n) return;
        const BpReading& r = rs[static_cast<size_t>(idx)];
        e = ExtremeReading{r.*field, r.hour, r.minute, r.day, r.month, r.year};
    };
    auto bands = [&](int32_t BpReading::*field, int low, int high, double* share) {
        int c[3] = {};
        for (const BpReading& r : rs) {
            const int32_t v = r.*field;
            // Both limits belong to the band beneath them: with 90 and 140, a 90 falls in band 0,
            // 140 in band 1 and 141 in band 2. Each value lands in exactly one band, so the shares
            // add up to 1 apart from rounding.
            ++c[v <= low ? 0 : v <= high ? 1 : 2];
        }
        for (int k = 0; k < 3; ++k) share[k] = static_cast<double>(c[k]) / n;
    };
    MeasureValues& s = periodValues.systolic;
    extreme(ps->sysMaxIndex, &BpReading::systolic, s.max);
    extreme(ps->sysMinIndex, &BpReading::systolic, s.min);
    s.mean = ps->sysMean;
    bands(&BpReading::systolic, sysLow, sysHigh, s.bandShare);
    MeasureValues& d = periodValues.diastolic;
    extreme(ps->diaMaxIndex, &BpReading::diastolic, d.max);
    extreme(ps->diaMinIndex, &BpReading::diastolic, d.min);
    d.mean = ps->diaMean;
    bands(&BpReading::diastolic, diaLow, diaHigh, d.bandShare);
    MeasureValues& p = periodValues.pulse;
    extreme(ps->pulseMaxIndex, &BpReading::pulse, p.max);
    extreme(ps->pulseMinIndex, &BpReading::pulse, p.min);
    p.mean = ps->pulseMean;
    bands(&BpReading::pulse, pulseLow, pulseHigh, p.bandShare);
    return TRUE;
}

BOOL CCaseRecord::ComputeHistogram(int period) {
    histogram = HistogramTables{};
    // A period other than 2 or 3 means all included readings here, while ComputePeriodValues
    // accepts just 1 for that.
    const std::vector<BpReading>& rs = period == 2 ? awakeReadings : period == 3 ? asleepReadings : includedReadings;
    if (rs.empty()) return TRUE;
    const double n = static_cast<double>(rs.size());
    for (const BpReading& r : rs) {
        if (int k = SystolicClass(r.systolic); k >= 0) histogram.systolic[k] += 1;
        if (int k = DiastolicClass(r.diastolic); k >= 0) histogram.diastolic[k] += 1;
        // Pulse is sorted by the diastolic bounds. Values without a class are skipped but remain
        // in the divisor n, so with one pulse of 0 among ten readings the shares add up to 0.9.
        if (int k = DiastolicClass(r.pulse); k >= 0) histogram.pulse[k] += 1;
    }
    for (double& v : histogram.systolic) v /= n;
    for (double& v : histogram.diastolic) v /= n;
    for (double& v : histogram.pulse) v /= n;
    return TRUE;
}

// Compares year, month, day, hour and minute in that order, so a later month outweighs an earlier
// day. Equal times pass; an empty list returns FALSE.
BOOL CCaseRecord::CheckReadingOrder(const std::vector<BpReading>& rs) {
    if (rs.empty()) return FALSE;
    auto key = [](const BpReading& r) { return std::make_tuple(r.year, r.month, r.day, r.hour, r.minute); };
    for (size_t i = 1; i < rs.size(); ++i)
        if (key(rs[i]) < key(rs[i - 1])) return FALSE;
    return TRUE;
}
