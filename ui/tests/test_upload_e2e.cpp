// The upload command from the menu to the recorder, headless: the family's
// recorder simulator on a pseudo-terminal mapped as a COM port decodes what
// arrives with its own decoder, every dialog and message box is answered by
// the modal driver, the clock is fixed (7 March 2026, 14:05:30).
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
#include "platform/hid/fakes/FakeHidBus.h"
#include "tools/newsim/Attach.h"
#include "tools/newsim/NewSim.h"
#include "tools/recsim/Hv9Sim.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"
#include "tools/recsim/RecSim.h"
#include "ui/KvdDoc.h"
#include "ui/TransferDialogs.h"
#include "ui/tests/TransferE2E.h"

using namespace kvupload;

namespace {

using kvtest::DeadPty;
using kvtest::FamilyBuild;
using kvtest::MainWindow;
using kvtest::RunProgressToTheEnd;
using kvtest::UploadThroughTheCommand;

// Looks a message up the way the program does, so an expected box text follows the translation in
// force instead of being spelled out in the test.
CString T(const char16_t* section, const char16_t* key) { return kvdev::Translate(section, key); }

// Null when the dialog has no control with this id or when it is not a combo box. The callers use
// the result at once, so an id passed here must name a combo box of the dialog that is open.
CComboBox* ComboOf(CDialog& d, int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }

}  // namespace

// Serial path with one dialog. Choices are made by list index, and the checks at the end read
// minutes and hours as the recorder decoded them, so an error in either the index tables or the
// record layout shows up here.
TEST(UploadEndToEnd, Hv9FromTheDialogToTheRecorder) {
    FamilyBuild build(MODEL_HV9);
    MainWindow window;
    namespace sim = recsim::hv9;
    // COM1 leads to this pseudo-terminal and not to the recorder, so the upload succeeds only if
    // the port search gets past COM1 and goes on to COM2.
    DeadPty dead;
    sim::PtySimulator recorder(sim::Options{});
    ASSERT_TRUE(recorder.Start()) << recorder.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());

    kv::ModalDriver driver(kvtest::GTestFailure());
    // Queued before the command runs, because the dialog is modal: the lambda is called while it
    // is open and has to close it itself with a button click. Start times are half-hour steps from
    // midnight, so index 15 is 07:30 and 45 is 22:30.
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_HV9, [](CDialog& d) {
        kv::TypeDlgItemText(&d, IDC_NAME, u"Li Wei");
        kv::TypeDlgItemText(&d, IDC_ID, u"A-77");
        ComboOf(d, IDC_AWAKE_START)->Choose(15);  // 07:30
        ComboOf(d, IDC_AWAKE_SPAN)->Choose(1);    // 30 min
        ComboOf(d, IDC_ASLEEP_START)->Choose(45);  // 22:30
        ComboOf(d, IDC_ASLEEP_SPAN)->Choose(2);    // 60 min
        kv::ClickDlgButton(&d, IDOK);
    });
    CKvdDoc doc;
    UploadThroughTheCommand(driver, doc);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);

    const sim::Observed seen = recorder.Seen();
    // ASSERT, not EXPECT: the next line takes element 0, which does not exist if nothing arrived.
    // The exact count also catches an upload sent twice.
    ASSERT_EQ(seen.uploads.size(), 1u);
    const sim::Upload& u = seen.uploads[0];
    EXPECT_EQ(u.name, "Li Wei");
    EXPECT_EQ(u.id, "A-77");
    EXPECT_EQ((std::array<int, 5>{u.clock[0], u.clock[1], u.clock[2], u.clock[3], u.clock[4]}),
              (std::array<int, 5>{2026, 3, 7, 14, 5}));
    EXPECT_EQ((std::array<int, 6>{u.awakeHour, u.awakeMin, u.awakeDuration, u.asleepHour, u.asleepMin, u.asleepDuration}),
              (std::array<int, 6>{7, 30, 30, 22, 30, 60}));
    EXPECT_EQ(u.specialDuration, 0xFF) << "the alarm-group dialog has no special period";
    // The period is worked out from the fixed clock and the chosen times: 14:05 is after 07:30 and
    // before 22:30. Changing either start time in the dialog can change this value.
    EXPECT_EQ(u.period, 1) << "14:05 lies in the awake period";
    // The choices are remembered for the next upload.
    auto& cfg = dynamic_cast<CConfigManagerHV9&>(*build.cfg);
    // The stored values are list indexes, not times or minutes: 15 stands for 07:30 and 2 for 60
    // minutes.
    EXPECT_EQ(cfg.m_nAwakeTime, 15);
    EXPECT_EQ(cfg.m_nAsleepSpan, 2);
}

