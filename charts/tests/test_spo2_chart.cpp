// The SpO2 trend: layout, scales, the time scale, the window's moves, the
// report's visible range and what a paint draws for samples and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/GraphPanel.h"
#include "charts/SpO2Chart.h"
#include "charts/tests/ChartTestUtil.h"
#include "config/SpO2Criteria.h"

namespace {

// Builds the start of a recording on 1 March 2026, at 10:00:00 unless told otherwise. Sample times
// count in seconds from this moment.
DeviceParams Begin(int h = 10, int mi = 0, int sec = 0) {
    DeviceParams p;
    p.YearBegin = 2026;
    p.MonthBegin = 3;
    p.DayBegin = 1;
    p.HourBegin = h;
    p.MinBegin = mi;
    p.SecBegin = sec;
    return p;
}

// Makes samples of constant values at second 0, step, 2 * step and so on; last is included when
// step divides it. Every(10, 1200) gives 121 samples with index i at second 10 * i, which the
// index checks below rely on. The step must be positive or the loop does not end.
std::vector<SpO2Sample> Every(int step, int last, int spo2 = 95, int pulse = 70) {
    std::vector<SpO2Sample> out;
    for (int t = 0; t <= last; t += step) out.push_back({spo2, pulse, t});
    return out;
}

TEST(SpO2ChartGeometry, LayoutOfAClientRectangle) {
    const SpO2ChartLayout l = ComputeSpO2Layout(RECT{0, 0, 1000, 800});
    EXPECT_EQ(l.background.bottom, 744);  // the bottom 7 % keep the view's background
    EXPECT_EQ(l.header.left, 39);         // just under 4 %
    EXPECT_EQ(l.header.right, 961);
    EXPECT_EQ(l.header.top, 8);
    EXPECT_EQ(l.header.bottom, 40);
    EXPECT_EQ(l.values.top, 40);
    EXPECT_EQ(l.values.bottom, 72);
    // The plot shares the side edges of the header, so it is 922 pixels wide; the event rectangles
    // checked further down follow from this width.
    EXPECT_EQ(l.plot.left, 39);
    EXPECT_EQ(l.plot.top, 100);
    EXPECT_EQ(l.plot.right, 961);
    EXPECT_EQ(l.plot.bottom, 704);
}

TEST(SpO2ChartGeometry, ValueAndTimeScales) {
    CSpO2TrendChart chart(nullptr);
    std::vector<SpO2Sample> s = Every(1, 1200);
    ASSERT_TRUE(chart.SetSamples(&s, Begin()));
    // Gives the scales a rectangle without a paint. Values spread over y 401 up to 101, 300
    // pixels: 30 SpO2 points take 10 pixels each, so 85 lies 150 above the bottom at 251. Pulse 30
    // to 255 uses the same height, so 105 lies 75 / 225 * 300 = 100 above the bottom at 301.
    chart.SetPlot(RECT{100, 100, 400, 401});
    EXPECT_EQ(chart.YOfSpO2(70), 401);
    EXPECT_EQ(chart.YOfSpO2(85), 251);
    EXPECT_EQ(chart.YOfSpO2(100), 101);
    EXPECT_EQ(chart.YOfPulse(30), 401);
    EXPECT_EQ(chart.YOfPulse(255), 101);
    EXPECT_EQ(chart.YOfPulse(105), 301);
    EXPECT_DOUBLE_EQ(chart.XOf(chart.WindowStart()), 100.0);
    EXPECT_DOUBLE_EQ(chart.XOf(chart.WindowStart() + 60), 130.0);  // 600 s over 300 pixels
    EXPECT_EQ(chart.End() - chart.Start(), 1200);
    EXPECT_EQ(chart.Start(), MakeLocalTime(2026, 3, 1, 10, 0, 0));
}

TEST(SpO2ChartGeometry, TickIntervalFollowsTheWindow) {
    // Each pair is a window length and its tick interval, both in seconds. A limit still belongs
    // to the shorter interval: 60 s ticks every 10 s and 61 s every 60 s, and the same happens
    // between 600 and 601.
    const std::vector<std::pair<int, int>> rows = {{60, 10}, {61, 60}, {600, 60}, {601, 300}, {3600, 300}, {7200, 3600}};
    for (auto [window, interval] : rows) EXPECT_EQ(SpO2TickInterval(window), interval) << window;
}

TEST(SpO2ChartGeometry, FirstTickRoundsUpToTheInterval) {
    struct Row {
        int mi, sec, interval;
        int wantH, wantMi, wantSec;
    };
    // A start that already lies on a tick is kept, as 10:07:00 with 60 s shows. Otherwise the next
    // multiple is taken: 10:07:23 gives 10:07:30 for 10 s and 10:10:00 for 300 s. The hourly
    // interval differs and goes back to the full hour.
    const std::vector<Row> rows = {
        {7, 23, 10, 10, 7, 30}, {7, 55, 10, 10, 8, 0},  // carries into the minutes
        {7, 23, 60, 10, 8, 0},  {7, 23, 300, 10, 10, 0}, {7, 0, 60, 10, 7, 0},
        {57, 1, 300, 11, 0, 0},                          // carries into the hour
        {7, 23, 3600, 10, 0, 0},                         // the window start's own hour
    };
    for (const Row& r : rows) {
        const time_t t = SpO2FirstTick(MakeLocalTime(2026, 3, 1, 10, r.mi, r.sec), r.interval);
        const struct tm f = LocalTimeField(t);
        // Compares seconds since midnight, so one check covers hour, minute and second; the date
        // is not compared.
        EXPECT_EQ(f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec, r.wantH * 3600 + r.wantMi * 60 + r.wantSec)
            << r.mi << ":" << r.sec << " every " << r.interval;
    }
}

TEST(SpO2Chart, WindowSettersRefuseBadInput) {
    CSpO2TrendChart chart(nullptr);
    EXPECT_EQ(chart.WindowSeconds(), 600);
    EXPECT_EQ(chart.StepSeconds(), 60);
    EXPECT_FALSE(chart.SetWindow(0, 5));
    EXPECT_FALSE(chart.SetWindow(-60, 5));
    EXPECT_EQ(chart.WindowSeconds(), 600);
    ASSERT_TRUE(chart.SetWindow(5400, 12));
    // Minutes is what remains after the full hours, so 5400 s reads as 1 and 30, not 90. The step
    // is the length divided by the step count: 5400 / 12 = 450.
    EXPECT_EQ(chart.Hours(), 1);
    EXPECT_EQ(chart.Minutes(), 30);
    EXPECT_EQ(chart.StepSeconds(), 450);
    // Unlike a zero length, a step count of 0 is accepted; the step and the window length both
    // read -1 afterwards.
    ASSERT_TRUE(chart.SetWindow(600, 0));
    EXPECT_EQ(chart.StepSeconds(), -1);
    EXPECT_EQ(chart.WindowSeconds(), -1);

    std::vector<SpO2Event> events;
    EXPECT_FALSE(chart.SetSamples(nullptr, Begin()));
    EXPECT_FALSE(chart.SetEventLists(nullptr, &events));
    EXPECT_FALSE(chart.SetEventLists(&events, nullptr));
    // The indices start at 5 so that the -1 checked below can only come from the failing call.
    int first = 5, last = 5, offset = 5, length = 5;
    EXPECT_FALSE(chart.GetVisibleRange(&first, &last, &offset, &length));  // no samples kept
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

TEST(SpO2Chart, ScrollingStaysBetweenStartAndEnd) {
    CSpO2TrendChart chart(nullptr);
    // With the default window a step moves 60 s and a page 600 s, over a recording that ends at
    // 1200 s.
    std::vector<SpO2Sample> s = Every(10, 1200);
    ASSERT_TRUE(chart.SetSamples(&s, Begin()));
    const time_t start = chart.Start();
    EXPECT_TRUE(chart.ScrollLeftStep());  // already at the start: stays
    EXPECT_EQ(chart.WindowStart(), start);
    EXPECT_TRUE(chart.ScrollRightStep());
    EXPECT_EQ(chart.WindowStart(), start + 60);
    EXPECT_TRUE(chart.ScrollRightPage());
    EXPECT_EQ(chart.WindowStart(), start + 660);
    // A move to the right that would put the window start past the end is refused as a whole, not
    // shortened. A move to the left that is too long stops at the start and still returns true.
    EXPECT_FALSE(chart.ScrollRightPage());  // 1260 is past the end (1200)
    EXPECT_EQ(chart.WindowStart(), start + 660);
    // The limit holds for the window's start, not its end: from 720 s the window reaches to 1320
    // s, beyond the last sample, and the move is still allowed.
    EXPECT_TRUE(chart.ScrollRightStep());
    EXPECT_EQ(chart.WindowStart(), start + 720);
    EXPECT_TRUE(chart.ScrollLeftPage());
    EXPECT_EQ(chart.WindowStart(), start + 120);
    EXPECT_TRUE(chart.ScrollLeftPage());  // would pass the start
    EXPECT_EQ(chart.WindowStart(), start);
    ASSERT_TRUE(chart.SetWindow(60, 5));  // a new length keeps the window start
    EXPECT_EQ(chart.WindowStart(), start);
}

TEST(SpO2Chart, VisibleRangeOfTheWindow) {
    CSpO2TrendChart chart(nullptr);
    std::vector<SpO2Sample> s = Every(10, 1200);
    // The start at 10:00:30 must not shift the results, because the offset and the indices count
    // from the recording's start and not from a full minute.
    ASSERT_TRUE(chart.SetSamples(&s, Begin(10, 0, 30)));
    ASSERT_TRUE(chart.ScrollRightStep());  // window 60..660 s after the start
    int first = 0, last = 0, offset = 0, length = 0;
    ASSERT_TRUE(chart.GetVisibleRange(&first, &last, &offset, &length));
    // Samples exactly on the window's edges belong to the range: second 60 is index 6 and second
    // 660 is index 66.
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 66);
    EXPECT_EQ(offset, 60);
    EXPECT_EQ(length, 600);

    // the same through the panel the report asks
    CGraphPanelTQ7 panel;
    // Without a trend chart the panel has nothing to ask and returns false.
    EXPECT_FALSE(panel.GetSpO2VisibleRange(&first, &last, &offset, &length));
    panel.m_pSpO2Trend = new CSpO2TrendChart(nullptr);
    ASSERT_TRUE(panel.m_pSpO2Trend->SetSamples(&s, Begin()));
    ASSERT_TRUE(panel.GetSpO2VisibleRange(&first, &last, &offset, &length));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 60);
    EXPECT_EQ(offset, 0);
}

