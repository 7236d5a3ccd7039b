// HV9 downloads and uploads end to end: the program's probe, ports and
// protocol against the recorder simulator on a pseudo-terminal mapped as a COM
// port, or on the far end of a fake Bluetooth socket. Every reading and key
// of the written files is compared with what the simulator sent.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DeviceTestRigs.h"
#include "TransferTestEnv.h"
#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/IniFile.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePorts.h"
#include "device/ProtocolHV9.h"
#include "platform/fakes/FixedClock.h"
#include "tools/recsim/Hv9Sim.h"
#include "tests/support/KvTestSupport.h"

namespace {

using namespace std::chrono;
namespace sim = recsim::hv9;
using kvtest::DeadPty;
using kvtest::IniValue;

using kvtest::ModelScope;

// Puts the simulator on COM2 behind a dead terminal on COM1, so a connection is made only if the
// port search gets past the first port. Members are destroyed in reverse order, so the COM mapping
// goes before the terminals it names.
struct ComRecorder {
    explicit ComRecorder(sim::Options options) : sim(std::move(options)) {
        // EXPECT, because ASSERT cannot be used in a constructor; after a failed start the test
        // runs on and fails again later.
        EXPECT_TRUE(sim.Start()) << sim.Error();
        // Built here and not in the initialiser list because the mapping needs the simulator's
        // path, which is read after Start.
        com = std::make_unique<kvtest::ComPortsOnly>("COM1=" + dead.path + ";COM2=" + sim.SlavePath());
    }
    DeadPty dead;
    sim::PtySimulator sim;
    kvtest::NoHid noUsb;
    std::unique_ptr<kvtest::ComPortsOnly> com;
};

// The digits read as 7 March 2026 14:05:30, whereas Sample's readings begin on 6 March at 21:40,
// so the name does not come from the first reading.
const char* kRecordingName = "Blood pressure recording/20260307140530.kvc";

// Error codes whose readings keep their numbers in the case file; for any other code ExpectCase
// wants zeros there.
bool Measured(int error) { return error == 0 || error == 3 || error == 4; }

// The case file at `path` loaded by the HV9 controller, compared reading by
// reading with what the simulator sent.
void ExpectCase(const CString& path, const std::vector<sim::Reading>& sent) {
    // A fresh controller reads the file back, so nothing left in the downloading object can hide a
    // value that was not written. A failed ASSERT leaves only this function, and the calling test
    // goes on.
    CDeviceControllerHV9 loader;
    loader.SetCasePath(path);
    ASSERT_TRUE(loader.LoadCase()) << path.ToUtf8();
    // Guards the loop, which indexes both lists with the same i.
    ASSERT_EQ(loader.allReadings.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const BpReading& r = loader.allReadings[i];
        const sim::Reading& s = sent[i];
        EXPECT_EQ(r.errorCode, s.error);
        EXPECT_EQ(r.systolic, Measured(s.error) ? s.systolic : 0);
        EXPECT_EQ(r.diastolic, Measured(s.error) ? s.diastolic : 0);
        EXPECT_EQ(r.pulse, Measured(s.error) ? s.pulse : 0);
        EXPECT_EQ(r.mean, Measured(s.error) ? s.mean : 0);
        EXPECT_EQ((std::array<int, 5>{r.year, r.month, r.day, r.hour, r.minute}),
                  (std::array<int, 5>{s.year, s.month, s.day, s.hour, s.minute}));
        // The comment is not sent by the recorder; it has to be the text that belongs to the error
        // code.
        EXPECT_EQ(r.comment, CProtocolBase::ErrorCodeText(s.error));
    }
}

std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out.push_back(std::filesystem::relative(e.path(), root).string());
    // Directory iteration has no fixed order, so the list is sorted before it is compared with a
    // literal one.
    std::sort(out.begin(), out.end());
    return out;
}

