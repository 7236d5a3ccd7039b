/*
 * Runs the dialog in which a case file is chosen. Opening it, changing the volume or
 * double-clicking a folder sets m_szPath and m_strCurFolder, relists the folders and refills the
 * case list. ListCases does the reading for both plain listings and searches, and keeps the full
 * paths in m_strCasePaths while the rows show just file names. OnConfirm turns the marked row back
 * into a path, checks the case type, and leaves the result in g_pConfig->m_strCasePath and
 * m_szPath.
 */
#include "casefile/dialogs/OpenDataDlg.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "casefile/CaseFormat.h"
#include "casefile/CaseIni.h"
#include "casefile/CaseList.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace {

const char16_t* const kPatient = kv::casefmt::kPatientSection;

CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

void Tell(const char16_t* section, const char16_t* key) {
    MessageBoxW(nullptr, Text(section, key), g_strProductName, MB_OK);
}

// Adds a slash only where none ends the text, so it can be applied repeatedly. File patterns and
// the volume comparison depend on it; an empty folder becomes "/".
CString WithSlash(CString folder) {
    if (folder.IsEmpty() || folder.Right(1) != u"/") folder += u"/";
    return folder;
}

CString FileNameOf(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Mount points in /proc/self/mounts write blanks and a few others as \ooo.
std::string UnescapeMountPoint(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Three characters must follow the backslash. They are read as one octal number: "\040"
        // gives 32, a blank, and the index then skips the digits.
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct CaseColumns {
    CString name, id, date;
};

// Name and ID belong to the patient section, while the start date sits in the test section that
// the test count names, so the count has to be read first.
CaseColumns ReadColumns(const CCaseIni& ini) {
    CaseColumns c;
    c.name = ini.Get(kPatient, u"Name", CString());
    c.id = ini.Get(kPatient, u"ID", CString());
    const CString test =
        kv::casefmt::TestSection(ini.Get(kPatient, kv::casefmt::key::TestCount, kv::casefmt::kNoString));
    c.date = ini.Get(test, u"TestBeginDate", u"no String");
    return c;
}

}  // namespace

BEGIN_MESSAGE_MAP(COpenDataDlg, CDialog)
    ON_CBN_SELCHANGE(COpenDataDlg::IDC_DRIVE, &COpenDataDlg::OnSelChangeDrive)
    ON_LBN_DBLCLK(COpenDataDlg::IDC_FOLDERS, &COpenDataDlg::OnDblClkFolder)
    ON_BN_CLICKED(COpenDataDlg::IDC_CONFIRM, &COpenDataDlg::OnConfirm)
    ON_NOTIFY(NM_DBLCLK, COpenDataDlg::IDC_CASES, &COpenDataDlg::OnDblClkCaseList)
    ON_BN_CLICKED(COpenDataDlg::IDC_SEARCH, &COpenDataDlg::OnSearch)
    ON_BN_CLICKED(COpenDataDlg::IDC_BY_NAME, &COpenDataDlg::OnSearchByText)
    ON_BN_CLICKED(COpenDataDlg::IDC_BY_ID, &COpenDataDlg::OnSearchByText)
    ON_BN_CLICKED(COpenDataDlg::IDC_BY_DATE, &COpenDataDlg::OnSearchByDate)
END_MESSAGE_MAP()

COpenDataDlg::COpenDataDlg(CWnd* parent) : CDialog(IDD_OPEN_DATA, parent) {}

COpenDataDlg::~COpenDataDlg() = default;

void COpenDataDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEARCH_DATE, m_dateSearch);
    DDX_Control(dx, IDC_SEARCH_TEXT, m_editSearch);
    DDX_Control(dx, IDC_DRIVE, m_comboDrive);
    DDX_Control(dx, IDC_CASES, m_listCases);
    DDX_Text(dx, IDC_SEARCH_TEXT, m_strSearch);
    DDV_MaxChars(dx, m_strSearch, 60);
}

