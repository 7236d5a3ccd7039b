/*
 * Routes drawing, mouse input and data setup from one panel object to its charts. A stored kind
 * number decides which chart a draw call reaches; the Show methods change that number and, except
 * for the trend, hide the scroll bars. The trend and the case have to be set before Create, which
 * hands the case's tables to the charts, while the other charts may be null. The histogram and pie
 * charts keep the pointers they get, so the case record must outlive their painting.
 */
#include "charts/GraphPanel.h"

#include "charts/SpO2Chart.h"

#include <QImage>

#include "casefile/CaseRecord.h"
#include "charts/CorrelationChart.h"
#include "charts/HistogramChart.h"
#include "charts/PieChart.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"

namespace {
// A COLORREF is laid out 0x00BBGGRR, so this is red C7, green ED, blue CC: a pale green.
constexpr COLORREF kViewBackground = 0xCCEDC7;
}

// The chart headers included above are needed here: delete has to see the complete types to run
// their destructors.
CGraphPanel::~CGraphPanel() {
    // Whatever the view left here is ours to delete.
    delete m_pTrend;
    m_pTrend = nullptr;
    delete m_pHistogram;
    m_pHistogram = nullptr;
    delete m_pPie;
    m_pPie = nullptr;
    delete m_pCorrelation;
    m_pCorrelation = nullptr;
}

void CGraphPanel::ReportFailure(const char16_t* suffix) const {
    CString text = g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR");
    text += suffix;
    MessageBoxW(nullptr, text, g_strProductName, MB_OK);
}

bool CGraphPanel::Create() { return CreateCommon(true); }

// Tests the two required pointers first, then sets up the charts one after another. A throw at any
// step ends in the message box and false, but charts already set up stay that way.
bool CGraphPanel::CreateCommon(bool withCorrelation) {
    if (!m_pTrend || !m_pCase) {
        ReportFailure(u":on Creating View");
        return false;
    }
    try {
        m_pTrend->CreateScrollBars();
        m_pTrend->SetXTitle(g_Language.Translate(u"Message Setting", u"IDS_TIMES"));
        m_pTrend->SetYTitle(u"mmHg/" + g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE"));
        m_pTrend->SetBackground(kViewBackground);
        m_pTrend->SetMode(m_pCase->noSplit ? TREND_BY_NUMBER : TREND_AREAS);
        m_pTrend->LoadReadings(&m_pCase->allReadings, &m_pCase->header);
        if (m_pHistogram) {
            m_pHistogram->Init();
            m_pHistogram->SetData(&m_pCase->histogram);
        }
        if (m_pPie) {
            m_pPie->Init();
            m_pPie->SetData(&m_pCase->periodValues);
        }
        // DrawCommon takes the same flag, so a family has to pass the same value to both calls.
        if (withCorrelation && m_pCorrelation) m_pCorrelation->SetData(&m_pCase->correlation);
    } catch (...) {
        ReportFailure(u":on Creating View");
        return false;
    }
    return true;
}

// False also covers a null chart and a kind not handled here. GRAPH_SPO2_TREND falls to the
// default, so CGraphPanelTQ7 takes it out beforehand.
bool CGraphPanel::DrawCommon(CDC* dc, bool withCorrelation) {
    switch (m_nKind) {
    case GRAPH_TREND: return m_pTrend ? m_pTrend->Draw(dc) : false;
    case GRAPH_HISTOGRAM: return m_pHistogram ? m_pHistogram->Repaint(dc) : false;
    case GRAPH_PIE: return m_pPie ? m_pPie->Repaint(dc) : false;
    case GRAPH_CORRELATION: return withCorrelation && m_pCorrelation ? m_pCorrelation->Repaint(dc) : false;
    default: return false;
    }
}

void CGraphPanel::DrawLogo(CDC* dc, RECT rect) {
    if (!dc) return;
    CString dir = g_pConfig ? g_pConfig->m_strAppDir : AppDirectory();
    // A trailing slash is dropped so that the joined path has one: /app/ and /app both give
    // /app/res/Logo.bmp.
    if (!dir.IsEmpty() && dir.Right(1) == u"/") dir = dir.Left(dir.GetLength() - 1);
    const QImage image(QString::fromStdU16String((dir + u"/res/Logo.bmp").GetString()));
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetViewportOrg(0, 0);
    dc->FillSolidRect(&rect, kViewBackground);
    // The background is already filled, so an image that cannot be loaded leaves a plain area.
    if (image.isNull()) return;
    // Right and bottom serve as width and height, which holds for a rectangle starting at 0,0.
    // Right 800 and a 200-pixel image give x = 300.
    dc->DrawImage((rect.right - image.width()) / 2, (rect.bottom - image.height()) / 2, image);
}

void CGraphPanel::OnMouseMove(UINT flags, int x, int y) {
    if (m_pTrend) m_pTrend->OnMouseMove(flags, x, y);
}
void CGraphPanel::OnLButtonDown(UINT flags, int x, int y) {
    if (m_pTrend) m_pTrend->OnLButtonDown(flags, x, y);
}
void CGraphPanel::OnLButtonUp(UINT flags, int x, int y) {
    if (m_pTrend) m_pTrend->OnLButtonUp(flags, x, y);
}
void CGraphPanel::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (m_pTrend) m_pTrend->OnHScroll(code, pos, bar);
}
void CGraphPanel::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (m_pTrend) m_pTrend->OnVScroll(code, pos, bar);
}

