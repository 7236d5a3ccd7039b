// Downloads from the recorder simulator on a pseudo-terminal mapped as a COM
// port: the program's protocol against the simulator's independent device side.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DeviceTestRigs.h"
#include "TransferTestEnv.h"
#include "controller/DeviceController.h"
#include "device/DevicePorts.h"
#include "device/ProtocolR4.h"
#include "tools/recsim/R4Model.h"

namespace {

using namespace std::chrono;

// Holds three users, the first with six readings. The tests compare the downloaded cases with this
// same data.
r4sim::Recording SampleReadings() {
    return r4sim::Recording::FromFile(std::string(KORVELD_SOURCE_DIR) + "/tools/recsim/r4-readings.txt");
}

// The simulator mapped as COM7, with no other port and no USB device.
struct SimulatedRecorder {
    explicit SimulatedRecorder(r4sim::Options options) : sim(std::move(options)) {
        // EXPECT is used because gtest's ASSERT macros return from the function and do not compile
        // in a constructor.
        EXPECT_TRUE(sim.Start()) << sim.Error();
        // The terminal's path is asked for after Start, so the mapping is built here through a
        // pointer and not in the initializer list.
        com = std::make_unique<kvtest::ComPortsOnly>("COM7=" + sim.SlavePath());
    }
    r4sim::Simulator sim;
    kvtest::NoHid noUsb;
    std::unique_ptr<kvtest::ComPortsOnly> com;
};

// The names of the sample's cases differ just in the user number: user 2 gives 022603071405.kvc.
// The fixed leading zero fits single-digit users only.
std::string CaseName(int user) { return "0" + std::to_string(user) + "2603071405.kvc"; }

// Takes the whole way round: the simulator sends, the controller downloads and saves, and new
// controllers load the files, whose values must equal what was sent.
TEST(R4Simulator, AllUsersDownloadAndLoadBack) {
    kvtest::TransferEnv env;
    r4sim::Options opt;
    opt.recording = SampleReadings();
    // The options are copied into the simulator, so opt.recording stays usable for the comparison
    // below.
    SimulatedRecorder rec(opt);

    CDeviceControllerR4 controller;
    ASSERT_EQ(controller.Connect(0, nullptr), 1);
    // Connect must have picked the serial port class, not another kind of port.
    ASSERT_NE(dynamic_cast<CComPortR4*>(controller.port), nullptr);
    // 4 asks for all three users; 1 and 2 in the fault table below ask for a single one.
    controller.userSelector = 4;
    ASSERT_TRUE(controller.Download());

    EXPECT_EQ(env.CaseFiles(), (std::vector<std::string>{CaseName(1), CaseName(2), CaseName(3)}));
    EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 3);
    EXPECT_EQ(rec.sim.BlocksSent(), 3);
    // The probe's wake-up at 4800 baud, then the download's at 9600.
    const auto got = rec.sim.ReceivedBytes();
    // Two entries at least, so that front and back exist and are different bytes.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front().byte, 0x14);
    EXPECT_EQ(got.front().baud, 4800);
    EXPECT_EQ(got.back().byte, 0x14);
    EXPECT_EQ(got.back().baud, 9600);

    for (int user = 1; user <= 3; ++user) {
        SCOPED_TRACE(user);
        const auto& sent = opt.recording.users[static_cast<size_t>(user - 1)];
        // A new controller per file makes sure the readings come from the saved case and not from
        // what the download left in memory.
        CDeviceControllerR4 loader;
        loader.SetCasePath(env.CasePath(CaseName(user)));
        ASSERT_TRUE(loader.LoadCase());
        // Fatal on purpose, since the loop indexes allReadings by the size of the sent data.
        ASSERT_EQ(loader.allReadings.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const BpReading& r = loader.allReadings[i];
            EXPECT_EQ(r.systolic, sent[i].systolic);
            EXPECT_EQ(r.diastolic, sent[i].diastolic);
            EXPECT_EQ(r.pulse, sent[i].pulse);
            EXPECT_EQ(r.mean, sent[i].mean);
            EXPECT_EQ(r.errorCode, sent[i].error);
            EXPECT_EQ(r.year, sent[i].year);
            EXPECT_EQ(r.month, sent[i].month);
            EXPECT_EQ(r.day, sent[i].day);
            EXPECT_EQ(r.hour, sent[i].hour);
            EXPECT_EQ(r.minute, sent[i].minute);
        }
        EXPECT_EQ(loader.header.Name, CString(u"num") + CString(static_cast<char16_t>(u'0' + user)));
    }
}

