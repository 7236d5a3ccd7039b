// The view's SpO2 trend command and buttons, the colours of its child controls
// and the typed-word notice.
#include <memory>

#include "controller/DeviceController.h"
#include "charts/GraphPanel.h"
#include "charts/SpO2Chart.h"
#include "charts/SpO2Dialogs.h"
#include "charts/SpO2Events.h"
#include "config/ConfigManager.h"
#include "config/ConfigManagers.h"
#include "config/SpO2Criteria.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "ui/KvdView.h"

namespace {

// Icons of the window buttons 2001..2004: normal, and while chosen.
constexpr UINT kWindowIcon[4] = {204, 198, 199, 196};
constexpr UINT kWindowIconChosen[4] = {197, 205, 194, 195};

}  // namespace

// Null both when there is no panel and when the panel belongs to another family, because
// dynamic_cast of a null pointer yields null. Callers need just the one check.
CGraphPanelTQ7* CKvdView::SpO2Panel() const { return dynamic_cast<CGraphPanelTQ7*>(m_pGraphPanel); }

// Buttons that have no window yet are skipped, so a call before their creation changes nothing.
void CKvdView::ShowSpO2Controls(bool show) {
    const int cmd = show ? SW_SHOW : SW_HIDE;
    if (m_btnSpO2Param.IsWindow()) m_btnSpO2Param.ShowWindow(cmd);
    for (int n = 0; n < 4; ++n) {
        if (m_btnTrendWindow[n].IsWindow()) m_btnTrendWindow[n].ShowWindow(cmd);
        if (m_btnTrendMove[n].IsWindow()) m_btnTrendMove[n].ShowWindow(cmd);
    }
}

void CKvdView::OnShowSpO2Trend() {
    if (!CaseShown() || !m_pGraphPanel) return;
    const auto* tq7 = dynamic_cast<const CDeviceControllerTQ7*>(Controller());
    // A missing controller, another controller type and a case with zero samples all end in the
    // same message, and the chart on display stays as it is.
    if (!tq7 || tq7->header.SpO2DataCount == 0) {
        MessageBoxW(nullptr, g_Language.Translate(u"ZuvezOvev", u"IDS_SPO2_DATA"), g_strProductName, MB_OK);
        return;
    }
    // The panel is checked before any control is hidden, so an early return leaves the previous
    // chart with its own controls.
    CGraphPanelTQ7* panel = SpO2Panel();
    if (!panel) return;
    panel->ShowSpO2Trend();
    if (m_btnGraphType.IsWindow()) m_btnGraphType.ShowWindow(SW_HIDE);
    ShowBandControls(false, false, false);
    ShowSpO2Controls(true);
    RepaintClient(false);
}

void CKvdView::OnSpO2ParamButton() {
    if (!CaseShown()) return;
    auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(Controller());
    // The case reads the settings' own records (ShowOpenedCase pointed it at them).
    auto* settings = dynamic_cast<CConfigManagerTQ7*>(g_pConfig);
    if (!tq7 || !settings) return;
    SpO2Criteria* spo2 = &settings->m_SpO2Criteria;
    PRCriteria* pulse = &settings->m_PRCriteria;
    // The case is pointed at the settings' records before the dialog runs, so this holds even
    // after Cancel. The values inside the records change only after OK.
    tq7->spo2Criteria = spo2;
    tq7->pulseCriteria = pulse;
    CSpO2ParamDlg dlg(nullptr);
    // The order is the contract with the dialog: 0 to 2 are the SpO2 values, 3 and 4 the pulse
    // values. The code after OK reads them back by the same indexes.
    const int values[5] = {spo2->nDesaturation, spo2->nMinTime, spo2->nCriterialLevel, pulse->nDesaturation, pulse->nMinTime};
    for (int k = 0; k < 5; ++k) dlg.m_nValue[k] = values[k];
    if (dlg.DoModal() != IDOK) return;
    spo2->nDesaturation = dlg.m_nValue[0];
    spo2->nMinTime = dlg.m_nValue[1];
    spo2->nCriterialLevel = dlg.m_nValue[2];
    // The dialog does not offer these fields; each OK sets them to the fixed values again,
    // whatever the settings held.
    spo2->nMinValue = 20;
    spo2->nMaxValue = 100;
    spo2->nMaxDrop = 8;
    spo2->nMaxTime = 255;
    spo2->nSwingInd = 0;
    // Must follow the assignments above: the detector gets the criteria through the case's
    // pointer, which is the record just filled.
    CSpO2EventDetector(tq7->spo2Samples, tq7->spo2Criteria, tq7->spo2Events).Analyse();
    pulse->nDesaturation = dlg.m_nValue[3];
    pulse->nMinTime = dlg.m_nValue[4];
    pulse->nMinValue = 20;
    pulse->nMaxValue = 220;
    pulse->nMaxDrop = 8;
    pulse->nMaxTime = 255;
    pulse->nSwingInd = 0;
    CPulseEventDetector(tq7->spo2Samples, tq7->pulseCriteria, tq7->pulseEvents).Analyse();
    if (CGraphPanelTQ7* panel = SpO2Panel(); panel && panel->m_pSpO2Trend) panel->m_pSpO2Trend->SetParameterSets(spo2, pulse);
    if (g_pConfig) g_pConfig->SaveConfig();
}

