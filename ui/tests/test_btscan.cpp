// The Bluetooth device choice on the fake stack, through the modal driver:
// the search, the list, the connection by button and by double click, the
// failures and their messages, the progress bar and Cancel during a search.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <QWidget>

#include "device/BluetoothLink.h"
#include "device/TransferUi.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/bt/fakes/FakeBtStack.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "ui/BluetoothScanDlg.h"

namespace {

using kvtest::GTestFailure;

// Counts the stack calls, and can hold an inquiry until the test lets it go.
class CountingStack : public kv::bt::fake::FakeBtStack {
public:
    // Atomic, since a search calls the stack from another thread than the one pumping the dialog:
    // a held inquiry blocks its caller while the test goes on firing timers.
    std::atomic<int> radioCalls{0};
    std::atomic<int> inquiries{0};
    // Must be set before the dialog opens; it is a plain flag that the search reads without the
    // mutex.
    bool gated = false;

    // Counts on entry, before the radios are known, so a search that finds no radio still counts
    // here while `inquiries` stays 0.
    std::vector<kv::bt::Radio> Radios() override {
        ++radioCalls;
        return FakeBtStack::Radios();
    }
    bool Inquire(const std::string& radioId, std::vector<kv::bt::FoundDevice>& out) override {
        if (gated) {
            // While waiting, the condition variable gives the mutex back, so Entered and Release
            // can take it from the test's thread. Because the wait tests m_released, a release
            // that comes before the wait is not lost.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_cv.notify_all();
            m_cv.wait(lock, [this] { return m_released; });
        }
        const bool r = FakeBtStack::Inquire(radioId, out);
        // Counted once the inquiry is over, so a held one shows in Entered() but not in this
        // number.
        ++inquiries;
        return r;
    }
    bool Entered() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }
    // The release stays in force: m_released is not cleared again, so a later gated inquiry on
    // this stack passes straight through.
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_released = false;
};

constexpr kv::bt::Address kFirst = 0x001A7DDA7113ULL;
constexpr kv::bt::Address kSecond = 0x00A0B1C2D3E4ULL;

void AddRadio(CountingStack& stack) {
    kv::bt::Radio r;
    r.id = "hci0";
    r.address = 0x0011223344AAULL;
    r.name = "pc";
    r.powered = true;
    stack.radios.push_back(r);
}

// The order fixes the device numbers the tests expect: index 0 is kFirst, index 1 kSecond. With
// `paired` set, connecting is expected to make no pairing request.
void AddDevices(CountingStack& stack, bool paired = false) {
    stack.devices.push_back({kFirst, "ABPM-100", paired});
    stack.devices.push_back({kSecond, "ABPM-200", paired});
}

CBluetoothScanDlg& Scan(CDialog& d) { return dynamic_cast<CBluetoothScanDlg&>(d); }
CListCtrl& List(CDialog& d) { return *static_cast<CListCtrl*>(d.GetDlgItem(IDC_BTSCAN_LIST)); }
bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
// The bar's own shown flag (the dialog itself is never on screen under the driver).
bool BarShown(CDialog& d) { return !d.GetDlgItem(IDC_BTSCAN_PROGRESS)->GetQWidget()->isHidden(); }

// Waits until the stack has seen `scans` searches and the last one has ended.
void WaitForScans(kv::ModalDriver& driver, CDialog& d, CountingStack& stack, int scans) {
    // Both halves are needed. The call count rises early in a search, so alone it would hold in
    // the middle of one; "not running" alone would hold before the search has begun. On a timeout
    // the ASSERT leaves only this helper, and the calling script goes on.
    ASSERT_TRUE(driver.PumpUntil([&] { return stack.radioCalls.load() >= scans && !Scan(d).IsScanRunning(); }));
}

struct Fixture {
    kvtest::TransferEnv env{false};
    // The order matters: members are destroyed in reverse, so the link, which is built with a
    // pointer to the stack, goes before it.
    CountingStack stack;
    CBluetoothLink link{&stack};
    Fixture() { kv::EnsureApplication(); }
};

