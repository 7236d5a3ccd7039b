// The byte-echo recorders R2, R2X, TQ7 and ZW42X end to end: the download
// command from the menu to the saved case against the recorder simulator on a
// pseudo-terminal, every reading, SpO2 sample and header key of the written
// case compared with what the simulator sent; and the upload worker, whose
// packet the simulator decodes on the recorder's side.
#include <gtest/gtest.h>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/IniFile.h"
#include "device/DeviceIdentity.h"
#include "device/ProtocolBase.h"
#include "device/TransferUi.h"
#include "device/tests/DeviceTestRigs.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/CodePage.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"
#include "device/upload/UploadDialogs.h"
#include "ui/KvdDoc.h"
#include "ui/TransferDialogs.h"
#include "ui/TransferSession.h"
#include "ui/tests/TransferE2E.h"

namespace {

using kvtest::GTestFailure;
using kvtest::IniValue;
using kvtest::MainWindow;
using kvtest::SavedText;
using kvtest::UploadThroughTheCommand;
using Family = kvtest::ModelScope;

kv::ModalDriver::DialogScript RunProgressToTheEnd(kv::ModalDriver& driver, bool& ended) {
    return kvtest::RunProgressToTheEnd(driver, ended, 120000);
}

// A missing key reads as -12345, a value no check here expects, so absence fails the comparison
// and is not taken for a 0.
int IntKey(const CString& file, const char16_t* section, const char16_t* key) {
    return CIniFile(file).GetInt(section, key, -12345);
}

// Time of the test start plus minutes, as the loaders date a reading.
struct Civil {
    // Month and day count from 1 and the year is written in full, unlike std::tm, which Plus
    // converts to and from.
    int year, month, day, hour, minute;
};
// Lets the C library carry over hours, days and months: 7 March 23:50 plus 20 minutes enters as
// minute 70 and comes back as 8 March 00:10. timegm and gmtime_r both work in UTC, so neither the
// machine's time zone nor a clock change shifts the result.
Civil Plus(int year, int month, int day, int hour, int minute, int addMinutes) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute + addMinutes;
    const time_t s = timegm(&t);
    std::tm o{};
    gmtime_r(&s, &o);
    return {o.tm_year + 1900, o.tm_mon + 1, o.tm_mday, o.tm_hour, o.tm_min};
}

// What the loader must make of a reading the recorder sent: values as sent
// (all zero when the device's error code marks a failed measurement and the
// line is of TQ7's kind), excluded when failed or flagged.
struct Expected {
    // `offset` is in whole minutes after the start of the recording; a test whose recorder counts
    // seconds converts first.
    int sys, dia, pulse, mean, error, marker, offset;
    bool included;
};

// Compares by position: reading i of the loader must be reading i as sent. The sizes are asserted
// before the loop, since it would otherwise index past the end of a shorter list.
void ExpectReadings(const CDeviceController& loader, const std::vector<Expected>& sent, const Civil& start) {
    ASSERT_EQ(loader.allReadings.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const BpReading& r = loader.allReadings[i];
        const Expected& e = sent[i];
        EXPECT_EQ(r.systolic, e.sys);
        EXPECT_EQ(r.diastolic, e.dia);
        EXPECT_EQ(r.pulse, e.pulse);
        EXPECT_EQ(r.mean, e.mean);
        EXPECT_EQ(r.errorCode, e.error);
        EXPECT_EQ(r.marker, e.marker);
        EXPECT_EQ(r.included, e.included ? 1 : 0);
        const Civil t = Plus(start.year, start.month, start.day, start.hour, start.minute, e.offset);
        EXPECT_EQ(r.year, t.year);
        EXPECT_EQ(r.month, t.month);
        EXPECT_EQ(r.day, t.day);
        EXPECT_EQ(r.hour, t.hour);
        EXPECT_EQ(r.minute, t.minute);
    }
}

