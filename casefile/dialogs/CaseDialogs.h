#pragma once
// Case file management outside an opened recording: copying chosen case files
// (*.kvc) into a folder the user picks, and deleting chosen case files (never
// the open case). Only the case file itself is handled: an SpO2 side file that
// belongs to a case stays where it is. Folders are listed with the GUI
// layer's directory listing, which leaves the process's current directory
// alone (transfers may run meanwhile).
#include <vector>

#include "platform/gui/Dialog.h"
#include "controls/SortListCtrl.h"

constexpr UINT IDD_COPY_CASE = 154;
constexpr UINT IDD_SELECT_FOLDER = 155;
constexpr UINT IDD_DELETE_CASE = 156;

// What the copy and delete dialogs share: volume box, folder list, case list.
class CCaseFilesDlg : public CDialog {
public:
    static constexpr int kMaxCases = 2000;
    static constexpr int kMaxVolumes = 10;

    enum : int {
        IDC_FOLDERS = 1039,
        IDC_PATH_LABEL = 1107,
        IDC_PATH = 1057,
        IDC_CASES = 1055,
    };

    ~CCaseFilesDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Lists every file of the pattern (folder + "*.kvc"), at most kMaxCases.
    BOOL FillFileList(const CString& pattern);
    void OnSelChangeDrive();
    void OnDblClkFolder();

    const CString& GetCurrentFolder() const { return m_strCurFolder; }
    int GetFileCount() const { return m_nFileCount; }
    CSortListCtrl& CaseList() { return m_listCases; }

protected:
    CCaseFilesDlg(UINT templateId, int driveId, int confirmId, const char16_t* captionKey,
                  const char16_t* noDateText, CWnd* parent);

    void SetPath(const CString& path);
    // The listed path of a row's file name; empty when none was listed.
    CString ListedPathOf(const CString& fileName) const;
    virtual void AfterFirstListing() {}

    const int m_driveId;
    const int m_confirmId;
    const char16_t* const m_captionKey;
    const char16_t* const m_noDateText;
    CComboBox m_comboDrive;
    CSortListCtrl m_listCases;
    CString m_strDrives[kMaxVolumes];
    char16_t m_szPath[260] = {};
    CString m_strCurFolder;
    std::vector<CString> m_strCasePaths;
    int m_nFileCount = 0;
};

class CCopyCaseDlg : public CCaseFilesDlg {
public:
    enum : int { IDC_DRIVE = 1006, IDC_CONFIRM = 1063 };
    explicit CCopyCaseDlg(CWnd* parent = nullptr);
    ~CCopyCaseDlg() override;

protected:
    // Copies the selected case files into a folder picked by the user.
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

class CDeleteCaseDlg : public CCaseFilesDlg {
public:
    enum : int { IDC_DRIVE = 1084, IDC_CONFIRM = 1054 };
    explicit CDeleteCaseDlg(CWnd* parent = nullptr);
    ~CDeleteCaseDlg() override;

protected:
    // Deletes the selected case files, all but the open case.
    void OnOK() override;
    void OnConfirm() { OnOK(); }
    void AfterFirstListing() override;
    DECLARE_MESSAGE_MAP()
};

// Picks a folder: after IDOK, GetCurrentFolder() is the folder shown (with a
// trailing "/"), whatever entry of its list is highlighted.
class CSelectFolderDlg : public CDialog {
public:
    static constexpr int kMaxVolumes = 10;
    enum : int { IDC_DRIVE = 1006, IDC_FOLDERS = 1039, IDC_PATH = 1057, IDC_CONFIRM = 1118 };

    explicit CSelectFolderDlg(CWnd* parent = nullptr);
    ~CSelectFolderDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const CString& GetCurrentFolder() const { return m_strCurFolder; }

    CString m_strCurFolder;

    void OnSelChangeDrive();
    void OnDblClkFolder();

protected:
    CComboBox m_comboDrive;
    CString m_strDrives[kMaxVolumes];
    char16_t m_szPath[260] = {};

    DECLARE_MESSAGE_MAP()
};
