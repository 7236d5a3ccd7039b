#include "ui/TransferSession.h"

#include <atomic>
#include <climits>
#include <thread>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "device/BluetoothLink.h"
#include "device/DeviceIdentity.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "device/UploadSchedule.h"
#include "device/upload/UploadDialogs.h"
#include "config/ConfigManagers.h"
#include "platform/gui/Wnd.h"
#include "ui/BluetoothScanDlg.h"
#include "ui/PreferenceDlgs.h"
#include "ui/TransferDialogs.h"

namespace kvui {

namespace {

CConfigManager& Config() { return *g_pConfig; }

BluetoothDeviceChooser g_chooseBluetoothDevice = ChooseBluetoothDeviceWithScanDialog;

// Tears the Bluetooth link down when the session is over; the platform's
// socket library needs no global clean-up here.
void DeleteLink() {
    delete Config().m_pBluetoothLink;
    Config().m_pBluetoothLink = nullptr;
    Config().m_nBluetoothDevice = -1;
}

// Connection method and, for Bluetooth, a fresh link and the device choice.
// False when the user cancelled.
bool ChooseLink() {
    if (Config().m_bShowSelectDevice) {
        CSetLinkWayDlg dlg(nullptr);
        if (dlg.DoModal() != IDOK)
            return false;
    }
    if (!Config().m_bUseBluetooth)
        return true;
    DeleteLink();
    Config().m_pBluetoothLink = new CBluetoothLink();
    int device = -1;
    if (!g_chooseBluetoothDevice || !g_chooseBluetoothDevice(Config().m_pBluetoothLink, &device)) {
        DeleteLink();
        return false;
    }
    Config().m_nBluetoothDevice = device;
    return true;
}

int LinkWay() { return Config().m_bUseBluetooth ? 1 : 0; }

void ShowDeviceError() {
    MessageBoxW(nullptr, kvdev::Translate(u"ZuvezOvev", u"IDS_DEVICE_ERROR"), g_strProductName, MB_OK);
}

// Waits for the progress dialog to hand over (polled every 5 ms, as the
// dialog sets the gate once it is up). False when the transfer was cancelled.
bool WaitForGate() {
    while (Config().m_nTransferGate.load() != 1) {
        if (!kvdev::TransferSleep(5))
            return false;
    }
    if (!kvdev::TransferSleep(5))
        return false;
    Config().m_nTransferGate = 0;
    return true;
}

// Talking to the recorder blocks: the probe writes to every serial port it
// can open and waits on each, reading the recorder's parameters waits for its
// answers. That runs on a thread of its own while this thread keeps the window
// alive (and shows the retry question the factory may ask).
template <class Fn>
auto OffUiThread(Fn fn) -> decltype(fn()) {
    std::atomic<bool> done{false};
    decltype(fn()) result{};
    const kv::CancelTokenPtr token = kvdev::TransferToken();
    std::thread worker([&, token] {
        kv::ScopedThreadCancelToken scope(token);
        result = fn();
        done = true;
    });
    while (!done.load()) {
        kv::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    return result;
}

int ConnectOffUiThread(CDeviceController* controller, int linkWay, CBluetoothLink* link) {
    return OffUiThread([&] { return controller->Connect(linkWay, link); });
}

// Connects for an upload and checks that the recorder is of the build's
// family; false (after the message, where there is one) otherwise.
bool ConnectAndCheck(CDeviceController* controller, int linkWay) {
    if (!ConnectOffUiThread(controller, linkWay, linkWay == 1 ? Config().m_pBluetoothLink : nullptr))
        return false;
    if (!DeviceCodeAccepted(g_nModelType, g_nDeviceCode)) {
        ShowDeviceError();
        return false;
    }
    return true;
}

// One transfer at a time: a command chosen again while one is being prepared
// or runs is ignored.
std::atomic<bool> g_sessionActive{false};

struct SessionGuard {
    bool owner = false;
    SessionGuard() { owner = !g_sessionActive.exchange(true); }
    ~SessionGuard() {
        if (owner)
            g_sessionActive = false;
    }
};

using WorkerProc = int (*)(CDeviceController*);

// Shows the progress dialog while `proc` runs on a worker thread; returns when
// both have ended.
void RunSession(CDeviceController* controller, WorkerProc proc, bool download) {
    std::atomic<bool> done{false};
    CTransferProgressDlg dlg(nullptr);
    dlg.m_bDownload = download ? 1 : 0;
    dlg.SetPercentPtr(&g_progressPercent);
    dlg.SetStatePtr(&g_progressState);
    dlg.SetTextPtr(&g_progressText);
    kvdev::ResetTransferCancel();
    const kv::CancelTokenPtr token = kvdev::TransferToken();
    std::thread worker([controller, proc, &done, token] {
        // Plain platform pauses inside the transfer answer the Cancel too.
        kv::ScopedThreadCancelToken scope(token);
        proc(controller);
        done = true;
    });
    dlg.SetWorker(&worker, &done);
    dlg.DoModal();
    // After a cancel the worker unwinds within a second; keep serving the
    // user-interface thread meanwhile, as its last message may still be asked.
    while (!done.load()) {
        kv::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    kvdev::ResetTransferCancel();
}

}  // namespace

// The record and interval lists the alarm-group dialog opens with: the
// recorder's own where it has them, else the remembered settings. False when
// the recorder's could not be read (the user has been told).
bool PrepareAlarmGroupDialog(CDeviceController* controller, HV9Prepared& prepared) {
    if (!HV9ReadsRecorder(g_nProtocolVersion, g_nDeviceCode)) {
        const auto* cfg = dynamic_cast<const CConfigManagerHV9*>(g_pConfig);
        prepared = PrepareHV9FromSettings(cfg);
        return true;
    }
    // The read leaves the record as it was when an exchange fails, and says
    // so in no result: a marker that any answer of the recorder replaces
    // tells the two apart.
    constexpr int32_t kNotRead = INT32_MIN;
    DeviceParams read;
    read.Reset();
    read.Int10 = kNotRead;
    std::vector<int32_t> intervals;
    OffUiThread([&] { return controller->ReadDeviceParams(read, intervals); });
    if (read.Int10 == kNotRead || !PrepareHV9FromRecorder(read, intervals, prepared)) {
        MessageBoxW(nullptr, kvdev::Translate(u"Global Setting", u"IDS_READ_PARAMS_ERROR"), g_strProductName,
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool DeviceCodeAccepted(int modelType, int code) {
    switch (modelType) {
    case MODEL_HV9: return (code >= 1 && code <= 15) || (code >= 81 && code <= 95);
    case MODEL_TQ7: return code >= 17 && code <= 31;
    case MODEL_R2X: return code >= 33 && code <= 47;
    case MODEL_R2: return code >= 49 && code <= 63;
    case MODEL_R4: return code >= 65 && code <= 79;
    case MODEL_R4Y: return true;
    case MODEL_ZW42X: return code == 31;
    default: return false;
    }
}

void DropBluetoothLink() { DeleteLink(); }

BluetoothDeviceChooser SetBluetoothDeviceChooser(BluetoothDeviceChooser chooser) {
    BluetoothDeviceChooser old = g_chooseBluetoothDevice;
    g_chooseBluetoothDevice = chooser;
    return old;
}

void RunDownload(CDeviceController* controller) {
    if (!controller || !g_pConfig)
        return;
    SessionGuard guard;
    if (!guard.owner)
        return;
    g_progressText = kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING");
    g_progressPercent = 0;
    g_progressState = PROGRESS_NOT_STARTED;
    Config().m_nTransferGate = 0;
    kvdev::ResetTransferCancel();

    const int model = g_nModelType;
    int linkWay = 0;
    switch (model) {
    case MODEL_HV9:
    case MODEL_R4:
        if (!ChooseLink())
            return;
        linkWay = LinkWay();
        break;
    case MODEL_TQ7: {
        CDeviceStatusDlg status(nullptr);
        if (status.DoModal() != IDOK)
            return;
        if (auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(controller))
            tq7->uploadKind = status.GetResult() == 0 ? 1 : 0;
        break;
    }
    case MODEL_R4Y:
        if (auto* r4 = dynamic_cast<CDeviceControllerR4*>(controller))
            r4->userSelector = 1;
        break;
    case MODEL_ZW42X:
        if (auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(controller))
            tq7->uploadKind = 0;
        break;
    default:
        break;
    }

    if (!ConnectOffUiThread(controller, linkWay, linkWay == 1 ? Config().m_pBluetoothLink : nullptr))
        return;
    if (!DeviceCodeAccepted(model, g_nDeviceCode)) {
        ShowDeviceError();
        return;
    }
    if (model == MODEL_R4) {
        auto* r4 = dynamic_cast<CDeviceControllerR4*>(controller);
        if (g_bSkipUserChoice) {
            if (r4)
                r4->userSelector = 1;
        } else {
            CChooseUserDlg choose(nullptr);
            if (choose.DoModal() != IDOK || choose.GetChoice() < 1)
                return;
            if (r4)
                r4->userSelector = choose.GetChoice();
        }
    }
    RunSession(controller, &DownloadThreadProc, true);
}

int DownloadThreadProc(CDeviceController* controller) {
    if (!WaitForGate()) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    const int model = g_nModelType;
    bool connected = true;
    switch (model) {
    case MODEL_HV9:
        g_progressPercent = 5;
        g_progressState = PROGRESS_RUNNING;
        connected = controller->Connect(LinkWay(), Config().m_pBluetoothLink) != 0;
        break;
    case MODEL_R4:
    case MODEL_R4Y:
        connected = controller->Connect(LinkWay(), Config().m_pBluetoothLink) != 0;
        break;
    case MODEL_R2:
        connected = controller->Connect(0, nullptr) != 0;
        break;
    default:
        break;
    }
    if (!connected) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    if (model != MODEL_HV9) {
        g_progressPercent = 0;
        g_progressState = PROGRESS_RUNNING;
    }

    BOOL ok = FALSE;
    if (model == MODEL_TQ7 || model == MODEL_ZW42X) {
        auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(controller);
        ok = tq7 ? tq7->Download(0) : FALSE;
    } else {
        ok = controller->Download();
    }

    if (ok) {
        g_progressPercent = 100;
        if (model == MODEL_HV9 || model == MODEL_R4)
            DeleteLink();
        return 1;
    }
    kvdev::TransferSleep(500);
    if (model != MODEL_HV9)
        g_progressState = PROGRESS_ENDED;
    if (model == MODEL_HV9 || model == MODEL_R4 || model == MODEL_R4Y)
        DeleteLink();
    return 0;
}

void RunUpload(CDeviceController* controller) {
    if (!controller || !g_pConfig)
        return;
    SessionGuard guard;
    if (!guard.owner)
        return;
    g_progressText = kvdev::Translate(u"Global Setting", u"IDS_UPLOADING");
    g_progressPercent = 0;
    g_progressState = PROGRESS_NOT_STARTED;
    Config().m_nTransferGate = 0;
    kvdev::ResetTransferCancel();

    // Each family's dialog fills the controller's parameter record; only its
    // OK lets the transfer go on.
    switch (g_nModelType) {
    case MODEL_HV9: {
        if (!ChooseLink() || !ConnectAndCheck(controller, LinkWay()))
            return;
        HV9Prepared prepared;
        if (!PrepareAlarmGroupDialog(controller, prepared))
            return;
        CUploadScheduleDlgHV9 dlg(nullptr);
        dlg.Prepare(prepared);
        dlg.SetController(controller);
        if (dlg.DoModal() != IDOK) {
            // The recorder is told that no upload follows.
            if (auto* hv9 = dynamic_cast<CDeviceControllerHV9*>(controller))
                OffUiThread([hv9] { return hv9->Probe(); });
            return;
        }
        break;
    }
    case MODEL_TQ7: {
        CDeviceStatusDlg status(nullptr);
        if (status.DoModal() != IDOK)
            return;
        auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(controller);
        if (status.GetResult() == 0) {
            if (tq7)
                tq7->uploadKind = 1;
            CUploadScheduleDlg dlg(nullptr);
            dlg.SetController(controller);
            if (dlg.DoModal() != IDOK)
                return;
        } else {
            if (tq7)
                tq7->uploadKind = 0;
            CUploadParamDlg dlg(nullptr);
            dlg.SetController(controller);
            if (dlg.DoModal() != IDOK)
                return;
        }
        if (!ConnectAndCheck(controller, 0))
            return;
        break;
    }
    case MODEL_R2X: {
        CUploadScheduleDlg dlg(nullptr);
        dlg.SetController(controller);
        if (dlg.DoModal() != IDOK || !ConnectAndCheck(controller, 0))
            return;
        break;
    }
    case MODEL_R2: {
        if (!ConnectAndCheck(controller, 0))
            return;
        CUploadScheduleDlgR2 dlg(nullptr);
        dlg.SetController(controller);
        if (dlg.DoModal() != IDOK)
            return;
        break;
    }
    case MODEL_ZW42X: {
        if (auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(controller))
            tq7->uploadKind = 0;
        CUploadParamDlg dlg(nullptr);
        dlg.SetController(controller);
        if (dlg.DoModal() != IDOK || !ConnectAndCheck(controller, 0))
            return;
        break;
    }
    default:
        // Families 5 and 6 only download.
        return;
    }
    RunSession(controller, &UploadThreadProc, false);
}

int UploadThreadProc(CDeviceController* controller) {
    if (!WaitForGate()) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    const int model = g_nModelType;
    if (model == MODEL_R4 || model == MODEL_R4Y) {
        g_progressState = PROGRESS_ENDED;
        return 1;
    }
    BOOL ok = FALSE;
    if (model == MODEL_TQ7 || model == MODEL_ZW42X) {
        auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(controller);
        ok = tq7 ? tq7->Upload(tq7->uploadKind ? 1 : 2) : FALSE;
    } else {
        ok = controller->Upload();
    }
    if (!ok) {
        // A failed or cancelled upload is never shown as finished.
        kvdev::TransferSleep(500);
        if (!kvdev::TransferCancelled())
            MessageBoxW(nullptr, kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_ERROR"), g_strProductName, MB_OK);
        if (model == MODEL_HV9)
            DeleteLink();
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    g_progressPercent = 100;
    g_progressState = PROGRESS_ENDED;
    if (model == MODEL_HV9)
        DeleteLink();
    return 1;
}

}  // namespace kvui
