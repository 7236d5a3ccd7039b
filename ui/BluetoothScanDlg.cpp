/*
 * Runs the modal choice of a Bluetooth recorder, with the slow link calls on two worker threads.
 * InitTexts posts the first scan; OnScan starts ScanThreadProc, which fills the list, and
 * OnConnect starts ConnectThreadProc, which ends the dialog with IDOK or posts another scan. The
 * workers reach the list and the buttons through OnUi. The two running flags keep scan and
 * connection from using the link together, and m_bStop tells both workers that the dialog is being
 * left.
 */
#include "ui/BluetoothScanDlg.h"

#include <chrono>

#include "config/Build.h"
#include "device/TransferUi.h"
#include "platform/MessageBox.h"
#include "platform/gui/App.h"

namespace {
constexpr UINT_PTR kStartScanTimer = 0;
constexpr UINT_PTR kProgressTimer = 1;
// The bar moves one step a tick, so it crosses its range of 0 to 100 in about ten seconds and then
// starts again. It shows that a search is going on, not how far it has come.
constexpr UINT kProgressTickMs = 100;
}  // namespace

// A posted WM_COMMAND with the bare id IDC_BTSCAN_SCAN also ends in OnScan: BN_CLICKED is 0, so
// the message reads as a click on the button.
BEGIN_MESSAGE_MAP(CBluetoothScanDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_BTSCAN_SCAN, &CBluetoothScanDlg::OnScan)
    ON_BN_CLICKED(IDC_BTSCAN_CONNECT, &CBluetoothScanDlg::OnConnect)
    ON_NOTIFY(NM_CLICK, IDC_BTSCAN_LIST, &CBluetoothScanDlg::OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_BTSCAN_LIST, &CBluetoothScanDlg::OnListDblClick)
END_MESSAGE_MAP()

CBluetoothScanDlg::CBluetoothScanDlg(CWnd* parent) : CDialog(IDD_BLUETOOTH_SCAN, parent) {}

CBluetoothScanDlg::~CBluetoothScanDlg() {
    // Set before the wait, so that a worker's next OnUi or ShowMessage returns without touching
    // the window.
    m_bStop = true;
    // A worker may be waiting for this thread to run its last window call;
    // keep serving it until both have left the link.
    while (m_bScanRunning.load() || m_bConnectRunning.load()) {
        kv::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The flags fall just before the thread functions return, so these joins are short. They are
    // still needed: destroying a joinable std::thread ends the program.
    if (m_scanThread.joinable())
        m_scanThread.join();
    if (m_connectThread.joinable())
        m_connectThread.join();
}

void CBluetoothScanDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BTSCAN_LIST, m_list);
    DDX_Control(dx, IDC_BTSCAN_PROGRESS, m_progress);
}

BOOL CBluetoothScanDlg::OnInitDialog() {
    // Must come first: InitTexts uses m_list and m_progress, which DoDataExchange binds to their
    // controls.
    CDialog::OnInitDialog();
    InitTexts();
    return TRUE;
}

void CBluetoothScanDlg::InitTexts() {
    SetWindowText(kvdev::Translate(u"Dialog Setting", u"IDS_USE_BLUETOOTH"));
    SetDlgItemText(IDC_BTSCAN_CONNECT, kvdev::Translate(u"Dialog Setting", u"IDS_CONNECT"));
    SetDlgItemText(IDC_BTSCAN_SCAN, kvdev::Translate(u"Dialog Setting", u"IDS_SCAN"));
    SetDlgItemText(IDCANCEL, kvdev::Translate(u"Message Setting", u"IDS_CANCEL"));

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.DeleteAllItems();
    RECT r{};
    m_list.GetClientRect(&r);
    const int width = (r.right - r.left) / 3;
    m_list.InsertColumn(0, kvdev::Translate(u"Dialog Setting", u"IDS_ID"), LVCFMT_LEFT, width);
    m_list.InsertColumn(1, kvdev::Translate(u"Dialog Setting", u"IDS_NAME"), LVCFMT_LEFT, width);
    m_list.InsertColumn(2, kvdev::Translate(u"Dialog Setting", u"IDS_ADDRESS"), LVCFMT_LEFT, width);
    m_list.SetSelectionMark(-1);

    m_progress.ShowWindow(SW_HIDE);
    m_progress.SetRange(0, 100);
    // Connect stays disabled until OnListClick sees a click on a row.
    if (CWnd* connect = GetDlgItem(IDC_BTSCAN_CONNECT))
        connect->EnableWindow(FALSE);
    if (CWnd* scan = GetDlgItem(IDC_BTSCAN_SCAN))
        scan->EnableWindow(TRUE);

    // The search starts as soon as the dialog runs.
    if (m_pLink)
        PostMessage(WM_COMMAND, IDC_BTSCAN_SCAN, 0);
}

// Callers capture locals by reference and read them right afterwards, so this relies on
// RunOnUiThread returning only when the call has run. The stop flag is tested again on the
// user-interface thread because the dialog may be left in between. When fn is skipped, the
// caller's locals keep their initial values, which is why these stand for failure (row -1, listed
// false).
void CBluetoothScanDlg::OnUi(const std::function<void()>& fn) {
    if (m_bStop.load())
        return;
    kv::RunOnUiThread([&] {
        if (!m_bStop.load() && IsWindow())
            fn();
    });
}

