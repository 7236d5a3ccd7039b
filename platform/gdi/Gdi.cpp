/*
 * Carries out GDI-style drawing calls on Qt. Pens, brushes, fonts, bitmaps and regions hold plain
 * values; selecting a pen, brush or font copies its values into the DC's state, and drawing calls
 * put that state's mapping and clip on the painter through Prepare. Attaching a device, painter or
 * image, or making a memory DC, sets the target, and Detach releases it; a printer DC has no
 * painter until StartDoc. Drawing calls are also logged as text when a recorder is set, and shapes
 * and text on a DC without a painter succeed without drawing. Clips are kept in device units.
 */
#include "platform/gdi/Gdi.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Printing.h"

// ============================================================================
// colours, faces and fonts
// ============================================================================

QColor QColorFromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Drops the alpha of the colour, because a COLORREF holds only red, green and blue.
COLORREF ColorRefFromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace {

QString Q(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }
CString C(const QString& s) { return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size())); }

// One row of the face table: a face name asked for and the family that stands in for it. Names are
// compared without regard to case but in full, so "Arial Black" does not hit the row for "Arial".
struct FaceRule {
    const char16_t* face;
    const char* family;
};

// Faces the drawing code and dialogs name, mapped to families installed with
// the program's fonts (DejaVu, Noto CJK).
const FaceRule kFaceRules[] = {
    {u"Verdana", "DejaVu Sans"},
    {u"Arial", "DejaVu Sans"},
    {u"Tahoma", "DejaVu Sans"},
    {u"Helvetica", "DejaVu Sans"},
    {u"MS Sans Serif", "DejaVu Sans"},
    {u"Microsoft Sans Serif", "DejaVu Sans"},
    {u"MS Shell Dlg", "DejaVu Sans"},
    {u"MS Shell Dlg 2", "DejaVu Sans"},
    {u"Segoe UI", "DejaVu Sans"},
    {u"System", "DejaVu Sans"},
    {u"Times New Roman", "DejaVu Serif"},
    {u"Times", "DejaVu Serif"},
    {u"MS Serif", "DejaVu Serif"},
    {u"Georgia", "DejaVu Serif"},
    {u"Courier New", "DejaVu Sans Mono"},
    {u"Courier", "DejaVu Sans Mono"},
    {u"Consolas", "DejaVu Sans Mono"},
    {u"Lucida Console", "DejaVu Sans Mono"},
    {u"Fixedsys", "DejaVu Sans Mono"},
    {u"Terminal", "DejaVu Sans Mono"},
    {u"宋体", "Noto Serif CJK SC"},
    {u"新宋体", "Noto Serif CJK SC"},
    {u"SimSun", "Noto Serif CJK SC"},
    {u"NSimSun", "Noto Serif CJK SC"},
    {u"仿宋", "Noto Serif CJK SC"},
    {u"FangSong", "Noto Serif CJK SC"},
    {u"黑体", "Noto Sans CJK SC"},
    {u"SimHei", "Noto Sans CJK SC"},
    {u"微软雅黑", "Noto Sans CJK SC"},
    {u"Microsoft YaHei", "Noto Sans CJK SC"},
    {u"楷体", "Noto Serif CJK SC"},
    {u"KaiTi", "Noto Serif CJK SC"},
    {u"细明体", "Noto Serif CJK TC"},
    {u"新细明体", "Noto Serif CJK TC"},
    {u"MingLiU", "Noto Serif CJK TC"},
    {u"PMingLiU", "Noto Serif CJK TC"},
};

constexpr const char* kDefaultFamily = "DejaVu Sans";
// Set as the second family of the fonts made here, so Qt can take Chinese characters from it when
// the first family has no glyph for them.
constexpr const char* kCjkFallback = "Noto Sans CJK SC";

// The family list is read once, at the first call with an application object, and kept for the
// life of the process. Fonts registered after that call are not seen, so the program's own fonts
// must be loaded before a face is looked up.
bool FamilyInstalled(const QString& family) {
    if (!QGuiApplication::instance()) return true;  // no font database: trust the table
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

}  // namespace

// Tells whether a face can be honoured without falling back to the default family. Unlike
// SubstituteFaceName, it judges a face found in the table by its mapped family alone, even if a
// font of the face's own name is installed.
bool kvgdi::FaceResolves(const CString& face) {
    CString f(face);
    f.Trim();
    if (f.IsEmpty()) return false;
    for (const auto& r : kFaceRules)
        if (f.CompareNoCase(r.face) == 0) return FamilyInstalled(QString::fromUtf8(r.family));
    return FamilyInstalled(Q(f));
}

// Tries in turn the mapped family, the face itself and the default family. "Arial" gives "DejaVu
// Sans" if that is installed; otherwise an installed Arial is used under its own name. A blank
// name gives the default at once, and the default is returned without checking that it is there.
CString SubstituteFaceName(const CString& face) {
    CString f(face);
    f.Trim();
    if (f.IsEmpty()) return CString::FromUtf8(kDefaultFamily);
    for (const auto& r : kFaceRules) {
        if (f.CompareNoCase(r.face) == 0) {
            const QString fam = QString::fromUtf8(r.family);
            if (FamilyInstalled(fam)) return C(fam);
            break;
        }
    }
    if (FamilyInstalled(Q(f))) return f;
    return CString::FromUtf8(kDefaultFamily);
}

namespace {

// Turns a LOGFONT height into the pixel size Qt wants. A negative height already is the em size,
// so -12 gives 12; zero picks 12; a positive one is measured. The result is at least 1, as Qt
// rejects a pixel size of zero or less.
int EmPixelsForLogHeight(const QFont& base, LONG height) {
    if (height < 0) return std::max(1, static_cast<int>(-height));
    if (height == 0) return 12;
    // A positive height is the whole cell (ascent + descent): find the em size that gives it.
    QFont f(base);
    // The font is measured once at the cell height itself, and the result is scaled on the
    // assumption that the cell grows in step with the em. For height 16, a measured cell of 19
    // gives 16 * 16 / 19 = 13.47, so 13.
    f.setPixelSize(static_cast<int>(height));
    const QFontMetricsF m(f);
    const double cell = m.ascent() + m.descent();
    if (cell <= 0) return static_cast<int>(height);
    return std::max(1, static_cast<int>(std::lround(height * height / cell)));
}

}  // namespace

// Builds the Qt font for a LOGFONT. Width, escapement, orientation, character set and pitch are
// not used here; TextOut applies the escapement itself when it draws.
QFont QFontFromLogFont(const LOGFONT& lf) {
    const CString face = SubstituteFaceName(CString(lf.lfFaceName));
    QFont f;
    f.setFamilies({Q(face), QString::fromUtf8(kCjkFallback)});
    // The families have to be set before this line, since a positive height is measured with the
    // metrics of this very font.
    f.setPixelSize(EmPixelsForLogHeight(f, lf.lfHeight));
    // Zero or less becomes 400, the normal weight; other values are kept within the 1 to 1000 that
    // Qt accepts.
    const int w = lf.lfWeight <= 0 ? 400 : std::clamp<int>(lf.lfWeight, 1, 1000);
    f.setWeight(static_cast<QFont::Weight>(w));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    // With kerning off, the space between two letters does not depend on the pair, which matches
    // GDI's plain text output.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// ============================================================================
// objects
// ============================================================================

namespace kvgdi {

// Prints the COLORREF as it is stored, with blue in the high byte and red in the low one, so
// RGB(255, 0, 0) reads 0x0000FF. Bits above the 24 colour bits are dropped.
std::string Hex(COLORREF c) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return b;
}

std::string Utf8(const CString& s) { return s.ToUtf8(); }

const char* PenStyleName(int s) {
    switch (s & PS_STYLE_MASK) {
        case PS_SOLID: return "PS_SOLID";
        case PS_DASH: return "PS_DASH";
        case PS_DOT: return "PS_DOT";
        case PS_DASHDOT: return "PS_DASHDOT";
        case PS_DASHDOTDOT: return "PS_DASHDOTDOT";
        case PS_NULL: return "PS_NULL";
        case PS_INSIDEFRAME: return "PS_INSIDEFRAME";
    }
    return "PS_?";
}

}  // namespace kvgdi

using namespace kvgdi;

// Returns the object to its uncreated state, after which a Create call works on it again. Stock
// objects refuse, because they are shared by the whole process, and so does an object that was not
// created or is already deleted.
BOOL CGdiObject::DeleteObject() {
    if (m_stock || !m_created) return FALSE;
    Reset();
    m_created = false;
    return TRUE;
}

// Like the other Create calls, fails on an object that already holds something; DeleteObject has
// to come first. A negative width becomes 0, and 0 and 1 both draw as a one-pixel line.
BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    if (m_created) return FALSE;
    m_style = style & PS_STYLE_MASK;
    m_width = std::max(0, width);
    m_colour = colour & 0xFFFFFF;
    m_created = true;
    return TRUE;
}

// Only the x part of the width counts; the y part is ignored.
BOOL CPen::CreatePenIndirect(const LOGPEN* lp) {
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : FALSE;
}

std::string CPen::Describe() const {
    return std::string("pen ") + PenStyleName(m_style) + " " + std::to_string(m_width) + " " + Hex(m_colour);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    if (m_created) return FALSE;
    m_style = BS_SOLID;
    m_colour = colour & 0xFFFFFF;
    m_created = true;
    return TRUE;
}

// Hatch numbers run without gaps from HS_HORIZONTAL to HS_DIAGCROSS and later index the style
// table of MakeQBrush, so a number outside that range is refused.
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF colour) {
    if (m_created || hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return FALSE;
    m_style = BS_HATCHED;
    m_hatch = hatch;
    m_colour = colour & 0xFFFFFF;
    m_created = true;
    return TRUE;
}

// Supports solid, hatched and null brushes. Another style, such as a pattern brush, returns FALSE
// and leaves the object uncreated.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb || m_created) return FALSE;
    if (lb->lbStyle == BS_SOLID) return CreateSolidBrush(lb->lbColor);
    if (lb->lbStyle == BS_HATCHED) return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    if (lb->lbStyle == BS_NULL) {
        m_style = BS_NULL;
        m_created = true;
        return TRUE;
    }
    return FALSE;
}

std::string CBrush::Describe() const {
    if (m_style == BS_NULL) return "brush null";
    if (m_style == BS_HATCHED) return "brush hatch " + std::to_string(m_hatch) + " " + Hex(m_colour);
    return "brush " + Hex(m_colour);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    CopyFaceName(lf, faceName);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    if (!lf || m_created) return FALSE;
    m_lf = *lf;
    // The caller's face name may fill the whole array; forcing the last unit to zero keeps later
    // reads of it as a string inside the array.
    m_lf.lfFaceName[LF_FACESIZE - 1] = 0;
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName, CDC* dc) {
    LOGFONT lf;
    lf.lfHeight = pointSizeTenths;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(lf, faceName);
    return CreatePointFontIndirect(&lf, dc);
}

// On entry lfHeight holds tenths of a point, so 90 means 9 points: 12 pixels at 96 dpi and 38 at
// 300. The pixels are stored as a negative height so that they are read as an em size. Without a
// DC, 96 dpi is assumed.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
    if (!lf) return FALSE;
    LOGFONT l = *lf;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // Tenths of a point to pixels, rounded, as a character height (negative).
    const long long num = static_cast<long long>(l.lfHeight) * dpi;
    // The divisor is 72 points to the inch times ten, and half of it is added first to round to
    // the nearest pixel. 110 tenths at 96 dpi give (10560 + 360) / 720 = 15, where plain division
    // would give 14. The sign of the input is ignored.
    const LONG px = static_cast<LONG>((std::llabs(num) + 360) / 720);
    l.lfHeight = -px;
    return CreateFontIndirect(&l);
}

