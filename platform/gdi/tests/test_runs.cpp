// Runs of strokes in one call, and the state the DC keeps on its painter
// between calls: a PolyPolyline paints what its strokes paint one by one, and
// a clip or mapping changed between calls (or by whoever took the painter)
// always takes effect.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

struct Canvas {
    explicit Canvas(int w = 60, int h = 60) : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        EXPECT_TRUE(dc.AttachImage(&image));
    }
    ~Canvas() { dc.Detach(); }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ColorRefFromQColor(QColor(image.pixel(x, y))) == c) ++n;
        return n;
    }
    QImage image;
    CDC dc;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

TEST(PolyPolyline, PaintsWhatEachRunPaintsAsAPolyline) {
    // Strokes across each other, a run of three points, a one-pixel stroke.
    const std::vector<POINT> pts = {{5, 5}, {40, 30}, {5, 30}, {40, 5}, {10, 50}, {30, 40}, {50, 55},
                                    {20, 20}, {21, 21}, {55, 2}, {55, 58}};
    const std::vector<DWORD> runs = {2, 2, 3, 2, 2};
    struct Pen {
        int style, width, bkMode;
    };
    for (const Pen& pen : {Pen{PS_SOLID, 1, OPAQUE}, Pen{PS_DASH, 1, OPAQUE}, Pen{PS_DOT, 1, TRANSPARENT},
                           Pen{PS_DASHDOTDOT, 1, OPAQUE}, Pen{PS_SOLID, 3, OPAQUE}}) {
        SCOPED_TRACE(std::to_string(pen.style) + " " + std::to_string(pen.width));
        CPen p(pen.style, pen.width, kRed);
        Canvas one, each;
        for (Canvas* c : {&one, &each}) {
            c->dc.SelectObject(&p);
            c->dc.SetBkMode(pen.bkMode);
            c->dc.SetBkColor(kBlue);
            c->dc.IntersectClipRect(0, 0, 52, 60);  // the last stroke is partly clipped
        }
        ASSERT_TRUE(one.dc.PolyPolyline(pts.data(), runs.data(), static_cast<int>(runs.size())));
        size_t at = 0;
        for (DWORD n : runs) {
            ASSERT_TRUE(each.dc.Polyline(pts.data() + at, static_cast<int>(n)));
            at += n;
        }
        EXPECT_GT(one.Count(kRed), 50);
        EXPECT_TRUE(one.image == each.image);
    }
}

TEST(PolyPolyline, RefusesRunsOfFewerThanTwoPointsAndRecordsTheCall) {
    const POINT pts[] = {{1, 1}, {5, 5}, {9, 9}};
    const DWORD bad[] = {2, 1};
    const DWORD good[] = {3};
    Canvas c;
    EXPECT_FALSE(c.dc.PolyPolyline(pts, bad, 2));
    EXPECT_FALSE(c.dc.PolyPolyline(nullptr, good, 1));
    EXPECT_FALSE(c.dc.PolyPolyline(pts, good, 0));
    CDrawRecorder rec;
    c.dc.SetRecorder(&rec);
    EXPECT_TRUE(c.dc.PolyPolyline(pts, good, 1));
    c.dc.SetRecorder(nullptr);
    EXPECT_EQ(rec.Count("PolyPolyline"), 1);
}

