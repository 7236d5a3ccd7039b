// A whole report of a 24-hour recording with oximetry, every page switched on,
// filled by the report plug-in into each shipped template and written as page
// images by the report program: every page comes out, the readings list runs
// on over a continuation page, and each language's texts reach the page.
// With KV_REPORT_PAGES set to a folder, the images are kept there for a look.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "casefile/ReportData.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {


// A fixed pseudo-random sequence, so that every run draws the same report.
struct Noise {
    // The state wraps modulo 2^32 by unsigned overflow. Each new object starts from the same seed,
    // so Recording returns the same readings on each call, and the oximetry noise further down
    // replays the same numbers.
    uint32_t state = 12345;
    double operator()() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, so the quotient runs from 0 to just under 1 and the
        // result never quite reaches 0.5.
        return (state >> 8) / double(1 << 24) - 0.5;  // -0.5 .. 0.5
    }
};

// The night spans midnight, hence "or" and not "and": 22:00 (1320) is already asleep, 07:00 (420)
// is awake again.
bool Asleep(int minuteOfDay) { return minuteOfDay >= 22 * 60 || minuteOfDay < 7 * 60; }

// Steps through the test by minutes since 08:00; the state at each reading sets the gap to the
// next one. That gives 42 awake readings up to 21:40, 18 asleep from 22:00 to 06:30 and 3 awake
// from 07:00, 63 in all. The list must stay longer than the 43 rows of the readings page, or the
// continuation page the tests count would not appear.
std::vector<BpReading> Recording() {
    std::vector<BpReading> out;
    Noise noise;
    // 08:00 to 07:40 of the next day: every 20 minutes awake, every 30 asleep.
    for (int t = 0; t <= 23 * 60 + 40;) {
        const int clock = (8 * 60 + t) % 1440;
        const bool asleep = Asleep(clock);
        BpReading b{};
        b.index = static_cast<int>(out.size());
        // A daily wave that is -1 at 08:00, 0 at 14:00 and 1 at 20:00, so awake systolic centres
        // on 126 in the morning and 142 in the evening.
        const double wave = std::sin((clock - 14 * 60) / 1440.0 * 2 * M_PI);
        // Each reading draws exactly three noise values, in the order systolic, diastolic, pulse;
        // adding or reordering a draw changes all values after it. The cast cuts off decimals, so
        // asleep systolic lies in 107 to 116 and asleep diastolic in 62 to 69.
        b.systolic = static_cast<int>(asleep ? 112 + 10 * noise() : 134 + 8 * wave + 24 * noise());
        b.diastolic = static_cast<int>(asleep ? 66 + 8 * noise() : 84 + 5 * wave + 16 * noise());
        b.pulse = static_cast<int>(asleep ? 58 + 6 * noise() : 74 + 16 * noise());
        // Whole-number division: 120/80 gives 280 / 3 = 93.
        b.mean = (b.systolic + 2 * b.diastolic) / 3;
        b.hour = clock / 60;
        b.minute = clock % 60;
        // The date changes at t = 960, which is the reading taken exactly at 00:00.
        b.day = 8 * 60 + t < 1440 ? 30 : 31;
        b.month = 12;
        b.year = 2026;
        b.offsetMinutes = t;
        b.included = 1;
        if (out.size() == 5) b.comment = u"Walking";
        // Reading 31 falls at t = 620, which is 18:20, the time the patient comment in FullReport
        // names. Changing the intervals moves this reading away from that text.
        if (out.size() == 31) b.comment = u"Headache, took medication";
        out.push_back(b);
        t += asleep ? 30 : 20;
    }
    return out;
}

// Mean and sample standard deviation of one measured value; all fields stay 0 for an empty list.
struct Moments {
    double mean = 0, sd = 0;
    int n = 0;
};

// Two passes, because the deviations need the finished mean. The sum of squares is divided by n -
// 1: 120, 130, 140 give mean 130 and sd = sqrt(200 / 2) = 10. A single reading gives sd 0 instead
// of a division by zero.
template <typename F>
Moments Of(const std::vector<BpReading>& rd, F value) {
    Moments m;
    for (const auto& b : rd) m.mean += value(b), ++m.n;
    if (!m.n) return m;
    m.mean /= m.n;
    for (const auto& b : rd) m.sd += (value(b) - m.mean) * (value(b) - m.mean);
    m.sd = m.n > 1 ? std::sqrt(m.sd / (m.n - 1)) : 0;
    return m;
}

