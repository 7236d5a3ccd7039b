/*
 * Declares two property pages and the sheet that owns them as members. m_bAddMode, and for an
 * existing layout the name and title, have to be set on m_pagePrint before the sheet runs, since
 * its OnInitDialog uses them.
 */
#pragma once
// Edits one report layout (which report pages to fill, its title and SpO2
// report kind) or creates a new one; OK stores it at once through g_pConfig.
#include "platform/gui/Dialog.h"

class CPropertyPageEditPrint : public CPropertyPage {
public:
    enum { IDD = 140 };
    enum {
        IDC_NAME = 1155, IDC_TITLE = 1156, IDC_FIRST_PAGE = 1201, IDC_LAST_PAGE = 1211,
        IDC_SPO2 = 1176, IDC_SPO2_GROUP = 1005, IDC_KIND0 = 1095, IDC_KIND1 = 1096, IDC_KIND2 = 1097, IDC_KIND3 = 1098,
        IDC_NAME_LABEL = 1003, IDC_TITLE_LABEL = 1004,
    };
    // Applied while typing, after each change and again in the exchange on OK.
    static constexpr int kMaxName = 30;
    static constexpr int kMaxTitle = 60;

    CPropertyPageEditPrint();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { m_bAccepted = FALSE; }
    void DoDataExchange(CDataExchange* dx) override;

    // The result of the last OnOK or OnCancel, read by the sheet.
    BOOL m_bAccepted = TRUE;
    // TRUE creates a layout under a typed name; FALSE edits the one in m_strName.
    BOOL m_bAddMode = FALSE;
    CString m_strName;
    CString m_strTitle;

protected:
    void OnChangeName() { OnChangeText(IDC_NAME); }
    void OnChangeTitle() { OnChangeText(IDC_TITLE); }
    void OnChangeText(int id);
    void OnSpO2Clicked();
    void Refuse(const CString& text, bool focusName);

    // Set while code fills the boxes, so that OnChangeText ignores the resulting notifications.
    bool m_bRewriting = false;

    DECLARE_MESSAGE_MAP()
};

class CPropertyPageEditGraph : public CPropertyPage {
public:
    enum { IDD = 142 };
    CPropertyPageEditGraph();
    BOOL OnInitDialog() override;
    // Nothing to check, so this page accepts unconditionally.
    void OnOK() override { m_bAccepted = TRUE; }
    void OnCancel() override { m_bAccepted = FALSE; }
    BOOL m_bAccepted = TRUE;
};

class CPropertySheetReportSet : public CPropertySheet {
public:
    CPropertySheetReportSet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CPropertyPageEditPrint m_pagePrint;
    CPropertyPageEditGraph m_pageGraph;
};
