/*
 * Lets the user edit the case folder, the report layout and the reference values held in
 * g_pConfig, and registers the sheet with the document dialogs during static initialisation. Each
 * page fills its controls from g_pConfig in OnInitDialog. On OK the sheet calls OnOK on the pages
 * that have a window, in page order; a page writes its values to g_pConfig and reports through
 * m_bAccepted whether it agreed. The first refusal stops the walk and brings that page to the
 * front. SaveConfig runs after the last page, and the sheet closes if it succeeds.
 */
#include "config/sheets/ConfigSheet.h"

#include <algorithm>

#include "casefile/dialogs/OpenDataDlg.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "config/sheets/ReportLayoutSheet.h"
#include "platform/MessageBox.h"
#include "platform/gui/Afx.h"
#include "platform/gui/Frame.h"
#include "platform/gui/Resource.h"
#include "res/CommandIds.h"
#include "ui/DocDialogs.h"

namespace {

CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }
int Box(const CString& text, UINT type = MB_OK) { return MessageBoxW(nullptr, text, g_strProductName, type); }

// The English texts in these templates are placeholders: each page's OnInitDialog replaces them
// with translated ones, so a new label needs a line there too.
KV_DIALOG_TEMPLATE(ConfigCasePath, {CPropertyPageCasePath::IDD, "Case Path", 250, 170, {
    {CPropertyPageCasePath::IDC_GROUP, kv::Ctl::Button, BS_GROUPBOX, "Case file folder", 7, 7, 236, 156},
    {CPropertyPageCasePath::IDC_FOLDER_TEXT, kv::Ctl::Static, SS_LEFT, "", 16, 20, 218, 18},
    {CPropertyPageCasePath::IDC_DRIVE, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 16, 42, 218, 80},
    {CPropertyPageCasePath::IDC_FOLDERS, kv::Ctl::ListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, "", 16, 60, 218, 80},
    {CPropertyPageCasePath::IDC_USE_DEFAULT, kv::Ctl::Button, BS_AUTOCHECKBOX | WS_TABSTOP, "Always use the default folder", 16, 146, 218, 10},
}});

// Ids 1072 and 1073 are buttons here but edit fields on the reference value page. They do not
// clash, because each page looks up ids among its own controls.
KV_DIALOG_TEMPLATE(ConfigReport, {CPropertyPageReport::IDD, "Report", 250, 170, {
    {CPropertyPageReport::IDC_LABEL, kv::Ctl::Static, SS_LEFT, "Report name", 16, 24, 60, 10},
    {CPropertyPageReport::IDC_NAMES, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 80, 22, 154, 80},
    {CPropertyPageReport::IDC_EDIT, kv::Ctl::Button, BS_PUSHBUTTON | WS_TABSTOP, "Edit", 20, 80, 60, 16},
    {CPropertyPageReport::IDC_ADD, kv::Ctl::Button, BS_PUSHBUTTON | WS_TABSTOP, "Add", 95, 80, 60, 16},
    {CPropertyPageReport::IDC_DELETE, kv::Ctl::Button, BS_PUSHBUTTON | WS_TABSTOP, "Delete", 170, 80, 60, 16},
}});

constexpr DWORD kNum = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// UDS_SETBUDDYINT makes a spin write its position into the edit beside it, so a click on an arrow
// reaches the same ON_EN_CHANGE handlers as typing.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

