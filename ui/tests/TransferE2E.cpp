/*
 * Sets up the surroundings in which the transfer commands can run under test without a user.
 * FamilyBuild swaps the global model, identity and settings for one family and puts them back,
 * MainWindow supplies the window that receives the open-data message, and the scripts answer the
 * dialogs. Scripts must be queued before the command starts, since its dialogs are modal.
 */
#include "ui/tests/TransferE2E.h"

#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "device/DeviceIdentity.h"
#include "device/TransferUi.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "ui/TransferDialogs.h"

namespace kvtest {

FamilyBuild::FamilyBuild(int family) : m_model(g_nModelType), m_code(g_nDeviceCode), m_version(g_nProtocolVersion) {
    g_nModelType = family;
    g_nDeviceCode = 0;
    g_nProtocolVersion = 0;
    SetAppDirectoryOverride(env.config->m_strAppDir);
    cfg.reset(CreateConfigManager(family));
    cfg->m_strAppDir = env.config->m_strAppDir;
    cfg->m_strPatientFilePath = env.config->m_strPatientFilePath;
    cfg->m_strCurrentConfig = u"tester";
    // With both flags at 0 ChooseLink returns without a dialog, so no script is needed for it.
    cfg->m_bShowSelectDevice = 0;
    cfg->m_bUseBluetooth = 0;
    m_saved = g_pConfig;
    g_pConfig = cfg.get();
}

FamilyBuild::~FamilyBuild() {
    // Restored before cfg is destroyed, so the global never points to a deleted object.
    g_pConfig = m_saved;
    SetAppDirectoryOverride(CString());
    g_nModelType = m_model;
    g_nDeviceCode = m_code;
    g_nProtocolVersion = m_version;
}

LRESULT OpenDataCounter::OnOpenData(WPARAM, LPARAM) {
    ++count;
    return 0;
}

BEGIN_MESSAGE_MAP(OpenDataCounter, CWnd)
    ON_MESSAGE(WM_OPENDATA, &OpenDataCounter::OnOpenData)
END_MESSAGE_MAP()

MainWindow::MainWindow() {
    kv::EnsureApplication();
    main.Create(nullptr, u"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
    // Finish posts WM_OPENDATA to the application's main window, which this makes the counting
    // one.
    app.m_pMainWnd = &main;
}

MainWindow::~MainWindow() { app.m_pMainWnd = nullptr; }

// The script keeps references to driver and ended, so both must outlive it.
kv::ModalDriver::DialogScript RunProgressToTheEnd(kv::ModalDriver& driver, bool& ended, int timeoutMs) {
    return [&driver, &ended, timeoutMs](CDialog& d) {
        ended = driver.PumpUntil(
            [&d] {
                // Fires the timers by hand: timer 1 polls the state until a saved case starts
                // timer 2, which is then fired without waiting its 500 ms.
                kv::FireTimer(&d, d.HasTimer(2) ? 2 : 1);
                return d.IsEnded();
            },
            timeoutMs);
    };
}

void UploadThroughTheCommand(kv::ModalDriver& driver, CKvdDoc& doc) {
    bool progressEnded = false;
    driver.ExpectMessageBox(kvdev::Translate(u"ZuvezOvev", u"IDS_REPLACE_CONTINUE"), IDYES);
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    driver.ExpectMessageBox(kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_FINISH"), IDOK);
    doc.OnUpload();
    kv::ProcessPendingEvents();
    EXPECT_TRUE(progressEnded);
    // Nothing pending means that the question, the progress dialog and the final message all
    // appeared.
    EXPECT_EQ(driver.Pending(), 0u);
}

CString SavedText(const TransferEnv& env, const std::string& name) {
    return kvdev::Translate(u"Case Setting", u"IDS_FILESAVE") + u"\n\"" + env.CasePath(name) + u"\"";
}

}  // namespace kvtest
