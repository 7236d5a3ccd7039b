#pragma once
// The pages of the filled report as the report library holds them: how many
// are shown, their size, and the one painter that draws a page for the
// screen and the thumbnails. Printing, PDF and page images go through the
// report object, which has the library draw with the same painter.
#include <QRectF>
#include <QSizeF>

class IRptDocument;
class IRptObject;
class QPainter;

namespace sheetview {

class CPages {
public:
    CPages();
    ~CPages();
    CPages(const CPages&) = delete;
    CPages& operator=(const CPages&) = delete;

    int Count() const;
    // Millimetres; A4 when the library has no document.
    QSizeF SizeMm() const;
    // Draws page `index` (0-based) into `target` (painter coordinates), aspect kept.
    void Render(int index, QPainter& painter, const QRectF& target) const;
    // Why the template did not load; empty when it did.
    QString TemplateError() const;

private:
    IRptObject* m_library = nullptr;
    IRptDocument* m_doc = nullptr;
};

}  // namespace sheetview