// The ids do not follow the layout row by row: 1068 is the asleep systolic field and 1069 the
// awake diastolic one, while spin 1030 belongs to 1069 and 1031 to 1068. The table in OnInitDialog
// pairs them, and both places must agree.
KV_DIALOG_TEMPLATE(ConfigThreshold, {CPropertyPageThresholdSet::IDD, "Reference Values", 250, 170, {
    {1010, kv::Ctl::Static, SS_LEFT, "Systolic", 80, 10, 60, 10},
    {1011, kv::Ctl::Static, SS_LEFT, "Diastolic", 160, 10, 60, 10},
    {1012, kv::Ctl::Static, SS_LEFT, "Awake", 12, 26, 60, 10},
    {1013, kv::Ctl::Static, SS_LEFT, "Asleep", 12, 46, 60, 10},
    {1067, kv::Ctl::Edit, kNum, "", 80, 24, 40, 13},
    {1029, kv::Ctl::Spin, kSpin, "", 120, 24, 10, 13},
    {1069, kv::Ctl::Edit, kNum, "", 160, 24, 40, 13},
    {1030, kv::Ctl::Spin, kSpin, "", 200, 24, 10, 13},
    {1068, kv::Ctl::Edit, kNum, "", 80, 44, 40, 13},
    {1031, kv::Ctl::Spin, kSpin, "", 120, 44, 10, 13},
    {1070, kv::Ctl::Edit, kNum, "", 160, 44, 40, 13},
    {1032, kv::Ctl::Spin, kSpin, "", 200, 44, 10, 13},
    {1071, kv::Ctl::Button, BS_PUSHBUTTON | WS_TABSTOP, "Defaults", 80, 64, 70, 14},
    {1014, kv::Ctl::Static, SS_LEFT, "Dipping range (%)", 12, 90, 66, 10},
    {1072, kv::Ctl::Edit, kNum, "", 80, 88, 40, 13},
    {1033, kv::Ctl::Spin, kSpin, "", 120, 88, 10, 13},
    {1073, kv::Ctl::Edit, kNum, "", 160, 88, 40, 13},
    {1034, kv::Ctl::Spin, kSpin, "", 200, 88, 10, 13},
    {1015, kv::Ctl::Static, SS_LEFT, "Day load (%)", 12, 112, 66, 10},
    {1074, kv::Ctl::Edit, kNum, "", 80, 110, 40, 13},
    {1035, kv::Ctl::Spin, kSpin, "", 120, 110, 10, 13},
    {1016, kv::Ctl::Static, SS_LEFT, "Night load (%)", 12, 134, 66, 10},
    {1075, kv::Ctl::Edit, kNum, "", 80, 132, 40, 13},
    {1036, kv::Ctl::Spin, kSpin, "", 120, 132, 10, 13},
}});

// A local static is built on first use, so the slot is ready even if it is called while other
// statics are still being initialised.
CPropertyPageCasePath::VolumeLister& VolumeListerSlot() {
    static CPropertyPageCasePath::VolumeLister lister;
    return lister;
}

std::vector<CString> Volumes() {
    if (VolumeListerSlot()) return VolumeListerSlot()();
    return COpenDataDlg::ListVolumes();
}

// Makes prefix tests stop at folder borders: "/media/us/" is not a prefix of "/media/usb/", though
// it would be without the slashes. An empty string becomes "/", and a path that already ends in a
// slash is unchanged.
CString WithSlash(const CString& s) { return (s.IsEmpty() || s.Right(1) != u"/") ? s + u"/" : s; }

// Cuts the text to size - 1 characters and ends it with a zero, so 300 characters copied into a
// buffer of 260 keep the first 259. The size must be at least 1.
void CopyTo(char16_t* out, int size, const CString& s) {
    const int n = std::min(s.GetLength(), size - 1);
    std::copy_n(s.GetString(), n, out);
    out[n] = 0;
}

// Handing the sheet to the document's commands and the user dialog.
const bool kRegistered = [] {
    // Initialising the constant runs this lambda, which is what registers the sheet. The sheet
    // lives on the stack for one modal run, and the page number picks the tab it opens on.
    DocDialogs d;
    d.configSheet = [](const CString& caption, int page) -> INT_PTR {
        CPropertySheetConfigSet sheet(caption, nullptr, static_cast<UINT>(page));
        return sheet.DoModal();
    };
    SetDocDialogs(d);
    return true;
}();

}  // namespace

// ---- shared placement ---------------------------------------------------------------

void kv::PlaceSheetButtons(CPropertySheet& sheet) {
    CRect client;
    sheet.GetClientRect(client);
    const int half = client.Width() / 2;
    struct Move { int id; int left; int shift; };
    // The shifts move both buttons towards the middle. With a client width of 400 and buttons 50
    // wide, each grows to 70; OK starts at 0 + 65 + 40 = 105 and Cancel at 200 + 65 - 40 = 225.
    const Move moves[] = {{IDOK, 0, 40}, {IDCANCEL, half, -40}};
    for (const Move& m : moves) {
        CWnd* b = sheet.GetDlgItem(m.id);
        if (!b) continue;
        CRect r;
        b->GetWindowRect(r);
        // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's
        // client coordinates, so the top would be wrong without this step.
        sheet.ScreenToClient(r);
        const int width = r.Width() + 20;
        const int left = m.left + (half - width) / 2 + m.shift;
        b->MoveWindow(left, r.top, width, r.Height());
    }
}

// ---- case folder -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertyPageCasePath, CPropertyPage)
    ON_CBN_SELCHANGE(CPropertyPageCasePath::IDC_DRIVE, &CPropertyPageCasePath::OnDriveChanged)
    ON_LBN_DBLCLK(CPropertyPageCasePath::IDC_FOLDERS, &CPropertyPageCasePath::OnFolderDoubleClicked)
    ON_BN_CLICKED(CPropertyPageCasePath::IDC_USE_DEFAULT, &CPropertyPageCasePath::OnUseDefaultClicked)