// The schedule keys every byte-echo family writes from the header.
template <class Rec>
void ExpectScheduleKeys(const CString& file, const Rec& rec, int deviceType, bool schedule) {
    // Works for any recording type with these member names, which is how the R2 and TQ7 simulators
    // share it.
    EXPECT_EQ(IniValue(file, u"PATIENT DATA", u"Name"), CString::FromUtf8(rec.name));
    EXPECT_EQ(IniValue(file, u"PATIENT DATA", u"ID"), CString::FromUtf8(rec.id));
    EXPECT_EQ(IntKey(file, u"PATIENT DATA", u"Test Count"), 1);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"DeviceType"), deviceType);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"ProtocolVersion"), 0);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"YearBegin"), rec.year);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"MonthBegin"), rec.month);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"DayBegin"), rec.day);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"HourBegin"), rec.hour);
    EXPECT_EQ(IntKey(file, u"TEST 1", u"MinBegin"), rec.minute);
    CString begin;
    // Day first and unpadded, with only the minutes held at two digits: 7 March 2026, 9:05 becomes
    // "7/3/2026 9:05".
    begin.Format(u"%d/%d/%d %d:%02d", rec.day, rec.month, rec.year, rec.hour, rec.minute);
    EXPECT_EQ(IniValue(file, u"TEST 1", u"TestBeginDate"), begin);
    // The monitoring test passes false, so for it only the patient, type and start keys are
    // compared.
    if (!schedule)
        return;
    // The last two keys count half hours since midnight, rounding down: 06:30 is 390 minutes, so
    // 390 / 30 gives 13, and 06:45 would give 13 as well.
    const struct {
        const char16_t* key;
        int value;
    } keys[] = {
        {u"IsDisplay", rec.display},          {u"AutoMode", rec.autoMode},
        {u"AwakeHour", rec.awakeHour},        {u"AwakeMin", rec.awakeMin},
        {u"AwakeDuration", rec.awakeInterval}, {u"AsleepHour", rec.asleepHour},
        {u"AsleepMin", rec.asleepMin},        {u"AsleepDuration", rec.asleepInterval},
        {u"SpecialHourStart", rec.specialStartHour}, {u"SpecialMinStart", rec.specialStartMin},
        {u"SpecialDuration", rec.specialInterval},   {u"SpecialHourEnd", rec.specialEndHour},
        {u"SpecialMinEnd", rec.specialEndMin},       {u"TimePeriod", rec.periodCode},
        {u"Awake Time", (rec.awakeHour * 60 + rec.awakeMin) / 30},
        {u"Asleep Time", (rec.asleepHour * 60 + rec.asleepMin) / 30},
    };
    for (const auto& k : keys)
        EXPECT_EQ(IntKey(file, u"TEST 1", k.key), k.value) << CString(k.key).ToUtf8();
}

// Runs the download command against the simulator; the TQ7 device-status
// question is answered with `statusRow` when the family asks it.
void RunDownloadCommand(kvtest::TransferEnv& env, recsim::Simulator& sim, const std::string& caseName,
                        int statusRow = -1, bool sideFile = false) {
    MainWindow window;
    // These two leave the simulator's pseudo-terminal, under the name COM7, as the port for the
    // command to find; both must outlive OnDownload.
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    bool progressEnded = false;
    kv::ModalDriver driver(GTestFailure());
    if (statusRow >= 0) {
        driver.ExpectDialog(IDD_DEVICE_STATUS, [statusRow](CDialog& d) {
            auto* list = static_cast<CListCtrl*>(d.GetDlgItem(1039));
            // Row 0 is cleared before the wanted row is set. The other way round, a statusRow of 0
            // would be deselected again.
            list->SetItemState(0, 0, LVIS_SELECTED);
            list->SetItemState(statusRow, LVIS_SELECTED, LVIS_SELECTED);
            kv::ClickDlgButton(&d, IDOK);
        });
    }
    // Expectations are queued in the order the command shows its windows: the status question if
    // any, the progress, the message. progressEnded is passed by reference and read only after the
    // command has returned.
    driver.ExpectDialog(IDD_TRANSFER_PROGRESS, RunProgressToTheEnd(driver, progressEnded));
    driver.ExpectMessageBox(SavedText(env, caseName), IDOK);
    CKvdDoc doc;
    ASSERT_NE(doc.m_pController, nullptr);
    doc.OnDownload();
    kv::ProcessPendingEvents();
    EXPECT_TRUE(progressEnded);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    // The whole list from CaseFiles is compared, so an extra file fails too. With a side file,
    // "2603072130.kvc" loses its last three letters and gains "SPO"; it goes in front to match the
    // order CaseFiles gives.
    std::vector<std::string> files{caseName};
    if (sideFile)
        files.insert(files.begin(), caseName.substr(0, caseName.size() - 3) + "SPO");
    EXPECT_EQ(env.CaseFiles(), files);
}

