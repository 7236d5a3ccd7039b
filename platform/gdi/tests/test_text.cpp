// Text output: alignment, ellipsis, wrapping, prefixes, colours, fonts.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/Gdi.h"

namespace {

// Opaque white. QImage::pixel() reports alpha 0xFF for RGB32 images, so the comparison needs all
// four bytes set.
constexpr QRgb kPaper = 0xFFFFFFFF;

// Ink (anything not white) bounding box, [left, right) x [top, bottom); empty when none.
CRect Ink(const QImage& img) {
    // Starts inside out, so the first ink pixel sets all four edges. If right is still negative
    // after the scan, no pixel was found.
    CRect r(1 << 20, 1 << 20, -1, -1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kPaper) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // The + 1 makes right and bottom exclusive, so a box of ink can be compared
                // directly with a text cell's CRect.
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    if (r.right < 0) return CRect();
    return r;
}

// Matches exact colours only. Blended edge pixels would be missed, which is why the counting tests
// draw without antialiasing.
int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) ++n;
    return n;
}

// A white image with a DC and a 16 pixel font ready for drawing. Antialiasing is off by default,
// so glyph pixels have exactly the text colour and images can be compared pixel by pixel. Members
// are destroyed in the order font, dc, image; the destructor detaches first, so the DC has let go
// of the image by then.
struct TextCanvas {
    explicit TextCanvas(int w = 300, int h = 60, BYTE quality = NONANTIALIASED_QUALITY) : image(w, h, QImage::Format_RGB32) {
        image.fill(kPaper);
        dc.AttachImage(&image);
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, quality, 0, u"Verdana");
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
    }
    ~TextCanvas() { dc.Detach(); }
    QImage image;
    CDC dc;
    CFont font;
};

TEST(DrawText, SingleLineAlignmentPlacesTheTextInTheRectangle) {
    const CRect box(20, 10, 280, 50);
    struct Case {
        UINT flags;
        const char* name;
    };
    const Case cases[] = {{DT_LEFT, "left"}, {DT_CENTER, "centre"}, {DT_RIGHT, "right"}};
    for (const auto& c : cases) {
        TextCanvas t;
        CRect r = box;
        const int h = t.dc.DrawText(CString(u"Mean 128"), &r, c.flags | DT_SINGLELINE | DT_VCENTER);
        const CSize ext = t.dc.GetTextExtent(CString(u"Mean 128"));
        // With DT_VCENTER the result runs from the top of the rectangle to the bottom of the text,
        // not just over the text. In this box of height 40, a text 20 high would give (40 - 20) /
        // 2 + 20 = 30.
        EXPECT_EQ(h, (box.Height() - ext.cy) / 2 + ext.cy) << c.name << ": offset to the bottom of the text";
        const CRect ink = Ink(t.image);
        ASSERT_FALSE(ink.IsRectEmpty()) << c.name;
        // The tolerances allow for the blank space glyphs have inside their cells: ink rarely
        // starts exactly at the cell's edge.
        if (c.flags == DT_LEFT) { EXPECT_NEAR(ink.left, box.left, 3) << c.name; }
        if (c.flags == DT_RIGHT) { EXPECT_NEAR(ink.right, box.right, 3) << c.name; }
        if (c.flags == DT_CENTER) { EXPECT_NEAR((ink.left + ink.right) / 2, (box.left + box.right) / 2, 2) << c.name; }
        // The looser limit of 4 is needed because the cell is centred, not the ink, and this text
        // has no descenders to fill the lower part.
        EXPECT_NEAR((ink.top + ink.bottom) / 2, (box.top + box.bottom) / 2, 4) << c.name;
    }
}

