// The GDI+ facade: angles, antialiasing, string alignment, fonts and pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/gdi/Gdiplus.h"

using namespace Gdiplus;

namespace {

// A white picture with a DC that draws straight into it. The image is declared before the DC so
// that it is built first and destroyed last, and the destructor detaches the DC while the image
// still exists.
struct Surface {
    explicit Surface(int w = 100, int h = 100) : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        dc.AttachImage(&image);
    }
    ~Surface() { dc.Detach(); }
    QImage image;
    CDC dc;
};

// Gives the bounding box of the pixels that are not pure white, with right and bottom one past the
// last. The box starts inside out, so the first such pixel sets all four sides: a lone pixel at
// (3, 4) gives (3, 4, 4, 5). On a blank picture right stays at -1 and an empty rectangle comes
// back.
CRect Ink(const QImage& img) {
    CRect r(1 << 20, 1 << 20, -1, -1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFF) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r.right < 0 ? CRect() : r;
}

TEST(GdiplusPie, AnglesRunClockwiseFromThreeOclock) {
    struct Case {
        REAL start, sweep;
        // One pixel that must lie inside the slice and one that must stay white. The pie's centre
        // is (50, 50) and y grows downwards, which is why positive angles turn clockwise.
        QPoint filled, empty;
    };
    const Case cases[] = {
        {0, 90, {75, 75}, {75, 25}},      // three to six o'clock: bottom right
        {180, 90, {25, 25}, {25, 75}},    // nine to twelve: top left, where the pie chart starts
        {-180, 90, {25, 25}, {75, 75}},   // the same slice from -180
        {90, 180, {25, 50}, {75, 50}},    // six through nine to twelve: the left half
    };
    for (const auto& c : cases) {
        Surface s;
        Graphics g(s.dc.GetSafeHdc());
        SolidBrush red(Color(0xFFFF0000));
        ASSERT_EQ(g.FillPie(&red, 0, 0, 100, 100, c.start, c.sweep), Ok);
        EXPECT_EQ(s.image.pixel(c.filled), qRgb(255, 0, 0)) << c.start << "+" << c.sweep;
        EXPECT_EQ(s.image.pixel(c.empty), qRgb(255, 255, 255)) << c.start << "+" << c.sweep;
    }
}

TEST(GdiplusDrawing, AntialiasingOnlyWhenAsked) {
    // Counts the distinct colours after drawing one slanted line. Hard edges leave just black and
    // white, while smoothing adds greys where the line covers a pixel in part.
    auto colours = [](SmoothingMode mode) {
        Surface s;
        Graphics g(&s.dc);
        g.SetSmoothingMode(mode);
        Pen black(Color(0xFF000000), 1.0f);
        g.DrawLine(&black, 0, 0, 99, 37);
        QSet<QRgb> seen;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) seen.insert(s.image.pixel(x, y));
        return seen.size();
    };
    EXPECT_EQ(colours(SmoothingModeNone), 2);
    EXPECT_GT(colours(SmoothingModeAntiAlias), 4);
}

TEST(GdiplusDrawing, ThinPensStillDrawAPixelAndColoursKeepTheirAlpha) {
    Surface s;
    Graphics g(&s.dc);
    // At a tenth of a pixel the outline could vanish; the check asks only that some ink is left.
    Pen hair(Color(0xFF000000), 0.1f);
    g.DrawEllipse(&hair, 10, 10, 4, 4);
    EXPECT_FALSE(Ink(s.image).IsRectEmpty());
    // Alpha 128 lets about half of the white show through: red becomes 255 * (1 - 128 / 255) =
    // 127, while blue is 255 in both colours and stays so. The tolerance allows for rounding.
    SolidBrush half(Color(128, 0, 0, 255));
    g.FillRectangle(&half, 50, 50, 10, 10);
    const QColor c(s.image.pixel(55, 55));
    EXPECT_NEAR(c.red(), 127, 2);
    EXPECT_EQ(c.blue(), 255);
}

