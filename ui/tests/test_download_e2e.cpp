// The download command from the menu to the opened case, headless: the
// recorder simulator on a pseudo-terminal mapped as a COM port, every dialog
// and message box answered by the modal driver, the clock fixed.
#include <gtest/gtest.h>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "device/DeviceIdentity.h"
#include "device/ProtocolBase.h"
#include "device/ProtocolFactory.h"
#include "device/TransferUi.h"
#include "device/tests/DeviceTestRigs.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "tools/recsim/R4Model.h"
#include "ui/KvdDoc.h"
#include "ui/PreferenceDlgs.h"
#include "ui/TransferDialogs.h"
#include "ui/TransferSession.h"
#include "ui/tests/TransferE2E.h"

namespace {

using kvtest::GTestFailure;

using kvtest::MainWindow;
using kvtest::RunProgressToTheEnd;
using kvtest::SavedText;

// One user digit after a zero, then the fixed clock as yymmddhhmm: user 1 gives 012603071405.kvc.
// It holds for users 1 to 9.
std::string CaseName(int user) { return "0" + std::to_string(user) + "2603071405.kvc"; }

TEST(DownloadCommand, FromTheMenuToTheOpenedCase) {
    kvtest::TransferEnv env(false);
    MainWindow window;
    r4sim::Options opt;
    opt.recording = r4sim::Recording::FromFile(std::string(KORVELD_SOURCE_DIR) + "/tools/recsim/r4-readings.txt");
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    kvtest::NoHid noUsb;
    // The simulator must already be running here, since the path of its terminal is what COM7 is
    // mapped to.
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    // With 1 the command first asks for the link, hence the first dialog script below. The tests
    // that set 0 expect no such dialog.
    env.config->m_bShowSelectDevice = 1;
    env.config->m_bUseBluetooth = 0;

    bool progressEnded = false;
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(213, [](CDialog& d) {
        kv::ClickDlgButton(&d, CSetLinkWayDlg::IDC_LINK_USB);
        kv::ClickDlgButton(&d, IDOK);
    });
    driver.ExpectDialog(IDD_CHOOSE_USER, [](CDialog& d) {
        // Choosing entry 3 downloads users 1 to 3, which is why three saved messages and three
        // files follow.
        static_cast<CComboBox*>(d.GetDlgItem(IDC_USER_COMBO))->Choose(3);
        kv::ClickDlgButton(&d, IDOK);
    });
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    for (int user = 1; user <= 3; ++user)
        driver.ExpectMessageBox(SavedText(env, CaseName(user)), IDOK);

    CKvdDoc doc;
    ASSERT_NE(doc.m_pController, nullptr);
    doc.OnDownload();
    // Messages still queued for the main window are delivered here; its count is only meaningful
    // afterwards.
    kv::ProcessPendingEvents();

    EXPECT_TRUE(progressEnded);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(window.main.count, 1) << "the new case is opened";
    // The order matters in this comparison: the files must be listed by user.
    EXPECT_EQ(env.CaseFiles(), (std::vector<std::string>{CaseName(1), CaseName(2), CaseName(3)}));
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    EXPECT_EQ(g_progressPercent.load(), 100);

    // The cases read back through the family's controller as the recorder held them.
    for (int user = 1; user <= 3; ++user) {
        SCOPED_TRACE(user);
        // The recording counts users from 0, the case names from 1.
        const auto& sent = opt.recording.users[static_cast<size_t>(user - 1)];
        CDeviceControllerR4 loader;
        loader.SetCasePath(env.CasePath(CaseName(user)));
        ASSERT_TRUE(loader.LoadCase());
        ASSERT_EQ(loader.allReadings.size(), sent.size());
        // The equal sizes together with the first and last readings would reveal a lost or shifted
        // reading without comparing each one.
        EXPECT_EQ(loader.allReadings.front().systolic, sent.front().systolic);
        EXPECT_EQ(loader.allReadings.back().diastolic, sent.back().diastolic);
        EXPECT_EQ(loader.allReadings.back().minute, sent.back().minute);
        // The header's start must come from the first reading, not from the time of the download.
        EXPECT_EQ(loader.header.YearBegin, sent.front().year);
        EXPECT_EQ(loader.header.HourBegin, sent.front().hour);
    }
}

TEST(DownloadCommand, TheRetryQuestionOfTheProbeIsAnsweredWhileTheWindowStaysAlive) {
    kvtest::TransferEnv env(false);
    MainWindow window;
    r4sim::Options opt;
    opt.recording = r4sim::Recording::Generate(2);
    // The recorder starts out mute, so the probe finds nothing and has to ask.
    opt.faults.silent = true;
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    env.config->m_bShowSelectDevice = 0;

    bool progressEnded = false;
    kv::ModalDriver driver(GTestFailure());
    // The probe runs on a thread of its own; its question reaches the user
    // through the window's thread, which keeps serving events meanwhile.
    int deliveredBeforeTheQuestion = -1;
    driver.ExpectMessageBox([&](const kv::MessageBoxCall& call) {
        EXPECT_EQ(call.text, kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL"));
        deliveredBeforeTheQuestion = window.main.count;
        // The simulator has to answer again before Retry is returned, or the next probe would fail
        // as well.
        sim.SetSilent(false);  // the user switches the recorder on
        return IDRETRY;
    });
    // OK without choosing keeps the entry the dialog preselects, which here yields user 1 alone.
    driver.ExpectDialog(IDD_CHOOSE_USER, [](CDialog& d) { kv::ClickDlgButton(&d, IDOK); });
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    driver.ExpectMessageBox(SavedText(env, CaseName(1)), IDOK);
    CKvdDoc doc;
    // A message already queued for the window is delivered while the probe
    // walks the ports, before its question comes.
    window.main.PostMessage(WM_OPENDATA);
    doc.OnDownload();
    kv::ProcessPendingEvents();
    EXPECT_EQ(deliveredBeforeTheQuestion, 1);
    EXPECT_TRUE(progressEnded);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{CaseName(1)});
    // One is the message posted by the test, the other the opening of the new case.
    EXPECT_EQ(window.main.count, 2);
}

TEST(DownloadCommand, ARecorderThatSetsTheOneUserFlagIsDownloadedWithoutTheUserQuestion) {
    kvtest::TransferEnv env(false);
    MainWindow window;
    r4sim::Options opt;
    opt.recording = r4sim::Recording::Generate(3);
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    env.config->m_bShowSelectDevice = 0;
    env.config->m_bUseBluetooth = 0;
    // This is a global, set before the command and cleared right after it, so that later tests get
    // the user question again.
    g_bSkipUserChoice = 1;

    bool progressEnded = false;
    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    driver.ExpectMessageBox(SavedText(env, CaseName(1)), IDOK);
    CKvdDoc doc;
    doc.OnDownload();
    g_bSkipUserChoice = 0;
    kv::ProcessPendingEvents();
    EXPECT_TRUE(progressEnded);
    EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{CaseName(1)});
    EXPECT_EQ(window.main.count, 1);
    // One user asked for: the wake-up byte of user 1 at the transfer speed.
    const auto got = sim.ReceivedBytes();
    ASSERT_FALSE(got.empty());
    // Only the last byte is compared, because the list also holds what was sent earlier in the
    // session. Nothing may follow the request for user 1.
    EXPECT_EQ(got.back().byte, 0x11);
}