BOOL CFont::CreateFromQFont(const QFont& font) {
    LOGFONT lf;
    int px = font.pixelSize();
    // pixelSize is -1 when the font was sized in points; the points are then converted at 96 dpi,
    // so 9 points become 12 pixels.
    if (px <= 0) px = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    lf.lfHeight = -std::max(1, px);
    lf.lfWeight = static_cast<LONG>(font.weight());
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The first entry of the family list is taken; family() fills in when the list is empty.
    const QString family = font.families().value(0, font.family());
    CopyFaceName(lf, reinterpret_cast<const char16_t*>(family.utf16()));
    return CreateFontIndirect(&lf);
}

// Returns the size of the structure on success, as GetObject does, and 0 without touching the
// target when there is no font.
int CFont::GetLogFont(LOGFONT* lf) const {
    if (!lf || !m_created) return 0;
    *lf = m_lf;
    return sizeof(LOGFONT);
}

QFont CFont::ToQFont() const { return QFontFromLogFont(m_lf); }

std::string CFont::Describe() const {
    return "font " + Utf8(CString(m_lf.lfFaceName)) + " " + std::to_string(m_lf.lfHeight) + " " +
           std::to_string(m_lf.lfWeight) + (m_lf.lfItalic ? " italic" : "") + (m_lf.lfUnderline ? " underline" : "");
}

namespace {

// Makes the pixel store of a new bitmap: 32 bits without alpha, cleared to black, and at least 1 x
// 1 pixel because a QImage without an area is null.
QImage NewImage(int w, int h) {
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setDotsPerMeterX(3780);  // 96 dpi, the logical inch of screen DCs
    img.setDotsPerMeterY(3780);
    return img;
}

}  // namespace

// The DC is not consulted: the bitmap is RGB32 whatever it is to be compatible with. An image that
// could not be allocated shows up as null, and the object then stays uncreated.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (m_created || width <= 0 || height <= 0) return FALSE;
    m_image = std::make_shared<QImage>(NewImage(width, height));
    if (m_image->isNull()) {
        m_image.reset();
        return FALSE;
    }
    m_created = true;
    return TRUE;
}

// Converting to RGB32 gives bitmaps one pixel layout and drops an alpha channel. The resolution
// the source carries is replaced by the 96 dpi that NewImage also uses.
BOOL CBitmap::CreateFromImage(const QImage& image) {
    if (m_created || image.isNull()) return FALSE;
    QImage img = image.convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    m_image = std::make_shared<QImage>(std::move(img));
    m_created = true;
    return TRUE;
}

// A missing or undecodable file gives a null image and FALSE; an object already in use is refused
// by CreateFromImage.
BOOL CBitmap::LoadFromFile(const CString& path) {
    QImage img(ResolvePathCase(Q(path)));
    if (img.isNull()) return FALSE;
    return CreateFromImage(img);
}

CSize CBitmap::GetBitmapDimension() const { return m_image ? CSize(m_image->width(), m_image->height()) : CSize(); }

// A bitmap without pixels yields a null image that outlives the call, so the reference is valid
// and the caller can test isNull.
const QImage& CBitmap::Image() const {
    static const QImage empty;
    return m_image ? *m_image : empty;
}

QImage& CBitmap::Image() {
    static QImage empty;
    return m_image ? *m_image : empty;
}

std::string CBitmap::Describe() const {
    const CSize s = GetBitmapDimension();
    return "bitmap " + std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

// ---- regions ----------------------------------------------------------------------

namespace {

// Turns GDI edges into a QRect, sorting them first. The right and bottom edges are outside the
// area: (10, 0, 4, 5) becomes x 4, y 0, width 6, height 5, covering columns 4 to 9. Equal edges
// give an empty rectangle.
QRect QR(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

QPolygon QPoly(const POINT* pts, int n) {
    QPolygon p;
    p.reserve(n);
    for (int i = 0; i < n; ++i) p << QPoint(pts[i].x, pts[i].y);
    return p;
}

// Hatches index the table in the order of the HS_ numbers, so its entries must not be reordered.
// The clamp keeps a stray number inside the six entries, and a style that is neither null nor
// hatched counts as solid.
QBrush MakeQBrush(UINT style, int hatch, COLORREF colour) {
    if (style == BS_NULL) return QBrush(Qt::NoBrush);
    const QColor c = QColorFromColorRef(colour);
    if (style == BS_HATCHED) {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(c, styles[std::clamp(hatch, 0, 5)]);
    }
    return QBrush(c);
}

QBrush BrushOf(const CBrush& b) { return MakeQBrush(b.Style(), b.Hatch(), b.Colour()); }

// Translates a Qt region into the GDI result codes that clip and region calls return: no area, one
// rectangle, or several.
int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    if (m_created) return FALSE;
    m_region = QRegion(QR(left, top, right, bottom));
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : FALSE; }

// Only WINDING selects the winding rule; another value is taken as ALTERNATE. Two points are
// accepted, though they enclose no area.
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (m_created || !points || count < 2) return FALSE;
    m_region = QRegion(QPoly(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_created = true;
    return TRUE;
}

// The receiver must already be created, since its region is replaced. It may also be one of the
// operands, because the result is computed before it is assigned. An ERROR return leaves the old
// region in place.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!m_created || !a || !a->m_created) return ERROR;
    // A copy needs only the first operand, so b may be null here; the other modes require both.
    if (mode == RGN_COPY) {
        m_region = a->m_region;
        return RegionKind(m_region);
    }
    if (!b || !b->m_created) return ERROR;
    switch (mode) {
        case RGN_AND: m_region = a->m_region.intersected(b->m_region); break;
        case RGN_OR: m_region = a->m_region.united(b->m_region); break;
        case RGN_XOR: m_region = a->m_region.xored(b->m_region); break;
        case RGN_DIFF: m_region = a->m_region.subtracted(b->m_region); break;
        default: return ERROR;
    }
    return RegionKind(m_region);
}

BOOL CRgn::PtInRegion(int x, int y) const { return m_created && m_region.contains(QPoint(x, y)); }

// Rebuilds right and bottom from left plus width and top plus height, because QRect::right() names
// the last column inside: for columns 10 to 19 it gives 19, while the RECT must say 20. An empty
// region gives a zero RECT and NULLREGION.
int CRgn::GetRgnBox(LPRECT rect) const {
    if (!m_created || !rect) return ERROR;
    const QRect b = m_region.boundingRect();
    if (m_region.isEmpty()) {
        *rect = RECT{};
    } else {
        *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    }
    return RegionKind(m_region);
}

std::string CRgn::Describe() const {
    const QRect b = m_region.boundingRect();
    return "region " + std::to_string(b.left()) + "," + std::to_string(b.top()) + "," +
           std::to_string(b.left() + b.width()) + "," + std::to_string(b.top() + b.height());
}

// ---- recorder --------------------------------------------------------------------

std::vector<DrawCall> CDrawRecorder::Named(const std::string& name) const {
    std::vector<DrawCall> r;
    for (const auto& c : m_calls)
        if (c.name == name) r.push_back(c);
    return r;
}

int CDrawRecorder::Count(const std::string& name) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [&](const DrawCall& c) { return c.name == name; }));
}

std::string CDrawRecorder::Log() const {
    std::string s;
    for (const auto& c : m_calls) s += c.ToString() + "\n";
    return s;
}

// ============================================================================
// stock objects
// ============================================================================

struct GdiStock {
    CPen whitePen, blackPen, nullPen;
    CBrush white, ltgray, gray, dkgray, black, null;
    CFont system, gui, fixed;
    CBitmap bitmap;

    // Builds the pens, brushes and fonts through the ordinary Create calls and marks the objects
    // as stock at the end, which makes DeleteObject refuse them from then on.
    GdiStock() {
        whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        nullPen.CreatePen(PS_NULL, 0, 0);
        white.CreateSolidBrush(RGB(255, 255, 255));
        ltgray.CreateSolidBrush(RGB(192, 192, 192));
        gray.CreateSolidBrush(RGB(128, 128, 128));
        dkgray.CreateSolidBrush(RGB(64, 64, 64));
        black.CreateSolidBrush(RGB(0, 0, 0));
        LOGBRUSH lb;
        lb.lbStyle = BS_NULL;
        null.CreateBrushIndirect(&lb);
        LOGFONT lf;
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        CopyFaceName(lf, u"MS Shell Dlg");
        system.CreateFontIndirect(&lf);
        gui.CreateFontIndirect(&lf);
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        CopyFaceName(lf, u"Courier New");
        fixed.CreateFontIndirect(&lf);
        // The bitmap that a new memory DC holds. TargetBitmap recognises it by its shared pixels
        // and starts no painter on it.
        bitmap.m_image = std::make_shared<QImage>(NewImage(1, 1));
        bitmap.m_created = true;
        for (CGdiObject* o : std::initializer_list<CGdiObject*>{&whitePen, &blackPen, &nullPen, &white, &ltgray, &gray,
                                                                 &dkgray, &black, &null, &system, &gui, &fixed, &bitmap})
            o->m_stock = true;
    }
    static GdiStock& Get() {
        // Created on first use, so a DC built during static initialisation already finds the stock
        // objects ready.
        static GdiStock s;
        return s;
    }
};

// ============================================================================
// the device context
// ============================================================================

struct DcState {
    // What SaveDC keeps, as one copyable value. The pen, brush and font pointers serve to hand
    // back the earlier selection, while drawing reads the values copied beside them.
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    CBitmap* bitmap = nullptr;
    int penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF penColour = 0;
    UINT brushStyle = BS_SOLID;
    int hatch = 0;
    COLORREF brushColour = 0xFFFFFF;
    LOGFONT lf{};
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
    int polyFill = ALTERNATE;
    int mapMode = MM_TEXT;
    QPoint winOrg{0, 0}, vpOrg{0, 0};
    // Extents of 1 by 1 mean no scaling. They cannot become zero, because SetWindowExt and
    // SetViewportExt turn zero away.
    QSize winExt{1, 1}, vpExt{1, 1};
    QPoint cur{0, 0};
    // Has to be checked before the region: an empty region with hasClip set means that everything
    // is clipped away, not that there is no clip.
    bool hasClip = false;
    QRegion clip;  // device units
};

struct CDC::Impl {
    // The target for sizes and font metrics. image is set beside it only when the pixels can be
    // read back, which GetPixel and StretchBlt depend on.
    QPaintDevice* device = nullptr;
    QImage* image = nullptr;
    // Shared with the selected CBitmap, so the pixels stay alive for as long as the DC targets
    // them.
    std::shared_ptr<QImage> bitmapPixels;
    // own is the painter this DC started and must end. painter is the one in use: either own or,
    // when external is set, one lent by a caller.
    std::unique_ptr<QPainter> own;
    QPainter* painter = nullptr;
    bool external = false;
    bool memory = false;
    std::unique_ptr<QPrinter> printer;
    QPrinter* borrowed = nullptr;  // a printer someone else owns (a print preview's)
    QPrinter* Printer() const { return printer ? printer.get() : borrowed; }
    bool inDoc = false;
    // Pages begun in the current document; StartPage uses it to recognise the first one.
    int pages = 0;
    DcState st;
    std::vector<DcState> saved;

    // Ends the DC's own painter, which has to happen before the device under it goes away. An
    // external painter is left in place, since Detach gives it back.
    void EndOwn() {
        Unprepared();
        if (own) {
            if (own->isActive()) own->end();
            own.reset();
        }
        if (!external) painter = nullptr;
    }

    // Starts a fresh painter on a device, ending the earlier one first. On failure the DC is left
    // without a painter, and CanPaint then reports false.
    bool Begin(QPaintDevice* dev) {
        EndOwn();
        Unprepared();
        own = std::make_unique<QPainter>();
        if (!own->begin(dev)) {
            own.reset();
            painter = nullptr;
            return false;
        }
        painter = own.get();
        return true;
    }

