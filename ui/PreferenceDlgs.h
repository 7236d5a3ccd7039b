#pragma once
// The user, connection-method and language dialogs.
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/MessageBoxes.h"

constexpr UINT IDD_USER_NAME = 157;
constexpr UINT IDD_SET_LINK_WAY = 213;
constexpr UINT IDD_SET_LANGUAGE = 144;
constexpr UINT IDD_ABOUTBOX = 100;

// Picks the current user (a named configuration), creates one or deletes one
// or all of them.
class CUserNameDlg : public CDialog {
public:
    explicit CUserNameDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
    void OnDeleteAll();

    std::vector<CString> m_astrNames;  // the names shown
    int m_nNameCount = 0;

    enum : int { IDC_USER_NAME = 1083, IDC_DELETE = 1016, IDC_DELETE_ALL = 1147 };

protected:
    DECLARE_MESSAGE_MAP()
};

// USB or Bluetooth for the transfers, and whether to ask before each one.
class CSetLinkWayDlg : public CDialog {
public:
    explicit CSetLinkWayDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    enum : int { IDC_LINK_USB = 1105, IDC_LINK_BTH = 1106, IDC_NOT_SHOW = 1107, IDC_LINK_GROUP = 1108 };

protected:
    DECLARE_MESSAGE_MAP()
};

// Hands the current language to the window layer: the texts of its message
// box buttons and validation messages, and the toolkit's own dialogs.
void ApplyLanguageToToolkit();

// The user-interface language; OK applies it to the main window at once.
class CSetLanguageDlg : public CDialog {
public:
    explicit CSetLanguageDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Applies the loaded language to the main frame of the build's family and its view.
    static void RefreshMainFrame();

    CComboBox m_cboLanguage;

    enum : int { IDC_LANGUAGE = 1054 };

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
};
