/*
 * Implements the Gdiplus drawing classes on top of Qt's painter, for two kinds of target: a device
 * context or a picture in memory. A drawing method checks its arguments, formats them as text and
 * passes a lambda to Run, which records the call, prepares the painter, runs the lambda and
 * restores the painter. Smoothing, text hint and clip are therefore kept in the Graphics object
 * and applied afresh on each call. Text drawing and measuring share Measure, so both work from the
 * same line breaks, padding and font metrics. Failures are reported as Status values or remembered
 * in the object, so a Graphics, Image or Font must be asked whether it is usable after
 * construction.
 */
#include "platform/gdi/Gdiplus.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/gdi/GdiInternal.h"

namespace Gdiplus {

namespace {

// A null pointer gives a null string, and a negative length means the text runs up to its
// terminating zero.
QString Q(const WCHAR* s, INT len) {
    if (!s) return QString();
    return QString::fromUtf16(s, len < 0 ? -1 : len);
}

QColor QC(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

std::string F(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

std::string ArgbHex(const Color& c) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(c.GetValue()));
    return b;
}

// The separator depends on the result being non-empty, which works because F yields at least one
// character for each number.
std::string Nums(std::initializer_list<double> v) {
    std::string r;
    for (double x : v) {
        if (!r.empty()) r += ",";
        r += F(x);
    }
    return r;
}

// Dereferences the pen without a test. Callers must reject null before they build the argument
// text, which happens before Run is entered.
std::string PenArg(const Pen* p) {
    Color c;
    p->GetColor(&c);
    return "pen " + ArgbHex(c) + " " + F(p->GetWidth());
}

std::string BrushArg(const Brush* b) { return "brush " + ArgbHex(b->GetColorValue()); }

// Anything other than centre and far is reported as near, matching how AlignOffset treats it.
const char* AlignName(StringAlignment a) {
    return a == StringAlignmentCenter ? "center" : a == StringAlignmentFar ? "far" : "near";
}

}  // namespace

// ---- families and fonts -----------------------------------------------------------

FontFamily::FontFamily(const WCHAR* name, const void*) {
    const CString n(name ? name : u"");
    // The requested name decides availability, but the stored name is the substitute, so a font
    // built from this family asks Qt for the substituted face. An unresolved name leaves the
    // family empty.
    m_ok = kvgdi::FaceResolves(n);
    m_family = m_ok ? SubstituteFaceName(n) : CString();
}

const FontFamily* FontFamily::GenericSansSerif() {
    // Built once on first use and kept for the rest of the program; callers must not delete the
    // returned pointer.
    static const FontFamily f(u"DejaVu Sans");
    return &f;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : m_size(emSize), m_style(style), m_unit(unit) {
    // A missing family or a size of zero or less does not throw. It leaves the font unavailable,
    // and DrawString and MeasureString then answer InvalidParameter.
    m_ok = family && family->IsAvailable() && emSize > 0;
    if (m_ok) m_family = family->Name();
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const void*)
    : m_size(emSize), m_style(style), m_unit(unit) {
    const FontFamily fam(familyName);
    m_ok = fam.IsAvailable() && emSize > 0;
    if (m_ok) m_family = fam.Name();
}

Font::Font(HDC hdc) {
    CDC* dc = CDC::FromHandle(hdc);
    // Leaves before m_ok is set, so an unknown device context does not produce a usable font.
    if (!dc) return;
    LOGFONT lf;
    // With no font selected, the default LOGFONT goes through the same conversion, so the result
    // still has a face and size chosen there.
    if (CFont* f = dc->GetCurrentFont()) lf = f->LogFont();
    const QFont q = QFontFromLogFont(lf);
    // value(0) yields an empty string when the list has no families, so no index check is needed.
    m_family = CString(std::u16string(reinterpret_cast<const char16_t*>(q.families().value(0).utf16()),
                                      q.families().value(0).size()));
    m_pixelHeight = q.pixelSize();
    // The size is already in device pixels. Pairing it with UnitPixel makes ToQFont take it
    // unchanged instead of scaling it by the resolution a second time.
    m_size = static_cast<REAL>(m_pixelHeight);
    m_unit = UnitPixel;
    // Weight collapses to a single bold bit: 700 and above is bold, while 600 is not.
    m_style = (lf.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
              (lf.lfUnderline ? FontStyleUnderline : 0);
    m_ok = true;
}

// Converts the size to pixels for the given resolution. At 96 dpi, 12 points become 12 * 96 / 72 =
// 16 pixels and 10 points become 13.33, rounded to 13. Units without a case, pixels among them,
// are used as they are.
QFont Font::ToQFont(int dpi) const {
    QFont f;
    // The second family supplies glyphs that the first one lacks, so Chinese text still shows with
    // a Latin face.
    f.setFamilies({QString::fromUtf16(m_family.GetString(), m_family.GetLength()), QStringLiteral("Noto Sans CJK SC")});
    double px = m_size;
    switch (m_unit) {
        case UnitPoint: px = m_size * dpi / 72.0; break;
        case UnitInch: px = m_size * dpi; break;
        case UnitMillimeter: px = m_size * dpi / 25.4; break;
        case UnitDocument: px = m_size * dpi / 300.0; break;
        default: break;
    }
    // Qt does not accept a pixel size of zero, so sizes that round down to it, such as 0.3, are
    // raised to 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    f.setBold((m_style & FontStyleBold) != 0);
    f.setItalic((m_style & FontStyleItalic) != 0);
    f.setUnderline((m_style & FontStyleUnderline) != 0);
    f.setStrikeOut((m_style & FontStyleStrikeout) != 0);
    // Without kerning, glyph spacing does not depend on which letters stand next to each other.
    f.setKerning(false);
    return f;
}

const StringFormat* StringFormat::GenericTypographic() {
    // One shared instance with default settings, owned here and returned as const because all
    // callers see the same object.
    static const StringFormat f;
    return &f;
}

// ---- pictures ------------------------------------------------------------------------

Image::Image(const WCHAR* fileName, BOOL) {
    // Letter case is settled before the existence test, so a name that differs from the disk only
    // in case is still found on a case-sensitive file system.
    const QString path = kvgdi::ResolvePathCase(Q(fileName, -1));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        m_status = FileNotFound;
        return;
    }
    if (!m_image.load(path)) {
        m_status = UnknownImageFormat;
        return;
    }
    // Reduces loaded pictures to the two 32-bit layouts that Bitmap also creates. Alpha is kept
    // only if the source has it, and hasAlphaChannel then tells the two apart.
    if (m_image.format() != QImage::Format_RGB32 && m_image.format() != QImage::Format_ARGB32)
        m_image = m_image.convertToFormat(m_image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    if (width <= 0 || height <= 0) {
        m_status = InvalidParameter;
        return;
    }
    m_image = QImage(width, height, format == PixelFormat32bppARGB ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so the fill is required. Pictures with alpha start
    // fully transparent, the others start black. Formats other than PixelFormat32bppARGB end up as
    // RGB32.
    m_image.fill(format == PixelFormat32bppARGB ? Qt::transparent : Qt::black);
    // 3780 dots per metre * 0.0254 is about 96 dpi, the value Dpi returns for pictures. Changing
    // one without the other would make point sizes disagree with the picture's own resolution.
    m_image.setDotsPerMeterX(3780);
    m_image.setDotsPerMeterY(3780);
}

Status Bitmap::GetPixel(INT x, INT y, Color* colour) const {
    // The rectangle test covers negative coordinates as well as those at or past the width and
    // height. On failure the output colour is left untouched.
    if (!colour || !m_image.rect().contains(x, y)) return InvalidParameter;
    const QRgb p = m_image.pixel(x, y);
    *colour = Color(static_cast<BYTE>(m_image.hasAlphaChannel() ? qAlpha(p) : 255), static_cast<BYTE>(qRed(p)),
                    static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
    return Ok;
}

// ---- graphics --------------------------------------------------------------------------

struct Graphics::Impl {
    // Borrowed, not owned: the device context must outlive this object. It is null for a Graphics
    // that draws into a picture.
    CDC* dc = nullptr;
    Image* image = nullptr;
    // Exists only for picture targets. For a device context the painter belongs to the context and
    // is fetched anew for each call.
    std::unique_ptr<QPainter> own;
    // Kept apart from the rectangle because an empty clip is valid and hides everything, which
    // differs from having no clip.
    bool clipSet = false;
    QRectF clip;

    // Calls are recorded only for a device context that has a recorder; drawing into a picture
    // leaves no record.
    void Log(const std::string& name, const std::string& args) const {
        if (dc && dc->Recorder()) dc->Recorder()->Add(DrawCall{"Graphics." + name, args});
    }

    // May return null, which Run treats as nothing to paint rather than as an error.
    QPainter* Painter() const {
        if (own) return own->isActive() ? own.get() : nullptr;
        return dc ? dc->PreparedPainter() : nullptr;
    }

    int Dpi() const {
        if (dc) return dc->GetDeviceCaps(LOGPIXELSY);
        return 96;
    }

    // Supplies the device for font metrics. It asks for Painter and not PreparedPainter, since
    // measuring needs only the device behind it.
    QPaintDevice* Device() const {
        QPainter* p = own ? own.get() : (dc ? dc->Painter() : nullptr);
        return p ? p->device() : nullptr;
    }
};

Graphics::Graphics(HDC hdc) : d(std::make_unique<Impl>()) {
    d->dc = CDC::FromHandle(hdc);
    if (!d->dc) m_status = InvalidParameter;
}

Graphics::Graphics(Image* image) : d(std::make_unique<Impl>()) {
    // The painter started below writes straight into this image's pixels, so the image must
    // outlive the Graphics. Qt also allows only one active painter per picture, so a second
    // Graphics on the same image cannot start while this one exists.
    d->image = image;
    if (!image || image->Picture().isNull()) {
        m_status = InvalidParameter;
        return;
    }
    d->own = std::make_unique<QPainter>();
    if (!d->own->begin(&image->Picture())) {
        // Dropping the painter that failed to begin keeps Device and the destructor from using it.
        d->own.reset();
        m_status = GenericError;
    }
}

Graphics::~Graphics() {
    // Ends painting explicitly, which frees the picture for another painter.
    if (d->own && d->own->isActive()) d->own->end();
}

namespace {

// Common frame of the drawing methods. The callback runs before this returns, so lambdas may
// safely capture the caller's locals by reference. Whatever the callback does to pen, brush, font
// or clip is undone by restore.
template <class Fn>
Status Run(Graphics::Impl& d, Status status, SmoothingMode smoothing, TextRenderingHint hint, const std::string& name,
           const std::string& args, Fn fn) {
    // Tested before logging, so a Graphics that failed to construct records nothing and keeps
    // returning its first error.
    if (status != Ok) return status;
    d.Log(name, args);
    QPainter* p = d.Painter();
    // The call has already been recorded, so a context without a painter still yields a log entry
    // and Ok.
    if (!p) return Ok;
    p->save();
    const bool aa = smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeAntiAlias8x8 ||
                    smoothing == SmoothingModeHighQuality;
    p->setRenderHint(QPainter::Antialiasing, aa);
    p->setRenderHint(QPainter::TextAntialiasing,
                     hint != TextRenderingHintSingleBitPerPixel && hint != TextRenderingHintSingleBitPerPixelGridFit);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Narrows a clip already active on the painter instead of replacing it, so drawing cannot
    // escape the context's own clip. It is set again on each call because restore removes it.
    if (d.clipSet) p->setClipRect(d.clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    fn(*p);
    p->restore();
    return Ok;
}

// Needs the painter that will draw, because the width decision depends on its transform. Call it
// after save and before anything changes that transform.
QPen MakePen(const Pen* pen, const QPainter& p) {
    Color c;
    pen->GetColor(&c);
    QPen q(QC(c));
    // The root of the determinant is the average scale of both axes: scaling by 2 and 8 gives 4. A
    // pen of width 0.2 then covers 0.8 pixels and becomes a hairline, while 0.5 covers 2 and keeps
    // its width. A scale of zero is treated as 1.
    const double scale = std::sqrt(std::fabs(p.worldTransform().determinant()));
    // Pens thinner than a pixel still draw one pixel wide.
    if (pen->GetWidth() * (scale > 0 ? scale : 1.0) < 1.0) {
        // A cosmetic pen ignores the transform, so the line stays one pixel wide at any zoom.
        q.setWidth(0);
        q.setCosmetic(true);
    } else {
        q.setWidthF(pen->GetWidth());
    }
    // Qt's defaults are square caps and bevelled joins. Flat caps end a line exactly at its end
    // points, and mitred joins keep rectangle corners sharp.
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    switch (pen->GetDashStyle()) {
        case DashStyleDash: q.setStyle(Qt::DashLine); break;
        case DashStyleDot: q.setStyle(Qt::DotLine); break;
        case DashStyleDashDot: q.setStyle(Qt::DashDotLine); break;
        case DashStyleDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
        // Other dash styles keep the solid line a new QPen starts with.
        default: break;
    }
    return q;
}

QBrush MakeBrush(const Brush* b) { return QBrush(QC(b->GetColorValue())); }

template <class P>
QPolygonF Poly(const P* pts, INT n) {
    QPolygonF r;
    for (INT i = 0; i < n; ++i) r << QPointF(pts[i].X, pts[i].Y);
    return r;
}

template <class P>
std::string PointsArg(const P* pts, INT n) {
    std::string r = "[";
    for (INT i = 0; i < n; ++i) {
        if (i) r += ",";
        r += "(" + F(pts[i].X) + "," + F(pts[i].Y) + ")";
    }
    return r + "]";
}

// Lines of a text block and its size for a font on a device.
struct Block {
    QStringList lines;
    double width = 0;
    double lineHeight = 0;
    double ascent = 0;
    double pad = 0;  // the sixth of an em kept free on either side of each line
    double Height() const { return lineHeight * lines.size(); }
    double Width() const { return width + 2 * pad; }
};

// Splits text into lines and measures them with the metrics of the target device, or of the screen
// default when there is none. Only explicit line breaks split; long lines are not wrapped.
Block Measure(const QString& text, const QFont& font, QPaintDevice* device) {
    const QFontMetricsF m = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    Block b;
    QString s = text;
    // Merges the two-character break first, so no carriage return is left at the end of a line to
    // be measured or drawn.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty string still gives one empty line, so empty text has the height of one
    // line.
    b.lines = s.split(u'\n');
    for (const QString& l : b.lines) b.width = std::max(b.width, m.horizontalAdvance(l));
    b.lineHeight = m.height();
    b.ascent = m.ascent();
    b.pad = font.pixelSize() > 0 ? font.pixelSize() / 6.0 : 0.0;
    return b;
}

// Shift from an anchor point to the left or top edge: an extent of 40 moves by -20 for centre, -40
// for far and 0 otherwise.
double AlignOffset(StringAlignment a, double extent) {
    if (a == StringAlignmentCenter) return -extent / 2;
    if (a == StringAlignmentFar) return -extent;
    return 0;
}

}  // namespace

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    if (mode == SmoothingModeInvalid) return InvalidParameter;
    m_smoothing = mode;
    d->Log("SetSmoothingMode", std::to_string(static_cast<int>(mode)));
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    // Only stored here; it takes effect when the next drawing call passes it to Run.
    m_textHint = hint;
    return Ok;
}

Status Graphics::SetClip(const Rect& r, CombineMode mode) { return SetClip(RectF(r), mode); }

Status Graphics::SetClip(const RectF& r, CombineMode mode) {
    d->Log("SetClip", Nums({r.X, r.Y, r.Width, r.Height}));
    const QRectF q(r.X, r.Y, r.Width, r.Height);
    // Only CombineModeIntersect with a clip already set combines the two; every other case
    // replaces the old rectangle. Intersecting x 0 to 100 with x 50 to 150 leaves 50 to 100.
    // Disjoint rectangles give an empty clip that stays in force.
    d->clip = (mode == CombineModeIntersect && d->clipSet) ? d->clip.intersected(q) : q;
    d->clipSet = true;
    return Ok;
}

Status Graphics::ResetClip() {
    d->Log("ResetClip", "");
    // The old rectangle remains stored but is ignored, also by a later intersect, which then
    // starts afresh. Clipping set on the device context itself is not affected.
    d->clipSet = false;
    return Ok;
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    // Integer overloads convert and forward, so the null check, recording and drawing exist once
    // and both forms leave the same record.
    return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!pen) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawLine", PenArg(pen) + "," + Nums({x1, y1, x2, y2}),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
               });
}

Status Graphics::DrawLines(const Pen* pen, const Point* pts, INT n) {
    // Checked before PointsArg and Poly, which read n points without testing the pointer. A line
    // needs at least two.
    if (!pen || !pts || n < 2) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawLines", PenArg(pen) + "," + PointsArg(pts, n),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.drawPolyline(Poly(pts, n));
               });
}