TEST(ByteEchoDownloadCommand, R2AndR2XFromTheMenuToTheSavedCase) {
    for (auto variant : {r2sim::Variant::R2, r2sim::Variant::R2X}) {
        const bool r2 = variant == r2sim::Variant::R2;
        SCOPED_TRACE(r2 ? "R2" : "R2X");
        Family family(r2 ? MODEL_R2 : MODEL_R2X);
        kvtest::TransferEnv env(false);
        env.config->m_bShowSelectDevice = 0;
        r2sim::Options opt;
        opt.variant = variant;
        opt.recording = r2sim::Recording::Generate(40);
        // 10:30 to 12:00, which the loader must turn into minutes since midnight: 630 and 720,
        // checked near the end.
        opt.recording.specialStartHour = 10, opt.recording.specialStartMin = 30, opt.recording.specialInterval = 10;
        opt.recording.specialEndHour = 12, opt.recording.specialEndMin = 0, opt.recording.periodCode = 3;
        opt.recording.readings[3].systolic = 300;  // above what a line holds: written as zeros, excluded
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        RunDownloadCommand(env, sim, "2603071405.kvc");

        const CString file = env.CasePath("2603071405.kvc");
        const auto& rec = opt.recording;
        ExpectScheduleKeys(file, rec, r2 ? 63 : 47, true);
        EXPECT_EQ(IntKey(file, u"TEST 1", u"Count"), 40);
        std::vector<Expected> expected;
        for (const auto& r : rec.readings) {
            // Expected pressures survive only with a systolic of at most 270 and the three values
            // in strict order. Reading 3, raised to 300, fails the first part, so systolic,
            // diastolic and mean are expected as 0 while its pulse, error and marker stay as sent.
            const bool plausible = r.systolic <= 270 && r.systolic > r.mean && r.mean > r.diastolic;
            Expected e{plausible ? r.systolic : 0, plausible ? r.diastolic : 0, r.pulse, plausible ? r.mean : 0,
                       r.error, r.marker, r.offset, false};
            // Three conditions keep a reading in: plausible pressures, the recorder's own flag and
            // an error code of 0 or 3. Code 3 therefore does not exclude a reading, though it is
            // still expected in errorCode.
            e.included = plausible && r.included == 1 && (r.error == 0 || r.error == 3);
            expected.push_back(e);
        }
        // Each family is read back through its own controller class; the path must be set before
        // LoadCase, which works from it.
        CDeviceController* loader = r2 ? static_cast<CDeviceController*>(new CDeviceControllerR2)
                                       : static_cast<CDeviceController*>(new CDeviceControllerR2X);
        loader->SetCasePath(file);
        ASSERT_TRUE(loader->LoadCase());
        ExpectReadings(*loader, expected, {rec.year, rec.month, rec.day, rec.hour, rec.minute});
        EXPECT_EQ(loader->header.SpecialStart, 630);
        EXPECT_EQ(loader->header.SpecialEnd, 720);
        // The comment keys carry the error texts.
        EXPECT_EQ(IniValue(file, u"TEST 1", u"C17"), CProtocolBase::ErrorCodeText(1));
        delete loader;
        EXPECT_EQ(sim.BlocksSent(), 1) << "every reading was asked for once";
    }
}