TEST(SpO2Chart, HitSampleFindsTheNearestInsideThePlot) {
    CSpO2TrendChart chart(nullptr);
    std::vector<SpO2Sample> s = Every(10, 1200);
    ASSERT_TRUE(chart.SetSamples(&s, Begin()));
    chart.SetPlot(RECT{100, 100, 400, 400});  // 2 s per pixel
    // Both edges belong to the plot: x 100 and x 400 find a sample, one pixel further out gives
    // -1.
    EXPECT_EQ(chart.HitSample(99), -1);
    EXPECT_EQ(chart.HitSample(401), -1);
    EXPECT_EQ(chart.HitSample(100), 0);
    EXPECT_EQ(chart.HitSample(112), 2);  // 24 s: nearest is 20 s
    EXPECT_EQ(chart.HitSample(400), 60);
}

// What one paint draws, from the recorded calls.
struct Painted {
    CDrawRecorder rec;
    charttest::Canvas canvas{1000, 800};
    // Counts the calls of one name whose argument text contains argsPart anywhere, so a colour or
    // a pen description is enough to pick them out.
    int Count(const std::string& name, const std::string& argsPart) const {
        int n = 0;
        for (const DrawCall& c : rec.Named(name))
            if (c.args.find(argsPart) != std::string::npos) ++n;
        return n;
    }
    // TextOut calls that wrote exactly this text.
    int Text(const std::string& text) const {
        // The text is matched as the last argument, with its comma and both quotes. Without them a
        // search for "5" would also count a text such as "15".
        const std::string tail = ",\"" + text + "\"";
        int n = 0;
        for (const DrawCall& c : rec.Named("TextOut"))
            if (c.args.size() >= tail.size() && c.args.compare(c.args.size() - tail.size(), tail.size(), tail) == 0) ++n;
        return n;
    }
};

