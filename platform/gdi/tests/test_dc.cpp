// DC state, memory DCs and blits, mapping modes, and the recording DC.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/gdi/Gdi.h"

namespace {

// Each SelectObject hands back the object it displaces, so the checks walk a chain: the stock
// black pen gives way to red, red to blue, and blue to the stock pen again. The comparisons are on
// addresses, so the DC has to return the very object that was passed in, not an equal copy.
TEST(DcState, SelectObjectReturnsThePreviousObject) {
    QImage img(10, 10, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_DOT, 1, RGB(0, 0, 255));
    CPen* stock = dc.SelectObject(&red);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->IsStock());
    EXPECT_EQ(stock->Colour(), RGB(0, 0, 0)) << "a new DC draws with the black pen";
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.SelectObject(stock), &blue);
    CBrush brush(RGB(1, 2, 3));
    CBrush* white = dc.SelectObject(&brush);
    EXPECT_EQ(white->Colour(), RGB(255, 255, 255));
    // The stock variant follows the same rule: it reports the displaced brush, here the caller's
    // own one.
    EXPECT_EQ(dc.SelectStockObject(NULL_BRUSH), &brush);
    EXPECT_EQ(dc.GetCurrentBrush()->Style(), BS_NULL);
    // Handing back what SelectStockObject returned restores it, as a plain object.
    CGdiObject* previous = dc.SelectStockObject(WHITE_BRUSH);
    // The pointer has the base type CGdiObject, so this overload has to find out for itself that
    // it holds a brush. It returns the white brush that it displaces.
    EXPECT_EQ(dc.SelectObject(previous), StockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.GetCurrentBrush()->Style(), BS_NULL);
    // A stock handle maps back to the one shared object, which is why comparing pointers is enough
    // here.
    EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), dc.GetCurrentBrush());
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))), stock);
    // A pen without a GDI object behind it is refused with null, and the current pen stays
    // selected.
    CPen notCreated;
    EXPECT_EQ(dc.SelectObject(&notCreated), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), stock);
    EXPECT_FALSE(stock->DeleteObject()) << "stock objects stay";
}

TEST(DcState, RestoreDcBringsBackObjectsColoursModesAndClip) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    // This level holds the red pen, blue text, transparent background, origin (0, 0) and no clip.
    // What follows changes each of these, so a value the restore forgets shows up below.
    const int first = dc.SaveDC();
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    dc.SelectObject(&green);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetBkMode(OPAQUE);
    // The clip is set while the origin is still (0, 0), so it covers device pixels 0 to 4 both
    // ways. The probe at (10, 10) lies well outside it.
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.SetViewportOrg(3, 3);
    // A second level on the stack makes the restore below jump over a newer state instead of just
    // popping the top one.
    dc.SaveDC();
    dc.SetTextColor(RGB(7, 7, 7));
    EXPECT_TRUE(dc.RestoreDC(first)) << "restoring an older state drops the newer ones";
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    // Restoring to the first level used up that level as well as the second, so a relative step
    // back finds an empty stack and fails.
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing saved any more";
    // This proves two things at once: a clip left behind would swallow the pixel, and an origin
    // left at (3, 3) would move it to (13, 13).
    dc.SetPixel(10, 10, RGB(0, 0, 255));
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 255)) << "the clip went with the restored state";
}

