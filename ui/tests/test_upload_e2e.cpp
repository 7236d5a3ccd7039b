// The upload command from the menu to the recorder, headless: the family's
// recorder simulator on a pseudo-terminal mapped as a COM port decodes what
// arrives with its own decoder, every dialog and message box is answered by
// the modal driver, the clock is fixed (7 March 2026, 14:05:30).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "controller/DeviceController.h"
#include "device/DeviceIdentity.h"
#include "device/TransferUi.h"
#include "device/tests/DeviceTestRigs.h"
#include "device/tests/TransferTestEnv.h"
#include "device/upload/UploadDialogs.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "tools/recsim/Hv9Sim.h"
#include "ui/KvdDoc.h"
#include "ui/TransferDialogs.h"

using namespace kvupload;

namespace {

// A family's build with its own settings object in the test's folder.
class FamilyBuild {
public:
    explicit FamilyBuild(int family) : m_model(g_nModelType), m_code(g_nDeviceCode), m_version(g_nProtocolVersion) {
        g_nModelType = family;
        g_nDeviceCode = 0;
        g_nProtocolVersion = 0;
        SetAppDirectoryOverride(env.config->m_strAppDir);
        cfg.reset(CreateConfigManager(family));
        cfg->m_strAppDir = env.config->m_strAppDir;
        cfg->m_strPatientFilePath = env.config->m_strPatientFilePath;
        cfg->m_strCurrentConfig = u"tester";
        cfg->m_bShowSelectDevice = 0;
        cfg->m_bUseBluetooth = 0;
        m_saved = g_pConfig;
        g_pConfig = cfg.get();
    }
    ~FamilyBuild() {
        g_pConfig = m_saved;
        SetAppDirectoryOverride(CString());
        g_nModelType = m_model;
        g_nDeviceCode = m_code;
        g_nProtocolVersion = m_version;
    }
    kvtest::TransferEnv env{false};
    std::unique_ptr<CConfigManager> cfg;

private:
    int m_model, m_code, m_version;
    CConfigManager* m_saved = nullptr;
};

struct MainWindow {
    MainWindow() {
        kv::EnsureApplication();
        main.Create(nullptr, u"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
        app.m_pMainWnd = &main;
    }
    ~MainWindow() { app.m_pMainWnd = nullptr; }
    CWinApp app{u"Korveld"};
    CWnd main;
};

// Runs the progress dialog's timer until it ends, answering the worker's
// message boxes meanwhile.
kv::ModalDriver::DialogScript RunProgressToTheEnd(kv::ModalDriver& driver, bool& ended) {
    return [&driver, &ended](CDialog& d) {
        ended = driver.PumpUntil(
            [&d] {
                kv::FireTimer(&d, 1);
                return d.IsEnded();
            },
            60000);
    };
}

CString T(const char16_t* section, const char16_t* key) { return kvdev::Translate(section, key); }

CComboBox* ComboOf(CDialog& d, int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }

// A port that opens and never answers: the first listed port, so that the
// recorder is found on the second.
struct DeadPty {
    DeadPty() {
        fd = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(fd);
        unlockpt(fd);
        char name[128] = {0};
        ptsname_r(fd, name, sizeof name);
        path = name;
    }
    ~DeadPty() { ::close(fd); }
    int fd = -1;
    std::string path;
};

}  // namespace

TEST(UploadEndToEnd, Hv9FromTheDialogToTheRecorder) {
    FamilyBuild build(MODEL_HV9);
    MainWindow window;
    namespace sim = recsim::hv9;
    DeadPty dead;
    sim::PtySimulator recorder(sim::Options{});
    ASSERT_TRUE(recorder.Start()) << recorder.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());

    bool progressEnded = false;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_HV9, [](CDialog& d) {
        kv::TypeDlgItemText(&d, IDC_NAME, u"Li Wei");
        kv::TypeDlgItemText(&d, IDC_ID, u"A-77");
        ComboOf(d, IDC_AWAKE_START)->Choose(15);  // 07:30
        ComboOf(d, IDC_AWAKE_SPAN)->Choose(1);    // 30 min
        ComboOf(d, IDC_ASLEEP_START)->Choose(45);  // 22:30
        ComboOf(d, IDC_ASLEEP_SPAN)->Choose(2);    // 60 min
        kv::ClickDlgButton(&d, IDOK);
    });
    driver.ExpectMessageBox(T(u"ZuvezOvev", u"IDS_REPLACE_CONTINUE"), IDYES);
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_UPLOAD_FINISH"), IDOK);

    CKvdDoc doc;
    doc.OnUpload();
    kv::ProcessPendingEvents();
    EXPECT_TRUE(progressEnded);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);

    const sim::Observed seen = recorder.Seen();
    ASSERT_EQ(seen.uploads.size(), 1u);
    const sim::Upload& u = seen.uploads[0];
    EXPECT_EQ(u.name, "Li Wei");
    EXPECT_EQ(u.id, "A-77");
    EXPECT_EQ((std::array<int, 5>{u.clock[0], u.clock[1], u.clock[2], u.clock[3], u.clock[4]}),
              (std::array<int, 5>{2026, 3, 7, 14, 5}));
    EXPECT_EQ((std::array<int, 6>{u.awakeHour, u.awakeMin, u.awakeDuration, u.asleepHour, u.asleepMin, u.asleepDuration}),
              (std::array<int, 6>{7, 30, 30, 22, 30, 60}));
    EXPECT_EQ(u.specialDuration, 0xFF) << "the alarm-group dialog has no special period";
    EXPECT_EQ(u.period, 1) << "14:05 lies in the awake period";
    // The choices are remembered for the next upload.
    auto& cfg = dynamic_cast<CConfigManagerHV9&>(*build.cfg);
    EXPECT_EQ(cfg.m_nAwakeTime, 15);
    EXPECT_EQ(cfg.m_nAsleepSpan, 2);
}

TEST(UploadEndToEnd, Hv9CancelInTheDialogSendsNothing) {
    FamilyBuild build(MODEL_HV9);
    MainWindow window;
    namespace sim = recsim::hv9;
    DeadPty dead;
    sim::PtySimulator recorder(sim::Options{});
    ASSERT_TRUE(recorder.Start()) << recorder.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_HV9, [](CDialog& d) { kv::ClickDlgButton(&d, IDCANCEL); });
    CKvdDoc doc;
    doc.OnUpload();
    kv::ProcessPendingEvents();
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_TRUE(recorder.Seen().uploads.empty());
    EXPECT_EQ(g_progressState.load(), PROGRESS_NOT_STARTED);
}
