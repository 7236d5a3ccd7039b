/*
 * Finds events in saturation and pulse samples by following runs of change from second to second.
 * Analyse spreads the samples into a series indexed by second, cuts it where samples are missing,
 * and hands each stretch to the derived class's Scan. Scan opens and extends events, and Close
 * stores them; Merge then joins neighbours when a swing limit is set. The criteria must be loaded
 * first, since Close and Merge test against them.
 */
#include "charts/SpO2Events.h"

#include <cstdlib>

#include "config/SpO2Criteria.h"

bool CSpO2EventDetectorBase::BuildSeries() {
    m_series.clear();
    const auto& samples = m_samples;
    const int last = samples.back().seconds;
    // Negative or absurd times would index outside any series we could hold.
    if (last < 0 || last >= kSpO2MaxSeriesSeconds) return false;
    const int n = last + 1;
    m_series.assign(static_cast<size_t>(n), 0);
    // The next second expected. Samples at 0, 1 and 4 make a series of 5: at the third, i is 2, so
    // seconds 2 and 3 become 0 and i ends at 5.
    int i = 0;
    for (const SpO2Sample& s : samples) {
        const int t = s.seconds;
        if (t >= n || t < 0) {
            m_series.clear();
            return false;
        }
        if (i < t) {
            // A sample that went back in time may have left values here.
            for (int k = i; k < t; ++k) m_series[static_cast<size_t>(k)] = 0;
            m_series[static_cast<size_t>(t)] = static_cast<uint16_t>(ValueOf(s));
            i = t;
        } else if (i == t) {
            m_series[static_cast<size_t>(t)] = static_cast<uint16_t>(ValueOf(s));
        } else {
            // A repeated or earlier second keeps the value already stored; filling resumes from
            // the second after it.
            i = t;
        }
        ++i;
    }
    return true;
}

void CSpO2EventDetectorBase::Close() {
    m_scratch.startValue = m_series[static_cast<size_t>(m_nStart)];
    m_scratch.flag = 1;
    m_scratch.startMs = m_nStart * 1000;
    m_scratch.endMs = m_nEnd * 1000;
    m_scratch.drop = ChangeOf(m_series[static_cast<size_t>(m_nStart)], m_series[static_cast<size_t>(m_nEnd)]);
    // Without a swing limit the event is judged at once. Otherwise it is kept unjudged, as a piece
    // too short alone may pass once Merge has joined it. With no event open both ends are 0 and
    // neither branch stores anything, so Close may be called at any time.
    if (m_limits.swingInd == 0) {
        if (IsValid(m_scratch)) m_events.push_back(m_scratch);
    } else if (m_scratch.endMs > m_scratch.startMs) {
        m_events.push_back(m_scratch);
    }
    m_nStart = 0;
    m_nEnd = 0;
}

bool CSpO2EventDetectorBase::IsValid(const SpO2Event& e) const {
    const int d = e.endMs - e.startMs;
    if (e.startMs == 0 || e.endMs == 0 || d == 0) return false;
    const int c = std::abs(e.drop);
    if (c < m_limits.change) return false;
    if (d < m_limits.minTime * 1000 || d > m_limits.maxTime * 1000) return false;
    // The mean rate per second must stay below maxDrop: a change of 4 over 10 s is 4 * 1000 /
    // 10000 = 0.4. The zero duration refused above would divide by zero here.
    return static_cast<double>(c) * 1000.0 / d < m_limits.maxDrop;
}

bool CSpO2EventDetectorBase::AllInRange(const SpO2Event& e) const {
    for (int s = e.startMs / 1000; s <= e.endMs / 1000; ++s)
        if (!InRange(m_series[static_cast<size_t>(s)])) return false;
    return true;
}