sim::Options Sample(int readings) {
    sim::Options o;
    o.recording = sim::Recording::Generate(readings, 2026, 3, 6, 21, 40);  // across midnight
    // The own readings start on 27 February 2026, a different month from the recording, and are
    // expected in 2026/2.kvc, named after year and month.
    o.recording.own = {sim::Recording::Generate(2, 2026, 2, 27, 7, 10).readings};
    return o;
}

// Runs the whole chain from port search to saved files, then checks the files, the messages shown
// and the simulator's own count of packets.
TEST(Hv9Simulator, ComDownloadThroughTheControllerWritesWhatWasSent) {
    ModelScope model(MODEL_HV9);
    kvtest::TransferEnv env;
    sim::Options opt = Sample(20);
    opt.extended = true;
    // Awake from 06:45 every 20 minutes and asleep from 23:15 every 40. Both times lie off the
    // half hour on purpose, so that the rounding to slots can be seen in the file.
    opt.recording.patient = {"Zhang San", "HV9-0042", 6, 45, 20, 23, 15, 40};
    ComRecorder rec(opt);

    CDeviceControllerHV9 controller;
    ASSERT_EQ(controller.Connect(0, nullptr), 1);
    ASSERT_NE(dynamic_cast<CComPortHV9*>(controller.port), nullptr);
    EXPECT_EQ(g_nDeviceCode, 0x0F);
    ASSERT_TRUE(controller.Download());
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_MSG_FINISH"), 1);
    // Together with the line above this allows the finish message and no other.
    EXPECT_EQ(env.Shown().size(), 1u);

    // The full listing also shows that no extra file is left behind.
    EXPECT_EQ(FilesBelow(env.CaseFolder() / "data"), (std::vector<std::string>{"2026/2.kvc", kRecordingName}));
    const CString recording = env.CasePath(kRecordingName);
    ExpectCase(recording, opt.recording.readings);
    ExpectCase(env.CasePath("2026/2.kvc"), opt.recording.own);

    // "Awake Time" and "Asleep Time" are half-hour slots rounded down: 06:45 is minute 405, and
    // 405 / 30 gives 13; 23:15 is minute 1395, which gives 46. Dates are written day first,
    // without leading zeros in day or month.
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    } keys[] = {
        {u"PATIENT DATA", u"Name", u"Zhang San"},    {u"PATIENT DATA", u"ID", u"HV9-0042"},
        {u"PATIENT DATA", u"Type", u"HV9"},          {u"PATIENT DATA", u"Test Count", u"1"},
        {u"PATIENT DATA", u"BTH_ADDR", u"001A7DDA71FF"}, {u"TEST 1", u"TestBeginDate", u"6/3/2026 21:40"},
        {u"TEST 1", u"YearBegin", u"2026"},          {u"TEST 1", u"MonthBegin", u"3"},
        {u"TEST 1", u"DayBegin", u"6"},              {u"TEST 1", u"HourBegin", u"21"},
        {u"TEST 1", u"MinBegin", u"40"},             {u"TEST 1", u"StartCount", u"0"},
        {u"TEST 1", u"Count", u"20"},                {u"TEST 1", u"AwakeHour", u"6"},
        {u"TEST 1", u"AwakeMin", u"45"},             {u"TEST 1", u"AwakeDuration", u"20"},
        {u"TEST 1", u"AsleepHour", u"23"},           {u"TEST 1", u"AsleepMin", u"15"},
        {u"TEST 1", u"AsleepDuration", u"40"},       {u"TEST 1", u"Awake Time", u"13"},
        {u"TEST 1", u"Asleep Time", u"46"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(IniValue(recording, k.section, k.key), CString(k.value)) << CString(k.key).ToUtf8();
    const CString monthly = env.CasePath("2026/2.kvc");
    EXPECT_EQ(IniValue(monthly, u"TEST 1", u"TestBeginDate"), u"27/2/2026 07:10");
    // Patient data belongs to the recording alone; "<missing>" is what IniValue gives for a key
    // that is not there.
    EXPECT_EQ(IniValue(monthly, u"PATIENT DATA", u"Name"), u"<missing>");

    const sim::Observed seen = rec.sim.Seen();
    // The 20 recorded and 2 own readings account for 22 of the 24 accepted packets.
    EXPECT_EQ(seen.accepted, 2 + 2 + 20);
    EXPECT_EQ(seen.refused, 0);
    EXPECT_EQ(seen.patientRequests, 1);
    EXPECT_TRUE(seen.finished);
}

// One packet is damaged in each row. The file must still hold all eight readings in order, so the
// damaged copy must not be stored and its resend must be stored once.
TEST(Hv9Simulator, RefusedPacketsAreStoredOnceFromTheirResend) {
    ModelScope model(MODEL_HV9);
    const struct {
        const char* why;
        sim::Faults faults;
        int refusals;
    } rows[] = {
        {"zero byte inside a reading", {.zeroInReading = 3, .zeroAt = 10}, 1},
        {"bad marker", {.badMarkerReading = 5}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row gets a new environment; with a shared one the second download would meet the
        // first row's file under the same name.
        kvtest::TransferEnv env;
        sim::Options opt = Sample(8);
        opt.recording.own.clear();
        opt.faults = row.faults;
        sim::PtySimulator recorder(opt);
        ASSERT_TRUE(recorder.Start());
        DeadPty dead;
        kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());
        CComPortHV9 port;
        CProtocolHV9 protocol;
        protocol.m_pPort = &port;
        EXPECT_EQ(protocol.Download(0), 1);
        ExpectCase(env.CasePath(kRecordingName), opt.recording.readings);
        EXPECT_EQ(recorder.Seen().refused, row.refusals);
    }
}

TEST(Hv9Simulator, ACutAtAnyByteEndsClearlyAndKeepsEarlierCases) {
    ModelScope model(MODEL_HV9);
    // Three readings keep the byte stream short enough to place a cut in each kind of packet as
    // well as on the borders between them.
    sim::Options base = Sample(3);
    base.recording.own.clear();
    base.extended = true;
    // address 8, count 6, readings 22 each, patient 73: 8 14 36 58 80 153.
    const long cuts[] = {0, 1, 7, 8, 12, 14, 20, 35, 36, 50, 79, 80, 100, 152};
    for (long cut : cuts) {
        SCOPED_TRACE(cut);
        kvtest::TransferEnv env;
        // A case of an earlier download, which nothing may touch.
        const CString earlier = env.CasePath("Blood pressure recording/20260306090000.kvc");
        {
            CProtocolHV9 before;
            BpReading r;
            r.year = 2026, r.month = 3, r.day = 6, r.hour = 9, r.systolic = 130, r.diastolic = 85, r.mean = 100;
            before.m_readings = {r};
            ASSERT_TRUE(before.SaveOrAppendCase(earlier));
        }
        // Read as raw bytes, so the comparison at the end of the loop notices any rewriting, even
        // one that keeps the same values.
        std::ifstream in(earlier.ToUtf8(), std::ios::binary);
        const std::string earlierText((std::istreambuf_iterator<char>(in)), {});

        sim::Options opt = base;
        opt.faults.cutAtByte = cut;
        sim::PtySimulator recorder(opt);
        ASSERT_TRUE(recorder.Start());
        DeadPty dead;
        kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());
        CComPortHV9 port;
        CProtocolHV9 protocol;
        protocol.m_pPort = &port;
        const auto t0 = steady_clock::now();
        const int result = protocol.Download(0);
        // A recorder that falls silent must end the download by timeout and not leave it waiting.
        EXPECT_LT(steady_clock::now() - t0, seconds(5));

        // A cut right after the last reading leaves the recording whole;
        // only the patient packet that 'T' asks for stays away.
        const bool whole = cut == 80;
        // The condition groups as (cut == 0 || whole) ? 1 : 0. Hearing nothing at all therefore
        // returns 1 like a full download, and only the progress state and the message tell the two
        // apart.
        EXPECT_EQ(result, cut == 0 || whole ? 1 : 0);
        EXPECT_EQ(g_progressState.load(), whole ? PROGRESS_SAVED : PROGRESS_ENDED);
        ASSERT_EQ(env.Shown().size(), 1u);
        if (whole)
            EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_MSG_FINISH"), 1);
        else
            EXPECT_EQ(env.CountShown(u"Dialog Setting", cut == 0 ? u"IDS_NORECIEVE_DATA" : u"IDS_HV9_INCOMPLETE"), 1);

        // What was kept is what arrived whole and was accepted, in order.
        const long readingsWhole = cut < 14 ? 0 : std::min<long>(3, (cut - 14) / 22);
        const CString recording = env.CasePath(kRecordingName);
        if (readingsWhole == 0) {
            // Address and count alone must not create an empty case file.
            EXPECT_FALSE(std::filesystem::exists(recording.ToUtf8()));
        } else {
            ExpectCase(recording, std::vector<sim::Reading>(opt.recording.readings.begin(),
                                                            opt.recording.readings.begin() + readingsWhole));
            // Holds for cuts at 100 and 152 too, where part of the patient packet did arrive: the
            // readings are kept, the half-received patient is dropped.
            EXPECT_EQ(IniValue(recording, u"PATIENT DATA", u"Name"), u"<missing>");
        }
        std::ifstream again(earlier.ToUtf8(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), earlierText);
    }
}

