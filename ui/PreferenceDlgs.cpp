/*
 * Runs the dialogs for choosing or deleting a user, for the connection method and for the
 * language. They work directly on the shared g_pConfig and g_Language: each OnInitDialog fills the
 * controls from them and each OnOK writes the choice back. Deleting users also removes their
 * report files, and deleting all of them removes the configuration file. A language change is
 * stored first, then the language file is loaded, and after that the toolkit and the open main
 * window take their texts from it.
 */
#include "ui/PreferenceDlgs.h"

#include <filesystem>

#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "ui/DocDialogs.h"
#include "ui/KvdView.h"
#include "ui/MainFrames.h"

namespace {
// Returns the id of the pressed button; the two delete handlers go on only when it is IDYES.
int Ask(const CString& text, UINT type) { return MessageBoxW(nullptr, text, g_strProductName, type); }

// Removes a file when it is there; nothing to do otherwise.
void RemoveFileIfPresent(const CString& path) {
    // Errors land in ec and are dropped, so a file that cannot be removed raises no exception and
    // the caller is not told. Since symlink_status does not follow links, a link is removed itself
    // and its target stays; a folder is left alone.
    std::error_code ec;
    const std::filesystem::path p(path.ToUtf8());
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec)) ||
        std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
        std::filesystem::remove(p, ec);
}
}  // namespace

// ---- user dialog --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUserNameDlg, CDialog)
    ON_BN_CLICKED(CUserNameDlg::IDC_DELETE, &CUserNameDlg::OnDelete)
    ON_BN_CLICKED(CUserNameDlg::IDC_DELETE_ALL, &CUserNameDlg::OnDeleteAll)
END_MESSAGE_MAP()

CUserNameDlg::CUserNameDlg(CWnd* parent) : CDialog(IDD_USER_NAME, parent) {}

// Also called by OnDeleteAll to refill the open dialog, which is why the box and the name list are
// emptied before anything is added.
BOOL CUserNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_USER_NAME));
    combo->ResetContent();
    m_astrNames.clear();
    for (const CString& name : g_pConfig->m_vecConfigNames) {
        m_astrNames.push_back(name);
        const int i = combo->AddString(name);
        // The current user is preselected by the index that AddString reported. If none matches,
        // nothing is selected.
        if (name == g_pConfig->m_strCurrentConfig) combo->SetCurSel(i);
    }
    m_nNameCount = static_cast<int>(m_astrNames.size());
    SetWindowText(g_Language.Translate(u"Message Setting", u"IDS_INPUT_USERNAME"));
    SetDlgItemText(IDOK, g_Language.Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDC_DELETE, g_Language.Translate(u"Message Setting", u"IDS_DELETE_BTN"));
    SetDlgItemText(IDC_DELETE_ALL, g_Language.Translate(u"Message Setting", u"IDS_DEL_ALLTHING"));
    return TRUE;
}

void CUserNameDlg::OnOK() {
    CString name;
    GetDlgItemText(IDC_USER_NAME, name);
    // Blanks around the name are dropped first, so a name of blanks alone counts as empty. The
    // early returns below leave the dialog open for another try.
    name.Trim();
    if (name.IsEmpty()) {
        Ask(g_Language.Translate(u"Dialog Setting", u"IDS_WRITE_NAME"), MB_OK);
        return;
    }
    // The name becomes a file name and a section name.
    if (!CConfigManager::IsUsableConfigName(name)) {
        CConfigManager::ReportUnusableName();
        return;
    }
    // A name that SetCurConfig takes gets its report settings loaded; any other is treated as a
    // new user.
    if (g_pConfig->SetCurConfig(name)) {
        g_pConfig->LoadReportSettings();
    } else {
        // The name and its report path are set before the settings sheet opens, so the sheet runs
        // with the new user as the current one.
        g_pConfig->m_strCurrentConfig = name;
        g_pConfig->m_strReportIniPath = g_pConfig->ReportFilePathFor(name);
        RunConfigSheet(g_Language.Translate(u"Dialog Setting", u"IDS_CONFIGSET"), 0);
    }
    EndDialog(IDOK);
}

void CUserNameDlg::OnDelete() {
    CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_USER_NAME));
    CString name;
    // The text is taken as typed, without trimming, and has to equal a list entry exactly.
    GetDlgItemText(IDC_USER_NAME, name);
    if (name.IsEmpty()) {
        Ask(g_Language.Translate(u"Dialog Setting", u"IDS_APPOINT_NAME"), MB_OK);
        return;
    }
    // Only a name of the list can be deleted, not one merely typed.
    int index = -1;
    // Compares whole entries, because the box's own FindString also accepts a beginning: "ab"
    // would find "abc" and the wrong user would be deleted.
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (entry == name) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        Ask(g_Language.Translate(u"Global Setting", u"IDS_UNABLE_DEL"), MB_OK);
        return;
    }
    CString question;
    question.Format(u"%s%s%s", g_Language.Translate(u"Dialog Setting", u"IDS_DELETE_USER"), name, CString(u"?"));
    if (Ask(question, MB_YESNO) != IDYES) return;
    combo->DeleteString(index);
    // Takes the entry out of the dialog's own list as well and renews the count, so both follow
    // the box.
    if (index < static_cast<int>(m_astrNames.size())) m_astrNames.erase(m_astrNames.begin() + index);
    m_nNameCount = static_cast<int>(m_astrNames.size());
    // The report file goes only after the section was removed; if that fails, the file stays. The
    // dialog remains open either way.
    const BOOL removed = g_pConfig->DeleteConfigSection(name);
    // A name that could reach outside the folder is never used for a file.
    if (removed && CConfigManager::IsUsableConfigName(name))
        RemoveFileIfPresent(g_pConfig->ReportFilePathFor(name));
}

