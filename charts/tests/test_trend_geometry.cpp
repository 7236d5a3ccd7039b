// Layout, night test and threshold step outlines of the trend, as pure functions.
#include <gtest/gtest.h>

#include "charts/TrendChart.h"
#include "charts/tests/ChartTestUtil.h"

namespace {

// Tests the layout, the night test and the threshold outlines as plain calculations, with no
// device context or window. ComputeTrendLayout and IsAsleepMinute are compared with fixed tables.
// BuildThresholdSteps is run on two prepared axes, and Transitions reduces its long outline to the
// few places where the level changes, so a case can state its expectation as a short list.
// Transition carries its own equality and output operators because gtest compares and prints those
// lists.
struct Transition {
    LONG x, fromY, toY;
    bool operator==(const Transition& o) const { return x == o.x && fromY == o.fromY && toY == o.toY; }
};
// gtest finds this operator through the argument's namespace, so it has to stay beside Transition;
// without it a failure would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Transition& t) {
    return os << "{x " << t.x << ": " << t.fromY << "->" << t.toY << "}";
}

// Level changes along an outline (same x, another y), leaving out the start vertex.
std::vector<Transition> Transitions(const std::vector<POINT>& v) {
    std::vector<Transition> out;
    // Starting at 2 leaves out the step from vertex 0 to vertex 1, which leads from the plot's top
    // corner to the first level. For (50,20), (50,61), (110,61), (110,101) the result is the
    // single change {110, 61, 101}.
    for (size_t i = 2; i < v.size(); ++i)
        if (v[i].x == v[i - 1].x && v[i].y != v[i - 1].y) out.push_back({v[i].x, v[i - 1].y, v[i].y});
    return out;
}

}  // namespace

TEST(TrendLayout, PlotAxesAndBarsFollowTheClientRectangle) {
    const TrendLayout l = ComputeTrendLayout(RECT{0, 0, 1000, 600}, SIZE{80, 16});
    // RECT has no equality operator, so both sides are compared as CRect.
    EXPECT_EQ(CRect(l.plot), CRect(55, 50, 975, 520));
    // The value axis ends where the plot begins, at x = 55, and the time axis below starts at the
    // plot's bottom and shares its left and right edges. Moving one plot edge therefore moves
    // several of these rectangles.
    EXPECT_EQ(CRect(l.valueAxis), CRect(5, 50, 55, 490));
    EXPECT_EQ(CRect(l.timeAxis), CRect(55, 520, 975, 562));
    EXPECT_EQ(CRect(l.hBar), CRect(55, 500, 975, 519));
    EXPECT_EQ(CRect(l.vBar), CRect(955, 52, 975, 520));
    EXPECT_EQ(CRect(l.xTitle), CRect(55, 560, 975, 600));
    EXPECT_EQ(CRect(l.yTitle), CRect(15, 18, 975, 570));
}