TEST(MemoryDc, BitBltCopiesTheOffScreenPicture) {
    QImage screen(60, 40, QImage::Format_RGB32);
    screen.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&screen));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 30, 20));
    // A new memory DC already holds a bitmap. It is kept so that it can be selected again later,
    // which releases bmp from the DC.
    CBitmap* old = mem.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    mem.FillSolidRect(0, 0, 30, 20, RGB(0xC7, 0xED, 0xCC));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    mem.SelectObject(&red);
    mem.MoveTo(0, 5);
    mem.LineTo(30, 5);
    // The line ends at x 30, which is left out, so 29 is both its last pixel and the last column
    // of the bitmap.
    EXPECT_EQ(mem.GetPixel(29, 5), RGB(255, 0, 0));
    // The source block starts at (5, 0) and is 20 by 10, so source x 5 to 24 and y 0 to 9 land on
    // x 10 to 29 and y 10 to 19. The red line moves from y 5 to y 15.
    ASSERT_TRUE(dc.BitBlt(10, 10, 20, 10, &mem, 5, 0, SRCCOPY));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0xC7, 0xED, 0xCC));
    EXPECT_EQ(dc.GetPixel(29, 15), RGB(255, 0, 0)) << "source (24, 5) lands at (29, 15)";
    EXPECT_EQ(dc.GetPixel(30, 15), RGB(255, 255, 255)) << "nothing beyond the width";
    // One row above the block and one row below it have to stay white.
    EXPECT_EQ(dc.GetPixel(10, 9), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(10, 20), RGB(255, 255, 255));
    EXPECT_EQ(mem.SelectObject(old), &bmp);
    // The pixels survive deselection: select again and the picture is there.
    mem.SelectObject(&bmp);
    EXPECT_EQ(mem.GetPixel(0, 5), RGB(255, 0, 0));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(30, 20));
}

TEST(MemoryDc, SeveralMemoryDcsTakeTurnsWithoutPainterClashes) {
    // The message handler must be a plain function pointer, so its lambda cannot capture; a static
    // can be used without capturing. The explicit reset clears the count when the test runs again
    // in the same process.
    static int warnings = 0;
    warnings = 0;
    // While installed, the handler swallows Qt's messages and counts those that mention QPainter.
    // Qt reports painter misuse, such as two painters on one image, only as such warnings, so a
    // clash would otherwise go unnoticed.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (m.contains(QStringLiteral("QPainter"))) ++warnings;
    });
    CDC a, b;
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    CBitmap ba, bb;
    ba.CreateCompatibleBitmap(&a, 8, 8);
    bb.CreateCompatibleBitmap(&b, 8, 8);
    // Both bitmaps are selected before either is drawn on, so the two DCs are in use at the same
    // time. Each round overwrites the same pixel, so only the last round's value, 2, remains at
    // the end.
    for (int round = 0; round < 3; ++round) {
        CBitmap* oa = a.SelectObject(&ba);
        CBitmap* ob = b.SelectObject(&bb);
        a.SetPixel(1, 1, RGB(round, 0, 0));
        b.SetPixel(1, 1, RGB(0, round, 0));
        // Putting the old bitmaps back lets the next round select ba and bb afresh, and leaves
        // them deselected when their images are read.
        a.SelectObject(oa);
        b.SelectObject(ob);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(ba.Image().pixel(1, 1), qRgb(2, 0, 0));
    EXPECT_EQ(bb.Image().pixel(1, 1), qRgb(0, 2, 0));
}

TEST(MemoryDc, StretchBltScalesAndRasterOpsCombine) {
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(qRgb(0, 0, 255));
    QImage dst(16, 16, QImage::Format_RGB32);
    dst.fill(qRgb(255, 0, 0));
    CDC s, d;
    ASSERT_TRUE(s.AttachImage(&src));
    ASSERT_TRUE(d.AttachImage(&dst));
    // Doubling the 4 by 4 source fills x and y 0 to 7. Pixel (7, 7) is the last one covered and
    // (8, 8) the first one left red.
    ASSERT_TRUE(d.StretchBlt(0, 0, 8, 8, &s, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.pixel(7, 7), qRgb(0, 0, 255));
    EXPECT_EQ(dst.pixel(8, 8), qRgb(255, 0, 0));
    // SRCPAINT combines the colours bit by bit: blue 0000FF OR red FF0000 gives magenta FF00FF.
    ASSERT_TRUE(d.BitBlt(10, 10, 4, 4, &s, 0, 0, SRCPAINT));
    EXPECT_EQ(dst.pixel(11, 11), qRgb(255, 0, 255)) << "source OR destination";
    EXPECT_FALSE(d.BitBlt(0, 0, 1, 1, &s, 0, 0, 0x00123456)) << "an unknown raster operation is refused";
}

TEST(Mapping, ViewportOriginAndAnisotropicScaling) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    dc.SetViewportOrg(10, 20);
    dc.SetPixel(0, 0, RGB(255, 0, 0));
    EXPECT_EQ(img.pixel(10, 20), qRgb(255, 0, 0));
    // In GDI the extents have no effect under MM_TEXT, so the mode is chosen before they are set.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    // A window of 100 by 100 on a viewport of 50 by 25 scales x by a half and y by a quarter, then
    // adds the origin (10, 20). The point (40, 40) becomes (40 / 2 + 10, 40 / 4 + 20) = (30, 30),
    // and the way back gives (40, 40) again.
    dc.SetViewportExt(50, 25);
    CPoint p(40, 40);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(30, 30));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(40, 40));
    const CRect r(0, 0, 100, 100);
    CBrush blue(RGB(0, 0, 255));
    // The corners map to (10, 20) and (60, 45). Right and bottom are left out, so the last filled
    // pixel is (59, 44).
    dc.FillRect(&r, &blue);
    EXPECT_EQ(img.pixel(59, 44), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(60, 44), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(59, 45), qRgb(255, 255, 255));
}