END_MESSAGE_MAP()

CPropertyPageCasePath::CPropertyPageCasePath() : CPropertyPage(IDD) {}

// OnInitDialog asks for the volumes once, so a new lister affects pages initialised after this
// call and not a combo box that is already filled.
void CPropertyPageCasePath::SetVolumeLister(VolumeLister lister) { VolumeListerSlot() = std::move(lister); }

CString CPropertyPageCasePath::DefaultFolder() const { return g_pConfig->m_strAppDir + u"/data"; }

BOOL CPropertyPageCasePath::FillFolderList(UINT type) {
    // With the slash the folder can't be taken for a file pattern.
    char16_t spec[260];
    CopyTo(spec, 260, WithSlash(m_szFolder));
    // Besides filling the list box, the call shows the listed folder in IDC_FOLDER_TEXT.
    // ShowDefaultState therefore has to run after it when the default folder should be shown
    // instead.
    const BOOL ok = DlgDirListW(this, spec, IDC_FOLDERS, IDC_FOLDER_TEXT, type);
    if (ok) m_listFolders.SetCurSel(0);
    return ok;
}

// Ticking the box only disables the two pickers and changes the text line; the list keeps its
// folder. Unticking can therefore show that folder again without reading the disk. If nothing was
// ever listed, the text stays as it is.
void CPropertyPageCasePath::ShowDefaultState(BOOL useDefault) {
    m_comboDrive.EnableWindow(!useDefault);
    m_listFolders.EnableWindow(!useDefault);
    if (useDefault) SetDlgItemText(IDC_FOLDER_TEXT, DefaultFolder());
    else if (!m_listFolders.GetListedFolder().IsEmpty()) SetDlgItemText(IDC_FOLDER_TEXT, m_listFolders.GetListedFolder());
}

BOOL CPropertyPageCasePath::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The two controls must be attached before anything below uses them, since this page has no
    // DoDataExchange to do it.
    m_comboDrive.SubclassDlgItem(IDC_DRIVE, this);
    m_listFolders.SubclassDlgItem(IDC_FOLDERS, this);
    CopyTo(m_szFolder, 260, g_pConfig->m_strPatientFilePath);
    const CString folder = WithSlash(m_szFolder);

    m_nDrives = 0;
    m_comboDrive.ResetContent();
    int chosen = -1, chosenLength = 0;
    for (const CString& root : Volumes()) {
        // With kMaxDrives at 10 the loop stops after nine roots, which stay within m_astrDrives.
        if (m_nDrives >= kMaxDrives - 1) break;
        if (root.IsEmpty()) continue;
        m_astrDrives[m_nDrives] = root;
        const int index = m_comboDrive.AddString(root);
        // The longest root that contains the folder wins. For "/media/usb/cases" both "/" and
        // "/media/usb" match, and the second is chosen whatever order they are listed in.
        if (folder.Find(WithSlash(root)) == 0 && root.GetLength() > chosenLength) {
            chosen = index;
            chosenLength = root.GetLength();
        }
        ++m_nDrives;
    }
    if (chosen >= 0) m_comboDrive.SetCurSel(chosen);

    // A folder that can't be read gives a message but does not close the page, so the user can
    // still pick another drive or the default folder.
    if (!FillFolderList(DDL_EXCLUSIVE | DDL_DIRECTORY)) Box(T(u"Global Setting", u"IDS_INIT_ERROR"));
    m_listFolders.SetFocus();

    CheckDlgButton(IDC_USE_DEFAULT, g_pConfig->m_bUseDefaultPath ? 1 : 0);
    SetWindowText(T(u"Case Setting", u"IDS_CASE_PATH"));
    SetDlgItemText(IDC_GROUP, T(u"Case Setting", u"IDS_FILE_PATH"));
    SetDlgItemText(IDC_USE_DEFAULT, T(u"Case Setting", u"IDS_ACQUIESCE_PATH"));
    if (g_pConfig->m_bUseDefaultPath) ShowDefaultState(TRUE);
    // FALSE tells the dialog that the focus was already set, to the folder list above; TRUE would
    // move it to the first control.
    return FALSE;
}