// Same set-up as the full upload, so the recorder is reachable and an empty upload list can only
// come from the cancel.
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
    // The command is called directly, as a cancelled dialog leaves no transfer to follow to its
    // end. Pending events are then handled, so that work posted by the command would still show up
    // in the checks below.
    doc.OnUpload();
    kv::ProcessPendingEvents();
    // Zero pending expectations proves that the dialog really opened; without this check, a
    // command that returned early would pass as a cancel.
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_TRUE(recorder.Seen().uploads.empty());
    // The state is a global shared by the tests in one process, and a finished upload leaves it at
    // PROGRESS_ENDED, so this also relies on it having been put back since.
    EXPECT_EQ(g_progressState.load(), PROGRESS_NOT_STARTED);
}

// ---- The newer recorders on USB ------------------------------------------------------

namespace {

// A newer recorder behind the fake USB HID bus; no serial port to walk.
struct UsbRecorder {
    // Members are built in the order they are declared, not in the order of this list: the
    // recorder and the bus have to stand before the scope and the attachment that refer to them.
    // Destruction runs the other way, so the attachment goes before what it uses.
    explicit UsbRecorder(newsim::Config cfg) : recorder(std::move(cfg)), scope(bus), attachment(bus, recorder) {}
    newsim::Recorder recorder;
    kv::hid::fake::FakeHidBus bus;
    kv::hid::fake::ScopedHidBus scope;
    newsim::HidAttachment attachment;
    kvtest::ComPortsOnly noSerial;
};

// Leaves every other setting, the faults included, at its default. A test that needs a fault
// changes the returned copy before handing it to UsbRecorder, which moves it into the recorder.
newsim::Config NewRecorder(int code, int version) {
    newsim::Config cfg;
    cfg.deviceCode = code;
    cfg.protocolVersion = version;
    return cfg;
}

// GetCurSel gives CB_ERR (-1) when nothing is selected, so a comparison with an index also fails
// on an empty choice.
int Sel(CDialog& d, int id) { return ComboOf(d, id)->GetCurSel(); }
CString TextOf(CDialog& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}
// Sends the dialog the notice an edit gives when it loses the focus: control id in the low word,
// EN_KILLFOCUS in the high word, the control's window as LPARAM. Setting the text from a test does
// not move the focus, so handling tied to leaving the field needs this call. The id must exist in
// the dialog.
void LeaveEdit(CDialog& d, int id) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
}

}  // namespace