TEST(ByteEchoDownloadCommand, TQ7BloodPressureMode) {
    Family family(MODEL_TQ7);
    kvtest::TransferEnv env(false);
    tq7sim::Options opt;
    opt.recording = tq7sim::Recording::BloodPressure(30);
    opt.recording.samples = {{97, 70, 1}};  // announced, never asked for in this mode
    recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    RunDownloadCommand(env, sim, "2603072130.kvc", 0);
    auto& model = sim.ModelAs<tq7sim::Model>();
    EXPECT_EQ(model.LastOpenLetter(), 'Q');
    EXPECT_EQ(model.SamplesSent(), 0);

    const CString file = env.CasePath("2603072130.kvc");
    const auto& rec = opt.recording;
    ExpectScheduleKeys(file, rec, 31, true);
    // IniValue answers "<missing>" for a key that is not there, so this asserts that no SpO2
    // sample count was written.
    EXPECT_EQ(IniValue(file, u"SPO2 DATA", u"DataCount"), CString(u"<missing>"));
    std::vector<Expected> expected;
    for (const auto& r : rec.readings) {
        // Codes 0 and 3 both count as a good measurement; any other zeroes the pulse as well,
        // unlike R2, where the pulse is kept.
        const bool failed = r.error != 0 && r.error != 3;
        // Blood-pressure mode writes neither marker nor the exclusion of the
        // recorder; a failed measurement is written as zeros and excluded.
        Expected e{failed ? 0 : r.systolic, failed ? 0 : r.diastolic, failed ? 0 : r.pulse, failed ? 0 : r.mean,
                   r.error, 0, r.offset, !failed};
        expected.push_back(e);
    }
    CDeviceControllerTQ7 loader;
    loader.SetCasePath(file);
    ASSERT_TRUE(loader.LoadCase());
    ExpectReadings(loader, expected, {rec.year, rec.month, rec.day, rec.hour, rec.minute});
    EXPECT_TRUE(loader.spo2Samples.empty());
}

TEST(ByteEchoDownloadCommand, TQ7AndZW42XMonitoringWithSpO2) {
    for (int model : {MODEL_TQ7, MODEL_ZW42X}) {
        SCOPED_TRACE(model);
        Family family(model);
        kvtest::TransferEnv env(false);
        tq7sim::Options opt;
        opt.variant = model == MODEL_TQ7 ? tq7sim::Variant::TQ7 : tq7sim::Variant::ZW42X;
        opt.recording = tq7sim::Recording::Monitoring(6, 700);
        recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        // Row 1 chooses monitoring on TQ7; ZW42X is not asked, hence -1, and still opens with 'R'.
        // Both write the samples to a side file.
        RunDownloadCommand(env, sim, "2603072130.kvc", model == MODEL_TQ7 ? 1 : -1, true);
        EXPECT_EQ(sim.ModelAs<tq7sim::Model>().LastOpenLetter(), 'R');

        const CString file = env.CasePath("2603072130.kvc");
        const auto& rec = opt.recording;
        ExpectScheduleKeys(file, rec, 31, false);
        EXPECT_EQ(IntKey(file, u"SPO2 DATA", u"DataCount"), 700);
        EXPECT_EQ(IntKey(file, u"SPO2 DATA", u"SecBegin"), rec.second);
        EXPECT_EQ(IniValue(file, u"SPO2 DATA", u"DATA PACK"), CString(u"SPO"));
        std::vector<Expected> expected;
        for (const auto& r : rec.readings) {
            // ZW42X sends no error, marker or flag; monitoring counts seconds.
            const int error = model == MODEL_ZW42X ? 0 : r.error;
            const bool failed = error != 0 && error != 3;
            // Offsets are seconds here and the start has a second of its own, so both are added
            // before dividing: a start at second 30 and an offset of 45 give 75 / 60 = 1, the next
            // minute, where the offset alone would give 0.
            Expected e{failed ? 0 : r.systolic, failed ? 0 : r.diastolic, failed ? 0 : r.pulse, failed ? 0 : r.mean,
                       error, model == MODEL_ZW42X ? 0 : r.marker, (r.offset + rec.second) / 60, false};
            // ZW42X's error was set to 0 above, so its readings are all expected as included;
            // TQ7's also depend on the recorder's flag.
            e.included = !failed && (model == MODEL_ZW42X || r.included == 1);
            expected.push_back(e);
        }
        CDeviceControllerTQ7 loader;
        loader.SetCasePath(file);
        ASSERT_TRUE(loader.LoadCase());
        ExpectReadings(loader, expected, {rec.year, rec.month, rec.day, rec.hour, rec.minute});
        ASSERT_EQ(loader.spo2Samples.size(), rec.samples.size());
        for (size_t i = 0; i < rec.samples.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(loader.spo2Samples[i].spo2, rec.samples[i].spo2);
            EXPECT_EQ(loader.spo2Samples[i].pulse, rec.samples[i].pulse);
            EXPECT_EQ(loader.spo2Samples[i].seconds, rec.samples[i].number);
        }
    }
}

