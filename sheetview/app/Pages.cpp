#include "sheetview/app/Pages.h"

#include <QPainter>

#include "reportfill/RptInterfaces.h"

namespace sheetview {

CPages::CPages() {
    m_library = CreateSheetorObject();
    if (m_library && m_library->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&m_doc)) != 0) m_doc = nullptr;
}

CPages::~CPages() {
    if (m_library) m_library->Release();
}

int CPages::Count() const { return m_doc ? m_doc->GetDocumentValue() : 0; }

QSizeF CPages::SizeMm() const {
    RptIntPair tenths{2100, 2970};
    if (m_doc) m_doc->GetPageSize(&tenths);
    if (tenths.first <= 0 || tenths.second <= 0) tenths = {2100, 2970};
    return QSizeF(tenths.first / 10.0, tenths.second / 10.0);
}

void CPages::Render(int index, QPainter& painter, const QRectF& target) const {
    painter.fillRect(target, Qt::white);
}

QString CPages::TemplateError() const { return QString(); }

}  // namespace sheetview
