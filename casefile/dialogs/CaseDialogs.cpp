/*
 * Lets the user copy or delete case files from a browsed folder, and pick the folder that copies
 * go to. The shared base class fills the volume box, the folder list and the case list; choosing a
 * volume or double-clicking a folder moves m_strCurFolder and lists again. Column 3 of a case row
 * holds the bare file name, which ties the row back to a file: copying looks it up among the
 * listed paths, deleting appends it to m_strCurFolder. That folder is kept with a trailing "/"
 * because patterns and file names are appended to it directly.
 */
#include "casefile/dialogs/CaseDialogs.h"

#include <algorithm>
#include <utility>

#include "casefile/CaseFormat.h"
#include "casefile/CaseIni.h"
#include "casefile/CaseList.h"
#include "casefile/dialogs/OpenDataDlg.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace {

const char16_t* const kPatient = kv::casefmt::kPatientSection;

CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

int Tell(const CString& text, UINT flags = MB_OK) { return MessageBoxW(nullptr, text, g_strProductName, flags); }

// An empty folder becomes "/", "/data" becomes "/data/", and "/data/" stays as it is.
CString WithSlash(CString folder) {
    if (folder.IsEmpty() || folder.Right(1) != u"/") folder += u"/";
    return folder;
}

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
CString FileNameOf(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// A row's file name joins a folder only when it names a file inside it.
bool IsPlainFileName(const CString& name) {
    return !name.IsEmpty() && name != u"." && name != u".." && name.Find(u'/') < 0;
}

// Cuts the text to 259 characters so that the terminating zero fits the 260-element buffers used
// with the directory listing calls.
void CopyToBuffer(const CString& text, char16_t (&buffer)[260]) {
    const int n = std::min<int>(text.GetLength(), 259);
    std::copy_n(text.GetString(), n, buffer);
    buffer[n] = 0;
}

// Fills a volume box; returns the index of the volume holding `start` (-1: none).
int FillVolumes(CComboBox& combo, CString (&drives)[CCaseFilesDlg::kMaxVolumes], const CString& start) {
    const std::vector<CString> volumes = COpenDataDlg::ListVolumes();
    CString startVolume;
    // Stops after kMaxVolumes - 1 entries, that is 9, which also keeps the index inside drives.
    for (size_t i = 0; i < volumes.size() && i < CCaseFilesDlg::kMaxVolumes - 1; ++i) {
        combo.AddString(volumes[i]);
        drives[i] = volumes[i];
        // Both sides get a slash so that "/media/a" does not match a start in "/media/ab". Among
        // the volumes that match, the longest wins: for "/media/usb/x" the volume "/media/usb"
        // replaces "/".
        if (WithSlash(start).Find(WithSlash(volumes[i])) == 0 && volumes[i].GetLength() > startVolume.GetLength())
            startVolume = volumes[i];
    }
    // The position is looked up by text, so it does not depend on the box keeping the order in
    // which the volumes were added.
    return startVolume.IsEmpty() ? -1 : combo.FindStringExact(-1, startVolume);
}

}  // namespace

// ---- shared part ------------------------------------------------------------

CCaseFilesDlg::CCaseFilesDlg(UINT templateId, int driveId, int confirmId, const char16_t* captionKey,
                             const char16_t* noDateText, CWnd* parent)
    : CDialog(templateId, parent), m_driveId(driveId), m_confirmId(confirmId), m_captionKey(captionKey),
      m_noDateText(noDateText) {}

CCaseFilesDlg::~CCaseFilesDlg() = default;

// The volume box has a different control id in each derived dialog, hence the member set by the
// constructor; the case list id is common to both.
void CCaseFilesDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, m_driveId, m_comboDrive);
    DDX_Control(dx, IDC_CASES, m_listCases);
}

void CCaseFilesDlg::SetPath(const CString& path) { CopyToBuffer(path, m_szPath); }

