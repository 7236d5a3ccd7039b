/*
 * Fills the controls of a report layout dialog from g_pConfig, checks them on OK and stores the
 * result. The print page does nearly all of this, while the graph page shows a fixed choice. On OK
 * the sheet calls each page's OnOK directly and then reads that page's m_bAccepted, which is how a
 * page keeps the sheet open. The print page writes its controls into g_pConfig first and then has
 * the manager add and save the section, because those calls are given just the name. The template
 * texts are placeholders that OnInitDialog replaces with translated ones.
 */
#include "config/sheets/ReportLayoutSheet.h"

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "config/sheets/ConfigSheet.h"
#include "platform/MessageBox.h"
#include "platform/gui/Afx.h"
#include "platform/gui/Resource.h"

namespace {

CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }
CString CaseText(const char16_t* key) { return T(u"Case Setting", key); }

// The AUTO style flips the box before BN_CLICKED is sent, so OnSpO2Clicked can read the new state
// directly.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// WS_TABSTOP is left out because one button per radio group takes the tab stop and the arrow keys
// reach the others. The templates add it to that one button.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

// The page switches must keep the consecutive ids 1201 to 1211, since the code reaches them as
// IDC_FIRST_PAGE + n. Button 1096 has no text and is disabled, but it holds the place of kind 1,
// so that IDC_KIND0 + kind gives the right id for kinds 2 and 3.
KV_DIALOG_TEMPLATE(ReportEditPrint, {CPropertyPageEditPrint::IDD, "Print Page", 250, 190, {
    {1003, kv::Ctl::Static, SS_LEFT, "Report name", 8, 10, 50, 10},
    {1155, kv::Ctl::Edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "", 60, 8, 182, 13},
    {1004, kv::Ctl::Static, SS_LEFT, "Report title", 8, 28, 50, 10},
    {1156, kv::Ctl::Edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "", 60, 26, 182, 13},
    {1201, kv::Ctl::Button, kCheck | WS_GROUP, "Patient information", 8, 46, 120, 10},
    {1202, kv::Ctl::Button, kCheck, "Summary statistics", 8, 58, 120, 10},
    {1203, kv::Ctl::Button, kCheck, "Trend summary", 8, 70, 120, 10},
    {1204, kv::Ctl::Button, kCheck, "Colour graph", 8, 82, 120, 10},
    {1205, kv::Ctl::Button, kCheck, "Line graph", 8, 94, 120, 10},
    {1206, kv::Ctl::Button, kCheck, "Histogram", 8, 106, 120, 10},
    {1207, kv::Ctl::Button, kCheck, "Pie chart", 8, 118, 120, 10},
    {1208, kv::Ctl::Button, kCheck, "Correlation", 8, 130, 120, 10},
    {1209, kv::Ctl::Button, kCheck, "Rate histogram", 8, 142, 120, 10},
    {1210, kv::Ctl::Button, kCheck, "Pulse, MAP and PP histogram", 8, 154, 120, 10},
    {1211, kv::Ctl::Button, kCheck, "Readings", 8, 166, 120, 10},
    {1176, kv::Ctl::Button, kCheck | WS_GROUP, "SpO2 report", 136, 46, 106, 10},
    {1005, kv::Ctl::Button, BS_GROUPBOX, "SpO2 report type", 136, 60, 106, 62},
    {1095, kv::Ctl::Button, kRadio | WS_GROUP | WS_TABSTOP, "Summary", 144, 74, 94, 10},
    {1096, kv::Ctl::Button, kRadio | WS_DISABLED, "", 144, 86, 94, 10, 0, true},
    {1097, kv::Ctl::Button, kRadio, "Ration", 144, 92, 94, 10},
    {1098, kv::Ctl::Button, kRadio, "Histogram", 144, 106, 94, 10},
}});

