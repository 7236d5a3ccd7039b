/*
 * Drives the COM, HID and Bluetooth ports against fake devices and checks the bytes sent in the
 * handshake, the result of opening, the line speed afterwards and whether a read got everything it
 * asked for. A fake's answers are set before the port is opened, and the R4 ports need SetUser
 * first because the user number is part of the byte they send. Result codes are not uniform: the
 * R4 COM port gives 2 when found and 3 when not, others give 1 and 0, and the HV9 download gives
 * 2. The last test runs a full download through a Bluetooth port into a case file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DeviceTestRigs.h"
#include "TransferTestEnv.h"
#include "config/Build.h"
#include "device/DevicePorts.h"
#include "device/ProtocolR4.h"
#include "platform/Profile.h"
#include "device/fakes/VirtualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono;

TEST(ComPortR4, EchoOfTheUserByteOpensAtTheTransferSpeed) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    kv::serial::fake::PtyPeer recorder;
    recorder.Echo(true);
    kvtest::ComPortsOnly com(recorder.ComSpec(7));
    CComPortR4 port;
    // The number ends up in the wake-up byte as 0x10 plus the user, so user 2 is asked for with
    // 0x12.
    port.SetUser(2);
    EXPECT_EQ(port.OpenToDown(), 2);
    // The recorder is given a second to answer, on the transfer clock.
    EXPECT_EQ(time.ElapsedMs(), 1000);
    // Comparing the whole content also proves that the byte was sent once.
    EXPECT_EQ(recorder.Received(), Bytes{0x12});
    EXPECT_EQ(recorder.Baud(), 9600u);

    // Reads tell whether every asked byte came.
    recorder.Echo(false);
    recorder.Send({1, 2, 3, 4, 5});
    // The fill value 0xEE does not occur in the data, so bytes the read really stored can be told
    // from untouched ones.
    Bytes buf(12, 0xEE);
    // Five of twelve bytes make the read fail, yet those five are still left at the front of the
    // buffer.
    EXPECT_FALSE(port.ReadDown(buf.data(), 12));
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 5), (Bytes{1, 2, 3, 4, 5}));
    recorder.Send({6, 7});
    EXPECT_TRUE(port.ReadDown(buf.data(), 2));
    port.CloseDown();
    EXPECT_TRUE(env.Shown().empty());
}

TEST(ComPortR4, SearchSkipsSilentAndWrongPortsAndGivesThreeWhenNoneAnswers) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    kv::serial::fake::PtyPeer silent, wrong, recorder;
    // A port that answers with something other than the echo must be passed over just like a
    // silent one.
    wrong.Reply(0x11, {0x22});
    recorder.Echo(true);
    {
        kvtest::ComPortsOnly com(silent.ComSpec(1) + ";" + wrong.ComSpec(2) + ";" + recorder.ComSpec(5));
        CComPortR4 port;
        port.SetUser(1);
        EXPECT_EQ(port.OpenToDown(), 2);
        port.CloseDown();
        // One byte on each line shows that the search asked ports 1, 2 and 5 once each, without
        // retries.
        EXPECT_EQ(silent.Received(), Bytes{0x11});
        EXPECT_EQ(wrong.Received(), Bytes{0x11});
        EXPECT_EQ(recorder.Received(), Bytes{0x11});
    }
    {
        // With no port listed the result is the same 3 that stands for no answer.
        kvtest::ComPortsOnly none;
        CComPortR4 port;
        port.SetUser(1);
        EXPECT_EQ(port.OpenToDown(), 3);
    }
    // The port reports through its result alone and opens no message box.
    EXPECT_TRUE(env.Shown().empty());
}

TEST(ComPortR4, AFixedPortNumberInTheSettingsIsTheOnlyOneTried) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    kv::serial::fake::PtyPeer five, seven;
    five.Echo(true);
    seven.Echo(true);
    kvtest::ComPortsOnly com(five.ComSpec(5) + ";" + seven.ComSpec(7));
    // Written before opening, since the port number is taken from the settings when the search
    // starts.
    ASSERT_TRUE(WritePrivateProfileStringW(u"custom", u"COM", u"7", env.config->ConfigFilePath()));
    CComPortR4 port;
    port.SetUser(4);
    EXPECT_EQ(port.OpenToDown(), 2);
    port.CloseDown();
    EXPECT_TRUE(five.Received().empty());
    EXPECT_EQ(seven.Received(), Bytes{0x14});

    // The same object is opened again, so the setting is evidently not remembered from the first
    // time. Port 9 does not exist, and the result 3 shows there is no falling back to 5 or 7,
    // which would both answer.
    ASSERT_TRUE(WritePrivateProfileStringW(u"custom", u"COM", u"9", env.config->ConfigFilePath()));
    EXPECT_EQ(port.OpenToDown(), 3);
}

TEST(ComPortR4, CancelClosesTheLineUnderAWaitingRead) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    // As on a transfer's worker: the thread carries the transfer's token.
    kv::ScopedThreadCancelToken scope(kvdev::TransferToken());
    kv::serial::fake::PtyPeer recorder;
    recorder.Echo(true);
    kvtest::ComPortsOnly com(recorder.ComSpec(7));
    CComPortR4 port;
    port.SetUser(1);
    ASSERT_EQ(port.OpenToDown(), 2);
    // The 30 ms give the main thread time to get into its read, so that the cancel meets a waiting
    // call.
    std::thread canceller([] {
        std::this_thread::sleep_for(milliseconds(30));
        kvdev::CancelTransfer();
    });
    Bytes buf(200);
    // The limit of one second lies far below the ten-second wait, so finishing in time shows that
    // the cancel ended the read and not its own timeout.
    const auto t0 = steady_clock::now();
    EXPECT_FALSE(port.ReadDown(buf.data(), 200));  // would wait 10 s on a silent line
    EXPECT_LT(steady_clock::now() - t0, milliseconds(1000));
    // The checks before this are EXPECTs, which do not return. An ASSERT there could leave with
    // the thread unjoined, and destroying such a thread ends the program.
    canceller.join();
    port.CloseDown();
}

TEST(ComPorts, OtherFamiliesAnswersDecideTheSearch) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    // The flag up picks OpenToUp and CloseUp over the download pair. With result 0 no speed is
    // checked, so the 0 in baudAfter is a filler. The R2X and TQ7 downloads end at 115200, the
    // other successful rows at 4800.
    struct Row {
        const char* name;
        std::function<CDevicePort*()> make;
        bool up;
        std::uint8_t request;
        Bytes answer;
        int result;
        unsigned baudAfter;
    } rows[] = {
        {"R2 down", [] { return new CComPortR2(); }, false, 0x88, {0x88}, 1, 4800},
        {"R2 down, wrong byte", [] { return new CComPortR2(); }, false, 0x88, {0x89}, 0, 0},
        {"R2 up", [] { return new CComPortR2(); }, true, 0xAA, {0xAA}, 1, 4800},
        {"R2X down reopens fast", [] { return new CComPortR2X(); }, false, 0x88, {'l'}, 1, 115200},
        {"R2X up", [] { return new CComPortR2X(); }, true, 0xAA, {'l'}, 1, 4800},
        {"HV9 up", [] { return new CComPortHV9(); }, true, 0xAA, {'l'}, 1, 4800},
        {"TQ7 up", [] { return new CComPortTQ7(); }, true, 'U', {'U'}, 1, 4800},
        {"TQ7 down, letter R", [] { return new CComPortTQ7(); }, false, 'R', {'R'}, 1, 115200},
    };
    // CComPortTQ7 is also used with MODEL_ZW42X, so the TQ7 rows run under a fixed model.
    g_nModelType = MODEL_TQ7;
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        kv::serial::fake::PtyPeer first, second;
        // The first port answers each request with 0x00, which none of the rows accepts, so the
        // search has to move on to the second.
        first.Reply(row.request, {0x00});
        second.Reply(row.request, row.answer);
        kvtest::ComPortsOnly com(first.ComSpec(1) + ";" + second.ComSpec(2));
        std::unique_ptr<CDevicePort> port(row.make());
        EXPECT_EQ(row.up ? port->OpenToUp() : port->OpenToDown(), row.result);
        EXPECT_EQ(first.Received(), Bytes{row.request});
        if (row.result) {
            // Read before the port is closed, while the line still has the speed chosen for the
            // transfer.
            EXPECT_EQ(second.Baud(), row.baudAfter);
        }
        row.up ? port->CloseUp() : port->CloseDown();
    }
    g_nModelType = KORVELD_MODEL_TYPE;
}

TEST(ComPorts, HV9DownNeverTriesTheFirstListedPort) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    const Bytes answer{0x02, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC};
    kv::serial::fake::PtyPeer first, second;
    first.Reply(0x00, answer);
    {
        // A single listed port is also the first one, so nothing is left to try: the result is 0
        // and the line gets no byte, although this peer is set up to answer.
        kvtest::ComPortsOnly com(first.ComSpec(1));
        CComPortHV9 port;
        EXPECT_EQ(port.OpenToDown(), 0);
        EXPECT_TRUE(first.Received().empty());
    }
    second.Reply(0x00, {0x34, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC});
    kvtest::ComPortsOnly com(first.ComSpec(1) + ";" + second.ComSpec(2));
    CComPortHV9 port;
    EXPECT_EQ(port.OpenToDown(), 2);
    port.CloseDown();
    EXPECT_TRUE(first.Received().empty());
    // The peer's rule is keyed to 0x00, the last of these seven bytes, so its answer follows the
    // complete query.
    EXPECT_EQ(second.Received(), (Bytes{0x01, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC, 0x00}));
}

TEST(HidPort, MovesPayloadInReportsOfTheDevicesLength) {
    kv::hid::fake::FakeHidBus bus;
    kv::hid::fake::ScopedHidBus scope(bus);
    auto dev = bus.Add("/dev/hidraw-fake0", 0x0483, 0x5750);
    // A report of 65 bytes carries 64 bytes of payload, as the first byte is the report ID.
    dev->lengths = {65, 65, 0, false};
    CHidPort port;
    ASSERT_EQ(port.OpenToDown(), 1);
    EXPECT_EQ(port.ReportLength(), 65);

    // Counting up from 1 makes each payload byte show its own position, so a shift or a lost byte
    // becomes visible.
    Bytes data(128);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_TRUE(port.WriteDown(data.data(), 128));
    const auto written = dev->Written();
    // 128 bytes of payload divided by 64 make two reports. The second starts with data[64], which
    // is 65, and ends with data[127], which is 128.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].size(), 65u);
    EXPECT_EQ(written[0][0], 0);
    EXPECT_EQ(written[0][1], 1);
    EXPECT_EQ(written[1][1], 65);
    EXPECT_EQ(written[1][64], 128);

    // Input reports are queued without an ID byte, so all 64 bytes are payload. The first one runs
    // from 100 to 163.
    kv::hid::fake::Report a(64), b(64, 0);
    for (int i = 0; i < 64; ++i)
        a[static_cast<size_t>(i)] = static_cast<std::uint8_t>(100 + i);
    b[0] = 7;
    dev->QueueInput(a);
    dev->QueueInput(b);
    Bytes in(65, 0);
    // Asking for 65 bytes crosses a report boundary: 64 come from the first report and one, the 7,
    // from the second.
    EXPECT_TRUE(port.ReadDown(in.data(), 65));
    EXPECT_EQ(in[0], 100);
    EXPECT_EQ(in[63], 163);
    EXPECT_EQ(in[64], 7);

    // Opening a port whose device is open already closes it.
    EXPECT_EQ(port.Open(1), 0);
    EXPECT_FALSE(port.ReadDown(in.data(), 1));
    // A count of zero shows that the second Open really released the handle instead of just
    // reporting 0.
    EXPECT_EQ(dev->OpenNow(), 0);
}

TEST(BthPorts, R4HandshakeAndReadsOverTheLink) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    // The fake answers 0x13, the byte for user 3, with its echo and three data bytes in one go.
    kvtest::BtRecorder recorder({{0x13, {0x13, 1, 2, 3}}});
    CBthPortR4 port;
    port.SetLink(&recorder.link);
    port.SetUser(3);
    // Opening must take no more than the echo, or the three bytes behind it would be missing from
    // the read below.
    EXPECT_EQ(port.OpenToDown(), 1);
    Bytes buf(4, 0);
    EXPECT_TRUE(port.ReadDown(buf.data(), 3));
    EXPECT_EQ(buf, (Bytes{1, 2, 3, 0}));
    // From here on the recorder stays silent: short rounds, the same count.
    recorder.link.m_nSelectTimeoutUs = 2000;
    EXPECT_FALSE(port.ReadDown(buf.data(), 1));
    port.SetUser(2);
    // User 2 is asked for with 0x12, for which the fake has no rule, so the handshake runs out and
    // gives 0.
    EXPECT_EQ(port.OpenToDown(), 0);

    CBthPortNEW fresh;
    fresh.SetLink(&recorder.link);
    const auto t0 = steady_clock::now();
    // A read of zero bytes is complete before it starts, so it must succeed without waiting for
    // the silent link.
    EXPECT_TRUE(fresh.ReadDown(buf.data(), 0));
    EXPECT_LT(steady_clock::now() - t0, milliseconds(5));
    port.CloseDown();
    EXPECT_FALSE(recorder.link.HasSocket());
}

}  // namespace

namespace {

TEST(BthPorts, R4DownloadOverTheLink) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    // Echo of the wake-up byte, then the block of user 1 with one reading.
    kvtest::BtRecorder recorder(
        {{0x11, {0x11, 0x11, 1, 0x00, 0x7B, 0x50, 0x48, 0x5D, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x00, 0x00}}});
    CBthPortR4 port;
    port.SetLink(&recorder.link);
    CProtocolR4 protocol;
    // A controller normally joins the two; this test has none and must do it before the download.
    protocol.m_pPort = &port;
    EXPECT_EQ(protocol.Download(4), 1);
    // The whole list is compared, so a second case or a stray file would fail as well.
    EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{"012603071405.kvc"});
    EXPECT_EQ(kvtest::IniValue(env.CasePath("012603071405.kvc"), u"TEST 1", u"1"),
              CString(u"07EA03070E0500007B0050005D00480000000000000"));
    EXPECT_FALSE(recorder.link.HasSocket()) << "the download closes the link's socket";
}

}  // namespace
