// The byte-echo recorders' faults against the simulator on a pseudo-terminal:
// the line cut at a sweep of byte positions, late and missing echoes, header
// requests that go unanswered, an acknowledgement on the third read, a sample
// count no recording can hold, a case folder that cannot be made and a case
// name that is taken. Every fault ends clearly and in time, writes no case
// made of what did not arrive, and leaves the cases already there as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DeviceTestRigs.h"
#include "TransferTestEnv.h"
#include "tests/support/KvTestSupport.h"
#include "config/Build.h"
#include "controller/DeviceController.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"

namespace {

using namespace std::chrono;

using Family = kvtest::ModelScope;

// A file that is missing or can't be opened gives an empty string, the same as an empty file, so a
// caller has to compare with text known not to be empty.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// An earlier case already in the folder, under the name the download would
// choose: it must come through every fault untouched.
struct EarlierCase {
    // The path is set first because the body uses it for the folder, the write and the read back.
    // The stream is a temporary that closes at the end of its statement, so the bytes are on file
    // before they are read into the text. Binary mode keeps the \r\n as written.
    EarlierCase(const kvtest::TransferEnv& env, const std::string& name) : path(env.CaseFolder() / "data" / name) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "[PATIENT DATA]\r\nName=earlier\r\nTest Count=1\r\n";
        text = FileText(path);
    }
    // A deleted case fails here too: it reads as empty, while the remembered text never is.
    bool Intact() const { return FileText(path) == text; }
    std::filesystem::path path;
    std::string text;
};

// The time covers the download alone. Connecting is done before the clock starts, so the limits in
// the tests don't include the probe.
struct Outcome {
    BOOL result = FALSE;
    milliseconds took{0};
};

// Connects through the probe and downloads with the family's controller.
Outcome Download(recsim::Simulator& sim, CDeviceController& controller) {
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    // This can't be an ASSERT, which returns without a value and so doesn't compile in a function
    // with a result. A failed connection is recorded and the download is still tried.
    EXPECT_EQ(controller.Connect(0, nullptr), 1);
    const auto t0 = steady_clock::now();
    Outcome o;
    // The TQ7's download takes an argument and is called through its own type. For an R2 or R2X
    // the cast gives null and the call without arguments is used.
    if (auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(&controller))
        o.result = tq7->Download(0);
    else
        o.result = controller.Download();
    o.took = duration_cast<milliseconds>(steady_clock::now() - t0);
    return o;
}

// A whole session of five readings is 73 + 14 * 5 = 143 bytes. The cut at 73 + 14 * 2 + 7 = 108
// lets two readings and half of the third through, and the one at 142 loses only the final byte. A
// cut before the header is whole has a message of its own; later cuts share the general error.
TEST(ByteEchoFaults, R2CutAtASweepOfBytePositions) {
    // Session bytes: the echo and 72 header bytes (0..72), then 14 per reading.
    const struct {
        long long cut;
        const char16_t* section;
        const char16_t* key;
    } rows[] = {
        {1, u"Dialog Setting", u"IDS_HEADER_INCOMPLETE"},   // the echo only
        {40, u"Dialog Setting", u"IDS_HEADER_INCOMPLETE"},  // inside the header
        {73, u"Global Setting", u"IDS_MSG_ERROR"},          // header whole, no reading
        {73 + 14 * 2 + 7, u"Global Setting", u"IDS_MSG_ERROR"},  // inside the third reading
        {73 + 14 * 5 - 1, u"Global Setting", u"IDS_MSG_ERROR"},  // the last reading's last byte
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cut);
        // Everything from here on is made anew for each cut, so the messages counted and the cases
        // listed below belong to this cut alone.
        Family family(MODEL_R2);
        kvtest::TransferEnv env;
        EarlierCase earlier(env, "2603071405.kvc");
        r2sim::Options opt;
        opt.recording = r2sim::Recording::Generate(5);
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt), {.cutAfterBytes = row.cut});
        ASSERT_TRUE(sim.Start()) << sim.Error();
        CDeviceControllerR2 controller;
        const Outcome o = Download(sim, controller);
        EXPECT_FALSE(o.result);
        EXPECT_LT(o.took, seconds(8));
        EXPECT_EQ(env.CountShown(row.section, row.key), 1);
        EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 0);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        // The list has to match exactly because a partial case would not overwrite the earlier
        // one: with the name taken, a download saves as 2603071405-2.kvc. Checking only that the
        // earlier case is intact would miss that.
        EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{"2603071405.kvc"});
        EXPECT_TRUE(earlier.Intact());
    }
}

