#pragma once
// What the end-to-end transfer tests share: a family's build with its own
// settings object in the test's folder, the application with a main window
// that counts the open-data requests, the progress dialog run to its end, the
// close of an upload through the command and the message a saved download
// shows.
#include <memory>
#include <string>

#include "config/ConfigManager.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "ui/KvdDoc.h"

namespace kvtest {

// A family's build for one test: the device family (device code and protocol
// version cleared), the family's settings object as the program's (the
// test's case folder, configuration "tester", no device choice, no
// Bluetooth) and the application folder; all put back at the end.
class FamilyBuild {
public:
    explicit FamilyBuild(int family);
    ~FamilyBuild();
    FamilyBuild(const FamilyBuild&) = delete;
    FamilyBuild& operator=(const FamilyBuild&) = delete;

    TransferEnv env{false};
    std::unique_ptr<CConfigManager> cfg;

private:
    int m_model, m_code, m_version;
    CConfigManager* m_saved = nullptr;
};

// A main window that counts the open-data requests it receives.
class OpenDataCounter : public CWnd {
public:
    int count = 0;
    LRESULT OnOpenData(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// The application object and its main window, for the commands' dialogs.
struct MainWindow {
    MainWindow();
    ~MainWindow();
    CWinApp app{u"Korveld"};
    OpenDataCounter main;
};

// Fires the progress dialog's timer as the 20 ms timer would (its closing
// timer once that runs) until the dialog ends, the worker's message boxes
// answered meanwhile; `ended` tells whether it did within timeoutMs.
kv::ModalDriver::DialogScript RunProgressToTheEnd(kv::ModalDriver& driver, bool& ended, int timeoutMs = 60000);

// The end of an upload through the command, once the family's dialogs are
// scripted: the replace question confirmed, the progress dialog run to its
// end, the finished message; then the command on `doc`, which must have
// shown all of them.
void UploadThroughTheCommand(kv::ModalDriver& driver, CKvdDoc& doc);

// The message of a saved download naming a case of the test's folder.
CString SavedText(const TransferEnv& env, const std::string& name);

}  // namespace kvtest