// Both downloads want the same file name. As the second recorder has a different address, its case
// goes to a name ending in -2 and is not appended to the first.
TEST(Hv9Simulator, TwoRecordersInTheSameSecondKeepTheirOwnFiles) {
    ModelScope model(MODEL_HV9);
    kvtest::TransferEnv env;
    sim::Options first = Sample(4);
    first.recording.own.clear();
    sim::Options second = first;
    second.recording = sim::Recording::Generate(6, 2026, 3, 5, 10, 0);
    // The two zero bytes must come through as 00 in BTH_ADDR, although a zero byte inside a packet
    // body makes it invalid on the wire.
    second.recording.address = {0x00, 0x1A, 0x7D, 0x00, 0x00, 0xFF};
    for (const sim::Options* o : {&first, &second}) {
        sim::PtySimulator recorder(*o);
        ASSERT_TRUE(recorder.Start());
        DeadPty dead;
        kvtest::ComPortsOnly com("COM1=" + dead.path + ";COM2=" + recorder.SlavePath());
        CComPortHV9 port;
        CProtocolHV9 protocol;
        protocol.m_pPort = &port;
        ASSERT_EQ(protocol.Download(0), 1);
    }
    // Checked after both downloads, so it also shows that the second left the first file alone.
    ExpectCase(env.CasePath(kRecordingName), first.recording.readings);
    const CString other = env.CasePath("Blood pressure recording/20260307140530-2.kvc");
    ExpectCase(other, second.recording.readings);
    EXPECT_EQ(IniValue(other, u"PATIENT DATA", u"BTH_ADDR"), u"001A7D0000FF");
}