// The header ends after 1 + 1 + 72 = 74 bytes. The cut at 40 leaves 38 header bytes, and the one
// at 74 + 14 + 6 = 94 leaves one whole reading and six bytes of the second. Unlike the R2, a
// broken header and a broken reading end with the same message.
TEST(ByteEchoFaults, R2XCutAtASweepOfBytePositions) {
    // Session bytes: 'l', then 'T' and 72 header bytes (1..73), then 14 per reading.
    for (long long cut : {1LL, 40LL, 74LL + 14 + 6}) {
        SCOPED_TRACE(cut);
        Family family(MODEL_R2X);
        kvtest::TransferEnv env;
        EarlierCase earlier(env, "2603071405.kvc");
        r2sim::Options opt;
        opt.variant = r2sim::Variant::R2X;
        opt.recording = r2sim::Recording::Generate(4);
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt), {.cutAfterBytes = cut});
        ASSERT_TRUE(sim.Start()) << sim.Error();
        CDeviceControllerR2X controller;
        const Outcome o = Download(sim, controller);
        EXPECT_FALSE(o.result);
        EXPECT_LT(o.took, seconds(15));
        EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_MSG_ERROR"), 1);
        EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{"2603071405.kvc"});
        EXPECT_TRUE(earlier.Intact());
    }
}

// The header ends after 78 bytes and three readings take 39 more. The cut at 78 + 13 + 6 = 97
// falls inside the second reading; the one at 78 + 39 + 120 + 3 = 240 falls halfway through the
// 21st of the 40 samples, when all readings have already arrived.
TEST(ByteEchoFaults, TQ7CutInTheHeaderTheReadingsAndTheSamples) {
    // Session bytes: 'R', then 'S' and 76 header bytes (1..77), 13 per reading, 6 per sample.
    const struct {
        long long cut;
        const char16_t* key;
    } rows[] = {
        {1, u"IDS_MSG_ERROR"},
        {50, u"IDS_MSG_ERROR"},
        {78 + 13 + 6, u"IDS_MSG_ERROR"},
        {78 + 13 * 3 + 6 * 20 + 3, u"IDS_MSG_ERROR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cut);
        Family family(MODEL_TQ7);
        kvtest::TransferEnv env;
        EarlierCase earlier(env, "2603072130.kvc");
        tq7sim::Options opt;
        opt.recording = tq7sim::Recording::Monitoring(3, 40);
        recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt), {.cutAfterBytes = row.cut});
        ASSERT_TRUE(sim.Start()) << sim.Error();
        CDeviceControllerTQ7 controller;
        controller.uploadKind = 0;
        const Outcome o = Download(sim, controller);
        EXPECT_FALSE(o.result);
        EXPECT_LT(o.took, seconds(8));
        EXPECT_EQ(env.CountShown(u"Global Setting", row.key), 1);
        EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{"2603072130.kvc"}) << "no side file either";
        EXPECT_TRUE(earlier.Intact());
    }
}