// Records a single paint of the whole canvas and then detaches the recorder, so later drawing on
// the same canvas adds no calls. A fatal assertion needs a void function, which is why the result
// goes back through out.
void Paint(CSpO2TrendChart& chart, Painted& out) {
    out.canvas.dc.SetRecorder(&out.rec);
    ASSERT_TRUE(chart.DrawIn(&out.canvas.dc, RECT{0, 0, 1000, 800}));
    out.canvas.dc.SetRecorder(nullptr);
}

TEST(SpO2ChartPaint, GapsShowPointsAndZerosGoGrey) {
    struct Row {
        const char* name;
        std::vector<SpO2Sample> samples;
        int lines;   // joined pairs per curve
        int pixels;  // single pixels per curve
        bool grey;
    };
    // In the gap row the samples at seconds 1 and 5 are not joined; each of the two is drawn as a
    // single pixel, hence 2 per curve. In the zero row only the SpO2 value is missing, and that
    // alone brings in the grey pen.
    const std::vector<Row> rows = {
        {"joined", {{95, 70, 0}, {94, 71, 1}, {93, 72, 2}}, 2, 0, false},
        {"gap", {{95, 70, 0}, {94, 71, 1}, {93, 72, 5}, {92, 72, 6}}, 2, 2, false},
        {"zero", {{95, 70, 0}, {0, 70, 1}, {93, 72, 2}}, 2, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSpO2TrendChart chart(nullptr);
        ASSERT_TRUE(chart.SetSamples(&row.samples, Begin()));
        Painted p;
        Paint(chart, p);
        EXPECT_EQ(p.Count("SetPixel", "0xFFFF00"), row.pixels);
        EXPECT_EQ(p.Count("SetPixel", "0x00FF00"), row.pixels);
        EXPECT_EQ(p.Count("SelectObject", "pen PS_SOLID 1 0x808080") > 0, row.grey);
        // the curves draw inside the plot's shrunk clip
        EXPECT_EQ(p.canvas.CountOutside(0xFFFF00, RECT{0, 0, 1000, 800}), 0);
    }
}

TEST(SpO2ChartPaint, EventsOutsideTheWindowAreNotDrawn) {
    CSpO2TrendChart chart(nullptr);
    std::vector<SpO2Sample> s = Every(1, 3000);
    ASSERT_TRUE(chart.SetSamples(&s, Begin()));
    // The fields are start value, flag, start and end in milliseconds, and drop. The second event,
    // at 2000 s, lies inside the 3000 s recording but beyond the 600 s window, so it must leave no
    // rectangle and no text. A negative drop, as in the pulse event below, stands for a falling
    // pulse.
    const std::vector<SpO2Event> spo2 = {{97, 1, 100000, 160000, 5}, {97, 1, 2000000, 2100000, 4}};
    const std::vector<SpO2Event> pulse = {{60, 1, 200000, 230000, -12}};
    ASSERT_TRUE(chart.SetEventLists(&spo2, &pulse));
    Painted p;
    Paint(chart, p);
    // The calls come in drawing order, the plot's frame first, so the events are at index 1 and 2.
    // The size check must be fatal because those indices are read next.
    const std::vector<DrawCall> rects = p.rec.Named("Rectangle");
    ASSERT_EQ(rects.size(), 3u);  // the plot, one SpO2 event, one pulse event
    // the SpO2 event from 100 s to 160 s of a 600 s window over a 922-pixel plot
    EXPECT_EQ(rects[1].args, "192,101,284,400");
    // The pulse event runs from 200 s to 230 s: 39 + 200 * 922 / 600 is 346 and 39 + 230 * 922 /
    // 600 is 392, fractions cut off. Pulse events fill the lower half of the plot, SpO2 events the
    // upper half.
    EXPECT_EQ(rects[2].args, "346,404,392,703");
    EXPECT_EQ(p.Text("Des:"), 2);  // a falling pulse reads as a descent too
    EXPECT_EQ(p.Text("Asc:"), 0);
    EXPECT_EQ(p.Text("12"), 1);  // the pulse change without its sign
    EXPECT_EQ(p.Text("5"), 1);  // the SpO2 drop
    EXPECT_EQ(p.Text("60s"), 1);
    EXPECT_EQ(p.Text("30s"), 1);
}

TEST(SpO2ChartPaint, CriterionLevelOnlyInsideTheScale) {
    // The SpO2 scale runs from 70 to 100 and both limits still get their line; one point outside
    // gets none.
    const std::vector<std::pair<int, bool>> rows = {{88, true}, {70, true}, {100, true}, {69, false}, {101, false}};
    for (auto [level, drawn] : rows) {
        SCOPED_TRACE(level);
        CSpO2TrendChart chart(nullptr);
        std::vector<SpO2Sample> s = Every(1, 100);
        ASSERT_TRUE(chart.SetSamples(&s, Begin()));
        SpO2Criteria c;
        c.nCriterialLevel = level;
        PRCriteria pr;
        chart.SetParameterSets(&c, &pr);
        Painted p;
        Paint(chart, p);
        EXPECT_EQ(p.Count("SelectObject", "pen PS_DOT 1 0x0000FF"), drawn ? 1 : 0);
    }
}

TEST(SpO2ChartPaint, TimeScaleTicksEveryMinuteOfATenMinuteWindow) {
    CSpO2TrendChart chart(nullptr);
    std::vector<SpO2Sample> s = Every(1, 1200);
    ASSERT_TRUE(chart.SetSamples(&s, Begin(10, 0, 0)));
    Painted p;
    Paint(chart, p);
    int ticks = 0;
    // The closing quote in the pattern ties ":00" to the end of the text, so only labels on a full
    // minute count.
    for (const DrawCall& c : p.rec.Named("TextOut"))
        if (c.args.find(":00\"") != std::string::npos) ++ticks;
    EXPECT_EQ(p.Text("10:00:00"), 1);
    EXPECT_EQ(p.Text("10:10:00"), 1);
    EXPECT_EQ(ticks, 11);  // 10:00:00 .. 10:10:00, the last on the plot's right edge
    EXPECT_FALSE(chart.DrawIn(nullptr, RECT{0, 0, 10, 10}));
    EXPECT_FALSE(chart.Draw(&p.canvas.dc));  // no host
}

}  // namespace

