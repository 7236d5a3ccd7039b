// The transfer dialogs through the modal driver: user slot, device status and
// the progress dialog's reading of the shared progress state.
#include <gtest/gtest.h>

#include <atomic>

#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "ui/TransferDialogs.h"
#include "ui/tests/TransferE2E.h"

namespace {

using kvtest::GTestFailure;

TEST(ChooseUserDlg, OffersTheThreeUsersAndAllAndReturnsTheSlot) {
    kvtest::TransferEnv env(false);
    kv::EnsureApplication();
    // choose is the zero-based row of the combo box and expected the slot counted from 1, so the
    // fourth row, all users, gives 4.
    const struct {
        int choose;  // -1: leave the preselection
        int expected;
    } cases[] = {{-1, 1}, {1, 2}, {2, 3}, {3, 4}};
    for (const auto& c : cases) {
        kv::ModalDriver driver(GTestFailure());
        // Registered before DoModal, which does not return until this handler has ended the
        // dialog.
        driver.ExpectDialog(IDD_CHOOSE_USER, [&](CDialog& d) {
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_USER_COMBO));
            ASSERT_NE(combo, nullptr);
            ASSERT_EQ(combo->GetCount(), 4);
            CString text;
            combo->GetLBText(3, text);
            EXPECT_EQ(text, kvdev::Translate(u"Menu Setting", u"IDS_ALLUSER"));
            combo->GetLBText(0, text);
            EXPECT_EQ(text, kvdev::Translate(u"Menu Setting", u"IDS_USER1"));
            // The first user is preselected, which is why the case that chooses nothing expects
            // slot 1.
            EXPECT_EQ(combo->GetCurSel(), 0);
            EXPECT_EQ(d.GetWindowText(), kvdev::Translate(u"Message Setting", u"IDS_USER"));
            if (c.choose >= 0)
                combo->Choose(c.choose);
            kv::ClickDlgButton(&d, IDOK);
        });
        CChooseUserDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Read when the dialog has already ended, so the choice must have been taken from the
        // combo box while it still existed.
        EXPECT_EQ(dlg.GetChoice(), c.expected);
    }
}