// Zero shows that each byte keeps two digits, and 0x0102030405A0, whose bytes all differ, would
// betray a reversed order: it must read 01 first and a0 last.
TEST(BluetoothScanDlg, FormatAddressGivesSixLowerCaseBytesMostSignificantFirst) {
    const struct {
        BTH_ADDR address;
        const char16_t* text;
    } cases[] = {
        {0x001A7DDA7113ULL, u"00:1a:7d:da:71:13"},
        {0, u"00:00:00:00:00:00"},
        {0xFFFFFFFFFFFFULL, u"ff:ff:ff:ff:ff:ff"},
        {0x0102030405A0ULL, u"01:02:03:04:05:a0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBluetoothScanDlg::FormatAddress(c.address), CString(c.text)) << std::hex << c.address;
}

TEST(BluetoothScanDlg, WithoutRadioTheSearchEndsSilentlyWithScanEnabled) {
    Fixture f;
    kv::ModalDriver driver(GTestFailure());
    // The script is queued before the call that opens the dialog, because that call returns only
    // when the dialog has ended; the checks inside the script therefore run while it is open.
    driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), kvdev::Translate(u"Dialog Setting", u"IDS_USE_BLUETOOTH"));
        EXPECT_FALSE(Enabled(d, IDC_BTSCAN_CONNECT));
        WaitForScans(driver, d, f.stack, 1);
        EXPECT_TRUE(Enabled(d, IDC_BTSCAN_SCAN));
        EXPECT_FALSE(Enabled(d, IDC_BTSCAN_CONNECT));
        EXPECT_FALSE(BarShown(d));
        EXPECT_EQ(List(d).GetItemCount(), 0);
        EXPECT_EQ(f.stack.inquiries.load(), 0);
        EXPECT_FALSE(d.HasTimer(1));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    // Neither a row of the list nor the -1 used elsewhere for no device, so a write to `device` on
    // the cancelled path would show.
    int device = 7;
    EXPECT_FALSE(kvui::ChooseBluetoothDeviceWithScanDialog(&f.link, &device));
    EXPECT_EQ(device, 7);
    EXPECT_TRUE(driver.BoxTexts().empty());
}

TEST(BluetoothScanDlg, NothingFoundShowsTheMessageAndLeavesTheListEmpty) {
    const struct {
        const char* name;
        bool inquiryStarts;
    } cases[] = {{"no device answered", true}, {"inquiry cannot start", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        AddRadio(f.stack);
        f.stack.inquiryStarts = c.inquiryStarts;
        kv::ModalDriver driver(GTestFailure());
        driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
            WaitForScans(driver, d, f.stack, 1);
            // The message box was shown and answered while the helper pumped events: this dialog's
            // script has been taken already, and the box is the only other expectation.
            EXPECT_EQ(driver.Pending(), 0u);
            EXPECT_EQ(List(d).GetItemCount(), 0);
            EXPECT_TRUE(Enabled(d, IDC_BTSCAN_SCAN));
            EXPECT_FALSE(BarShown(d));
            EXPECT_FALSE(d.HasTimer(1));
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        driver.ExpectMessageBox(kvdev::Translate(u"Message Setting", u"IDS_NOTFOUNDDEVICE"), IDOK);
        // Opened directly and not through ChooseBluetoothDeviceWithScanDialog, so that m_nDevice
        // can be read after the cancel.
        CBluetoothScanDlg dlg;
        dlg.m_pLink = &f.link;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_nDevice, -1);
    }
}

