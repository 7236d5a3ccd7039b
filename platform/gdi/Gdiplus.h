/*
 * Gives drawing code a set of small value types and tools that are handed to one drawing object.
 * Colours are packed into a single number and copied into brushes and pens; a Font keeps only a
 * description of a typeface until a device resolution is known. Graphics takes these tools by
 * pointer and reports through Status, so a failed constructor shows up in GetLastStatus instead of
 * as an exception. Its inline overloads only unpack points and rectangles and pass the numbers on,
 * so the whole-number and floating-point versions they call do the work. Bitmap shares its picture
 * storage and status with Image, which lets both be drawn and drawn upon through an Image pointer.
 */
#pragma once
// The antialiased drawing API the charts use beside the plain DC calls: ARGB
// colours, float pens, fonts in points, string alignment, clockwise angles from
// three o'clock, pictures from BMP and JPG files. Drawing goes through the
// painter of the DC (or picture) a Graphics was made on.
#include <memory>
#include <vector>

#include <QFont>
#include <QImage>

#include "platform/CString.h"
#include "platform/gdi/Gdi.h"

namespace Gdiplus {

using REAL = float;
using INT = int;
using UINT = ::UINT;
using ARGB = DWORD;

// Ok is zero, so a bare test of a Status is true on failure. Code that cares about the result
// should compare with Ok, not treat the value as a success flag.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Two names share the value 4, so a switch can list only one of them; naming both is a duplicate
// case and does not compile.
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x4 = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };

// The values are bits to be combined: BoldItalic is 1 | 2 = 3, and bold with underline is 1 | 4 =
// 5. Font takes the style as INT, so such a combination needs no cast even where it has no name of
// its own.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3, DashStyleDashDotDot = 4 };

enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1 };

// The second-lowest byte holds the bits per pixel: 0x18 is 24 and 0x20 is 32. The enumerators
// convert to INT by themselves, which is why functions can take the plain PixelFormat alias.
enum PixelFormatValue : INT { PixelFormat24bppRGB = 0x00021808, PixelFormat32bppRGB = 0x00022009, PixelFormat32bppARGB = 0x0026200A };
using PixelFormat = INT;

struct Point {
    INT X = 0, Y = 0;
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
    REAL X = 0, Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    // Not explicit on purpose of use: a whole-number Point can be passed where a PointF is
    // expected, such as the origin of DrawString. Whole numbers above 16777216 may be rounded,
    // because a float has 24 bits of precision.
    PointF(const Point& p) : X(static_cast<REAL>(p.X)), Y(static_cast<REAL>(p.Y)) {}
};
// Has no constructors, unlike SizeF, so it is filled with braces or member by member; an untouched
// one is 0 by 0.
struct Size {
    INT Width = 0, Height = 0;
};
struct SizeF {
    REAL Width = 0, Height = 0;
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};
struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    // The right edge is one past the last column covered: X = 10 and Width = 5 give 15, while the
    // columns are 10 to 14. GetBottom follows the same rule, so adjoining rectangles share an edge
    // value without overlapping.
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
};
struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    // Converts implicitly, so a Rect fits where only a RectF overload exists, as with the layout
    // of DrawString. There is no conversion back, since that would need a rounding rule.
    RectF(const Rect& r)
        : X(static_cast<REAL>(r.X)), Y(static_cast<REAL>(r.Y)), Width(static_cast<REAL>(r.Width)),
          Height(static_cast<REAL>(r.Height)) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
};

// Holds the four channels in one number, alpha in the top byte, then red, green and blue. An
// object made without arguments is opaque black, not transparent.
class Color {
public:
    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    // The raw number carries its own alpha, so 0x00FF0000 is a fully transparent red, whereas the
    // three-byte constructor fills in 255. Being implicit, it lets constants such as Color::Red be
    // passed where a Color is wanted.
    Color(ARGB argb) : m_argb(argb) {}
    // The cast keeps the low eight bits after the shift, so no mask is needed. For 0x80FF4010 the
    // four getters give 0x80, 0xFF, 0x40 and 0x10.
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    // A COLORREF keeps red in its lowest byte, the reverse of the order here, so the channels are
    // repacked one by one: 0xFF112233 becomes 0x00332211. Alpha is dropped.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    // A COLORREF has no alpha, so the result is opaque. A half-transparent colour sent through
    // ToCOLORREF and back therefore loses its transparency.
    void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // The bytes are widened to ARGB before shifting, because a BYTE would otherwise become a
        // signed int and 255 << 24 does not fit in one. MakeARGB(255, 0, 128, 0) gives 0xFF008000,
        // the value of Green below.
        return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
    }
    // These are plain numbers, not Color objects, and become colours through the ARGB constructor.
    // Transparent has white channels under an alpha of zero, so turning it into a COLORREF yields
    // solid white.
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Lime = 0xFF00FF00,
        Blue = 0xFF0000FF,
        Yellow = 0xFFFFFF00,
        Gray = 0xFF808080,
        Transparent = 0x00FFFFFF,
    };