// ---- Uploads: the worker against the simulator, decoded on the recorder's side.

DeviceParams UploadSchedule() {
    DeviceParams p;
    // Comes first, so that the fields not assigned below keep the values it sets and the others
    // are not overwritten.
    p.Reset();
    p.Name = u"Zoë Quartermaine-Hollingsworth III";  // longer than the 30 bytes the packet holds
    p.ID = u"ID-42";
    p.IsDisplay = 0;
    p.AutoMode = 1;
    // Each start is given twice, as hour and minute and as minutes since midnight, and the two
    // must agree: 6 * 60 + 30 = 390, 22 * 60 = 1320, 14 * 60 = 840, 15 * 60 + 30 = 930.
    p.AwakeHour = 6, p.AwakeMin = 30, p.AwakeStart = 390, p.AwakeDuration = 20;
    p.AsleepHour = 22, p.AsleepMin = 0, p.AsleepStart = 1320, p.AsleepDuration = 45;
    p.SpecialHourStart = 14, p.SpecialMinStart = 0, p.SpecialStart = 840;
    p.SpecialHourEnd = 15, p.SpecialMinEnd = 30, p.SpecialEnd = 930;
    p.SpecialDuration = 10;
    return p;
}

template <class Controller>
int RunUploadWorker(kvtest::TransferEnv& env, recsim::Simulator& sim, Controller& controller,
                    const std::function<int()>& upload) {
    // Calls the worker directly on the test's thread and hands back its result. The port guards
    // are locals of this function, so they last until upload() has returned.
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    EXPECT_EQ(controller.Connect(0, nullptr), 1);
    env.config->m_nTransferGate = 1;
    return upload();
}