// The DC sets its clip and mapping on the painter once for a run of calls;
// every change in between still counts.
TEST(DcState, ClipAndMappingChangesBetweenCallsTakeEffect) {
    Canvas c;
    CBrush red(kRed), blue(kBlue);
    const RECT all{0, 0, 60, 60};
    c.dc.FillRect(&all, &red);
    EXPECT_EQ(c.Count(kRed), 3600);

    c.dc.IntersectClipRect(0, 0, 10, 10);
    c.dc.FillRect(&all, &blue);
    EXPECT_EQ(c.Count(kBlue), 100);

    const int saved = c.dc.SaveDC();
    c.dc.IntersectClipRect(0, 0, 5, 5);
    c.dc.FillRect(&all, &red);
    EXPECT_EQ(c.Count(kBlue), 75);
    c.dc.RestoreDC(saved);
    c.dc.FillRect(&all, &blue);
    EXPECT_EQ(c.Count(kBlue), 100);

    c.dc.SelectClipRgn(nullptr);
    c.dc.SetViewportOrg(20, 20);
    const RECT small{0, 0, 10, 10};
    c.dc.FillRect(&small, &blue);
    EXPECT_EQ(c.Count(kBlue), 200);
    c.dc.SetViewportOrg(0, 0);

    // Whoever takes the painter may change its clip: the next call puts the DC's back.
    c.dc.IntersectClipRect(30, 30, 40, 40);
    c.dc.FillRect(&all, &red);
    c.dc.Painter()->setClipRect(QRect(0, 0, 60, 60));
    c.dc.FillRect(&all, &blue);
    EXPECT_EQ(c.Count(kBlue), 300);
}

// Pens, brushes and fonts made once per selection follow every new selection.
TEST(DcState, EachSelectionPaintsInItsOwnColour) {
    Canvas c;
    for (COLORREF colour : {kRed, kBlue, RGB(0, 128, 0), kRed}) {
        CPen pen(PS_SOLID, 1, colour);
        CBrush brush(colour);
        CPen* oldPen = c.dc.SelectObject(&pen);
        CBrush* oldBrush = c.dc.SelectObject(&brush);
        c.dc.MoveTo(0, 0);
        c.dc.LineTo(0, 10);
        c.dc.Rectangle(10, 10, 20, 20);
        c.dc.SetTextColor(colour);
        c.dc.SetBkMode(TRANSPARENT);
        c.dc.TextOut(25, 25, u"HH");
        EXPECT_EQ(c.dc.GetPixel(0, 5), colour);
        EXPECT_EQ(c.dc.GetPixel(15, 15), colour);
        int text = 0;
        for (int y = 25; y < 45; ++y)
            for (int x = 25; x < 45; ++x) text += c.dc.GetPixel(x, y) == colour;
        EXPECT_GT(text, 3);
        c.dc.SelectObject(oldPen);
        c.dc.SelectObject(oldBrush);
        c.image.fill(Qt::white);
    }
}

// A solid thin pen paints level and upright strokes as spans: the pixels from
// the start up to, not including, the end, whichever way they run, moved by
// the viewport origin and cut by the clip.
TEST(PolyPolyline, LevelAndUprightStrokesPaintTheirPixelsInEveryDirection) {
    const std::vector<POINT> pts = {{5, 10}, {25, 10}, {25, 40}, {25, 12}, {40, 30}, {8, 30}, {50, 5}, {50, 45}};
    const std::vector<DWORD> runs = {2, 2, 2, 2};
    for (const POINT origin : {POINT{0, 0}, POINT{3, -2}}) {
        Canvas c;
        CPen pen(PS_SOLID, 1, kRed);
        c.dc.SelectObject(&pen);
        c.dc.SetViewportOrg(origin.x, origin.y);
        c.dc.IntersectClipRect(0, 0, 60, 40);  // in logical units: cuts the last stroke
        ASSERT_TRUE(c.dc.PolyPolyline(pts.data(), runs.data(), static_cast<int>(runs.size())));
        QImage want(60, 60, QImage::Format_RGB32);
        want.fill(Qt::white);
        auto paint = [&](int x, int y) {
            const int dx = x + origin.x, dy = y + origin.y;
            if (y < 40 && dx >= 0 && dy >= 0 && dx < 60 && dy < 60) want.setPixel(dx, dy, qRgb(255, 0, 0));
        };
        for (int x = 5; x < 25; ++x) paint(x, 10);   // rightwards
        for (int y = 40; y > 12; --y) paint(25, y);  // upwards
        for (int x = 40; x > 8; --x) paint(x, 30);   // leftwards
        for (int y = 5; y < 45; ++y) paint(50, y);   // downwards, clipped at 40
        EXPECT_TRUE(c.image == want) << origin.x << "," << origin.y;
    }
}
