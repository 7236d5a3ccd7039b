/*
 * Runs two modal dialogs that take numbers from the user, a window length and a set of event
 * criteria. The caller fills the public members first; OnInitDialog moves them into the controls
 * through DoDataExchange and replaces the template captions with translated ones. OnOK pulls the
 * texts back, keeps the dialog open with a message while required fields are empty, and then
 * writes the integer results, which are to be read after IDOK.
 */
#include "charts/SpO2Dialogs.h"

#include <cwchar>
#include <string>

#include "config/Build.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/Afx.h"
#include "platform/gui/Resource.h"

namespace {
// Same values as IDOK and IDCANCEL, so the default button handling and the caption calls below
// reach these two buttons.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Both dialogs take their texts from this one section, except OK and Cancel, which use the Message
// Setting section.
CString Tr(const char16_t* key) { return g_Language.Translate(u"ZuvezOvev", key); }

// The signed integer at the start of a text, 0 when there is none.
int LeadingInt(const CString& text) {
    // wcstol needs a terminated wchar_t string, hence the copy. Parsing stops at the first
    // character that does not fit: "7x" gives 7.
    const std::wstring w(text.GetString(), text.GetString() + text.GetLength());
    return static_cast<int>(std::wcstol(w.c_str(), nullptr, 10));
}
}  // namespace

// The control numbers repeat the enum of CResolutionDlg and 191 its IDD; change both together, or
// lookups by id miss.
KV_DIALOG_TEMPLATE(Resolution, {191, "Display Setup", 170, 76, {
    {1090, kv::Ctl::Static, SS_LEFT, "Time Interval:", 10, 12, 56, 10},
    {1170, kv::Ctl::Edit, ES_NUMBER, "", 68, 10, 24, 13},
    {1171, kv::Ctl::Edit, ES_NUMBER, "", 96, 10, 24, 13},
    {1091, kv::Ctl::Static, SS_LEFT, "(HH-MM)", 124, 12, 40, 10},
    {1169, kv::Ctl::Button, BS_AUTOCHECKBOX, "All Data", 10, 32, 100, 10},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 28, 54, 50, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 92, 54, 50, 14},
}});

KV_DIALOG_TEMPLATE(SpO2Param, {267, "参数设置", 220, 170, {
    {1092, kv::Ctl::Button, BS_GROUPBOX, "Spo2 Parameters", 8, 6, 204, 66},
    {1093, kv::Ctl::Static, SS_LEFT, "Drop for Event (%)", 16, 20, 150, 10},
    {1172, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 170, 18, 32, 13},
    {1094, kv::Ctl::Static, SS_LEFT, "Minimum Event Duration (sec)", 16, 36, 150, 10},
    {1173, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 170, 34, 32, 13},
    {1095, kv::Ctl::Static, SS_LEFT, "Desaturation Criteria Level (%)", 16, 52, 150, 10},
    {1174, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 170, 50, 32, 13},
    {1096, kv::Ctl::Button, BS_GROUPBOX, "Pulse Rate Parameters", 8, 78, 204, 50},
    {1097, kv::Ctl::Static, SS_LEFT, "Rate Change for Event (bpm)", 16, 92, 150, 10},
    {1175, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 170, 90, 32, 13},
    {1098, kv::Ctl::Static, SS_LEFT, "Minimum Event Duration (sec)", 16, 108, 150, 10},
    {1002, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 170, 106, 32, 13},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "&OK", 48, 144, 50, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "&Cancel", 122, 144, 50, 14},
}});

BEGIN_MESSAGE_MAP(CResolutionDlg, CDialog)
    ON_BN_CLICKED(CResolutionDlg::IDC_ALL_DATA, &CResolutionDlg::OnAllData)
END_MESSAGE_MAP()

CResolutionDlg::CResolutionDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Each DDV check must directly follow the DDX of its own field, because it applies to the control
// exchanged last.
void CResolutionDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_HOURS, m_strHours);
    DDV_MaxChars(dx, m_strHours, 2);
    DDX_Text(dx, IDC_MINUTES, m_strMinutes);
    DDV_MaxChars(dx, m_strMinutes, 2);
    DDX_Check(dx, IDC_ALL_DATA, m_nAllData);
}

