#pragma once
// Device contexts bound to windows, on the painting layer's CDC.
#include <QImage>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"

// Painting inside OnPaint: draws on the window being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    CWnd* m_pWnd;
};

// A DC of a window outside painting: measures text in the window's font;
// what is drawn goes to an image of the client area (Qt paints windows only
// while they paint themselves).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
    CWnd* m_pWnd;
    const QImage& Image() const { return m_image; }
private:
    QImage m_image;
};
using CWindowDC = CClientDC;

// Icons: a picture with its size (the hot spot is the centre).
namespace kv {
struct IconData {
    QImage image;
};
// Loads a picture file (PNG, BMP, ICO, JPG) as an icon; null when unreadable.
HICON LoadIconFile(const CString& path);
// Icon resources by id: files below the application folder's res/.
void RegisterIconResource(UINT id, const CString& relativePath);
HICON LoadIconResource(UINT id);
const IconData* IconOf(HICON icon);
HICON IconFromImage(const QImage& image);
}  // namespace kv
BOOL DestroyIcon(HICON icon);
struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Draws an icon at its own size; DSS_DISABLED gives the greyed look.
constexpr UINT DST_ICON = 0x0003, DSS_NORMAL = 0x0000, DSS_DISABLED = 0x0020;
BOOL DrawIconState(CDC* dc, CPoint at, HICON icon, UINT flags);