// Checks both directions: the dialog must open with the recorder's own values, and fields left
// alone must go back unchanged next to the edited ones. The awake start and the asleep interval
// are deliberately not touched.
TEST(UploadEndToEnd, Hv9WithAlarmGroupsStartsFromTheRecorderAndSendsTheAlarms) {
    FamilyBuild build(MODEL_HV9);
    MainWindow window;
    UsbRecorder usb(NewRecorder(85, 3));
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_HV9, [](CDialog& d) {
        // What the recorder holds: 07:00 every 15 minutes, 22:00 every 30,
        // its interval list, its alarms.
        EXPECT_EQ(TextOf(d, IDC_NAME), CString(u"Ada"));
        EXPECT_EQ(Sel(d, IDC_AWAKE_START), 14);
        // The interval list differs from the serial dialog's: here index 2 is 15 minutes, 3 is 20
        // and 4 is 30, while in the serial test index 1 is already 30.
        EXPECT_EQ(ComboOf(d, IDC_AWAKE_SPAN)->GetCount(), 6);
        EXPECT_EQ(Sel(d, IDC_AWAKE_SPAN), 2);
        EXPECT_EQ(Sel(d, IDC_ASLEEP_SPAN), 4);
        EXPECT_EQ(TextOf(d, 1002), CString(u"140"));
        EXPECT_EQ(Sel(d, 1016), 1);
        EXPECT_EQ(Sel(d, 1017), 0);
        kv::TypeDlgItemText(&d, IDC_NAME, u"Mira Holt");
        kv::TypeDlgItemText(&d, IDC_ID, u"P-0815");
        ComboOf(d, IDC_AWAKE_SPAN)->Choose(3);  // 20 minutes
        ComboOf(d, IDC_ASLEEP_START)->Choose(45);
        kv::TypeDlgItemText(&d, 1002, u"150");
        LeaveEdit(d, 1002);
        // No focus notice follows this edit, unlike 1002, so the value has to be picked up when OK
        // is clicked. It arrives as asleepDiaMin.
        kv::TypeDlgItemText(&d, 1018, u"40");
        // Moves this switch from index 0 to 1, while 1016 stays at 1. Both alarm switches are then
        // expected as 1 in the block.
        ComboOf(d, 1017)->Choose(1);
        kv::ClickDlgButton(&d, IDOK);
    });
    CKvdDoc doc;
    UploadThroughTheCommand(driver, doc);

    const newsim::UploadSeen up = usb.recorder.Upload();
    // The parameters and the alarms are separate writes, each with its own flag. The flag is
    // asserted first, because the fields mean nothing if that write never came.
    ASSERT_TRUE(up.paramsWritten);
    EXPECT_EQ(up.params.name, "Mira Holt");
    EXPECT_EQ(up.params.id, "P-0815");
    EXPECT_EQ((std::array<int, 5>{up.params.year, up.params.month, up.params.day, up.params.hour, up.params.minute}),
              (std::array<int, 5>{2026, 3, 7, 14, 5}));
    // A mix of old and new: 07:00 is what the recorder held, 20 minutes and 22:30 were chosen in
    // the dialog, and the last 30 is the recorder's asleep interval sent back.
    EXPECT_EQ((std::array<int, 6>{up.params.awakeHour, up.params.awakeMin, up.params.awakeDuration, up.params.asleepHour,
                                   up.params.asleepMin, up.params.asleepDuration}),
              (std::array<int, 6>{7, 0, 20, 22, 30, 30}));
    EXPECT_EQ(up.params.specialDuration, 0xFF);
    ASSERT_TRUE(up.alarmsWritten);
    EXPECT_TRUE(up.alarmCommand);
    EXPECT_FALSE(up.alarmShort);
    const newsim::Alarms& a = up.alarms;
    // Only the 150 (was 140), the second switch and the 40 were entered in the dialog; the other
    // limits pass through it unedited.
    EXPECT_EQ((std::array<int, 10>{a.awakeWarnOnOff, a.awakeSysMax, a.awakeSysMin, a.awakeDiaMax, a.awakeDiaMin,
                                    a.asleepWarnOnOff, a.asleepSysMax, a.asleepSysMin, a.asleepDiaMax, a.asleepDiaMin}),
              (std::array<int, 10>{1, 150, 90, 90, 50, 1, 125, 80, 80, 40}));
    EXPECT_EQ(up.closes, 0) << "no closing command for these recorders";
}

// The settings are read before the dialog is shown, so a failed read has to end in the message box
// alone. No schedule dialog is queued with the driver.
TEST(UploadEndToEnd, Hv9RecorderSettingsThatCannotBeReadSendNothing) {
    FamilyBuild build(MODEL_HV9);
    MainWindow window;
    newsim::Config cfg = NewRecorder(85, 3);
    cfg.faults.badAckKind = 7;  // the interval list is refused
    UsbRecorder usb(cfg);
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_READ_PARAMS_ERROR"), IDOK);
    CKvdDoc doc;
    doc.OnUpload();
    kv::ProcessPendingEvents();
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_FALSE(usb.recorder.Upload().paramsWritten);
    EXPECT_FALSE(usb.recorder.Upload().alarmsWritten);
}