TEST(DownloadCommand, CancelInTheProgressDialogEndsTheTransferAndOpensNothing) {
    kvtest::TransferEnv env(false);
    MainWindow window;
    r4sim::Options opt;
    // A large recording leaves time for Cancel to arrive while the transfer is still running.
    opt.recording = r4sim::Recording::Generate(255);
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    env.config->m_bShowSelectDevice = 0;

    kv::ModalDriver driver(GTestFailure());
    driver.ExpectDialog(IDD_CHOOSE_USER, [](CDialog& d) { kv::ClickDlgButton(&d, IDOK); });
    std::chrono::steady_clock::time_point cancelled{};
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, [&](CDialog& d) {
        // Into the readings: past the wait for the echo.
        EXPECT_TRUE(driver.PumpUntil(
            [&] {
                // The timer is fired by hand to give the dialog its ticks while the worker moves
                // the percentage. If 3 percent is not reached in 20 seconds, the non-fatal check
                // lets the script go on to Cancel, so the dialog still ends.
                kv::FireTimer(&d, 1);
                return g_progressPercent.load() >= 3;
            },
            20000));
        cancelled = std::chrono::steady_clock::now();
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    CKvdDoc doc;
    doc.OnDownload();
    // The command returns once the worker is gone: within a second of Cancel.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(1000));
    // A cancelled transfer must end in this state and not in PROGRESS_SAVED, which the finished
    // downloads reach.
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    kv::ProcessPendingEvents();
    EXPECT_EQ(window.main.count, 0);
    EXPECT_TRUE(env.CaseFiles().empty());
    EXPECT_EQ(sim.BlocksSent(), 0);
}

// A protocol of the newer recorders, for a recorder found by its identity answer.
struct NewRecorderProtocol : CProtocolBase {
    // Being static, it can be registered as a plain function that makes a new protocol object.
    static CProtocolBase* Make() { return new NewRecorderProtocol(); }
};

TEST(DownloadCommand, ADeviceCodeOutsideTheFamilyEndsTheCommand) {
    kvtest::TransferEnv env(false);
    // The registry outlives the test, so the former maker is kept and put back once the command
    // has run.
    const auto previous = kvdev::RegisterProtocol(kvdev::ProtocolKind::NEW, &NewRecorderProtocol::Make);
    MainWindow window;
    kvtest::HidRecorder usb({'A', 0, 0x20, 3, 0});
    kvtest::ComPortsOnly none;
    env.config->m_bShowSelectDevice = 0;
    kv::ModalDriver driver(GTestFailure());
    // This box is the only thing expected: the command must stop before the user question and the
    // progress dialog.
    driver.ExpectMessageBox(kvdev::Translate(u"ZuvezOvev", u"IDS_DEVICE_ERROR"), IDOK);
    CKvdDoc doc;
    doc.OnDownload();
    kvdev::RegisterProtocol(kvdev::ProtocolKind::NEW, previous);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_TRUE(env.CaseFiles().empty());
}

TEST(DownloadCommand, DeviceCodesAcceptedPerFamily) {
    // Most rows sit on the edge of a family's range: R4 takes 65 and 79 but refuses 64 and 80. HV9
    // takes 15 and 81 but not 16, so its codes are not one unbroken range.
    const struct {
        int model, code;
        bool accepted;
    } rows[] = {
        {MODEL_R4, 65, true}, {MODEL_R4, 79, true},   {MODEL_R4, 64, false},  {MODEL_R4, 80, false},
        {MODEL_R2, 64, false}, {MODEL_R2, 49, true},  {MODEL_ZW42X, 31, true}, {MODEL_ZW42X, 30, false},
        {MODEL_HV9, 15, true}, {MODEL_HV9, 81, true}, {MODEL_HV9, 16, false}, {MODEL_TQ7, 17, true},
        {MODEL_R2X, 47, true}, {MODEL_R2X, 48, false}, {MODEL_R4Y, 200, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(kvui::DeviceCodeAccepted(r.model, r.code), r.accepted) << r.model << " " << r.code;
}

}  // namespace

namespace {

// A protocol whose upload ends as told.
struct UploadOutcome : CProtocolBase {
    int result = 1;
    int Upload(int) override { return result; }
};

TEST(UploadWorker, AFailedOrCancelledUploadIsNeverShownAsFinished) {
    // The failed and the cancelled upload both return 0. Only the failure shows a box, so the
    // worker cannot judge by the result alone.
    const struct {
        const char* name;
        int result;
        bool cancelled;
        int boxes;
        int percent;
    } cases[] = {
        {"finished", 1, false, 0, 100},
        {"failed", 0, false, 1, 0},
        {"cancelled", 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TransferEnv env(false);
        g_nModelType = MODEL_R2;
        kv::ModalDriver driver(GTestFailure());
        if (c.boxes)
            driver.ExpectMessageBox(kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_ERROR"), IDOK);
        CDeviceControllerR2 controller;
        auto* protocol = new UploadOutcome();
        protocol->result = c.result;
        controller.protocol = protocol;
        // The gate is closed as for a running transfer; the worker must have it back at 0 when it
        // ends, whatever the outcome.
        env.config->m_nTransferGate = 1;
        if (c.cancelled) {
            // The thread captures nothing, so it can run detached without reaching into this
            // scope.
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                kvdev::CancelTransfer();
            }).detach();
        }
        // The finished row leaves 100 behind, which would otherwise spoil the 0 expected of the
        // rows after it.
        g_progressPercent = 0;
        // Results are 0 or 1, so -1 marks a worker still running. It is atomic because the worker
        // writes it while this thread polls.
        std::atomic<int> ended{-1};
        std::thread worker([&] { ended = kvui::UploadThreadProc(&controller); });
        // This thread keeps serving events while the worker runs, so the box of the failed row can
        // be answered. Joining first would stop that.
        EXPECT_TRUE(driver.PumpUntil([&] { return ended.load() >= 0; }, 5000));
        worker.join();
        g_nModelType = KORVELD_MODEL_TYPE;
        EXPECT_EQ(ended.load(), c.result);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        EXPECT_EQ(g_progressPercent.load(), c.percent);
        EXPECT_EQ(env.config->m_nTransferGate.load(), 0);
        delete controller.protocol;
        // The test frees the protocol itself, so the pointer is cleared before the controller goes
        // out of scope.
        controller.protocol = nullptr;
    }
}

}  // namespace
