// The download and upload commands with a newer recorder (one that answers
// the identity query) of every family, from the document's command to the
// written case, headless: the recorder simulator behind the fake HID bus or
// the fake Bluetooth stack, every dialog and box answered by the modal driver.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "config/Build.h"
#include "controller/DeviceController.h"
#include "device/BluetoothLink.h"
#include "device/DeviceIdentity.h"
#include "device/tests/DeviceTestRigs.h"
#include "device/tests/NewSimChecks.h"
#include "device/tests/TransferTestEnv.h"
#include "device/upload/UploadDialogs.h"
#include "platform/bt/fakes/FakeBtStack.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "tools/newsim/Attach.h"
#include "ui/KvdDoc.h"
#include "ui/TransferDialogs.h"
#include "ui/TransferSession.h"
#include "ui/tests/TransferE2E.h"

namespace {

using kvtest::GTestFailure;

using kvtest::MainWindow;
using kvtest::RunProgressToTheEnd;

enum class Link { Hid, Bluetooth };

// The recorder on the link the command will find: the HID bus at once; the
// Bluetooth peer when the scan would have connected the link.
class Recorder {
public:
    // Over HID the attachment exists as soon as the constructor returns. Over Bluetooth only the
    // fake stack and the chooser are installed here, and no stream exists until Choose has
    // connected the link.
    Recorder(newsim::Config cfg, Link link) : recorder(std::move(cfg)), m_link(link) {
        if (link == Link::Hid) {
            m_hidScope = std::make_unique<kv::hid::fake::ScopedHidBus>(m_bus);
            m_hid = std::make_unique<newsim::HidAttachment>(m_bus, recorder);
        } else {
            m_btScope = std::make_unique<kv::bt::fake::ScopedBtStack>(m_stack);
            // Has to be set before a command can call Choose, which is static and finds its object
            // through this pointer. The pointer holds one object, so two Bluetooth recorders
            // cannot be alive at the same time.
            s_current = this;
            m_previousChooser = kvui::SetBluetoothDeviceChooser(&Choose);
        }
    }
    // The Bluetooth side is taken down in dependency order: first the chooser, so that nothing can
    // connect again, then the link, then the stream attachment, and last the descriptor that the
    // attachment was built on. Closing the descriptor earlier would leave the attachment holding a
    // number the system may hand out again.
    ~Recorder() {
        if (m_link == Link::Bluetooth) {
            kvui::SetBluetoothDeviceChooser(m_previousChooser);
            kvui::DropBluetoothLink();
            m_stream.reset();
            if (m_peer >= 0)
                ::close(m_peer);
            s_current = nullptr;
        }
        // Null for a Bluetooth recorder, where the reset does nothing. For HID it ends the
        // attachment while the bus and the simulator it was given are still alive.
        m_hid.reset();
    }

    // Declared first and therefore destroyed last, after the attachments that were constructed
    // with a reference to it. The tests also read it directly, for the commands received and the
    // upload decoded.
    newsim::Recorder recorder;

private:
    // Stands in for the scan dialog: connects the link to the recorder.
    static bool Choose(CBluetoothLink* link, int* device) {
        Recorder* self = s_current;
        // A failed connect returns false before the peer is taken, so m_peer stays -1 and the
        // output index is left untouched.
        if (!self || link->Connect(0x001A7DDA7113ULL) != 0)
            return false;
        // The peer is available only after Connect has succeeded. From here on this object owns
        // the descriptor and closes it in the destructor.
        self->m_peer = self->m_stack.TakePeer();
        self->m_stream = std::make_unique<newsim::StreamAttachment>(self->m_peer, self->recorder);
        *device = 0;
        return true;
    }
    static inline Recorder* s_current = nullptr;