Status Graphics::DrawLines(const Pen* pen, const PointF* pts, INT n) {
    if (!pen || !pts || n < 2) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawLines", PenArg(pen) + "," + PointsArg(pts, n),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.drawPolyline(Poly(pts, n));
               });
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
    return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    if (!pen) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawRectangle", PenArg(pen) + "," + Nums({x, y, w, h}),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   // A device context's painter may arrive with a brush selected; without this the
                   // outline would be filled with it.
                   p.setBrush(Qt::NoBrush);
                   p.drawRect(QRectF(x, y, w, h));
               });
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
    return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (!brush) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "FillRectangle", BrushArg(brush) + "," + Nums({x, y, w, h}),
               [&](QPainter& p) { p.fillRect(QRectF(x, y, w, h), MakeBrush(brush)); });
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
    return DrawEllipse(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    if (!pen) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawEllipse", PenArg(pen) + "," + Nums({x, y, w, h}),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.setBrush(Qt::NoBrush);
                   p.drawEllipse(QRectF(x, y, w, h));
               });
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
    return FillEllipse(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (!brush) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "FillEllipse", BrushArg(brush) + "," + Nums({x, y, w, h}),
               [&](QPainter& p) {
                   // Suppresses the outline Qt would otherwise draw with whatever pen the painter
                   // holds, which would enlarge the filled shape.
                   p.setPen(Qt::NoPen);
                   p.setBrush(MakeBrush(brush));
                   p.drawEllipse(QRectF(x, y, w, h));
               });
}