BOOL CCaseFilesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString start = COpenDataDlg::StartFolder();
    SetPath(start);
    m_strCurFolder = WithSlash(start);
    const int volume = FillVolumes(m_comboDrive, m_strDrives, start);
    if (volume >= 0) m_comboDrive.SetCurSel(volume);
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH, DDL_DIRECTORY | DDL_EXCLUSIVE);

    // The list is set up before the first rows are added, and AfterFirstListing runs once they are
    // there, since the delete dialog selects the first row in it.
    COpenDataDlg::SetUpCaseList(m_listCases);
    FillFileList(m_strCurFolder + u"*.kvc");
    AfterFirstListing();

    SetDlgItemText(IDC_PATH_LABEL, Text(u"Message Setting", u"IDS_CURRENT_PATH"));
    SetDlgItemText(m_confirmId, Text(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, Text(u"Message Setting", u"IDS_CANCEL"));
    return TRUE;
}

// Appends rows to m_listCases without clearing it, so a caller that lists again must call
// DeleteAllItems first. The paths kept by the dialog and the list in g_pConfig are restarted here;
// the latter takes no more than KV_MAX_CASE_FILES entries, while the dialog goes on up to
// kMaxCases.
BOOL CCaseFilesDlg::FillFileList(const CString& pattern) {
    m_strCasePaths.clear();
    m_nFileCount = 0;
    if (g_pConfig) g_pConfig->m_nCaseFileCount = 0;
    size_t total = 0;
    for (const CString& path : ListCaseFiles(pattern, kMaxCases, &total)) {
        if (g_pConfig && g_pConfig->m_nCaseFileCount < KV_MAX_CASE_FILES)
            g_pConfig->m_astrCaseFiles[g_pConfig->m_nCaseFileCount++] = path;
        m_strCasePaths.push_back(path);
        const CCaseIni ini(path, CCaseIni::HeaderFirst{});
        const CString patientName = ini.Get(kPatient, u"Name", CString());
        const CString id = ini.Get(kPatient, u"ID", CString());
        // The date sits in the section of the test that "Test Count" names. When that key or the
        // date is missing, the row shows m_noDateText instead.
        const CString test =
            kv::casefmt::TestSection(ini.Get(kPatient, kv::casefmt::key::TestCount, kv::casefmt::kNoString));
        const CString date = ini.Get(test, u"TestBeginDate", m_noDateText);
        // The file name must stay the fourth value: both OnOK methods read it back as column 3.
        m_listCases.AddItem(patientName.GetString(), id.GetString(), date.GetString(), FileNameOf(path).GetString());
    }
    m_nFileCount = static_cast<int>(m_strCasePaths.size());
    ShowListedShare(this, m_captionKey, m_strCasePaths.size(), total);
    return TRUE;
}

// The comparison is exact. One listing covers one folder, so a file name can match at most one
// path.
CString CCaseFilesDlg::ListedPathOf(const CString& fileName) const {
    for (int i = 0; i < m_nFileCount && i < static_cast<int>(m_strCasePaths.size()); ++i)
        if (FileNameOf(m_strCasePaths[i]) == fileName) return m_strCasePaths[i];
    return CString();
}

void CCaseFilesDlg::OnSelChangeDrive() {
    m_listCases.DeleteAllItems();
    const int sel = m_comboDrive.GetCurSel();
    if (sel < 0) return;
    CString root;
    m_comboDrive.GetLBText(sel, root);
    root = WithSlash(root);
    // m_szPath feeds the folder list and m_strCurFolder the case list, so the two have to change
    // together or the dialog would show cases of another folder.
    SetPath(root);
    m_strCurFolder = root;
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH, DDL_DIRECTORY | DDL_EXCLUSIVE);
    FillFileList(m_strCurFolder + u"*.kvc");
}

void CCaseFilesDlg::OnDblClkFolder() {
    m_listCases.DeleteAllItems();
    char16_t entry[260] = {};
    // The layer answers a folder entry with its full path (".." resolved); a
    // file entry leaves the folder as it is.
    if (DlgDirSelectExW(this, entry, 260, IDC_FOLDERS)) {
        // Both buffers have 260 elements and entry starts zeroed, so copying the full length
        // brings the terminator along.
        std::copy_n(entry, 260, m_szPath);
        m_strCurFolder = WithSlash(CString(entry));
    } else {
        // Puts the current folder back into the buffer before the listing below uses it.
        SetPath(m_strCurFolder);
    }
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH,
                DDL_DIRECTORY | DDL_ARCHIVE | DDL_SYSTEM | DDL_HIDDEN | DDL_EXCLUSIVE);
    FillFileList(m_strCurFolder + u"*.kvc");
}

