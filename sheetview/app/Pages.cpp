#include "sheetview/app/Pages.h"

#include <QPainter>

#include "sheetview/SheetApi.h"

namespace sheetview {

// The library object is one for the whole program: the plug-in fills the
// document that this reference shows.
CPages::CPages() {
    m_library = CreateSheetorObject();
    if (m_library && m_library->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&m_doc)) != 0) m_doc = nullptr;
}

CPages::~CPages() {
    if (m_library) m_library->Release();
}

int CPages::Count() const { return m_doc ? kv::rpt::PageCount(m_doc) : 0; }

QSizeF CPages::SizeMm() const {
    const QSizeF mm = m_doc ? kv::rpt::PageSizeMm(m_doc) : QSizeF();
    return mm.isEmpty() ? QSizeF(210, 297) : mm;
}

void CPages::Render(int index, QPainter& painter, const QRectF& target) const {
    if (m_doc) kv::rpt::RenderPage(m_doc, index, painter, target);
}

QString CPages::TemplateError() const { return m_doc ? kv::rpt::LastError(m_doc) : QString(); }

}  // namespace sheetview
