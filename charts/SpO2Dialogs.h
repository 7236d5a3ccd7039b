#pragma once
// The two small dialogs of the SpO2 trend: the window length (hours and
// minutes, or the whole recording) and the five user-settable event criteria.
#include "platform/CString.h"
#include "platform/gui/Dialog.h"

class CResolutionDlg : public CDialog {
public:
    enum : UINT { IDD = 191 };
    enum : int { IDC_TIME_LABEL = 1090, IDC_HOURS = 1170, IDC_MINUTES = 1171, IDC_FORMAT = 1091, IDC_ALL_DATA = 1169 };

    explicit CResolutionDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAllData();

    CString m_strHours;
    CString m_strMinutes;
    int m_nAllData = 0;
    int m_nPresetSeconds = 0;
    int m_nResultSeconds = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void EnableEdits();
    DECLARE_MESSAGE_MAP()
};

class CSpO2ParamDlg : public CDialog {
public:
    enum : UINT { IDD = 267 };
    enum : int { IDC_VALUE1 = 1172, IDC_VALUE2 = 1173, IDC_VALUE3 = 1174, IDC_VALUE4 = 1175, IDC_VALUE5 = 1002 };

    explicit CSpO2ParamDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strValue[5];
    int m_nValue[5] = {0, 0, 0, 0, 0};

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