namespace {

// Qt counts angles counter-clockwise in sixteenths of a degree.
int QtAngle(REAL clockwiseDegrees) { return static_cast<int>(std::lround(-clockwiseDegrees * 16.0)); }

}  // namespace

Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL s, REAL sw) {
    return DrawArc(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h), s, sw);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL s, REAL sw) {
    if (!pen) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawArc", PenArg(pen) + "," + Nums({x, y, w, h, s, sw}),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   // A start of 90 and a sweep of 45, both clockwise, become -1440 and -720. The
                   // arc begins at the bottom of the ellipse and runs toward its left side.
                   p.drawArc(QRectF(x, y, w, h), QtAngle(s), QtAngle(sw));
               });
}

Status Graphics::DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL s, REAL sw) {
    return DrawPie(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h), s, sw);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL s, REAL sw) {
    if (!pen) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawPie", PenArg(pen) + "," + Nums({x, y, w, h, s, sw}),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.setBrush(Qt::NoBrush);
                   // Unlike an arc, a pie also draws the two straight edges to the centre.
                   p.drawPie(QRectF(x, y, w, h), QtAngle(s), QtAngle(sw));
               });
}

Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL s, REAL sw) {
    return FillPie(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h), s, sw);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL s, REAL sw) {
    if (!brush) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "FillPie", BrushArg(brush) + "," + Nums({x, y, w, h, s, sw}),
               [&](QPainter& p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(MakeBrush(brush));
                   p.drawPie(QRectF(x, y, w, h), QtAngle(s), QtAngle(sw));
               });
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* pts, INT n) {
    if (!pen || !pts || n < 2) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawPolygon", PenArg(pen) + "," + PointsArg(pts, n),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.setBrush(Qt::NoBrush);
                   // Qt joins the last point to the first, so callers need not repeat the starting
                   // point.
                   p.drawPolygon(Poly(pts, n));
               });
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* pts, INT n) {
    if (!pen || !pts || n < 2) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawPolygon", PenArg(pen) + "," + PointsArg(pts, n),
               [&](QPainter& p) {
                   p.setPen(MakePen(pen, p));
                   p.setBrush(Qt::NoBrush);
                   p.drawPolygon(Poly(pts, n));
               });
}