// Finds the highest or lowest value together with the time it was taken. The comparison is strict,
// so among equal values the earliest reading wins.
ReportExtreme Extreme(const std::vector<BpReading>& rd, int (*value)(const BpReading&), bool highest) {
    // The list must not be empty, since the search starts from its first reading; the 45 awake and
    // 18 asleep readings satisfy this.
    const BpReading* best = &rd.front();
    for (const auto& b : rd)
        if (highest ? value(b) > value(*best) : value(b) < value(*best)) best = &b;
    return {value(*best), best->hour, best->minute, best->day, best->month, best->year};
}

// These are plain functions so that they can be stored in the function-pointer arrays and passed
// to Extreme, Share and Of alike.
int Sys(const BpReading& b) { return b.systolic; }
int Dia(const BpReading& b) { return b.diastolic; }
int Pulse(const BpReading& b) { return b.pulse; }
int Map(const BpReading& b) { return b.mean; }
int Pp(const BpReading& b) { return b.systolic - b.diastolic; }

// Fraction (0 to 1) of the readings with lo <= value < hi. Because hi is excluded, neighbouring
// classes such as 90 to 100 and 100 to 110 count a reading of 100 once, in the upper one. An empty
// list gives 0.
double Share(const std::vector<BpReading>& rd, int (*value)(const BpReading&), double lo, double hi) {
    if (rd.empty()) return 0;
    return std::count_if(rd.begin(), rd.end(), [&](const BpReading& b) { return value(b) >= lo && value(b) < hi; }) /
           double(rd.size());
}

// Fills one column of page 2's statistics. The caller's blocks array needs five entries, but sd,
// se and cv only four.
void Stats(const std::vector<BpReading>& rd, ReportStatBlock* blocks, double* sd, double* se, double* cv) {
    int (*const values[5])(const BpReading&) = {Sys, Dia, Pulse, Map, Pp};
    for (int i = 0; i < 5; ++i) {
        blocks[i].Max = Extreme(rd, values[i], true);
        blocks[i].Min = Extreme(rd, values[i], false);
        const Moments m = Of(rd, values[i]);
        blocks[i].Mean = static_cast<float>(m.mean);
        // Pulse pressure, the fifth value, gets extremes and a mean only; writing its deviation
        // would run past the four-entry arrays.
        if (i < 4) {
            sd[i] = m.sd;
            // Standard error is sd / sqrt(n): with sd 10, the 45 awake readings give about 1.49.
            // The lower bound of 1 keeps the divisor from being zero.
            se[i] = m.sd / std::sqrt(std::max(1, m.n));
            cv[i] = m.mean ? m.sd / m.mean : 0;
        }
    }
}