    Link m_link;
    kv::hid::fake::FakeHidBus m_bus;
    std::unique_ptr<kv::hid::fake::ScopedHidBus> m_hidScope;
    std::unique_ptr<newsim::HidAttachment> m_hid;
    kv::bt::fake::FakeBtStack m_stack;
    std::unique_ptr<kv::bt::fake::ScopedBtStack> m_btScope;
    std::unique_ptr<newsim::StreamAttachment> m_stream;
    // -1 means that no peer was taken, as when the command never reached the chooser; the
    // destructor then skips the close.
    int m_peer = -1;
    kvui::BluetoothDeviceChooser m_previousChooser = nullptr;
};

// Sets the model for one test and puts three globals back afterwards. The device code and the
// protocol version are saved as well because a transfer can change them: the download test expects
// g_nDeviceCode to hold the code the recorder reported.
struct ModelScope {
    explicit ModelScope(int model) : m_model(g_nModelType), m_code(g_nDeviceCode), m_version(g_nProtocolVersion) {
        g_nModelType = model;
    }
    ~ModelScope() {
        g_nModelType = m_model;
        g_nDeviceCode = m_code;
        g_nProtocolVersion = m_version;
    }
    int m_model, m_code, m_version;
};

// Builds a recorder whose values the checks can recognise: the recording starts on 2026-03-05 at
// 10:15:42, and the generated readings start at the same date and minute. With the default of 0
// samples the recording has no SpO2 part. The version of 3 is a default that the upload test
// replaces.
newsim::Config Recording(int code, int readings, int samples = 0) {
    newsim::Config cfg;
    cfg.deviceCode = code;
    cfg.protocolVersion = 3;
    cfg.recording.patient.name = "Ines Varga";
    cfg.recording.patient.id = "A-1729";
    cfg.recording.patient.year = 2026;
    cfg.recording.patient.month = 3;
    cfg.recording.patient.day = 5;
    cfg.recording.patient.hour = 10;
    cfg.recording.patient.minute = 15;
    cfg.recording.patient.second = 42;
    cfg.recording.readings = newsim::Recording::Generate(readings, 2026, 3, 5, 10, 15);
    cfg.recording.samples = newsim::Recording::GenerateSamples(samples);
    return cfg;
}

// One family on one link. For statusRow and user, -1 also means that the dialog is not expected at
// all, so its appearance would not match what the driver was told.
struct Row {
    const char* name;
    int model;
    int code;
    Link link;
    int statusRow;  // TQ7: the row chosen in the status dialog (0 BP, 1 BP and SpO2); -1 none
    int user;       // R4: the user combo's choice (0..3); -1 none
};

class NewRecorderDownload : public ::testing::TestWithParam<Row> {};

TEST_P(NewRecorderDownload, FromTheCommandToEveryKeyOfTheCase) {
    const Row& row = GetParam();
    kvtest::TransferEnv env(false);
    ModelScope model(row.model);
    MainWindow window;
    kvtest::ComPortsOnly noCom;
    // A TQ7 records SpO2 only when row 1 of the status dialog is chosen, while a ZW42X does so
    // without that dialog. Both then get 120 samples, and the other rows get none.
    const bool spo2 = row.statusRow == 1 || row.model == MODEL_ZW42X;
    newsim::Config cfg = Recording(row.code, 25, spo2 ? 120 : 0);
    if (row.model == MODEL_R4) {
        // The three users get 6, 9 and 3 readings, so data stored under the wrong user shows up as
        // a wrong count. Their start times differ by an hour each as well.
        cfg.recording.relative = false;
        cfg.recording.users[0] = newsim::Recording::Generate(6, 2026, 3, 4, 8, 0);
        cfg.recording.users[1] = newsim::Recording::Generate(9, 2026, 3, 4, 9, 0);
        cfg.recording.users[2] = newsim::Recording::Generate(3, 2026, 3, 4, 10, 0);
    }
    if (row.model == MODEL_HV9)
        cfg.recording.userReadings = newsim::Recording::Generate(4, 2026, 3, 2, 7, 0);
    // The configuration is passed by value, so the local cfg remains the reference that the
    // written files are compared with.
    Recorder rec(cfg, row.link);
    // With the selection dialog switched off the command takes the link from m_bUseBluetooth, and
    // no expectation for that dialog is queued below.
    env.config->m_bShowSelectDevice = 0;
    env.config->m_bUseBluetooth = row.link == Link::Bluetooth ? 1 : 0;

    bool ended = false;
    kv::ModalDriver driver(GTestFailure());
    if (row.statusRow >= 0)
        driver.ExpectDialog(IDD_DEVICE_STATUS, [&row](CDialog& d) {
            auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_STATUS_LIST));
            // Sets the state of both rows, not just the wanted one, so that a row selected
            // beforehand does not stay selected. For statusRow 1, row 0 is cleared and row 1 is
            // selected.
            for (int i = 0; i < 2; ++i)
                list->SetItemState(i, i == row.statusRow ? LVIS_SELECTED : 0, LVIS_SELECTED);
            kv::ClickDlgButton(&d, IDOK);
        });
    if (row.user >= 0)
        driver.ExpectDialog(IDD_CHOOSE_USER, [&row](CDialog& d) {
            static_cast<CComboBox*>(d.GetDlgItem(IDC_USER_COMBO))->Choose(row.user);
            kv::ClickDlgButton(&d, IDOK);
        });
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, ended));
    CString shown;
    // The text is only captured here because it differs by family: a refusal, a list of paths or a
    // single path. Each branch below compares it with what it expects.
    driver.ExpectMessageBox([&shown](const kv::MessageBoxCall& call) {
        shown = call.text;
        return IDOK;
    });

    CKvdDoc doc;
    doc.OnDownload();
    // Handles what the command left in the event queue before the results are read.
    kv::ProcessPendingEvents();
    EXPECT_TRUE(ended);
    // Zero pending means that every dialog and box queued above did appear; a skipped one would
    // otherwise go unnoticed.
    EXPECT_EQ(driver.Pending(), 0u);
    // The R4 and R4Y rows share the code 0x45, so this value cannot tell them apart. What
    // separates them is the model set by ModelScope.
    EXPECT_EQ(g_nDeviceCode, row.code);

    const newsim::Patient& p = cfg.recording.patient;
    // This family ends with a message instead of a case: no file is written, no case is opened,
    // and the progress state is ended rather than saved.
    if (row.model == MODEL_R4Y) {
        EXPECT_EQ(shown, kvdev::Translate(u"Dialog Setting", u"IDS_NEW_NODOWNLOAD"));
        EXPECT_TRUE(env.CaseFiles().empty());
        EXPECT_EQ(window.main.count, 0);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        return;
    }
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    EXPECT_EQ(window.main.count, 1) << "the new case is opened";
    if (row.model == MODEL_R4) {
        // All users (combo entry 3): one file per user, named by user and the PC's time.
        for (int u = 1; u <= 3; ++u) {
            SCOPED_TRACE(u);
            // For user 2 the name is 022603071405.kvc: 02 for the user, then 26-03-07 14:05 from
            // the PC's clock. The readings themselves are dated 2026-03-04, so a name built from
            // the recording would not match.
            const CString path = env.CasePath("0" + std::to_string(u) + "2603071405.kvc");
            EXPECT_NE(shown.Find(path), -1);
            // Files are numbered from 1 but the users array from 0, so file 1 is compared with
            // users[0].
            kvtest::ExpectReadings(path, cfg.recording.users[static_cast<size_t>(u - 1)]);
            CString name;
            // The stored name is num1, num2 or num3, not the patient name from the configuration.
            name.Format(u"num%d", u);
            EXPECT_EQ(kvtest::IniValue(path, u"PATIENT DATA", u"Name"), name);
        }
        return;
    }
    if (row.model == MODEL_HV9) {
        // The name is the PC's time down to the second, 2026-03-07 14:05:30, inside the ABPM
        // folder. The separate user readings go to a file by year and month: 2026-03-02 leads to
        // User1/2026/3.kvc, whose count must be the 4 generated above.
        const CString path = env.CasePath("ABPM/260307140530.kvc");
        EXPECT_NE(shown.Find(path), -1);
        kvtest::ExpectReadings(path, cfg.recording.readings);
        kvtest::ExpectHeader(path, p, row.code, 3);
        EXPECT_EQ(kvtest::IniValue(env.CasePath("User1/2026/3.kvc"), u"TEST 1", u"Count"), u"4");
        EXPECT_EQ(rec.recorder.Commands().back()[0], 'K');
        return;
    }
    // The remaining families name the file from the patient data of the recording, not from the
    // PC's clock. The message must match exactly: the text, a line break and the path in quotes.
    const std::string name = kvtest::StartName(p);
    const CString path = env.CasePath(name);
    EXPECT_EQ(shown, kvdev::Translate(u"Case Setting", u"IDS_FILESAVE") + u"\n\"" + path + u"\"");
    kvtest::ExpectReadings(path, cfg.recording.readings);
    kvtest::ExpectHeader(path, p, row.code, 3);
    if (spo2) {
        kvtest::ExpectSamples(path, cfg.recording.samples);
        // The second comes from the patient's start time of 10:15:42, which the readings' own
        // start, given to the minute, does not carry.
        EXPECT_EQ(kvtest::IniValue(path, u"SPO2 DATA", u"SecBegin"), u"42");
    } else {
        EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{name});
    }
}