TEST(RecordingDc, LogsCallsWithTheirArgumentsAndStillDraws) {
    // With a size, the DC keeps a picture as well as the log, so both can be checked after the
    // same calls.
    CRecordingDC dc(50, 50);
    CPen grey(PS_SOLID, 1, 0x808080);
    CPen* old = dc.SelectObject(&grey);
    dc.MoveTo(3, 4);
    dc.LineTo(20, 4);
    dc.SetTextColor(0x0000FF);
    dc.TextOut(5, 30, CString(u"Des:"));
    const POINT tri[] = {{0, 0}, {10, 0}, {5, 8}};
    dc.Polygon(tri, 3);
    CRect r(1, 2, 3, 4);
    dc.DrawText(CString(u"75%"), &r, DT_RIGHT | DT_SINGLELINE);
    dc.SelectObject(old);
    // The log holds one line for each call, in call order, ending in a newline. Pens appear by
    // style, width and colour, so the stock pen put back at the end reads as a black solid one.
    // The final 34 of DrawText is DT_RIGHT (2) plus DT_SINGLELINE (32).
    EXPECT_EQ(dc.Log(),
              "SelectObject(pen PS_SOLID 1 0x808080)\n"
              "MoveTo(3,4)\n"
              "LineTo(20,4)\n"
              "SetTextColor(0x0000FF)\n"
              "TextOut(5,30,\"Des:\")\n"
              "Polygon([(0,0),(10,0),(5,8)])\n"
              "DrawText(\"75%\",1,2,3,4,34)\n"
              "SelectObject(pen PS_SOLID 1 0x000000)\n");
    EXPECT_EQ(dc.Count("LineTo"), 1);
    // The size is asserted first, since indexing an empty result would be undefined.
    ASSERT_EQ(dc.Named("TextOut").size(), 1u);
    EXPECT_EQ(dc.Named("TextOut")[0].args, "5,30,\"Des:\"");
    EXPECT_EQ(dc.Image().pixel(19, 4), qRgb(128, 128, 128)) << "it draws as well";
    EXPECT_EQ(dc.Image().pixel(20, 4), qRgb(255, 255, 255));
    dc.ClearLog();
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(RecordingDc, WithoutASizeItOnlyLogs) {
    CRecordingDC dc;
    // The handle is not null even without a picture, so drawing code that tests its handle still
    // runs and gets logged.
    EXPECT_NE(dc.GetSafeHdc(), nullptr);
    dc.FillSolidRect(0, 0, 5, 5, 0x00FFFF);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 4, 4);
    CBrush b(RGB(1, 2, 3));
    dc.FillRgn(&rgn, &b);
    // Colours are logged as COLORREF values with blue in the high byte, so RGB(1, 2, 3) reads
    // 0x030201. Creating the region is not a call on the DC and leaves no entry.
    EXPECT_EQ(dc.Log(), "FillSolidRect(0,0,5,5,0x00FFFF)\nFillRgn(region 0,0,4,4,brush 0x030201)\n");
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
    EXPECT_GT(dc.GetTextExtent(CString(u"x")).cx, 0) << "measuring works without a picture";
}