void CPropertyPageCasePath::OnDriveChanged() {
    const int sel = m_comboDrive.GetCurSel();
    if (sel < 0) return;
    CString root;
    m_comboDrive.GetLBText(sel, root);
    // m_szFolder now holds the folder being tried, even if listing it fails. That is why OnOK asks
    // the list box for its folder and does not read this buffer.
    CopyTo(m_szFolder, 260, WithSlash(root));
    if (!FillFolderList(DDL_EXCLUSIVE | DDL_DIRECTORY)) Box(T(u"Global Setting", u"IDS_INIT_ERROR"));
}

void CPropertyPageCasePath::OnFolderDoubleClicked() {
    char16_t chosen[260] = {};
    // Only folders lead anywhere; a file entry leaves the list as it is.
    if (!DlgDirSelectExW(this, chosen, 260, IDC_FOLDERS)) return;
    std::copy_n(chosen, 260, m_szFolder);
    // DDL_ARCHIVE adds files to the list, so file entries can turn up after the first double
    // click. The lists made by OnInitDialog and OnDriveChanged ask for folders alone.
    if (!FillFolderList(DDL_EXCLUSIVE | DDL_ARCHIVE | DDL_DIRECTORY)) Box(T(u"Global Setting", u"IDS_INIT_ERROR"));
}

void CPropertyPageCasePath::OnUseDefaultClicked() { ShowDefaultState(IsDlgButtonChecked(IDC_USE_DEFAULT) != 0); }

// This page has no refusal: it accepts even when no folder could be listed.
void CPropertyPageCasePath::OnOK() {
    const BOOL useDefault = IsDlgButtonChecked(IDC_USE_DEFAULT) != 0;
    if (useDefault) {
        g_pConfig->m_strPatientFilePath = DefaultFolder();
    } else {
        // The folder this page listed last, not whatever another window listed.
        CString listed = m_listFolders.GetListedFolder();
        // Nothing listed (the folder could not be read): the setting stays.
        if (!listed.IsEmpty()) {
            while (listed.GetLength() > 1 && listed.Right(1) == u"/") listed = listed.Left(listed.GetLength() - 1);
            // Trailing slashes are gone by now, so "/data/cases/" is stored as "/data/cases",
            // while a lone "/" is kept. The limit of 256 leaves room for the slash and the end
            // mark in the 260 character buffers used when the page opens again.
            g_pConfig->m_strPatientFilePath = listed.Left(256);
        }
    }
    g_pConfig->m_bUseDefaultPath = useDefault;
    m_bAccepted = TRUE;
}

// ---- report layout ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertyPageReport, CPropertyPage)
    ON_BN_CLICKED(CPropertyPageReport::IDC_ADD, &CPropertyPageReport::OnAdd)
    ON_BN_CLICKED(CPropertyPageReport::IDC_DELETE, &CPropertyPageReport::OnDelete)
    ON_BN_CLICKED(CPropertyPageReport::IDC_EDIT, &CPropertyPageReport::OnEdit)
END_MESSAGE_MAP()

CPropertyPageReport::CPropertyPageReport() : CPropertyPage(IDD) {}

// The page owns the layout sheet. It outlives its modal run and is deleted by the next edit or
// add, or here; deleting a null pointer does nothing.
CPropertyPageReport::~CPropertyPageReport() { delete m_pReportSheet; }

void CPropertyPageReport::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADD, m_btnAdd);
    DDX_Control(dx, IDC_DELETE, m_btnDelete);
    DDX_Control(dx, IDC_EDIT, m_btnEdit);
    DDX_Control(dx, IDC_NAMES, m_comboNames);
}

// Rebuilds the combo box from the configuration and selects the current layout. If that name is
// not in the list, nothing is selected and ComboText returns an empty string.
void CPropertyPageReport::FillNames() {
    m_comboNames.ResetContent();
    for (const CString& name : g_pConfig->m_vecReportNames) {
        const int index = m_comboNames.AddString(name);
        if (name == g_pConfig->m_strCurrentReport) m_comboNames.SetCurSel(index);
    }
}

BOOL CPropertyPageReport::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The base call above runs DoDataExchange, which attaches m_comboNames; filling the names any
    // earlier would have no control to fill.
    FillNames();
    SetWindowText(T(u"Case Setting", u"IDS_REPORT"));
    SetDlgItemText(IDC_LABEL, T(u"Case Setting", u"IDS_REPORT_NAME"));
    SetDlgItemText(IDC_EDIT, T(u"Global Setting", u"IDS_EDIT_REPORT"));
    SetDlgItemText(IDC_ADD, T(u"Global Setting", u"IDS_ADD_REPORT"));
    SetDlgItemText(IDC_DELETE, T(u"Case Setting", u"IDS_DELETE_REPORT"));
    return TRUE;
}