TEST(DrawText, EndEllipsisCutsTheTextToTheWidestPrefixThatFits) {
    const CString text(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const CRect box(10, 10, 130, 40);
    TextCanvas t;
    CRect r = box;
    t.dc.DrawText(text, &r, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    int expected = -1;
    // Finds the expected cut independently of DrawText: it tries prefixes from the longest down,
    // measuring each together with its dots, and stops at the first that fits.
    for (int k = text.GetLength(); k >= 0; --k)
        if (t.dc.GetTextExtent(text.Left(k) + u"...").cx <= box.Width()) {
            expected = k;
            break;
        }
    // Both limits matter: with nothing cut, or everything cut, the image comparison below would
    // not test the ellipsis.
    ASSERT_GT(expected, 0);
    ASSERT_LT(expected, text.GetLength());
    TextCanvas ref;
    ref.dc.TextOut(box.left, box.top, text.Left(expected) + u"...");
    // Comparing whole images checks the chosen prefix, the dots and the position at once; without
    // DT_VCENTER the text starts at the top of the box.
    EXPECT_EQ(t.image, ref.image) << "expected \"" << text.Left(expected).ToUtf8() << "...\"";
    EXPECT_LE(Ink(t.image).right, box.right);
}

TEST(DrawText, CalcRectMeasuresSingleLinesAndWrappedParagraphs) {
    TextCanvas t;
    const CSize one = t.dc.GetTextExtent(CString(u"Pulse rate"));
    // Starts too wide and with no height, so DT_CALCRECT has to shrink one side and grow the other
    // while left and top stay put.
    CRect r(5, 5, 500, 5);
    EXPECT_EQ(t.dc.DrawText(CString(u"Pulse rate"), &r, DT_CALCRECT | DT_SINGLELINE), one.cy);
    EXPECT_EQ(r, CRect(5, 5, 5 + one.cx, 5 + one.cy));

    const CString para(u"systolic diastolic pulse mean");
    // Just wide enough for the middle line with 2 pixels to spare, so the four words have to break
    // into three lines.
    const int narrow = t.dc.GetTextExtent(CString(u"diastolic pulse")).cx + 2;
    CRect w(0, 0, narrow, 0);
    const int h = t.dc.DrawText(para, &w, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, 3 * one.cy) << "systolic / diastolic pulse / mean";
    EXPECT_EQ(w.Height(), h);
    EXPECT_LE(w.Width(), narrow);

    CRect lines(0, 0, 400, 0);
    // "\r\n" counts as one break, as a lone "\n" does; counting the two characters separately
    // would give four lines. The width is that of the widest line.
    EXPECT_EQ(t.dc.DrawText(CString(u"one\r\ntwo\nthree"), &lines, DT_CALCRECT), 3 * one.cy);
    EXPECT_EQ(lines.Width(), t.dc.GetTextExtent(CString(u"three")).cx);
}

TEST(DrawText, WordBreakDrawsEachLineInsideTheRectangle) {
    TextCanvas t(200, 120);
    const CRect box(10, 10, 110, 110);
    CRect r = box;
    t.dc.DrawText(CString(u"Night readings are shown as filled dots"), &r, DT_WORDBREAK | DT_CENTER);
    const CRect ink = Ink(t.image);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    // Two lines cannot ink more than two line heights, so passing this proves at least three
    // lines.
    EXPECT_GT(ink.Height(), 2 * t.dc.GetTextExtent(CString(u"N")).cy) << "more than two lines";
}

TEST(DrawText, PrefixAmpersandIsHiddenUnlessNoPrefix) {
    TextCanvas t;
    // Three cases: a single ampersand is hidden, DT_NOPREFIX shows it, and a doubled one shows as
    // one.
    CRect a(0, 0, 300, 0), b(0, 0, 300, 0), c(0, 0, 300, 0);
    t.dc.DrawText(CString(u"&Open"), &a, DT_CALCRECT | DT_SINGLELINE);
    t.dc.DrawText(CString(u"&Open"), &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    t.dc.DrawText(CString(u"A&&B"), &c, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a.Width(), t.dc.GetTextExtent(CString(u"Open")).cx);
    EXPECT_EQ(b.Width(), t.dc.GetTextExtent(CString(u"&Open")).cx);
    EXPECT_EQ(c.Width(), t.dc.GetTextExtent(CString(u"A&B")).cx);

    // Wrapping measures the text as shown: prefixes take no room.
    const int room = t.dc.GetTextExtent(CString(u"Open data")).cx;
    // The width fits the visible text exactly. If the ampersands were measured, "data" would wrap
    // and the two heights would differ.
    CRect w1(0, 0, room, 0), w2(0, 0, room, 0);
    EXPECT_EQ(t.dc.DrawText(CString(u"&Open d&ata"), &w1, DT_CALCRECT | DT_WORDBREAK),
              t.dc.DrawText(CString(u"Open data"), &w2, DT_CALCRECT | DT_WORDBREAK));
    EXPECT_EQ(w1, w2);
}

TEST(TextOut, ColourAndBackgroundMode) {
    const QRgb red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0);
    TextCanvas opaque;
    opaque.dc.SetBkMode(OPAQUE);
    opaque.dc.SetBkColor(RGB(255, 255, 0));
    opaque.dc.SetTextColor(RGB(255, 0, 0));
    opaque.dc.TextOut(10, 10, CString(u"SpO2 Event"));
    const CSize ext = opaque.dc.GetTextExtent(CString(u"SpO2 Event"));
    const int red1 = Count(opaque.image, red);
    EXPECT_GT(red1, 20);
    // Without antialiasing each pixel of the cell is either text red or background yellow, so the
    // two counts add up to its area.
    EXPECT_EQ(Count(opaque.image, yellow) + red1, ext.cx * ext.cy) << "the whole text cell is painted";
    EXPECT_EQ(Ink(opaque.image), CRect(10, 10, 10 + ext.cx, 10 + ext.cy));

    TextCanvas clear;
    // The canvas is in TRANSPARENT mode from its constructor, so this background colour must not
    // appear.
    clear.dc.SetBkColor(RGB(255, 255, 0));
    clear.dc.SetTextColor(RGB(255, 0, 0));
    clear.dc.TextOut(10, 10, CString(u"SpO2 Event"));
    EXPECT_EQ(Count(clear.image, yellow), 0);
    EXPECT_EQ(Count(clear.image, red), red1) << "the same glyph pixels, no background";
}

TEST(TextOut, AlignmentFlagsMoveTheReferencePoint) {
    TextCanvas t;
    const CString s(u"120");
    const CSize ext = t.dc.GetTextExtent(s);
    TEXTMETRIC tm;
    ASSERT_TRUE(t.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, ext.cy);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // An opaque background makes the whole text cell count as ink, so Ink() returns the cell
    // itself and the positions can be checked exactly.
    t.dc.SetBkMode(OPAQUE);
    t.dc.SetBkColor(RGB(0, 0, 255));
    t.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    t.dc.TextOut(200, 50, s);
    // The reference point is the cell's exclusive bottom right corner: the last painted pixel is
    // at (199, 49).
    EXPECT_EQ(Ink(t.image), CRect(200 - ext.cx, 50 - ext.cy, 200, 50));
    t.image.fill(kPaper);
    t.dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    t.dc.TextOut(20, 40, s);
    // The baseline lies at y = 40, so the cell reaches up by the ascent and down by the descent.
    EXPECT_EQ(Ink(t.image), CRect(20, 40 - tm.tmAscent, 20 + ext.cx, 40 + tm.tmDescent));
}

TEST(Fonts, FacesOfTheOtherPlatformResolveToInstalledFamilies) {
    struct Case {
        const char16_t* face;
        const char* family;
    };
    // The lower case "times new roman" shows that case is ignored. An unknown or empty face falls
    // back to DejaVu Sans, and an installed family keeps its own name.
    const Case cases[] = {
        {u"Verdana", "DejaVu Sans"},          {u"times new roman", "DejaVu Serif"},
        {u"宋体", "Noto Serif CJK SC"},        {u"新宋体", "Noto Serif CJK SC"},
        {u"MS Sans Serif", "DejaVu Sans"},    {u"Arial", "DejaVu Sans"},
        {u"Tahoma", "DejaVu Sans"},           {u"No Such Face 123", "DejaVu Sans"},
        {u"", "DejaVu Sans"},                 {u"Noto Sans CJK SC", "Noto Sans CJK SC"},
    };
    for (const auto& c : cases) EXPECT_EQ(SubstituteFaceName(CString(c.face)).ToUtf8(), c.family) << CString(c.face).ToUtf8();
}

TEST(Fonts, ChineseTextDrawsRealGlyphs) {
    // Missing glyphs would all draw the same box; real ones differ.
    auto draw = [](const char16_t* s) {
        TextCanvas t(60, 40, ANTIALIASED_QUALITY);
        CFont song;
        song.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, u"宋体");
        t.dc.SelectObject(&song);
        t.dc.TextOut(5, 5, CString(s));
        // song is declared after the canvas and so destroyed before it; selecting the canvas font
        // back keeps the DC from holding a font that is gone.
        t.dc.SelectObject(&t.font);
        return t.image.copy();
    };
    const QImage a = draw(u"血"), b = draw(u"压");
    // Makes sure something was drawn, so that the difference below is not one between a glyph and
    // a blank image.
    EXPECT_FALSE(Ink(a).IsRectEmpty());
    EXPECT_NE(a, b);
}

TEST(Fonts, HeightsInPixelsAndPoints) {
    TextCanvas t;
    CFont point;
    ASSERT_TRUE(point.CreatePointFont(100, u"Arial", &t.dc));
    // 100 tenths of a point are 10 pt, and 10 * 96 / 72 = 13.3, rounded to 13.
    EXPECT_EQ(point.LogFont().lfHeight, -13) << "10 pt at 96 dpi";
    CFont cell;
    cell.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    t.dc.SelectObject(&cell);
    EXPECT_NEAR(t.dc.GetTextExtent(CString(u"Ag")).cy, 20, 1) << "a positive height is the cell height";
    CFont chars;
    chars.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    t.dc.SelectObject(&chars);
    // The cell adds the font's internal leading to the character height, so it comes out taller
    // than the 20 asked for.
    EXPECT_GT(t.dc.GetTextExtent(CString(u"Ag")).cy, 20) << "a negative height is the character height";
    // The DC hands back the very object that was selected, not a copy, so the pointers can be
    // compared.
    EXPECT_EQ(t.dc.GetCurrentFont(), &chars);
}

TEST(Fonts, AWindowFontBecomesALogicalFont) {
    QFont q(QStringLiteral("DejaVu Serif"));
    q.setPixelSize(15);
    q.setBold(true);
    q.setItalic(true);
    CFont f;
    ASSERT_TRUE(f.CreateFromQFont(q));
    EXPECT_EQ(f.LogFont().lfHeight, -15);
    EXPECT_EQ(f.LogFont().lfWeight, FW_BOLD);
    EXPECT_EQ(f.LogFont().lfItalic, 1);
    EXPECT_EQ(CString(f.LogFont().lfFaceName), CString(u"DejaVu Serif"));
    const QFont back = f.ToQFont();
    EXPECT_EQ(back.pixelSize(), 15);
    EXPECT_EQ(back.families().value(0), QStringLiteral("DejaVu Serif"));
    QFont pt(QStringLiteral("DejaVu Sans"), 9);
    CFont g;
    ASSERT_TRUE(g.CreateFromQFont(pt));
    // A font set in points has no pixel size of its own, so the height is worked out from the
    // screen: 9 * 96 / 72 = 12.
    EXPECT_EQ(g.LogFont().lfHeight, -12) << "9 pt on a 96 dpi screen";
    EXPECT_FALSE(g.CreateFromQFont(pt)) << "a created font is not created again";
}

}  // namespace
