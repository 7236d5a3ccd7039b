#pragma once
// Device contexts and drawing objects on QPainter with the pixel rules that
// drawing code written for the classic raster API expects: a line leaves out
// its end point, filled rectangles cover [left, right) x [top, bottom), shapes
// are not antialiased, colours are COLORREF 0x00BBGGRR.
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QRegion>

#include "platform/CString.h"
#include "platform/gdi/GdiTypes.h"

class QPainter;
class QPaintDevice;
class QPrinter;
class CDC;
class CDrawRecorder;
struct DEVMODE;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // TRUE when the object holds a created pen, brush, font, bitmap or region.
    BOOL IsCreated() const { return m_created; }
    BOOL DeleteObject();
    // Stock objects are process-wide and never deleted.
    BOOL IsStock() const { return m_stock; }
    // A short description for logs: "pen PS_SOLID 1 0x0000FF".
    virtual std::string Describe() const = 0;

protected:
    virtual void Reset() = 0;
    bool m_created = false;
    bool m_stock = false;
    friend struct GdiStock;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const;
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Colour() const { return m_colour; }
    operator HPEN() const { return reinterpret_cast<HPEN>(const_cast<CPen*>(this)); }
    static CPen* FromHandle(HPEN h) { return reinterpret_cast<CPen*>(h); }
    std::string Describe() const override;

protected:
    void Reset() override { m_style = PS_SOLID; m_width = 1; m_colour = 0; }

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    CBrush(int hatch, COLORREF colour) { CreateHatchBrush(hatch, colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int hatch, COLORREF colour);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    int GetLogBrush(LOGBRUSH* lb) const;
    UINT Style() const { return m_style; }
    int Hatch() const { return m_hatch; }
    COLORREF Colour() const { return m_colour; }
    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(const_cast<CBrush*>(this)); }
    static CBrush* FromHandle(HBRUSH h) { return reinterpret_cast<CBrush*>(h); }
    std::string Describe() const override;

protected:
    void Reset() override { m_style = BS_SOLID; m_hatch = 0; m_colour = 0xFFFFFF; }

private:
    UINT m_style = BS_SOLID;
    int m_hatch = 0;
    COLORREF m_colour = 0xFFFFFF;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    BOOL CreateFontIndirect(const LOGFONT* lf);
    // Size in tenths of a point for the DC's vertical resolution (96 dpi without a DC).
    BOOL CreatePointFont(int pointSizeTenths, LPCTSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
    // A font standing for a Qt font (a window's font), as a character height in pixels.
    BOOL CreateFromQFont(const QFont& font);
    int GetLogFont(LOGFONT* lf) const;
    const LOGFONT& LogFont() const { return m_lf; }
    // The Qt font this one stands for (face substituted, height in pixels).
    QFont ToQFont() const;
    operator HFONT() const { return reinterpret_cast<HFONT>(const_cast<CFont*>(this)); }
    static CFont* FromHandle(HFONT h) { return reinterpret_cast<CFont*>(h); }
    std::string Describe() const override;

protected:
    void Reset() override { m_lf = LOGFONT{}; }

private:
    LOGFONT m_lf{};
    friend struct GdiStock;
};

// A bitmap's pixels; shared with any DC it is selected into so that neither
// outlives the other's use of them.
class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Takes a copy of an image (a picture file or a resource read elsewhere).
    BOOL CreateFromImage(const QImage& image);
    BOOL LoadFromFile(const CString& path);
    int GetBitmap(BITMAP* bm) const;
    CSize GetBitmapDimension() const;
    const QImage& Image() const;
    QImage& Image();
    std::shared_ptr<QImage> Shared() const { return m_image; }
    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(const_cast<CBitmap*>(this)); }
    static CBitmap* FromHandle(HBITMAP h) { return reinterpret_cast<CBitmap*>(h); }
    std::string Describe() const override;

protected:
    void Reset() override { m_image.reset(); }

private:
    std::shared_ptr<QImage> m_image;
    friend struct GdiStock;
};

class CRgn : public CGdiObject {
public:
    CRgn() = default;
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
    // The destination must already exist (any created region); ERROR otherwise.
    int CombineRgn(const CRgn* src1, const CRgn* src2, int mode);
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    int GetRgnBox(LPRECT rect) const;
    int OffsetRgn(int dx, int dy);
    BOOL EqualRgn(const CRgn* other) const;
    BOOL SetRectRgn(int left, int top, int right, int bottom);
    const QRegion& Region() const { return m_region; }
    void SetRegion(const QRegion& r) { m_region = r; m_created = true; }
    int Kind() const;
    operator HRGN() const { return reinterpret_cast<HRGN>(const_cast<CRgn*>(this)); }
    static CRgn* FromHandle(HRGN h) { return reinterpret_cast<CRgn*>(h); }
    std::string Describe() const override;

protected:
    void Reset() override { m_region = QRegion(); }

private:
    QRegion m_region;
};

// One logged drawing call: its name and its arguments as text, e.g.
// name "LineTo", args "10,20".
struct DrawCall {
    std::string name;
    std::string args;
    std::string ToString() const { return name + "(" + args + ")"; }
};

