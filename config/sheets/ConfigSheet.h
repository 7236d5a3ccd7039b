#pragma once
// The settings sheet of the current configuration: case folder, report layout
// and blood-pressure reference values. Pages read g_pConfig when shown and
// write it back on OK; the sheet saves the configuration when all shown pages
// accepted.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Dialog.h"
#include "controls/ImageButton.h"

class CPropertySheetReportSet;

// ---- case folder -------------------------------------------------------------
class CPropertyPageCasePath : public CPropertyPage {
public:
    enum { IDD = 135 };
    enum {
        IDC_DRIVE = 1006, IDC_FOLDERS = 1039, IDC_FOLDER_TEXT = 1107, IDC_USE_DEFAULT = 1108, IDC_GROUP = 1083,
    };
    static constexpr int kMaxDrives = 10;

    CPropertyPageCasePath();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { m_bAccepted = FALSE; }

    // The roots a user can pick, in order (the open-data dialog's volumes by
    // default). At most kMaxDrives - 1 are offered, like drives B: to J:.
    using VolumeLister = std::function<std::vector<CString>()>;
    static void SetVolumeLister(VolumeLister lister);  // empty: the default

    BOOL m_bAccepted = TRUE;

protected:
    void OnDriveChanged();
    void OnFolderDoubleClicked();
    void OnUseDefaultClicked();
    // Lists the sub-folders of m_szFolder; FALSE when it can't be read.
    BOOL FillFolderList(UINT type);
    void ShowDefaultState(BOOL useDefault);
    CString DefaultFolder() const;

    CListBox m_listFolders;
    CComboBox m_comboDrive;
    CString m_astrDrives[kMaxDrives];
    int m_nDrives = 0;
    char16_t m_szFolder[260] = {};

    DECLARE_MESSAGE_MAP()
};

// ---- report layout -------------------------------------------------------------
class CPropertyPageReport : public CPropertyPage {
public:
    enum { IDD = 106 };
    enum { IDC_ADD = 1072, IDC_DELETE = 1073, IDC_EDIT = 1150, IDC_NAMES = 1151, IDC_LABEL = 1003 };

    CPropertyPageReport();
    ~CPropertyPageReport() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { m_bAccepted = FALSE; }
    void DoDataExchange(CDataExchange* dx) override;

    BOOL m_bAccepted = TRUE;

protected:
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void FillNames();
    CString ComboText() const;

    CButtonNew m_btnAdd;
    CButtonNew m_btnDelete;
    CButtonNew m_btnEdit;
    CComboBox m_comboNames;
    CPropertySheetReportSet* m_pReportSheet = nullptr;

    DECLARE_MESSAGE_MAP()
};

// ---- reference values ------------------------------------------------------------
class CPropertyPageThresholdSet : public CPropertyPage {
public:
    enum { IDD = 143 };
    enum {
        IDC_AWAKE_SYS = 1067, IDC_ASLEEP_SYS = 1068, IDC_AWAKE_DIA = 1069, IDC_ASLEEP_DIA = 1070,
        IDC_DEFAULTS = 1071, IDC_DIP_LOW = 1072, IDC_DIP_HIGH = 1073, IDC_DAY_LOAD = 1074, IDC_NIGHT_LOAD = 1075,
    };

    CPropertyPageThresholdSet();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { m_bAccepted = FALSE; }
    void DoDataExchange(CDataExchange* dx) override;

    int m_bExchanged = 0;
    int m_bAccepted = 1;
    int m_nAwakeSys = 0;
    int m_nAwakeDia = 0;
    int m_nAsleepSys = 0;
    int m_nAsleepDia = 0;
    int m_nDipLow = 0;
    int m_nDipHigh = 0;
    int m_nDayLoad = 0;
    int m_nNightLoad = 0;

protected:
    void OnDefaults();
    void OnChangeAwakeSys();
    void OnChangeAwakeDia();
    void OnChangeAsleepSys();
    void OnChangeAsleepDia();
    void OnChangeDipLow();
    void OnChangeDipHigh();
    void OnChangeDayLoad();
    void OnChangeNightLoad();
    // Reads every field as typed, lets `fix` correct one, shows them all again.
    void Correct(const std::function<void()>& fix);
    void ReadFieldsAsTyped();

    bool m_bCorrecting = false;

    DECLARE_MESSAGE_MAP()
};

// ---- the sheet ---------------------------------------------------------------------
class CPropertySheetConfigSet : public CPropertySheet {
public:
    CPropertySheetConfigSet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CPropertyPageCasePath m_pageCasePath;
    CPropertyPageReport m_pageReport;
    CPropertyPageThresholdSet m_pageThreshold;
};

namespace kv {
// Widens a sheet's OK and Cancel buttons and centres them in its two halves.
void PlaceSheetButtons(CPropertySheet& sheet);
}  // namespace kv