private:
    ARGB m_argb = 0xFF000000;
};

// Reduces a brush to a single colour through GetColorValue, which is how Pen can be built from one
// without knowing its concrete type. The virtual destructor allows deletion through a Brush
// pointer.
class Brush {
public:
    virtual ~Brush() = default;
    virtual Color GetColorValue() const = 0;
    Status GetLastStatus() const { return Ok; }
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& c) : m_colour(c) {}
    // A null target is refused with InvalidParameter before anything is written; Pen::GetColor
    // keeps the same rule.
    Status GetColor(Color* c) const {
        if (!c) return InvalidParameter;
        *c = m_colour;
        return Ok;
    }
    Status SetColor(const Color& c) {
        m_colour = c;
        return Ok;
    }
    Color GetColorValue() const override { return m_colour; }

private:
    Color m_colour;
};

class Pen {
public:
    explicit Pen(const Color& c, REAL width = 1.0f) : m_colour(c), m_width(width) {}
    // The colour is copied here, so the brush may be changed or destroyed afterwards without
    // affecting the pen. A null brush gives an opaque black pen.
    explicit Pen(const Brush* b, REAL width = 1.0f) : m_colour(b ? b->GetColorValue() : Color()), m_width(width) {}
    Status SetColor(const Color& c) {
        m_colour = c;
        return Ok;
    }
    Status GetColor(Color* c) const {
        if (!c) return InvalidParameter;
        *c = m_colour;
        return Ok;
    }
    Status SetWidth(REAL w) {
        m_width = w;
        return Ok;
    }
    REAL GetWidth() const { return m_width; }
    Status SetDashStyle(DashStyle s) {
        m_dash = s;
        return Ok;
    }
    DashStyle GetDashStyle() const { return m_dash; }
    Status GetLastStatus() const { return Ok; }

private:
    Color m_colour;
    REAL m_width;
    DashStyle m_dash = DashStyleSolid;
};

// A default-constructed family is not available and reports FontFamilyNotFound; it has to be made
// from a name to become usable.
class FontFamily {
public:
    FontFamily() = default;
    // A family by name; faces of the other platform resolve to installed ones.
    explicit FontFamily(const WCHAR* name, const void* collection = nullptr);
    BOOL IsAvailable() const { return m_ok; }
    const CString& Name() const { return m_family; }
    Status GetLastStatus() const { return m_ok ? Ok : FontFamilyNotFound; }
    static const FontFamily* GenericSansSerif();

private:
    CString m_family;
    bool m_ok = false;
};

// Keeps family, size, unit and style, but no ready QFont, so one object can serve a screen and a
// printer of different resolutions.
class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const void* collection = nullptr);
    // A font from a DC's selected font.
    explicit Font(HDC hdc);
    BOOL IsAvailable() const { return m_ok; }
    Status GetLastStatus() const { return m_ok ? Ok : FontFamilyNotFound; }
    // The number means nothing without GetUnit: 12 may be points or pixels.
    REAL GetSize() const { return m_size; }
    Unit GetUnit() const { return m_unit; }
    INT GetStyle() const { return m_style; }
    // The Qt font for a device of the given resolution.
    QFont ToQFont(int dpi) const;

private:
    CString m_family;
    REAL m_size = 0;
    INT m_style = 0;
    Unit m_unit = UnitPoint;
    bool m_ok = false;
    int m_pixelHeight = 0;  // fonts taken from a DC keep its pixel height
};

// Carries two independent alignments, one along the line of text and one across the lines. Both
// start as Near, so centring text in a box needs both setters.
class StringFormat {
public:
    StringFormat(INT flags = 0, WORD language = 0) : m_flags(flags) {}
    Status SetAlignment(StringAlignment a) {
        m_align = a;
        return Ok;
    }
    Status SetLineAlignment(StringAlignment a) {
        m_line = a;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_align; }
    StringAlignment GetLineAlignment() const { return m_line; }
    INT GetFormatFlags() const { return m_flags; }
    static const StringFormat* GenericTypographic();

private:
    INT m_flags = 0;
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_line = StringAlignmentNear;
};