TEST(GdiplusText, PointLayoutAlignmentAnchorsTheText) {
    Font font(L_("Verdana"), 10, FontStyleRegular, UnitPoint);
    // Without the font the measurements below would mean nothing, so the test stops here.
    ASSERT_TRUE(font.IsAvailable());
    struct Case {
        StringAlignment h, v;
    };
    const Case cases[] = {{StringAlignmentNear, StringAlignmentNear},
                          {StringAlignmentFar, StringAlignmentFar},
                          {StringAlignmentCenter, StringAlignmentCenter},
                          {StringAlignmentFar, StringAlignmentNear}};
    for (const auto& c : cases) {
        Surface s(200, 100);
        Graphics g(&s.dc);
        StringFormat f;
        f.SetAlignment(c.h);
        f.SetLineAlignment(c.v);
        SolidBrush black(Color(0xFF000000));
        ASSERT_EQ(g.DrawString(L_("25.0%"), -1, &font, PointF(100, 50), &f, &black), Ok);
        RectF box;
        // Measuring takes the same text, font, point and format as drawing, so the box can be held
        // against the ink. The length -1 means that the text runs to its terminating zero.
        ASSERT_EQ(g.MeasureString(L_("25.0%"), -1, &font, PointF(100, 50), &f, &box), Ok);
        const CRect ink = Ink(s.image);
        // An empty ink rectangle would turn the comparisons below into checks against zeros.
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, static_cast<int>(box.X) - 1);
        EXPECT_LE(ink.right, static_cast<int>(box.GetRight()) + 2);
        EXPECT_GE(ink.top, static_cast<int>(box.Y) - 1);
        EXPECT_LE(ink.bottom, static_cast<int>(box.GetBottom()) + 1);
        // The measured box hangs on the point as aligned; the ink keeps a sixth
        // of an em (13 px font: about 2 px) free inside its left and right edges.
        if (c.h == StringAlignmentNear) { EXPECT_FLOAT_EQ(box.X, 100); }
        if (c.h == StringAlignmentFar) { EXPECT_FLOAT_EQ(box.GetRight(), 100); }
        if (c.h == StringAlignmentCenter) { EXPECT_FLOAT_EQ(box.X + box.Width / 2, 100); }
        // 10 points are 13.3 pixels and a sixth of that is about 2, so the ink should begin 2
        // pixels inside the box. The tolerance leaves room for the side bearings of the glyphs.
        EXPECT_NEAR(ink.left, box.X + 2, 2);
        EXPECT_NEAR(ink.right, box.GetRight() - 2, 2);
        if (c.v == StringAlignmentNear) { EXPECT_GE(ink.top, 50); }
        if (c.v == StringAlignmentFar) { EXPECT_LE(ink.bottom, 50); }
        if (c.v == StringAlignmentCenter) { EXPECT_TRUE(ink.top < 50 && ink.bottom > 50); }
    }
}

TEST(GdiplusText, PointsAreMeasuredAt96Dpi) {
    Surface s;
    Graphics g(&s.dc);
    // 9 points * 96 / 72 = 12 pixels, so both fonts must come out the same size, and their
    // measurements are compared without tolerance.
    Font points(L_("Verdana"), 9, FontStyleRegular, UnitPoint);
    Font pixels(L_("Verdana"), 12, FontStyleRegular, UnitPixel);
    RectF a, b;
    g.MeasureString(L_("Systolic"), -1, &points, PointF(0, 0), &a);
    g.MeasureString(L_("Systolic"), -1, &pixels, PointF(0, 0), &b);
    EXPECT_EQ(a.Width, b.Width) << "9 pt is 12 px";
    EXPECT_EQ(a.Height, b.Height);
    Font bold(L_("Verdana"), 9, FontStyleBold, UnitPoint);
    RectF c;
    g.MeasureString(L_("Systolic"), -1, &bold, PointF(0, 0), &c);
    EXPECT_GT(c.Width, a.Width);
}

TEST(GdiplusText, UnknownFamiliesAreNotAvailable) {
    FontFamily missing(L_("Font That Is Not There"));
    EXPECT_FALSE(missing.IsAvailable());
    // A font built on a missing family keeps the failure as its status instead of quietly taking
    // another family. Code that wants a substitute has to ask for one, as the generic sans serif
    // below does.
    Font f(&missing, 10);
    EXPECT_FALSE(f.IsAvailable());
    EXPECT_EQ(f.GetLastStatus(), FontFamilyNotFound);
    Font fallback(FontFamily::GenericSansSerif(), 10);
    EXPECT_TRUE(fallback.IsAvailable());
    FontFamily verdana(L_("Verdana"));
    EXPECT_TRUE(verdana.IsAvailable());
    Surface s;
    Graphics g(&s.dc);
    SolidBrush black(Color(0xFF000000));
    // Drawing with the unusable font reports an error to the caller through the returned status.
    EXPECT_EQ(g.DrawString(L_("x"), -1, &f, PointF(0, 0), &black), InvalidParameter);
}

