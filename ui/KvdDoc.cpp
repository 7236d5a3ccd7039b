/*
 * Handles the main window's commands and owns the device controller through which the open case is
 * saved. The constructor picks the controller from g_nModelType, and CaseOpen guards the saving
 * for families that have none. On closing, SaveModified runs first and notes in m_bReadingsHandled
 * that the edits are settled, so that OnCloseDocument does not save or ask a second time. Most
 * other commands only open a dialog, some of them through the callbacks in DocDialogs.
 */
#include "ui/KvdDoc.h"

#include "controller/DeviceController.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "device/DevicePort.h"
#include "device/ProtocolBase.h"
#include "platform/MessageBox.h"
#include "res/CommandIds.h"
#include "ui/DocDialogs.h"
#include "ui/MainFrames.h"
#include "ui/PreferenceDlgs.h"

BEGIN_MESSAGE_MAP(CKvdDoc, CDocument)
    ON_COMMAND(ID_COPY_DATA, &CKvdDoc::OnCopyData)
    ON_COMMAND(ID_DELETE_DATA, &CKvdDoc::OnDeleteData)
    ON_COMMAND(ID_REPORT_CONFIG, &CKvdDoc::OnReportConfig)
    ON_COMMAND(ID_REFERENCE_VALUES, &CKvdDoc::OnReferenceValues)
    ON_COMMAND(ID_LANGUAGE, &CKvdDoc::OnLanguage)
    ON_COMMAND(ID_FILE_PATH, &CKvdDoc::OnFilePath)
    ON_COMMAND(ID_EXIT_PROGRAM, &CKvdDoc::OnExit)
    ON_COMMAND(ID_WEARING, &CKvdDoc::OnWearing)
    ON_COMMAND(ID_SWITCH_USER, &CKvdDoc::OnSwitchUser)
    ON_COMMAND(ID_LINK_WAY, &CKvdDoc::OnLinkWay)
    ON_COMMAND(ID_DOWNLOAD, &CKvdDoc::OnDownload)
    ON_COMMAND(ID_UPLOAD, &CKvdDoc::OnUpload)
END_MESSAGE_MAP()

CKvdDoc::CKvdDoc() { CreateDeviceController(g_nModelType); }

CKvdDoc::~CKvdDoc() {
    if (m_pController) {
        // The port and the protocol are deleted here through the controller's pointers, so they
        // have to go before the controller itself.
        delete m_pController->port;
        m_pController->port = nullptr;
        delete m_pController->protocol;
        m_pController->protocol = nullptr;
        delete m_pController;
        m_pController = nullptr;
    }
}

// Two pairs of models share a controller class: TQ7 with ZW42X, and R4 with R4Y. For other values
// without a case here m_pController is left as it was, which is null when called from the
// constructor.
BOOL CKvdDoc::CreateDeviceController(int modelType) {
    switch (modelType) {
    case MODEL_HV9: m_pController = new CDeviceControllerHV9; break;
    case MODEL_TQ7: case MODEL_ZW42X: m_pController = new CDeviceControllerTQ7; break;
    case MODEL_R2X: m_pController = new CDeviceControllerR2X; break;
    case MODEL_R2: m_pController = new CDeviceControllerR2; break;
    case MODEL_R4: case MODEL_R4Y: m_pController = new CDeviceControllerR4; break;
    default: break;
    }
    return TRUE;
}

BOOL CKvdDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

bool CKvdDoc::CaseOpen() const { return g_pConfig && g_pConfig->m_bCaseShown && m_pController; }

namespace {
CString ReadingsSaveFault(const CString& path) {
    return g_Language.Translate(u"Case Setting", u"IDS_CASE_SAVE_FAULT") + u"\r\n" + path;
}
}  // namespace

BOOL CKvdDoc::SaveCaseReadings() {
    if (!CaseOpen()) return TRUE;
    if (m_pController->SaveReadings()) return TRUE;
    MessageBoxW(nullptr, ReadingsSaveFault(m_pController->casePath), g_strProductName, MB_OK | MB_ICONERROR);
    return FALSE;
}

BOOL CKvdDoc::SaveModified() {
    // Cleared at the start, so that an earlier close the user called off cannot make
    // OnCloseDocument skip the save. With no case open it stays false, and SaveCaseReadings then
    // has nothing to do.
    m_bReadingsHandled = false;
    if (!CaseOpen()) return TRUE;
    if (m_pController->SaveReadings()) {
        m_bReadingsHandled = true;
        return TRUE;
    }
    // The exclusions and comments exist only in memory now: closing loses
    // them, so the user decides; No keeps the program and the case open to
    // try again once the file can be written.
    const CString question =
        ReadingsSaveFault(m_pController->casePath) + u"\r\n\r\n" + g_Language.Translate(u"Case Setting", u"IDS_CLOSE_ANYWAY");
    // Any answer but Yes returns FALSE and keeps the document open. After Yes the flag is set
    // although nothing was written, so the same failure is not reported again.
    if (MessageBoxW(nullptr, question, g_strProductName, MB_YESNO | MB_ICONWARNING) != IDYES) return FALSE;
    m_bReadingsHandled = true;
    return TRUE;
}

void CKvdDoc::OnCloseDocument() {
    // The readings' exclusions and comments go back into the case file,
    // unless the close already dealt with them.
    if (!m_bReadingsHandled) SaveCaseReadings();
    m_bReadingsHandled = false;
    CDocument::OnCloseDocument();
}

void CKvdDoc::OnCopyData() { RunDocDialog(GetDocDialogs().copyCases); }
void CKvdDoc::OnDeleteData() { RunDocDialog(GetDocDialogs().deleteCases); }
void CKvdDoc::OnWearing() { RunDocDialog(GetDocDialogs().wearing); }

void CKvdDoc::RunSettingsSheet(int page) {
    // The views are refreshed only after IDOK; a cancelled or unavailable sheet leaves them as
    // they are.
    if (RunConfigSheet(g_Language.Translate(u"Dialog Setting", u"IDS_CONFIGSET"), page) == IDOK)
        UpdateAllViews(nullptr, 0, nullptr);
}

void CKvdDoc::OnFilePath() { RunSettingsSheet(0); }
void CKvdDoc::OnReportConfig() { RunSettingsSheet(1); }
void CKvdDoc::OnReferenceValues() { RunSettingsSheet(2); }

void CKvdDoc::OnLanguage() {
    CSetLanguageDlg dlg(nullptr);
    if (dlg.DoModal() != IDOK) return;
    // A failure to write the start file is swallowed, and the status texts below are still
    // updated.
    try {
        CIniFile start(g_pConfig->StartFilePath(), FALSE);
        start.WriteString(u"START", u"Language", g_Language.ReadLanguageSetting());
    } catch (...) {
    }
    if (g_nModelType >= 1 && g_nModelType <= 5)
        if (auto* frame = dynamic_cast<CMainFrameFamily*>(AfxGetMainWnd())) frame->ApplyStatusTexts();
}

void CKvdDoc::OnExit() {
    // Posted and not sent, so this command handler has returned before the window starts to close.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

void CKvdDoc::OnSwitchUser() {
    CUserNameDlg dlg(nullptr);
    dlg.DoModal();
}

void CKvdDoc::OnLinkWay() {
    CSetLinkWayDlg dlg(nullptr);
    dlg.DoModal();
}