// One pass per protocol version, each with a fresh build, window and recorder so that nothing
// carries over. A failing ASSERT leaves the whole test, so the later versions are then not run.
TEST(UploadEndToEnd, R2MeasureModeDialogByProtocolVersion) {
    for (int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        FamilyBuild build(MODEL_R2);
        auto& cfg = dynamic_cast<CConfigManagerSchedule&>(*build.cfg);
        // For this family the dialog starts from the stored configuration, not from the recorder.
        // These values therefore have to be set before the command, and OK alone sends them.
        cfg.m_strPatientName = u"Zhou Min";
        cfg.m_strPatientID = u"R2-0001";
        cfg.m_nAwakeTime = 13;
        cfg.m_nAwakeSpan = 6;
        cfg.m_nAsleepTime = 45;
        cfg.m_nAsleepSpan = 8;
        // The special-period lists have one more entry ahead of midnight than the awake and asleep
        // lists: 25 is 12:00 here, where 24 would be 12:00 in the others.
        cfg.m_nSpecialStart = 25;
        cfg.m_nSpecialEnd = 29;
        cfg.m_nSpecialSpan = 3;
        cfg.m_nStartKey = 0;
        cfg.m_nDisplay = 1;
        MainWindow window;
        UsbRecorder usb(NewRecorder(55, version));
        kv::ModalDriver driver(kvtest::GTestFailure());
        driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_R2, [version](CDialog& d) {
            // The mode is chosen before the limit is typed, because the child mode brings its own
            // limits; the 110 must be the last word on its field.
            if (version == 3)
                ComboOf(d, 1139)->Choose(1);  // child
            if (version >= 2) {
                kv::TypeDlgItemText(&d, 1127, u"110");
                LeaveEdit(d, 1127);
                // The order of the entries is the reverse of the HV9 switches: index 1 is sent as
                // 0 here.
                ComboOf(d, 1154)->Choose(1);  // asleep alarm off
            }
            kv::ClickDlgButton(&d, IDOK);
        });
        CKvdDoc doc;
        UploadThroughTheCommand(driver, doc);

        const newsim::UploadSeen up = usb.recorder.Upload();
        ASSERT_TRUE(up.paramsWritten);
        const newsim::Patient& p = up.params;
        EXPECT_EQ(p.name, "Zhou Min");
        EXPECT_EQ(p.id, "R2-0001");
        // Traced from the indexes above: 13 is 06:30, 45 is 22:30, span 6 is 45 minutes and span 8
        // is 90.
        EXPECT_EQ((std::array<int, 6>{p.awakeHour, p.awakeMin, p.awakeDuration, p.asleepHour, p.asleepMin, p.asleepDuration}),
                  (std::array<int, 6>{6, 30, 45, 22, 30, 90}));
        EXPECT_EQ((std::array<int, 5>{p.specialHourStart, p.specialMinStart, p.specialDuration, p.specialHourEnd,
                                       p.specialMinEnd}),
                  (std::array<int, 5>{12, 0, 15, 14, 0}));
        EXPECT_EQ(p.autoMode, 1);
        EXPECT_EQ(p.byte61, 0) << "display off (index 1) is 255 in the record";
        // Only version 3 has the choice made, so versions 1 and 2 must send mode 0 with the higher
        // pressure ceiling of 280.
        EXPECT_EQ(p.measureMode, version == 3 ? 1 : 0);
        EXPECT_EQ(p.maxPressure, version == 3 ? 243 : 280);
        if (version == 1) {
            EXPECT_FALSE(up.alarmsWritten) << "version 1 recorders take no alarm block";
            // Goes on to the next version; the alarm fields below would be read from a block that
            // was not sent.
            continue;
        }
        ASSERT_TRUE(up.alarmsWritten);
        // Version 2 takes the short form of the block. The average limits are therefore checked
        // for version 3 only.
        EXPECT_EQ(up.alarmShort, version == 2);
        const newsim::Alarms& a = up.alarms;
        EXPECT_EQ(a.awakeWarnOnOff, 1);
        EXPECT_EQ(a.asleepWarnOnOff, 0);
        EXPECT_EQ(a.awakeSysMax, 110);
        // Limits nobody typed show which set was in force: 70 comes with the child mode of version
        // 3, 90 with version 2.
        EXPECT_EQ(a.awakeSysMin, version == 3 ? 70 : 90);
        EXPECT_EQ(a.asleepDiaMax, version == 3 ? 70 : 90);
        if (version == 3) {
            EXPECT_EQ(a.awakeAvgMax, 90);
            EXPECT_EQ(a.asleepAvgMin, 50);
        }
    }
}