TEST(BluetoothScanDlg, ListsTheDevicesAndConnectsTheClickedOne) {
    Fixture f;
    AddRadio(f.stack);
    AddDevices(f.stack);
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
        WaitForScans(driver, d, f.stack, 1);
        CListCtrl& list = List(d);
        ASSERT_EQ(list.GetItemCount(), 2);
        const struct {
            const char16_t* number;
            const char16_t* name;
            const char16_t* address;
        } rows[] = {{u"1", u"ABPM-100", u"00:1a:7d:da:71:13"}, {u"2", u"ABPM-200", u"00:a0:b1:c2:d3:e4"}};
        // The visible number counts from 1, the item data from 0; the chosen device is reported in
        // the second way, so clicking row 1 below yields device 1, shown as "2".
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(list.GetItemText(i, 0), CString(rows[i].number));
            EXPECT_EQ(list.GetItemText(i, 1), CString(rows[i].name));
            EXPECT_EQ(list.GetItemText(i, 2), CString(rows[i].address));
            EXPECT_EQ(list.GetItemData(i), static_cast<DWORD_PTR>(i));
        }
        EXPECT_FALSE(BarShown(d));
        EXPECT_EQ(static_cast<CProgressCtrl*>(d.GetDlgItem(IDC_BTSCAN_PROGRESS))->GetPos(), 99);
        EXPECT_TRUE(Enabled(d, IDC_BTSCAN_SCAN));
        EXPECT_FALSE(Enabled(d, IDC_BTSCAN_CONNECT));
        EXPECT_FALSE(kv::ClickDlgButton(&d, IDC_BTSCAN_CONNECT));

        list.ClickItem(1);
        EXPECT_TRUE(Enabled(d, IDC_BTSCAN_CONNECT));
        // An index of -1 stands for a click beside the rows; it must drop the selection and
        // disable Connect again.
        list.ClickItem(-1);
        EXPECT_FALSE(Enabled(d, IDC_BTSCAN_CONNECT));
        list.ClickItem(1);
        ASSERT_TRUE(kv::ClickDlgButton(&d, IDC_BTSCAN_CONNECT));
        EXPECT_TRUE(driver.PumpUntil([&] { return d.IsEnded(); }));
    });
    int device = -1;
    EXPECT_TRUE(kvui::ChooseBluetoothDeviceWithScanDialog(&f.link, &device));
    EXPECT_EQ(device, 1);
    EXPECT_TRUE(f.link.HasSocket());
    EXPECT_EQ(f.link.GetConnectedDevice(), 1);
    // The device was added unpaired, so exactly one pairing request goes out, and it names the
    // clicked device, not the first in the list.
    ASSERT_EQ(f.stack.pairRequests.size(), 1u);
    EXPECT_EQ(f.stack.pairRequests[0].address, kSecond);
    EXPECT_EQ(f.stack.pairRequests[0].pin, "3185");
    EXPECT_EQ(f.stack.connectRequests, std::vector<kv::bt::Address>{kSecond});
}

TEST(BluetoothScanDlg, DoubleClickConnectsAPairedDeviceWithoutPasskey) {
    Fixture f;
    AddRadio(f.stack);
    AddDevices(f.stack, true);
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
        WaitForScans(driver, d, f.stack, 1);
        List(d).DoubleClickItem(0);
        EXPECT_TRUE(driver.PumpUntil([&] { return d.IsEnded(); }));
    });
    CBluetoothScanDlg dlg;
    dlg.m_pLink = &f.link;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDevice, 0);
    // The stack reports the device as paired, so the link goes straight to the socket: no pairing
    // request, one connection request.
    EXPECT_TRUE(f.stack.pairRequests.empty());
    EXPECT_EQ(f.stack.connectRequests, std::vector<kv::bt::Address>{kFirst});
}