// Late and missing echoes, unanswered header requests: the download still
// gets every reading, in order.
TEST(ByteEchoFaults, LateAndMissingEchoesAreOutlasted) {
    // An echo is one byte, and a read allows 50 ms per byte and 100 ms more, so it gives up after
    // 150 ms. A delay of 60 ms stays within that, while 250, 300 and 400 ms miss the first read
    // and land at different points of the recovery.
    const struct {
        const char* name;
        r2sim::Variant variant;
        r2sim::Faults faults;
    } rows[] = {
        {"R2 late echoes within the read time", r2sim::Variant::R2, {.echoDelayMs = 60}},
        {"R2 one echo after the read gave up", r2sim::Variant::R2, {.lateEchoAt = 2, .lateEchoMs = 400}},
        {"R2 one echo while the leftovers are dropped", r2sim::Variant::R2, {.lateEchoAt = 2, .lateEchoMs = 250}},
        {"R2X one echo during the wait after a missed one", r2sim::Variant::R2X, {.lateEchoAt = 1, .lateEchoMs = 300}},
        {"R2 one request never answered", r2sim::Variant::R2, {.ignoreRequestAt = 3}},
        {"R2X one request never answered", r2sim::Variant::R2X, {.ignoreRequestAt = 1}},
        {"R2X two header requests unanswered", r2sim::Variant::R2X, {.ignoreHeaderRequests = 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The variant decides the model scope, the simulator and both controllers, which have to
        // agree on the protocol.
        const bool r2 = row.variant == r2sim::Variant::R2;
        Family family(r2 ? MODEL_R2 : MODEL_R2X);
        kvtest::TransferEnv env;
        r2sim::Options opt;
        opt.variant = row.variant;
        opt.recording = r2sim::Recording::Generate(6);
        opt.faults = row.faults;
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        // The cast gives the conditional one common type: pointers to two sibling classes don't
        // convert to each other, but the second converts to the base.
        std::unique_ptr<CDeviceController> controller(r2 ? static_cast<CDeviceController*>(new CDeviceControllerR2)
                                                         : new CDeviceControllerR2X);
        EXPECT_TRUE(Download(sim, *controller).result);
        ASSERT_EQ(env.CaseFiles(), std::vector<std::string>{"2603071405.kvc"});
        // A second controller loads the case, so the readings compared come from the saved file
        // and not from what the download left in memory.
        std::unique_ptr<CDeviceController> loader(r2 ? static_cast<CDeviceController*>(new CDeviceControllerR2)
                                                     : new CDeviceControllerR2X);
        loader->SetCasePath(env.CasePath("2603071405.kvc"));
        ASSERT_TRUE(loader->LoadCase());
        // The loop below indexes six readings, so a shorter list has to stop the test here.
        ASSERT_EQ(loader->allReadings.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(loader->allReadings[i].pulse, opt.recording.readings[i].pulse) << i;
            // The recording starts at minute 05, the last two digits of the case name, and the
            // offset is in minutes. The remainder carries it over the hour: an offset of 57 would
            // give 62 % 60 = 2.
            EXPECT_EQ(loader->allReadings[i].minute, (5 + opt.recording.readings[i].offset) % 60) << i;
        }
    }
}

TEST(ByteEchoFaults, TQ7LateEchoesAreOutlasted) {
    const struct {
        const char* name;
        // Requests count from 0, the header's. Three readings take 1 to 3 and the samples start at
        // 4, so request 10 is the seventh sample.
        tq7sim::Faults faults;
    } rows[] = {
        {"a sample echo while the leftovers are dropped", {.lateEchoAt = 10, .lateEchoMs = 250}},
        {"a sample echo after the read gave up", {.lateEchoAt = 10, .lateEchoMs = 400}},
        {"the header echo late", {.lateEchoAt = 0, .lateEchoMs = 250}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Family family(MODEL_TQ7);
        kvtest::TransferEnv env;
        tq7sim::Options opt;
        opt.recording = tq7sim::Recording::Monitoring(3, 40);
        opt.faults = row.faults;
        recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        CDeviceControllerTQ7 controller;
        controller.uploadKind = 0;
        EXPECT_TRUE(Download(sim, controller).result);
        CDeviceControllerTQ7 loader;
        loader.SetCasePath(env.CasePath("2603072130.kvc"));
        ASSERT_TRUE(loader.LoadCase());
        EXPECT_EQ(loader.allReadings.size(), 3u);
        ASSERT_EQ(loader.spo2Samples.size(), 40u);
        // Each sample carries its own number, so one lost, repeated or swapped shows at its index
        // even when the total is still 40.
        for (size_t i = 0; i < 40; ++i)
            EXPECT_EQ(loader.spo2Samples[i].seconds, opt.recording.samples[i].number) << i;
    }
}

// The upload reads up to ten times for each byte's acknowledgement, so one that comes on the third
// read must not end it. The connection is made here by hand because the shared helper goes
// straight on to a download.
TEST(ByteEchoFaults, AnAcknowledgementOnTheThirdReadStillProgramsTheRecorder) {
    Family family(MODEL_R2X);
    kvtest::TransferEnv env;
    r2sim::Options opt;
    opt.variant = r2sim::Variant::R2X;
    opt.faults.ackLateAt = 7;
    recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly com("COM7=" + sim.SlavePath());
    CDeviceControllerR2X controller;
    controller.uploadParams.Name = u"Third Read";
    ASSERT_EQ(controller.Connect(0, nullptr), 1);
    EXPECT_TRUE(controller.Upload());
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 1);
    // The finish message only tells what the program believes. What the simulator received is
    // checked as well, and the optional has to hold an upload before it is read.
    const auto up = sim.ModelAs<r2sim::Model>().LastUpload();
    ASSERT_TRUE(up.has_value());
    EXPECT_TRUE(up->complete);
    EXPECT_EQ(up->name, "Third Read");
}

// A row expects either a translated message, by section and key, or a fixed text, in which case
// section and key are null. The announced count 0xFFFFFF is 16,777,215, which at 6 bytes a sample
// would be about 100 MB, so it has to be refused from the header alone.
TEST(ByteEchoFaults, TQ7RefusesHeadersItCannotServe) {
    const struct {
        const char* name;
        std::function<void(tq7sim::Recording&)> change;
        const char16_t* section;
        const char16_t* key;
        const char* fixed;
    } rows[] = {
        {"16.7 million samples announced", [](tq7sim::Recording& r) { r.announcedSamples = 0xFFFFFF; },
         u"Dialog Setting", u"IDS_SPO2_COUNT_ERROR", nullptr},
        {"hour 24", [](tq7sim::Recording& r) { r.hour = 24; }, u"Global Setting", u"IDS_DOWNLOAD_TIMEERROR", nullptr},
        {"no patient ID", [](tq7sim::Recording& r) { r.id.clear(); }, nullptr, nullptr, "Patient ID can't be null! "},
        {"nothing recorded", [](tq7sim::Recording& r) { r.readings.clear(), r.samples.clear(); }, u"Dialog Setting",
         u"IDS_NORECIEVE_DATA", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Family family(MODEL_TQ7);
        kvtest::TransferEnv env;
        tq7sim::Options opt;
        opt.recording = tq7sim::Recording::Monitoring(2, 30);
        // The change has to come before the simulator is built, because the model is made from
        // these options.
        row.change(opt.recording);
        recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt));
        ASSERT_TRUE(sim.Start()) << sim.Error();
        CDeviceControllerTQ7 controller;
        controller.uploadKind = 0;
        EXPECT_FALSE(Download(sim, controller).result);
        if (row.fixed) {
            // A fixed text has no key to count by, so it has to be the only message shown. The
            // assertion also keeps front() from being called on an empty list.
            ASSERT_EQ(env.Shown().size(), 1u);
            EXPECT_EQ(env.Shown().front().text, CString::FromUtf8(row.fixed));
        } else {
            EXPECT_EQ(env.CountShown(row.section, row.key), 1);
        }
        EXPECT_TRUE(env.CaseFiles().empty());
        EXPECT_EQ(sim.ModelAs<tq7sim::Model>().ReadingsSent(), 0) << "nothing asked for after the header";
        EXPECT_EQ(sim.ModelAs<tq7sim::Model>().SamplesSent(), 0);
    }
}

// The case folder is set to a path below an ordinary file. No folder can be made there whatever
// the user's permissions are, so the failure is the same on every machine.
TEST(ByteEchoFaults, AFolderThatCannotBeMadeIsReportedAndLeavesNothing) {
    Family family(MODEL_TQ7);
    kvtest::TransferEnv env;
    // The case folder's place is taken by a file.
    const auto blocker = env.CaseFolder() / "blocked";
    std::ofstream(blocker) << "a file, not a folder";
    // The path has to be changed before the download, which otherwise would save into the
    // environment's usable folder.
    env.config->m_strPatientFilePath = CString::FromUtf8((blocker / "cases").string());
    tq7sim::Options opt;
    opt.recording = tq7sim::Recording::Monitoring(2, 30);
    recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    CDeviceControllerTQ7 controller;
    controller.uploadKind = 0;
    EXPECT_FALSE(Download(sim, controller).result);
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_FAILEDFILE"), 1);
    EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 0);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    // The file in the way must not be removed or replaced to make room for the folder.
    EXPECT_EQ(FileText(blocker), "a file, not a folder");
}

TEST(ByteEchoFaults, ARecordingThatStartedInTheMinuteOfAnEarlierCaseGetsAFileOfItsOwn) {
    Family family(MODEL_R2);
    kvtest::TransferEnv env;
    EarlierCase earlier(env, "2603071405.kvc");
    r2sim::Options opt;
    opt.recording = r2sim::Recording::Generate(3);
    recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    CDeviceControllerR2 controller;
    EXPECT_TRUE(Download(sim, controller).result);
    // The vectors are compared in order, and '-' comes before '.' in ASCII, so the "-2" name
    // stands first. The outer parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(env.CaseFiles(), (std::vector<std::string>{"2603071405-2.kvc", "2603071405.kvc"}));
    EXPECT_TRUE(earlier.Intact());
    EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 1);
    // Find gives the position of the match, or a negative number if there is none. The message has
    // to name the file really written, not the name that was already taken.
    EXPECT_GE(env.Shown().front().text.Find(env.CasePath("2603071405-2.kvc")), 0);
}

}  // namespace
