// Mappings, ranges, zoom limits and labels of the trend's two axes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "charts/TrendAxes.h"
#include "platform/gdi/Gdi.h"
#include "charts/tests/ChartTestUtil.h"

namespace {

// Checks the trend's two axes as free-standing objects, without a chart or a window. A test gives
// an axis a range and then either reads the mapping back through XOf, YOf and Extent, or lets Draw
// run on a CRecordingDC and inspects the recorded calls. TextCalls and MoveToXs turn those
// recorded argument strings back into labels with rectangles and into tick positions. Order
// matters for the time axis: outside index mode it needs a range and at least one point before
// Draw succeeds, which is why the drawing tests hand it kOnePoint first.
struct TextCall {
    std::string text;
    CRect rect;
};

// DrawText calls of a recording as (text, rectangle).
std::vector<TextCall> TextCalls(const CRecordingDC& dc) {
    std::vector<TextCall> out;
    for (const DrawCall& c : dc.Named("DrawText")) {
        // args: "text",left,top,right,bottom,format (the text holds no comma here)
        std::vector<std::string> parts;
        size_t from = 0;
        // Each pass takes the part before a comma and moves from past it; the part after the last
        // comma has no comma behind it and is added after the loop.
        for (size_t at; (at = c.args.find(',', from)) != std::string::npos; from = at + 1)
            parts.push_back(c.args.substr(from, at - from));
        parts.push_back(c.args.substr(from));
        // Parts 1 to 4 are read as the rectangle below, so a shorter call has to be dropped before
        // the indexing.
        if (parts.size() < 6) continue;
        std::string text = parts[0];
        // Strips the recorded quotes so that tests compare plain labels: "11" with its quotes has
        // four characters, and substr(1, 2) leaves 11. The size check keeps a lone quote from
        // underflowing the length.
        if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
        out.push_back({text, CRect(std::atoi(parts[1].c_str()), std::atoi(parts[2].c_str()),
                                       std::atoi(parts[3].c_str()), std::atoi(parts[4].c_str()))});
    }
    return out;
}

// Returns the x of the MoveTo calls in drawing order. atoi stops at the first comma, so "115,300"
// gives 115 without splitting the string. The tests read front() as the first tick and back() as
// the last one.
std::vector<int> MoveToXs(const CRecordingDC& dc) {
    std::vector<int> xs;
    for (const DrawCall& c : dc.Named("MoveTo")) xs.push_back(std::atoi(c.args.c_str()));
    return xs;
}

// SetPoints takes an address and a count, so the point lives at namespace scope and outlives the
// axes that are given it. Its values are all zero; the tests need it just to make the point count
// non-zero.
const TrendPoint kOnePoint{};

}  // namespace

TEST(ValueAxis, AcceptsOnlyRangesWithinZeroToThreeHundred) {
    struct Case { int lo, hi; bool ok; };
    // Both limits are inclusive and the minimum must be strictly below the maximum: 0..300 and
    // 299..300 pass, while 300..300 and 140..80 do not.
    const Case cases[] = {{80, 140, true}, {0, 300, true}, {299, 300, true}, {300, 300, false},
                          {-1, 100, false}, {100, 301, false}, {140, 80, false}, {100, 100, false}};
    for (const Case& c : cases) {
        CValueAxis a;
        // Sets a known range first, so that a refusal that keeps 10..20 can be told apart from one
        // that resets the axis.
        ASSERT_TRUE(a.SetRange(10, 20));
        EXPECT_EQ(a.SetRange(c.lo, c.hi), c.ok) << c.lo << ".." << c.hi;
        EXPECT_EQ(a.Minimum(), c.ok ? c.lo : 10) << "a refused range leaves the old one";
        EXPECT_EQ(a.Maximum(), c.ok ? c.hi : 20);
    }
}

TEST(ValueAxis, MapsTheMinimumOnePixelBelowTheBottomAndZoomDoublesTheExtent) {
    CValueAxis a;
    ASSERT_TRUE(a.SetRange(60, 160));
    // 200 px for 100 units gives 2 px per unit. With the minimum at 220 + 1 = 221, the value 110
    // lies at 221 - 50 * 2 = 121.
    a.SetRect(RECT{0, 20, 50, 220});
    EXPECT_EQ(a.YOf(60), 221);
    EXPECT_EQ(a.YOf(160), 21);
    EXPECT_EQ(a.YOf(110), 121);
    EXPECT_EQ(a.Extent(), 200);
    a.ScrollBy(10);
    EXPECT_EQ(a.YOf(160), 31) << "the scroll offset moves everything down";
    // From an offset of 10 this would lead to -40; the offset stops at 0 instead, so the zoom
    // below starts unscrolled.
    a.ScrollBy(-50);
    EXPECT_EQ(a.Scroll(), 0) << "not below 0";
    ASSERT_TRUE(a.Zoom(2.0));
    EXPECT_EQ(a.Extent(), 400);
    // At 4 px per unit the maximum lies 400 px above 221, far outside the rectangle; YOf does not
    // clamp to it.
    EXPECT_EQ(a.YOf(160), -179);
}