void CUserNameDlg::OnDeleteAll() {
    if (Ask(g_Language.Translate(u"Dialog Setting", u"IDS_DEL_ALLUSER"), MB_YESNO) != IDYES) return;
    CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_USER_NAME));
    // The report paths are derived from the names in the box, so this loop has to run before
    // ResetContent empties it.
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (CConfigManager::IsUsableConfigName(entry)) RemoveFileIfPresent(g_pConfig->ReportFilePathFor(entry));
    }
    combo->ResetContent();
    // A path in g_strConfigPath takes precedence; the configuration's own path is used when that
    // is empty.
    RemoveFileIfPresent(g_strConfigPath.IsEmpty() ? g_pConfig->ConfigFilePath() : g_strConfigPath);
    g_pConfig->m_vecConfigNames.clear();
    g_pConfig->m_vecReportNames.clear();
    g_pConfig->SetDefaultConfig();
    // Every user is gone: the one that was current must not be written back at exit.
    g_pConfig->m_strCurrentConfig.Empty();
    // The path belongs to the user cleared above, so the two are emptied together, and after
    // SetDefaultConfig so that nothing it may set in them remains.
    g_pConfig->m_strReportIniPath.Empty();
    // Shows the result: the names were cleared, so the box ends up empty and the count becomes 0.
    OnInitDialog();
}

// ---- connection-method dialog -----------------------------------------------------

BEGIN_MESSAGE_MAP(CSetLinkWayDlg, CDialog)
END_MESSAGE_MAP()

CSetLinkWayDlg::CSetLinkWayDlg(CWnd* parent) : CDialog(IDD_SET_LINK_WAY, parent) {}

BOOL CSetLinkWayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both link buttons come from one flag, so exactly one is checked at the start.
    CheckDlgButton(IDC_LINK_USB, g_pConfig->m_bUseBluetooth == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LINK_BTH, g_pConfig->m_bUseBluetooth != 0 ? BST_CHECKED : BST_UNCHECKED);
    // The box says "do not show" while the setting says "show", so the value is inverted here and
    // again in OnOK: a setting of 0 checks the box, and a checked box stores 0.
    CheckDlgButton(IDC_NOT_SHOW, g_pConfig->m_bShowSelectDevice == 0 ? BST_CHECKED : BST_UNCHECKED);
    SetWindowText(g_Language.Translate(u"Dialog Setting", u"IDS_SETLINKWAY"));
    SetDlgItemText(IDC_LINK_GROUP, g_Language.Translate(u"Dialog Setting", u"IDS_SETLINKWAY"));
    SetDlgItemText(IDC_LINK_USB, g_Language.Translate(u"Dialog Setting", u"IDS_LINK_USB"));
    SetDlgItemText(IDC_LINK_BTH, g_Language.Translate(u"Dialog Setting", u"IDS_LINK_BTH"));
    SetDlgItemText(IDC_NOT_SHOW, g_Language.Translate(u"Dialog Setting", u"IDS_NOTSHOW"));
    SetDlgItemText(IDOK, g_Language.Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, g_Language.Translate(u"Message Setting", u"IDS_CANCEL"));
    return TRUE;
}

void CSetLinkWayDlg::OnOK() {
    // The Bluetooth button alone decides; if it is not checked, the result is 0, which the dialog
    // shows as USB. The values are set in g_pConfig here and not written to a file.
    g_pConfig->m_bUseBluetooth = IsDlgButtonChecked(IDC_LINK_BTH) == BST_CHECKED ? 1 : 0;
    g_pConfig->m_bShowSelectDevice = IsDlgButtonChecked(IDC_NOT_SHOW) == BST_CHECKED ? 0 : 1;
    EndDialog(IDOK);
}

// ---- language dialog ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetLanguageDlg, CDialog)
END_MESSAGE_MAP()

CSetLanguageDlg::CSetLanguageDlg(CWnd* parent) : CDialog(IDD_SET_LANGUAGE, parent) {}

void CSetLanguageDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Ties m_cboLanguage to the control. The base OnInitDialog triggers this exchange, so the
    // member can be used only after that call.
    DDX_Control(dx, IDC_LANGUAGE, m_cboLanguage);
}