// The row picked in the first dialog decides which second dialog opens and which letter marks the
// record. Both passes start from the same stored schedule, so the difference in what is sent comes
// from the row.
TEST(UploadEndToEnd, Tq7ScheduleOrPatientAndClockByTheDeviceStatusChoice) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        FamilyBuild build(MODEL_TQ7);
        auto& cfg = dynamic_cast<CConfigManagerSchedule&>(*build.cfg);
        cfg.m_strPatientName = u"Sun Li";
        cfg.m_strPatientID = u"TQ-00000001";
        cfg.m_nAwakeTime = 16;
        cfg.m_nAwakeSpan = 4;
        cfg.m_nAsleepTime = 46;
        cfg.m_nAsleepSpan = 5;
        MainWindow window;
        UsbRecorder usb(NewRecorder(20, 2));
        kv::ModalDriver driver(kvtest::GTestFailure());
        driver.ExpectDialog(IDD_DEVICE_STATUS, [row](CDialog& d) {
            // The cast is unchecked, so the id must name a list control. The row has to be clicked
            // before OK, since the choice is taken from the list.
            static_cast<CListCtrl*>(d.GetDlgItem(IDC_STATUS_LIST))->ClickItem(row);
            kv::ClickDlgButton(&d, IDOK);
        });
        // The two expectations are queued in the order the dialogs appear; the second one changes
        // with the row.
        driver.ExpectDialog(row == 0 ? IDD_UPLOAD_SCHEDULE : IDD_UPLOAD_PARAM, [](CDialog& d) { kv::ClickDlgButton(&d, IDOK); });
        CKvdDoc doc;
        UploadThroughTheCommand(driver, doc);

        const newsim::UploadSeen up = usb.recorder.Upload();
        ASSERT_TRUE(up.paramsWritten);
        const newsim::Patient& p = up.params;
        EXPECT_EQ(p.name, "Sun Li");
        EXPECT_EQ(p.id, "TQ-00000001");
        EXPECT_EQ(p.byte59, row == 0 ? 'Q' : 'R') << "blood pressure recording or monitoring";
        if (row == 0) {
            // Index 16 is 08:00 and 46 is 23:00; spans 4 and 5 are 20 and 30 minutes.
            EXPECT_EQ((std::array<int, 4>{p.awakeHour, p.awakeDuration, p.asleepHour, p.asleepDuration}),
                      (std::array<int, 4>{8, 20, 23, 30}));
        } else {
            // The patient-and-clock dialog sends the reset schedule.
            EXPECT_EQ((std::array<int, 4>{p.awakeHour, p.awakeDuration, p.asleepHour, p.asleepDuration}),
                      (std::array<int, 4>{0, 0xFF, 0, 0xFF}));
        }
        EXPECT_EQ((std::array<int, 3>{p.year, p.month, p.day}), (std::array<int, 3>{2026, 3, 7}));
    }
}

// ---- The byte-echo recorders on their COM ports ------------------------------------------

