/*
 * Takes the application from its settings to a visible main window and back. InitInstance loads
 * settings and language first, because the document template, the frame and the texts depend on
 * g_nModelType, g_pConfig and g_Language; opening a document then creates the main window, which
 * gets its icon and title. ExitInstance saves and frees the settings before the base class
 * finishes. The about box reads the same globals when it opens.
 */
#include "app/KvdApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include "app/AppStartup.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/Frame.h"
#include "platform/gui/PaintDC.h"
#include "res/CommandIds.h"
#include "ui/KvdDoc.h"
#include "ui/KvdView.h"
#include "ui/MainFrames.h"
#include "ui/PreferenceDlgs.h"

BEGIN_MESSAGE_MAP(CKvdApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CKvdApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CKvdApp::OnFileNew)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CKvdApp::CKvdApp() : CWinApp(g_strProductName) {}

CKvdApp::~CKvdApp() {
    if (m_hIcon) DestroyIcon(m_hIcon);
}

UINT CKvdApp::FrameResourceId(int modelType) {
    switch (modelType) {
    case MODEL_HV9: return IDR_MAINFRAME_HV9;
    case MODEL_TQ7: case MODEL_ZW42X: return IDR_MAINFRAME_TQ7;
    case MODEL_R2X: return IDR_MAINFRAME_R2X;
    case MODEL_R2: return IDR_MAINFRAME_R2;
    case MODEL_R4: case MODEL_R4Y: return IDR_MAINFRAME_R4;
    default: return IDR_MAINFRAME;
    }
}

namespace {
// Must stay in step with FrameResourceId: a family added to one switch only would get the menu of
// one frame and the class of another.
CRuntimeClass* FamilyFrameClass() {
    switch (g_nModelType) {
    case MODEL_HV9: return RUNTIME_CLASS(CMainFrameHV9);
    case MODEL_TQ7: case MODEL_ZW42X: return RUNTIME_CLASS(CMainFrameTQ7);
    case MODEL_R2X: return RUNTIME_CLASS(CMainFrameR2X);
    case MODEL_R2: return RUNTIME_CLASS(CMainFrameR2);
    case MODEL_R4: case MODEL_R4Y: return RUNTIME_CLASS(CMainFrameR4);
    default: return RUNTIME_CLASS(CMainFrame);
    }
}
}  // namespace

BOOL CKvdApp::InitInstance() {
    m_pszAppName = g_strProductName;
    kv::SetAppName(g_strProductName);

    StartSettings();
    ApplyLanguageToToolkit();

    SetRegistryKey(u"Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    AddDocTemplate(new CSingleDocTemplate(FrameResourceId(g_nModelType), RUNTIME_CLASS(CKvdDoc), FamilyFrameClass(),
                                          RUNTIME_CLASS(CKvdView)));

    // A file named on the command line is opened; otherwise a new, empty document.
    const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    // The first argument is the program itself, so a file name is there only from two entries on.
    if (args.size() > 1) {
        if (!OpenDocumentFile(CString(reinterpret_cast<const char16_t*>(args.at(1).utf16())))) return FALSE;
    } else {
        OnFileNew();
    }
    // Both branches have to leave a main window behind; everything below uses it unchecked.
    if (!m_pMainWnd) return FALSE;

    // A missing icon file leaves the window without an icon, and says nothing.
    const CString iconPath = g_pConfig->m_strAppDir + u"/res/Logo.ico";
    if (!m_hIcon) m_hIcon = kv::LoadIconFile(iconPath);
    if (m_hIcon) {
        // TRUE sets the large icon, FALSE the small one; both come from the same handle.
        m_pMainWnd->SetIcon(m_hIcon, TRUE);
        m_pMainWnd->SetIcon(m_hIcon, FALSE);
        QApplication::setWindowIcon(QIcon(QString::fromStdString(iconPath.ToUtf8())));
    }
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->SetWindowText(g_strProductName);

    // These families ask who is working, and only now, so that the dialog appears over a visible
    // window. The others load the report settings straight away.
    switch (g_nModelType) {
    case MODEL_TQ7: case MODEL_R2X: case MODEL_R2: case MODEL_ZW42X: {
        CUserNameDlg dlg(nullptr);
        dlg.DoModal();
        break;
    }
    default:
        g_pConfig->LoadReportSettings();
        break;
    }
    return TRUE;
}

int CKvdApp::ExitInstance() {
    // The result is not used: a failed save does not hold up the exit.
    FinishSettings();
    kv::SetAppName(CString());
    return CWinApp::ExitInstance();
}

void CKvdApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

// ---- about box -------------------------------------------------------------------------

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr) {}

BOOL CAboutDlg::OnInitDialog() {
    // The controls exist only after the base class has run, so the texts are set after it.
    CDialog::OnInitDialog();
    SetWindowText(g_strProductName);
    SetDlgItemText(IDC_ID_LINE, AboutIdLine(g_nModelType, g_nEdition));
    SetDlgItemText(IDC_NOTICE, g_Language.Translate(u"Dialog Setting", u"IDS_COPYRIGHT"));
    SetDlgItemText(IDC_PRODUCT, CString(g_strProductName) + u"  " + g_strVersion);
    SetDlgItemText(IDOK, g_Language.Translate(u"Message Setting", u"IDS_MAKE_SURE"));
    return TRUE;
}
