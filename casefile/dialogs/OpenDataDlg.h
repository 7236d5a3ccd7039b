#pragma once
// The dialog in which the user picks the case file to open: a volume box and
// a folder list to move through the disk, the case files (*.kvc) of the
// current folder with patient name, ID and start date, a search by name, ID
// or start date, and a refusal of cases recorded by another device family.
// Folders are listed with the GUI layer's directory listing, which never
// moves the process's current directory (transfers may run meanwhile).
#include <vector>

#include "platform/gui/Dialog.h"
#include "controls/SortListCtrl.h"

constexpr UINT IDD_OPEN_DATA = 134;

// The caption of a case-list dialog: its title, and when the folder holds more
// cases than the list takes, how many of how many (the newest) are listed.
void ShowListedShare(CWnd* dialog, const char16_t* captionKey, size_t shown, size_t total);

class COpenDataDlg : public CDialog {
public:
    static constexpr int kMaxCases = 2000;
    static constexpr int kMaxVolumes = 10;

    enum : int {
        IDC_DRIVE = 1006,
        IDC_FOLDERS = 1039,
        IDC_PATH_LABEL = 1107,
        IDC_PATH = 1057,
        IDC_CASES = 1055,
        IDC_SEARCH_GROUP = 1122,
        IDC_BY_NAME = 1194,
        IDC_BY_ID = 1195,
        IDC_BY_DATE = 1196,
        IDC_SEARCH_TEXT = 1123,
        IDC_SEARCH_DATE = 1121,
        IDC_SEARCH = 1117,
        IDC_CONFIRM = 1054,
    };

    explicit COpenDataDlg(CWnd* parent = nullptr);
    ~COpenDataDlg() override;

    // The chosen case file's full path after the dialog ended with IDOK.
    CString GetCasePath() const { return m_szPath; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL FillFileList(const CString& pattern);
    BOOL SearchCases(const CString& pattern, int mode);

    // The roots a user can pick: "/" and the volumes mounted under /media and /mnt.
    static std::vector<CString> ListVolumes();
    // Columns of a case list (name, ID, start date, file) and their saved widths;
    // shared by the open, copy and delete dialogs.
    static void SetUpCaseList(CSortListCtrl& list);
    // The folder the dialog starts in (the case folder of the settings).
    static CString StartFolder();
    // Whether a case of this Type may be opened in a build of the family.
    static bool IsCaseTypeAccepted(const CString& type, int modelType);

    const CString& GetCurrentFolder() const { return m_strCurFolder; }
    int GetSearchMode() const { return m_nSearchMode; }
    CSortListCtrl& CaseList() { return m_listCases; }

protected:
    void OnSelChangeDrive();
    void OnDblClkFolder();
    void OnConfirm();
    void OnDblClkCaseList(NMHDR* hdr, LRESULT* result);
    void OnSearch();
    void OnSearchByText();
    void OnSearchByDate();
    void LoadLanguageTexts();
    void ListFolder(UINT attributes);
    // One row per case file of the pattern that `keep` accepts; returns the rows added.
    int ListCases(const CString& pattern, bool updateCaseList, int mode, const CString& text, const KvDateTime& date);

    CDateTimeCtrl m_dateSearch;
    CEdit m_editSearch;
    CString m_strSearch;
    int m_nSearchMode = -1;
    CComboBox m_comboDrive;
    CSortListCtrl m_listCases;
    CString m_strDrives[kMaxVolumes];
    char16_t m_szPath[260] = {};
    CString m_strCurFolder;
    std::vector<CString> m_strCasePaths;

    DECLARE_MESSAGE_MAP()
};