// An empty result stands for no selection. OnEdit then adds a layout instead, OnDelete shows a
// message and OnOK leaves the current layout alone.
CString CPropertyPageReport::ComboText() const {
    const int sel = m_comboNames.GetCurSel();
    CString text;
    if (sel >= 0) m_comboNames.GetLBText(sel, text);
    return text;
}

void CPropertyPageReport::OnEdit() {
    const CString name = ComboText();
    if (name.IsEmpty()) {
        OnAdd();
        return;
    }
    // Remembered because FillNames selects the current layout, which need not be the one being
    // edited.
    const int sel = m_comboNames.GetCurSel();
    delete m_pReportSheet;
    m_pReportSheet = new CPropertySheetReportSet(T(u"Global Setting", u"IDS_EDIT_REPORT"), nullptr, 0);
    m_pReportSheet->m_pagePrint.m_bAddMode = FALSE;
    m_pReportSheet->m_pagePrint.m_strName = name;
    // A layout that could not be read (the manager said so) is not offered
    // for editing: saving the switches it did not load would overwrite it.
    if (g_pConfig->LoadReportSection(name)) {
        // The title has to be taken after LoadReportSection, since m_strReportTitle belongs to the
        // layout loaded last.
        m_pReportSheet->m_pagePrint.m_strTitle = g_pConfig->m_strReportTitle;
        m_pReportSheet->DoModal();
    }
    FillNames();
    m_comboNames.SetCurSel(sel);
}

void CPropertyPageReport::OnAdd() {
    delete m_pReportSheet;
    m_pReportSheet = new CPropertySheetReportSet(T(u"Global Setting", u"IDS_ADD_REPORT"), nullptr, 0);
    m_pReportSheet->m_pagePrint.m_bAddMode = TRUE;
    m_pReportSheet->DoModal();
    FillNames();
    // The last name is selected whether or not the sheet was accepted. With an empty list the
    // index is -1, which selects nothing.
    m_comboNames.SetCurSel(m_comboNames.GetCount() - 1);
}

void CPropertyPageReport::OnDelete() {
    const CString name = ComboText();
    if (name.IsEmpty()) {
        Box(T(u"Global Setting", u"IDS_NAME_EMPTY"));
        return;
    }
    if (Box(T(u"Global Setting", u"IDS_SURE_DELE"), MB_YESNO) != IDYES) return;
    // Deleting happens at once and does not wait for OK on the sheet.
    if (g_pConfig->DeleteReportSection(name)) {
        FillNames();
        // Replaces the selection FillNames made with the first name.
        m_comboNames.SetCurSel(0);
    } else {
        Box(T(u"Global Setting", u"IDS_UNABLE_DEL"));
    }
}

// Picking a name in the combo box changes nothing by itself; the layout becomes the current one
// here.
void CPropertyPageReport::OnOK() {
    const CString name = ComboText();
    // No layout left to choose: there is nothing to make current.
    if (!name.IsEmpty()) g_pConfig->SetCurReportSettings(name);
    m_bAccepted = TRUE;
}

// ---- reference values -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertyPageThresholdSet, CPropertyPage)
    ON_BN_CLICKED(CPropertyPageThresholdSet::IDC_DEFAULTS, &CPropertyPageThresholdSet::OnDefaults)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_AWAKE_SYS, &CPropertyPageThresholdSet::OnChangeAwakeSys)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_AWAKE_DIA, &CPropertyPageThresholdSet::OnChangeAwakeDia)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_ASLEEP_SYS, &CPropertyPageThresholdSet::OnChangeAsleepSys)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_ASLEEP_DIA, &CPropertyPageThresholdSet::OnChangeAsleepDia)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_DIP_LOW, &CPropertyPageThresholdSet::OnChangeDipLow)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_DIP_HIGH, &CPropertyPageThresholdSet::OnChangeDipHigh)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_DAY_LOAD, &CPropertyPageThresholdSet::OnChangeDayLoad)
    ON_EN_CHANGE(CPropertyPageThresholdSet::IDC_NIGHT_LOAD, &CPropertyPageThresholdSet::OnChangeNightLoad)
END_MESSAGE_MAP()

CPropertyPageThresholdSet::CPropertyPageThresholdSet() : CPropertyPage(IDD) {}