TEST(TrendNight, AsleepMinutesOnBothSidesOfMidnightAndWithinADay) {
    struct Case { int awake, asleep, minute; bool asleepExpected; const char* why; };
    // Minutes count from midnight: 360 is 06:00 and 1320 is 22:00. With the asleep start later
    // than the awake start the night crosses midnight and both ends count as awake; otherwise it
    // lies within one day and both ends count as asleep.
    const Case cases[] = {
        {360, 1320, 1320, false, "exactly at the asleep start of a night across midnight: awake"},
        {360, 1320, 1321, true, "a minute after the asleep start"},
        {360, 1320, 0, true, "midnight"},
        {360, 1320, 359, true, "a minute before the awake start"},
        {360, 1320, 360, false, "exactly at the awake start"},
        {900, 600, 600, true, "a night within one day includes its asleep start"},
        {900, 600, 900, true, "... and its awake start"},
        {900, 600, 599, false, "before that night"},
        {900, 600, 901, false, "after that night"},
        {600, 600, 600, true, "equal starts: only that minute"},
        {600, 600, 601, false, "equal starts: the next minute is awake"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAsleepMinute(c.minute, c.awake, c.asleep), c.asleepExpected) << c.why;
}

TEST(TrendSteps, LevelsChangeWhereTheNightBeginsAndEnds) {
    // One pixel per minute from the axis start at x = 50; 2 px per mmHg from 60
    // at the bottom edge 220: 140 -> 61, 120 -> 101, 90 -> 161, 80 -> 181.
    const RECT plot{50, 20, 450, 220};
    CValueAxis value;
    ASSERT_TRUE(value.SetRange(60, 160));
    value.SetRect(RECT{0, 20, 50, 220});
    const TrendThresholds th;  // 140/120 systolic, 90/80 diastolic
    // Confirms the pixel levels the table is built on: 60 maps to 221, so 140 lies at 221 - 80 * 2
    // = 61. If the mapping changes, the test stops here instead of failing in the outlines.
    ASSERT_EQ(value.YOf(th.awakeSys), 61);
    ASSERT_EQ(value.YOf(th.asleepSys), 101);

    struct Case {
        const char* what;
        COleDateTime start, end;
        int awake, asleep;
        std::vector<Transition> sys, dia;
        POINT lastSys;
    };
    // In the first case 22:00 is 60 minutes after the start, so the change lies at 50 + 60 = 110,
    // and the end at 50 + 240 = 290. In the second the range begins exactly at the asleep start,
    // which still counts as awake, so the outline starts at the awake level and drops at x = 50
    // itself.
    const Case cases[] = {
        {"night across midnight, the asleep start at 22:00 inside the range",
         COleDateTime(2026, 3, 1, 21, 0, 0), COleDateTime(2026, 3, 2, 1, 0, 0), 360, 1320,
         {{110, 61, 101}}, {{110, 161, 181}}, {290, 101}},
        {"night across midnight ending inside the range (awake at 02:00)",
         COleDateTime(2026, 3, 1, 23, 0, 0), COleDateTime(2026, 3, 2, 3, 0, 0), 120, 1380,
         {{50, 61, 101}, {230, 101, 61}}, {{50, 161, 181}, {230, 181, 161}}, {290, 61}},
        {"a night within one day: 10:00 to 15:00",
         COleDateTime(2026, 3, 1, 9, 0, 0), COleDateTime(2026, 3, 1, 12, 0, 0), 900, 600,
         {{80, 61, 101}}, {{80, 161, 181}}, {230, 101}},
        {"the range starts asleep and the day begins at 07:00",
         COleDateTime(2026, 3, 1, 6, 0, 0), COleDateTime(2026, 3, 1, 8, 0, 0), 420, 1410,
         {{110, 101, 61}}, {{110, 181, 161}}, {170, 61}},
    };
    // Shared by the cases, so the builder has to start each outline afresh; vertices left from an
    // earlier case would show up in the comparisons.
    std::vector<POINT> sys, dia;
    for (const Case& c : cases) {
        CTimeAxis time;
        ASSERT_TRUE(time.SetRange(c.start, c.end)) << c.what;
        // One quarter before the first tick: a start at 21:00 gives 20:45, which lies before the
        // range.
        const COleDateTime t0 = CTimeAxis::FirstTickFor(c.start) - COleDateTimeSpan(0, 0, 15, 0);
        sys.reserve(ThresholdStepCapacity(t0, c.end));
        dia.reserve(ThresholdStepCapacity(t0, c.end));
        // reserve may allocate more than asked, so the actual capacity is noted; a different value
        // after the build means the vector had to reallocate.
        const size_t capacity = sys.capacity();
        BuildThresholdSteps(time, value, plot, t0, c.end, c.awake, c.asleep, th, sys, dia);
        // front() and back() on an empty vector are undefined, so the test must stop here.
        ASSERT_FALSE(sys.empty());
        EXPECT_EQ(CPoint(sys.front()), CPoint(plot.left, plot.top)) << c.what;
        EXPECT_EQ(CPoint(dia.front()), CPoint(plot.left, plot.top)) << c.what;
        EXPECT_EQ(Transitions(sys), c.sys) << c.what;
        EXPECT_EQ(Transitions(dia), c.dia) << c.what;
        EXPECT_EQ(CPoint(sys.back()), CPoint(c.lastSys)) << c.what;
        EXPECT_EQ(sys.capacity(), capacity) << c.what << ": the outline outgrew its reserved capacity";
        // Since t0 can precede the range, where XOf answers -1, this checks that such a time does
        // not put a vertex left of the plot.
        for (const POINT& p : sys) {
            EXPECT_GE(p.x, plot.left) << c.what;
            EXPECT_LE(p.x, plot.right) << c.what;
        }
    }
}