// WS_GROUP on 1085 and 1089 starts two separate radio groups, so a choice of type does not clear
// the scale. Of the radio buttons, just 1085 and 1102 are enabled. The scale ids jump from 1089 to
// 1099, so they cannot be computed from an index.
KV_DIALOG_TEMPLATE(ReportEditGraph, {CPropertyPageEditGraph::IDD, "Graph", 250, 190, {
    {1084, kv::Ctl::Button, BS_GROUPBOX, "Graph type", 8, 8, 234, 56},
    {1085, kv::Ctl::Button, kRadio | WS_GROUP | WS_TABSTOP, "Line graph", 16, 22, 200, 10},
    {1086, kv::Ctl::Button, kRadio | WS_DISABLED, "Strip graph", 16, 34, 200, 10},
    {1087, kv::Ctl::Button, kRadio | WS_DISABLED, "Same as display", 16, 46, 200, 10},
    {1088, kv::Ctl::Button, BS_GROUPBOX, "Graph scale", 8, 70, 234, 92},
    {1089, kv::Ctl::Button, kRadio | WS_GROUP | WS_DISABLED, "12 hours", 16, 84, 200, 10},
    {1099, kv::Ctl::Button, kRadio | WS_DISABLED, "24 hours", 16, 96, 200, 10},
    {1100, kv::Ctl::Button, kRadio | WS_DISABLED, "48 hours", 16, 108, 200, 10},
    {1101, kv::Ctl::Button, kRadio | WS_DISABLED, "52 hours", 16, 120, 200, 10},
    {1102, kv::Ctl::Button, kRadio | WS_TABSTOP, "Automatic", 16, 132, 200, 10},
    {1103, kv::Ctl::Button, kRadio | WS_DISABLED, "Same as display", 16, 144, 200, 10},
}});

int Box(const CString& text) { return MessageBoxW(nullptr, text, g_strProductName, MB_OK); }

// Shown or hidden together by model. 1096 is left out on purpose, so no branch of OnInitDialog
// makes it visible.
constexpr int kSpO2Controls[] = {1005, 1176, 1095, 1097, 1098};
// The buttons that follow the SpO2 check box. The check box itself is not listed, because it has
// to stay enabled to be switched on again.
constexpr int kSpO2Kinds[] = {1095, 1097, 1098};

}  // namespace

// ---- print page ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertyPageEditPrint, CPropertyPage)
    ON_EN_CHANGE(CPropertyPageEditPrint::IDC_NAME, &CPropertyPageEditPrint::OnChangeName)
    ON_EN_CHANGE(CPropertyPageEditPrint::IDC_TITLE, &CPropertyPageEditPrint::OnChangeTitle)
    ON_BN_CLICKED(CPropertyPageEditPrint::IDC_SPO2, &CPropertyPageEditPrint::OnSpO2Clicked)
END_MESSAGE_MAP()

CPropertyPageEditPrint::CPropertyPageEditPrint() : CPropertyPage(IDD) {}

// Runs in both directions: UpdateData(FALSE) copies the members to the boxes and UpdateData(TRUE)
// copies them back. A failed length check ends the exchange and makes UpdateData return FALSE,
// which OnOK relies on.
void CPropertyPageEditPrint::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_NAME, m_strName);
    // The check applies to the control of the DDX call just before it, so each pair has to stay
    // together.
    DDV_MaxChars(dx, m_strName, kMaxName);
    DDX_Text(dx, IDC_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kMaxTitle);
}