void CPropertyPageThresholdSet::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_AWAKE_SYS, m_nAwakeSys);
    DDX_Text(dx, IDC_AWAKE_DIA, m_nAwakeDia);
    DDX_Text(dx, IDC_ASLEEP_SYS, m_nAsleepSys);
    DDX_Text(dx, IDC_ASLEEP_DIA, m_nAsleepDia);
    DDX_Text(dx, IDC_DIP_LOW, m_nDipLow);
    DDX_Text(dx, IDC_DIP_HIGH, m_nDipHigh);
    DDX_Text(dx, IDC_DAY_LOAD, m_nDayLoad);
    // The range check must directly follow the exchange of its own field, because a failed check
    // puts the focus on the control exchanged last.
    DDV_MinMaxInt(dx, m_nDayLoad, 0, 100);
    DDX_Text(dx, IDC_NIGHT_LOAD, m_nNightLoad);
    DDV_MinMaxInt(dx, m_nNightLoad, 0, 100);
    // From here on the fields hold real values. Until the first exchange, Correct ignores change
    // messages, which would otherwise work on empty fields.
    m_bExchanged = 1;
}

BOOL CPropertyPageThresholdSet::OnInitDialog() {
    // The corrections wait until every field holds its stored value.
    m_bCorrecting = true;
    // The members are loaded before the base call because that call copies them into the fields;
    // loaded later, the page would first show zeros.
    m_nAwakeSys = g_pConfig->m_nAwakeSysThresh;
    m_nAsleepSys = g_pConfig->m_nAsleepSysThresh;
    m_nAwakeDia = g_pConfig->m_nAwakeDiaThresh;
    m_nAsleepDia = g_pConfig->m_nAsleepDiaThresh;
    m_nDipLow = g_pConfig->m_nLowCR;
    m_nDipHigh = g_pConfig->m_nHighCR;
    m_nDayLoad = g_pConfig->m_nDayBPLoad;
    m_nNightLoad = g_pConfig->m_nNightBPLoad;
    CPropertyPage::OnInitDialog();
    // Three digits still allow up to 999, so the change handlers have to bring the value into
    // range.
    for (int id : {IDC_AWAKE_SYS, IDC_ASLEEP_SYS, IDC_AWAKE_DIA, IDC_ASLEEP_DIA})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) edit->LimitText(3);
    struct SpinRange { int spin, buddy, low, high; };
    // The pressure ranges repeat the limits passed in the OnChange handlers, 50 to 280 awake and
    // 40 to 240 asleep, and should be changed together with them.
    const SpinRange spins[] = {
        {1029, IDC_AWAKE_SYS, 50, 280}, {1030, IDC_AWAKE_DIA, 50, 280}, {1031, IDC_ASLEEP_SYS, 40, 240},
        {1032, IDC_ASLEEP_DIA, 40, 240}, {1033, IDC_DIP_LOW, 0, 100}, {1034, IDC_DIP_HIGH, 0, 100},
        {1035, IDC_DAY_LOAD, 0, 100}, {1036, IDC_NIGHT_LOAD, 0, 100},
    };
    for (const SpinRange& s : spins) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(s.spin))) {
            spin->SetBuddy(GetDlgItem(s.buddy));
            spin->SetRange32(s.low, s.high);
        }
    }
    SetWindowText(T(u"Case Setting", u"IDS_STANDARD_VALUES"));
    SetDlgItemText(1010, T(u"Global Setting", u"IDS_HP"));
    SetDlgItemText(1011, T(u"Global Setting", u"IDS_LOW_PRESSURE"));
    SetDlgItemText(1012, T(u"Message Setting", u"IDS_AWAKE"));
    SetDlgItemText(1013, T(u"Message Setting", u"IDS_SLEEP"));
    SetDlgItemText(IDC_DEFAULTS, T(u"Case Setting", u"IDS_DEFAULT_VALUES"));
    SetDlgItemText(1014, T(u"Global Setting", u"IDS_CR_RANGE"));
    SetDlgItemText(1015, T(u"Global Setting", u"IDS_BPLOADDAY"));
    SetDlgItemText(1016, T(u"Global Setting", u"IDS_BPLOADNIGHT"));
    // Writes the stored values again now that the spins are attached. m_bCorrecting is still set,
    // so the change messages this causes correct nothing.
    UpdateData(FALSE);
    m_bCorrecting = false;
    return TRUE;
}

// Sets the four pressure limits and leaves the dipping range and loads alone. The configuration is
// not touched until OnOK.
void CPropertyPageThresholdSet::OnDefaults() {
    SetDlgItemText(IDC_AWAKE_SYS, u"140");
    SetDlgItemText(IDC_ASLEEP_SYS, u"120");
    SetDlgItemText(IDC_AWAKE_DIA, u"90");
    SetDlgItemText(IDC_ASLEEP_DIA, u"80");
}

