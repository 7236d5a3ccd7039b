// Desaturation and pulse-rate event detection on hand-made sample tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

#include "casefile/CaseRecord.h"
#include "charts/SpO2Events.h"
#include "config/SpO2Criteria.h"

static bool operator==(const SpO2Event& a, const SpO2Event& b) {
    return a.startValue == b.startValue && a.flag == b.flag && a.startMs == b.startMs && a.endMs == b.endMs &&
           a.drop == b.drop;
}
static void PrintTo(const SpO2Event& e, std::ostream* os) {
    *os << "{" << e.startValue << "," << e.flag << "," << e.startMs << "," << e.endMs << "," << e.drop << "}";
}

namespace {

using Events = std::vector<SpO2Event>;

// One sample per second from `first` on; the other series is a plausible constant.
std::vector<SpO2Sample> Seconds(std::initializer_list<int> values, int first = 0, bool pulse = false) {
    std::vector<SpO2Sample> out;
    int t = first;
    for (int v : values) {
        SpO2Sample s;
        s.spo2 = pulse ? 97 : v;
        s.pulse = pulse ? v : 70;
        s.seconds = t++;
        out.push_back(s);
    }
    return out;
}

void Append(std::vector<SpO2Sample>& to, const std::vector<SpO2Sample>& more) { to.insert(to.end(), more.begin(), more.end()); }

struct Case {
    CCaseRecord c;
    SpO2Criteria spo2;
    PRCriteria pulse;
    Case() {
        c.spo2Criteria = &spo2;
        c.pulseCriteria = &pulse;
    }
};

struct SpO2Row {
    const char* name;
    std::vector<SpO2Sample> samples;
    Events expected;
};

TEST(SpO2EventDetector, FindsFallsWithTheirBoundaries) {
    const std::vector<SpO2Row> rows = {
        // plateau inside the fall extends it, the first rise closes it
        {"plateau", Seconds({97, 97, 97, 97, 97, 96, 95, 94, 94, 93, 95, 97, 97}), {{97, 1, 4000, 9000, 4}}},
        // a fall from second 0 loses its first second; what remains is too short
        {"from second 0", Seconds({97, 96, 95, 98, 98}), {}},
        // exactly the least drop over exactly the shortest time
        {"boundary kept", Seconds({98, 98, 97, 96, 98, 98}), {{98, 1, 1000, 3000, 2}}},
        {"one short of drop", Seconds({98, 98, 97, 97, 98, 98}), {}},
        // 16 over 2 s is a rate of 8 per second, which must not be reached
        {"rate reaches max", Seconds({98, 98, 90, 82, 98, 98}), {}},
        {"rate below max", Seconds({98, 98, 90, 83, 98, 98}), {{98, 1, 1000, 3000, 15}}},
        // a value outside the valid range ends the event before it
        {"zero ends", Seconds({97, 97, 95, 93, 0, 0, 97, 97}), {{97, 1, 1000, 3000, 4}}},
        // more than MaxTime (255 s) of slow fall
        {"too long", [] {
             std::vector<SpO2Sample> s = Seconds({99, 99});
             for (int k = 0; k < 260; ++k) Append(s, Seconds({k < 130 ? 98 : 97}, 2 + k));
             Append(s, Seconds({99, 99}, 262));
             return s;
         }(),
         {}},
    };
    for (const SpO2Row& row : rows) {
        SCOPED_TRACE(row.name);
        Case k;
        k.c.spo2Samples = row.samples;
        k.c.spo2Events = {{1, 1, 1, 1, 1}};  // replaced by the run
        CSpO2EventDetector d(k.c.spo2Samples, k.c.spo2Criteria, k.c.spo2Events);
        ASSERT_EQ(d.Analyse(), 1);
        EXPECT_EQ(k.c.spo2Events, row.expected);
    }
}

TEST(SpO2EventDetector, GapCutsTheSamplesIntoStretches) {
    Case k;
    auto s = Seconds({97, 97, 97, 95, 93, 91});  // 0..5; the stretch's last second is not examined
    Append(s, Seconds({97, 97, 96, 95, 94, 97}, 8));  // 8..13 after a 3-second jump
    k.c.spo2Samples = s;
    CSpO2EventDetector d(k.c.spo2Samples, k.c.spo2Criteria, k.c.spo2Events);
    ASSERT_EQ(d.Analyse(), 1);
    EXPECT_EQ(d.Series()[6], 0);
    EXPECT_EQ(d.Series()[7], 0);
    EXPECT_EQ(k.c.spo2Events, (Events{{97, 1, 2000, 4000, 4}, {97, 1, 9000, 12000, 3}}));
}

TEST(SpO2EventDetector, SeriesTakesSamplesInCaseOrder) {
    Case k;
    // times 0,1,3,2,4: the step back to 2 stores nothing and the next sample clears what lay between
    auto s = Seconds({90, 91, 93, 92, 94});
    s[2].seconds = 3;
    s[3].seconds = 2;
    k.c.spo2Samples = s;
    CSpO2EventDetector d(k.c.spo2Samples, k.c.spo2Criteria, k.c.spo2Events);
    ASSERT_EQ(d.Analyse(), 1);
    EXPECT_EQ(d.Series(), (std::vector<uint16_t>{90, 91, 0, 0, 94}));
}

TEST(SpO2EventDetector, RefusesCasesItCannotAnalyse) {
    struct Row {
        const char* name;
        std::vector<SpO2Sample> samples;
        bool criteria;
    };
    auto later = Seconds({97, 96, 95, 94});
    later[2].seconds = 9;  // beyond the last sample's time
    auto negative = Seconds({97, 96});
    negative[0].seconds = -5;
    negative[1].seconds = -1;
    auto absurd = Seconds({97, 96});
    absurd[1].seconds = kSpO2MaxSeriesSeconds;
    const std::vector<Row> rows = {
        {"later sample", later, true},       {"no samples", {}, true},         {"no criteria", Seconds({97, 95, 93}), false},
        {"negative times", negative, true}, {"absurd time", absurd, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Case k;
        k.c.spo2Samples = row.samples;
        if (!row.criteria) k.c.spo2Criteria = nullptr, k.c.pulseCriteria = nullptr;
        const Events before = {{1, 1, 1000, 5000, 3}};
        k.c.spo2Events = before;
        k.c.pulseEvents = before;
        CSpO2EventDetector d(k.c.spo2Samples, k.c.spo2Criteria, k.c.spo2Events);
        EXPECT_EQ(d.Analyse(), 0);
        CPulseEventDetector p(k.c.spo2Samples, k.c.pulseCriteria, k.c.pulseEvents);
        EXPECT_EQ(p.Analyse(), 0);
        EXPECT_EQ(k.c.spo2Events, before);
        EXPECT_EQ(k.c.pulseEvents, before);
    }
}

TEST(SpO2EventDetector, MergesFallsAcrossASmallSwing) {
    struct Row {
        const char* name;
        int swingValue;  // the value after the first fall's end (93)
        Events expected;
    };
    const std::vector<Row> rows = {
        // rise of 2: joined, the drop taken from the new end
        {"rise 2 joins", 95, {{97, 1, 2000, 8000, 7}}},
        // rise of 3: two events, each with its own drop
        {"rise 3 apart", 96, {{97, 1, 2000, 4000, 4}, {96, 1, 5000, 8000, 6}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Case k;
        k.spo2.nSwingInd = 2;
        k.c.spo2Samples = Seconds({97, 97, 97, 95, 93, row.swingValue, 94, 92, 90, 97, 97, 97});
        CSpO2EventDetector d(k.c.spo2Samples, k.c.spo2Criteria, k.c.spo2Events);
        ASSERT_EQ(d.Analyse(), 1);
        EXPECT_EQ(k.c.spo2Events, row.expected);
    }
}

TEST(SpO2EventDetector, MergingDropsASingleInvalidEvent) {
    Case k;
    k.spo2.nSwingInd = 2;
    k.c.spo2Samples = Seconds({97, 97, 96, 97, 97});  // a 1-second fall of 1
    CSpO2EventDetector d(k.c.spo2Samples, k.c.spo2Criteria, k.c.spo2Events);
    ASSERT_EQ(d.Analyse(), 1);
    EXPECT_TRUE(k.c.spo2Events.empty());
}

TEST(PulseEventDetector, DirectionChangeClosesTheRunAndStartsNothing) {
    struct Row {
        const char* name;
        int minTime, change;
        Events expected;
    };
    const std::vector<Row> rows = {
        // the falling run begins at 13 (68), not at the rising run's end 12 (70);
        // it runs over the plateau to 19, the stretch's last second not examined
        {"both count", 2, 4, {{60, 1, 10000, 12000, 10}, {68, 1, 13000, 19000, -4}}},
        {"fall too small", 2, 5, {{60, 1, 10000, 12000, 10}}},
        {"defaults: both too short", 10, 10, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Case k;
        k.pulse.nMinTime = row.minTime;
        k.pulse.nDesaturation = row.change;
        auto s = Seconds({60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60}, 0, true);  // 0..10
        Append(s, Seconds({65, 70, 68, 66, 64, 64, 64, 64, 64, 64}, 11, true));   // 11..20
        k.c.spo2Samples = s;
        CPulseEventDetector d(k.c.spo2Samples, k.c.pulseCriteria, k.c.pulseEvents);
        ASSERT_EQ(d.Analyse(), 1);
        EXPECT_EQ(k.c.pulseEvents, row.expected);
        EXPECT_TRUE(k.c.spo2Events.empty());  // the SpO2 list is not the pulse detector's
    }
}

TEST(PulseEventDetector, OutOfRangeRateClosesTheRun) {
    Case k;
    k.pulse.nMinTime = 2;
    k.pulse.nDesaturation = 4;
    // rising 60 -> 80 over 10..14, then a rate above MaxPR (220)
    auto s = Seconds({60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 65, 70, 75, 80, 230, 230, 80, 80}, 0, true);
    k.c.spo2Samples = s;
    CPulseEventDetector d(k.c.spo2Samples, k.c.pulseCriteria, k.c.pulseEvents);
    ASSERT_EQ(d.Analyse(), 1);
    EXPECT_EQ(k.c.pulseEvents, (Events{{60, 1, 10000, 14000, 20}}));
}

}  // namespace