Status Graphics::FillPolygon(const Brush* brush, const Point* pts, INT n) {
    if (!brush || !pts || n < 3) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "FillPolygon", BrushArg(brush) + "," + PointsArg(pts, n),
               [&](QPainter& p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(MakeBrush(brush));
                   // With the odd-even rule, areas a self-crossing outline covers twice stay
                   // empty, as in the middle of a five-pointed star.
                   p.drawPolygon(Poly(pts, n), Qt::OddEvenFill);
               });
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, INT n) {
    if (!brush || !pts || n < 3) return InvalidParameter;
    return Run(*d, m_status, m_smoothing, m_textHint, "FillPolygon", BrushArg(brush) + "," + PointsArg(pts, n),
               [&](QPainter& p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(MakeBrush(brush));
                   p.drawPolygon(Poly(pts, n), Qt::OddEvenFill);
               });
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
    return DrawString(text, length, font, origin, nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    // The zero width and height select anchor mode further down, where alignment is relative to
    // the point and not to a box.
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

// Draws text line by line, placing the block vertically as a whole and each line horizontally by
// its own width. The layout only positions text; it neither wraps nor clips it.
Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!text || !font || !brush || !font->IsAvailable()) return InvalidParameter;
    const QString s = Q(text, length);
    const StringAlignment h = format ? format->GetAlignment() : StringAlignmentNear;
    const StringAlignment v = format ? format->GetLineAlignment() : StringAlignmentNear;
    const std::string args = "\"" + s.toStdString() + "\"," + Nums({layout.X, layout.Y, layout.Width, layout.Height}) + "," +
                             AlignName(h) + "," + AlignName(v) + "," + BrushArg(brush);
    // Resolved for the target's resolution before Run, and used for both metrics and drawing so
    // that the two agree.
    const QFont qf = font->ToQFont(d->Dpi());
    QPaintDevice* dev = d->Device();
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawString", args, [&](QPainter& p) {
        p.setFont(qf);
        p.setPen(QColor(QC(brush->GetColorValue())));
        const Block b = Measure(s, qf, dev);
        // Without a layout size the origin is the anchor the alignment refers to.
        const bool sized = layout.Width > 0 && layout.Height > 0;
        double top = layout.Y;
        if (sized) {
            // A 40-high block in a 100-high layout starts 30 below its top when centred and 60
            // below when far. A block taller than the layout gets a negative offset and sticks out
            // above.
            if (v == StringAlignmentCenter) top = layout.Y + (layout.Height - b.Height()) / 2;
            else if (v == StringAlignmentFar) top = layout.Y + layout.Height - b.Height();
        } else {
            top = layout.Y + AlignOffset(v, b.Height());
        }
        const QFontMetricsF m = dev ? QFontMetricsF(qf, dev) : QFontMetricsF(qf);
        for (int i = 0; i < b.lines.size(); ++i) {
            // Both pads count toward the width being aligned, so far-aligned glyphs stop one pad
            // short of the right edge.
            const double w = m.horizontalAdvance(b.lines[i]) + 2 * b.pad;
            double x = layout.X;
            if (sized) {
                if (h == StringAlignmentCenter) x = layout.X + (layout.Width - w) / 2;
                else if (h == StringAlignmentFar) x = layout.X + layout.Width - w;
            } else {
                x = layout.X + AlignOffset(h, w);
            }
            // Moves from the edge of the padded box to where the glyphs begin.
            x += b.pad;
            // Qt places text by its baseline, hence the ascent added to the top of the line.
            p.drawText(QPointF(x, top + b.ascent + i * b.lineHeight), b.lines[i]);
        }
    });
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounds);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounds);
}