    // Maps logical to device units: subtract the window origin, scale by viewport over window
    // extent, add the viewport origin. With window extent 1000 x 1000, viewport extent 200 x -100
    // and viewport origin (0, 100), the scales are 0.2 and -0.1, and the point (500, 500) lands on
    // (100, 50).
    QTransform Xform() const {
        const DcState& s = st;
        if (s.mapMode == MM_TEXT) return QTransform::fromTranslate(s.vpOrg.x() - s.winOrg.x(), s.vpOrg.y() - s.winOrg.y());
        double sx = s.winExt.width() ? double(s.vpExt.width()) / s.winExt.width() : 1.0;
        double sy = s.winExt.height() ? double(s.vpExt.height()) / s.winExt.height() : 1.0;
        // Both axes take the smaller scale but keep their own sign, so 0.2 and -0.1 become 0.1 and
        // -0.1. Shapes keep their proportions and an upward y axis stays upward.
        if (s.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = sx < 0 ? -m : m;
            sy = sy < 0 ? -m : m;
        }
        return QTransform(sx, 0, 0, sy, s.vpOrg.x() - s.winOrg.x() * sx, s.vpOrg.y() - s.winOrg.y() * sy);
    }

    // What Prepare last put on the painter. A run of calls under one clip
    // and mapping sets them once: a clip costs the paint engine an allocation
    // and a pass over the region every time it is set. Forgotten whenever
    // anyone else may have changed the painter (Unprepared).
    mutable const QPainter* preparedOn = nullptr;
    mutable bool preparedHasClip = false;
    mutable QRegion preparedClip;
    mutable QTransform preparedXform;

    // Must be called by whatever changes the painter's clip outside Prepare, or the next call
    // would trust a stale record. It also covers a new painter that happens to get the address of
    // an old one.
    void Unprepared() const { preparedOn = nullptr; }

    // Puts the DC's transform, clip and pixel rules onto the painter.
    void Prepare() const {
        QPainter* p = painter;
        const QTransform x = Xform();
        // The painter's own clip flag and transform are compared as well, so text that rotated the
        // painter is noticed without Unprepared. A different region put on the painter is not
        // noticed this way.
        const bool same = preparedOn == p && preparedHasClip == st.hasClip && p->hasClipping() == st.hasClip &&
                          (!st.hasClip || preparedClip == st.clip) && p->worldTransform() == x;
        if (!same) {
            // The clip is kept in device units, so it is set under the identity transform; the
            // DC's mapping goes on afterwards.
            p->setWorldTransform(QTransform());
            if (st.hasClip) p->setClipRegion(st.clip);
            else p->setClipping(false);
            p->setWorldTransform(x);
            preparedOn = p;
            preparedHasClip = st.hasClip;
            preparedClip = st.hasClip ? st.clip : QRegion();
            preparedXform = x;
        }
        // These are set even if mapping and clip are unchanged, since an external painter arrives
        // with hints and modes of its own.
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setBackgroundMode(Qt::TransparentMode);
    }

    // The Qt pens, brush and font of the selected objects, made again only
    // when the selection changes what they are (each costs an allocation).
    struct PenKey {
        // A style of -1 matches no selected pen, so the first MakePen builds one.
        int style = -1, width = 0;
        COLORREF colour = 0;
        bool operator==(const PenKey&) const = default;
    };
    mutable PenKey penKey;
    mutable QPen pen;
    // CLR_INVALID marks an empty cache. It cannot equal a stored colour, because those are masked
    // to 24 bits when they are set.
    mutable COLORREF thinColour = CLR_INVALID, gapColour = CLR_INVALID, textColour = CLR_INVALID;
    mutable QPen thinPen, gapPen, textPen;
    mutable UINT brushKeyStyle = 0xFFFFFFFF;
    mutable int brushKeyHatch = 0;
    mutable COLORREF brushKeyColour = 0;
    mutable QBrush brush;
    mutable bool fontValid = false;
    mutable LOGFONT fontKey{};
    mutable QFont font;
    // Scratch of the line calls and the thin-line rasteriser, kept for its
    // capacity.
    mutable QPolygon points, onPixels, offPixels;
    // Copies the caller's points into the scratch polygon. The next Points call overwrites what
    // the returned reference shows, so use it before then.
    const QPolygon& Points(const POINT* pts, int n) const {
        points.resize(n);
        QPoint* out = points.data();
        for (int i = 0; i < n; ++i) out[i] = QPoint(pts[i].x, pts[i].y);
        return points;
    }

    const QPen& MakePen() const {
        const PenKey key{st.penStyle, st.penWidth, st.penColour};
        if (!(key == penKey)) {
            pen = BuildPen();
            penKey = key;
        }
        return pen;
    }

    // A thin solid pen of a colour (the rasteriser's points).
    static const QPen& ThinPen(COLORREF c, COLORREF& key, QPen& cached) {
        if (key != c) {
            cached = QPen(QColorFromColorRef(c));
            cached.setWidth(0);
            cached.setCosmetic(true);
            key = c;
        }
        return cached;
    }
    const QPen& ThinPen() const { return ThinPen(st.penColour, thinColour, thinPen); }
    // The gaps take the background colour, which changes with SetBkColor and also with
    // FillSolidRect.
    const QPen& ThinGapPen() const { return ThinPen(st.bk, gapColour, gapPen); }
    const QPen& TextPen() const {
        if (textColour != st.text) {
            textPen = QPen(QColorFromColorRef(st.text));
            textColour = st.text;
        }
        return textPen;
    }

    // Thin pens are cosmetic with width 0, so they stay one device pixel wide under any mapping.
    // Their dash lengths match the table in DashPattern, which the rasteriser uses; the two have
    // to be changed together, or lines would look different once a mapping scales.
    QPen BuildPen() const {
        if (st.penStyle == PS_NULL) return QPen(Qt::NoPen);
        QPen p(QColorFromColorRef(st.penColour));
        if (st.penWidth <= 1) {
            p.setWidth(0);
            p.setCosmetic(true);
            p.setCapStyle(Qt::FlatCap);
            p.setJoinStyle(Qt::MiterJoin);
            switch (st.penStyle) {
                case PS_DASH: p.setDashPattern({18, 6}); break;
                case PS_DOT: p.setDashPattern({3, 3}); break;
                case PS_DASHDOT: p.setDashPattern({9, 6, 3, 6}); break;
                case PS_DASHDOTDOT: p.setDashPattern({9, 3, 3, 3, 3, 3}); break;
                default: break;
            }
        } else {
            // Wide pens draw solid whatever their style, with round ends and joins.
            p.setWidth(st.penWidth);
            p.setCapStyle(Qt::RoundCap);
            p.setJoinStyle(Qt::RoundJoin);
        }
        return p;
    }

    // The range test relies on PS_DASH, PS_DOT, PS_DASHDOT and PS_DASHDOTDOT being consecutive
    // numbers.
    bool StyledPen() const { return st.penStyle >= PS_DASH && st.penStyle <= PS_DASHDOTDOT && st.penWidth <= 1; }

    // The gaps of dashed lines take the background colour in opaque mode.
    mutable COLORREF dashGapColour = CLR_INVALID;
    mutable QPen dashGapPen;
    // Callers draw the whole line with this solid pen first and the dashed one over it, so it
    // shows only between the dashes.
    const QPen& GapPen() const {
        if (dashGapColour != st.bk) {
            dashGapPen = QPen(QColorFromColorRef(st.bk));
            dashGapPen.setWidth(0);
            dashGapPen.setCosmetic(true);
            dashGapPen.setCapStyle(Qt::FlatCap);
            dashGapColour = st.bk;
        }
        return dashGapPen;
    }

    bool HasBrush() const { return st.brushStyle != BS_NULL; }

    const QBrush& MakeBrush() const {
        if (brushKeyStyle != st.brushStyle || brushKeyHatch != st.hatch || brushKeyColour != st.brushColour) {
            brush = MakeQBrush(st.brushStyle, st.hatch, st.brushColour);
            brushKeyStyle = st.brushStyle;
            brushKeyHatch = st.hatch;
            brushKeyColour = st.brushColour;
        }
        return brush;
    }

    // Fills through fn with the brush, putting the background colour under a hatch in opaque mode.
    template <class F>
    void WithBrush(F fn) const {
        if (!HasBrush()) return;
        // fn runs not at all for a null brush, once for a solid one or a transparent hatch, and
        // twice for an opaque hatch. It therefore has to use the brush it is given, and an outline
        // drawn inside it may be drawn twice.
        if (st.brushStyle == BS_HATCHED && st.bkMode == OPAQUE) fn(QBrush(QColorFromColorRef(st.bk)));
        fn(MakeBrush());
    }

    const QFont& Font() const {
        // The structures are compared byte by byte. A difference in unused bytes behind the face
        // name only costs one more build of the same font.
        if (!fontValid || std::memcmp(&fontKey, &st.lf, sizeof(LOGFONT)) != 0) {
            font = QFontFromLogFont(st.lf);
            fontKey = st.lf;
            fontValid = true;
        }
        return font;
    }

    // Measures for the target device when there is one, so that widths agree with what that device
    // will draw.
    QFontMetrics Metrics() const {
        const QFont& f = Font();
        if (device) return QFontMetrics(f, device);
        return QFontMetrics(f);
    }

    void SelectPenValues(CPen* pen) {
        st.pen = pen;
        st.penStyle = pen->Style();
        st.penWidth = pen->Width();
        st.penColour = pen->Colour();
    }
    void SelectBrushValues(CBrush* b) {
        st.brush = b;
        st.brushStyle = b->Style();
        st.hatch = b->Hatch();
        st.brushColour = b->Colour();
    }
    void SelectFontValues(CFont* f) {
        st.font = f;
        st.lf = f->LogFont();
    }

    // Black pen, white brush and system font are what GDI gives a new DC. The saved levels are
    // dropped as well, so RestoreDC cannot reach back past a Detach.
    void ResetState() {
        GdiStock& s = GdiStock::Get();
        st = DcState{};
        SelectPenValues(&s.blackPen);
        SelectBrushValues(&s.white);
        SelectFontValues(&s.system);
        st.bitmap = &s.bitmap;
        saved.clear();
    }

    // Re-targets a memory DC on the selected bitmap's pixels.
    void TargetBitmap(CBitmap* bmp) {
        // The selection is replaced here, so a caller that wants the old bitmap must read it
        // first.
        st.bitmap = bmp;
        bitmapPixels = bmp->Shared();
        // A bitmap without pixels is treated like the stock bitmap.
        if (!bitmapPixels) bitmapPixels = GdiStock::Get().bitmap.Shared();
        image = bitmapPixels.get();
        device = image;
        // Every memory DC without a bitmap of its own shares the 1 x 1 stock
        // bitmap; nothing is painted there, so no painter is started on it.
        if (bitmapPixels == GdiStock::Get().bitmap.Shared()) EndOwn();
        else Begin(image);
    }
};

class CDCAccess {
public:
    static CDC::Impl& Of(CDC& dc) { return *dc.d; }
};

// A new CDC has its stock objects selected but no device, so selecting and measuring text work
// before anything is attached.
CDC::CDC() : d(std::make_unique<Impl>()) { d->ResetState(); }

// Aborts a document still open and releases the painter before the members are destroyed.
CDC::~CDC() { DeleteDC(); }

namespace {

// Call arguments as the recorder shows them.
struct Arg {
    std::string s;
    Arg(int v) : s(std::to_string(v)) {}
    Arg(long v) : s(std::to_string(v)) {}
    Arg(unsigned v) : s(std::to_string(v)) {}
    Arg(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        s = b;
    }
    Arg(const char* v) : s(v) {}
    Arg(const std::string& v) : s(v) {}
    // Quotes set an empty text apart from a missing argument; quotes inside the text are not
    // escaped.
    Arg(const CString& v) : s("\"" + v.ToUtf8() + "\"") {}
    Arg(const RECT& r)
        : s(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom)) {}
};

std::string Join(std::initializer_list<Arg> args) {
    std::string r;
    bool first = true;
    for (const auto& a : args) {
        if (!first) r += ",";
        r += a.s;
        first = false;
    }
    return r;
}

std::string PointsArg(const POINT* p, int n) {
    std::string r = "[";
    for (int i = 0; i < n; ++i) {
        if (i) r += ",";
        r += "(" + std::to_string(p[i].x) + "," + std::to_string(p[i].y) + ")";
    }
    return r + "]";
}

}  // namespace