// Builds the data of all pages from one recording. The order matters: page 1's means and loads are
// computed first, then copied into pages 2, 3 and 9 so that the pages agree. The oximetry kind and
// the combined flag only change the header; the data stays the same.
ReportData FullReport(int deviceType, int spo2Kind, bool combined) {
    ReportData r;
    r.Header.Pages45Combined = combined ? 1 : 0;
    for (int& on : r.Header.PageOn) on = 1;
    r.Header.Page12On = 1;
    r.Header.Page12Kind = spo2Kind;
    r.Header.PatientName = u"Maria Jansen";
    r.Header.PatientID = u"P-2026-0042";
    r.Header.ReportTitle = u"Ambulatory Blood Pressure Report";
    r.Header.TestBegin = {2026, 12, 30, 8, 0};
    r.Header.TestEnd = {2026, 12, 31, 7, 40};
    r.Header.DurationHours = 23;
    r.Header.DurationMinutes = 40;
    r.Header.DeviceType = deviceType;

    const std::vector<BpReading> all = Recording();
    std::vector<BpReading> awake, asleep;
    // Uses the same Asleep rule that chose the intervals, so the split matches the recording: 45
    // awake, 18 asleep.
    for (const auto& b : all) (Asleep(b.hour * 60 + b.minute) ? asleep : awake).push_back(b);
    const int limits[4] = {135, 120, 85, 70};  // awake sys, asleep sys, awake dia, asleep dia
    // A load is the share of readings strictly above the limit. With limit 135 the range starts at
    // 136, so 135 itself does not count; 1000 serves as an open upper end.
    auto load = [](const std::vector<BpReading>& rd, int (*v)(const BpReading&), int limit) {
        return Share(rd, v, limit + 1, 1000);
    };

    ReportPatientInfo& p = r.Page1;
    p.Address = u"Keizersgracht 120, 1015 CX Amsterdam";
    p.Phone = u"+31 20 555 0142";
    p.Race = u"Caucasian";
    p.BirthYear = 1961, p.BirthMonth = 4, p.BirthDay = 17;
    p.SexText = u"Female";
    p.Height = 168, p.Weight = 71, p.Age = 65;
    p.Medications = u"Amlodipine 5 mg once daily; atorvastatin 20 mg at night";
    p.ReferringPhys = u"Dr. P. de Vries";
    p.InterprettingPhys = u"Dr. A. Smit";
    p.Comments = u"Recording well tolerated. Patient reports a headache at 18:20.";
    p.OutpatientNo = u"OP-77812", p.AdmissionNo = u"—", p.BedNo = u"—", p.DepartmentNo = u"Cardiology";
    p.Email = u"m.jansen@example.org";
    p.MaxSys = Extreme(all, Sys, true), p.MinSys = Extreme(all, Sys, false);
    p.MaxDia = Extreme(all, Dia, true), p.MinDia = Extreme(all, Dia, false);
    p.MeanSys = float(Of(all, Sys).mean), p.MeanDia = float(Of(all, Dia).mean);
    p.AwakeMeanSys = float(Of(awake, Sys).mean), p.AwakeMeanDia = float(Of(awake, Dia).mean);
    p.AsleepMeanSys = float(Of(asleep, Sys).mean), p.AsleepMeanDia = float(Of(asleep, Dia).mean);
    p.AwakeSysLimit = limits[0], p.AsleepSysLimit = limits[1], p.AwakeDiaLimit = limits[2], p.AsleepDiaLimit = limits[3];
    // Both asleep loads come out as 0, since the generated asleep values end at 116 and 69, under
    // the limits of 120 and 70.
    p.AwakeSysLoad = load(awake, Sys, limits[0]), p.AsleepSysLoad = load(asleep, Sys, limits[1]);
    p.AwakeDiaLoad = load(awake, Dia, limits[2]), p.AsleepDiaLoad = load(asleep, Dia, limits[3]);
    p.AwakeSysCV = Of(awake, Sys).sd / Of(awake, Sys).mean, p.AwakeDiaCV = Of(awake, Dia).sd / Of(awake, Dia).mean;
    p.AsleepSysCV = Of(asleep, Sys).sd / Of(asleep, Sys).mean, p.AsleepDiaCV = Of(asleep, Dia).sd / Of(asleep, Dia).mean;
    p.AllSysCV = Of(all, Sys).sd / Of(all, Sys).mean, p.AllDiaCV = Of(all, Dia).sd / Of(all, Dia).mean;
    // The dip is a fraction of the awake mean: 135 awake and 112 asleep give 23 / 135, about 0.17.
    // The awake and asleep means must already be set above.
    p.SysNightDip = (p.AwakeMeanSys - p.AsleepMeanSys) / p.AwakeMeanSys;
    p.DiaNightDip = (p.AwakeMeanDia - p.AsleepMeanDia) / p.AwakeMeanDia;
    p.DipLowLimit = 10, p.DipHighLimit = 20, p.DayLoadLimit = 40, p.NightLoadLimit = 50;
    p.RegressionSlopeComplement = 0.38;

    ReportPage2Data& s = r.Page2;
    // Three more measurements than valid ones, so the valid share is 63 / 66, about 0.95, and not
    // a plain 1.
    s.ValidCount = static_cast<int>(all.size()), s.TotalCount = s.ValidCount + 3;
    s.ValidShare = float(s.ValidCount) / s.TotalCount;
    s.AwakeCount = static_cast<int>(awake.size()), s.AsleepCount = static_cast<int>(asleep.size());
    s.AwakeSysLimit = limits[0], s.AsleepSysLimit = limits[1], s.AwakeDiaLimit = limits[2], s.AsleepDiaLimit = limits[3];
    Stats(all, s.AllStats, s.AllSD, s.AllSE, s.AllCV);
    Stats(awake, s.AwakeStats, s.AwakeSD, s.AwakeSE, s.AwakeCV);
    Stats(asleep, s.AsleepStats, s.AsleepSD, s.AsleepSE, s.AsleepCV);
    s.AwakeSysLoad = p.AwakeSysLoad, s.AwakeDiaLoad = p.AwakeDiaLoad;
    s.AsleepSysLoad = p.AsleepSysLoad, s.AsleepDiaLoad = p.AsleepDiaLoad;
    // Weights each load by its number of readings, so every reading is judged against the limit of
    // its own period. An awake load of 0.4 gives (0.4 * 45 + 0 * 18) / 63, about 0.29.
    s.AllSysLoad = (p.AwakeSysLoad * awake.size() + p.AsleepSysLoad * asleep.size()) / all.size();
    s.AllDiaLoad = (p.AwakeDiaLoad * awake.size() + p.AsleepDiaLoad * asleep.size()) / all.size();

    ReportPage3Data& t = r.Page3;
    t.TestHours = 23, t.TestMinutes = 40, t.ValidCount = s.ValidCount;
    t.AwakeSysLimit = limits[0], t.AsleepSysLimit = limits[1], t.AwakeDiaLimit = limits[2], t.AsleepDiaLimit = limits[3];
    t.AwakeSysLoad = p.AwakeSysLoad, t.AwakeDiaLoad = p.AwakeDiaLoad, t.AsleepSysLoad = p.AsleepSysLoad,
    t.AsleepDiaLoad = p.AsleepDiaLoad;
    t.AwakeMeanSys = p.AwakeMeanSys, t.AwakeMeanDia = p.AwakeMeanDia;
    t.AwakeMeanPP = float(Of(awake, Pp).mean), t.AwakeMeanPulse = float(Of(awake, Pulse).mean);
    t.AsleepMeanSys = p.AsleepMeanSys, t.AsleepMeanDia = p.AsleepMeanDia;
    t.AsleepMeanPP = float(Of(asleep, Pp).mean), t.AsleepMeanPulse = float(Of(asleep, Pulse).mean);
    t.ClinicalInterp =
        u"Mean awake blood pressure slightly above the threshold with an awake systolic load of about one third; "
        u"normal nocturnal dip. Findings consistent with mild daytime hypertension under current medication.";

    r.Page45.Readings = all;
    // Page45 and Page11 hold the same six numbers in different orders: limits first here, the two
    // times in minutes (420 and 1320) first in tail11. The arrays cannot be exchanged.
    const int tail45[6] = {limits[0], limits[1], limits[2], limits[3], 7 * 60, 22 * 60};
    std::copy(tail45, tail45 + 6, r.Page45.Tail);
    r.Page11.Readings = all;
    const int tail11[6] = {7 * 60, 22 * 60, limits[0], limits[1], limits[2], limits[3]};
    std::copy(tail11, tail11 + 6, r.Page11.Tail);

    r.Page6.PeriodName = u"All";
    // Thirteen classes 10 wide from 90 upwards; the last one, from 210, is open-ended. Values
    // under 90 would belong to no class, but the lowest generated systolic is 107, so the shares
    // add up to 1.
    for (int i = 0; i < 13; ++i) r.Page6.SysClassShare[i] = Share(all, Sys, 90 + 10 * i, i == 12 ? 1000 : 100 + 10 * i);
    for (int i = 0; i < 14; ++i) {
        // Fourteen classes here, from 50 to 59 up to 180 and over, for both diastolic and pulse.
        r.Page6.DiaClassShare[i] = Share(all, Dia, 50 + 10 * i, i == 13 ? 1000 : 60 + 10 * i);
        r.Page6.PulseClassShare[i] = Share(all, Pulse, 50 + 10 * i, i == 13 ? 1000 : 60 + 10 * i);
    }

    r.Page7.PeriodName = u"All";
    int (*const bandValues[3])(const BpReading&) = {Sys, Dia, Pulse};
    const int bands[3][2] = {{90, 140}, {60, 90}, {60, 100}};
    for (int b = 0; b < 3; ++b) {
        ReportBandBlock& k = r.Page7.Blocks[b];
        k.Max = Extreme(all, bandValues[b], true), k.Min = Extreme(all, bandValues[b], false);
        k.Mean = float(Of(all, bandValues[b]).mean);
        k.BandLow = bands[b][0], k.BandHigh = bands[b][1];
        // The lower bound itself counts as below, the upper bound as within: for systolic, 90 is
        // below, 140 is within and 141 is above.
        k.Below = Share(all, bandValues[b], 0, k.BandLow + 1);
        k.Above = Share(all, bandValues[b], k.BandHigh + 1, 1000);
        // Taken as the remainder, so the three parts of the pie always add up to 1.
        k.Within = 1 - k.Below - k.Above;
    }

    CorrelationData& c = r.Page8;
    const Moments ms = Of(all, Sys), md = Of(all, Dia);
    double cov = 0;
    for (const auto& b : all) cov += (b.systolic - ms.mean) * (b.diastolic - md.mean);
    // Divides by n - 1 as Of does for the deviations; a different divisor here would distort the
    // slopes and r.
    cov /= all.size() - 1;
    // Both regression lines pass through the point of the two means. With covariance 90 and
    // deviations 12 and 9, the slopes are 0.625 and 1.11 and r is 0.83; the product of the slopes
    // equals r squared.
    c.slopeDiaOnSys = cov / (ms.sd * ms.sd), c.interceptDiaOnSys = md.mean - c.slopeDiaOnSys * ms.mean;
    c.slopeSysOnDia = cov / (md.sd * md.sd), c.interceptSysOnDia = ms.mean - c.slopeSysOnDia * md.mean;
    c.centreSys = int(ms.mean), c.centreDia = int(md.mean), c.r = cov / (ms.sd * md.sd);
    for (const auto& b : awake) c.awakePoints.push_back({b.systolic, b.diastolic});
    for (const auto& b : asleep) c.asleepPoints.push_back({b.systolic, b.diastolic});

    ReportPage9Data& h = r.Page9;
    h.AwakeCount[0] = h.AwakeCount[1] = s.AwakeCount;
    h.AsleepCount[0] = h.AsleepCount[1] = s.AsleepCount;
    h.AwakeSysLimit = limits[0], h.AsleepSysLimit = limits[1], h.AwakeDiaLimit = limits[2], h.AsleepDiaLimit = limits[3];
    // The order is awake systolic, awake diastolic, asleep systolic, asleep diastolic, unlike
    // limits, which lists both systolic values first.
    h.OverShare[0] = p.AwakeSysLoad, h.OverShare[1] = p.AwakeDiaLoad, h.OverShare[2] = p.AsleepSysLoad,
    h.OverShare[3] = p.AsleepDiaLoad;
    for (int i = 0; i < 36; ++i) {
        // Classes of 5: systolic starts with 60 to 64 and ends with 235 to 239, diastolic runs
        // from 40 to 44 up to 215 to 219.
        h.AwakeSysShare[i] = Share(awake, Sys, 60 + 5 * i, 65 + 5 * i);
        h.AwakeDiaShare[i] = Share(awake, Dia, 40 + 5 * i, 45 + 5 * i);
        h.AsleepSysShare[i] = Share(asleep, Sys, 60 + 5 * i, 65 + 5 * i);
        h.AsleepDiaShare[i] = Share(asleep, Dia, 40 + 5 * i, 45 + 5 * i);
        // Page 10's classes start one above a multiple of five: 21 to 25, 26 to 30, and so on up
        // to 196 to 200.
        r.Page10.PulseShare[i] = Share(all, Pulse, 21 + 5 * i, 26 + 5 * i);
        r.Page10.MeanShare[i] = Share(all, Map, 21 + 5 * i, 26 + 5 * i);
        r.Page10.PpShare[i] = Share(all, Pp, 21 + 5 * i, 26 + 5 * i);
    }
    r.Page10.PulseCount = r.Page10.MeanCount = r.Page10.PpCount = s.ValidCount;

    // Oximetry over the whole test, one sample a second, with a few desaturations at night.
    ReportSpO2Data& o = r.Page12;
    Noise n2;
    const int seconds = (23 * 60 + 40) * 60;
    // Start of each desaturation in seconds after 08:00: the first, 54300, is 23:05 and the last,
    // 76200, is 05:10, so all six lie in the asleep period.
    const int dips[6] = {15 * 3600 + 300, 16 * 3600 + 1800, 17 * 3600 + 2400, 18 * 3600 + 900, 19 * 3600 + 2000,
                         21 * 3600 + 600};
    for (int i = 0; i < seconds; ++i) {
        // Outside a dip the saturation is cut to 95 or 96. Each dip is a half sine of 40 seconds,
        // deepest after 20, where the value falls by 7 to 88 or 89 while the pulse rises by 12.
        double spo2 = 96 + 1.5 * n2(), pulse = 60 + 4 * std::sin(i / 1800.0) + 3 * n2();
        for (int d : dips)
            if (i >= d && i < d + 40) spo2 -= 7 * std::sin((i - d) / 40.0 * M_PI), pulse += 12 * std::sin((i - d) / 40.0 * M_PI);
        o.Samples.push_back({int(spo2), int(pulse), i});
    }
    // Event times are in milliseconds while the samples count seconds, hence the factor 1000. The
    // last figure repeats the depth used in the sample loop, so change both together.
    for (int d : dips) o.SpO2Events.push_back({96, 1, d * 1000, (d + 40) * 1000, 7});
    // Only two of the six pulse rises are listed as events.
    for (int d : {dips[1], dips[4]}) o.PulseEvents.push_back({60, 1, d * 1000, (d + 40) * 1000, 12});
    const int end[6] = {2026, 12, 31, 7, 40, 0};
    std::copy(end, end + 6, o.EndTime);
    // Fixed figures, not computed from the samples; changing the dips does not update them.
    const double stats[20] = {6, 4.0, 40, 0.3, 0.2, 0.3, 2, 1.3, 40, 0.3, 0.2, 0.3, 96.1, 0.7, 1, 89, 89.4, 88.0, 60.2, 51};
    for (int i = 0; i < 20; ++i) {
        // StatIsInt decides for each index which member holds the value, so a figure is stored in
        // the one that matches its type.
        if (ReportSpO2Data::StatIsInt(i)) o.SpO2Stats[i].i = int(stats[i]);
        else o.SpO2Stats[i].f = float(stats[i]);
    }
    const int nadir[14] = {0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(nadir, nadir + 14, o.NadirClassCount);
    // These shares are percentages adding up to 100, unlike the 0 to 1 fractions of the pressure
    // pages.
    const float level[14] = {0.4f, 71.2f, 27.6f, 0.6f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(level, level + 14, o.LevelShare);
    // A ramp over the saturations 0 to 100: 0 up to 86, 1 from 99, and for example 6 / 13, about
    // 0.46, at 92.
    for (int v = 0; v <= 100; ++v) o.CumulativeShare[v] = float(std::clamp((v - 86) / 13.0, 0.0, 1.0));
    o.BeginSecond = 0;
    return r;
}

// Gives each test its own temporary copy of the application folder. Render writes the input there,
// runs the program and counts its images; Ink then reads one of them, so it needs a Render call
// with the same name first.
class ReportRender : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::MakeTempDir("kv-report-render");
        // A fatal failure here also skips the test body, which would otherwise work on paths
        // relative to the current folder.
        ASSERT_FALSE(dir.empty());
        fs::copy_file(SHEETVIEW_EXE, dir / "Sheetview");
        kvtest::LinkAppLibraries(dir);
        kvtest::LinkAppFolder(dir, {"Language", "RptTemplate", "RptLanguage"});
    }
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing out of the clean-up.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Writes the report, runs the report program; the number of page images.
    int Render(const std::string& language, int paperSize, const std::string& keepAs, int spo2Kind = 2,
               bool combined = false) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the program starts. A second Render in the same test overwrites it.
        std::ofstream(dir / "case.kvc") << "[PATIENT DATA]\nTest Count=1\n[TEST 1]\nInterprettingPhys=Dr. A. Smit\n"
                                           "ReferringPhys=Dr. P. de Vries\nReportDate=2026/12/31\n";
        std::ofstream(dir / "Cnf.start") << "[START]\nLanguage=" << language << "\nPaperSize=" << paperSize
                                         << "\nCasePath=" << (dir / "case.kvc").string() << "\n";
        fs::create_directories(dir / "KvdStart");
        // Render returns a number, and the ASSERT macros only work in functions returning void; a
        // failed check is therefore recorded and the run goes on.
        EXPECT_TRUE(FullReport(2, spo2Kind, combined).SaveFiles(CString::FromUtf8((dir / "KvdStart").string() + "/")));
        // One folder per name keeps images of an earlier run out of the count below.
        const fs::path out = dir / ("pages-" + keepAs);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform lets the program draw without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((dir / "Sheetview").string()),
                {"--images", QString::fromStdString(out.string()), "png"});
        // Waits up to three minutes; the images may only be counted once the program has ended.
        EXPECT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        // Counts upwards from 1.png and stops at the first gap: with 1, 2 and 4 present the result
        // is 2, so a missing page shows up as a wrong count.
        int pages = 0;
        while (fs::exists(out / (std::to_string(pages + 1) + ".png"))) ++pages;
        // An empty variable counts as not set. The copy has to happen here, because TearDown
        // deletes the originals; images from earlier runs with the same name are overwritten.
        if (const char* keep = std::getenv("KV_REPORT_PAGES"); keep && *keep) {
            const fs::path to = fs::path(keep) / keepAs;
            fs::create_directories(to);
            for (int i = 1; i <= pages; ++i)
                fs::copy_file(out / (std::to_string(i) + ".png"), to / (std::to_string(i) + ".png"),
                              fs::copy_options::overwrite_existing);
        }
        return pages;
    }

    // Share of a page image's pixels that are not white.
    double Ink(const std::string& keepAs, int page) {
        QImage img(QString::fromStdString((dir / ("pages-" + keepAs) / (std::to_string(page) + ".png")).string()));
        // An image that cannot be read counts as blank and so fails the tests' lower bound of
        // 0.02.
        if (img.isNull()) return 0;
        // A quarter of the width and height leaves about a sixteenth of the pixels to visit,
        // enough for a rough share.
        img = img.convertToFormat(QImage::Format_RGB32).scaled(img.width() / 4, img.height() / 4);
        long ink = 0;
        // Very light greys, from 235 up, count as paper; each darker pixel adds 1.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) ink += qGray(img.pixel(x, y)) < 235;
        return double(ink) / (img.width() * img.height());
    }

    fs::path dir;
};