namespace {

// A recording of `seconds` at 1 Hz with dropouts (zeros), a gap and wandering values.
std::vector<SpO2Sample> Recording(int seconds) {
    std::vector<SpO2Sample> out;
    for (int t = 0; t <= seconds; ++t) {
        // Leaves out 16 seconds at a time: after second 960 the next sample is 977, at index 961.
        // From there on an index is no longer equal to its second, so code that mixes up the two
        // is caught.
        if (t % 977 > 960) continue;  // a gap: single points at its edges
        // The first dropout covers seconds 601 to 612, with both values zero. Other seconds vary
        // within 88 to 98 for SpO2 and 60 to 99 for the pulse.
        const bool dropout = t % 613 > 600;
        out.push_back({dropout ? 0 : 88 + (t * 7) % 11, dropout ? 0 : 60 + (t * 13) % 40, t});
    }
    return out;
}

// Paints the curves of the chart's current window into a fresh canvas, either
// over the samples the chart picks or over the whole recording.
QImage Curves(CSpO2TrendChart& chart, bool wholeRecording, size_t count) {
    charttest::Canvas canvas(1000, 800);
    EXPECT_TRUE(chart.DrawIn(&canvas.dc, RECT{0, 0, 1000, 800}));  // lays out the plot
    // Wipes all that the full paint drew, so the picture returned holds nothing but the curves
    // drawn below.
    canvas.image.fill(Qt::white);
    const RECT& p = chart.Plot();
    const RECT inner{p.left + 1, p.top + 1, p.right - 1, p.bottom - 1};
    for (bool spo2 : {true, false}) {
        // Saving and restoring around each curve keeps the clip and the selected pen of one from
        // reaching the next.
        const int saved = canvas.dc.SaveDC();
        canvas.dc.IntersectClipRect(&inner);
        const auto span = wholeRecording ? std::pair<size_t, size_t>{1, count} : chart.CurveSpan();
        chart.DrawCurveSpan(&canvas.dc, spo2, span.first, span.second);
        canvas.dc.RestoreDC(saved);
    }
    // The copy has its own pixels and stays valid after the local canvas is gone.
    return canvas.image.copy();
}

}  // namespace