TEST(ByteEchoUpload, R2AndR2XPacketsAsTheRecorderDecodesThem) {
    for (auto variant : {r2sim::Variant::R2, r2sim::Variant::R2X}) {
        const bool r2 = variant == r2sim::Variant::R2;
        SCOPED_TRACE(r2 ? "R2" : "R2X");
        Family family(r2 ? MODEL_R2 : MODEL_R2X);
        kvtest::TransferEnv env;
        const UINT codePage = kv::GetAnsiCodePage();
        // The byte 0xEB expected below for the name's third letter holds in code page 1252, so the
        // page is fixed here and the result does not depend on the machine's own. The old page is
        // kept for the end of the round.
        kv::SetAnsiCodePage(1252);
        r2sim::Options opt;
        opt.variant = variant;
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        std::unique_ptr<CDeviceController> controller(r2 ? static_cast<CDeviceController*>(new CDeviceControllerR2)
                                                         : new CDeviceControllerR2X);
        controller->uploadParams = UploadSchedule();
        const int result = RunUploadWorker(env, sim, *controller, [&] { return kvui::UploadThreadProc(controller.get()); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 1);
        const auto up = sim.ModelAs<r2sim::Model>().LastUpload();
        ASSERT_TRUE(up.has_value());
        ASSERT_TRUE(up->complete);
        // The name has 34 characters, one byte each in code page 1252, so the packet must drop the
        // last four.
        EXPECT_EQ(up->name.size(), 30u);
        EXPECT_EQ(up->name.substr(0, 3), "Zo\xEB") << "the ANSI code page's byte for the letter";
        EXPECT_EQ(up->id, "ID-42");
        // The fixed clock: 7 March 2026 14:05:30; the start five minutes on.
        EXPECT_EQ((std::vector<int>{up->nowYear, up->nowMonth, up->nowDay, up->nowHour, up->nowMinute}),
                  (std::vector<int>{2026, 3, 7, 14, 5}));
        EXPECT_EQ((std::vector<int>{up->startYear, up->startMonth, up->startDay, up->startHour, up->startMinute}),
                  (std::vector<int>{2026, 3, 7, 14, 10}));
        EXPECT_EQ(up->display, 0);
        EXPECT_EQ(up->autoMode, 1);
        EXPECT_EQ((std::vector<int>{up->awakeHour, up->awakeMin, up->awakeInterval}), (std::vector<int>{6, 30, 20}));
        EXPECT_EQ((std::vector<int>{up->asleepHour, up->asleepMin, up->asleepInterval}), (std::vector<int>{22, 0, 45}));
        EXPECT_EQ((std::vector<int>{up->specialStartHour, up->specialStartMin, up->specialInterval, up->specialEndHour,
                                    up->specialEndMin}),
                  (std::vector<int>{14, 0, 10, 15, 30}));
        // The start, 14:10, is minute 850 of the day and so inside 840 to 930, the special period
        // set in UploadSchedule.
        EXPECT_EQ(up->periodCode, 3) << "14:10 lies in the special period";
        kv::SetAnsiCodePage(codePage);
    }
}

TEST(ByteEchoUpload, TQ7PacketsOfBothModes) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Family family(MODEL_TQ7);
        kvtest::TransferEnv env;
        recsim::Simulator sim(std::make_unique<tq7sim::Model>(tq7sim::Options{}));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        CDeviceControllerTQ7 controller;
        // uploadKind 1 is the blood-pressure schedule, sent under 'Q'; 0 is the patient and clock
        // upload, sent under 'R'.
        controller.uploadKind = mode == 1 ? 1 : 0;
        controller.uploadParams = UploadSchedule();
        const int result = RunUploadWorker(env, sim, controller, [&] { return kvui::UploadThreadProc(&controller); });
        EXPECT_EQ(result, 1);
        const auto up = sim.ModelAs<tq7sim::Model>().LastUpload();
        ASSERT_TRUE(up.has_value());
        ASSERT_TRUE(up->complete);
        EXPECT_EQ(up->id, "ID-42");
        EXPECT_EQ(up->modeLetter, mode == 1 ? 'Q' : 'R');
        if (mode == 1) {
            EXPECT_EQ((std::vector<int>{up->startHour, up->startMinute}), (std::vector<int>{14, 10}));
            EXPECT_EQ((std::vector<int>{up->awakeHour, up->awakeMin, up->awakeInterval}), (std::vector<int>{6, 30, 20}));
            EXPECT_EQ(up->periodCode, 3);
        } else {
            // Byte 47 comes from the fixed clock, 14:05:30. The 22 bytes from 48 to 69 must be
            // zero although UploadSchedule filled in a whole schedule: this mode does not send it.
            EXPECT_EQ(up->bytes[47], 30) << "the current second";
            for (size_t i = 48; i < 70; ++i)
                EXPECT_EQ(up->bytes[i], 0) << i;
        }
    }
}