TEST(BluetoothScanDlg, FailedConnectionShowsTheMessageAndSearchesAgain) {
    const struct {
        const char* name;
        bool pairs;
        bool connects;
        // Connection requests the stack must have seen: a refused pairing stops before the socket
        // is tried, giving 0; a refused socket has been asked for once, giving 1.
        size_t connectCalls;
    } cases[] = {{"pairing refused", false, true, 0}, {"socket refused", true, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        AddRadio(f.stack);
        AddDevices(f.stack);
        f.stack.pairingSucceeds = c.pairs;
        f.stack.connectSucceeds = c.connects;
        kv::ModalDriver driver(GTestFailure());
        driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
            WaitForScans(driver, d, f.stack, 1);
            List(d).ClickItem(0);
            ASSERT_TRUE(kv::ClickDlgButton(&d, IDC_BTSCAN_CONNECT));
            // The message, then a second search started by the dialog itself.
            WaitForScans(driver, d, f.stack, 2);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(f.stack.inquiries.load(), 2);
            EXPECT_EQ(List(d).GetItemCount(), 2);
            // The list answers clicks again.
            List(d).ClickItem(1);
            EXPECT_TRUE(Enabled(d, IDC_BTSCAN_CONNECT));
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        driver.ExpectMessageBox(kvdev::Translate(u"ZuvezOvev", u"IDS_BTH_CLOSED"), IDOK);
        int device = -1;
        EXPECT_FALSE(kvui::ChooseBluetoothDeviceWithScanDialog(&f.link, &device));
        EXPECT_EQ(device, -1);
        EXPECT_FALSE(f.link.HasSocket());
        EXPECT_EQ(f.stack.connectRequests.size(), c.connectCalls);
    }
}

TEST(BluetoothScanDlg, ProgressClimbsWrapsAndCancelEndsARunningSearch) {
    Fixture f;
    AddRadio(f.stack);
    AddDevices(f.stack);
    f.stack.gated = true;
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
        // Whatever fails below, the held inquiry must end for the dialog to go.
        struct ReleaseAtEnd {
            CountingStack& s;
            ~ReleaseAtEnd() { s.Release(); }
        } release{f.stack};
        ASSERT_TRUE(driver.PumpUntil([&] { return f.stack.Entered() && d.HasTimer(1); }));
        EXPECT_EQ(d.TimerInterval(1), 100u);
        EXPECT_TRUE(BarShown(d));
        EXPECT_FALSE(Enabled(d, IDC_BTSCAN_SCAN));
        auto* bar = static_cast<CProgressCtrl*>(d.GetDlgItem(IDC_BTSCAN_PROGRESS));
        // Positions follow the ticks up to 100, the 101st puts the bar back to 0 and the climb
        // starts over, so tick 103 stands at 2.
        const struct {
            int ticks;  // timer ticks so far
            int pos;
        } steps[] = {{1, 1}, {50, 50}, {100, 100}, {101, 0}, {103, 2}};
        int fired = 0;
        for (const auto& s : steps) {
            while (fired < s.ticks) {
                ASSERT_TRUE(kv::FireTimer(&d, 1));
                ++fired;
            }
            EXPECT_EQ(bar->GetPos(), s.pos) << "after " << s.ticks << " ticks";
        }
        // Cancel does not wait for the inquiry.
        ASSERT_TRUE(kv::ClickDlgButton(&d, IDCANCEL));
        EXPECT_TRUE(d.IsEnded());
    });
    {
        // The inner scope destroys the dialog before the counts are read. That cannot finish until
        // the held inquiry has ended, so the inquiry is sure to be counted by then.
        CBluetoothScanDlg dlg;
        dlg.m_pLink = &f.link;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_nDevice, -1);
    }
    // The search ended without a message and without touching the window.
    EXPECT_EQ(f.stack.inquiries.load(), 1);
    EXPECT_TRUE(driver.BoxTexts().empty());
}

TEST(BluetoothScanDlg, WithoutLinkScanEndsAtOnce) {
    Fixture f;
    // With a radio and devices present, an empty list and a radio count of 0 can come only from
    // the missing link.
    AddRadio(f.stack);
    AddDevices(f.stack);
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_BLUETOOTH_SCAN, [&](CDialog& d) {
        // No search is posted without a link; a Scan by hand ends at once.
        ASSERT_TRUE(kv::ClickDlgButton(&d, IDC_BTSCAN_SCAN));
        ASSERT_TRUE(driver.PumpUntil([&] { return !Scan(d).IsScanRunning() && Enabled(d, IDC_BTSCAN_SCAN); }));
        EXPECT_EQ(List(d).GetItemCount(), 0);
        EXPECT_FALSE(BarShown(d));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    CBluetoothScanDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(f.stack.radioCalls.load(), 0);
    EXPECT_TRUE(driver.BoxTexts().empty());
}

}  // namespace