void CSpO2EventDetectorBase::Merge() {
    if (m_events.empty()) return;
    if (m_events.size() == 1) {
        if (!IsValid(m_events.front())) m_events.clear();
        return;
    }
    const std::vector<SpO2Event> all = std::move(m_events);
    m_events.clear();
    auto finish = [this](SpO2Event a) {
        a.drop = At(a.startMs) - At(a.endMs);
        if (IsValid(a) && AllInRange(a)) m_events.push_back(a);
    };
    SpO2Event a = all.front();
    for (size_t k = 1; k < all.size(); ++k) {
        const SpO2Event& b = all[k];
        // With swingInd 2 and minTime 10, a fall 97 to 93 over seconds 100-105 joins one 94 to 90
        // over 110-116: the rise between is 1, both ends of the second lie lower, and the gap is 5
        // s. The result is 97 to 90 over 100-116.
        const bool joins = At(b.startMs) - At(a.endMs) <= m_limits.swingInd && At(b.endMs) < At(a.endMs) &&
                           At(b.startMs) < At(a.startMs) && b.startMs - a.endMs <= m_limits.minTime * 1000;
        if (joins) {
            a.endMs = b.endMs;
        } else {
            finish(a);
            a = b;
        }
    }
    // The last event is still pending when the loop ends.
    finish(a);
}

// Returns 0 and leaves m_target untouched when there are no samples, no criteria or no usable
// series; 1 means the analysis ran, even if it found nothing.
int CSpO2EventDetectorBase::Analyse() {
    if (m_samples.empty() || !Limits(m_limits)) return 0;
    if (!BuildSeries()) return 0;
    m_events.clear();
    m_nStart = m_nEnd = 0;
    const auto& samples = m_samples;
    const auto finishStretch = [this](int a, int b) {
        Scan(a, b);
        // An event may still be open at the end of a stretch and must not run into the next one.
        Close();
        if (m_limits.swingInd != 0) Merge();
    };
    int first = samples.front().seconds;
    for (size_t k = 0; k + 1 < samples.size(); ++k) {
        const int t = samples[k].seconds;
        // Samples at 1-10 and 15-20 give two stretches, so the zeros filled in at 11-14 are not
        // scanned as a fall.
        if (t != 0 && samples[k + 1].seconds - t > 1) {
            finishStretch(first, t);
            first = samples[k + 1].seconds;
        }
    }
    finishStretch(first, samples.back().seconds);
    m_target = m_events;
    return 1;
}

bool CSpO2EventDetector::Limits(SpO2EventLimits& out) const {
    const SpO2Criteria* c = m_pCriteria;
    if (!c) return false;
    // Filled by position, so the order must match the declaration of SpO2EventLimits.
    out = {c->nMaxTime, c->nMinTime, c->nDesaturation, c->nMaxDrop, c->nMinValue, c->nMaxValue, c->nSwingInd};
    return true;
}

void CSpO2EventDetector::Scan(int a, int b) {
    for (int s = a > 1 ? a : 1; s < b; ++s) {
        const int v = m_series[static_cast<size_t>(s)];
        const int u = m_series[static_cast<size_t>(s - 1)];
        if (!InRange(v) || v > u) {
            Close();
        } else if (v == u) {
            // A plateau extends an open event but never starts one: 97, 97, 95, 95, 94, 96 from
            // second 10 on gives an event over 11-14, closed by the rise at 15.
            if (IsOpen()) m_nEnd = s;
        } else if (IsOpen()) {
            m_nEnd = s;
        } else if (InRange(u)) {
            Open(s - 1, s);
        }
    }
}

bool CPulseEventDetector::Limits(SpO2EventLimits& out) const {
    const PRCriteria* c = m_pCriteria;
    if (!c) return false;
    out = {c->nMaxTime, c->nMinTime, c->nDesaturation, c->nMaxDrop, c->nMinValue, c->nMaxValue, c->nSwingInd};
    return true;
}

void CPulseEventDetector::Scan(int a, int b) {
    for (int s = a > 1 ? a : 1; s < b; ++s) {
        const int v = m_series[static_cast<size_t>(s)];
        const int u = m_series[static_cast<size_t>(s - 1)];
        const auto follow = [&] {
            if (IsOpen())
                m_nEnd = s;
            else if (InRange(u))
                Open(s - 1, s);
        };
        if (!InRange(v)) {
            Close();
        } else if (v > u) {
            // A turn only closes the old run and flips the direction; the next step the same way
            // opens the new one. After a fall, 70, 75, 80, 85 from second 20 on opens at 21, with
            // 75 as its start.
            if (!m_bRising) {
                Close();
                m_bRising = true;
            } else {
                follow();
            }
        } else if (v == u) {
            if (IsOpen()) m_nEnd = s;
        } else if (m_bRising) {
            Close();
            m_bRising = false;
        } else {
            follow();
        }
    }
}