// The workers call this directly, so the calling worker waits in the message box with its running
// flag still set, and no new scan or connection starts meanwhile.
void CBluetoothScanDlg::ShowMessage(const CString& text) {
    if (m_bStop.load())
        return;
    MessageBoxW(m_hWnd, text, g_strProductName, MB_OK);
}

void CBluetoothScanDlg::JoinFinished(std::thread& t) {
    // Only called once the worker has marked itself done: it has nothing left
    // that waits for this thread.
    if (t.joinable())
        t.join();
}

void CBluetoothScanDlg::OnScan() {
    // A scan already under way, or a connection attempt holding the link,
    // keeps this one from starting (a posted scan may arrive meanwhile).
    if (m_bScanRunning.load() || m_bConnectRunning.load() || m_bStop.load())
        return;
    if (CWnd* scan = GetDlgItem(IDC_BTSCAN_SCAN))
        scan->EnableWindow(FALSE);
    m_list.DeleteAllItems();
    m_progress.SetPos(1);
    // The old thread object has to be joined before a new thread is assigned to it; assigning over
    // a joinable std::thread ends the program.
    JoinFinished(m_scanThread);
    // Set here and not in the worker, so that a second click handled before the thread gets going
    // is already refused.
    m_bScanRunning = true;
    m_scanThread = std::thread(&CBluetoothScanDlg::ScanThreadProc, this);
}

void CBluetoothScanDlg::ScanThreadProc(CBluetoothScanDlg* dlg) {
    CBluetoothLink* link = dlg->m_pLink;
    auto finish = [dlg] {
        dlg->OnUi([dlg] {
            dlg->m_progress.ShowWindow(SW_HIDE);
            if (CWnd* scan = dlg->GetDlgItem(IDC_BTSCAN_SCAN))
                scan->EnableWindow(TRUE);
        });
    };
    try {
        if (link && !dlg->m_bStop.load()) {
            link->Close();
            link->ClearLists();
            if (link->EnumRadios() > 0 && !dlg->m_bStop.load()) {
                dlg->OnUi([dlg] {
                    // Done through OnUi because a window timer has to be created by the thread
                    // that owns the window.
                    dlg->SetTimer(kProgressTimer, kProgressTickMs, nullptr);
                    dlg->m_nProgress = 1;
                    dlg->m_progress.ShowWindow(SW_SHOW);
                });
                const int found = link->InquireDevices();
                bool listed = false;
                dlg->OnUi([&] {
                    if (found > 0)
                        AddDevice(dlg->m_list, link->GetDevices(), -1);
                    dlg->KillTimer(kProgressTimer);
                    dlg->m_progress.SetPos(99);
                    listed = dlg->m_list.GetItemCount() > 0;
                });
                // Shown before finish(), so the Scan button stays disabled until the user has
                // answered the message.
                if (found <= 0 || !listed)
                    dlg->ShowMessage(kvdev::Translate(u"Message Setting", u"IDS_NOTFOUNDDEVICE"));
            }
        }
        finish();
    } catch (...) {
        // Nothing may escape a thread function, as that would end the program; a throwing link
        // call is therefore reported like an empty search.
        dlg->OnUi([dlg] {
            dlg->KillTimer(kProgressTimer);
            dlg->m_progress.ShowWindow(SW_HIDE);
            if (CWnd* scan = dlg->GetDlgItem(IDC_BTSCAN_SCAN))
                scan->EnableWindow(TRUE);
        });
        dlg->ShowMessage(kvdev::Translate(u"Message Setting", u"IDS_NOTFOUNDDEVICE"));
    }
    // Has to stay the last statement: once it is false, OnScan and the destructor join this thread
    // from the user-interface thread.
    dlg->m_bScanRunning = false;
}

