#pragma once
// The application object: start-up and shut-down of Korveld, and the about box.
#include "platform/gui/App.h"
#include "platform/gui/Dialog.h"

class CKvdApp : public CWinApp {
public:
    CKvdApp();
    ~CKvdApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    void OnAppAbout();

    // The single-document template of a family: frame resource id.
    static UINT FrameResourceId(int modelType);

protected:
    HICON m_hIcon = nullptr;  // the window icon, freed with the application
    DECLARE_MESSAGE_MAP()
};

// Identification of the program: product, version, family and edition.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    BOOL OnInitDialog() override;

    enum : int { IDC_ID_LINE = 1127, IDC_NOTICE = 1055, IDC_PRODUCT = 1197 };
};