TEST(Axes, ZoomFactorsStayInsideTheirRanges) {
    struct Case { bool time; double zoomFirst, factor; bool taken; };
    // The limits apply to the product of the zoom so far and the new factor. The time axis takes
    // products above 0.2 up to and including 10, so 5.0 * 2.0 passes and 5.0 * 2.5 = 12.5 does
    // not. The value axis takes products above 0.3 up to and including 2, so 2.0 * 1.01 is
    // refused.
    const Case cases[] = {
        {true, 1.0, 0.2, false}, {true, 1.0, 0.21, true}, {true, 1.0, 10.0, true}, {true, 1.0, 10.01, false},
        {true, 5.0, 2.0, true},  {true, 5.0, 2.5, false}, {true, 1.0, -2.0, false},
        {false, 1.0, 0.3, false}, {false, 1.0, 0.31, true}, {false, 1.0, 2.0, true}, {false, 1.0, 2.01, false},
        {false, 2.0, 1.01, false},
    };
    for (const Case& c : cases) {
        if (c.time) {
            CTimeAxis a;
            ASSERT_TRUE(a.SetRange(COleDateTime(2026, 3, 1, 10, 0, 0), COleDateTime(2026, 3, 1, 12, 0, 0)));
            ASSERT_TRUE(a.Zoom(c.zoomFirst));
            // SetBase previews a factor and Zoom makes it permanent. Both must decide alike, or a
            // drag could show a zoom that its release then refuses.
            EXPECT_EQ(a.SetBase(c.factor), c.taken) << "time base " << c.factor << " at zoom " << c.zoomFirst;
            EXPECT_EQ(a.Base(), c.taken ? c.factor : 1.0);
            EXPECT_EQ(a.Zoom(c.factor), c.taken);
            // A refused zoom keeps the last previewed factor instead.
            EXPECT_DOUBLE_EQ(a.ZoomFactor(), c.zoomFirst * (c.taken ? c.factor : 1.0));
        } else {
            CValueAxis a;
            ASSERT_TRUE(a.SetRange(60, 160));
            ASSERT_TRUE(a.Zoom(c.zoomFirst));
            EXPECT_EQ(a.SetBase(c.factor), c.taken) << "value base " << c.factor << " at zoom " << c.zoomFirst;
            EXPECT_EQ(a.Zoom(c.factor), c.taken);
            // After a refusal the previewed factor is still 1.0, since SetBase refused the same
            // factor just before, and so the zoom stays at zoomFirst.
            EXPECT_DOUBLE_EQ(a.ZoomFactor(), c.zoomFirst * (c.taken ? c.factor : 1.0));
        }
    }
}

TEST(TimeAxis, MapsMinutesToPixelsAndRefusesTimesItCannotPlace) {
    CTimeAxis a;
    const COleDateTime start(2026, 3, 1, 10, 0, 0);
    EXPECT_EQ(a.XOf(start, 0), -1) << "no range yet";
    // An end one minute before the start is refused here, whereas index mode accepts such a range.
    EXPECT_FALSE(a.SetRange(start, start - COleDateTimeSpan(0, 0, 1, 0)));
    ASSERT_TRUE(a.SetRange(start, COleDateTime(2026, 3, 1, 12, 0, 0)));
    EXPECT_EQ(a.XOf(start, 0), 0);
    // At zoom 1 a minute is one pixel, so 11:30 lies 90 px after 10:00 and the two hours have an
    // extent of 120.
    EXPECT_EQ(a.XOf(COleDateTime(2026, 3, 1, 11, 30, 0), 0), 90);
    EXPECT_EQ(a.XOf(COleDateTime(2026, 3, 1, 9, 59, 0), 0), -1) << "before the start";
    EXPECT_EQ(a.Extent(), 120);
    a.SetScroll(0, 100, 30);
    EXPECT_EQ(a.XOf(start, 0), -30) << "the start gives minus the scroll";
    // Going back 50 from a position of 30 stops at 0 rather than at -20.
    a.ScrollBack(50);
    EXPECT_EQ(a.Scroll(), 0);
    ASSERT_TRUE(a.Zoom(2.0));
    EXPECT_EQ(a.Extent(), 240);
    EXPECT_FALSE(a.SetCount(-1));
}