void CBluetoothScanDlg::AddDevice(CListCtrl& list, const std::vector<BtDeviceRecord>& devices, int preselect) {
    list.DeleteAllItems();
    int matched = -1;
    for (size_t i = 0; i < devices.size(); ++i) {
        const BtDeviceRecord& d = devices[i];
        const int row = static_cast<int>(i);
        CString number;
        number.Format(u"%d", row + 1);
        list.InsertItem(row, number);
        list.SetItemText(row, 1, CString(d.szName));
        list.SetItemText(row, 2, FormatAddress(d.address));
        // The row carries the device's own index, and ConnectThreadProc hands that index, not the
        // row number, to ConnectDevice.
        list.SetItemData(row, static_cast<DWORD_PTR>(d.nIndex));
        if (d.nIndex == preselect)
            matched = row;
    }
    if (list.GetItemCount() > 0 || matched >= 0)
        list.SetItemState(matched, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Takes the low six bytes from the top down: for 0x001a7dda7113 the shift by 40 gives 00, the
// shift by 32 gives 1a, and the last byte, unshifted, gives 13. The two-digit format keeps leading
// zeros.
CString CBluetoothScanDlg::FormatAddress(BTH_ADDR address) {
    CString text;
    for (int b = 5; b >= 0; --b) {
        CString part;
        part.Format(u"%.2x", static_cast<unsigned>((address >> (8 * b)) & 0xFF));
        if (b != 5)
            text += u":";
        text += part;
    }
    return text;
}

void CBluetoothScanDlg::OnListClick(NMHDR* hdr, LRESULT* result) {
    if (result)
        *result = 0;
    if (!m_bListActions.load())
        return;
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
    // A click beside the rows arrives with item -1 and disables Connect again.
    const bool onRow = item && item->iItem >= 0 && item->iItem < m_list.GetItemCount();
    if (CWnd* connect = GetDlgItem(IDC_BTSCAN_CONNECT))
        connect->EnableWindow(onRow ? TRUE : FALSE);
}

void CBluetoothScanDlg::OnListDblClick(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    if (m_bListActions.load() && m_list.GetNextItem(-1, LVNI_SELECTED) >= 0)
        OnConnect();
}

void CBluetoothScanDlg::OnConnect() {
    // One attempt at a time, and none while a scan has the link.
    if (m_bConnectRunning.load() || m_bScanRunning.load() || m_bStop.load())
        return;
    // Keeps list clicks from enabling Connect again during the attempt; a failed pairing or
    // connection sets it back to 1.
    m_bListActions = 0;
    JoinFinished(m_connectThread);
    m_bConnectRunning = true;
    m_connectThread = std::thread(&CBluetoothScanDlg::ConnectThreadProc, this);
}

void CBluetoothScanDlg::ConnectThreadProc(CBluetoothScanDlg* dlg) {
    int row = -1;
    DWORD_PTR index = 0;
    dlg->OnUi([&] {
        if (CWnd* connect = dlg->GetDlgItem(IDC_BTSCAN_CONNECT))
            connect->EnableWindow(FALSE);
        // The list is read on the user-interface thread, and the row is checked there against the
        // current row count before its data is used.
        row = dlg->m_list.GetSelectionMark();
        if (row >= 0 && row < dlg->m_list.GetItemCount())
            index = dlg->m_list.GetItemData(row);
        else
            row = -1;
    });
    if (row < 0) {
        dlg->m_bConnectRunning = false;
        return;
    }
    const int device = static_cast<int>(index);
    if (!dlg->m_bStop.load() && dlg->ConnectDevice(device)) {
        // Stored before IDOK is posted, because the caller reads it as soon as DoModal returns.
        dlg->m_nDevice = device;
        dlg->m_bConnectRunning = false;
        dlg->PostMessage(WM_COMMAND, IDOK, 0);
        return;
    }
    dlg->ShowMessage(kvdev::Translate(u"ZuvezOvev", u"IDS_BTH_CLOSED"));
    dlg->m_bListActions = 1;
    // Cleared before the new scan is posted, since OnScan refuses to start while a connection
    // attempt is marked as running.
    dlg->m_bConnectRunning = false;
    if (!dlg->m_bStop.load())
        dlg->PostMessage(WM_COMMAND, IDC_BTSCAN_SCAN, 0);
}

// Returns 1 when the device is connected and 0 otherwise. The index is checked against the device
// count before it is used on the device vector.
int CBluetoothScanDlg::ConnectDevice(int index) {
    CBluetoothLink* link = m_pLink;
    if (!link || index < 0 || link->GetRadioCount() == 0 || link->GetDeviceCount() == 0 || index >= link->GetDeviceCount())
        return 0;
    // The wanted device already has an open socket, so it is neither paired nor connected again.
    if (index == link->GetConnectedDevice() && link->HasSocket())
        return 1;
    if (!link->PairDevice(index, m_hWnd))
        return 0;
    // The link's Connect reports success as 0, the reverse of this method's own result.
    return link->Connect(link->GetDevices()[static_cast<size_t>(index)].address) == 0 ? 1 : 0;
}

void CBluetoothScanDlg::OnTimer(UINT_PTR id) {
    if (id == kStartScanTimer) {
        KillTimer(kStartScanTimer);
        if (m_list.GetItemCount() == 0)
            OnScan();
    } else if (id == kProgressTimer) {
        // After 100 has been shown the counter stands at 101, so the next tick starts again from
        // 0.
        if (m_nProgress > 100)
            m_nProgress = 0;
        m_progress.SetPos(m_nProgress);
        ++m_nProgress;
    }
}

void CBluetoothScanDlg::OnCancel() {
    // The running scan stops here: it leaves the window and the link alone
    // from now on, and the destructor waits for the call it is in.
    m_bStop = true;
    CDialog::OnCancel();
}

namespace kvui {

bool ChooseBluetoothDeviceWithScanDialog(CBluetoothLink* link, int* device) {
    CBluetoothScanDlg dlg(nullptr);
    // Set before DoModal, because InitTexts posts the first scan only when there is a link.
    dlg.m_pLink = link;
    const bool ok = dlg.DoModal() == IDOK && dlg.m_nDevice >= 0;
    if (ok && device)
        *device = dlg.m_nDevice;
    return ok;
}

}  // namespace kvui
