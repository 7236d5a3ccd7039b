// The HV9 download from the menu command to the case files, headless: the
// recorder simulator on a pseudo-terminal mapped as the second COM port, the
// progress dialog and the message boxes answered by the modal driver, the
// clock fixed (7 March 2026, 14:05:30). The files are read back by the HV9
// case loader and compared with what the simulator sent.
#include <gtest/gtest.h>

#include <memory>

#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "controller/DeviceController.h"
#include "device/DeviceIdentity.h"
#include "device/TransferUi.h"
#include "device/tests/DeviceTestRigs.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "tools/recsim/Hv9Sim.h"
#include "ui/KvdDoc.h"
#include "ui/TransferDialogs.h"
#include "ui/tests/TransferE2E.h"

namespace {

namespace sim = recsim::hv9;

using kvtest::DeadPty;
using kvtest::FamilyBuild;
using kvtest::MainWindow;

// Polls the progress dialog as its timer does until the download is saved;
// then, once the worker is through, the dialog's last tick and its
// half-second timer that lets the user see the full bar.
kv::ModalDriver::DialogScript RunProgressToTheEnd(kv::ModalDriver& driver, bool& ended) {
    return [&driver, &ended](CDialog& d) {
        const bool saved = driver.PumpUntil(
            [&d] {
                if (g_progressState.load() == PROGRESS_SAVED)
                    return true;
                kv::FireTimer(&d, 1);
                return d.IsEnded();
            },
            60000);
        if (saved && !d.IsEnded()) {
            driver.PumpUntil([] { return false; }, 300);
            kv::FireTimer(&d, 1);
            kv::FireTimer(&d, 2);
        }
        ended = d.IsEnded();
    };
}

CString T(const char16_t* section, const char16_t* key) { return kvdev::Translate(section, key); }

void ExpectReadings(const CString& path, const std::vector<sim::Reading>& sent) {
    CDeviceControllerHV9 loader;
    loader.SetCasePath(path);
    ASSERT_TRUE(loader.LoadCase()) << path.ToUtf8();
    ASSERT_EQ(loader.allReadings.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        const BpReading& r = loader.allReadings[i];
        const bool measured = sent[i].error == 0;
        EXPECT_EQ(r.systolic, measured ? sent[i].systolic : 0) << i;
        EXPECT_EQ(r.diastolic, measured ? sent[i].diastolic : 0) << i;
        EXPECT_EQ(r.errorCode, sent[i].error) << i;
        EXPECT_EQ((std::array<int, 5>{r.year, r.month, r.day, r.hour, r.minute}),
                  (std::array<int, 5>{sent[i].year, sent[i].month, sent[i].day, sent[i].hour, sent[i].minute}))
            << i;
    }
}

}  // namespace

TEST(Hv9DownloadEndToEnd, FromTheMenuCommandToTheCaseFiles) {
    FamilyBuild build(MODEL_HV9);
    MainWindow window;
    DeadPty dead;
    sim::Options opt;
    opt.recording = sim::Recording::Generate(18, 2026, 3, 6, 20, 0);
    opt.recording.own = sim::Recording::Generate(1, 2026, 3, 1, 7, 30).readings;
    opt.extended = true;
    opt.recording.patient.name = "Li Wei";
    sim::PtySimulator recorder(opt);
    ASSERT_TRUE(recorder.Start()) << recorder.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());

    bool progressEnded = false;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    const CString folder = build.cfg->m_strPatientFilePath;
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_MSG_FINISH") + u"\r\n" + folder, IDOK);

    CKvdDoc doc;
    doc.OnDownload();
    kv::ProcessPendingEvents();
    EXPECT_TRUE(progressEnded);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);

    const CString recording = folder + u"/Blood pressure recording/20260307140530.kvc";
    ExpectReadings(recording, opt.recording.readings);
    ExpectReadings(folder + u"/2026/3.kvc", opt.recording.own);
    EXPECT_EQ(kvtest::IniValue(recording, u"PATIENT DATA", u"Name"), u"Li Wei");
    EXPECT_EQ(recorder.Seen().patientRequests, 1);
}