// ---- copy ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCopyCaseDlg, CCaseFilesDlg)
    ON_CBN_SELCHANGE(CCopyCaseDlg::IDC_DRIVE, &CCaseFilesDlg::OnSelChangeDrive)
    ON_LBN_DBLCLK(CCaseFilesDlg::IDC_FOLDERS, &CCaseFilesDlg::OnDblClkFolder)
    ON_BN_CLICKED(CCopyCaseDlg::IDC_CONFIRM, &CCopyCaseDlg::OnOK)
END_MESSAGE_MAP()

CCopyCaseDlg::CCopyCaseDlg(CWnd* parent)
    : CCaseFilesDlg(IDD_COPY_CASE, IDC_DRIVE, IDC_CONFIRM, u"IDS_NEED_COPY", u"no String", parent) {}

CCopyCaseDlg::~CCopyCaseDlg() = default;

void CCopyCaseDlg::OnOK() {
    // Nothing chosen leaves the dialog open, so the user can select a row and confirm again.
    if (m_listCases.GetSelectionMark() < 0 || m_listCases.GetSelectedCount() == 0) {
        Tell(Text(u"Global Setting", u"IDS_PLEASE_CHOSE"));
        return;
    }
    CSelectFolderDlg picker;
    // Cancelling the picker returns to this dialog with the selection unchanged.
    if (picker.DoModal() != IDOK) return;
    const CString target = WithSlash(picker.GetCurrentFolder());

    std::vector<CString> names;
    POSITION pos = m_listCases.GetFirstSelectedItemPosition();
    while (pos) names.push_back(m_listCases.GetItemText(m_listCases.GetNextSelectedItem(pos), 3));

    CString failed;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // The source is the path recorded when the folder was listed. A name without a listed path
        // gives an empty string and the row is passed over.
        const CString source = ListedPathOf(*it);
        if (source.IsEmpty() || !IsPlainFileName(*it)) continue;
        // FALSE lets the copy replace a file of the same name in the target. A failure is
        // collected and the loop goes on, so one unwritable file does not stop the others.
        if (!CopyFileW(source, target + *it, FALSE)) failed += u"\r\n" + target + *it;
    }
    // A copy that did not happen is said so: the user would otherwise take
    // the target for a complete copy.
    if (!failed.IsEmpty()) Tell(Text(u"Global Setting", u"IDS_COPY_FAILED") + failed, MB_OK | MB_ICONWARNING);
    CDialog::OnOK();
}

// ---- delete -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDeleteCaseDlg, CCaseFilesDlg)
    ON_CBN_SELCHANGE(CDeleteCaseDlg::IDC_DRIVE, &CCaseFilesDlg::OnSelChangeDrive)
    ON_LBN_DBLCLK(CCaseFilesDlg::IDC_FOLDERS, &CCaseFilesDlg::OnDblClkFolder)
    ON_BN_CLICKED(CDeleteCaseDlg::IDC_CONFIRM, &CDeleteCaseDlg::OnOK)
END_MESSAGE_MAP()

CDeleteCaseDlg::CDeleteCaseDlg(CWnd* parent)
    : CCaseFilesDlg(IDD_DELETE_CASE, IDC_DRIVE, IDC_CONFIRM, u"IDS_NEED_DELETE", u"no string", parent) {}

CDeleteCaseDlg::~CDeleteCaseDlg() = default;