TEST(Hv9Simulator, BluetoothDownloadWithThePatientPacket) {
    ModelScope model(MODEL_HV9);
    kvtest::TransferEnv env;
    kv::bt::fake::FakeBtStack stack;
    kv::bt::fake::ScopedBtStack scope(stack);
    CBluetoothLink link{&stack};
    // 20 ms per wait, so that reads which find nothing cost the test little time.
    link.m_nSelectTimeoutUs = 20000;
    ASSERT_EQ(link.Connect(0x001A7DDA71FFULL), 0);
    // The far end of the socket now belongs to the test, which closes it itself after the block
    // below.
    const int fd = stack.TakePeer();
    sim::Options opt = Sample(12);
    opt.extended = true;
    // A socket has no serial line speed, so both rates are set to 0.
    opt.downloadBaud = 0;
    opt.uploadBaud = 0;
    {
        // The inner block fixes the order of shutdown: the link closes first, then the simulator
        // is destroyed, and only then is the descriptor it was given closed.
        sim::SocketSimulator recorder(opt, fd);
        CBthPortHV9 port;
        port.SetLink(&link);
        CProtocolHV9 protocol;
        protocol.m_pPort = &port;
        EXPECT_EQ(protocol.Download(0), 1);
        EXPECT_TRUE(protocol.IsExtended());
        EXPECT_EQ(recorder.Seen().patientRequests, 1);
        link.Close();
    }
    ::close(fd);
    ExpectCase(env.CasePath(kRecordingName), opt.recording.readings);
    ExpectCase(env.CasePath("2026/2.kvc"), opt.recording.own);
    EXPECT_EQ(IniValue(env.CasePath(kRecordingName), u"PATIENT DATA", u"Name"), u"Zhang San");
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
}