// Callers test m_recorder before they build the argument text, which spares that work when nobody
// is recording.
void CDC::Record(const char* name, const std::string& args) const {
    if (m_recorder) m_recorder->Add(DrawCall{name, args});
}

// False for a DC that only measures or records, and for a printer DC outside a document. Drawing
// calls check it after they have logged themselves.
bool CDC::CanPaint() const { return d->painter && d->painter->isActive(); }

// The DC does not own the device, so Detach has to run before the device is destroyed. On failure
// the DC is left detached.
BOOL CDC::AttachDevice(QPaintDevice* device) {
    Detach();
    if (!device) return FALSE;
    d->device = device;
    if (!d->Begin(device)) {
        d->device = nullptr;
        return FALSE;
    }
    // The handle is the address of this CDC, so it is not null while a target is attached.
    m_hDC = reinterpret_cast<HDC>(this);
    return TRUE;
}

// Draws through a painter that is already active elsewhere. Its state is saved here and restored
// in Detach, so the owner gets it back as it was; the two must stay paired.
BOOL CDC::AttachPainter(QPainter* painter) {
    Detach();
    if (!painter || !painter->isActive()) return FALSE;
    painter->save();
    d->painter = painter;
    d->external = true;
    d->device = painter->device();
    m_hDC = reinterpret_cast<HDC>(this);
    return TRUE;
}

BOOL CDC::AttachImage(QImage* image) {
    if (!image || image->isNull()) return FALSE;
    if (!AttachDevice(image)) return FALSE;
    // Set after AttachDevice, because the Detach in there clears it.
    d->image = image;
    return TRUE;
}

// Releases the target in a fixed order: first the painter, given back or ended, then the printer
// or pixels it was drawing on. A QPainter must not outlive its device. What was selected falls
// back to the stock objects.
void CDC::Detach() {
    if (d->external && d->painter) {
        // A painter its owner has already ended can no longer be restored, hence the check.
        if (d->painter->isActive()) d->painter->restore();
        d->painter = nullptr;
        d->external = false;
    }
    d->EndOwn();
    if (d->printer || d->borrowed) {
        d->printer.reset();
        d->borrowed = nullptr;
        d->inDoc = false;
    }
    d->device = nullptr;
    d->image = nullptr;
    d->bitmapPixels.reset();
    d->memory = false;
    d->ResetState();
    m_hDC = nullptr;
}

// The argument is not used: a memory DC works on RGB32 pixels regardless of the DC it is made for.
// Until a bitmap is selected, drawing on it has no effect.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
    Detach();
    d->memory = true;
    d->TargetBitmap(&GdiStock::Get().bitmap);
    m_hDC = reinterpret_cast<HDC>(this);
    return TRUE;
}

// An output file name wins over printer names and gives a PDF at 300 dpi. Otherwise the first name
// that is not empty counts: the device, the one in the DEVMODE, the default printer. No painter is
// started yet, so drawing has no effect until StartDoc.
BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* devMode) {
    Detach();
    std::unique_ptr<QPrinter> pr;
    const bool toFile = output && *output;
    if (toFile) {
        pr = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(QString::fromUtf16(output));
        pr->setResolution(300);
    } else {
        CString name = device && *device ? CString(device) : CString();
        if (name.IsEmpty() && devMode) name = devMode->DeviceName();
        if (name.IsEmpty()) name = GetDefaultPrinterName();
        // The probe only tests that the printer is known; its contents are not used.
        DEVMODE probe;
        if (name.IsEmpty() || !GetPrinterDevMode(name, &probe)) return FALSE;
        pr = MakeNamedPrinter(name);
        if (!pr) return FALSE;
    }
    if (devMode) ApplyDevModeToPrinter(*devMode, *pr);
    // With full page off, the origin is the corner of the printable area, as on a GDI printer DC,
    // and not the corner of the paper.
    pr->setFullPage(false);
    d->printer = std::move(pr);
    d->device = d->printer.get();
    m_hDC = reinterpret_cast<HDC>(this);
    return TRUE;
}

// Uses a printer owned by someone else: Detach forgets it without deleting it.
BOOL CDC::AttachPrinter(QPrinter* printer) {
    Detach();
    if (!printer) return FALSE;
    d->borrowed = printer;
    d->device = printer;
    m_hDC = reinterpret_cast<HDC>(this);
    return TRUE;
}

// Returns FALSE when there was nothing to release. An open document is aborted before Detach ends
// the painter, which would otherwise complete the job.
BOOL CDC::DeleteDC() {
    if (!m_hDC && !d->painter && !d->Printer()) return FALSE;
    if (d->Printer() && d->inDoc) AbortDoc();
    Detach();
    return TRUE;
}

BOOL CDC::IsPrinting() const { return d->Printer() != nullptr; }
// Whoever takes the painter may change it: the next call sets everything again.
QPainter* CDC::Painter() const {
    d->Unprepared();
    return d->painter;
}

// Returns null when there is nothing to paint on. The painter is handed out with the DC's mapping
// and clip set, and the record of them is dropped right away because the caller may change them.
QPainter* CDC::PreparedPainter() {
    if (!CanPaint()) return nullptr;
    d->Prepare();
    d->Unprepared();
    return d->painter;
}
QPrinter* CDC::Printer() const { return d->Printer(); }

// A printer answers from its page layout and resolution, a memory DC or one without a device from
// the primary screen, and other targets from their own size. Unknown indexes give 0.
int CDC::GetDeviceCaps(int index) const {
    if (d->Printer()) {
        QPrinter& p = *d->Printer();
        // page is the printable part and paper the whole sheet, both in printer pixels; the offset
        // values are the margin between their corners.
        const QRect page = p.pageLayout().paintRectPixels(p.resolution());
        const QRect paper = p.pageLayout().fullRectPixels(p.resolution());
        switch (index) {
            case LOGPIXELSX:
            case LOGPIXELSY: return p.resolution();
            case HORZRES: return page.width();
            case VERTRES: return page.height();
            case PHYSICALWIDTH: return paper.width();
            case PHYSICALHEIGHT: return paper.height();
            case PHYSICALOFFSETX: return page.left() - paper.left();
            case PHYSICALOFFSETY: return page.top() - paper.top();
            // Pixels to millimetres: 2400 pixels at 300 dpi are 2400 * 25.4 / 300 = 203.2, so 203.
            case HORZSIZE: return static_cast<int>(std::lround(page.width() * 25.4 / p.resolution()));
            case VERTSIZE: return static_cast<int>(std::lround(page.height() * 25.4 / p.resolution()));
            case BITSPIXEL: return 24;
            case PLANES: return 1;
            case NUMCOLORS: return -1;
            case TECHNOLOGY: return DT_RASPRINTER;
        }
        return 0;
    }
    int w = 0, h = 0;
    if (d->device) {
        w = d->device->width();
        h = d->device->height();
    }
    // A memory DC stands for the screen, so the size of its bitmap is not reported. Without a GUI
    // application to ask, 1024 x 768 is used.
    if (d->memory || !d->device) {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app && app->primaryScreen()) {
            const QSize s = app->primaryScreen()->size();
            w = s.width();
            h = s.height();
        } else {
            w = 1024;
            h = 768;
        }
    }
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case HORZRES: return w;
        case VERTRES: return h;
        case HORZSIZE: return static_cast<int>(std::lround(w * 25.4 / 96));
        case VERTSIZE: return static_cast<int>(std::lround(h * 25.4 / 96));
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case TECHNOLOGY: return DT_RASDISPLAY;
    }
    return 0;
}

// ---- printing -------------------------------------------------------------------------

int CDC::StartDoc(LPDOCINFO info) {
    if (m_recorder) Record("StartDoc", Join({info && info->lpszDocName ? CString(info->lpszDocName) : CString()}));
    if (!d->Printer() || d->inDoc) return SP_ERROR;
    if (info && info->lpszDocName) d->Printer()->setDocName(QString::fromUtf16(info->lpszDocName));
    // Document name and output have to be set before Begin, because the printer takes them up when
    // the painter starts.
    if (info && info->lpszOutput && *info->lpszOutput) {
        d->Printer()->setOutputFormat(QPrinter::PdfFormat);
        d->Printer()->setOutputFileName(QString::fromUtf16(info->lpszOutput));
    }
    if (!d->Begin(d->Printer())) return SP_ERROR;
    d->inDoc = true;
    d->pages = 0;
    return 1;
}

int CDC::StartDoc(LPCTSTR docName) {
    DOCINFO di;
    di.lpszDocName = docName;
    return StartDoc(&di);
}

int CDC::StartPage() {
    if (m_recorder) Record("StartPage", "");
    if (!d->Printer() || !d->inDoc) return SP_ERROR;
    // Starting the painter already opened the first page, so newPage is called only from the
    // second page on; calling it for the first would leave a blank sheet in front.
    if (d->pages > 0 && !d->Printer()->newPage()) return SP_ERROR;
    ++d->pages;
    return 1;
}

// Only checks that a document is open: the page is closed by the next StartPage or by EndDoc.
int CDC::EndPage() {
    if (m_recorder) Record("EndPage", "");
    return d->Printer() && d->inDoc ? 1 : SP_ERROR;
}

// Ending the painter is what completes the output, so its result decides the return value. The
// printer stays attached, and another StartDoc can follow.
int CDC::EndDoc() {
    if (m_recorder) Record("EndDoc", "");
    if (!d->Printer() || !d->inDoc) return SP_ERROR;
    d->inDoc = false;
    const bool ok = d->own && d->own->end();
    d->own.reset();
    d->painter = nullptr;
    return ok ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    if (m_recorder) Record("AbortDoc", "");
    if (!d->Printer() || !d->inDoc) return SP_ERROR;
    // The abort has to come while the painter is still active, before EndOwn would finish the job.
    const bool aborted = d->Printer()->abort();
    d->inDoc = false;
    d->EndOwn();
    // A file output that could not be cancelled on the way is removed, so an
    // aborted report never looks like a finished one.
    if (!aborted && !d->Printer()->outputFileName().isEmpty()) QFile::remove(d->Printer()->outputFileName());
    return 1;
}

// ---- objects and state -------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen) {
    // A null or uncreated object is refused with nullptr and the selection stays. Otherwise the
    // previous one is returned, so that the caller can put it back.
    if (!pen || !pen->IsCreated()) return nullptr;
    if (m_recorder) Record("SelectObject", pen->Describe());
    CPen* old = d->st.pen;
    d->SelectPenValues(pen);
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !brush->IsCreated()) return nullptr;
    if (m_recorder) Record("SelectObject", brush->Describe());
    CBrush* old = d->st.brush;
    d->SelectBrushValues(brush);
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !font->IsCreated()) return nullptr;
    if (m_recorder) Record("SelectObject", font->Describe());
    CFont* old = d->st.font;
    d->SelectFontValues(font);
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Bitmaps go only into memory DCs; on another DC the call fails and the target stays.
    if (!bitmap || !bitmap->IsCreated() || !d->memory) return nullptr;
    if (m_recorder) Record("SelectObject", bitmap->Describe());
    CBitmap* old = d->st.bitmap;
    // Selecting the same bitmap again keeps the running painter instead of starting a new one.
    if (old != bitmap) d->TargetBitmap(bitmap);
    return old;
}

int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }

CGdiObject* StockObject(int index) {
    GdiStock& s = GdiStock::Get();
    switch (index) {
        case WHITE_PEN: return &s.whitePen;
        case BLACK_PEN: return &s.blackPen;
        case NULL_PEN: return &s.nullPen;
        case WHITE_BRUSH: return &s.white;
        case LTGRAY_BRUSH: return &s.ltgray;
        case GRAY_BRUSH: return &s.gray;
        case DKGRAY_BRUSH: return &s.dkgray;
        case BLACK_BRUSH: return &s.black;
        case NULL_BRUSH: return &s.null;
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT: return &s.system;
        case DEFAULT_GUI_FONT:
        case ANSI_VAR_FONT: return &s.gui;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: return &s.fixed;
    }
    return nullptr;
}