// Runs at start and on each click of the check box. Disabled edits keep their text, so it is
// usable again once the box is cleared.
void CResolutionDlg::EnableEdits() {
    if (CWnd* w = GetDlgItem(IDC_HOURS)) w->EnableWindow(m_nAllData == 0);
    if (CWnd* w = GetDlgItem(IDC_MINUTES)) w->EnableWindow(m_nAllData == 0);
}

BOOL CResolutionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableEdits();
    SetWindowText(Tr(u"IDS_RESOLUTION_SET"));
    SetDlgItemText(IDC_TIME_LABEL, Tr(u"IDS_TIME_INTERVAL"));
    SetDlgItemText(IDC_FORMAT, Tr(u"IDS_STA_TIME"));
    SetDlgItemText(IDC_ALL_DATA, Tr(u"IDS_CHECK_ALL_DATA"));
    SetDlgItemText(IDOK, g_Language.Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, g_Language.Translate(u"Message Setting", u"IDS_CANCEL"));
    return TRUE;
}

void CResolutionDlg::OnAllData() {
    // Reads the check box alone; a full UpdateData would also validate and overwrite the two text
    // members.
    m_nAllData = IsDlgButtonChecked(IDC_ALL_DATA) == BST_CHECKED ? 1 : 0;
    EnableEdits();
}

void CResolutionDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // One empty field is accepted, as it counts as 0 in the sum below.
    if (m_strHours.IsEmpty() && m_strMinutes.IsEmpty()) {
        MessageBoxW(nullptr, Tr(u"IDS_INPUT_RESOLUTION"), g_strProductName, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_nAllData) {
        EnableEdits();
        m_nResultSeconds = m_nPresetSeconds;
    } else {
        // Hours 1 and minutes 30 give 3600 + 1800 = 5400. Minutes above 59 are not cut, so 0 and
        // 90 give 5400 too. Two zeros give 0 and still close with IDOK, so the caller has to
        // handle that length.
        m_nResultSeconds = static_cast<int>(GetDlgItemInt(IDC_HOURS, nullptr, TRUE)) * 3600 +
                           static_cast<int>(GetDlgItemInt(IDC_MINUTES, nullptr, TRUE)) * 60;
    }
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

CSpO2ParamDlg::CSpO2ParamDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSpO2ParamDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    const int ids[5] = {IDC_VALUE1, IDC_VALUE2, IDC_VALUE3, IDC_VALUE4, IDC_VALUE5};
    for (int k = 0; k < 5; ++k) {
        DDX_Text(dx, ids[k], m_strValue[k]);
        DDV_MaxChars(dx, m_strValue[k], 2);
    }
}

BOOL CSpO2ParamDlg::OnInitDialog() {
    // Formatted once here, so m_nValue must be set before the dialog is shown.
    for (int k = 0; k < 5; ++k) m_strValue[k].Format(u"%d", m_nValue[k]);
    CDialog::OnInitDialog();  // the controls take the texts
    SetWindowText(Tr(u"IDS_SPO2_PARAMETER_SET"));
    SetDlgItemText(1092, Tr(u"IDS_SPO2_PARAM"));
    SetDlgItemText(1093, Tr(u"IDS_DROP_EVENT"));
    SetDlgItemText(1094, Tr(u"IDS_MINIMUM_DURATION"));
    SetDlgItemText(1095, Tr(u"IDS_DESATURATION_LEVEL"));
    SetDlgItemText(1096, Tr(u"IDS_PULSE_RATE"));
    SetDlgItemText(1097, Tr(u"IDS_RATE_CHANGE"));
    SetDlgItemText(1098, Tr(u"IDS_MINIMUM_DURATION"));
    SetDlgItemText(IDOK, g_Language.Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, g_Language.Translate(u"Message Setting", u"IDS_CANCEL"));
    return TRUE;
}

void CSpO2ParamDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    for (int k = 0; k < 4; ++k) {
        if (m_strValue[k].IsEmpty()) {
            MessageBoxW(nullptr, Tr(u"IDS_ANALYSIS"), g_strProductName, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // Converted after the checks, so a refused OK leaves m_nValue as it was.
    for (int k = 0; k < 5; ++k) m_nValue[k] = LeadingInt(m_strValue[k]);
    EndDialog(IDOK);
}