BOOL CPropertyPageEditPrint::OnInitDialog() {
    // Filling the name box raises EN_CHANGE while the title box is still empty. Without this flag
    // OnChangeText would then copy that empty title into m_strTitle, and the stored title would be
    // lost before it was shown.
    m_bRewriting = true;
    // Has to come before the base call, which already copies both members into the boxes.
    if (m_bAddMode) {
        m_strName.Empty();
        m_strTitle.Empty();
    }
    CPropertyPage::OnInitDialog();
    // LimitText restrains typing but not text set by the program, so OnChangeText cuts to the same
    // limits.
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_NAME))) e->LimitText(kMaxName);
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_TITLE))) e->LimitText(kMaxTitle);

    const auto show = [this](int id, bool visible) {
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    // Models 2 and 7 get the SpO2 controls, 5 and 6 lose six page switches, and other models keep
    // all eleven switches without SpO2.
    const int family = g_nModelType;
    if (family == 2 || family == 7) {
        show(1208, true);
        for (int id : kSpO2Controls) show(id, true);
        const BOOL spo2 = g_pConfig->m_bSpO2Report;
        CheckDlgButton(IDC_SPO2, spo2 ? 1 : 0);
        for (int id : kSpO2Kinds) GetDlgItem(id)->EnableWindow(spo2);
        // The summary is the fallback, also for the -1 that OnOK stores when the SpO2 report is
        // off. Kind 3 gives 1095 + 3 = 1098, the histogram button.
        int radio = IDC_KIND0;
        // Kind 1 is never offered: a layout that names it shows the summary.
        if (spo2 && (g_pConfig->m_nSpO2ReportKind == 2 || g_pConfig->m_nSpO2ReportKind == 3))
            radio = IDC_KIND0 + g_pConfig->m_nSpO2ReportKind;
        CheckRadioButton(IDC_KIND0, IDC_KIND3, radio);
    } else if (family == 5 || family == 6) {
        // Hiding a switch leaves its check state alone. When a layout is edited, the stored values
        // of hidden switches are still loaded below and written back by OnOK.
        for (int id : {1202, 1203, 1204, 1208, 1209, 1210}) show(id, false);
        // The five remaining switches close up under the first one.
        struct Move { int id, place; };
        // Each entry moves the first control to where the second one stands. 1205 goes from y 94
        // up to 58, the place of 1202, and 1211 takes over y 94.
        const Move moves[] = {{1211, 1205}, {1205, 1202}, {1206, 1203}, {1207, 1204}};
        CRect places[4];
        // All target places are read before anything moves, because 1205 is both a target and a
        // control to be moved. GetWindowRect gives screen coordinates, while MoveWindow expects
        // those of the page.
        for (int i = 0; i < 4; ++i) {
            GetDlgItem(moves[i].place)->GetWindowRect(places[i]);
            ScreenToClient(places[i]);
        }
        for (int i = 0; i < 4; ++i) GetDlgItem(moves[i].id)->MoveWindow(places[i]);
        for (int id : kSpO2Controls) show(id, false);
    } else {
        show(1208, true);
        for (int id : kSpO2Controls) show(id, false);
    }

    if (m_bAddMode) {
        GetDlgItem(IDC_NAME)->EnableWindow(TRUE);
        for (int id = IDC_FIRST_PAGE; id <= IDC_LAST_PAGE; ++id) CheckDlgButton(id, 0);
        // These five are the switches that stay visible for models 5 and 6, so a new layout does
        // not start there with a hidden page ticked.
        for (int id : {1201, 1205, 1206, 1207, 1211}) CheckDlgButton(id, 1);
    } else {
        // The name is the key under which OnOK saves the section, so it is fixed once the layout
        // exists.
        GetDlgItem(IDC_NAME)->EnableWindow(FALSE);
        for (int n = 0; n < CConfigManager::kPageCount; ++n)
            CheckDlgButton(IDC_FIRST_PAGE + n, *g_pConfig->PageSwitch(n) ? 1 : 0);
    }
    UpdateData(FALSE);

    SetWindowText(CaseText(u"IDS_PRINT_PAGE"));
    // The order has to match PageSwitch(n) and the control ids: index 5 is the histogram for the
    // text, the switch and control 1206 alike.
    static const char16_t* const kPageTexts[CConfigManager::kPageCount] = {
        u"IDS_PATIENT_STATISTICS", u"IDS_SUMMARY_STATISTICS", u"IDS_TRENDS_PRESSPAGE", u"IDS_GRAPH_PAGE",
        u"IDS_LINE_PAGE", u"IDS_BARGRAPH_PAGE", u"IDS_CAKE_PAGE", u"IDS_COMBINE_PAGE",
        u"IDS_RATE_BARGRAPH", u"IDS_THREE_PAGE", u"IDS_MEASURE_DATA",
    };
    for (int n = 0; n < CConfigManager::kPageCount; ++n) SetDlgItemText(IDC_FIRST_PAGE + n, CaseText(kPageTexts[n]));
    SetDlgItemText(IDC_SPO2, CaseText(u"IDS_BLOOD_REPORT"));
    SetDlgItemText(IDC_SPO2_GROUP, CaseText(u"IDS_BLOOD_TYPE"));
    SetDlgItemText(IDC_KIND0, CaseText(u"IDS_SUMMARY_REPORT"));
    SetDlgItemText(IDC_KIND2, CaseText(u"IDS_RATION_REPORT"));
    SetDlgItemText(IDC_KIND3, CaseText(u"IDS_HISTOGRAM_REPORT"));
    SetDlgItemText(IDC_NAME_LABEL, CaseText(u"IDS_REPORT_NAME"));
    SetDlgItemText(IDC_TITLE_LABEL, CaseText(u"IDS_REPORT_TITLE"));
    // Cleared after the last text is set. From here on OnChangeText handles what the user types.
    m_bRewriting = false;
    return TRUE;
}