// Takes the numbers without UpdateData, whose checks could put up a message while the user is
// still typing. An empty field reads as 0.
void CPropertyPageThresholdSet::ReadFieldsAsTyped() {
    const auto get = [this](int id) { return static_cast<int>(GetDlgItemInt(id, nullptr, TRUE)); };
    m_nAwakeSys = get(IDC_AWAKE_SYS);
    m_nAwakeDia = get(IDC_AWAKE_DIA);
    m_nAsleepSys = get(IDC_ASLEEP_SYS);
    m_nAsleepDia = get(IDC_ASLEEP_DIA);
    m_nDipLow = get(IDC_DIP_LOW);
    m_nDipHigh = get(IDC_DIP_HIGH);
    m_nDayLoad = get(IDC_DAY_LOAD);
    m_nNightLoad = get(IDC_NIGHT_LOAD);
}

// Called for each change of a field. The handler passes a function that adjusts one member, and
// the result is shown straight away.
void CPropertyPageThresholdSet::Correct(const std::function<void()>& fix) {
    // Showing the corrected fields changes them again; that change is ours.
    if (!m_bExchanged || m_bCorrecting || !GetSafeHwnd()) return;
    m_bCorrecting = true;
    // All fields are read, not just the changed one, because UpdateData(FALSE) writes every member
    // back and would undo typing the members had not picked up.
    ReadFieldsAsTyped();
    fix();
    UpdateData(FALSE);
    m_bCorrecting = false;
}

namespace {
// A systolic limit stays above its diastolic one; a diastolic one below.
void FixSystolic(int& sys, int dia, int lowest, int highest) {
    // With a diastolic value of 90 and limits 50 and 280, 300 becomes 280 and 85 becomes 91. With
    // a diastolic value of 50, a systolic 50 becomes 51, so the lowest limit itself is never left
    // standing, which agrees with the test in OnOK.
    if (sys > highest) sys = highest;
    else if (sys <= std::max(dia, lowest)) sys = std::max(dia, lowest) + 1;
}
void FixDiastolic(int& dia, int sys, int lowest, int highest) {
    // With a systolic value of 140 and a lowest limit of 50, 150 becomes 139 and 30 becomes 50.
    // Unlike the systolic case, the lowest limit is allowed.
    if (dia >= std::min(sys, highest)) dia = std::min(sys, highest) - 1;
    else if (dia < lowest) dia = lowest;
}
void FixLoad(int& v) {
    // Raises 0, which is also what an empty field reads as, to 1, and lowers 101 to 100.
    if (v <= 0) v = 1;
    else if (v > 100) v = 100;
}
}  // namespace

// The arguments are evaluated inside the lambda, after Correct has read the fields, so the
// comparison uses the numbers now on screen.
void CPropertyPageThresholdSet::OnChangeAwakeSys() { Correct([this] { FixSystolic(m_nAwakeSys, m_nAwakeDia, 50, 280); }); }
void CPropertyPageThresholdSet::OnChangeAwakeDia() { Correct([this] { FixDiastolic(m_nAwakeDia, m_nAwakeSys, 50, 280); }); }
void CPropertyPageThresholdSet::OnChangeAsleepSys() { Correct([this] { FixSystolic(m_nAsleepSys, m_nAsleepDia, 40, 240); }); }
void CPropertyPageThresholdSet::OnChangeAsleepDia() { Correct([this] { FixDiastolic(m_nAsleepDia, m_nAsleepSys, 40, 240); }); }
void CPropertyPageThresholdSet::OnChangeDipLow() {
    Correct([this] {
        // With an upper end of 20, a lower end of 25 becomes 19. An upper end above 100 counts as
        // 100, so the lower end stays below that.
        const int high = std::min(m_nDipHigh, 100);
        if (m_nDipLow >= high) m_nDipLow = high - 1;
        else if (m_nDipLow <= 0) m_nDipLow = 1;
    });
}
void CPropertyPageThresholdSet::OnChangeDipHigh() {
    Correct([this] {
        const int low = std::max(m_nDipLow, 1);
        if (m_nDipHigh <= low) m_nDipHigh = low + 1;
        // This is a separate test because the line above can give 101: with a lower end of 100 the
        // upper end is raised to 101 and then cut to 100. The two are then equal, and OnOK refuses
        // them.
        if (m_nDipHigh > 100) m_nDipHigh = 100;
    });
}
void CPropertyPageThresholdSet::OnChangeDayLoad() { Correct([this] { FixLoad(m_nDayLoad); }); }
void CPropertyPageThresholdSet::OnChangeNightLoad() { Correct([this] { FixLoad(m_nNightLoad); }); }