// Computes the box that DrawString would occupy for the same arguments. It neither records the
// call nor needs a painter, and on failure leaves the bounds unchanged.
Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds) const {
    if (!text || !font || !bounds || !font->IsAvailable()) return InvalidParameter;
    if (m_status != Ok) return m_status;
    const Block b = Measure(Q(text, length), font->ToQFont(d->Dpi()), d->Device());
    const StringAlignment h = format ? format->GetAlignment() : StringAlignmentNear;
    const StringAlignment v = format ? format->GetLineAlignment() : StringAlignmentNear;
    const bool sized = layout.Width > 0 && layout.Height > 0;
    double x = layout.X, y = layout.Y;
    // Mirrors the placement in DrawString and must change together with it. The box uses the
    // widest line, so shorter aligned lines fall inside it.
    if (sized) {
        if (h == StringAlignmentCenter) x += (layout.Width - b.Width()) / 2;
        else if (h == StringAlignmentFar) x += layout.Width - b.Width();
        if (v == StringAlignmentCenter) y += (layout.Height - b.Height()) / 2;
        else if (v == StringAlignmentFar) y += layout.Height - b.Height();
    } else {
        // For an anchor at x 100 and a padded width of 60, centre gives 70 and far gives 40.
        x += AlignOffset(h, b.Width());
        y += AlignOffset(v, b.Height());
    }
    *bounds = RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(b.Width()), static_cast<REAL>(b.Height()));
    return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (!image) return InvalidParameter;
    // A picture that failed to load reports its own error, ahead of any error held by this
    // Graphics.
    if (image->GetLastStatus() != Ok) return image->GetLastStatus();
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawImage",
               Nums({double(x), double(y), double(image->GetWidth()), double(image->GetHeight())}),
               [&](QPainter& p) { p.drawImage(QPoint(x, y), image->Picture()); });
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) {
    if (!image) return InvalidParameter;
    if (image->GetLastStatus() != Ok) return image->GetLastStatus();
    // Stretches the picture to w by h; Run turns on smooth scaling for this.
    return Run(*d, m_status, m_smoothing, m_textHint, "DrawImage", Nums({double(x), double(y), double(w), double(h)}),
               [&](QPainter& p) { p.drawImage(QRect(x, y, w, h), image->Picture()); });
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput*) {
    // There is nothing to initialise; the token is merely a non-zero value for callers that test
    // it, and may be null.
    if (token) *token = 1;
    return Ok;
}

// Startup acquires nothing, so there is nothing to release and the token is ignored.
void GdiplusShutdown(ULONG_PTR) {}

}  // namespace Gdiplus