// The row's name becomes the last part of the test name. GoogleTest requires these names to be
// unique and made of letters, digits or underscores, so a new row needs a name of that form.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, NewRecorderDownload,
    ::testing::Values(Row{"HV9Hid", MODEL_HV9, 82, Link::Hid, -1, -1},
                      Row{"HV9Bluetooth", MODEL_HV9, 82, Link::Bluetooth, -1, -1},
                      Row{"TQ7BloodPressure", MODEL_TQ7, 0x1A, Link::Hid, 0, -1},
                      Row{"TQ7WithSpO2", MODEL_TQ7, 0x1A, Link::Hid, 1, -1},
                      Row{"R2X", MODEL_R2X, 0x25, Link::Hid, -1, -1},
                      Row{"R2", MODEL_R2, 0x3A, Link::Hid, -1, -1},
                      Row{"R4AllUsersHid", MODEL_R4, 0x45, Link::Hid, -1, 3},
                      Row{"R4AllUsersBluetooth", MODEL_R4, 0x45, Link::Bluetooth, -1, 3},
                      Row{"R4Y", MODEL_R4Y, 0x45, Link::Hid, -1, -1},
                      Row{"ZW42X", MODEL_ZW42X, 31, Link::Hid, -1, -1}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// One family for the upload. The version is held per row because the last check of the test
// depends on it, and dialog is the resource ID of the upload dialog that the family is expected to
// open.
struct UploadRow {
    const char* name;
    int model;
    int code;
    int version;
    UINT dialog;
    int statusRow;  // TQ7: the status dialog's row; -1 none
};

class NewRecorderUpload : public ::testing::TestWithParam<UploadRow> {};

TEST_P(NewRecorderUpload, EveryFieldTheDialogSetArrives) {
    const UploadRow& row = GetParam();
    kvtest::TransferEnv env(false);
    ModelScope model(row.model);
    MainWindow window;
    kvtest::ComPortsOnly noCom;
    newsim::Config cfg = Recording(row.code, 0);
    // Replaces the version 3 that Recording filled in, and must happen before the recorder is
    // built from cfg.
    cfg.protocolVersion = row.version;
    Recorder rec(cfg, Link::Hid);
    env.config->m_bShowSelectDevice = 0;
    env.config->m_bUseBluetooth = 0;

    bool ended = false;
    kv::ModalDriver driver(GTestFailure());
    if (row.statusRow >= 0)
        driver.ExpectDialog(IDD_DEVICE_STATUS, [&row](CDialog& d) {
            auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_STATUS_LIST));
            for (int i = 0; i < 2; ++i)
                list->SetItemState(i, i == row.statusRow ? LVIS_SELECTED : 0, LVIS_SELECTED);
            kv::ClickDlgButton(&d, IDOK);
        });
    // The awake and asleep lists run in half hours from 00:00, so entry 14 is 07:00 and entry 44
    // is 22:00. The special lists are shifted by one entry: 25 is (25 - 1) / 2 = 12:00 and 29 is
    // 14:00.
    driver.ExpectDialog(row.dialog, [](CDialog& d) {
        using namespace kvupload;
        auto combo = [&d](int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); };
        kv::TypeDlgItemText(&d, IDC_NAME, u"Ola Nordh");
        kv::TypeDlgItemText(&d, IDC_ID, u"77-A");
        combo(IDC_AWAKE_START)->Choose(14);   // 07:00
        combo(IDC_ASLEEP_START)->Choose(44);  // 22:00
        combo(IDC_AWAKE_SPAN)->Choose(3);
        combo(IDC_ASLEEP_SPAN)->Choose(5);
        combo(IDC_SPECIAL_START)->Choose(25);  // 12:00
        combo(IDC_SPECIAL_END)->Choose(29);    // 14:00
        combo(IDC_SPECIAL_SPAN)->Choose(1);
        combo(IDC_START_KEY)->Choose(0);
        // The display choice is not present in every upload dialog, and the combo helper gives
        // null for a missing control, so it is looked up before use.
        if (d.GetDlgItem(IDC_DISPLAY))
            combo(IDC_DISPLAY)->Choose(0);
        kv::ClickDlgButton(&d, IDOK);
    });
    // The expectations follow the order of the command: the question about replacing is answered
    // Yes before the progress dialog starts, and the closing message comes after it.
    driver.ExpectMessageBox(kvdev::Translate(u"ZuvezOvev", u"IDS_REPLACE_CONTINUE"), IDYES);
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, ended));
    driver.ExpectMessageBox(kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_FINISH"), IDOK);

    CKvdDoc doc;
    doc.OnUpload();
    kv::ProcessPendingEvents();
    EXPECT_TRUE(ended);
    EXPECT_EQ(driver.Pending(), 0u);

    // What the dialog set, as the recorder decoded it.
    const DeviceParams& set = doc.m_pController->uploadParams;
    // Two views of the same upload are compared: the parameters the controller holds and the ones
    // the simulator decoded. The former are a reference into the document's controller, so doc has
    // to outlive the checks.
    const newsim::UploadSeen up = rec.recorder.Upload();
    // Stops the test here, since without written parameters the comparisons below would only look
    // at initial values.
    ASSERT_TRUE(up.paramsWritten);
    const newsim::Patient& got = up.params;
    // A duration of zero or less is sent as 0xFF; a positive one is sent as it is, so 30 stays 30.
    auto orFF = [](int v) { return v > 0 ? v : 0xFF; };
    // Ties the controller's parameters to the text that was typed. Without it, two equally wrong
    // names would still agree in the next comparison.
    EXPECT_EQ(set.Name, u"Ola Nordh");
    EXPECT_EQ(got.name, set.Name.ToUtf8());
    EXPECT_EQ(got.id, set.ID.ToUtf8());
    // The upload also carries the PC's time, which is the fixed test time with second 30.
    EXPECT_EQ(got.year, kvtest::kYear);
    EXPECT_EQ(got.month, kvtest::kMonth);
    EXPECT_EQ(got.day, kvtest::kDay);
    EXPECT_EQ(got.hour, kvtest::kHour);
    EXPECT_EQ(got.minute, kvtest::kMinute);
    EXPECT_EQ(got.second, 30);
    EXPECT_EQ(got.awakeHour, set.AwakeHour);
    EXPECT_EQ(got.awakeMin, set.AwakeMin);
    EXPECT_EQ(got.awakeDuration, orFF(set.AwakeDuration));
    EXPECT_EQ(got.asleepHour, set.AsleepHour);
    EXPECT_EQ(got.asleepMin, set.AsleepMin);
    EXPECT_EQ(got.asleepDuration, orFF(set.AsleepDuration));
    // A negative SpecialStart means that no start is set, and both hour and minute go out as 0xFF.
    // Otherwise the low byte of each value is sent. The end is handled the same way through
    // SpecialEnd.
    EXPECT_EQ(got.specialHourStart, set.SpecialStart < 0 ? 0xFF : (set.SpecialHourStart & 0xFF));
    EXPECT_EQ(got.specialMinStart, set.SpecialStart < 0 ? 0xFF : (set.SpecialMinStart & 0xFF));
    EXPECT_EQ(got.specialDuration, orFF(set.SpecialDuration));
    EXPECT_EQ(got.specialHourEnd, set.SpecialEnd < 0 ? 0xFF : (set.SpecialHourEnd & 0xFF));
    EXPECT_EQ(got.specialMinEnd, set.SpecialEnd < 0 ? 0xFF : (set.SpecialMinEnd & 0xFF));
    // AutoMode 0 and 1 both arrive as 1, and larger values as 0.
    EXPECT_EQ(got.autoMode, set.AutoMode <= 1 ? 1 : 0);
    const bool r2 = row.model == MODEL_R2;
    const bool tq7 = row.model == MODEL_TQ7 || row.model == MODEL_ZW42X;
    if (tq7) {
        // A ZW42X expects R regardless of statusRow. A TQ7 expects R for row 1 and Q for row 0.
        EXPECT_EQ(got.byte59, row.model == MODEL_ZW42X || row.statusRow == 1 ? 'R' : 'Q');
    }
    // Three cases: an R2 sends 1 when IsDisplay is 0 or 1 and 0 otherwise, a TQ7 or ZW42X sends 0,
    // and the rest, such as the R2X, send 0xFF.
    EXPECT_EQ(got.byte61, r2 ? (set.IsDisplay <= 1 ? 1 : 0) : tq7 ? 0 : 0xFF);
    EXPECT_EQ(got.maxPressure, r2 ? set.MaxCuffPressure : 0);
    EXPECT_EQ(got.measureMode, r2 ? set.MeasureMode : 0);
    if (up.alarmsWritten) {
        EXPECT_EQ(up.alarms.awakeSysMax, set.AwakeSysMax);
        EXPECT_EQ(up.alarms.awakeSysMin, set.AwakeSysMin);
        EXPECT_EQ(up.alarms.awakeDiaMax, set.AwakeDiaMax);
        EXPECT_EQ(up.alarms.awakeDiaMin, set.AwakeDiaMin);
        EXPECT_EQ(up.alarms.asleepSysMax, set.AsleepSysMax);
        EXPECT_EQ(up.alarms.asleepSysMin, set.AsleepSysMin);
        EXPECT_EQ(up.alarms.asleepDiaMax, set.AsleepDiaMax);
        EXPECT_EQ(up.alarms.asleepDiaMin, set.AsleepDiaMin);
        EXPECT_EQ(up.alarms.awakeWarnOnOff, set.AwakeAlarm & 0xFF);
        EXPECT_EQ(up.alarms.asleepWarnOnOff, set.AsleepAlarm & 0xFF);
    }
    // Alarm limits belong to the R2 with a version other than 1. For a TQ7 or an R2X this demands
    // that no alarm block was written, whatever the version.
    EXPECT_EQ(up.alarmsWritten, row.model == MODEL_R2 && row.version != 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, NewRecorderUpload,
    ::testing::Values(UploadRow{"TQ7", MODEL_TQ7, 0x1A, 3, IDD_UPLOAD_SCHEDULE, 0},
                      UploadRow{"R2X", MODEL_R2X, 0x25, 3, IDD_UPLOAD_SCHEDULE, -1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