BOOL CSetLanguageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Collects the languages from the program's folder and must come before GetLanguageNames,
    // which hands out the names.
    BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
    std::vector<CString> names;
    GetLanguageNames(names);
    for (const CString& name : names) m_cboLanguage.AddString(name);
    // The search begins at the top and accepts an entry that starts with the stored name; a
    // negative result leaves the box without a selection.
    const int found = m_cboLanguage.FindString(-1, g_Language.ReadLanguageSetting());
    if (found >= 0) m_cboLanguage.SetCurSel(found);
    // Also without a match the dialog speaks the current language.
    SetWindowText(g_Language.Translate(u"Message Setting", u"IDS_SET_LANGUAGE"));
    SetDlgItemText(IDOK, g_Language.Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, g_Language.Translate(u"Message Setting", u"IDS_CANCEL"));
    return TRUE;
}

void ApplyLanguageToToolkit() {
    // Maps the toolkit's names for its standard buttons and input errors to the program's language
    // keys. The table is static because the lookup below uses it long after this function has
    // returned.
    static const struct {
        const char16_t* framework;
        const char16_t* section;
        const char16_t* key;
    } kTexts[] = {
        {u"AFX_IDS_OK", u"Message Setting", u"IDS_MAKE_SURE"},
        {u"AFX_IDS_CANCEL", u"Message Setting", u"IDS_CANCEL"},
        {u"AFX_IDS_YES", u"Message Setting", u"IDS_BTN_YES"},
        {u"AFX_IDS_NO", u"Message Setting", u"IDS_BTN_NO"},
        {u"AFX_IDS_RETRY", u"Message Setting", u"IDS_BTN_RETRY"},
        {u"AFX_IDS_ABORT", u"Message Setting", u"IDS_BTN_ABORT"},
        {u"AFX_IDS_IGNORE", u"Message Setting", u"IDS_BTN_IGNORE"},
        {u"AFX_IDP_PARSE_INT", u"Message Setting", u"IDS_PARSE_INT"},
        {u"AFX_IDP_PARSE_UINT", u"Message Setting", u"IDS_PARSE_UINT"},
        {u"AFX_IDP_PARSE_REAL", u"Message Setting", u"IDS_PARSE_REAL"},
        {u"AFX_IDP_PARSE_INT_RANGE", u"Message Setting", u"IDS_PARSE_INT_RANGE"},
        {u"AFX_IDP_PARSE_REAL_RANGE", u"Message Setting", u"IDS_PARSE_REAL_RANGE"},
        {u"AFX_IDP_PARSE_STRING_SIZE", u"Message Setting", u"IDS_PARSE_STRING_SIZE"},
    };
    // Read at the time of asking, so a later language change needs no new lookup.
    kv::SetFrameworkTextLookup([](const CString& framework) {
        for (const auto& t : kTexts)
            if (framework == t.framework) return g_Language.Translate(t.section, t.key);
        // An empty string means that this table has no text for the name asked for.
        return CString();
    });
    // The locale is derived from the language setting, not from the loaded texts, so OnOK stores
    // the new language before it calls this function.
    const CString language = g_Language.ReadLanguageSetting();
    kv::SetToolkitLanguage(kv::ToolkitLocaleOf(language));
}

void CSetLanguageDlg::OnOK() {
    CString name;
    const int sel = m_cboLanguage.GetCurSel();
    if (sel >= 0) m_cboLanguage.GetLBText(sel, name);
    g_Language.SetLanguage(name);
    try {
        // A failure to write the file is swallowed, and the steps below still run, so the dialog
        // closes normally.
        CIniFile ini(g_pConfig->ConfigFilePath(), FALSE);
        ini.WriteString(u"Previous Config", u"Language", name);
    } catch (...) {
    }
    // The order matters: the texts must be loaded before the main window is refreshed, as its menu
    // and toolbar copy them at that moment.
    g_Language.LoadLanguageFile();
    ApplyLanguageToToolkit();
    RefreshMainFrame();
    EndDialog(IDOK);
}

void CSetLanguageDlg::RefreshMainFrame() {
    // Only families 1 to 7 have a frame with translated texts; for other values there is nothing
    // to refresh.
    if (g_nModelType < 1 || g_nModelType > 7) return;
    // Yields null when there is no main window or when it is not a frame, and the refresh then
    // ends quietly.
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame) return;
    frame->SetWindowText(g_strProductName);
    if (CKvdView* view = dynamic_cast<CKvdView*>(frame->GetActiveView())) view->ReloadTexts();
    if (auto* f = dynamic_cast<CMainFrameFamily*>(frame)) {
        // ZW42X shares its frame class with TQ7, so its texts are asked for by name; the other
        // families go through the virtual ApplyTexts.
        if (g_nModelType == MODEL_ZW42X) {
            if (auto* tq7 = dynamic_cast<CMainFrameTQ7*>(frame)) tq7->ApplyTextsZW42X();
        } else {
            f->ApplyTexts();
        }
    }
    // Repaints the whole client area without erasing the background first.
    frame->InvalidateRect(nullptr, FALSE);
}