// Cuts both boxes to their limits after a change in either one, and keeps the members equal to
// what is shown. A pasted name of 31 characters comes back as its first 30.
void CPropertyPageEditPrint::OnChangeText(int id) {
    if (m_bRewriting || !GetSafeHwnd()) return;
    // The SetDlgItemText calls below raise EN_CHANGE again. Without the flag this method would
    // keep calling itself.
    m_bRewriting = true;
    CString name, title;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItemText(IDC_TITLE, title);
    m_strName = name.Left(kMaxName);
    m_strTitle = title.Left(kMaxTitle);
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_TITLE, m_strTitle);
    // Setting the text puts the caret at the start, so typing "ab" would give "ba". The caret goes
    // to the end of the box that was edited.
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(id))) {
        const int end = e->GetWindowTextLength();
        e->SetSel(end, end);
    }
    m_bRewriting = false;
}

void CPropertyPageEditPrint::OnSpO2Clicked() {
    const BOOL on = IsDlgButtonChecked(IDC_SPO2) != 0;
    for (int id : kSpO2Kinds) GetDlgItem(id)->EnableWindow(on);
}

// Shows the reason before moving the focus, so the caret is in the name box once the message is
// closed. Callers must return right afterwards, since this just records the refusal.
void CPropertyPageEditPrint::Refuse(const CString& text, bool focusName) {
    Box(text);
    if (focusName) GotoDlgCtrl(GetDlgItem(IDC_NAME));
    m_bAccepted = FALSE;
}

// Nothing is written to g_pConfig until the page and name checks have passed, so a refusal by one
// of them leaves the configuration as it was.
void CPropertyPageEditPrint::OnOK() {
    m_bRewriting = true;
    const BOOL read = UpdateData(TRUE);
    m_bRewriting = false;
    // The exchange has already shown its own message, so a second one through Refuse would be too
    // many.
    if (!read) {
        m_bAccepted = FALSE;
        return;
    }
    bool anyPage = false;
    // Hidden switches count as well. An SpO2 report is enough on its own, even with no page
    // ticked.
    for (int id = IDC_FIRST_PAGE; id <= IDC_LAST_PAGE; ++id) anyPage = anyPage || IsDlgButtonChecked(id);
    const BOOL spo2 = IsDlgButtonChecked(IDC_SPO2) != 0;
    if (!anyPage && !spo2) {
        Refuse(T(u"ZuvezOvev", u"IDS_REPOET_PAGE"), false);
        return;
    }
    // An edited layout skips these checks, because its own name is in the list and would be taken
    // for a duplicate.
    if (m_bAddMode) {
        // Trims the member and not the box: "  Night  " is stored as "Night", while after a
        // refusal the user still sees the text as typed.
        m_strName.Trim(u" ");
        if (m_strName.IsEmpty()) {
            Refuse(T(u"ZuvezOvev", u"IDS_SPECIFY_FILE"), true);
            return;
        }
        for (const CString& n : g_pConfig->m_vecReportNames) {
            if (n == m_strName) {
                Refuse(T(u"ZuvezOvev", u"IDS_DUPLICATE_FORMAT"), true);
                return;
            }
        }
        // The name becomes a section and a file name part: the manager's
        // rules decide, and its refusals are the ones shown.
        if (!CConfigManager::IsUsableReportName(m_strName)) {
            // Shows the message itself, so Refuse is not used here.
            CConfigManager::ReportUnusableName();
            GotoDlgCtrl(GetDlgItem(IDC_NAME));
            m_bAccepted = FALSE;
            return;
        }
        // Catches names that differ in case alone: with "Full" in the list, "FULL" passes the
        // exact comparison above and stops here with another message.
        for (const CString& n : g_pConfig->m_vecReportNames) {
            if (n.CompareNoCase(m_strName) == 0) {
                Refuse(T(u"Global Setting", u"IDS_NAME_IN_USE"), true);
                return;
            }
        }
    }

    g_pConfig->m_strReportTitle = m_strTitle;
    for (int n = 0; n < CConfigManager::kPageCount; ++n)
        *g_pConfig->PageSwitch(n) = IsDlgButtonChecked(IDC_FIRST_PAGE + n) ? 1 : 0;
    g_pConfig->m_bSpO2Report = spo2;
    // Stays -1 when the SpO2 report is off, whichever radio button is still marked.
    int kind = -1;
    if (spo2) {
        if (IsDlgButtonChecked(IDC_KIND0)) kind = 0;
        else if (IsDlgButtonChecked(IDC_KIND2)) kind = 2;
        else if (IsDlgButtonChecked(IDC_KIND3)) kind = 3;
    }
    g_pConfig->m_nSpO2ReportKind = kind;

    // A layout that was not stored keeps the sheet open; the manager has
    // said why.
    if (m_bAddMode && !g_pConfig->AddReportSection(m_strName)) {
        m_bAccepted = FALSE;
        return;
    }
    // Reached in both modes, after a new name has been added. A failed save also keeps the sheet
    // open.
    m_bAccepted = g_pConfig->SaveReportSection(m_strName) ? TRUE : FALSE;
}