// Pages 1 to 11, the continuation of the readings list (page 16) and the SpO2 page.
constexpr int kPages = 13;

// The four runs share one folder, so their names must differ. A wrong page count ends the test at
// once, since the ink checks rely on all the images being there.
TEST_F(ReportRender, EveryPageOfBothPapersInEveryLanguageComesOut) {
    const struct {
        const char* language;
        int paper;
        const char* name;
    } runs[] = {{"English", 9, "A4-English"},
                {"Chinese(Simplified)", 9, "A4-Chinese(Simplified)"},
                {"English", 13, "B5-English"},
                {"Chinese(Traditional,Taiwan)", 13, "B5-Chinese(Traditional,Taiwan)"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(Render(r.language, r.paper, r.name), kPages);
        for (int page = 1; page <= kPages; ++page) {
            const double ink = Ink(r.name, page);
            // A page with its frame, header and filled content, never blank and never a solid block.
            EXPECT_GT(ink, 0.02) << "page " << page;
            EXPECT_LT(ink, 0.6) << "page " << page;
        }
    }
}

// The other SpO2 pages: 12 (kind 0), 15 (kind 1, no data) and 14 (kind 3).
TEST_F(ReportRender, EachSpO2PageComesOut) {
    // Kind 2 is missing here because it is Render's default and the test above already covers it.
    for (int kind : {0, 1, 3}) {
        const std::string name = "A4-English-SpO2-kind" + std::to_string(kind);
        SCOPED_TRACE(name);
        ASSERT_EQ(Render("English", 9, name, kind), kPages);
        // The oximetry page is the last one printed, so its image number equals the page count.
        const double ink = Ink(name, kPages);
        EXPECT_GT(ink, 0.02);
        EXPECT_LT(ink, 0.6);
    }
}

// Pages 4 and 5 combined: one trend along the reading number with the first
// and last dates below it, and no page 4.
TEST_F(ReportRender, CombinedTrendPageComesOut) {
    // Merging two pages leaves 12 images. The kind is spelled out only because the combined flag
    // follows it in the parameter list.
    ASSERT_EQ(Render("English", 9, "A4-English-combined", 2, true), kPages - 1);
    // Images are numbered without gaps, so the combined trend page, following pages 1 to 3, is the
    // fourth image.
    EXPECT_GT(Ink("A4-English-combined", 4), 0.02);
}

}  // namespace