HGDIOBJ GetStockObject(int index) {
    // The handle is the most derived object's address, as FromHandle reads it.
    CGdiObject* o = StockObject(index);
    if (auto* p = dynamic_cast<CPen*>(o)) return p;
    if (auto* b = dynamic_cast<CBrush*>(o)) return b;
    if (auto* f = dynamic_cast<CFont*>(o)) return f;
    return nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    // The type is found at run time and passed to the matching overload. A region becomes the clip
    // but returns null, as there is no earlier object to hand back; a null argument returns null
    // too.
    if (auto* p = dynamic_cast<CPen*>(object)) return SelectObject(p);
    if (auto* b = dynamic_cast<CBrush*>(object)) return SelectObject(b);
    if (auto* f = dynamic_cast<CFont*>(object)) return SelectObject(f);
    if (auto* m = dynamic_cast<CBitmap*>(object)) return SelectObject(m);
    if (auto* r = dynamic_cast<CRgn*>(object)) SelectClipRgn(r);
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    CGdiObject* o = StockObject(index);
    return o ? SelectObject(o) : nullptr;
}

CPen* CDC::GetCurrentPen() const { return d->st.pen; }
CBrush* CDC::GetCurrentBrush() const { return d->st.brush; }
CFont* CDC::GetCurrentFont() const { return d->st.font; }

// Returns the depth of the stack, 1 after the first save, which is the number RestoreDC takes
// back.
int CDC::SaveDC() {
    if (m_recorder) Record("SaveDC", "");
    d->saved.push_back(d->st);
    return static_cast<int>(d->saved.size());
}

BOOL CDC::RestoreDC(int saved) {
    if (m_recorder) Record("RestoreDC", Join({saved}));
    const int n = static_cast<int>(d->saved.size());
    // A positive number names a level, and a negative one counts back from the newest: with three
    // levels saved, -1 is 3 - 1 + 1 = 3 and -3 is 1. Zero stays zero and fails the range check.
    int target = saved < 0 ? n + saved + 1 : saved;
    if (target < 1 || target > n) return FALSE;
    CBitmap* bmp = d->st.bitmap;
    d->st = d->saved[static_cast<size_t>(target - 1)];
    // The restored level and those above it are dropped: going back to level 2 of 3 leaves one.
    d->saved.resize(static_cast<size_t>(target - 1));
    // Only a changed bitmap needs a new painter; mapping and clip are picked up by the next
    // Prepare.
    if (d->memory && d->st.bitmap != bmp) {
        CBitmap* want = d->st.bitmap;
        d->TargetBitmap(want);
    }
    return TRUE;
}

// Like the other setters, returns the previous value for the caller to restore. The top byte is
// dropped, so the stored colour cannot equal CLR_INVALID.
COLORREF CDC::SetTextColor(COLORREF c) {
    if (m_recorder) Record("SetTextColor", Hex(c));
    return std::exchange(d->st.text, c & 0xFFFFFF);
}
COLORREF CDC::GetTextColor() const { return d->st.text; }
COLORREF CDC::SetBkColor(COLORREF c) {
    if (m_recorder) Record("SetBkColor", Hex(c));
    return std::exchange(d->st.bk, c & 0xFFFFFF);
}
COLORREF CDC::GetBkColor() const { return d->st.bk; }
// Decides whether the gaps in dashes and hatches and the cells behind text are filled with the
// background colour. An unknown mode returns 0 and changes nothing.
int CDC::SetBkMode(int mode) {
    if (m_recorder) Record("SetBkMode", mode == TRANSPARENT ? "TRANSPARENT" : "OPAQUE");
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(d->st.bkMode, mode);
}
int CDC::GetBkMode() const { return d->st.bkMode; }
// The flags are stored unchecked and interpreted by TextOut; DrawText goes by its format argument
// instead.
UINT CDC::SetTextAlign(UINT flags) {
    if (m_recorder) Record("SetTextAlign", Join({flags}));
    return std::exchange(d->st.align, flags);
}
int CDC::SetPolyFillMode(int mode) {
    if (m_recorder) Record("SetPolyFillMode", mode == WINDING ? "WINDING" : "ALTERNATE");
    if (mode != WINDING && mode != ALTERNATE) return 0;
    return std::exchange(d->st.polyFill, mode);
}

// ---- coordinates ------------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    if (m_recorder) Record("SetMapMode", Join({mode}));
    // Only these three modes are supported; a metric one such as MM_LOMETRIC returns 0.
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    const int old = d->st.mapMode;
    d->st.mapMode = mode;
    // One logical unit is one pixel in this mode, so old extents are cleared and do not come back
    // when a scaled mode is set later. The origins are kept.
    if (mode == MM_TEXT) {
        d->st.winExt = QSize(1, 1);
        d->st.vpExt = QSize(1, 1);
    }
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    if (m_recorder) Record("SetWindowOrg", Join({x, y}));
    const QPoint o = std::exchange(d->st.winOrg, QPoint(x, y));
    return CPoint(o.x(), o.y());
}
// Ignored in MM_TEXT, so SetMapMode has to be called first. Zero is ignored too, which keeps the
// mapping invertible, and a negative extent turns the axis round. The earlier extent is returned
// either way.
CSize CDC::SetWindowExt(int cx, int cy) {
    if (m_recorder) Record("SetWindowExt", Join({cx, cy}));
    const QSize o = d->st.winExt;
    if (d->st.mapMode != MM_TEXT && cx != 0 && cy != 0) d->st.winExt = QSize(cx, cy);
    return CSize(o.width(), o.height());
}
CPoint CDC::SetViewportOrg(int x, int y) {
    if (m_recorder) Record("SetViewportOrg", Join({x, y}));
    const QPoint o = std::exchange(d->st.vpOrg, QPoint(x, y));
    return CPoint(o.x(), o.y());
}
CPoint CDC::GetViewportOrg() const { return CPoint(d->st.vpOrg.x(), d->st.vpOrg.y()); }
CSize CDC::SetViewportExt(int cx, int cy) {
    if (m_recorder) Record("SetViewportExt", Join({cx, cy}));
    const QSize o = d->st.vpExt;
    if (d->st.mapMode != MM_TEXT && cx != 0 && cy != 0) d->st.vpExt = QSize(cx, cy);
    return CSize(o.width(), o.height());
}

// Rounds to the nearest device unit, so DPtoLP need not give the same point back: at scale 0.1,
// 504 becomes 50, which returns as 500. A null pointer is ignored.
void CDC::LPtoDP(LPPOINT pts, int count) const {
    const QTransform t = d->Xform();
    for (int i = 0; pts && i < count; ++i) {
        const QPointF p = t.map(QPointF(pts[i].x, pts[i].y));
        pts[i] = POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))};
    }
}
void CDC::LPtoDP(LPRECT r) const {
    // A RECT is laid out as two POINTs, left-top and right-bottom, and is converted as such. A
    // mapping with a negative y scale therefore leaves top greater than bottom.
    if (r) LPtoDP(reinterpret_cast<LPPOINT>(r), 2);
}
void CDC::DPtoLP(LPPOINT pts, int count) const {
    // The mapping can be inverted because neither extent can be zero.
    const QTransform t = d->Xform().inverted();
    for (int i = 0; pts && i < count; ++i) {
        const QPointF p = t.map(QPointF(pts[i].x, pts[i].y));
        pts[i] = POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))};
    }
}
void CDC::DPtoLP(LPRECT r) const {
    if (r) DPtoLP(reinterpret_cast<LPPOINT>(r), 2);
}

// ---- clipping ------------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

// Takes the region in device units and does not map it, unlike IntersectClipRect. The region is
// copied, so changing the CRgn later does not move the clip. Passing null with RGN_COPY removes
// the clip.
int CDC::SelectClipRgn(CRgn* region, int mode) {
    if (m_recorder) Record("SelectClipRgn", region ? region->Describe() : std::string("null"));
    DcState& s = d->st;
    if (!region) {
        if (mode != RGN_COPY) return ERROR;
        s.hasClip = false;
        s.clip = QRegion();
        return SIMPLEREGION;
    }
    if (!region->IsCreated()) return ERROR;
    const QRegion& r = region->Region();
    // Stands for the unclipped plane, reaching 2 to the 27th units each way. Without a clip,
    // RGN_DIFF needs something to subtract from.
    const QRegion whole(QRect(-(1 << 27), -(1 << 27), 1 << 28, 1 << 28));
    const QRegion current = s.hasClip ? s.clip : whole;
    switch (mode) {
        case RGN_COPY: s.clip = r; break;
        case RGN_AND: s.clip = current.intersected(r); break;
        case RGN_OR: s.clip = current.united(r); break;
        case RGN_XOR: s.clip = current.xored(r); break;
        case RGN_DIFF: s.clip = current.subtracted(r); break;
        default: return ERROR;
    }
    s.hasClip = true;
    return RegionKind(s.clip);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    if (m_recorder) Record("IntersectClipRect", Join({left, top, right, bottom}));
    DcState& s = d->st;
    // The corners are logical and are mapped here, with fractions widened to whole pixels. At
    // scale 0.1 the range 5 to 95 maps to 0.5 to 9.5 and keeps pixels 0 to 9.
    const QRect dev = d->Xform().mapRect(QRectF(QR(left, top, right, bottom))).toAlignedRect();
    s.clip = s.hasClip ? s.clip.intersected(dev) : QRegion(dev);
    s.hasClip = true;
    return RegionKind(s.clip);
}

// Reports in logical units, so the stored device clip goes back through the inverse mapping.
// Without a clip it gives the whole device, and without a device an empty rectangle.
int CDC::GetClipBox(LPRECT rect) const {
    if (!rect) return ERROR;
    QRect dev;
    if (d->st.hasClip) dev = d->st.clip.boundingRect();
    else if (d->device) dev = QRect(0, 0, d->device->width(), d->device->height());
    QRect l = d->Xform().inverted().mapRect(QRectF(dev)).toAlignedRect();
    *rect = RECT{l.left(), l.top(), l.left() + l.width(), l.top() + l.height()};
    return d->st.hasClip ? RegionKind(d->st.clip) : SIMPLEREGION;
}

// ---- lines and shapes -------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    if (m_recorder) Record("MoveTo", Join({x, y}));
    const QPoint o = std::exchange(d->st.cur, QPoint(x, y));
    return CPoint(o.x(), o.y());
}

CPoint CDC::GetCurrentPosition() const { return CPoint(d->st.cur.x(), d->st.cur.y()); }

namespace {

// Division that rounds down for negative values too: -3 / 2 is -1 in C++ but -2 here. Without it,
// lines running left or up would round their pixels differently from lines running right or down.
long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The dash pattern of a thin pen's style; empty (count 0) for a solid pen.
struct Dashes {
    // Lengths in pixels that alternate between dash and gap, starting with a dash.
    const int* lengths;
    int count;
};
Dashes DashPattern(int style) {
    static constexpr int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
        case PS_DASH: return {dash, 2};
        case PS_DOT: return {dot, 2};
        case PS_DASHDOT: return {dashDot, 4};
        case PS_DASHDOTDOT: return {dashDotDot, 6};
    }
    return {nullptr, 0};
}

