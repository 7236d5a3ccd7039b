// Pie painter: row geometry, slices and their labels, value lines, pixels.
#include <gtest/gtest.h>

#include "charts/PieChart.h"
#include "charts/tests/ChartTestUtil.h"
#include "config/Language.h"
#include "platform/gdi/Gdiplus.h"

using charttest::Canvas;

// Takes the pie chart apart into row layout, slice angles, label positions and value text, and
// then checks the painted result. A measure's three shares become slices, and the middle angle of
// a slice is what places its label on the ellipse. The slice tests define angles from nine
// o'clock, and the label tests rely on the same convention. The pixel test ties layout and slices
// together by sampling discs in two rows.
TEST(PieGeometry, RowsAndTheirPieAndTextColumns) {
    struct Case { RECT client; int row; int t, b, R, PL, TL; };
    // Rows are thirds of the client height, and the pie's right edge lies 55 % across the client:
    // 20 + 440 = 460 in the last case. Its left edge stays at 370 for both widths.
    const Case cases[] = {
        {{0, 0, 1000, 600}, 0, 0, 200, 550, 370, 111},
        {{0, 0, 1000, 600}, 2, 400, 600, 550, 370, 111},
        {{20, 10, 820, 311}, 1, 110, 210, 460, 370, 125},
    };
    for (const Case& c : cases) {
        const pie::RowGeometry g = pie::Row(c.client, c.row);
        EXPECT_EQ(g.top, c.t) << c.row;
        EXPECT_EQ(g.bottom, c.b) << c.row;
        EXPECT_EQ(g.right, c.R) << c.row;
        EXPECT_EQ(g.pieLeft, c.PL) << c.row;
        EXPECT_EQ(g.textLeft, c.TL) << c.row;
    }
}

