// The raster rules drawing code relies on, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/Gdi.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white picture with its DC, plus helpers to examine the result. At reads through the DC, while
// Extent and CountOf read the image itself, so they do not depend on the DC's own pixel access.
struct Canvas {
    explicit Canvas(int w = 40, int h = 40) : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        EXPECT_TRUE(dc.AttachImage(&image));
    }
    ~Canvas() { dc.Detach(); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    // Pixels of the given colour as a bounding box [left, right) x [top, bottom).
    CRect Extent(COLORREF c) const {
        // The box starts inside out so that the first match sets every side. With no match it
        // stays that way, and so never equals the rectangle a test expects.
        CRect r(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ColorRefFromQColor(QColor(image.pixel(x, y))) == c) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    int CountOf(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ColorRefFromQColor(QColor(image.pixel(x, y))) == c) ++n;
        return n;
    }
    QImage image;
    CDC dc;
};

TEST(Colours, ColorRefIsBlueGreenRed) {
    EXPECT_EQ(QColorFromColorRef(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(QColorFromColorRef(0xFF0000), QColor(0, 0, 255));
    // Green sits in the middle byte, and 130 is 0x82, hence 0x008200.
    EXPECT_EQ(ColorRefFromQColor(QColor(0, 130, 0)), 0x008200u);
    Canvas c;
    c.dc.SetPixel(3, 4, 0x0000FF);
    EXPECT_EQ(c.image.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(c.At(3, 4), 0x0000FFu);
}

TEST(Lines, LeaveOutTheirEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        CRect extent;
        int pixels;
    };
    // The extent is half open and the pixel count guards against holes or a second row. The start
    // point is drawn and the end point is not, so direction matters: 12 to 2 covers x 12 down to
    // 3, while 2 to 12 covers 2 to 11.
    const Case cases[] = {
        {2, 5, 12, 5, CRect(2, 5, 12, 6), 10},      // horizontal: x 2..11
        {7, 3, 7, 20, CRect(7, 3, 8, 20), 17},      // vertical: y 3..19
        {12, 5, 2, 5, CRect(3, 5, 13, 6), 10},      // right to left: 12..3
        {1, 1, 11, 11, CRect(1, 1, 11, 11), 10},    // diagonal
    };
    for (const auto& k : cases) {
        Canvas c;
        CPen pen(PS_SOLID, 1, kRed);
        c.dc.SelectObject(&pen);
        c.dc.MoveTo(k.x0, k.y0);
        c.dc.LineTo(k.x1, k.y1);
        EXPECT_EQ(c.Extent(kRed), k.extent) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
        EXPECT_EQ(c.CountOf(kRed), k.pixels);
        EXPECT_EQ(c.At(k.x1, k.y1), kWhite);
        // The current position moves to the end point although that pixel is not drawn, so a
        // following LineTo starts there and fills it.
        EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(k.x1, k.y1));
    }
}

TEST(Lines, PolylineDrawsJointsOnceAndLeavesOutTheLastPoint) {
    Canvas c;
    CPen pen(PS_SOLID, 1, kRed);
    c.dc.SelectObject(&pen);
    const POINT pts[] = {{2, 2}, {10, 2}, {10, 10}};
    c.dc.Polyline(pts, 3);
    // The first segment gives x 2 to 9 and the second y 2 to 9, so 8 + 8 = 16. The joint (10, 2)
    // is drawn only as the start of the second segment.
    EXPECT_EQ(c.CountOf(kRed), 16);
    EXPECT_EQ(c.At(10, 2), kRed);
    EXPECT_EQ(c.At(10, 9), kRed);
    EXPECT_EQ(c.At(10, 10), kWhite);
}

TEST(Rectangles, FillsLeaveOutRightAndBottomEdges) {
    Canvas c;
    CBrush blue(kBlue);
    const CRect r(5, 6, 15, 20);
    c.dc.FillRect(&r, &blue);
    EXPECT_EQ(c.Extent(kBlue), r);
    EXPECT_EQ(c.CountOf(kBlue), 10 * 14);
    c.dc.FillSolidRect(20, 20, 4, 3, kRed);
    EXPECT_EQ(c.Extent(kRed), CRect(20, 20, 24, 23));
    EXPECT_EQ(c.dc.GetBkColor(), kRed) << "the fill colour stays the background colour";
}

TEST(Rectangles, OutlineInsideTheRectangleAndNullPenShrinksTheFill) {
    Canvas c;
    CPen pen(PS_SOLID, 1, kRed);
    CBrush blue(kBlue);
    c.dc.SelectObject(&pen);
    c.dc.SelectObject(&blue);
    c.dc.Rectangle(2, 3, 12, 10);
    EXPECT_EQ(c.Extent(kRed), CRect(2, 3, 12, 10));
    // The one pixel outline lies inside the rectangle, so the fill loses a pixel on each side: (2,
    // 3, 12, 10) becomes (3, 4, 11, 9).
    EXPECT_EQ(c.Extent(kBlue), CRect(3, 4, 11, 9));
    EXPECT_EQ(c.At(11, 9), kRed);
    EXPECT_EQ(c.At(12, 10), kWhite);

    Canvas n;
    n.dc.SelectStockObject(NULL_PEN);
    n.dc.SelectObject(&blue);
    n.dc.Rectangle(2, 3, 12, 10);
    // Without a pen the fill reaches the left and top edges but still gives up the last column and
    // row, so 10 by 7 shrinks to 9 by 6. FillRect on the same rectangle would cover it in full.
    EXPECT_EQ(n.Extent(kBlue), CRect(2, 3, 11, 9));
}
TEST(Rectangles, Draw3dRectPaintsTopLeftThenBottomRightEdges) {
    Canvas c;
    c.dc.Draw3dRect(CRect(0, 0, 10, 8), kRed, kBlue);
    EXPECT_EQ(c.Extent(kRed), CRect(0, 0, 9, 7));
    EXPECT_EQ(c.Extent(kBlue), CRect(0, 0, 10, 8));
    // The top edge has 9 pixels and the left one 7, sharing the corner (0, 0), which makes 15. The
    // right edge has 8 and the bottom one 10, sharing (9, 7), which makes 17.
    EXPECT_EQ(c.CountOf(kRed), 9 + 7 - 1);
    EXPECT_EQ(c.CountOf(kBlue), 8 + 10 - 1);
    EXPECT_EQ(c.At(9, 0), kBlue) << "the top-right corner belongs to the bottom-right colour";
    EXPECT_EQ(c.At(0, 7), kBlue);
    EXPECT_EQ(c.At(4, 4), kWhite);
}

TEST(Polygons, FillCoversTheInsideWithoutRightAndBottomEdges) {
    Canvas c;
    CBrush blue(kBlue);
    c.dc.SelectObject(&blue);
    c.dc.SelectStockObject(NULL_PEN);
    const POINT square[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
    c.dc.Polygon(square, 4);
    EXPECT_EQ(c.Extent(kBlue), CRect(2, 2, 10, 10));
    // The vertices span 2 to 10, but column 10 and row 10 are left out, so the fill is 8 by 8.
    EXPECT_EQ(c.CountOf(kBlue), 64);

    // With a pen the outline runs through every vertex, the closing one included.
    Canvas o;
    CPen red(PS_SOLID, 1, kRed);
    o.dc.SelectObject(&red);
    o.dc.SelectStockObject(NULL_BRUSH);
    o.dc.Polygon(square, 4);
    // The outline does include column 10 and row 10, so its extent reaches 11. It has four sides
    // of 8 pixels with each corner counted once, 32 in total.
    EXPECT_EQ(o.Extent(kRed), CRect(2, 2, 11, 11));
    EXPECT_EQ(o.CountOf(kRed), 32);
    EXPECT_EQ(o.At(6, 6), kWhite);
}

}  // namespace