// The pixels of a thin line from a towards b, b itself left out, split into
// those the pen's dash pattern paints and those of its gaps. The pattern phase
// carries on from segment to segment of one call.
void RasterSegment(QPoint a, QPoint b, const Dashes& pattern, int& phase, QPolygon& on, QPolygon& off) {
    // Steps along the longer axis, one pixel per step, and rounds the other coordinate to the
    // nearest. From (0, 0) to (4, 2), n is 4 and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
    // Equal ends give n = 0 and no pixel.
    const long long dx = b.x() - a.x(), dy = b.y() - a.y();
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    int period = 0;
    for (int k = 0; k < pattern.count; ++k) period += pattern.lengths[k];
    for (long long i = 0; i < n; ++i) {
        // This is i * dx / n plus one half, rounded down, in integers only. For dy = 2, n = 4 and
        // i = 1 the line below computes (4 + 4) / 8 = 1.
        const int x = a.x() + static_cast<int>(FloorDiv(2 * i * dx + n, 2 * n));
        const int y = a.y() + static_cast<int>(FloorDiv(2 * i * dy + n, 2 * n));
        bool paint = true;
        if (period > 0) {
            // For PS_DASHDOT the lengths 9, 6, 3, 6 make a period of 24. Phase 16 loses 9 and 6,
            // and the 1 left falls in the third length, whose index 2 is even: painted. Phase 10
            // loses 9 and falls in the second, a gap.
            int at = phase % period;
            for (int k = 0; k < pattern.count; ++k) {
                if (at < pattern.lengths[k]) {
                    paint = (k % 2) == 0;
                    break;
                }
                at -= pattern.lengths[k];
            }
            ++phase;
        }
        (paint ? on : off) << QPoint(x, y);
    }
}

}  // namespace

// Thin pens under a plain translation are rasterised here so that every line
// leaves out exactly its end point whichever way it runs; other cases go to Qt.
// `runs` polylines of counts[i] points each (the dash pattern starts again
// with each), drawn with one pen change per colour.
template <class Count>
static bool DrawThinPaths(CDC::Impl& d, const QPoint* pts, const Count* counts, int runs) {
    // False means nothing was drawn and the caller must use Qt: for wide and inside-frame pens
    // here, and for scaled mappings below.
    if (d.st.penWidth > 1 || d.st.penStyle == PS_NULL || d.st.penStyle == PS_INSIDEFRAME) return false;
    const QTransform t = d.Xform();
    if (t.type() > QTransform::TxTranslate) return false;
    const Dashes pattern = DashPattern(d.st.penStyle);
    QPolygon& on = d.onPixels;
    QPolygon& off = d.offPixels;
    on.resize(0);
    off.resize(0);
    QPainter* p = d.painter;
    // A solid pen paints a level or upright segment as the one-pixel-wide
    // rectangle of its pixels: the same pixels as point by point, at a
    // fraction of the cost (bars, ticks and frames are made of them).
    const bool solid = pattern.count == 0;
    const QColor colour = QColorFromColorRef(d.st.penColour);
    for (int r = 0; r < runs; ++r) {
        const int count = static_cast<int>(counts[r]);
        int phase = 0;
        for (int i = 0; i + 1 < count; ++i) {
            const QPoint a = pts[i], b = pts[i + 1];
            if (solid && (a.x() == b.x() || a.y() == b.y())) {
                if (a == b) continue;
                const int dx = b.x() - a.x(), dy = b.y() - a.y();
                // The span holds the start pixel and leaves out the end. From (5, 10) up to (5,
                // 7), dy is -3, so the rectangle starts at y 8 with height 3 and covers 8, 9 and
                // 10.
                const QRect span = dx == 0 ? (dy > 0 ? QRect(a.x(), a.y(), 1, dy) : QRect(a.x(), b.y() + 1, 1, -dy))
                                           : (dx > 0 ? QRect(a.x(), a.y(), dx, 1) : QRect(b.x() + 1, a.y(), -dx, 1));
                p->fillRect(span, colour);
                continue;
            }
            RasterSegment(a, b, pattern, phase, on, off);
        }
        pts += count;
    }
    p->setBrush(Qt::NoBrush);
    p->setPen(d.ThinPen());
    if (!on.isEmpty()) p->drawPoints(on);
    if (!off.isEmpty() && d.st.bkMode == OPAQUE) {
        p->setPen(d.ThinGapPen());
        p->drawPoints(off);
    }
    return true;
}

static bool DrawThinPath(CDC::Impl& d, const QPoint* pts, int count) { return DrawThinPaths(d, pts, &count, 1); }

BOOL CDC::LineTo(int x, int y) {
    if (m_recorder) Record("LineTo", Join({x, y}));
    const QPoint from = d->st.cur;
    // The position moves even when nothing can be painted, so the next LineTo starts in the right
    // place.
    d->st.cur = QPoint(x, y);
    if (!CanPaint() || d->st.penStyle == PS_NULL) return TRUE;
    d->Prepare();
    const QPoint seg[] = {from, QPoint(x, y)};
    if (DrawThinPath(*d, seg, 2)) return TRUE;
    QPainter* p = d->painter;
    p->setBrush(Qt::NoBrush);
    // Reached by wide and inside-frame pens and scaled mappings. In opaque mode a dashed line
    // first gets its gap colour as a solid line, which the dashes then cover.
    if (d->StyledPen() && d->st.bkMode == OPAQUE) {
        p->setPen(d->GapPen());
        p->drawLine(from, QPoint(x, y));
    }
    p->setPen(d->MakePen());
    p->drawLine(from, QPoint(x, y));
    return TRUE;
}

// Neither reads nor moves the current position, unlike LineTo.
BOOL CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    if (m_recorder) Record("Polyline", PointsArg(points, count));
    if (!CanPaint() || d->st.penStyle == PS_NULL) return TRUE;
    d->Prepare();
    const QPolygon& poly = d->Points(points, count);
    if (DrawThinPath(*d, poly.constData(), count)) return TRUE;
    QPainter* p = d->painter;
    p->setBrush(Qt::NoBrush);
    if (d->StyledPen() && d->st.bkMode == OPAQUE) {
        p->setPen(d->GapPen());
        p->drawPolyline(poly);
    }
    p->setPen(d->MakePen());
    p->drawPolyline(poly);
    return TRUE;
}

// The runs are checked before anything is recorded or drawn, so one run of fewer than two points
// rejects the whole call. points must hold the sum of the counts: runs of 2 and 3 take five
// points.
BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int runs) {
    if (!points || !counts || runs <= 0) return FALSE;
    size_t total = 0;
    for (int i = 0; i < runs; ++i) {
        if (counts[i] < 2) return FALSE;
        total += counts[i];
    }
    // Qt and the recorder count in int, so a larger total is refused before the casts below.
    if (total > static_cast<size_t>(INT_MAX)) return FALSE;
    if (m_recorder) {
        std::string runArgs;
        for (int i = 0; i < runs; ++i) runArgs += (i ? "," : "") + std::to_string(counts[i]);
        Record("PolyPolyline", PointsArg(points, static_cast<int>(total)) + ",[" + runArgs + "]");
    }
    if (!CanPaint() || d->st.penStyle == PS_NULL) return TRUE;
    d->Prepare();
    const QPolygon& poly = d->Points(points, static_cast<int>(total));
    if (DrawThinPaths(*d, poly.constData(), counts, runs)) return TRUE;
    QPainter* p = d->painter;
    p->setBrush(Qt::NoBrush);
    const bool gaps = d->StyledPen() && d->st.bkMode == OPAQUE;
    int at = 0;
    for (int i = 0; i < runs; ++i) {
        const QPoint* run = poly.constData() + at;
        const int n = static_cast<int>(counts[i]);
        if (gaps) {
            p->setPen(d->GapPen());
            p->drawPolyline(run, n);
        }
        p->setPen(d->MakePen());
        p->drawPolyline(run, n);
        at += n;
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    if (m_recorder) Record("Polygon", PointsArg(points, count));
    if (!CanPaint()) return TRUE;
    d->Prepare();
    QPainter* p = d->painter;
    const QPolygon poly = QPoly(points, count);
    const Qt::FillRule rule = d->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    // Fill and outline are separate passes: WithBrush may run the fill twice, and the outline
    // should be drawn once, on top.
    p->setPen(Qt::NoPen);
    d->WithBrush([&](const QBrush& b) {
        p->setBrush(b);
        p->drawPolygon(poly, rule);
    });
    if (d->st.penStyle != PS_NULL) {
        p->setBrush(Qt::NoBrush);
        p->setPen(d->MakePen());
        p->drawPolygon(poly, rule);
    }
    return TRUE;
}

// The rings go into one path, so under the alternate rule a ring inside another becomes a hole.
// points must hold the sum of the counts.
BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
    if (!points || !counts || polygons <= 0) return FALSE;
    int total = 0;
    for (int i = 0; i < polygons; ++i) total += counts[i];
    if (m_recorder) Record("PolyPolygon", PointsArg(points, total) + "," + std::to_string(polygons));
    if (!CanPaint()) return TRUE;
    d->Prepare();
    QPainter* p = d->painter;
    QPainterPath path;
    path.setFillRule(d->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        QPolygonF poly(QPoly(points + at, counts[i]));
        // addPolygon leaves a ring open, so its first point is added again; the outline would
        // otherwise lack the closing side.
        if (!poly.isEmpty()) poly << poly.first();
        path.addPolygon(poly);
        at += counts[i];
    }
    p->setPen(Qt::NoPen);
    d->WithBrush([&](const QBrush& b) { p->fillPath(path, b); });
    if (d->st.penStyle != PS_NULL) {
        p->setBrush(Qt::NoBrush);
        p->setPen(d->MakePen());
        p->drawPath(path);
    }
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (m_recorder) Record("Rectangle", Join({left, top, right, bottom}));
    if (!CanPaint()) return TRUE;
    const QRect r = QR(left, top, right, bottom);
    // An empty rectangle draws nothing, not even an outline.
    if (r.width() <= 0 || r.height() <= 0) return TRUE;
    d->Prepare();
    QPainter* p = d->painter;
    const bool nullPen = d->st.penStyle == PS_NULL;
    // Without a pen the filled area is one pixel narrower and lower.
    const QRect fill = nullPen ? r.adjusted(0, 0, -1, -1) : r;
    d->WithBrush([&](const QBrush& b) { p->fillRect(fill, b); });
    if (!nullPen) {
        p->setBrush(Qt::NoBrush);
        p->setPen(d->MakePen());
        if (d->st.penWidth <= 1) {
            // QRect::right() and bottom() already name the last pixel inside, so for Rectangle(0,
            // 0, 10, 10) the corners lie at 0 and 9.
            const QPolygon outline({QPoint(r.left(), r.top()), QPoint(r.right(), r.top()),
                                    QPoint(r.right(), r.bottom()), QPoint(r.left(), r.bottom())});
            p->drawPolygon(outline);
        } else {
            // drawRect puts the outline one past width and height, which the extra -1 takes back.
            // An inside-frame pen is also pulled in by half its width: for 0 to 10 and width 4 the
            // outline runs from 2 to 7, which keeps the stroke inside.
            const int inset = d->st.penStyle == PS_INSIDEFRAME ? d->st.penWidth / 2 : 0;
            p->drawRect(r.adjusted(inset, inset, -1 - inset, -1 - inset));
        }
    }
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    if (m_recorder) Record("RoundRect", Join({left, top, right, bottom, width, height}));
    if (!CanPaint()) return TRUE;
    const QRect r = QR(left, top, right, bottom).adjusted(0, 0, -1, -1);
    d->Prepare();
    QPainter* p = d->painter;
    p->setPen(d->MakePen());
    d->WithBrush([&](const QBrush& b) {
        p->setBrush(b);
        // GDI gives the full size of the corner ellipse and Qt wants its radii, so a width of 10
        // becomes 5.
        p->drawRoundedRect(r, width / 2.0, height / 2.0);
    });
    // A null brush makes WithBrush skip its call, and the outline with it, so it is drawn here.
    if (!d->HasBrush()) {
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(r, width / 2.0, height / 2.0);
    }
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (m_recorder) Record("Ellipse", Join({left, top, right, bottom}));
    if (!CanPaint()) return TRUE;
    // Qt draws the outline through one past the width and height, so one is taken off to leave out
    // GDI's right and bottom edges.
    const QRect r = QR(left, top, right, bottom).adjusted(0, 0, -1, -1);
    d->Prepare();
    QPainter* p = d->painter;
    p->setPen(Qt::NoPen);
    d->WithBrush([&](const QBrush& b) {
        p->setBrush(b);
        p->drawEllipse(r);
    });
    if (d->st.penStyle != PS_NULL) {
        p->setBrush(Qt::NoBrush);
        p->setPen(d->MakePen());
        p->drawEllipse(r);
    }
    return TRUE;
}