void CGraphPanel::HideScrollBars() {
    // A kind can be chosen before the bars exist as windows, hence the test.
    if (m_hBar.IsWindow()) m_hBar.ShowWindow(SW_HIDE);
    if (m_vBar.IsWindow()) m_vBar.ShowWindow(SW_HIDE);
}

void CGraphPanel::ShowHistogram(int) {
    HideScrollBars();
    m_nKind = GRAPH_HISTOGRAM;
}
void CGraphPanel::ShowPie(int) {
    HideScrollBars();
    m_nKind = GRAPH_PIE;
}
// The bars belong to the trend, so this kind does not hide them.
void CGraphPanel::ShowTrend() { m_nKind = GRAPH_TREND; }
void CGraphPanel::ShowCorrelation() {
    HideScrollBars();
    m_nKind = GRAPH_CORRELATION;
}

// Runs before the base destructor, which then deletes the four shared charts.
CGraphPanelTQ7::~CGraphPanelTQ7() {
    delete m_pSpO2Trend;
    m_pSpO2Trend = nullptr;
}

bool CGraphPanelTQ7::Draw(CDC* dc) {
    if (m_nKind == GRAPH_SPO2_TREND) return m_pSpO2Trend ? m_pSpO2Trend->Draw(dc) : false;
    return DrawCommon(dc, true);
}

bool CGraphPanelTQ7::Create() {
    if (!CreateCommon(true)) return false;
    if (m_pSpO2Trend && m_pCase) {
        // SetSamples copies the header, while samples and event lists stay in the case and are
        // read through pointers at each paint.
        m_pSpO2Trend->SetSamples(&m_pCase->spo2Samples, m_pCase->header);
        m_pSpO2Trend->SetEventLists(&m_pCase->spo2Events, &m_pCase->pulseEvents);
        m_pSpO2Trend->SetParameterSets(m_pCase->spo2Criteria, m_pCase->pulseCriteria);
        // 600 seconds in ten steps make one scroll step 60 seconds.
        m_pSpO2Trend->SetWindow(600, 10);
    }
    return true;
}

bool CGraphPanelTQ7::GetSpO2VisibleRange(int* first, int* last, int* offset, int* length) const {
    // The outputs stay unwritten here, unlike in the chart's own failure path, which sets first
    // and last to -1.
    if (!m_pSpO2Trend) return false;
    return m_pSpO2Trend->GetVisibleRange(first, last, offset, length);
}

void CGraphPanelTQ7::OnMouseMove(UINT flags, int x, int y) {
    if (m_nKind == GRAPH_SPO2_TREND) {
        if (m_pSpO2Trend) m_pSpO2Trend->OnMouseMove(flags, x, y);
        return;
    }
    CGraphPanel::OnMouseMove(flags, x, y);
}

void CGraphPanelTQ7::ShowSpO2Trend() {
    HideScrollBars();
    m_nKind = GRAPH_SPO2_TREND;
}

// The caller owns the new panel, which starts without a case or charts; both have to be filled in
// before Create.
CGraphPanel* CreateGraphPanelFor(int modelType) {
    switch (modelType) {
    case MODEL_HV9: return new CGraphPanelHV9;
    case MODEL_TQ7:
    case MODEL_ZW42X: return new CGraphPanelTQ7;
    case MODEL_R2X: return new CGraphPanelR2X;
    case MODEL_R2: return new CGraphPanelR2;
    case MODEL_R4:
    case MODEL_R4Y: return new CGraphPanelR4;
    default: return nullptr;
    }
}