TEST(TimeAxis, IndexModeIgnoresTimeAndScroll) {
    CTimeAxis a;
    a.SetIndexMode(true);
    ASSERT_TRUE(a.SetRange(COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 1, 0, 0, 0)))
        << "an end before the start is accepted along the reading number";
    ASSERT_TRUE(a.SetCount(40));
    CRecordingDC dc;
    // Drawing gives the axis its width, which XOf needs in this mode: 400 px for 40 readings is 10
    // px per reading, so reading 10 lies at 100. No points were set, which index mode allows.
    ASSERT_TRUE(a.Draw(&dc, RECT{100, 300, 500, 340}));
    a.SetScroll(0, 10, 7);
    EXPECT_EQ(a.XOf(COleDateTime(2030, 1, 1, 0, 0, 0), 10), 100);
    // With a scroll position of 7 set above, reading 0 still maps to 0 and not to -7.
    EXPECT_EQ(a.XOf(COleDateTime(), 0), 0);
    EXPECT_EQ(a.Extent(), 40);
    EXPECT_FALSE(a.SetBase(2.0));
    EXPECT_FALSE(a.Zoom(2.0));
    // With no readings there is no width per reading to divide out, so XOf answers -1.
    a.SetCount(0);
    EXPECT_EQ(a.XOf(COleDateTime(), 3), -1);
}

TEST(TimeAxis, FirstTickRoundsUpToTheNextQuarter) {
    struct Case { int minute; int tickHour, tickMinute; };
    // A minute already on a quarter stays where it is (15 gives 10:15), the next one moves on (16
    // gives 10:30), and from 46 on the tick carries into the next hour.
    const Case cases[] = {{0, 10, 0}, {1, 10, 15}, {15, 10, 15}, {16, 10, 30}, {30, 10, 30},
                          {31, 10, 45}, {45, 10, 45}, {46, 11, 0}, {59, 11, 0}};
    for (const Case& c : cases) {
        const COleDateTime t = CTimeAxis::FirstTickFor(COleDateTime(2026, 3, 1, 10, c.minute, 0));
        EXPECT_EQ(t.GetHour(), c.tickHour) << "10:" << c.minute;
        EXPECT_EQ(t.GetMinute(), c.tickMinute) << "10:" << c.minute;
    }
}

TEST(TimeAxis, DrawSkipsTheTickOnTheLeftEdgeAndLabelsFullHours) {
    struct Case { int startMinute; int firstTickX; const char* firstHourLabel; int firstHourX; };
    // Axis from x = 100, one pixel per minute.
    const Case cases[] = {
        {0, 115, "11", 160},  // 10:00 falls on the edge and is skipped; 10:15 is the first tick
        {1, 114, "11", 159},  // 10:15 is 14 minutes in
        {46, 114, "11", 114}, // 11:00, an hour tick
    };
    for (const Case& c : cases) {
        CTimeAxis a;
        ASSERT_TRUE(a.SetRange(COleDateTime(2026, 3, 1, 10, c.startMinute, 0), COleDateTime(2026, 3, 1, 12, 0, 0)));
        a.SetPoints(&kOnePoint, 1);
        CRecordingDC dc;
        ASSERT_TRUE(a.Draw(&dc, RECT{100, 300, 400, 340}));
        const std::vector<int> xs = MoveToXs(dc);
        ASSERT_FALSE(xs.empty());
        // Relies on the axis issuing no MoveTo before its first tick.
        EXPECT_EQ(xs.front(), c.firstTickX) << "start 10:" << c.startMinute;
        bool found = false;
        for (const TextCall& t : TextCalls(dc))
            if (t.text == c.firstHourLabel) {
                found = true;
                // Compares the middle of the text rectangle with the tick; the tolerance of one
                // pixel absorbs the rounding of odd text widths.
                EXPECT_NEAR((t.rect.left + t.rect.right) / 2.0, c.firstHourX, 1.0) << "hour label under its tick";
                break;
            }
        EXPECT_TRUE(found) << "no label " << c.firstHourLabel;
    }
}