TEST(ByteEchoUpload, AnUnacknowledgedByteIsAFailureWithItsMessage) {
    Family family(MODEL_R2);
    kvtest::TransferEnv env;
    r2sim::Options opt;
    // Byte positions count from 0: the simulator leaves byte 5 unanswered but records it, which
    // makes six bytes in all, 0 to 5.
    opt.faults.ackNeverAt = 5;
    recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    CDeviceControllerR2 controller;
    controller.uploadParams = UploadSchedule();
    const int result = RunUploadWorker(env, sim, controller, [&] { return kvui::UploadThreadProc(&controller); });
    EXPECT_EQ(result, 0);
    // The failure shows two messages, the closed connection and the upload error, and the finished
    // message must be absent.
    EXPECT_EQ(env.CountShown(u"ZuvezOvev", u"IDS_COM_CLOSED"), 1);
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 0);
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_UPLOAD_ERROR"), 1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    const auto up = sim.ModelAs<r2sim::Model>().LastUpload();
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->bytes.size(), 6u) << "nothing was sent after the byte that got no answer";
}

// ---- Uploads through the command: the family's dialog, the connection, the
// worker; the packet as the recorder decodes it against what the dialog set.

// The family's build with the schedule the upload dialogs start from.
struct FamilyBuild : kvtest::FamilyBuild {
    // The base has to be built first, for it holds the settings object changed here. The cast
    // throws std::bad_cast if the family's settings are not of the schedule kind.
    explicit FamilyBuild(int family) : kvtest::FamilyBuild(family) {
        auto& schedule = dynamic_cast<CConfigManagerSchedule&>(*cfg);
        schedule.m_strPatientName = u"Zhou Min";
        schedule.m_strPatientID = u"R2-0001";
        // Times are stored as half hours since midnight (13 * 30 = 390 minutes, 06:30), but spans
        // as codes, so 6 means 45 minutes and 8 means 90.
        schedule.m_nAwakeTime = 13;   // 06:30
        schedule.m_nAwakeSpan = 6;    // 45 minutes
        schedule.m_nAsleepTime = 45;  // 22:30
        schedule.m_nAsleepSpan = 8;   // 90 minutes
        schedule.m_nSpecialStart = 25;
        schedule.m_nSpecialEnd = 29;
        schedule.m_nSpecialSpan = 3;
        schedule.m_nStartKey = 0;
        schedule.m_nDisplay = 0;
    }
};

// How a duration is expected in the packet's single byte: 45 stays 45, 0 and negatives become 255,
// and larger values keep their low eight bits, so 300 would give 44.
int Byte(int v) { return v <= 0 ? 0xFF : v & 0xFF; }