// ---- graph page -----------------------------------------------------------------------

CPropertyPageEditGraph::CPropertyPageEditGraph() : CPropertyPage(IDD) {}

BOOL CPropertyPageEditGraph::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Marks the one enabled button of each group. The page stores nothing, so these marks are for
    // display.
    CheckDlgButton(1085, 1);
    CheckDlgButton(1102, 1);
    SetWindowText(CaseText(u"IDS_GRAPH"));
    SetDlgItemText(1084, T(u"Global Setting", u"IDS_GRAPH_TYPE"));
    struct Text { int id; const char16_t* key; };
    // Two buttons, 1087 and 1103, share one text. The caption of 1084 comes from another language
    // section and is therefore set separately.
    const Text texts[] = {
        {1085, u"IDS_LINE_GRAPH"}, {1086, u"IDS_STRIP_GRAPH"}, {1087, u"IDS_SAME_DISPLAY"},
        {1103, u"IDS_SAME_DISPLAY"}, {1088, u"IDS_GRAPH_SCALE"}, {1089, u"IDS_TWELFTH_HOUR"},
        {1099, u"IDS_HOURS24"}, {1100, u"IDS_HOURS48"}, {1101, u"IDS_HOURS52"}, {1102, u"IDS_AUTOMATIC"},
    };
    for (const Text& t : texts) SetDlgItemText(t.id, CaseText(t.key));
    return TRUE;
}

// ---- the sheet ----------------------------------------------------------------------

CPropertySheetReportSet::CPropertySheetReportSet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    // The order of these calls fixes the page numbers: print is 0 and graph is 1. SetActivePage(0)
    // and the tab texts depend on it.
    AddPage(&m_pagePrint);
    AddPage(&m_pageGraph);
    // Removes the Apply button, and must be set before the sheet is created.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CPropertySheetReportSet::OnInitDialog() {
    // The base call comes first, because it creates the tabs and buttons changed below.
    const BOOL result = CPropertySheet::OnInitDialog();
    kv::PlaceSheetButtons(*this);
    SetDlgItemText(IDOK, T(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, T(u"Message Setting", u"IDS_CANCEL"));
    const CString tabs[] = {CaseText(u"IDS_PRINT_PAGE"), CaseText(u"IDS_GRAPH")};
    if (CTabCtrl* tab = GetTabControl()) {
        // The bound of 2 keeps the index inside tabs[], however many tabs the control has.
        for (int i = 0; i < tab->GetItemCount() && i < 2; ++i) {
            CString text = tabs[i];
            TCITEM item;
            // Just the text is marked as valid, so the tab control ignores the members of item
            // left unset.
            item.mask = TCIF_TEXT;
            item.pszText = text.GetBuffer();
            tab->SetItem(i, &item);
            text.ReleaseBuffer();
        }
    }
    SetTitle(T(u"Dialog Setting", u"IDS_SET_CONFIGURATION"));
    return result;
}

// Does not call the base OnOK. The sheet ends here only after both pages have accepted.
void CPropertySheetReportSet::OnOK() {
    // The print page holds everything stored; it is built first so that a
    // sheet opened on the graph page still stores the layout.
    if (!m_pagePrint.GetSafeHwnd()) SetActivePage(0);
    m_pagePrint.OnOK();
    if (!m_pagePrint.m_bAccepted) {
        // Brings the print page to the front, since that is where the refused input can be
        // corrected.
        SetActivePage(0);
        return;
    }
    // Works even if the graph page was never shown, because its OnOK touches no control.
    m_pageGraph.OnOK();
    if (!m_pageGraph.m_bAccepted) return;
    EndDialog(IDOK);
}