namespace {

// Angle of a point seen from the centre, counter-clockwise from three o'clock, in degrees.
double RadialAngle(const QRectF& box, int x, int y) {
    // y grows downwards, hence the minus sign. With the centre at (50, 50), the point (50, 0)
    // gives atan2(50, 0), which is 90 degrees.
    const QPointF c = box.center();
    return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / std::numbers::pi;
}

}  // namespace

BOOL CDC::Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) {
    if (m_recorder) Record("Pie", Join({left, top, right, bottom, x3, y3, x4, y4}));
    if (!CanPaint()) return TRUE;
    const QRectF box(QR(left, top, right, bottom).adjusted(0, 0, -1, -1));
    const double a1 = RadialAngle(box, x3, y3);
    double span = RadialAngle(box, x4, y4) - a1;
    // The sweep runs counter-clockwise from the first point to the second, so it must be positive.
    // From 90 to 0 degrees the difference is -90, which becomes 270; two points on one ray give
    // the full 360.
    if (span <= 0) span += 360.0;
    d->Prepare();
    QPainter* p = d->painter;
    p->setPen(Qt::NoPen);
    d->WithBrush([&](const QBrush& b) {
        p->setBrush(b);
        // Qt counts angles in sixteenths of a degree, so 90 degrees are passed as 1440.
        p->drawPie(box, static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16)));
    });
    if (d->st.penStyle != PS_NULL) {
        p->setBrush(Qt::NoBrush);
        p->setPen(d->MakePen());
        p->drawPie(box, static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16)));
    }
    return TRUE;
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) {
    if (m_recorder) Record("Arc", Join({left, top, right, bottom, x3, y3, x4, y4}));
    if (!CanPaint() || d->st.penStyle == PS_NULL) return TRUE;
    const QRectF box(QR(left, top, right, bottom).adjusted(0, 0, -1, -1));
    const double a1 = RadialAngle(box, x3, y3);
    double span = RadialAngle(box, x4, y4) - a1;
    if (span <= 0) span += 360.0;
    d->Prepare();
    d->painter->setBrush(Qt::NoBrush);
    d->painter->setPen(d->MakePen());
    d->painter->drawArc(box, static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16)));
    return TRUE;
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (!rect || !brush) return;
    if (m_recorder) Record("FillRect", Join({*rect, brush->Describe()}));
    if (!CanPaint() || brush->Style() == BS_NULL) return;
    d->Prepare();
    const QRect r = QR(rect->left, rect->top, rect->right, rect->bottom);
    // The brush passed in is used, not the selected one, so WithBrush does not serve and its hatch
    // underlay is done here.
    if (brush->Style() == BS_HATCHED && d->st.bkMode == OPAQUE) d->painter->fillRect(r, QColorFromColorRef(d->st.bk));
    d->painter->fillRect(r, BrushOf(*brush));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
    if (!rect) return;
    FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    if (m_recorder) Record("FillSolidRect", Join({x, y, cx, cy, Hex(colour)}));
    // The colour stays behind as the DC's background colour, as in MFC, and so affects later
    // opaque text and hatches. This happens even when nothing can be painted.
    d->st.bk = colour & 0xFFFFFF;
    if (!CanPaint()) return;
    d->Prepare();
    d->painter->fillRect(QR(x, y, x + cx, y + cy), QColorFromColorRef(colour));
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (!rect || !brush) return;
    if (m_recorder) Record("FrameRect", Join({*rect, brush->Describe()}));
    if (!CanPaint() || brush->Style() == BS_NULL) return;
    const QRect r = QR(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty()) return;
    d->Prepare();
    const QColor c = QColorFromColorRef(brush->Colour());
    QPainter* p = d->painter;
    // Four filled strips make a frame one unit thick that lies inside the rectangle. A hatch is
    // ignored: only the brush's colour counts.
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (!rect) return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    if (m_recorder) Record("Draw3dRect", Join({x, y, cx, cy, Hex(topLeft), Hex(bottomRight)}));
    // The four fills would be logged one by one, so the recorder is taken off while they run and
    // the log shows a single call.
    CDrawRecorder* rec = m_recorder;
    m_recorder = nullptr;
    // Top and left stop one pixel short, leaving the upper right and lower left corners to the
    // other colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 counts back from the edge: with x 0 and cx 10 it covers column 9, the last one
    // inside.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    // As the last fill, this leaves bottomRight as the DC's background colour.
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
    m_recorder = rec;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
    if (!region || !brush || !region->IsCreated()) return FALSE;
    if (m_recorder) Record("FillRgn", region->Describe() + "," + brush->Describe());
    if (!CanPaint() || brush->Style() == BS_NULL) return TRUE;
    d->Prepare();
    QPainter* p = d->painter;
    const bool underlay = brush->Style() == BS_HATCHED && d->st.bkMode == OPAQUE;
    const QBrush b = BrushOf(*brush);
    // The rectangles are drawn under the DC's mapping, so the region's numbers are logical units
    // here, whereas SelectClipRgn takes them as device units.
    for (const QRect& r : region->Region()) {
        if (underlay) p->fillRect(r, QColorFromColorRef(d->st.bk));
        p->fillRect(r, b);
    }
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    if (m_recorder) Record("SetPixel", Join({x, y, Hex(colour)}));
    if (!CanPaint()) return colour & 0xFFFFFF;
    d->Prepare();
    // A filled 1 x 1 rectangle depends on neither the selected pen nor the brush; under a scaled
    // mapping its size follows the scale.
    d->painter->fillRect(QRect(x, y, 1, 1), QColorFromColorRef(colour));
    return colour & 0xFFFFFF;
}

// Works only on memory DCs and attached images, whose pixels can be read. Outside the image or the
// clip it gives CLR_INVALID.
COLORREF CDC::GetPixel(int x, int y) const {
    if (!d->image) return CLR_INVALID;
    const QPoint p = d->Xform().map(QPoint(x, y));
    if (!d->image->rect().contains(p)) return CLR_INVALID;
    if (d->st.hasClip && !d->st.clip.contains(p)) return CLR_INVALID;
    return ColorRefFromQColor(QColor(d->image->pixel(p)));
}

// ---- text -------------------------------------------------------------------------------

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

// A negative count means the text ends at its null character. Line breaks and prefix signs get no
// special treatment; DrawText with DT_CALCRECT measures those.
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    const QFontMetrics m = d->Metrics();
    const QString s = text ? QString::fromUtf16(text, count < 0 ? -1 : count) : QString();
    return CSize(m.horizontalAdvance(s), m.height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    if (!tm) return FALSE;
    const QFontMetrics m = d->Metrics();
    const QFont f = d->Font();
    *tm = TEXTMETRIC{};
    tm->tmAscent = m.ascent();
    tm->tmDescent = m.descent();
    tm->tmHeight = m.ascent() + m.descent();
    // Internal leading is the part of the cell beyond the em size: a height of 15 with a pixel
    // size of 12 leaves 3.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - f.pixelSize());
    tm->tmExternalLeading = std::max(0, m.leading());
    tm->tmAveCharWidth = m.averageCharWidth();
    tm->tmMaxCharWidth = m.maxWidth();
    tm->tmWeight = d->st.lf.lfWeight ? d->st.lf.lfWeight : FW_NORMAL;
    tm->tmItalic = d->st.lf.lfItalic;
    tm->tmUnderlined = d->st.lf.lfUnderline;
    tm->tmStruckOut = d->st.lf.lfStrikeOut;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmCharSet = d->st.lf.lfCharSet;
    tm->tmPitchAndFamily = d->st.lf.lfPitchAndFamily;
    return TRUE;
}

namespace {

struct TextLine {
    QString text;
    int underline = -1;  // index of the character a prefix "&" marks
};

// Removes "&" prefixes ("&&" stands for "&"); returns the index of the marked character.
QString StripPrefix(const QString& s, int* marked) {
    // "Save &As" gives "Save As" with mark 5, the length of the output so far. When several
    // characters are marked, the last one wins, and a lone sign at the very end is dropped.
    QString out;
    *marked = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&') *marked = static_cast<int>(out.size());
        } else if (s[i] == u'&') {
            continue;
        }
        out += s[i];
    }
    return out;
}

QString Ellipsize(const QString& s, const QFontMetrics& m, int width) {
    // Text that fits is returned unchanged. Otherwise units are cut from the end until the rest
    // plus the dots fits; if nothing does, the dots alone remain, even when they are wider than
    // the line.
    if (m.horizontalAdvance(s) <= width) return s;
    const QString dots = QStringLiteral("...");
    QString cut = s;
    while (!cut.isEmpty() && m.horizontalAdvance(cut + dots) > width) cut.chop(1);
    return cut + dots;
}

// Greedy wrapping at the Unicode line-break opportunities (spaces, between CJK
// characters); a word wider than the line stays whole.
std::vector<QString> WrapParagraph(const QString& para, const QFontMetrics& m, int width) {
    std::vector<QString> lines;
    // An empty paragraph still counts as one line, so blank lines keep their height.
    if (para.isEmpty()) {
        lines.push_back(QString());
        return lines;
    }
    // Collects the possible break positions, the last of which is the end of the paragraph. For
    // "aa bb cc" they are 3, 6 and 8.
    QTextBoundaryFinder bf(QTextBoundaryFinder::Line, para);
    std::vector<int> breaks;
    bf.toStart();
    for (qsizetype p = bf.toNextBoundary(); p != -1; p = bf.toNextBoundary()) breaks.push_back(static_cast<int>(p));
    // start is where the current line begins, and lastFit the furthest break that still fits, or
    // -1 for none yet. With room for five equally wide characters, "aa bb cc" reaches lastFit 6;
    // the break at 8 is too far, so "aa bb" goes out and "cc" starts the next line.
    int start = 0;
    int lastFit = -1;
    for (int b : breaks) {
        const QString candidate = para.mid(start, b - start);
        // Spaces at the end do not count towards the width, so a word that just fits is not pushed
        // down by the space after it.
        QString trimmed = candidate;
        while (trimmed.endsWith(u' ')) trimmed.chop(1);
        if (m.horizontalAdvance(trimmed) <= width || lastFit < 0) {
            lastFit = b;
            if (m.horizontalAdvance(trimmed) > width) {
                // A single unit too wide for the line: it takes a line of its own.
                lines.push_back(trimmed);
                start = b;
                lastFit = -1;
            }
            continue;
        }
        QString line = para.mid(start, lastFit - start);
        while (line.endsWith(u' ')) line.chop(1);
        lines.push_back(line);
        start = lastFit;
        lastFit = -1;
        const QString rest = para.mid(start, b - start);
        QString restTrim = rest;
        while (restTrim.endsWith(u' ')) restTrim.chop(1);
        // The piece carried over may itself be too wide, and then goes out at once as its own
        // line.
        if (m.horizontalAdvance(restTrim) > width) {
            lines.push_back(restTrim);
            start = b;
        } else {
            lastFit = b;
        }
    }
    // The loop writes a line only when the next piece overflows, so the final one is still open
    // here.
    if (start < para.size()) {
        QString line = para.mid(start);
        while (line.endsWith(u' ')) line.chop(1);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }

// Lays text out from a reference point: the horizontal flags shift it left by nothing, half or all
// of its width, the vertical ones shift it up by nothing, the ascent or the whole cell.
BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    const QString s = text ? QString::fromUtf16(text, count < 0 ? -1 : count) : QString();
    if (m_recorder) Record("TextOut", Join({x, y, C(s)}));
    const QFontMetrics m = d->Metrics();
    const UINT align = d->st.align;
    QPoint at(x, y);
    // With TA_UPDATECP the x and y passed in are ignored and the text starts at the current
    // position.
    if (align & TA_UPDATECP) at = d->st.cur;
    const int w = m.horizontalAdvance(s);
    int left = at.x();
    // TA_CENTER contains the bit of TA_RIGHT, so it has to be tested first and in full; the same
    // goes for TA_BASELINE and TA_BOTTOM.
    if ((align & TA_CENTER) == TA_CENTER) left -= w / 2;
    else if (align & TA_RIGHT) left -= w;
    int top = at.y();
    if ((align & TA_BASELINE) == TA_BASELINE) top -= m.ascent();
    else if (align & TA_BOTTOM) top -= m.ascent() + m.descent();
    // Moves the position to the far end of the text, ready for the next piece; centred text leaves
    // it alone. Done before the paint check, so it also works on a DC that only records.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) d->st.cur.setX(at.x() - w);
        else d->st.cur.setX(at.x() + w);
    }
    if (!CanPaint() || s.isEmpty()) return TRUE;
    d->Prepare();
    QPainter* p = d->painter;
    // Escapement counts tenths of a degree counter-clockwise, while Qt turns clockwise, so 900
    // becomes -90. The painter turns about the reference point, and the next Prepare notices the
    // changed transform and sets it back.
    if (d->st.lf.lfEscapement != 0) {
        p->translate(at);
        p->rotate(-d->st.lf.lfEscapement / 10.0);
        p->translate(-at);
    }
    if (d->st.bkMode == OPAQUE) p->fillRect(QRect(left, top, w, m.ascent() + m.descent()), QColorFromColorRef(d->st.bk));
    p->setFont(d->Font());
    p->setPen(d->TextPen());
    // drawText takes the baseline, not the top of the cell, so the ascent is added.
    p->drawText(QPoint(left, top + m.ascent()), s);
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx) {
    if (m_recorder) Record("ExtTextOut", Join({x, y, options, rect ? Arg(*rect) : Arg("null"), text}));
    if (!CanPaint()) return TRUE;
    // The recorder is silent from here on, so the inner SaveDC, TextOut and RestoreDC do not show
    // up beside the one logged call.
    CDrawRecorder* rec = m_recorder;
    m_recorder = nullptr;
    d->Prepare();
    if (rect && (options & ETO_OPAQUE))
        d->painter->fillRect(QR(rect->left, rect->top, rect->right, rect->bottom), QColorFromColorRef(d->st.bk));
    // Saved so that the clip for ETO_CLIPPED ends with this call.
    const int saved = SaveDC();
    if (rect && (options & ETO_CLIPPED)) IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    // dx must hold one distance for each UTF-16 unit of the text. With distances 8, 10 and 8,
    // three characters start at x, x + 8 and x + 18.
    if (dx && !text.IsEmpty()) {
        int cx = x;
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t ch = text[i];
            TextOut(cx, y, &ch, 1);
            cx += dx[i];
        }
    } else if (!text.IsEmpty()) {
        TextOut(x, y, text);
    }
    RestoreDC(saved);
    m_recorder = rec;
    return TRUE;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