// A repaint walks only the samples of its window, and draws exactly what a walk
// over the whole recording draws.
TEST(SpO2ChartPaint, TheWindowsSamplesDrawWhatTheWholeRecordingDraws) {
    struct Row {
        int seconds, window, steps;
    } rows[] = {{3600, 600, 0}, {3600, 600, 3}, {8 * 3600, 600, 17}, {8 * 3600, 3600, 5}, {8 * 3600, 8 * 3600, 0},
                {20000, 10, 1234}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.seconds << " s, window " << r.window << ", steps " << r.steps);
        const std::vector<SpO2Sample> s = Recording(r.seconds);
        CSpO2TrendChart chart(nullptr);
        ASSERT_TRUE(chart.SetSamples(&s, Begin()));
        // Ten steps per window make the scroll distance a tenth of its length: the last row moves
        // 1234 times by 1 s and shows seconds 1234 to 1244.
        ASSERT_TRUE(chart.SetWindow(r.window, 10));
        for (int i = 0; i < r.steps; ++i) chart.ScrollRightStep();
        const QImage windowed = Curves(chart, false, s.size());
        const QImage whole = Curves(chart, true, s.size());
        EXPECT_TRUE(windowed == whole);
        int drawn = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) drawn += whole.pixel(x, y) != QColor(Qt::white).rgb();
        EXPECT_GT(drawn, 100);  // the comparison is between curves, not two empty pictures
        const auto span = chart.CurveSpan();
        // At one sample per second a 600 s window holds at most 601 samples, so the limit of 604
        // leaves a little room at the edges. Without this check a span over the whole recording
        // would pass the picture comparison too.
        EXPECT_LE(span.second - span.first, static_cast<size_t>(r.window) + 4);
    }
}

