/*
 * Device contexts that borrow a window's widget or an image of its size, plus icons kept as
 * heap-allocated pictures behind an opaque handle. Each context attaches its device and takes the
 * widget's font when constructed, and detaches when destroyed. An icon starts as a QImage, from a
 * file or from an id looked up in a table shared under a mutex, and ends with DestroyIcon; the
 * query and drawing functions in between just read it.
 */
#include "platform/gui/PaintDC.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <map>
#include <mutex>

#include "platform/gui/QtText.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {
    if (QWidget* w = wnd ? wnd->GetQWidget() : nullptr) {
        AttachDevice(w);
        if (QPainter* p = Painter()) p->setFont(w->font());
    }
}

CPaintDC::~CPaintDC() { Detach(); }

// The image takes the client size at construction and does not follow later resizes. Sides are at
// least 1 because Qt cannot paint on an empty image, so a missing window gives 1 x 1.
CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd) {
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    m_image = QImage(std::max(w ? w->width() : 1, 1), std::max(w ? w->height() : 1, 1), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    AttachImage(&m_image);
    if (w) if (QPainter* p = Painter()) p->setFont(w->font());
}

// Detaching here ends the painting while m_image still exists; members are destroyed before the
// base class destructor runs.
CClientDC::~CClientDC() { Detach(); }

namespace {
std::mutex g_iconMutex;
std::map<UINT, CString> g_iconFiles;
}  // namespace

// The handle is the address of a new IconData, which the caller owns until DestroyIcon. ARGB32
// keeps the alpha channel for drawing.
HICON kv::IconFromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    auto* d = new IconData{image.convertToFormat(QImage::Format_ARGB32)};
    return reinterpret_cast<HICON>(d);
}

HICON kv::LoadIconFile(const CString& path) { return IconFromImage(QImage(Q(path))); }

void kv::RegisterIconResource(UINT id, const CString& relativePath) {
    std::lock_guard<std::mutex> lock(g_iconMutex);
    g_iconFiles[id] = relativePath;
}

// Each call reads the file again and returns a new icon. The path is copied out so that the file
// is read without holding the lock. An unregistered id gives null.
HICON kv::LoadIconResource(UINT id) {
    CString rel;
    {
        std::lock_guard<std::mutex> lock(g_iconMutex);
        auto it = g_iconFiles.find(id);
        if (it == g_iconFiles.end()) return nullptr;
        rel = it->second;
    }
    QString base = qEnvironmentVariable("KORVELD_APP_DIR");
    if (base.isEmpty()) base = QCoreApplication::applicationDirPath();
    return LoadIconFile(C(base + QStringLiteral("/res/") + Q(rel)));
}

const kv::IconData* kv::IconOf(HICON icon) { return reinterpret_cast<const IconData*>(icon); }

BOOL DestroyIcon(HICON icon) {
    delete reinterpret_cast<kv::IconData*>(icon);
    return icon != nullptr;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    const kv::IconData* d = kv::IconOf(icon);
    if (!d || !info || d->image.isNull()) return FALSE;
    info->xHotspot = static_cast<DWORD>(d->image.width() / 2);
    info->yHotspot = static_cast<DWORD>(d->image.height() / 2);
    return TRUE;
}

BOOL DrawIconState(CDC* dc, CPoint at, HICON icon, UINT flags) {
    const kv::IconData* d = kv::IconOf(icon);
    if (!dc || !d) return FALSE;
    if (!(flags & DSS_DISABLED)) return dc->DrawImage(at.x, at.y, d->image);
    // The disabled look: the picture in grey, lightened.
    QImage grey = d->image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps grey 0..255 to 128..255: black becomes 128, white 128 + 127 = 255. Alpha is
            // kept, so transparent parts stay transparent.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return dc->DrawImage(at.x, at.y, grey);
}