// Without a configuration object the program's own directory serves. Trailing slashes are
// stripped, but a lone "/" is kept so that the root stays a valid folder.
CString COpenDataDlg::StartFolder() {
    CString folder;
    if (!g_pConfig) folder = AppDirectory() + u"/data";
    else if (g_pConfig->m_bUseDefaultPath) folder = g_pConfig->m_strAppDir + u"/data";
    else folder = g_pConfig->m_strPatientFilePath;
    while (folder.GetLength() > 1 && folder.Right(1) == u"/") folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

std::vector<CString> COpenDataDlg::ListVolumes() {
    std::vector<CString> volumes{CString(u"/")};
    std::ifstream mounts("/proc/self/mounts");
    std::string device, point;
    std::string rest;
    // Takes the first two fields of a mount line; getline swallows the remainder, so the next
    // round starts on a new line.
    while (mounts >> device >> point && std::getline(mounts, rest)) {
        point = UnescapeMountPoint(point);
        if (point.rfind("/media/", 0) != 0 && point.rfind("/mnt/", 0) != 0) continue;
        const CString p = CString::FromUtf8(point);
        // A point that is mounted more than once appears once in the list.
        if (std::find(volumes.begin(), volumes.end(), p) == volumes.end()) volumes.push_back(p);
        // The limit counts "/" as well: with kMaxVolumes at 10, the list ends at 9 entries, the
        // same bound the loop in OnInitDialog uses.
        if (volumes.size() >= kMaxVolumes - 1) break;
    }
    return volumes;
}

// Model types 1 to 7 pick one entry of the table, so type 3 accepts "R2X" but not "R2". A model
// type outside that range accepts every case, and a case without a type passes for every model.
bool COpenDataDlg::IsCaseTypeAccepted(const CString& type, int modelType) {
    static const char16_t* const kTypes[] = {u"HV9", u"TQ7", u"R2X", u"R2", u"R4", u"R4Y", u"ZW42X"};
    if (modelType < 1 || modelType > 7) return true;
    return type.IsEmpty() || type == kTypes[modelType - 1];
}

BOOL COpenDataDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_BY_NAME, IDC_BY_DATE, IDC_BY_NAME);
    m_dateSearch.SetFormat(u"yyyy-MM-dd");

    const CString start = StartFolder();
    // Leaves room for the terminator in the 260-character buffer; a longer path is cut at 259.
    const int n = std::min<int>(start.GetLength(), 259);
    std::copy_n(start.GetString(), n, m_szPath);
    m_szPath[n] = 0;
    m_strCurFolder = WithSlash(start);

    // The volume holding the start folder: the longest root it begins with.
    const std::vector<CString> volumes = ListVolumes();
    CString startVolume;
    for (size_t i = 0; i < volumes.size() && i < kMaxVolumes - 1; ++i) {
        m_comboDrive.AddString(volumes[i]);
        m_strDrives[i] = volumes[i];
        // Both sides get a slash so that "/media/usb" does not claim a folder under "/media/usb2".
        // For "/media/usb/data" both "/" and "/media/usb" fit, and the longer one wins.
        if (WithSlash(start).Find(WithSlash(volumes[i])) == 0 && volumes[i].GetLength() > startVolume.GetLength())
            startVolume = volumes[i];
    }
    if (!startVolume.IsEmpty()) m_comboDrive.SetCurSel(m_comboDrive.FindStringExact(-1, startVolume));

    // Lists what m_szPath holds, so the buffer has to be filled before this call.
    ListFolder(DDL_DIRECTORY | DDL_EXCLUSIVE);

    // The columns must exist before FillFileList adds rows with four texts each.
    COpenDataDlg::SetUpCaseList(m_listCases);

    FillFileList(m_strCurFolder + u"*.kvc");
    // Marks the first row as well as highlighting it, because OnConfirm goes by the selection
    // mark. The user can then confirm at once.
    if (m_listCases.GetItemCount() > 0) {
        m_listCases.SetSelectionMark(0);
        m_listCases.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // -1 means no search has been made yet; OnSearch replaces it with 0, 1 or 2.
    m_nSearchMode = -1;
    m_editSearch.EnableWindow(TRUE);
    m_dateSearch.EnableWindow(FALSE);
    UpdateData(FALSE);
    LoadLanguageTexts();
    return TRUE;
}

void COpenDataDlg::LoadLanguageTexts() {
    // The caption comes with each listing (it tells when not every case is listed).
    static const struct { int id; const char16_t* key; } kTexts[] = {
        {IDC_PATH_LABEL, u"IDS_CURRENT_PATH"}, {IDC_SEARCH_GROUP, u"IDS_SEARCH"}, {IDC_BY_NAME, u"IDS_PATIENTS_NAMES"},
        {IDC_BY_ID, u"IDS_PATIENTS_ID"},       {IDC_BY_DATE, u"IDS_BEGIN_TIME"},   {IDC_SEARCH, u"IDS_SEARCH"},
        {IDC_CONFIRM, u"IDS_MAKE_SURE"},       {IDCANCEL, u"IDS_CANCEL"},
    };
    for (const auto& t : kTexts) SetDlgItemText(t.id, Text(u"Message Setting", t.key));
}

void COpenDataDlg::ListFolder(UINT attributes) {
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH, attributes);
}