// The nearest sample and the visible range found by search equal those of a
// walk over every sample.
TEST(SpO2Chart, SearchesAgreeWithAWalkOverEverySample) {
    const std::vector<SpO2Sample> s = Recording(4 * 3600);
    CSpO2TrendChart chart(nullptr);
    ASSERT_TRUE(chart.SetSamples(&s, Begin()));
    ASSERT_TRUE(chart.SetWindow(600, 10));
    chart.SetPlot(RECT{100, 100, 700, 400});
    // Six passes of seven 60 s steps put the window start at 420 s, 840 s and so on up to 2520 s.
    // The first window, 420 s to 1020 s, already contains a gap and a dropout.
    for (int step = 0; step < 40; step += 7) {
        for (int i = 0; i < 7; ++i) chart.ScrollRightStep();
        int first = 0, last = 0;
        ASSERT_TRUE(chart.GetVisibleRange(&first, &last, nullptr, nullptr));
        int wantFirst = -1, wantLast = -1;
        const time_t ws = chart.WindowStart(), we = ws + 600;
        // The range is built from pairs of neighbours: a pair counts only when both its samples
        // are in the window, edges included.
        for (size_t i = 1; i < s.size(); ++i)
            if (chart.Start() + s[i - 1].seconds >= ws && chart.Start() + s[i].seconds <= we) {
                if (wantFirst < 0) wantFirst = static_cast<int>(i - 1);
                wantLast = static_cast<int>(i);
            }
        EXPECT_EQ(first, wantFirst);
        EXPECT_EQ(last, wantLast);
        // Begins and ends outside the plot, so 95, 98, 701 and 704 must give -1.
        for (int x = 95; x <= 705; x += 3) {
            int want = -1;
            double best = 9999, bestX = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                const double sx = chart.XOf(chart.Start() + s[i].seconds);
                // The strict comparison keeps the earlier sample when two are equally near.
                if (std::abs(sx - x) < best) {
                    best = std::abs(sx - x);
                    want = static_cast<int>(i);
                    bestX = sx;
                }
            }
            // The nearest sample must lie inside the plot as well as x itself; with a gap at the
            // window's edge it could lie outside, and that is no hit.
            if (x < 100 || x > 700 || bestX < 100 || bestX > 700) want = -1;
            EXPECT_EQ(chart.HitSample(x), want) << "x " << x;
        }
    }
}
