#include "ui/KvdView.h"

#include <QImage>

#include "config/ConfigManager.h"
#include "platform/gdi/Gdi.h"
#include "ui/CommandIds.h"
#include "ui/KvdDoc.h"

BEGIN_MESSAGE_MAP(CKvdView, CScrollView)
    ON_COMMAND(ID_OPEN_DATA, &CKvdView::OnOpenData)
END_MESSAGE_MAP()

CKvdView::CKvdView() = default;
CKvdView::~CKvdView() = default;

CKvdDoc* CKvdView::GetDocument() const { return dynamic_cast<CKvdDoc*>(m_pDocument); }

void CKvdView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(1, 1));
}

void CKvdView::ReloadTexts() { Invalidate(); }

void CKvdView::UpdateBandTexts(BOOL) { Invalidate(); }

void CKvdView::OnOpenData() {}

void CKvdView::OnDraw(CDC* dc) {
    if (!g_pConfig || !g_pConfig->m_bCaseShown) DrawLogo(dc);
}

void CKvdView::DrawLogo(CDC* dc) {
    if (!g_pConfig) return;
    const QImage logo(QString::fromStdString((g_pConfig->m_strAppDir + u"/res/Logo.bmp").ToUtf8()));
    if (logo.isNull()) return;
    CRect client;
    GetClientRect(&client);
    dc->DrawImage((client.Width() - logo.width()) / 2, (client.Height() - logo.height()) / 2, logo);
}
