#pragma once
// Desaturation and pulse-rate event detection over the per-second SpO2
// recording of an oximetry case. Each detector rebuilds an event list (the
// case's spo2Events or pulseEvents) from the samples and the criteria it is
// given; the criteria are read when Analyse runs.
#include <cstdint>
#include <vector>

#include "casefile/BpReading.h"

struct SpO2Criteria;
struct PRCriteria;

// The longest recording a detector builds a series for: 31 days of seconds.
// A sample time beyond it is taken as a corrupt case, not as 5 MB per day.
constexpr int kSpO2MaxSeriesSeconds = 31 * 24 * 3600;

// The criteria values both detectors use, in one shape.
struct SpO2EventLimits {
    int maxTime = 0;
    int minTime = 0;
    int change = 0;  // the least change counted
    int maxDrop = 0; // a change rate per second that must not be reached
    int minValue = 0;
    int maxValue = 0;
    int swingInd = 0;
};

class CSpO2EventDetectorBase {
public:
    CSpO2EventDetectorBase(const std::vector<SpO2Sample>& samples, std::vector<SpO2Event>& target)
        : m_samples(samples), m_target(target) {}
    virtual ~CSpO2EventDetectorBase() = default;
    CSpO2EventDetectorBase(const CSpO2EventDetectorBase&) = delete;
    CSpO2EventDetectorBase& operator=(const CSpO2EventDetectorBase&) = delete;

    // 1 after a run (the target list replaced), 0 when nothing could be
    // analysed (the target list left as it was).
    int Analyse();

    const std::vector<uint16_t>& Series() const { return m_series; }
    const std::vector<SpO2Event>& Events() const { return m_events; }

protected:
    virtual bool Limits(SpO2EventLimits& out) const = 0;
    virtual int ValueOf(const SpO2Sample& s) const = 0;
    virtual void Scan(int a, int b) = 0;
    virtual int ChangeOf(int startValue, int endValue) const = 0;

    bool BuildSeries();
    bool InRange(int v) const { return v >= m_limits.minValue && v <= m_limits.maxValue; }
    bool IsOpen() const { return m_nStart != 0; }
    void Open(int start, int end) {
        m_nStart = start;
        m_nEnd = end;
    }
    void Close();
    bool IsValid(const SpO2Event& e) const;
    bool AllInRange(const SpO2Event& e) const;
    void Merge();
    int At(int ms) const { return m_series[static_cast<size_t>(ms / 1000)]; }

    const std::vector<SpO2Sample>& m_samples;
    std::vector<SpO2Event>& m_target;
    SpO2EventLimits m_limits;
    std::vector<uint16_t> m_series;
    int m_nStart = 0;
    int m_nEnd = 0;
    SpO2Event m_scratch;
    std::vector<SpO2Event> m_events;
};

// Stretches of falling oxygen saturation.
class CSpO2EventDetector : public CSpO2EventDetectorBase {
public:
    // `criteria` may be null: Analyse then finds nothing to do.
    CSpO2EventDetector(const std::vector<SpO2Sample>& samples, const SpO2Criteria* criteria,
                       std::vector<SpO2Event>& target)
        : CSpO2EventDetectorBase(samples, target), m_pCriteria(criteria) {}

protected:
    bool Limits(SpO2EventLimits& out) const override;
    int ValueOf(const SpO2Sample& s) const override { return s.spo2 & 0xFFFF; }
    void Scan(int a, int b) override;
    int ChangeOf(int startValue, int endValue) const override { return startValue - endValue; }

private:
    const SpO2Criteria* m_pCriteria;
};

// Runs of rising or falling pulse rate.
class CPulseEventDetector : public CSpO2EventDetectorBase {
public:
    CPulseEventDetector(const std::vector<SpO2Sample>& samples, const PRCriteria* criteria,
                        std::vector<SpO2Event>& target)
        : CSpO2EventDetectorBase(samples, target), m_pCriteria(criteria) {}

protected:
    bool Limits(SpO2EventLimits& out) const override;
    int ValueOf(const SpO2Sample& s) const override { return s.pulse & 0xFFFF; }
    void Scan(int a, int b) override;
    int ChangeOf(int startValue, int endValue) const override { return endValue - startValue; }

private:
    const PRCriteria* m_pCriteria;
    bool m_bRising = true;
};