TEST(DeviceStatusDlg, RowsSelectionAndTheRefusalWithoutOne) {
    kvtest::TransferEnv env(false);
    kv::EnsureApplication();
    {
        kv::ModalDriver driver(GTestFailure());
        driver.ExpectDialog(IDD_DEVICE_STATUS, [&](CDialog& d) {
            auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_STATUS_LIST));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(list->GetItemText(0, 0), kvdev::Translate(u"Global Setting", u"IDS_TRE_PRESSURE"));
            EXPECT_EQ(list->GetItemText(1, 0), kvdev::Translate(u"Dialog Setting", u"IDS_PATIENT_TUTELAGE"));
            // Searching from -1 starts before the first row, so 0 means that the first row is
            // selected from the beginning.
            EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
            // A double click both selects the row and confirms; no button is pressed, yet DoModal
            // returns IDOK and the result is the zero-based row 1.
            list->DoubleClickItem(1);
        });
        CDeviceStatusDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetResult(), 1);
    }
    {
        kv::ModalDriver driver(GTestFailure());
        driver.ExpectDialog(IDD_DEVICE_STATUS, [&](CDialog& d) {
            auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_STATUS_LIST));
            // A state of 0 under the selection mask takes the preselection away, leaving the list
            // with nothing chosen.
            list->SetItemState(0, 0, LVIS_SELECTED);
            kv::ClickDlgButton(&d, IDOK);
            // After the message the dialog stays open for another try, so the handler has to
            // cancel it for DoModal to return.
            EXPECT_FALSE(d.IsEnded());
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        // The box comes up while the dialog's handler is still running, inside the click on OK.
        driver.ExpectMessageBox(kvdev::Translate(u"Message Setting", u"IDS_PLEASE_CHOOSE"), IDOK);
        CDeviceStatusDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

using ProgressRig = kvtest::MainWindow;

TEST(TransferProgressDlg, FollowsTheStateAndOpensTheSavedCase) {
    kvtest::TransferEnv env(false);
    ProgressRig rig;
    // No worker thread runs here. The test plays the worker by setting this flag and the shared
    // progress values between timer ticks.
    std::atomic<bool> workerDone{false};
    // opened is how often the main window is told to open a case: only a download that was saved
    // does so. An upload reaches the same final state but has no case to show.
    const struct {
        const char* name;
        BYTE download;
        int finalState;
        bool workerEnds;
        int opened;
    } cases[] = {
        {"download saved", 1, PROGRESS_SAVED, false, 1},
        {"upload finished", 0, PROGRESS_SAVED, false, 0},
        {"ended with an error", 1, PROGRESS_ENDED, false, 0},
        {"worker gone without a final state", 1, PROGRESS_RUNNING, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rig, the flag and the progress values outlive a single case, so they are put back
        // before the next dialog.
        rig.main.count = 0;
        workerDone = false;
        env.config->m_nTransferGate = 0;
        g_progressState = PROGRESS_NOT_STARTED;
        g_progressPercent = 0;
        g_progressText = u"Starting";
        kv::ModalDriver driver(GTestFailure());
        driver.ExpectDialog(IDD_TRANSFER_PROGRESS, [&](CDialog& d) {
            auto* bar = static_cast<CProgressCtrl*>(d.GetDlgItem(IDC_TRANSFER_PROGRESS));
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(env.config->m_nTransferGate.load(), 1) << "the worker is released once the dialog is up";
            EXPECT_EQ(d.GetDlgItem(IDCANCEL)->GetWindowText(), kvdev::Translate(u"Message Setting", u"IDS_CANCEL"));
            // The dialog polls the shared state on timer 1. The test fires that timer itself, so
            // each step is seen without waiting for real time.
            ASSERT_TRUE(d.HasTimer(1));
            EXPECT_EQ(d.TimerInterval(1), 20u);

            // Before the worker has started the percentage is ignored: the bar stays at 0 with 37
            // set, though the caption already shows the text.
            g_progressPercent = 37;
            kv::FireTimer(&d, 1);
            EXPECT_EQ(bar->GetPos(), 0);
            EXPECT_EQ(d.GetWindowText(), CString(u"Starting"));

            g_progressState = PROGRESS_RUNNING;
            g_progressText = u"Downloading";
            kv::FireTimer(&d, 1);
            EXPECT_EQ(bar->GetPos(), 37);
            EXPECT_EQ(d.GetWindowText(), CString(u"Downloading"));

            // A question is open: bar and caption stay.
            g_progressState = PROGRESS_ASKING;
            g_progressPercent = 90;
            g_progressText = u"Asking";
            kv::FireTimer(&d, 1);
            EXPECT_EQ(bar->GetPos(), 37);
            EXPECT_EQ(d.GetWindowText(), CString(u"Downloading"));

            g_progressState = c.finalState;
            g_progressPercent = 100;
            // Saved alone does not end the dialog, because the worker may have more users to
            // transfer. The closing timer is started only once the worker is done as well.
            if (c.finalState == PROGRESS_SAVED) {
                // The first user's case is saved while the worker goes on.
                kv::FireTimer(&d, 1);
                EXPECT_FALSE(d.IsEnded());
                EXPECT_FALSE(d.HasTimer(2));
                EXPECT_EQ(bar->GetPos(), 100);
                workerDone = true;
            }
            // The state stays at running here, so the flag is the only sign of the end; without
            // looking at it the dialog would stay open for good.
            if (c.workerEnds)
                workerDone = true;
            // The tick that notices the end. After an error the dialog closes at once, even though
            // the worker's flag is still false.
            kv::FireTimer(&d, 1);
            if (c.finalState == PROGRESS_SAVED) {
                EXPECT_FALSE(d.IsEnded()) << "the full bar stays for a moment";
                EXPECT_EQ(bar->GetPos(), 100);
                ASSERT_TRUE(d.HasTimer(2));
                EXPECT_EQ(d.TimerInterval(2), 500u);
                // The second timer closes the dialog, half a second after the bar was full.
                kv::FireTimer(&d, 2);
            }
            EXPECT_TRUE(d.IsEnded());
        });
        CTransferProgressDlg dlg;
        dlg.m_bDownload = c.download;
        dlg.SetPercentPtr(&g_progressPercent);
        dlg.SetStatePtr(&g_progressState);
        dlg.SetTextPtr(&g_progressText);
        dlg.SetWorker(nullptr, &workerDone);
        // The four endings share this return value, so the caller cannot tell success from failure
        // by it.
        EXPECT_EQ(dlg.DoModal(), 5);
        // Lets queued events reach the main window before its count is compared.
        kv::ProcessPendingEvents();
        EXPECT_EQ(rig.main.count, c.opened);
    }
}

TEST(TransferProgressDlg, CancelRaisesTheTransferCancelAndCloses) {
    kvtest::TransferEnv env(false);
    ProgressRig rig;
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, [&](CDialog& d) {
        g_progressState = PROGRESS_RUNNING;
        kv::FireTimer(&d, 1);
        // Shows that the cancel flag was clear until the click, so the check after DoModal is
        // about the button.
        EXPECT_FALSE(kvdev::TransferCancelled());
        kv::ClickDlgButton(&d, IDCANCEL);
        EXPECT_TRUE(d.IsEnded());
    });
    CTransferProgressDlg dlg;
    // Only the state is connected. The dialog has to handle a tick in the running state without
    // percentage, text or worker.
    dlg.SetStatePtr(&g_progressState);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(kvdev::TransferCancelled());
    kv::ProcessPendingEvents();
    // Checked after pumping, so a queued request to open a case would have been counted.
    EXPECT_EQ(rig.main.count, 0);
}

}  // namespace