TEST(Shapes, DashDotDotPatternAndOpaqueGaps) {
    QImage img(60, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    CPen pen(PS_DASHDOTDOT, 1, RGB(0, 255, 0));
    dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 1);
    // The pattern repeats after 9 + 3 + 3 + 3 + 3 + 3 = 24 pixels, so a line from 0 to 24 shows
    // exactly one period.
    dc.LineTo(24, 1);
    std::string row;
    for (int x = 0; x < 24; ++x) row += img.pixel(x, 1) == qRgb(0, 255, 0) ? '#' : '.';
    EXPECT_EQ(row, "#########...###...###...");
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 0, 0));
    // The second line uses a row of its own, so the first one cannot influence it. Its pixel 10
    // lies in the first gap, x 9 to 11, while pixel 24 is the end point and stays white.
    dc.MoveTo(0, 2);
    dc.LineTo(24, 2);
    EXPECT_EQ(img.pixel(10, 2), qRgb(0, 0, 0)) << "gaps take the background colour";
    EXPECT_EQ(img.pixel(24, 2), qRgb(255, 255, 255));
}

TEST(Shapes, EllipseAndPieStayInsideTheirBox) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&img));
    CBrush blue(RGB(0, 0, 255));
    dc.SelectObject(&blue);
    // Without a pen only the fill is drawn, so the pixels below test the brush alone.
    dc.SelectStockObject(NULL_PEN);
    dc.Ellipse(0, 0, 20, 20);
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(20, 10), qRgb(255, 255, 255));
    // A quarter pie counter-clockwise from twelve to nine o'clock: the top-left quarter.
    img.fill(Qt::white);
    // The last two points give directions from the centre (20, 20): (20, 0) points to twelve and
    // (0, 20) to nine. Swapping them would select the other three quarters.
    dc.Pie(0, 0, 40, 40, 20, 0, 0, 20);
    EXPECT_EQ(img.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(30, 10), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(10, 30), qRgb(255, 255, 255));
}

TEST(Shapes, HatchBrushesShowTheBackgroundOnlyWhenOpaque) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::white);
        CDC dc;
        ASSERT_TRUE(dc.AttachImage(&img));
        dc.SetBkMode(mode);
        dc.SetBkColor(RGB(0, 0, 255));
        CBrush hatch(HS_CROSS, RGB(255, 0, 0));
        const CRect r(0, 0, 16, 16);
        dc.FillRect(&r, &hatch);
        int red = 0, blue = 0, white = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = img.pixel(x, y);
                red += p == qRgb(255, 0, 0);
                blue += p == qRgb(0, 0, 255);
                white += p == qRgb(255, 255, 255);
            }
        EXPECT_GT(red, 0) << mode;
        // The hatch and its gaps must add up to all 16 by 16 pixels, which leaves no room for
        // blended colours or for the wrong gap colour. Opaque gaps take the blue background;
        // transparent ones keep the white picture.
        EXPECT_EQ(red + (mode == OPAQUE ? blue : white), 256) << mode;
    }
}

TEST(Targets, AnOutsidePainterIsGivenBackAsItWas) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setPen(QColor(1, 2, 3));
    painter.translate(5, 5);
    {
        // The inner block ends the DC's life before the painter is examined, so its destructor has
        // had to undo the mapping and the clip.
        CDC dc;
        ASSERT_TRUE(dc.AttachPainter(&painter));
        dc.SetViewportOrg(2, 2);
        // The pixel lands at (2, 2) and not at (7, 7): the painter's own shift by (5, 5) does not
        // add to the DC's origin.
        dc.SetPixel(0, 0, RGB(255, 0, 0));
        dc.IntersectClipRect(0, 0, 1, 1);
    }
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(5, 5));
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(img.pixel(2, 2), qRgb(255, 0, 0)) << "the DC's own mapping starts at the device origin";
}

}  // namespace