TEST(TimeAxis, ScrolledTicksAreSkippedAndTheLoopStopsPastTheRightEdge) {
    CTimeAxis a;
    ASSERT_TRUE(a.SetRange(COleDateTime(2026, 3, 1, 10, 0, 0), COleDateTime(2026, 3, 1, 20, 0, 0)));
    a.SetPoints(&kOnePoint, 1);
    // At one pixel per minute 11:30 now lies at 90 - 100 = -10 and is skipped, while 11:45 lies at
    // 105 - 100 = 5.
    a.SetScroll(0, 1000, 100);
    CRecordingDC dc;
    ASSERT_TRUE(a.Draw(&dc, RECT{0, 300, 200, 340}));
    const std::vector<int> xs = MoveToXs(dc);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), 5) << "11:45 is the first tick right of the edge after 100 px of scroll";
    EXPECT_LE(xs.back(), 200);
    // 15:00 is 300 minutes in, so 300 - 100 = 200 is exactly the right edge; 15:15 would lie at
    // 215.
    EXPECT_EQ(a.LastDrawnTick().GetHour(), 15);
    EXPECT_EQ(a.LastDrawnTick().GetMinute(), 0) << "15:00 lies on the right edge and is still drawn";
}

TEST(TimeAxis, DateLabelIsCentredInTheAxisAndMidnightGetsItsOwnDate) {
    {
        CTimeAxis a;
        ASSERT_TRUE(a.SetRange(COleDateTime(2026, 3, 1, 10, 0, 0), COleDateTime(2026, 3, 1, 12, 0, 0)));
        a.SetPoints(&kOnePoint, 1);
        CRecordingDC dc;
        // A left edge other than 0 tells a label centred between the edges, at 500, from one
        // placed at half the width, at 200.
        ASSERT_TRUE(a.Draw(&dc, RECT{300, 300, 700, 340}));
        int dates = 0;
        for (const TextCall& t : TextCalls(dc))
            if (t.text == "2026-3-1") {
                ++dates;
                EXPECT_NEAR((t.rect.left + t.rect.right) / 2.0, 500.0, 1.0) << "centred in {300..700}";
            }
        EXPECT_EQ(dates, 1);
    }
    {
        CTimeAxis a;
        ASSERT_TRUE(a.SetRange(COleDateTime(2026, 3, 1, 22, 0, 0), COleDateTime(2026, 3, 2, 2, 0, 0)));
        a.SetPoints(&kOnePoint, 1);
        CRecordingDC dc;
        ASSERT_TRUE(a.Draw(&dc, RECT{0, 300, 400, 340}));
        std::vector<TextCall> dates;
        // rfind with position 0 tests for a prefix, so any date of the year is collected,
        // including a centred one that should not be there.
        for (const TextCall& t : TextCalls(dc))
            if (t.text.rfind("2026-", 0) == 0) dates.push_back(t);
        ASSERT_EQ(dates.size(), 1u) << "the midnight date only, no centred one";
        EXPECT_EQ(dates[0].text, "2026-3-2");
        EXPECT_NEAR((dates[0].rect.left + dates[0].rect.right) / 2.0, 120.0, 1.0) << "under the midnight tick";
    }
}

TEST(Axes, DrawRefusesRectanglesAndRangesWithoutExtent) {
    CRecordingDC dc;
    CTimeAxis t;
    ASSERT_TRUE(t.SetRange(COleDateTime(2026, 3, 1, 10, 0, 0), COleDateTime(2026, 3, 1, 12, 0, 0)));
    // The range is already valid, so the missing points are the one reason left for a refusal.
    EXPECT_FALSE(t.Draw(&dc, RECT{0, 0, 100, 20})) << "time mode without points";
    t.SetPoints(&kOnePoint, 1);
    EXPECT_FALSE(t.Draw(nullptr, RECT{0, 0, 100, 20}));
    EXPECT_FALSE(t.Draw(&dc, RECT{-1, 0, 100, 20}));
    EXPECT_FALSE(t.Draw(&dc, RECT{100, 0, 100, 20}));
    // The same axis accepts a proper rectangle, which shows that the refusals above came from
    // their arguments.
    EXPECT_TRUE(t.Draw(&dc, RECT{0, 0, 100, 20}));
    CValueAxis v;
    EXPECT_FALSE(v.Draw(&dc, RECT{0, 0, 50, 200})) << "no range yet";
    v.Clear();
    EXPECT_FALSE(v.Draw(&dc, RECT{0, 0, 50, 200})) << "a cleared 0..0 range has no scale";
    ASSERT_TRUE(v.SetRange(60, 160));
    EXPECT_TRUE(v.Draw(&dc, RECT{0, 20, 50, 220}));
    EXPECT_EQ(v.GetBottomLabel(), 50) << "the walk starts ten below the minimum, below the rectangle";
    EXPECT_EQ(v.GetTopLabel(), 160);
}
