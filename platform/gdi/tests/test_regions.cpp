// Regions: polygon fill modes, combination, clipping and filling.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/Gdi.h"

namespace {

int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) ++n;
    return n;
}

// A pentagram: its centre is inside with the winding rule and a hole with the
// alternate rule.
const POINT kStar[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};

TEST(Regions, PolygonFillModeDecidesTheStarsCentre) {
    CRgn winding, alternate;
    ASSERT_TRUE(winding.CreatePolygonRgn(kStar, 5, WINDING));
    ASSERT_TRUE(alternate.CreatePolygonRgn(kStar, 5, ALTERNATE));
    EXPECT_TRUE(winding.PtInRegion(50, 55));
    EXPECT_FALSE(alternate.PtInRegion(50, 55));
    // Both hold the tips.
    EXPECT_TRUE(winding.PtInRegion(50, 12));
    EXPECT_TRUE(alternate.PtInRegion(50, 12));
    EXPECT_FALSE(winding.PtInRegion(5, 90));
}

TEST(Regions, CombineModesAndTheirKinds) {
    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    struct Case {
        int mode;
        int kind;
        POINT in, out;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_XOR, COMPLEXREGION, {12, 12}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
    };
    for (const auto& c : cases) {
        CRgn dst;
        dst.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(dst.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(dst.PtInRegion(c.in)) << c.mode;
        EXPECT_FALSE(dst.PtInRegion(c.out)) << c.mode;
    }
    CRgn notCreated;
    EXPECT_EQ(notCreated.CombineRgn(&a, &b, RGN_AND), ERROR);
    CRgn empty;
    empty.CreateRectRgn(0, 0, 0, 0);
    CRgn far;
    far.CreateRectRgn(50, 50, 60, 60);
    EXPECT_EQ(empty.CombineRgn(&a, &far, RGN_AND), NULLREGION);
}

TEST(Regions, RectRegionExcludesRightAndBottomEdges) {
    CRgn r;
    r.CreateRectRgn(2, 3, 6, 8);
    EXPECT_TRUE(r.PtInRegion(2, 3));
    EXPECT_TRUE(r.PtInRegion(5, 7));
    EXPECT_FALSE(r.PtInRegion(6, 7));
    EXPECT_FALSE(r.PtInRegion(5, 8));
    CRect box;
    EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(2, 3, 6, 8));
}

// What the trend chart does for its load areas: a winding polygon under a curve
// intersected with the polygon above a threshold, filled red.
TEST(Regions, IntersectedWindingPolygonsFillOnlyTheirCommonArea) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    const POINT curve[] = {{0, 100}, {0, 20}, {50, 20}, {100, 60}, {100, 100}};  // closed downwards
    const POINT above[] = {{0, 0}, {0, 40}, {100, 40}, {100, 0}};               // threshold y = 40, closed upwards
    CRgn a, b, both;
    ASSERT_TRUE(a.CreatePolygonRgn(curve, 5, WINDING));
    ASSERT_TRUE(b.CreatePolygonRgn(above, 4, WINDING));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), COMPLEXREGION);
    CBrush red(RGB(255, 0, 0));
    ASSERT_TRUE(dc.FillRgn(&both, &red));
    dc.Detach();
    const QRgb r = qRgb(255, 0, 0);
    EXPECT_EQ(img.pixel(10, 30), r);   // under the flat part, above the threshold
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));  // above the curve
    EXPECT_EQ(img.pixel(10, 45), qRgb(255, 255, 255));  // below the threshold
    EXPECT_EQ(img.pixel(70, 38), r);   // the slope at x 70 is at y 36
    EXPECT_EQ(img.pixel(70, 34), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(90, 35), qRgb(255, 255, 255));  // slope at x 90 is at y 52: above it, not in the curve polygon
    EXPECT_EQ(img.pixel(10, 39), r);
    EXPECT_EQ(img.pixel(10, 40), qRgb(255, 255, 255)) << "the threshold row itself is outside";
    // Flat part: 50 columns x 20 rows; the slope adds a triangle of about 25 x 20 / 2.
    const int n = Count(img, r);
    EXPECT_GT(n, 50 * 20 + 200);
    EXPECT_LT(n, 50 * 20 + 300);
}

TEST(Clipping, ClipRegionLimitsDrawingUntilRemoved) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    CRgn clip;
    clip.CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(dc.SelectClipRgn(&clip), SIMPLEREGION);
    dc.FillSolidRect(0, 0, 40, 40, RGB(0, 0, 255));
    EXPECT_EQ(Count(img, qRgb(0, 0, 255)), 100);
    dc.IntersectClipRect(15, 0, 40, 40);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 0, 0));
    EXPECT_EQ(Count(img, qRgb(255, 0, 0)), 50);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(15, 10, 20, 20));
    dc.SelectClipRgn(nullptr);
    dc.SetPixel(0, 0, RGB(0, 255, 0));
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 255, 0));
}

}  // namespace