TEST(R4Simulator, FaultsOfTheRecorder) {
    // Each row names the user selection, the fault, the case files that must remain and the one
    // message that must be shown. In the first row user 1 was complete before the stop, so that
    // case stays on disk although the download as a whole fails.
    const struct Case {
        const char* name;
        int user;  // userSelector
        r4sim::Faults faults;
        std::vector<std::string> files;
        const char16_t* section;
        const char16_t* key;
    } cases[] = {
        {"stop in the middle of user 2", 4, {.stopAfterReadings = 1, .stopAfterBytes = 7}, {CaseName(1)},
         u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"},
        {"wrong user byte", 1, {.wrongUserByte = 0x15}, {}, u"Dialog Setting", u"IDS_DOWLOAD_ERRORR4"},
        {"empty user", 2, {.emptyUser = 2}, {}, u"Dialog Setting", u"IDS_NORECIEVE_DATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each row: the file left by the first row must not appear in the
        // empty lists of the others.
        kvtest::TransferEnv env;
        r4sim::Options opt;
        opt.recording = SampleReadings();
        // In the first row the stop comes after one reading and 7 more bytes. Once user 1 is cut
        // to one reading, that block is too short to reach the stop and goes out whole, so the
        // break falls inside the block of user 2.
        opt.faults = c.faults;
        // The simulator stops in the first block long enough; user 1 holds six.
        if (c.faults.stopAfterReadings >= 0)
            opt.recording.users[0].resize(1);
        SimulatedRecorder rec(opt);
        CDeviceControllerR4 controller;
        ASSERT_EQ(controller.Connect(0, nullptr), 1);
        controller.userSelector = c.user;
        EXPECT_FALSE(controller.Download());
        EXPECT_EQ(env.CaseFiles(), c.files);
        EXPECT_EQ(env.CountShown(c.section, c.key), 1);
        // A failed download must end the progress too.
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    }
}

TEST(R4Simulator, SilentRecorderAndLateEchoLeadToTheRetryQuestion) {
    {
        kvtest::TransferEnv env;
        r4sim::Options opt;
        opt.faults.silent = true;
        SimulatedRecorder rec(opt);
        // Queued before Connect, because the question comes up inside that call. Cancel ends the
        // attempts, and Connect returns 0.
        env.Answer({IDCANCEL});
        CDeviceControllerR4 controller;
        EXPECT_EQ(controller.Connect(0, nullptr), 0);
        EXPECT_EQ(env.CountShown(u"ZuvezOvev", u"IDS_TRY_CANCEL"), 1);
    }
    const struct {
        int echoDelayMs;
        bool opens;
    } echoes[] = {{1050, true}, {1400, false}};
    for (const auto& e : echoes) {
        SCOPED_TRACE(e.echoDelayMs);
        kvtest::TransferEnv env;
        r4sim::Options opt;
        opt.recording = SampleReadings();
        opt.faults.echoDelayMs = e.echoDelayMs;
        SimulatedRecorder rec(opt);
        env.Answer({IDCANCEL});
        // Drives the protocol without a controller. The port is declared first, so it outlives the
        // protocol that points to it.
        CComPortR4 port;
        CProtocolR4 protocol;
        protocol.m_pPort = &port;
        EXPECT_EQ(protocol.Download(5), e.opens ? 1 : 0);
        // An echo in time brings no question and one case file; a late one brings the question
        // once, and the queued Cancel leaves no file.
        EXPECT_EQ(env.CountShown(u"ZuvezOvev", u"IDS_DEVICE"), e.opens ? 0 : 1);
        EXPECT_EQ(env.CaseFiles().size(), e.opens ? 1u : 0u);
    }
}

TEST(R4Simulator, CancelDuringTheDownloadEndsWithinASecondAndWritesNothing) {
    kvtest::TransferEnv env;
    r4sim::Options opt;
    // A long recording, so that the transfer is still under way when the cancel comes.
    opt.recording = r4sim::Recording::Generate(255);
    SimulatedRecorder rec(opt);
    CDeviceControllerR4 controller;
    ASSERT_EQ(controller.Connect(0, nullptr), 1);
    controller.userSelector = 4;

    std::atomic<bool> finished{false};
    // Starts as TRUE, so the FALSE expected at the end can only come from Download.
    BOOL result = TRUE;
    std::thread worker([&] {
        // Binds the transfer's cancel token to the worker thread, which is how CancelTransfer,
        // called from the test's thread, reaches the download.
        kv::ScopedThreadCancelToken scope(kvdev::TransferToken());
        result = controller.Download();
        finished = true;
    });
    // Into the readings of user 1: past the one-second wait for the echo.
    std::this_thread::sleep_for(milliseconds(1600));
    ASSERT_FALSE(finished.load());
    EXPECT_GT(g_progressPercent.load(), 0);
    // The clock runs until join returns, so the limit covers the whole way out of Download and not
    // just the cancel call. After the join, result can be read without a lock.
    const auto t0 = steady_clock::now();
    kvdev::CancelTransfer();
    worker.join();
    EXPECT_LT(steady_clock::now() - t0, milliseconds(1000));
    EXPECT_FALSE(result);
    EXPECT_TRUE(env.CaseFiles().empty());
    // Unlike the faults above, a cancel by the user brings up no message.
    EXPECT_TRUE(env.Shown().empty());
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

}  // namespace