TEST(PieGeometry, SlicesFollowEachOtherFromNineOClock) {
    struct Want { pie::SliceKind kind; double start, sweep, middle, share; };
    struct Case { const char* name; double band[3]; std::vector<Want> slices; };
    // The shares are ordered below, within, above, but the slices are laid out the other way
    // round. The start uses the drawing angle, where -180 is nine o'clock, while the middle counts
    // from nine o'clock itself: a start of -90 with a sweep of 180 has its middle at 90 + 90 =
    // 180. With no readings one full slice of share 0 remains, so there is still a disc to draw.
    const std::vector<Case> cases = {
        {"all within", {0, 1, 0}, {{pie::SLICE_WITHIN, -180, 360, 180, 1}}},
        {"all above", {0, 0, 1}, {{pie::SLICE_ABOVE, -180, 360, 180, 1}}},
        {"no readings", {0, 0, 0}, {{pie::SLICE_BELOW, -180, 360, 180, 0}}},
        {"quarters",
         {0.25, 0.5, 0.25},
         {{pie::SLICE_ABOVE, -180, 90, 45, 0.25}, {pie::SLICE_WITHIN, -90, 180, 180, 0.5},
          {pie::SLICE_BELOW, 90, 90, 315, 0.25}}},
        // Shares short of 1: the last slice closes the disc but shows its own share.
        {"short", {0.1, 0.5, 0.2}, {{pie::SLICE_ABOVE, -180, 72, 36, 0.2}, {pie::SLICE_WITHIN, -108, 180, 162, 0.5},
                                    {pie::SLICE_BELOW, 72, 108, 306, 0.1}}},
    };
    for (const Case& c : cases) {
        const std::vector<pie::Slice> got = pie::Slices(c.band);
        ASSERT_EQ(got.size(), c.slices.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.slices[i].kind) << c.name << " " << i;
            EXPECT_NEAR(got[i].start, c.slices[i].start, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(got[i].sweep, c.slices[i].sweep, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(got[i].middle, c.slices[i].middle, 1e-9) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(got[i].share, c.slices[i].share) << c.name << " " << i;
        }
    }
}

TEST(PieGeometry, LabelsLieOutsideTheEllipseOnTheSliceMiddle) {
    using namespace Gdiplus;
    // Box (370, 40)-(550, 160): rx 90, ry 65, centre (460, 95).
    struct Case { double theta; int x, y, h, v; };
    // For 45 degrees x = 460 - 90 * 0.707 = 396 and y = 95 - 65 * 0.707 = 49, both cut to whole
    // pixels. Far alignment on the left and upper sides makes the text end at the point, so it
    // grows away from the disc. At 180 the pinned result is one pixel short of the exact (550,
    // 95).
    const Case cases[] = {
        {45, 396, 49, StringAlignmentFar, StringAlignmentFar},
        {135, 523, 49, StringAlignmentNear, StringAlignmentFar},
        {180, 549, 94, StringAlignmentNear, StringAlignmentNear},  // three o'clock
        {315, 396, 140, StringAlignmentFar, StringAlignmentNear},
    };
    for (const Case& c : cases) {
        const pie::Label l = pie::LabelAt(370, 40, 550, 160, c.theta);
        EXPECT_EQ(l.x, c.x) << c.theta;
        EXPECT_EQ(l.y, c.y) << c.theta;
        EXPECT_EQ(l.hAlign, c.h) << c.theta;
        EXPECT_EQ(l.vAlign, c.v) << c.theta;
    }
    // An angle beyond the full circle falls back to near alignment both ways.
    const pie::Label outside = pie::LabelAt(370, 40, 550, 160, 400);
    EXPECT_EQ(outside.hAlign, StringAlignmentNear);
    EXPECT_EQ(outside.vAlign, StringAlignmentNear);
}

TEST(PieText, ValueLinesShowValuesOnlyWhenThereAreSome) {
    MeasureValues v{};
    // The value comes first, followed by the hour and minute that the text shows as (14:05).
    v.max = {152, 14, 5, 1, 3, 2026};
    v.min = {0, 3, 0, 1, 3, 2026};
    v.mean = 71.8f;
    const CString max = g_Language.Translate(u"Global Setting", u"IDS_MAX_VALUES");
    const CString min = g_Language.Translate(u"Global Setting", u"IDS_LOW_VALUES");
    const CString avg = g_Language.Translate(u"Global Setting", u"IDS_AVR_VALUES");
    const CString bpm = g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE");
    // The first argument picks highest, lowest or average; the second picks the measure, where 2
    // is the heart rate and changes the unit.
    EXPECT_EQ(pie::ValueLine(0, 0, v), max + u" 152 [mmHg] (14:05)");
    EXPECT_EQ(pie::ValueLine(1, 0, v), min) << "a lowest of 0 stands alone";
    // The average loses its fraction without rounding, so 71.8 reads 71.
    EXPECT_EQ(pie::ValueLine(2, 1, v), avg + u" 71 [mmHg]");
    EXPECT_EQ(pie::ValueLine(0, 2, v), max + u" 152 [" + bpm + u"] (14:05)");
    EXPECT_EQ(pie::ValueLine(2, 2, v), avg + u" 71 [" + bpm + u"]");
    // Cut to a whole number this is 0, which counts as no value, just as the negative highest
    // below does.
    v.mean = 0.6f;
    v.max.value = -3;
    EXPECT_EQ(pie::ValueLine(2, 0, v), avg);
    EXPECT_EQ(pie::ValueLine(0, 0, v), max);
}

TEST(PiePixels, AllWithinIsAGreenDiscWithDepthAndNoReadingsAYellowOne) {
    PeriodValues pv{};
    pv.systolic.bandShare[1] = 1.0;  // diastolic and heart rate: no readings
    CPieChart chart(nullptr);
    ASSERT_TRUE(chart.SetData(&pv));
    Canvas c(1000, 600);
    ASSERT_TRUE(chart.RepaintIn(&c.dc, RECT{0, 0, 1000, 600}));
    // Row 0 pie box (370, 40)-(550, 160): top face from y 30, depth down to y 161.
    EXPECT_EQ(c.At(460, 95), RGB(0, 255, 0)) << "top face";
    // The depth is painted in half the brightness of the top face, 127 for 255.
    EXPECT_EQ(c.At(460, 156), RGB(0, 127, 0)) << "depth";
    EXPECT_EQ(c.Count(RGB(255, 0, 0)), 0) << "nothing above the band";
    // Row 1 lies 200 pixels lower, so this is the point sampled in row 0 moved from y 95 to 295.
    // Its three zero shares give the single full slice of the below kind, hence yellow.
    EXPECT_EQ(c.At(460, 295), RGB(255, 255, 0)) << "an empty period is all at-or-below";
    EXPECT_EQ(c.At(460, 356), RGB(127, 127, 0));
}