TEST(UploadEndToEnd, R2AndR2XScheduleDialogsToTheRecorder) {
    // The two families share the steps and the control ids but not the dialog resource, the
    // simulator variant or the coding of the display choice.
    for (int family : {MODEL_R2X, MODEL_R2}) {
        const bool r2 = family == MODEL_R2;
        SCOPED_TRACE(r2 ? "R2" : "R2X");
        FamilyBuild build(family);
        auto& cfg = dynamic_cast<CConfigManagerSchedule&>(*build.cfg);
        cfg.m_strPatientName = u"Hu Jun";
        cfg.m_strPatientID = u"E-31";
        MainWindow window;
        r2sim::Options opt;
        opt.variant = r2 ? r2sim::Variant::R2 : r2sim::Variant::R2X;
        // The simulator takes ownership of the model, so the test reaches it later through ModelAs
        // with the same type.
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        kvtest::NoHid noUsb;
        kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
        kv::ModalDriver driver(kvtest::GTestFailure());
        driver.ExpectDialog(r2 ? IDD_UPLOAD_SCHEDULE_R2 : IDD_UPLOAD_SCHEDULE, [](CDialog& d) {
            ComboOf(d, IDC_AWAKE_START)->Choose(13);   // 06:30
            ComboOf(d, IDC_AWAKE_SPAN)->Choose(4);     // 20 min
            ComboOf(d, IDC_ASLEEP_START)->Choose(44);  // 22:00
            ComboOf(d, IDC_ASLEEP_SPAN)->Choose(6);    // 45 min
            // Counted with the extra first entry: 29 is 14:00 and 32 is 15:30, while 44 in the
            // asleep list is 22:00.
            ComboOf(d, IDC_SPECIAL_START)->Choose(29);  // 14:00
            ComboOf(d, IDC_SPECIAL_END)->Choose(32);    // 15:30
            ComboOf(d, IDC_SPECIAL_SPAN)->Choose(2);    // 10 min
            ComboOf(d, IDC_START_KEY)->Choose(1);       // off
            ComboOf(d, IDC_DISPLAY)->Choose(0);
            kv::ClickDlgButton(&d, IDOK);
        });
        CKvdDoc doc;
        UploadThroughTheCommand(driver, doc);

        const auto up = sim.ModelAs<r2sim::Model>().LastUpload();
        // Two steps: an upload must exist before the optional is read, and it must be complete
        // before its fields are worth comparing.
        ASSERT_TRUE(up.has_value());
        ASSERT_TRUE(up->complete);
        EXPECT_EQ(up->name, "Hu Jun");
        EXPECT_EQ(up->id, "E-31");
        EXPECT_EQ((std::array<int, 5>{up->nowYear, up->nowMonth, up->nowDay, up->nowHour, up->nowMinute}),
                  (std::array<int, 5>{2026, 3, 7, 14, 5}));
        EXPECT_EQ((std::array<int, 6>{up->awakeHour, up->awakeMin, up->awakeInterval, up->asleepHour, up->asleepMin,
                                       up->asleepInterval}),
                  (std::array<int, 6>{6, 30, 20, 22, 0, 45}));
        EXPECT_EQ((std::array<int, 5>{up->specialStartHour, up->specialStartMin, up->specialInterval,
                                       up->specialEndHour, up->specialEndMin}),
                  (std::array<int, 5>{14, 0, 10, 15, 30}));
        EXPECT_EQ(up->autoMode, 255) << "start key off";
        EXPECT_EQ(up->display, r2 ? 1 : 0) << "display index 0: 1 for R2, 0 for R2X";
        // The awake period, from 06:30 to 22:00, covers 14:10 as well, so this also shows that the
        // special period takes precedence over it.
        EXPECT_EQ(up->periodCode, 3) << "14:10, five minutes after now, lies in the special period";
        EXPECT_EQ(cfg.m_nSpecialStart, 29);
        // The period code is stored along with the choices, so the configuration and the record
        // have to agree on 3.
        EXPECT_EQ(cfg.m_nTimePeriod, 3);
    }
}

// The serial counterpart of the USB test for this family: the same two dialogs and the same
// letters, but decoded by the simulator behind a COM port.
TEST(UploadEndToEnd, Tq7OnItsComPortBothKinds) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        FamilyBuild build(MODEL_TQ7);
        auto& cfg = dynamic_cast<CConfigManagerSchedule&>(*build.cfg);
        cfg.m_strPatientName = u"Ma Lan";
        cfg.m_strPatientID = u"Q-7";
        cfg.m_nAwakeTime = 14;
        cfg.m_nAwakeSpan = 5;
        cfg.m_nAsleepTime = 44;
        cfg.m_nAsleepSpan = 7;
        MainWindow window;
        recsim::Simulator sim(std::make_unique<tq7sim::Model>(tq7sim::Options{}));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        kvtest::NoHid noUsb;
        kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
        kv::ModalDriver driver(kvtest::GTestFailure());
        driver.ExpectDialog(IDD_DEVICE_STATUS, [row](CDialog& d) {
            static_cast<CListCtrl*>(d.GetDlgItem(IDC_STATUS_LIST))->ClickItem(row);
            kv::ClickDlgButton(&d, IDOK);
        });
        driver.ExpectDialog(row == 0 ? IDD_UPLOAD_SCHEDULE : IDD_UPLOAD_PARAM, [](CDialog& d) { kv::ClickDlgButton(&d, IDOK); });
        CKvdDoc doc;
        UploadThroughTheCommand(driver, doc);
        const auto up = sim.ModelAs<tq7sim::Model>().LastUpload();
        ASSERT_TRUE(up.has_value());
        ASSERT_TRUE(up->complete);
        EXPECT_EQ(up->name, "Ma Lan");
        EXPECT_EQ(up->id, "Q-7");
        EXPECT_EQ(up->modeLetter, row == 0 ? 'Q' : 'R');
        // The schedule is compared only for row 0, where 14 and 44 give 07:00 and 22:00 and spans
        // 5 and 7 give 30 and 60 minutes.
        if (row == 0) {
            EXPECT_EQ((std::array<int, 4>{up->awakeHour, up->awakeInterval, up->asleepHour, up->asleepInterval}),
                      (std::array<int, 4>{7, 30, 22, 60}));
        }
    }
}