// Collects the calls of every DC (and GDI+ graphics on it) it is attached to.
class CDrawRecorder {
public:
    void Add(DrawCall c) { m_calls.push_back(std::move(c)); }
    const std::vector<DrawCall>& Calls() const { return m_calls; }
    std::vector<DrawCall> Named(const std::string& name) const;
    int Count(const std::string& name) const;
    // All calls, one per line, as "Name(args)".
    std::string Log() const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<DrawCall> m_calls;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;  // this DC as a handle, null until it has a target
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC h) { return reinterpret_cast<CDC*>(h); }

    // ---- targets ------------------------------------------------------------------
    // Paint on a device through a painter of our own (ended by Detach or the destructor).
    BOOL AttachDevice(QPaintDevice* device);
    // Paint through a painter someone else began (a widget's paint event); the DC
    // restores the painter's state when detached.
    BOOL AttachPainter(QPainter* painter);
    // Paint into an image (tests, off-screen pictures); the image must outlive the DC.
    BOOL AttachImage(QImage* image);
    void Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    // A printer DC: device is the printer's name (else the DEVMODE's, else the
    // default printer); a non-empty output is a PDF file
    // written instead of printing. The DEVMODE supplies paper, orientation, copies
    // and (dmPrintQuality > 0) the resolution in dots per inch.
    BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* devMode);
    // A printer DC on a printer someone else owns (a print preview's pages);
    // the printer must outlive the DC.
    BOOL AttachPrinter(QPrinter* printer);
    BOOL DeleteDC();
    BOOL IsPrinting() const;
    QPainter* Painter() const;
    // The painter with this DC's mapping, clip and pixel rules applied, for
    // drawing that goes straight to Qt (styles, GDI+); null when nothing can be
    // painted. Set pens and brushes on it as needed.
    QPainter* PreparedPainter();
    // The image behind a memory or image DC, null for widget and printer DCs.
    QImage* TargetImage() const;
    QPrinter* Printer() const;
    int GetDeviceCaps(int index) const;

    // ---- recording ------------------------------------------------------------------
    void SetRecorder(CDrawRecorder* recorder) { m_recorder = recorder; }
    CDrawRecorder* Recorder() const { return m_recorder; }

    // ---- printing -----------------------------------------------------------------
    int StartDoc(LPDOCINFO info);
    int StartDoc(LPCTSTR docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // ---- objects and state --------------------------------------------------------
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region);
    // Any object, as SelectStockObject hands them out; returns the previous object
    // of the same kind (null for a region or an object that is not created).
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    int SaveDC();
    BOOL RestoreDC(int saved);

    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;

    // ---- coordinates ----------------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;

    // ---- clipping (regions in device units, rectangles in logical units) -----------
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;

    // ---- lines and shapes ---------------------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    // `runs` polylines, run i of counts[i] points, one after the other in
    // `points`: the pixels of a Polyline call for each, with the clip, the
    // mapping and the pen set once for all of them.
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int runs);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // Counter-clockwise from the radial through (x3, y3) to the one through (x4, y4).
    BOOL Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT r, POINT start, POINT end) { return Pie(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    BOOL Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT r, POINT start, POINT end) { return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    void FillRect(LPCRECT rect, CBrush* brush);
    // Leaves the background colour set to the fill colour, as callers of the
    // classic class library may rely on.
    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rect);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* region);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF SetPixel(POINT p, COLORREF colour) { return SetPixel(p.x, p.y, colour); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // ---- text -----------------------------------------------------------------------
    BOOL TextOut(int x, int y, const CString& text);
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx = nullptr);
    // Returns the height of the text (the offset to its bottom with DT_VCENTER or DT_BOTTOM).
    int DrawText(const CString& text, LPRECT rect, UINT format);
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    CSize GetTextExtent(const CString& text) const;
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
    // The Qt font for the selected font on this DC's device.
    QFont CurrentQFont() const;

    // ---- bitmaps -------------------------------------------------------------------
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Draws a picture unscaled (icons, button images) with its top-left corner at (x, y).
    BOOL DrawImage(int x, int y, const QImage& image);

    struct Impl;

protected:
    void Record(const char* name, const std::string& args) const;
    // Painting is possible (a target exists); recording happens either way.
    bool CanPaint() const;

private:
    std::unique_ptr<Impl> d;
    CDrawRecorder* m_recorder = nullptr;
    friend class CDCAccess;
};

// A DC that logs every call; when given a size it also paints into an image
// of that size (white at the start), which tests can read.
class CRecordingDC : public CDC {
public:
    explicit CRecordingDC(int width = 0, int height = 0);
    ~CRecordingDC() override;
    const std::vector<DrawCall>& Calls() const { return m_log.Calls(); }
    std::vector<DrawCall> Named(const std::string& name) const { return m_log.Named(name); }
    int Count(const std::string& name) const { return m_log.Count(name); }
    std::string Log() const { return m_log.Log(); }
    void ClearLog() { m_log.Clear(); }
    const QImage& Image() const { return m_image; }

private:
    CDrawRecorder m_log;
    QImage m_image;
};

// Stock objects as handles: cast to HBRUSH, HPEN or HFONT, or hand to SelectObject.
using HGDIOBJ = void*;
HGDIOBJ GetStockObject(int index);
CGdiObject* StockObject(int index);

// COLORREF <-> Qt colour.
class QColor;
QColor QColorFromColorRef(COLORREF c);
COLORREF ColorRefFromQColor(const QColor& c);

// Installed font family that stands in for a face name (case-insensitive).
CString SubstituteFaceName(const CString& face);
// A Qt font for a LOGFONT: face substituted, CJK fallback, pixel height.
QFont QFontFromLogFont(const LOGFONT& lf);
