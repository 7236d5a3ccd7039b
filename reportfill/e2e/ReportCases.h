#pragma once
// Recordings for the end-to-end report tests and the report benchmark, made
// the same way on both sides of the hand-off: the writer program puts them
// into case files through Korveld's case writers, the tests compute from the
// same lists what the filled pages must show.
#include <cstdint>
#include <string>
#include <vector>

namespace rpte2e {

struct Reading {
    int systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int error = 0;
    int included = 1;
};

struct Sample {
    int spo2 = 0, pulse = 0, seconds = 0;
};

struct Recording {
    std::string name = "Ada Marsh";
    std::string id = "P-2041";
    int year = 2026, month = 3, day = 7, hour = 8, minute = 10, second = 0;
    int awakeStart = 420;    // 07:00
    int asleepStart = 1320;  // 22:00
    std::vector<Reading> readings;
    std::vector<Sample> samples;
};

namespace detail {

inline bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
inline int DaysIn(int y, int m) {
    static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : d[m - 1];
}
// Adds minutes to a civil date and time (forwards only).
inline void AddMinutes(int& y, int& mo, int& d, int& h, int& mi, int minutes) {
    mi += minutes;
    h += mi / 60;
    mi %= 60;
    d += h / 24;
    h %= 24;
    while (d > DaysIn(y, mo)) {
        d -= DaysIn(y, mo);
        if (++mo > 12) {
            mo = 1;
            ++y;
        }
    }
}

// A small fixed pseudo-random sequence, the same on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_s(seed) {}
    int Next(int spread) {  // -spread .. spread
        m_s = m_s * 1664525u + 1013904223u;
        return static_cast<int>((m_s >> 8) % static_cast<uint32_t>(2 * spread + 1)) - spread;
    }

private:
    uint32_t m_s;
};

inline bool Asleep(const Recording& r, int minuteOfDay) {
    // Sleep from asleepStart to awakeStart across midnight.
    return minuteOfDay < r.awakeStart || minuteOfDay >= r.asleepStart;
}

}  // namespace detail

// A day and night of readings as a recorder takes them: every 15 minutes
// awake, every 30 asleep, higher by day than by night, with an early morning
// surge; `count` readings (a day has about 78), two failed measurements
// (error code, no values) and one reading the clinician excluded.
// The last reading lands `lastAfterMinutes` after the first when given.
inline Recording DayAndNight(int count = 0, int lastAfterMinutes = 23 * 60 + 42, uint32_t seed = 7) {
    Recording rec;
    detail::Noise noise(seed);
    int y = rec.year, mo = rec.month, d = rec.day, h = rec.hour, mi = rec.minute;
    int elapsed = 0;
    for (int i = 0;; ++i) {
        if (count > 0 && i >= count) break;
        if (count <= 0 && elapsed > lastAfterMinutes) break;
        const int t = h * 60 + mi;
        const bool asleep = detail::Asleep(rec, t);
        Reading r;
        r.year = y; r.month = mo; r.day = d; r.hour = h; r.minute = mi;
        const int surge = (t >= 360 && t < 600) ? 8 : 0;  // 06:00 to 10:00
        r.systolic = (asleep ? 114 : 134) + surge + noise.Next(16);
        r.diastolic = (asleep ? 68 : 84) + surge / 2 + noise.Next(10);
        r.pulse = (asleep ? 60 : 76) + noise.Next(9);
        r.mean = (r.systolic + 2 * r.diastolic) / 3;
        if (i == 9 || i == 41) {  // a cuff that did not hold
            r.systolic = r.diastolic = r.pulse = r.mean = 0;
            r.error = 6;
            r.included = 0;
        }
        if (i == 23) r.included = 0;
        rec.readings.push_back(r);

        int step = asleep ? 30 : 15;
        if (count <= 0 && elapsed < lastAfterMinutes && elapsed + step > lastAfterMinutes)
            step = lastAfterMinutes - elapsed;  // the recorder's last reading, taken on removal
        if (count <= 0 && elapsed == lastAfterMinutes) break;
        elapsed += step;
        detail::AddMinutes(y, mo, d, h, mi, step);
    }
    return rec;
}

// The same night as a monitoring recording: SpO2 and pulse once a second
// from the start, with a desaturation of 12 points every ten minutes that
// lasts 40 seconds, and a few seconds without a value.
inline std::vector<Sample> NightOximetry(int seconds, uint32_t seed = 11) {
    detail::Noise noise(seed);
    std::vector<Sample> out;
    out.reserve(static_cast<size_t>(seconds));
    // A finger probe's values drift slowly: the small variation holds for half a minute.
    int spo2Drift = 0, pulseDrift = 0;
    for (int s = 0; s < seconds; ++s) {
        if (s % 30 == 0) {
            spo2Drift = noise.Next(1) < 0 ? -1 : 0;  // 95 or 96: no event by itself
            pulseDrift = noise.Next(3);
        }
        Sample x;
        x.seconds = s + 1;  // the recorder counts from 1
        const int phase = s % 600;
        int drop = 0;
        if (phase >= 300 && phase < 340) drop = phase < 320 ? (phase - 300) * 12 / 20 : (340 - phase) * 12 / 20;
        x.spo2 = 96 + spo2Drift - drop;
        x.pulse = 62 + pulseDrift + drop / 2;
        if (s % 1800 == 1000) x.spo2 = x.pulse = 0;  // the probe slipped
        out.push_back(x);
    }
    return out;
}

}  // namespace rpte2e