// Mode -1 takes every case, 0 looks for the text within the name, 1 within the ID, and 2 compares
// the start date. Rows are added to what the list already shows, so callers empty it before a
// refill.
int COpenDataDlg::ListCases(const CString& pattern, bool updateCaseList, int mode, const CString& text,
                            const KvDateTime& date) {
    m_strCasePaths.clear();
    if (updateCaseList && g_pConfig) g_pConfig->m_nCaseFileCount = 0;
    size_t total = 0;
    int rows = 0;
    for (const CString& path : ListCaseFiles(pattern, kMaxCases, &total)) {
        // Stored before the filter, so m_strCasePaths covers all files read and its indices do not
        // follow the rows once a search has dropped some.
        m_strCasePaths.push_back(path);
        // A search passes updateCaseList as false and so leaves the configuration's list at the
        // last full listing. Paths beyond the array's capacity still get a row.
        if (updateCaseList && g_pConfig && g_pConfig->m_nCaseFileCount < KV_MAX_CASE_FILES)
            g_pConfig->m_astrCaseFiles[g_pConfig->m_nCaseFileCount++] = path;
        const CCaseIni ini(path, CCaseIni::HeaderFirst{});
        const CaseColumns c = ReadColumns(ini);
        bool match = true;
        if (mode == 0) match = c.name.Find(text) >= 0;
        else if (mode == 1) match = c.id.Find(text) >= 0;
        else if (mode == 2) {
            // A count of 3 leads to section "TEST 3". Date parts that are missing read as 0 and so
            // do not match a real date.
            const CString test = u"TEST " + ini.Get(kPatient, u"Test Count", u"no string");
            match = ini.GetInt(test, u"YearBegin", 0) == date.year && ini.GetInt(test, u"MonthBegin", 0) == date.month &&
                    ini.GetInt(test, u"DayBegin", 0) == date.day;
        }
        if (!match) continue;
        const int slash = path.ReverseFind(u'/');
        const CString name = path.Mid(slash + 1);
        m_listCases.AddItem(c.name.GetString(), c.id.GetString(), c.date.GetString(), name.GetString());
        ++rows;
    }
    // Reports the files read against the files found, not the number of rows that matched a
    // search.
    ShowListedShare(this, u"IDS_SEL_OPENDATA", m_strCasePaths.size(), total);
    return rows;
}

void ShowListedShare(CWnd* dialog, const char16_t* captionKey, size_t shown, size_t total) {
    CString caption = Text(u"Message Setting", captionKey);
    if (shown < total) {
        CString share;
        // The translated text has to hold two integer placeholders, first the listed number, then
        // the total.
        share.Format(Text(u"Dialog Setting", u"IDS_CASES_SHOWN"), static_cast<int>(shown), static_cast<int>(total));
        caption += u" - " + share;
    }
    dialog->SetWindowText(caption);
}

BOOL COpenDataDlg::FillFileList(const CString& pattern) {
    ListCases(pattern, true, -1, CString(), KvDateTime{});
    return TRUE;
}

// Mode -1 goes back to the plain listing, which also renews the configuration's case list. Other
// modes tell the user when no row matched.
BOOL COpenDataDlg::SearchCases(const CString& pattern, int mode) {
    m_listCases.DeleteAllItems();
    if (mode == -1) return FillFileList(pattern);
    CString text;
    KvDateTime date;
    if (mode == 0 || mode == 1) GetDlgItemText(IDC_SEARCH_TEXT, text);
    else m_dateSearch.GetTime(date);
    if (ListCases(pattern, false, mode, text, date) == 0) Tell(u"Dialog Setting", u"IDS_NOCASEFILE");
    return TRUE;
}

void COpenDataDlg::OnSelChangeDrive() {
    m_listCases.DeleteAllItems();
    const int sel = m_comboDrive.GetCurSel();
    if (sel < 0) return;
    CString root;
    m_comboDrive.GetLBText(sel, root);
    root = WithSlash(root);
    const int n = std::min<int>(root.GetLength(), 259);
    std::copy_n(root.GetString(), n, m_szPath);
    m_szPath[n] = 0;
    m_strCurFolder = root;
    ListFolder(DDL_DIRECTORY | DDL_ARCHIVE | DDL_EXCLUSIVE);
    FillFileList(m_strCurFolder + u"*.kvc");
}

