// The newer recorders' protocol against the recorder simulator (its own
// encoder and decoder), over the fake HID bus and the fake Bluetooth stack,
// on the virtual transfer clock: the download branch of every family, the
// fault rows, the upload and the reading of the recorder's settings.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "config/Build.h"
#include "config/IniFile.h"
#include "controller/DeviceController.h"
#include "device/BluetoothLink.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePorts.h"
#include "device/ProtocolNEW.h"
#include "device/fakes/VirtualClock.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/bt/fakes/FakeBtStack.h"
#include "device/tests/NewSimChecks.h"
#include "tools/newsim/Attach.h"

namespace {

using newsim::Reading;
using kvtest::ExpectHeader;
using kvtest::ExpectReadings;
using kvtest::StartName;

// The build's family and the probe's globals for one test.
struct FamilyScope {
    FamilyScope(int model, int code, int version)
        : m_model(g_nModelType), m_code(g_nDeviceCode), m_version(g_nProtocolVersion) {
        g_nModelType = model;
        g_nDeviceCode = code;
        g_nProtocolVersion = version;
    }
    ~FamilyScope() {
        g_nModelType = m_model;
        g_nDeviceCode = m_code;
        g_nProtocolVersion = m_version;
    }
    int m_model, m_code, m_version;
};

enum class Link { Hid, Bluetooth };

// The simulated recorder behind one link, with the protocol on the other side.
class Rig {
public:
    // Takes cfg by value, so faults and readings must be set before the Rig is built; a later edit
    // of the test's own cfg never reaches the simulator. The globals get the same code and version
    // as the simulated recorder, while the model comes separately, so a test can pair one code
    // with different families.
    Rig(newsim::Config cfg, Link link, int model)
        : family(model, cfg.deviceCode, cfg.protocolVersion), recorder(cfg) {
        if (link == Link::Hid) {
            // The fake bus has to be in place before the port object exists, and the recorder is
            // attached to it before a download can look for a device.
            hidScope = std::make_unique<kv::hid::fake::ScopedHidBus>(bus);
            hid = std::make_unique<newsim::HidAttachment>(bus, recorder);
            // The typed pointer is kept just long enough to reach Device(), which the base class
            // pointer in port does not offer; ownership then passes to port.
            auto* p = new CHidPort();
            p->Device().SetReadTimeout(300);  // a silent recorder costs little real time
            port.reset(p);
        } else {
            btScope = std::make_unique<kv::bt::fake::ScopedBtStack>(stack);
            btLink = std::make_unique<CBluetoothLink>(&stack);
            // 20000 microseconds are 20 ms, which keeps each wait on a silent peer short.
            btLink->m_nSelectTimeoutUs = 20000;
            // Connect comes before TakePeer: the recorder's end of the connection is fetched from
            // the fake stack afterwards and handed to the simulator as a stream.
            btLink->Connect(0x001A7DDA7113ULL);
            peer = stack.TakePeer();
            stream = std::make_unique<newsim::StreamAttachment>(peer, recorder);
            auto* p = new CBthPortNEW();
            // The port only borrows the link, which the Rig owns. That is why the destructor drops
            // the port before it closes the link.
            p->SetLink(btLink.get());
            port.reset(p);
        }
        protocol.m_pPort = port.get();
    }
    ~Rig() {
        // Teardown runs from the protocol towards the simulator. The protocol loses its pointer
        // first, so that its own destructor, which runs later, does not meet a deleted port. Then
        // port and link go, then the stream attachment, and only after that the descriptor the
        // attachment was using.
        protocol.m_pPort = nullptr;
        port.reset();
        if (btLink)
            btLink->Close();
        stream.reset();
        // peer keeps its initial -1 on the HID link, where there is no descriptor to close.
        if (peer >= 0)
            ::close(peer);
        hid.reset();
    }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The environment and the virtual clock come first and outlive everything that may
    // still use them, and each fake (bus, stack) stands before the scope object that refers to it.
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;
    FamilyScope family;
    newsim::Recorder recorder;
    kv::hid::fake::FakeHidBus bus;
    std::unique_ptr<kv::hid::fake::ScopedHidBus> hidScope;
    std::unique_ptr<newsim::HidAttachment> hid;
    kv::bt::fake::FakeBtStack stack;
    std::unique_ptr<kv::bt::fake::ScopedBtStack> btScope;
    std::unique_ptr<CBluetoothLink> btLink;
    int peer = -1;
    std::unique_ptr<newsim::StreamAttachment> stream;
    std::unique_ptr<CDevicePort> port;
    CProtocolNEW protocol;
};

// The common starting point of the tests: a patient record and readings that both begin on 6 March
// 2026 at 09:30. Families that name the case after the recording's start therefore write
// 2603060930.kvc (yy mm dd HH MM). With readings = 0 the general list is empty, which the R4 and
// upload tests use. Tests change the returned copy before they pass it to a Rig.
newsim::Config Recorder(int code, int version, int readings) {
    newsim::Config cfg;
    cfg.deviceCode = code;
    cfg.protocolVersion = version;
    cfg.recording.patient.name = "Mira Holt";
    cfg.recording.patient.id = "P-0815";
    cfg.recording.patient.year = 2026;
    cfg.recording.patient.month = 3;
    cfg.recording.patient.day = 6;
    cfg.recording.patient.hour = 9;
    cfg.recording.patient.minute = 30;
    cfg.recording.readings = newsim::Recording::Generate(readings, 2026, 3, 6, 9, 30);
    return cfg;
}

class OverBothLinks : public ::testing::TestWithParam<Link> {};

// Mode 2 fetches the readings and then the SpO2 samples in one download. Both files carry the same
// ten digits, so the .SPO name is the case name cut after ten characters. The test runs once per
// link, and the result must not depend on which one carried the bytes.
TEST_P(OverBothLinks, TQ7BloodPressureAndSpO2InOneCase) {
    newsim::Config cfg = Recorder(0x1A, 3, 40);
    cfg.recording.samples = newsim::Recording::GenerateSamples(300);
    Rig rig(cfg, GetParam(), MODEL_TQ7);
    ASSERT_EQ(rig.protocol.Download(2), 1);
    const std::string name = StartName(cfg.recording.patient);
    EXPECT_EQ(rig.env.CaseFiles(), (std::vector<std::string>{name.substr(0, 10) + ".SPO", name}));
    const CString path = rig.env.CasePath(name);
    ExpectReadings(path, cfg.recording.readings);
    ExpectHeader(path, cfg.recording.patient, 0x1A, 3);
    kvtest::ExpectSamples(path, cfg.recording.samples);
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    // Two files are written, but the user is told of the saved case just once.
    EXPECT_EQ(rig.env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 1);
}

INSTANTIATE_TEST_SUITE_P(NewProtocol, OverBothLinks, ::testing::Values(Link::Hid, Link::Bluetooth),
                         [](const auto& info) { return info.param == Link::Hid ? "Hid" : "Bluetooth"; });

// Here relative is false, so the records bring their own dates instead of offsets from the start.
// The limits 140 and 55 are never set in this test: they are the simulator's defaults, read back
// from the case file. Version 3 also brings the average limits and MeasureMode.
TEST(NewProtocolDownload, R2AbsoluteRecordsAndTheAlarmKeys) {
    newsim::Config cfg = Recorder(55, 3, 30);
    cfg.recording.relative = false;
    cfg.recording.readings.front().minute = 30;
    Rig rig(cfg, Link::Hid, MODEL_R2);
    ASSERT_EQ(rig.protocol.Download(1), 1);
    const CString path = rig.env.CasePath(StartName(cfg.recording.patient));
    ExpectReadings(path, cfg.recording.readings);
    ExpectHeader(path, cfg.recording.patient, 55, 3);
    EXPECT_EQ(kvtest::IniValue(path, u"TEST 1", u"AwakeSysMaxValue"), u"140");
    EXPECT_EQ(kvtest::IniValue(path, u"TEST 1", u"AsleepAvgMinValue"), u"55");
    EXPECT_EQ(kvtest::IniValue(path, u"TEST 1", u"MeasureMode"), u"0");
}

// Same code as the test above, but version 2: the systolic limit is still written, while the
// average limits and MeasureMode must be absent from the file. "<missing>" tells an absent key
// apart from one written with an empty or zero value.
TEST(NewProtocolDownload, R2VersionTwoLeavesOutTheAverageKeys) {
    Rig rig(Recorder(55, 2, 5), Link::Hid, MODEL_R2);
    ASSERT_EQ(rig.protocol.Download(1), 1);
    const CString path = rig.env.CasePath("2603060930.kvc");
    EXPECT_EQ(kvtest::IniValue(path, u"TEST 1", u"AwakeSysMaxValue"), u"140");
    EXPECT_EQ(kvtest::IniValue(path, u"TEST 1", u"AsleepAvgMaxValue"), u"<missing>");
    EXPECT_EQ(kvtest::IniValue(path, u"TEST 1", u"MeasureMode"), u"<missing>");
}

TEST(NewProtocolDownload, R2XControllerModeReadsTheRecording) {
    Rig rig(Recorder(0x25, 3, 12), Link::Bluetooth, MODEL_R2X);
    ASSERT_EQ(rig.protocol.Download(0), 1);
    // The configuration was built inside the call, so the expected readings are taken back from
    // the recorder.
    ExpectReadings(rig.env.CasePath("2603060930.kvc"), rig.recorder.GetConfig().recording.readings);
}

// An R4 recording lives in one list per user, so the general list stays empty. Users 1 and 3 have
// readings and user 2 has none: user 2 gets no file and does not stop the run. The names are the
// user number and the test clock, 7 March 2026 14:05, and not the recording's start; user 3's
// readings begin on 8 March and the file still says 07.
TEST(NewProtocolDownload, R4AllUsersWithAnEmptyOne) {
    newsim::Config cfg = Recorder(0x45, 3, 0);
    cfg.recording.relative = false;
    cfg.recording.users[0] = newsim::Recording::Generate(10);
    cfg.recording.users[2] = newsim::Recording::Generate(4, 2026, 3, 8, 7, 0);
    Rig rig(cfg, Link::Hid, MODEL_R4);
    ASSERT_EQ(rig.protocol.Download(7), 1);
    EXPECT_EQ(rig.env.CaseFiles(), (std::vector<std::string>{"012603071405.kvc", "032603071405.kvc"}));
    ExpectReadings(rig.env.CasePath("012603071405.kvc"), cfg.recording.users[0]);
    ExpectReadings(rig.env.CasePath("032603071405.kvc"), cfg.recording.users[2]);
    EXPECT_EQ(kvtest::IniValue(rig.env.CasePath("032603071405.kvc"), u"PATIENT DATA", u"Name"), u"num3");
    const auto shown = rig.env.Shown();
    // One box reports the whole run and has to name both saved files.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.Find(rig.env.CasePath("012603071405.kvc")), -1);
    EXPECT_NE(shown[0].text.Find(rig.env.CasePath("032603071405.kvc")), -1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
}

// Each user has five readings and the recorder falls silent after seven records: all five of user
// 1 and two of user 2. User 1's case stays, user 2 leaves no file, and the download still counts
// as a success, with the failed user's number given in the one box.
TEST(NewProtocolDownload, R4AllUsersKeepsTheSavedOnesWhenALaterOneBreaksOff) {
    newsim::Config cfg = Recorder(0x45, 3, 0);
    cfg.recording.relative = false;
    for (auto& u : cfg.recording.users) u = newsim::Recording::Generate(5);
    cfg.faults.silentAfterRecords = 7;  // user 2 breaks off
    Rig rig(cfg, Link::Hid, MODEL_R4);
    EXPECT_EQ(rig.protocol.Download(7), 1);
    EXPECT_EQ(rig.env.CaseFiles(), std::vector<std::string>{"012603071405.kvc"});
    const auto shown = rig.env.Shown();
    ASSERT_EQ(shown.size(), 1u);
    CString failed;
    failed.Format(kvdev::Translate(u"Dialog Setting", u"IDS_NEW_USER_FAILED"), 2);
    EXPECT_NE(shown[0].text.Find(failed), -1) << shown[0].text.ToUtf8();
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
}

// The HV9 writes two kinds of file: the recording under ABPM, named from the test clock down to
// the second, and the user's single readings in one file per month. The single readings start on
// 28 February 2026 at 23:40 and run past midnight. 2026 is no leap year, so two fall in February
// and the third in March.
TEST(NewProtocolDownload, HV9RecordingAndMonthlyUserFiles) {
    newsim::Config cfg = Recorder(0x52, 3, 6);
    cfg.recording.userReadings = newsim::Recording::Generate(3, 2026, 2, 28, 23, 40);
    Rig rig(cfg, Link::Hid, MODEL_HV9);
    ASSERT_EQ(rig.protocol.Download(0), 1);
    ExpectReadings(rig.env.CasePath("ABPM/260307140530.kvc"), cfg.recording.readings);
    const CString feb = rig.env.CasePath("User1/2026/2.kvc");
    const CString mar = rig.env.CasePath("User1/2026/3.kvc");
    EXPECT_EQ(kvtest::IniValue(feb, u"TEST 1", u"Count"), u"2");
    EXPECT_EQ(kvtest::IniValue(mar, u"TEST 1", u"Count"), u"1");
    EXPECT_EQ(kvtest::IniValue(feb, u"PATIENT DATA", u"BTH_ADDR"), u"000000000101");
    const auto cmds = rig.recorder.Commands();
    // back() on an empty list is undefined, hence the ASSERT ahead of it.
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back()[0], 'K') << "the closing command ends the HV9 download";
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    EXPECT_EQ(rig.env.CountShown(u"Global Setting", u"IDS_MSG_FINISH"), 1);
}

// An empty recording is not a failure: Download returns 1, but the state is PROGRESS_ENDED and not
// PROGRESS_SAVED. Callers cannot take the return value alone as proof that a file exists.
TEST(NewProtocolDownload, NoReadingsIsToldAndWritesNothing) {
    Rig rig(Recorder(0x1A, 3, 0), Link::Hid, MODEL_TQ7);
    EXPECT_EQ(rig.protocol.Download(1), 1);
    EXPECT_TRUE(rig.env.CaseFiles().empty());
    EXPECT_EQ(rig.env.CountShown(u"Dialog Setting", u"IDS_NORECIEVE_DATA"), 1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

// The code is the 0x45 of the R4 tests, with another model. Unlike an empty TQ7 recording, which
// returns 1, this ends with 0 and has a message key of its own.
TEST(NewProtocolDownload, TheR4YFamilyIsToldThatNothingWasDownloaded) {
    Rig rig(Recorder(0x45, 3, 5), Link::Hid, MODEL_R4Y);
    EXPECT_EQ(rig.protocol.Download(4), 0);
    EXPECT_TRUE(rig.env.CaseFiles().empty());
    EXPECT_EQ(rig.env.CountShown(u"Dialog Setting", u"IDS_NEW_NODOWNLOAD"), 1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

// Silence after 10 of 20 readings breaks the download off. The file already there has the very
// name the download would use, so the check shows that nothing touches an old case until the new
// one is complete. The exact file list also rules out a leftover partial file or .SPO.
TEST(NewProtocolDownload, AnExistingCaseOfTheSameNameStaysWhenTheDownloadFails) {
    newsim::Config cfg = Recorder(0x1A, 3, 20);
    cfg.faults.silentAfterRecords = 10;
    Rig rig(cfg, Link::Hid, MODEL_TQ7);
    const CString path = rig.env.CasePath("2603060930.kvc");
    {
        // The inner block ends this object's life before the download starts, so the test holds no
        // open writer on the file.
        CIniFile old(path, TRUE);
        old.WriteString(u"PATIENT DATA", u"Name", u"earlier");
    }
    EXPECT_EQ(rig.protocol.Download(2), 0);
    EXPECT_EQ(kvtest::IniValue(path, u"PATIENT DATA", u"Name"), u"earlier");
    EXPECT_EQ(rig.env.CaseFiles(), std::vector<std::string>{"2603060930.kvc"});
}

// ---- Fault rows ------------------------------------------------------------------

struct FaultRow {
    // Becomes the first part of the generated test name, so it must be unique among the rows and
    // consist of letters, digits or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; whatever a
    // fault needs has to be written inside its body.
    void (*apply)(newsim::Config&);
    int model;
    int mode;
    const char16_t* key;  // "Dialog Setting" message the user gets
};

class Faults : public ::testing::TestWithParam<std::tuple<FaultRow, Link>> {};

// The shared rule for a fault in a single recording: Download returns 0, no file remains, exactly
// one box appears and its text fits the kind of fault. The nine rows run over both links, which
// makes eighteen tests.
TEST_P(Faults, EndWithAClearMessageAndNoCase) {
    const FaultRow& row = std::get<0>(GetParam());
    newsim::Config cfg = Recorder(0x1A, 3, 20);
    cfg.recording.samples = newsim::Recording::GenerateSamples(20);
    // Applied last, after readings and samples are filled in, because a row may alter them:
    // BadAbsoluteDate edits a reading that has to exist by then.
    row.apply(cfg);
    Rig rig(cfg, std::get<1>(GetParam()), row.model);
    EXPECT_EQ(rig.protocol.Download(row.mode), 0);
    EXPECT_TRUE(rig.env.CaseFiles().empty());
    const auto shown = rig.env.Shown();
    // Stops the test here if no box came, since the next line reads shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kvdev::Translate(u"Dialog Setting", row.key)) << shown[0].text.ToUtf8();
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

// Three outcomes are kept apart: a refused command, data that came but is damaged (the bad date
// has its own text), and a link that went quiet. A record that is merely late counts as a lost
// link: its 1500 ms are well beyond the 300 ms the Rig allows a HID read. Rows about SpO2 need
// mode 2, as mode 1 does not ask for samples.
const FaultRow kFaultRows[] = {
    {"BadAck", [](newsim::Config& c) { c.faults.badAckKind = 2; }, MODEL_TQ7, 1, u"IDS_NEW_REFUSED"},
    {"WrongLetter", [](newsim::Config& c) { c.faults.wrongLetter = true; }, MODEL_TQ7, 1, u"IDS_NEW_DAMAGED"},
    {"WrongCode", [](newsim::Config& c) { c.faults.wrongCode = true; }, MODEL_TQ7, 2, u"IDS_NEW_DAMAGED"},
    {"Bit7Clear", [](newsim::Config& c) { c.faults.bit7ClearRecord = 4; }, MODEL_TQ7, 1, u"IDS_NEW_DAMAGED"},
    {"Truncated", [](newsim::Config& c) { c.faults.truncatedRecord = 3; }, MODEL_R2X, 1, u"IDS_NEW_DAMAGED"},
    {"SilentAfter", [](newsim::Config& c) { c.faults.silentAfterRecords = 5; }, MODEL_TQ7, 2, u"IDS_NEW_LINKLOST"},
    {"Late", [](newsim::Config& c) { c.faults.lateRecord = 2, c.faults.lateMs = 1500; }, MODEL_TQ7, 1,
     u"IDS_NEW_LINKLOST"},
    {"SpO2Format3", [](newsim::Config& c) { c.faults.spo2Format3 = true; }, MODEL_TQ7, 2, u"IDS_NEW_DAMAGED"},
    {"BadAbsoluteDate",
     [](newsim::Config& c) {
         // Turning relative off makes the records carry their own month. Index 3 is the fourth of
         // twenty readings, so three good ones come before the month 13, and even these must not
         // end up in a case.
         c.recording.relative = false;
         c.recording.readings[3].month = 13;
     },
     MODEL_TQ7, 1, u"IDS_NEW_BADDATE"},
};

INSTANTIATE_TEST_SUITE_P(NewProtocol, Faults,
                         ::testing::Combine(::testing::ValuesIn(kFaultRows),
                                            ::testing::Values(Link::Hid, Link::Bluetooth)),
                         [](const auto& info) {
                             // Gives names such as BadAckHid and BadAckBluetooth. The link has to
                             // be part of the name because each row occurs twice and gtest wants
                             // unique names.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Link::Hid ? "Hid" : "Bluetooth");
                         });

// If the sample loop went on after the first failed read, 997 missing samples at 300 ms each would
// take about 299 seconds. The limit of 5000 ms leaves a slow machine plenty of room and still
// catches that. It is measured on the steady clock because the HID read time-out passes in real
// time.
TEST(NewProtocolDownload, ALostSpO2LinkCostsOneTimeOutNotOnePerSample) {
    newsim::Config cfg = Recorder(0x1A, 3, 3);
    cfg.recording.samples = newsim::Recording::GenerateSamples(1000);
    cfg.faults.silentAfterRecords = 3;  // the readings come, the samples stop after three
    Rig rig(cfg, Link::Hid, MODEL_TQ7);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.protocol.Download(2), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_LT(ms.count(), 5000) << "one read time-out of 300 ms, not 997";
    // The failure must be recorded as a lost link, which is what separates it from damaged data.
    EXPECT_EQ(rig.protocol.LastFailure(), CProtocolNEW::Failure::Link);
    EXPECT_TRUE(rig.env.CaseFiles().empty());
}

TEST(NewProtocolDownload, AnIdentityThatIsNotAnsweredClosesThePort) {
    newsim::Config cfg = Recorder(0x1A, 3, 3);
    cfg.faults.noIdentity = true;
    Rig rig(cfg, Link::Hid, MODEL_TQ7);
    EXPECT_EQ(rig.protocol.Download(1), 0);
    // A download that gives up at the identity step must still leave no open handle on the fake
    // interface.
    EXPECT_EQ(rig.hid->Interface().OpenNow(), 0);
    EXPECT_EQ(rig.env.CountShown(u"Global Setting", u"IDS_MSG_ERROR"), 1);
}

// The recorder goes silent after two readings, so the download sits in a blocking read when the
// cancel arrives 200 ms later. The limit of 1200 ms is those 200 ms plus the second named in the
// test.
TEST(NewProtocolDownload, CancelEndsTheDownloadWithinASecond) {
    newsim::Config cfg = Recorder(0x1A, 3, 20);
    cfg.faults.silentAfterRecords = 2;
    Rig rig(cfg, Link::Hid, MODEL_TQ7);
    rig.protocol.m_pPort = rig.port.get();
    // Overrides the Rig's 300 ms. With that short time-out the read would end by itself and the
    // test would pass without the cancel having any effect. The cast holds because the Rig builds
    // a CHidPort for Link::Hid.
    static_cast<CHidPort*>(rig.port.get())->Device().SetReadTimeout(60000);
    std::thread canceller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kvdev::CancelTransfer();
    });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.protocol.Download(1), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    // Joined before the function can end: destroying a joinable std::thread terminates the
    // program. Only EXPECT checks stand between start and join, as an ASSERT could return too
    // early.
    canceller.join();
    EXPECT_LT(ms.count(), 1200);
    EXPECT_TRUE(rig.env.CaseFiles().empty());
    EXPECT_TRUE(rig.env.Shown().empty()) << "a cancelled transfer shows no further box";
}

// ---- Settings and upload ------------------------------------------------------------

TEST(NewProtocolSettings, IntervalListCounts) {
    // The list length is capped at 19: counts of 0, 19, 20 and 255 give 0, 19, 19 and 19 entries.
    // 19 and 20 are the two sides of the limit.
    for (int count : {0, 19, 20, 255}) {
        SCOPED_TRACE(count);
        newsim::Config cfg = Recorder(12, 3, 0);
        // The size follows this count and not the three intervals configured below it.
        cfg.faults.listCount = count;
        cfg.recording.intervals = {5, 10, 15};
        Rig rig(cfg, Link::Hid, MODEL_HV9);
        DeviceParams params;
        params.Reset();
        // A stale entry that must be gone afterwards. If the call appended to the list, a count of
        // 0 would leave one entry and a count of 19 would leave twenty.
        std::vector<int32_t> intervals{77};
        rig.protocol.ReadDeviceParams(1, params, intervals);
        EXPECT_EQ(intervals.size(), static_cast<size_t>(std::min(count, 19)));
        if (count == 0) {
            EXPECT_EQ(params.Name, u"Mira Holt") << "the record is filled all the same";
        }
    }
}

// Alarm limits outside the accepted range are replaced on reading: 180 comes back as 135 and 5 as
// 10. AsleepMeanMax and the six intervals are not set here and show the simulator's defaults
// passing through.
TEST(NewProtocolSettings, ReadDeviceParamsFillsTheRecordAndClampsTheAlarms) {
    newsim::Config cfg = Recorder(85, 3, 0);
    cfg.recording.patient.measureMode = 2;
    cfg.recording.alarms.awakeSysMax = 180;
    cfg.recording.alarms.awakeDiaMin = 5;
    Rig rig(cfg, Link::Bluetooth, MODEL_HV9);
    DeviceParams params;
    params.Reset();
    std::vector<int32_t> intervals;
    rig.protocol.ReadDeviceParams(1, params, intervals);
    EXPECT_EQ(params.Name, u"Mira Holt");
    EXPECT_EQ(params.ID, u"P-0815");
    EXPECT_EQ(params.AwakeSysMax, 135);
    EXPECT_EQ(params.AwakeDiaMin, 10);
    EXPECT_EQ(params.AsleepMeanMax, 95);
    EXPECT_EQ(intervals, (std::vector<int32_t>{5, 10, 15, 20, 30, 60}));
}

// The parameters used by the upload tests. The twelve alarm limits all differ, so two swapped
// fields cannot go unnoticed.
DeviceParams Schedule() {
    DeviceParams p;
    p.Reset();
    p.Name = u"Jon Berg";
    p.ID = u"ID-77";
    p.AwakeHour = 6, p.AwakeMin = 30, p.AwakeDuration = 20;
    // A duration of 0 stands for no asleep interval and is expected at the recorder as 0xFF.
    p.AsleepHour = 23, p.AsleepMin = 0, p.AsleepDuration = 0;
    // SpecialStart counts minutes from midnight and has to agree with the hour and minute beside
    // it: 10 * 60 + 0 = 600. The end of -1 means none, and both of its bytes arrive as 0xFF.
    p.SpecialStart = 600, p.SpecialHourStart = 10, p.SpecialMinStart = 0, p.SpecialDuration = 5;
    p.SpecialEnd = -1;
    p.AutoMode = 1;
    p.IsDisplay = 0;
    p.MaxCuffPressure = 260;
    p.MeasureMode = 1;
    // 256 does not fit in one byte: a transfer that dropped the high byte would deliver 0.
    p.AwakeAlarm = 1, p.AwakeSysMax = 256, p.AwakeSysMin = 37, p.AwakeDiaMax = 95, p.AwakeDiaMin = 45;
    p.AwakeMeanMax = 115, p.AwakeMeanMin = 65;
    p.AsleepAlarm = 0, p.AsleepSysMax = 150, p.AsleepSysMin = 85, p.AsleepDiaMax = 88, p.AsleepDiaMin = 44;
    p.AsleepMeanMax = 101, p.AsleepMeanMin = 59;
    return p;
}

// Compares what the simulator decoded with what was handed to SetParams, including the values that
// differ by family. The ASSERT returns from this helper only, so the calling test goes on with its
// own checks even when no parameters arrived.
void ExpectParamsArrived(const newsim::UploadSeen& up, const DeviceParams& p, int model, int mode) {
    ASSERT_TRUE(up.paramsWritten);
    const newsim::Patient& g = up.params;
    EXPECT_EQ(g.name, p.Name.ToUtf8());
    EXPECT_EQ(g.id, p.ID.ToUtf8());
    // DeviceParams brings no date for this: the upload stamps the recorder with the current time,
    // which is the test's fixed clock with 30 seconds.
    EXPECT_EQ(g.year, kvtest::kYear);
    EXPECT_EQ(g.month, kvtest::kMonth);
    EXPECT_EQ(g.day, kvtest::kDay);
    EXPECT_EQ(g.hour, kvtest::kHour);
    EXPECT_EQ(g.minute, kvtest::kMinute);
    EXPECT_EQ(g.second, 30);
    EXPECT_EQ(g.awakeHour, p.AwakeHour);
    EXPECT_EQ(g.awakeMin, p.AwakeMin);
    EXPECT_EQ(g.awakeDuration, p.AwakeDuration);
    EXPECT_EQ(g.asleepHour, p.AsleepHour);
    EXPECT_EQ(g.asleepMin, p.AsleepMin);
    EXPECT_EQ(g.asleepDuration, 0xFF) << "no asleep interval";
    EXPECT_EQ(g.specialHourStart, p.SpecialHourStart);
    EXPECT_EQ(g.specialMinStart, p.SpecialMinStart);
    EXPECT_EQ(g.specialDuration, p.SpecialDuration);
    EXPECT_EQ(g.specialHourEnd, 0xFF) << "no special end";
    EXPECT_EQ(g.specialMinEnd, 0xFF);
    EXPECT_EQ(g.autoMode, 1);
    // Three groups are told apart. TQ7 and ZW42X expect 'Q' or 'R' in byte59, depending on the
    // mode, and 0 in byte61; R2 expects 0xFF and 1; the HV9 rows fall through to 0 and 0xFF. Cuff
    // pressure and measure mode reach the R2 only and stay 0 elsewhere.
    const bool r2 = model == MODEL_R2, tq7 = model == MODEL_TQ7 || model == MODEL_ZW42X;
    EXPECT_EQ(g.byte59, tq7 ? (mode == 1 ? 'Q' : 'R') : r2 ? 0xFF : 0);
    EXPECT_EQ(g.byte61, r2 ? 1 : tq7 ? 0 : 0xFF);
    EXPECT_EQ(g.maxPressure, r2 ? p.MaxCuffPressure : 0);
    EXPECT_EQ(g.measureMode, r2 ? p.MeasureMode : 0);
}

struct UploadRow {
    const char* name;
    int model, code, version, mode;
    // What the recorder should have seen. shortAlarms and alarmCommand are looked at only when
    // alarms is true; closes stands for exactly one closing command, or none.
    bool alarms, shortAlarms, alarmCommand, closes;
};

class Upload : public ::testing::TestWithParam<UploadRow> {};

TEST_P(Upload, EveryFieldArrives) {
    const UploadRow& r = GetParam();
    Rig rig(Recorder(r.code, r.version, 0), Link::Hid, r.model);
    const DeviceParams p = Schedule();
    rig.protocol.SetParams(p);
    // Of the rows below, just the two HV9 ones meet this: code 85 by the first half, code 12 with
    // version 3 by the second. TQ7 with version 2 and ZW42X with version 6 are left out by their
    // versions, code 55 by its number.
    if (r.code >= 81 || (r.code <= 31 && r.version != 2 && r.version != 6)) {
        ASSERT_EQ(rig.protocol.CheckDevice(), 1) << "the up side is open before the unchecked upload";
    }
    ASSERT_EQ(rig.protocol.Upload(r.mode), 1);
    const newsim::UploadSeen up = rig.recorder.Upload();
    ExpectParamsArrived(up, p, r.model, r.mode);
    EXPECT_EQ(up.alarmsWritten, r.alarms);
    if (r.alarms) {
        EXPECT_EQ(up.alarmShort, r.shortAlarms);
        EXPECT_EQ(up.alarmCommand, r.alarmCommand);
        const newsim::Alarms& a = up.alarms;
        EXPECT_EQ(a.awakeWarnOnOff, p.AwakeAlarm);
        // The upload passes 256 and 37 on as they are, although reading the settings back clamps
        // the limits.
        EXPECT_EQ(a.awakeSysMax, 256);
        EXPECT_EQ(a.awakeSysMin, 37);
        EXPECT_EQ(a.awakeDiaMax, p.AwakeDiaMax);
        EXPECT_EQ(a.awakeDiaMin, p.AwakeDiaMin);
        EXPECT_EQ(a.asleepWarnOnOff, p.AsleepAlarm);
        EXPECT_EQ(a.asleepSysMax, p.AsleepSysMax);
        EXPECT_EQ(a.asleepSysMin, p.AsleepSysMin);
        EXPECT_EQ(a.asleepDiaMax, p.AsleepDiaMax);
        EXPECT_EQ(a.asleepDiaMin, p.AsleepDiaMin);
        if (!r.shortAlarms) {
            // The average limits are sent for codes 49 to 63. Among the rows with a full alarm
            // block, 55 with version 3 gets them, while 85 must show 0 in all four.
            const bool avg = r.code >= 49 && r.code <= 63;
            EXPECT_EQ(a.awakeAvgMax, avg ? p.AwakeMeanMax : 0);
            EXPECT_EQ(a.awakeAvgMin, avg ? p.AwakeMeanMin : 0);
            EXPECT_EQ(a.asleepAvgMax, avg ? p.AsleepMeanMax : 0);
            EXPECT_EQ(a.asleepAvgMin, avg ? p.AsleepMeanMin : 0);
        }
    }
    EXPECT_EQ(up.closes, r.closes ? 1 : 0);
    EXPECT_EQ(rig.env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 1);
    // ElapsedMs counts virtual time, so the waits add up here without slowing the test run.
    EXPECT_GE(rig.time.ElapsedMs(), 2500) << "the prescribed waits: 500 ms between the parts, 2000 ms before the end";
}

// Code 55 appears with three versions because the version alone decides its alarm block: none for
// 1, the short one for 2, the full one for 3. Code 85 is the row that sends the alarms by a
// separate command.
INSTANTIATE_TEST_SUITE_P(NewProtocol, Upload,
                         ::testing::Values(UploadRow{"HV9Code12", MODEL_HV9, 12, 3, 1, false, false, false, true},
                                           UploadRow{"HV9Code85", MODEL_HV9, 85, 3, 1, true, false, true, false},
                                           UploadRow{"R2Code55V2", MODEL_R2, 55, 2, 1, true, true, false, false},
                                           UploadRow{"R2Code55V1", MODEL_R2, 55, 1, 1, false, false, false, false},
                                           UploadRow{"R2Code55V3", MODEL_R2, 55, 3, 1, true, false, false, false},
                                           UploadRow{"TQ7Mode2", MODEL_TQ7, 0x1A, 2, 2, false, false, false, true},
                                           UploadRow{"ZW42XMode1", MODEL_ZW42X, 0x1F, 6, 1, false, false, false,
                                                     true}),
                         [](const auto& info) { return info.param.name; });

// Code 0x1A with version 3 is a combination for which the parameterised test calls CheckDevice
// first. Here that call is left out on purpose, and Upload has to manage by itself.
TEST(NewProtocolUpload, AnUncheckedCodeWithNothingOpenIsCheckedAllTheSame) {
    Rig rig(Recorder(0x1A, 3, 0), Link::Hid, MODEL_TQ7);
    rig.protocol.SetParams(Schedule());
    ASSERT_EQ(rig.protocol.Upload(1), 1);
    EXPECT_TRUE(rig.recorder.Upload().paramsWritten);
}

// Code 55 with version 2 is a row that sends the short alarm block. A refusal of that block makes
// the whole upload fail, so the finish message must not appear.
TEST(NewProtocolUpload, ARefusedAlarmBlockIsAFailedUpload) {
    newsim::Config cfg = Recorder(55, 2, 0);
    cfg.faults.refuseAlarmBlock = true;
    Rig rig(cfg, Link::Hid, MODEL_R2);
    rig.protocol.SetParams(Schedule());
    EXPECT_EQ(rig.protocol.Upload(1), 0);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    EXPECT_EQ(rig.env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 0);
}

// Once the recorder refuses the parameter part, the upload ends with 0 and the recorder has
// registered no parameters.
TEST(NewProtocolUpload, AFirstPartNotAcknowledgedSendsNoSecond) {
    newsim::Config cfg = Recorder(0x1A, 2, 0);
    cfg.faults.refuseParamsPart = true;
    Rig rig(cfg, Link::Bluetooth, MODEL_TQ7);
    rig.protocol.SetParams(Schedule());
    EXPECT_EQ(rig.protocol.Upload(1), 0);
    EXPECT_FALSE(rig.recorder.Upload().paramsWritten);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

}  // namespace