TEST(GdiplusImages, BmpAndJpgLoadAndDrawUnscaled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage pic(12, 8, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(pic.save(dir.filePath("Logo.bmp"), "BMP"));
    ASSERT_TRUE(pic.save(dir.filePath("photo.jpg"), "JPG", 100));
    // The name has a picture's extension but the content is plain text, so the format error has to
    // come from reading the content. A missing file gives a different status.
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    auto w = [&](const char* name) { return CString::FromUtf8(dir.filePath(name).toStdString()); };

    // The last name differs from the saved file in case only, so loading has to ignore case even
    // on a file system that does not.
    for (const char* name : {"Logo.bmp", "photo.jpg", "LOGO.BMP"}) {
        Image img(w(name));
        ASSERT_EQ(img.GetLastStatus(), Ok) << name;
        EXPECT_EQ(img.GetWidth(), 12u);
        EXPECT_EQ(img.GetHeight(), 8u);
        Surface s(40, 40);
        Graphics g(&s.dc);
        ASSERT_EQ(g.DrawImage(&img, 5, 6), Ok);
        // The 12 by 8 picture drawn at (5, 6) ends at (5 + 12, 6 + 8) = (17, 14), which shows that
        // it was neither scaled nor shifted.
        EXPECT_EQ(Ink(s.image), CRect(5, 6, 17, 14)) << name;
        const QColor c(s.image.pixel(10, 10));
        // JPEG does not keep colours exactly, so the blue is checked within limits.
        EXPECT_LT(c.red(), 16);
        EXPECT_GT(c.blue(), 240);
    }
    EXPECT_EQ(Image(w("missing.bmp")).GetLastStatus(), FileNotFound);
    Image bad(w("junk.bmp"));
    EXPECT_EQ(bad.GetLastStatus(), UnknownImageFormat);
    Surface s;
    Graphics g(&s.dc);
    EXPECT_NE(g.DrawImage(&bad, 0, 0), Ok);
}

TEST(GdiplusGraphics, LogsIntoARecordingDcAndHonoursItsOwnClip) {
    CRecordingDC dc(60, 60);
    // The Graphics receives only the handle, yet its calls have to reach the log of the recording
    // DC behind it.
    Graphics g(dc.GetSafeHdc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush green(Color(0xFF00FF00));
    g.FillPie(&green, 10, 20, 30, 30, 180, 45);
    // The clip keeps x 0 to 19, so of the line from 0 to 59 nothing may appear at x 40. The call
    // is logged once all the same.
    g.SetClip(Rect(0, 0, 20, 60));
    Pen red(Color(0xFFFF0000), 2.0f);
    g.DrawLine(&red, 0, 30, 59, 30);
    g.ResetClip();
    const auto pies = dc.Named("Graphics.FillPie");
    ASSERT_EQ(pies.size(), 1u);
    // Brush colours of this facade are logged as ARGB with the alpha first, unlike the COLORREF
    // values of the plain DC calls.
    EXPECT_EQ(pies[0].args, "brush 0xFF00FF00,10,20,30,30,180,45");
    EXPECT_EQ(dc.Count("Graphics.DrawLine"), 1);
    EXPECT_EQ(QColor(dc.Image().pixel(10, 30)).red(), 255);
    EXPECT_EQ(dc.Image().pixel(40, 30), qRgb(255, 255, 255)) << "clipped away";
}

TEST(GdiplusGraphics, DrawsIntoABitmapAndStartupIsHarmless) {
    ULONG_PTR token = 0;
    GdiplusStartupInput in;
    EXPECT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
    Bitmap bmp(10, 10, PixelFormat32bppRGB);
    {
        // The block ends the Graphics before the bitmap is read back.
        Graphics g(&bmp);
        SolidBrush b(Color(255, 10, 20, 30));
        g.FillRectangle(&b, 0, 0, 5, 5);
    }
    Color c;
    ASSERT_EQ(bmp.GetPixel(2, 2, &c), Ok);
    // The bytes are alpha, red, green, blue: 255, 10, 20, 30 in hex are FF, 0A, 14, 1E. The pixel
    // outside the filled square reads as opaque black, the colour the bitmap started with.
    EXPECT_EQ(c.GetValue(), 0xFF0A141Eu);
    ASSERT_EQ(bmp.GetPixel(7, 7, &c), Ok);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);
    // The cast selects the HDC constructor, since a bare null pointer could match several.
    // Construction goes through, and the missing target shows up as a status when drawing.
    Graphics none(static_cast<HDC>(nullptr));
    Pen p(Color(0xFF000000));
    EXPECT_EQ(none.DrawLine(&p, 0, 0, 1, 1), InvalidParameter);
    GdiplusShutdown(token);
}

}  // namespace