class Image {
public:
    // Loads a picture (BMP, JPG, PNG, GIF); GetLastStatus tells whether it could.
    explicit Image(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
    // Virtual because Bitmap derives from this class and may be deleted through an Image pointer.
    virtual ~Image() = default;
    UINT GetWidth() const { return static_cast<UINT>(m_image.width()); }
    UINT GetHeight() const { return static_cast<UINT>(m_image.height()); }
    Status GetLastStatus() const { return m_status; }
    const QImage& Picture() const { return m_image; }
    // Hands out the stored picture itself, so changes made through it are seen by later readers of
    // this object. The reference must not outlive the Image.
    QImage& Picture() { return m_image; }

protected:
    // For derived classes that build their own picture instead of loading one. The status starts
    // as Ok, so such a constructor has to set it when creation fails.
    Image() = default;
    QImage m_image;
    Status m_status = Ok;
};

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE) : Image(fileName, useEmbeddedColorManagement) {}
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    Status GetPixel(INT x, INT y, Color* colour) const;
};

class Graphics {
public:
    // Draws on a DC through its painter, inside the DC's clip; logs into the DC's recorder.
    explicit Graphics(HDC hdc);
    // A null CDC is passed on as a null HDC, so both cases are dealt with by the HDC constructor.
    explicit Graphics(CDC* dc) : Graphics(dc ? dc->GetSafeHdc() : nullptr) {}
    // Draws into a picture.
    explicit Graphics(Image* image);
    // Only declared here, because destroying the unique_ptr needs the full definition of Impl.
    // Defaulting it in the header would not compile for code that sees just the forward
    // declaration.
    ~Graphics();
    // Deleting the copy also leaves the class without a move, so a Graphics stays where it was
    // made and is passed by pointer or reference.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    // The caller owns the returned object and must delete it. A non-null pointer does not mean
    // that drawing will work; GetLastStatus tells that.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const { return m_status; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
    // Without a mode the call asks for replacement, so code that wants to narrow the current clip
    // has to pass CombineModeIntersect.
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status ResetClip();

    // Coordinates must be all INT or all REAL. A mixed call such as (pen, 1, 2, 3.0f, 4) matches
    // neither version better and is rejected as ambiguous, and so is a call with doubles.
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    // Passes width and height, not the right and bottom edges; mixing the two up would stretch the
    // shape by its own position.
    Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
    Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
    Status FillRectangle(const Brush* brush, const RectF& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillEllipse(const Brush* brush, const Rect& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
    // Angles in degrees, clockwise from three o'clock.
    Status DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    // The second angle is an extent, not an end: start 270 with sweep 90 runs from twelve o'clock
    // to three o'clock.
    Status DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    // Picks the INT version, since the box is whole numbers while the angles stay REAL. There is
    // no RectF form for pies, so such a box is passed as four numbers.
    Status DrawPie(const Pen* pen, const Rect& r, REAL s, REAL sw) { return DrawPie(pen, r.X, r.Y, r.Width, r.Height, s, sw); }
    Status FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, const Rect& r, REAL s, REAL sw) { return FillPie(brush, r.X, r.Y, r.Width, r.Height, s, sw); }
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status FillPolygon(const Brush* brush, const Point* points, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                      const Brush* brush);
    // The argument type chooses between anchoring and layout: a Point or PointF selects the origin
    // version, a Rect or RectF this one.
    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                      const Brush* brush);
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                         RectF* bounds) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                         RectF* bounds) const;
    Status DrawImage(Image* image, INT x, INT y);
    // The casts cut towards zero instead of rounding: 10.9 becomes 10 and -0.5 becomes 0.
    Status DrawImage(Image* image, REAL x, REAL y) { return DrawImage(image, static_cast<INT>(x), static_cast<INT>(y)); }
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h);
    Status DrawImage(Image* image, const Rect& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }

    // Public so that helper functions outside the class can name the type, while the pointer to it
    // stays private.
    struct Impl;

private:
    std::unique_ptr<Impl> d;
    Status m_status = Ok;
    SmoothingMode m_smoothing = SmoothingModeDefault;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
};

// The member defaults make a plain GdiplusStartupInput object ready to pass, with version 1
// requested.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Nothing to start or stop here; kept so start-up and shut-down read as usual.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