TEST(ByteEchoUploadCommand, FromTheMenuToTheRecorderForEveryFamily) {
    // TQ7 appears twice because the answer to its status question decides which upload dialog
    // follows.
    const struct {
        const char* name;
        int model;
        int statusRow;  // TQ7's device-status question, -1 none
        UINT dialog;
    } rows[] = {
        {"R2", MODEL_R2, -1, IDD_UPLOAD_SCHEDULE_R2},
        {"R2X", MODEL_R2X, -1, IDD_UPLOAD_SCHEDULE},
        {"TQ7 schedule", MODEL_TQ7, 0, IDD_UPLOAD_SCHEDULE},
        {"TQ7 patient and clock", MODEL_TQ7, 1, IDD_UPLOAD_PARAM},
        {"ZW42X", MODEL_ZW42X, -1, IDD_UPLOAD_PARAM},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the window and the document, so the family and its settings are in place
        // when these are built and are put back only after they are gone.
        FamilyBuild build(row.model);
        MainWindow window;
        const bool byteEchoR2 = row.model == MODEL_R2 || row.model == MODEL_R2X;
        std::unique_ptr<recsim::Model> model;
        if (byteEchoR2) {
            r2sim::Options opt;
            opt.variant = row.model == MODEL_R2 ? r2sim::Variant::R2 : r2sim::Variant::R2X;
            model = std::make_unique<r2sim::Model>(opt);
        } else {
            tq7sim::Options opt;
            opt.variant = row.model == MODEL_TQ7 ? tq7sim::Variant::TQ7 : tq7sim::Variant::ZW42X;
            model = std::make_unique<tq7sim::Model>(opt);
        }
        recsim::Simulator sim(std::move(model));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        kvtest::NoHid noUsb;
        kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());

        kv::ModalDriver driver(GTestFailure());
        if (row.statusRow >= 0) {
            driver.ExpectDialog(IDD_DEVICE_STATUS, [&row](CDialog& d) {
                static_cast<CListCtrl*>(d.GetDlgItem(1039))->ClickItem(row.statusRow);
                kv::ClickDlgButton(&d, IDOK);
            });
        }
        // OK is pressed without touching a field, so what arrives at the recorder is what the
        // dialog started with.
        driver.ExpectDialog(row.dialog, [](CDialog& d) { kv::ClickDlgButton(&d, IDOK); });
        CKvdDoc doc;
        // Queues the remaining windows behind those scripted above, then runs the command; the
        // family's dialogs must be queued by now.
        UploadThroughTheCommand(driver, doc);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        const DeviceParams& set = doc.m_pController->uploadParams;

        std::vector<std::uint8_t> bytes;
        if (byteEchoR2) {
            const auto up = sim.ModelAs<r2sim::Model>().LastUpload();
            ASSERT_TRUE(up.has_value());
            ASSERT_TRUE(up->complete);
            bytes = up->bytes;
            EXPECT_EQ(up->name, "Zhou Min");
            EXPECT_EQ(up->id, "R2-0001");
            // The settings 13, 6, 45 and 8 from FamilyBuild as decoded: 06:30 every 45 minutes,
            // 22:30 every 90.
            EXPECT_EQ((std::vector<int>{up->awakeHour, up->awakeMin, up->awakeInterval, up->asleepHour, up->asleepMin,
                                        up->asleepInterval}),
                      (std::vector<int>{6, 30, 45, 22, 30, 90}));
            EXPECT_EQ(up->display, set.IsDisplay & 0xFF);
            EXPECT_EQ(up->autoMode, set.AutoMode & 0xFF);
            EXPECT_EQ((std::vector<int>{up->startHour, up->startMinute}), (std::vector<int>{14, 10}));
        } else {
            const auto up = sim.ModelAs<tq7sim::Model>().LastUpload();
            ASSERT_TRUE(up.has_value());
            ASSERT_TRUE(up->complete);
            bytes = up->bytes;
            EXPECT_EQ(up->name, CString(set.Name).ToUtf8());
            EXPECT_EQ(up->id, CString(set.ID).ToUtf8());
            // ZW42X has a statusRow of -1 and so takes the patient and clock branch, as row 1 of
            // TQ7 does.
            const bool schedule = row.statusRow == 0;
            EXPECT_EQ(up->modeLetter, schedule ? 'Q' : 'R');
            if (schedule) {
                EXPECT_EQ((std::vector<int>{up->awakeHour, up->awakeMin, up->awakeInterval, up->asleepHour,
                                            up->asleepMin, up->asleepInterval}),
                          (std::vector<int>{set.AwakeHour, set.AwakeMin, Byte(set.AwakeDuration), set.AsleepHour,
                                            set.AsleepMin, Byte(set.AsleepDuration)}));
            } else {
                EXPECT_EQ(bytes[47], 30) << "the second of the clock";
            }
        }
        // The clock sits at the same bytes in the packets of all these families, with the year's
        // high byte first: 7 * 256 + 234 = 2026.
        EXPECT_EQ((std::vector<int>{bytes[41] * 256 + bytes[42], bytes[43], bytes[44], bytes[45], bytes[46]}),
                  (std::vector<int>{2026, 3, 7, 14, 5}))
            << "the PC's clock";
    }
}

}  // namespace