// Works in stages: split into lines, shorten with dots, place, then either report the size or
// paint. Returns the height used, measured from the top of the rectangle.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    if (!rect) return 0;
    const QString raw = text ? QString::fromUtf16(text, count < 0 ? -1 : count) : QString();
    if (m_recorder) Record("DrawText", Join({C(raw), *rect, format}));
    const QFontMetrics m = d->Metrics();
    const int lineH = m.ascent() + m.descent();
    const int width = rect->right - rect->left;

    std::vector<TextLine> lines;
    auto addLine = [&](const QString& s) {
        TextLine l;
        if (format & DT_NOPREFIX) l.text = s;
        else l.text = StripPrefix(s, &l.underline);
        lines.push_back(l);
    };
    if (format & DT_SINGLELINE) {
        QString s = raw;
        // The pair is replaced before the single characters, so that it gives one space and not
        // two.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(u'\r', u' ');
        s.replace(u'\n', u' ');
        addLine(s);
    } else {
        QString s = raw;
        // The three kinds of line ending are brought to one before splitting, again the pair
        // first, or it would add an empty line.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(u'\r', u'\n');
        const QStringList paras = s.split(u'\n');
        for (const QString& para : paras) {
            if (format & DT_WORDBREAK) {
                // Wrap what will be shown: the prefix marks go first, the marked
                // character keeps its underline on whichever line it lands.
                int mark = -1;
                const QString shown = (format & DT_NOPREFIX) ? para : StripPrefix(para, &mark);
                int pos = 0;
                for (const QString& l : WrapParagraph(shown, m, width)) {
                    // Wrapping drops spaces at line ends, so the line's position is looked up
                    // again in the full text, searching from the end of the line before. A mark at
                    // 7 in a line that starts at 6 becomes 1.
                    const int start = std::max(0, static_cast<int>(shown.indexOf(l, pos)));
                    TextLine t;
                    t.text = l;
                    if (mark >= start && mark < start + l.size()) t.underline = mark - start;
                    lines.push_back(t);
                    pos = start + static_cast<int>(l.size());
                }
            } else {
                addLine(para);
            }
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (TextLine& l : lines) {
            const QString e = Ellipsize(l.text, m, width);
            if (e != l.text) {
                // The last three characters are the dots. If "Save as" is cut to "Sa...", of
                // length 5, a mark at 2 or beyond would fall on a dot and is dropped.
                if (l.underline >= e.size() - 3) l.underline = -1;
                l.text = e;
            }
        }
    }

    const int total = lineH * static_cast<int>(lines.size());
    int top = rect->top;
    const bool single = (format & DT_SINGLELINE) != 0;
    // Vertical placement applies to single lines only. A 16-pixel line in a rectangle from 0 to 30
    // gets top 7, and the result is 7 + 16 = 23, the offset of the text's lower edge.
    if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineH) / 2;
    else if (single && (format & DT_BOTTOM)) top = rect->bottom - lineH;
    const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top + total - rect->top : total;

    // Measures without drawing: the rectangle is resized from its top-left corner. Its width on
    // entry still governs the wrapping and the dots above.
    if (format & DT_CALCRECT) {
        int maxW = 0;
        for (const TextLine& l : lines) maxW = std::max(maxW, m.horizontalAdvance(l.text));
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + total;
        return total;
    }
    if (!CanPaint()) return result;
    d->Prepare();
    QPainter* p = d->painter;
    // The text rectangle is combined with the DC's clip in device units, and on the painter only,
    // so the DC's state stays as it was. Unprepared makes the next call set the DC's own clip
    // again.
    if (!(format & DT_NOCLIP)) {
        const QRegion clip(d->Xform().mapRect(QRectF(QR(rect->left, rect->top, rect->right, rect->bottom))).toAlignedRect());
        p->setWorldTransform(QTransform());
        p->setClipRegion(d->st.hasClip ? d->st.clip.intersected(clip) : clip);
        p->setWorldTransform(d->Xform());
        d->Unprepared();
    }
    p->setFont(d->Font());
    const QPen& textPen = d->TextPen();
    int y = top;
    for (const TextLine& l : lines) {
        const int w = m.horizontalAdvance(l.text);
        int x = rect->left;
        if (format & DT_RIGHT) x = rect->right - w;
        else if (format & DT_CENTER) x = rect->left + (width - w) / 2;
        if (d->st.bkMode == OPAQUE && !l.text.isEmpty()) p->fillRect(QRect(x, y, w, lineH), QColorFromColorRef(d->st.bk));
        p->setPen(textPen);
        p->drawText(QPoint(x, y + m.ascent()), l.text);
        // The mark is a line one unit thick just below the baseline, as wide as the marked
        // character. Its start is the width of the text before that character.
        if (l.underline >= 0 && l.underline < l.text.size()) {
            const int ux = x + m.horizontalAdvance(l.text.left(l.underline));
            const int uw = m.horizontalAdvance(l.text.mid(l.underline, 1));
            p->fillRect(QRect(ux, y + m.ascent() + 1, uw, 1), QColorFromColorRef(d->st.text));
        }
        y += lineH;
    }
    return result;
}

// ---- bitmaps --------------------------------------------------------------------------

namespace {

// SRCCOPY maps to Source and not SourceOver, so the destination is replaced outright. Operations
// outside the list clear ok, and StretchBlt refuses them.
QPainter::CompositionMode RopMode(DWORD rop, bool* ok) {
    *ok = true;
    switch (rop) {
        case SRCCOPY: return QPainter::CompositionMode_Source;
        case SRCAND: return QPainter::RasterOp_SourceAndDestination;
        case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
        case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
        case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    }
    *ok = false;
    return QPainter::CompositionMode_Source;
}

}  // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    // Operations that need no source go to PatBlt, even if one is given; the others are a stretch
    // with equal sizes.
    if (!src || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
        return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop) {
    // The name in the log follows the sizes, so a StretchBlt without scaling is logged as BitBlt.
    if (m_recorder) Record(width == srcWidth && height == srcHeight ? "BitBlt" : "StretchBlt",
           Join({x, y, width, height, xSrc, ySrc, srcWidth, srcHeight}));
    if (!src) return FALSE;
    bool known = false;
    const QPainter::CompositionMode mode = RopMode(rop, &known);
    if (!known) return FALSE;
    if (!CanPaint() || !src->d->image) return TRUE;
    // Source rectangle in the source's device pixels.
    const QRect srcDev = src->d->Xform().mapRect(QRectF(QR(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight))).toAlignedRect();
    // copy makes a separate image, so a blit within one bitmap does not read pixels it has just
    // written.
    const QImage piece = src->d->image->copy(srcDev);
    d->Prepare();
    QPainter* p = d->painter;
    const bool raster = d->image != nullptr;
    // Raster operations are applied only when the DC knows its target image. On a printer or a
    // borrowed painter the picture is painted plainly, whatever the operation.
    p->setCompositionMode(raster ? mode : QPainter::CompositionMode_SourceOver);
    QRect dst = QR(x, y, x + width, y + height);
    QImage img = piece;
    // QR sorts the edges and loses the direction, so the image is mirrored when source and
    // destination sizes differ in sign; two negative widths cancel out.
    if ((width < 0) != (srcWidth < 0) || (height < 0) != (srcHeight < 0))
        img = piece.mirrored((width < 0) != (srcWidth < 0), (height < 0) != (srcHeight < 0));
    p->drawImage(dst, img);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (m_recorder) Record("PatBlt", Join({x, y, width, height, static_cast<unsigned>(rop)}));
    if (!CanPaint()) return TRUE;
    d->Prepare();
    const QRect r = QR(x, y, x + width, y + height);
    QPainter* p = d->painter;
    switch (rop) {
        case BLACKNESS: p->fillRect(r, Qt::black); return TRUE;
        case WHITENESS: p->fillRect(r, Qt::white); return TRUE;
        // Uses the selected brush, so a null brush paints nothing and an opaque hatch gets its
        // background first.
        case PATCOPY: d->WithBrush([&](const QBrush& b) { p->fillRect(r, b); }); return TRUE;
        case DSTINVERT:
            // The inversion ignores the fill colour; the black fill only marks the area.
            p->setCompositionMode(QPainter::RasterOp_NotDestination);
            p->fillRect(r, Qt::black);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            return TRUE;
    }
    return FALSE;
}

// Alpha in the image blends with what lies below, because Prepare sets the SourceOver mode.
BOOL CDC::DrawImage(int x, int y, const QImage& image) {
    if (m_recorder) Record("DrawImage", Join({x, y, image.width(), image.height()}));
    if (!CanPaint() || image.isNull()) return TRUE;
    d->Prepare();
    d->painter->drawImage(QPoint(x, y), image);
    return TRUE;
}

// ---- the recording DC ----------------------------------------------------------------

CRecordingDC::CRecordingDC(int width, int height) {
    // With a positive size the DC paints on a white image as well as logging. Without one it only
    // logs: the handle is set by hand so that it is not null, but there is no painter.
    SetRecorder(&m_log);
    if (width > 0 && height > 0) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        m_image.setDotsPerMeterX(3780);
        m_image.setDotsPerMeterY(3780);
        AttachImage(&m_image);
    } else {
        m_hDC = reinterpret_cast<HDC>(this);
    }
}

// Members are destroyed before the base class, so m_image would be gone by the time ~CDC ended the
// painter; detaching here ends it in time.
CRecordingDC::~CRecordingDC() { Detach(); }