// Sets the mark as well as the selected state because OnOK asks for both. With an empty list there
// is no row to select.
void CDeleteCaseDlg::AfterFirstListing() {
    if (m_listCases.GetItemCount() == 0) return;
    m_listCases.SetSelectionMark(0);
    m_listCases.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDeleteCaseDlg::OnOK() {
    if (m_listCases.GetSelectionMark() < 0 || m_listCases.GetSelectedCount() == 0) {
        Tell(Text(u"Global Setting", u"IDS_PLEASE_CHOSE"));
        return;
    }
    // Row numbers and names are gathered before the question and before any row is removed, so the
    // deletion works on a fixed set.
    std::vector<std::pair<int, CString>> rows;
    POSITION pos = m_listCases.GetFirstSelectedItemPosition();
    while (pos) {
        const int row = m_listCases.GetNextSelectedItem(pos);
        rows.emplace_back(row, m_listCases.GetItemText(row, 3));
    }
    if (Tell(Text(u"Global Setting", u"IDS_DELETE"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Without a configuration, or with no case open, this is empty and the comparison below is
        // skipped.
        const CString openCase = g_pConfig ? g_pConfig->m_strCasePath : CString();
        // Goes from the last row to the first because removing a row shifts those after it. With
        // rows 2 and 5 selected, removing 2 first would turn row 5 into row 4.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (!IsPlainFileName(it->second)) {
                m_listCases.DeleteItem(it->first);
                continue;
            }
            const CString path = m_strCurFolder + it->second;
            // Ignoring case makes a path that differs from the open case in capitals alone count
            // as the open case too, so it is kept.
            if (!openCase.IsEmpty() && path.CompareNoCase(openCase) == 0) {
                Tell(Text(u"Global Setting", u"IDS_UNABLE_DEL") + u"\r\n" + openCase);
            } else if (!DeleteFileW(path)) {
                // The rows not yet handled stay, and so does the dialog.
                Tell(Text(u"Global Setting", u"IDS_DELETE_FAILED") + u"\r\n" + path, MB_OK | MB_ICONERROR);
                return;
            }
            m_listCases.DeleteItem(it->first);
        }
    }
    CDialog::OnOK();
}

// ---- folder picker ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectFolderDlg, CDialog)
    ON_CBN_SELCHANGE(CSelectFolderDlg::IDC_DRIVE, &CSelectFolderDlg::OnSelChangeDrive)
    ON_LBN_DBLCLK(CSelectFolderDlg::IDC_FOLDERS, &CSelectFolderDlg::OnDblClkFolder)
    ON_BN_CLICKED(CSelectFolderDlg::IDC_CONFIRM, &CDialog::OnOK)
END_MESSAGE_MAP()

CSelectFolderDlg::CSelectFolderDlg(CWnd* parent) : CDialog(IDD_SELECT_FOLDER, parent) {}

CSelectFolderDlg::~CSelectFolderDlg() = default;

void CSelectFolderDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DRIVE, m_comboDrive);
}

BOOL CSelectFolderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString start = COpenDataDlg::StartFolder();
    CopyToBuffer(start, m_szPath);
    // Confirming without moving anywhere returns this start folder, so the result is set from the
    // beginning.
    m_strCurFolder = WithSlash(start);
    const int volume = FillVolumes(m_comboDrive, m_strDrives, start);
    if (volume >= 0) m_comboDrive.SetCurSel(volume);
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH, DDL_DIRECTORY | DDL_EXCLUSIVE);
    SetDlgItemText(IDC_CONFIRM, Text(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, Text(u"Message Setting", u"IDS_CANCEL"));
    SetWindowText(Text(u"Dialog Setting", u"IDS_SEL_PATH"));
    return TRUE;
}

void CSelectFolderDlg::OnSelChangeDrive() {
    const int sel = m_comboDrive.GetCurSel();
    // Without a chosen volume the folder picked so far stays the result.
    if (sel < 0) return;
    CString root;
    m_comboDrive.GetLBText(sel, root);
    root = WithSlash(root);
    CopyToBuffer(root, m_szPath);
    // This member is what GetCurrentFolder hands out after IDOK, so it has to follow each move and
    // not just the list on screen.
    m_strCurFolder = root;
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH, DDL_DIRECTORY | DDL_EXCLUSIVE);
}

void CSelectFolderDlg::OnDblClkFolder() {
    char16_t entry[260] = {};
    if (DlgDirSelectExW(this, entry, 260, IDC_FOLDERS)) {
        std::copy_n(entry, 260, m_szPath);
        // The copy dialog joins file names to this folder, and a chosen entry becomes the result
        // as soon as it is opened.
        m_strCurFolder = WithSlash(CString(entry));
    } else {
        CopyToBuffer(m_strCurFolder, m_szPath);
    }
    DlgDirListW(this, m_szPath, IDC_FOLDERS, IDC_PATH, DDL_DIRECTORY | DDL_ARCHIVE | DDL_EXCLUSIVE);
}