void CPropertyPageThresholdSet::OnOK() {
    // Keeps the change handlers out while the fields are read, so the values checked below are the
    // ones the user left.
    m_bCorrecting = true;
    const BOOL read = UpdateData(TRUE);
    m_bCorrecting = false;
    if (!read) {
        m_bAccepted = 0;
        return;
    }
    // The same borders as in the corrections: 51 over 50 passes for the awake pair, while 120 over
    // 120 is refused because diastolic must be lower.
    const bool valid = m_nAwakeSys > 50 && m_nAwakeDia >= 50 && m_nAwakeDia < m_nAwakeSys && m_nAsleepSys > 40 &&
                       m_nAsleepDia >= 40 && m_nAsleepDia < m_nAsleepSys && m_nDipLow < m_nDipHigh;
    if (!valid) {
        Box(u"Error param, please change it. Error Code: 101002.");
        m_bAccepted = 0;
        return;
    }
    // Nothing is written before all checks have passed, so a refusal leaves the reference values
    // in g_pConfig as they were.
    g_pConfig->m_nAwakeSysThresh = m_nAwakeSys;
    g_pConfig->m_nAsleepSysThresh = m_nAsleepSys;
    g_pConfig->m_nAwakeDiaThresh = m_nAwakeDia;
    g_pConfig->m_nAsleepDiaThresh = m_nAsleepDia;
    g_pConfig->m_nLowCR = m_nDipLow;
    g_pConfig->m_nHighCR = m_nDipHigh;
    g_pConfig->m_nDayBPLoad = m_nDayLoad;
    g_pConfig->m_nNightBPLoad = m_nNightLoad;
    // The open view is told about the new values right away, before the sheet saves them. Without
    // a main frame or an active view this step is skipped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        if (CView* view = frame->GetActiveView()) view->OnUpdate(nullptr, HINT_REFERENCE_VALUES, nullptr);
    m_bAccepted = 1;
}

// ---- the sheet -----------------------------------------------------------------------

CPropertySheetConfigSet::CPropertySheetConfigSet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    // The order matters: the page number given by the caller and the tabs array in OnInitDialog
    // both count from here. The pages are members, so the pointers last as long as the sheet.
    AddPage(&m_pageCasePath);
    AddPage(&m_pageReport);
    AddPage(&m_pageThreshold);
    // Removes the Apply button, which leaves OK as the way to write the pages back.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CPropertySheetConfigSet::OnInitDialog() {
    // Must come first, since it creates the buttons and the tab control that the following lines
    // change.
    const BOOL result = CPropertySheet::OnInitDialog();
    kv::PlaceSheetButtons(*this);
    SetDlgItemText(IDOK, T(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, T(u"Message Setting", u"IDS_CANCEL"));
    // A page sets its own caption only when it is first shown, so the tabs of pages not opened yet
    // need their translated text from here.
    const CString tabs[] = {T(u"Case Setting", u"IDS_CASE_PATH"), T(u"Case Setting", u"IDS_REPORT"),
                            T(u"Case Setting", u"IDS_STANDARD_VALUES")};
    if (CTabCtrl* tab = GetTabControl()) {
        for (int i = 0; i < tab->GetItemCount() && i < 3; ++i) {
            // The item takes a writable pointer, so a copy is used instead of the constant array.
            // The pointer is valid until ReleaseBuffer, which has to wait until SetItem is done.
            CString text = tabs[i];
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = text.GetBuffer();
            tab->SetItem(i, &item);
            text.ReleaseBuffer();
        }
    }
    SetTitle(T(u"Dialog Setting", u"IDS_SET_CONFIGURATION"));
    return result;
}

void CPropertySheetConfigSet::OnOK() {
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = GetPage(i);
        if (!p->GetSafeHwnd()) continue;  // never shown: neither read back nor checked
        p->OnOK();
        BOOL ok = TRUE;
        // Each page class declares its own m_bAccepted, so the flag is read through the concrete
        // member. A page added to the sheet needs a branch here, or its refusal goes unnoticed.
        if (p == &m_pageCasePath) ok = m_pageCasePath.m_bAccepted;
        else if (p == &m_pageReport) ok = m_pageReport.m_bAccepted;
        else if (p == &m_pageThreshold) ok = m_pageThreshold.m_bAccepted;
        if (!ok) {
            // Shows the page that refused, with its fields as the user left them. Later pages are
            // not asked and nothing is saved.
            SetActivePage(i);
            return;
        }
    }
    // Only a saved configuration counts as accepted; the manager has told
    // the user why saving failed, and the sheet stays for Cancel or a retry.
    if (!g_pConfig->SaveConfig()) return;
    EndDialog(IDOK);
}