// The clock stands two minutes before the new year. The start time sent is five minutes later, so
// day, month and year all have to carry over.
TEST(Hv9Simulator, UploadAcrossMidnightWithALateAcknowledgement) {
    ModelScope model(MODEL_HV9);
    kvtest::TransferEnv env;
    kv::SetClock(std::make_shared<kv::FixedClock>(2026, 12, 31, 23, 58, 0));
    sim::Options opt;
    // The index counts from zero, so 4 is the fifth byte sent. Two waits without an answer come
    // before its acknowledgement, which gives the lower limit of 4000 ms below.
    opt.faults.ackOnThirdRead = 4;
    ComRecorder rec(opt);

    CDeviceControllerHV9 controller;
    ASSERT_EQ(controller.Connect(0, nullptr), 1);
    DeviceParams& p = controller.uploadParams;
    p.Name = u"Li Wei";
    p.ID = u"A-77";
    p.IsDisplay = 0;
    p.AutoMode = 1;
    p.AwakeHour = 7;
    p.AwakeMin = 30;
    p.AwakeDuration = 30;
    p.AsleepHour = 22;
    p.AsleepMin = 0;
    p.AsleepDuration = 60;
    // The same times again as minutes of the day, 7 * 60 + 30 = 450 and 22 * 60 = 1320. They must
    // agree with the hours and minutes above, because the period code is worked out from minutes.
    p.AwakeStart = 450;
    p.AsleepStart = 1320;
    p.SpecialStart = -1;
    p.SpecialEnd = -1;
    const auto t0 = steady_clock::now();
    ASSERT_TRUE(controller.Upload());
    // The fifth byte waited twice for its acknowledgement.
    EXPECT_GE(steady_clock::now() - t0, milliseconds(4000));
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 1);
    // A successful upload ends in PROGRESS_ENDED; PROGRESS_SAVED is what a download with a
    // complete recording leaves.
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);

    const sim::Observed seen = rec.sim.Seen();
    ASSERT_EQ(seen.uploads.size(), 1u);
    const sim::Upload& u = seen.uploads[0];
    EXPECT_EQ(u.name, "Li Wei");
    EXPECT_EQ(u.id, "A-77");
    EXPECT_EQ((std::array<int, 5>{u.clock[0], u.clock[1], u.clock[2], u.clock[3], u.clock[4]}),
              (std::array<int, 5>{2026, 12, 31, 23, 58}));
    EXPECT_EQ((std::array<int, 5>{u.start[0], u.start[1], u.start[2], u.start[3], u.start[4]}),
              (std::array<int, 5>{2027, 1, 1, 0, 3}));
    EXPECT_EQ(u.isDisplay, 0);
    EXPECT_EQ(u.autoMode, 1);
    EXPECT_EQ(u.awakeHour, 7);
    EXPECT_EQ(u.awakeMin, 30);
    EXPECT_EQ(u.awakeDuration, 30);
    EXPECT_EQ(u.asleepHour, 22);
    EXPECT_EQ(u.asleepDuration, 60);
    // An unset special period travels as 0xFF in its bytes, not as 0, which would be a valid hour
    // or minute.
    EXPECT_EQ(u.specialHourStart, 0xFF);
    EXPECT_EQ(u.specialDuration, 0xFF);
    EXPECT_EQ(u.specialMinEnd, 0xFF);
    EXPECT_EQ(u.raw[53], 1);
    EXPECT_EQ(u.raw[54], 24);
    EXPECT_EQ(u.period, 2);  // 00:03 lies in the asleep period
}

}  // namespace