void CKvdView::OnTrendButton(UINT id) {
    CGraphPanelTQ7* panel = SpO2Panel();
    CSpO2TrendChart* chart = panel ? panel->m_pSpO2Trend : nullptr;
    if (!chart) return;
    // Ids 2001 to 2004 give 0 to 3. The move buttons give 4 to 7, so they fail the range test
    // below and leave the icons alone.
    const int n = static_cast<int>(id) - IDC_TREND_WINDOW;
    switch (id) {
    case IDC_TREND_WINDOW: chart->SetWindow(60, 6); break;
    case IDC_TREND_WINDOW + 1: chart->SetWindow(600, 10); break;
    case IDC_TREND_WINDOW + 2: chart->SetWindow(3600, 6); break;
    case IDC_TREND_WINDOW + 3: chart->ChooseWindow(); break;
    case IDC_TREND_MOVE: chart->ScrollLeftPage(); break;
    case IDC_TREND_MOVE + 1: chart->ScrollLeftStep(); break;
    case IDC_TREND_MOVE + 2: chart->ScrollRightStep(); break;
    case IDC_TREND_MOVE + 3: chart->ScrollRightPage(); break;
    default: return;
    }
    // For id 2003, n is 2: button 2 gets icon 194 and the others get 204, 198 and 196.
    if (n >= 0 && n < 4)  // the chosen length shows its selected icon, whatever the dialog said
        for (int k = 0; k < 4; ++k) m_btnTrendWindow[k].SetIcons(k == n ? kWindowIconChosen[k] : kWindowIcon[k], 0);
    if (id != IDC_TREND_MOVE + 1) InvalidateRect(&chart->Plot(), FALSE);
    // Covers the client area except its bottom 20 pixel rows.
    const RECT rest{0, 0, m_nClientWidth, m_nClientHeight - 20};
    InvalidateRect(&rest, FALSE);
}

HBRUSH CKvdView::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HBRUSH hbr = CScrollView::OnCtlColor(dc, wnd, ctlColor);
    // Windows without a control id keep the default brush from the base class.
    if (!wnd || wnd->GetDlgCtrlID() == 0) return hbr;
    // One brush for the program's whole run.
    static CBrush* const background = new CBrush(kBackground);
    dc->SetBkMode(TRANSPARENT);
    return *background;
}

void CKvdView::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Space and control characters are not collected, so Return itself never enters the buffer.
    if (ch >= 33 && ch <= 126) {
        m_strTypedKeys += static_cast<char16_t>(ch);
        // One character is added per call, so testing for exactly 10 is enough: the oldest is
        // dropped and at most 9 remain.
        if (m_strTypedKeys.GetLength() == 10) m_strTypedKeys = m_strTypedKeys.Mid(1);
    }
    CScrollView::OnChar(ch, repeat, flags);
}

void CKvdView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == VK_RETURN) {
        const int n = m_strTypedKeys.GetLength();
        const CString last = n > 8 ? m_strTypedKeys.Right(8) : m_strTypedKeys;
        // The comparison is case-sensitive and needs the word to be the whole buffer: with one
        // extra letter in front, 7 characters are compared and do not match.
        if (last == u"vaskor") MessageBox(u"Copyright (C) 2004-2026 Vaskor", u"Vaskor", MB_OK | MB_ICONINFORMATION);
        // Emptied on every Return, match or not, so each word starts afresh.
        m_strTypedKeys.Empty();
    }
    CScrollView::OnKeyUp(key, repeat, flags);
}