void COpenDataDlg::OnDblClkFolder() {
    m_listCases.DeleteAllItems();
    char16_t entry[260] = {};
    // The layer answers a folder entry with its full path (".." resolved);
    // a file entry of the list leaves the folder as it is.
    if (DlgDirSelectExW(this, entry, 260, IDC_FOLDERS)) {
        // The whole buffer is copied, terminator included, as both arrays hold 260 characters.
        std::copy_n(entry, 260, m_szPath);
        m_strCurFolder = WithSlash(CString(entry));
    } else {
        // Rebuilds m_szPath from m_strCurFolder, the copy that is not handed to the directory
        // listing, so the same folder is listed again.
        const CString folder = m_strCurFolder;
        const int n = std::min<int>(folder.GetLength(), 259);
        std::copy_n(folder.GetString(), n, m_szPath);
        m_szPath[n] = 0;
    }
    ListFolder(DDL_DIRECTORY | DDL_ARCHIVE | DDL_SYSTEM | DDL_HIDDEN | DDL_EXCLUSIVE);
    FillFileList(m_strCurFolder + u"*.kvc");
}

void COpenDataDlg::OnSearchByText() {
    m_editSearch.EnableWindow(TRUE);
    m_dateSearch.EnableWindow(FALSE);
}

void COpenDataDlg::OnSearchByDate() {
    m_editSearch.EnableWindow(FALSE);
    m_dateSearch.EnableWindow(TRUE);
}

void COpenDataDlg::OnSearch() {
    UpdateData(TRUE);
    CString text;
    GetDlgItemText(IDC_SEARCH_TEXT, text);
    switch (GetCheckedRadioButton(IDC_BY_NAME, IDC_BY_DATE)) {
    case IDC_BY_NAME: m_nSearchMode = 0; break;
    case IDC_BY_ID: m_nSearchMode = 1; break;
    case IDC_BY_DATE: m_nSearchMode = 2; break;
    default: break;
    }
    // Only name and ID searches need a text; a date search takes its value from the picker.
    if ((m_nSearchMode == 0 || m_nSearchMode == 1) && text.IsEmpty()) {
        Tell(u"Dialog Setting", u"IDS_SEARCHNULL");
        m_editSearch.SetFocus();
        return;
    }
    SearchCases(m_strCurFolder + u"*.kvc", m_nSearchMode);
}

void COpenDataDlg::OnConfirm() {
    const int mark = m_listCases.GetSelectionMark();
    if (mark < 0 || mark >= m_listCases.GetItemCount()) {
        Tell(u"Global Setting", u"IDS_PLEASE_CHOSE");
        return;
    }
    // The row is resolved by its file name rather than its index: after a search, row 0 may belong
    // to the fifth stored path.
    const CString file = m_listCases.GetItemText(mark, 3);
    CString path;
    for (const CString& p : m_strCasePaths)
        if (FileNameOf(p).CompareNoCase(file) == 0) {
            path = p;
            break;
        }
    if (path.IsEmpty()) {
        Tell(u"Global Setting", u"IDS_SYS_ERROR");
        return;
    }
    // The type is checked before anything is stored, so a refused case leaves the configuration's
    // path and m_szPath as they were and the dialog open.
    const CString type = CCaseIni(path).Get(kPatient, u"Type", CString());
    if (!IsCaseTypeAccepted(type, g_nModelType)) {
        Tell(u"Global Setting", u"IDS_CANNOT_CHECK");
        return;
    }
    if (g_pConfig) g_pConfig->m_strCasePath = path;
    // From here m_szPath holds the case file instead of the folder, which is what GetCasePath
    // hands out after IDOK.
    const int n = std::min<int>(path.GetLength(), 259);
    std::copy_n(path.GetString(), n, m_szPath);
    m_szPath[n] = 0;
    CDialog::OnOK();
}

void COpenDataDlg::OnDblClkCaseList(NMHDR*, LRESULT* result) {
    OnConfirm();
    if (result) *result = 0;
}

void COpenDataDlg::SetUpCaseList(CSortListCtrl& list) {
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.SetHeadings(g_Language.Translate(u"Dialog Setting", u"IDS_ALL_INFO"));
    // Rows are resolved by the file name of the fourth column: a heading text
    // with fewer columns gets the missing ones with plain titles.
    static const char16_t* const kFallback[] = {u"Name", u"ID", u"Start date", u"File"};
    // Each pass names the first missing column: a heading text with two columns gets "Start date",
    // then "File". The break ends the loop if a heading cannot be added, as the count would
    // otherwise never reach 4.
    while (list.GetColumnCount() < 4) {
        CString h;
        h.Format(u"%s,120", kFallback[list.GetColumnCount()]);
        if (!list.SetHeadings(h)) break;
    }
    // Comes last because saved widths can only be applied to columns that exist.
    list.LoadColumnInfo();
}
