#pragma once
// The Bluetooth device choice: searches for recorders over the link on a
// worker thread, lists them, and on Connect pairs with the chosen one and
// opens its serial-port socket on a second worker; ends with IDOK once the
// socket is open. The link stays the caller's.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "device/BluetoothLink.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"

constexpr UINT IDD_BLUETOOTH_SCAN = 215;
constexpr int IDC_BTSCAN_LIST = 1001;
constexpr int IDC_BTSCAN_PROGRESS = 1002;
constexpr int IDC_BTSCAN_SCAN = 1003;
constexpr int IDC_BTSCAN_CONNECT = 1004;

class CBluetoothScanDlg : public CDialog {
public:
    explicit CBluetoothScanDlg(CWnd* parent = nullptr);
    // Waits for a worker still inside the link (after a Cancel), so that the
    // caller may delete the link afterwards.
    ~CBluetoothScanDlg() override;

    CBluetoothLink* m_pLink = nullptr;   // not owned; may be null
    int m_nDevice = -1;                  // list index of the connected device after IDOK

    // "00:1a:7d:da:71:13": most significant byte first, lower-case hex.
    static CString FormatAddress(BTH_ADDR address);
    // Fills the list with the link's devices and selects the row whose list
    // index is `preselect` (every row when none matches).
    static void AddDevice(CListCtrl& list, const std::vector<BtDeviceRecord>& devices, int preselect);

    // Whether a scan or a connection attempt is under way (tests wait on them).
    bool IsScanRunning() const { return m_bScanRunning.load(); }
    bool IsConnectRunning() const { return m_bConnectRunning.load(); }
    int GetProgressCounter() const { return m_nProgress; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    void OnScan();
    void OnConnect();
    void OnListClick(NMHDR* hdr, LRESULT* result);
    void OnListDblClick(NMHDR* hdr, LRESULT* result);

private:
    void InitTexts();
    static void ScanThreadProc(CBluetoothScanDlg* dlg);
    static void ConnectThreadProc(CBluetoothScanDlg* dlg);
    int ConnectDevice(int index);
    // Runs fn on the user-interface thread unless the dialog is being left.
    void OnUi(const std::function<void()>& fn);
    void ShowMessage(const CString& text);
    void JoinFinished(std::thread& t);

    CListCtrl m_list;
    CProgressCtrl m_progress;
    std::atomic<int> m_bListActions{1};
    std::atomic<bool> m_bScanRunning{false};
    std::atomic<bool> m_bConnectRunning{false};
    // Set when the dialog is left: the workers then touch neither the window
    // nor the link any more than the call they are in.
    std::atomic<bool> m_bStop{false};
    std::thread m_scanThread;
    std::thread m_connectThread;
    int m_nProgress = 0;   // user-interface thread only

    DECLARE_MESSAGE_MAP()
};

namespace kvui {
// The download and upload commands' device choice: runs the scan dialog on
// the link; true with the connected device's list index on IDOK.
bool ChooseBluetoothDeviceWithScanDialog(CBluetoothLink* link, int* device);
}  // namespace kvui
