/*
 * Runs CSerialPort and the listing of COM ports against pseudo-terminals, whose far ends are
 * played by PtyPeer objects. ComFixture maps two of them as COM7 and COM3 and hides the machine's
 * real ports; tests then open a port by name, let the peer send, echo or stay silent, and check
 * the bytes, the elapsed time and who holds the port. The parameterized suite covers the read
 * time-outs, and the remaining tests cover exclusive opening, draining, closing during a read, and
 * the order and texts of the port lists. The mapping lives in process-wide settings, so it must be
 * in place before a port is opened or listed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "device/SerialPort.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/fakes/PtyPeer.h"
#include "tests/support/KvTestSupport.h"

using kv::serial::fake::PtyPeer;
using Clock = std::chrono::steady_clock;

namespace {

// Eight data bits, no parity and one stop bit throughout; the tests vary just the speed.
DCB Line(DWORD baud) {
    DCB d;
    d.BaudRate = baud;
    d.ByteSize = 8;
    d.Parity = NOPARITY;
    d.StopBits = ONESTOPBIT;
    return d;
}

// Based on the steady clock, so a change of the system time cannot disturb the measured limits.
long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// COM ports for the test: only the ptys given, no real ones from /sys.
class ComFixture : public ::testing::Test {
protected:
    // The empty folder takes the place of the real sysfs tree, so the results do not depend on the
    // hardware of the machine. The peers are members and exist before SetUp runs, so their specs
    // can be put into the variable here.
    void SetUp() override {
        emptySys = kvtest::MakeTempDir("kv-nosys");
        kv::serial::SetSysfsRoot(emptySys.string());
        ::setenv("KORVELD_EXTRA_COM_PORTS", (peer.ComSpec(7) + ";" + other.ComSpec(3)).c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KORVELD_EXTRA_COM_PORTS");
        kv::serial::SetSysfsRoot("");
        std::filesystem::remove_all(emptySys);
    }
    PtyPeer peer;
    PtyPeer other;
    std::filesystem::path emptySys;
};

}  // namespace

// The read time-outs the handshakes rely on: n bytes, or 50 * n + 100 ms, or
// 50 ms after the last byte once one came.
struct TimeoutCase {
    const char* name;                    // of the test case
    const char* what;
    int want;                            // bytes asked for
    std::vector<std::uint8_t> sent;      // what the peer sends at once, unasked
    int gapMs;                           // between the sent bytes
    int expectBytes;
    // Allowed window for the whole read. The lower bound lies a little under the computed time and
    // the upper one well above it, to leave room for the scheduler: 150 ms is checked as 140 to
    // 450.
    int minMs, maxMs;
};

// gtest finds this by argument lookup and prints the description instead of the raw bytes of the
// struct.
void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.what; }

class SerialTimeouts : public ComFixture, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(SerialTimeouts, ReadEndsWhenItShould) {
    const TimeoutCase& c = GetParam();
    CSerialPort port;
    port.SetPortName(u"\\\\.\\COM7");
    ASSERT_NE(port.Open(Line(4800)), -1);
    if (!c.sent.empty()) peer.Send(c.sent, 0, c.gapMs);
    // One byte more than asked for, with everything set to 0xEE; the last byte must still hold
    // that value after the read, or Read has written past the count it was given.
    std::vector<std::uint8_t> buf(static_cast<size_t>(c.want) + 1, 0xEE);
    const auto start = Clock::now();
    const int got = port.Read(buf.data(), c.want);
    const long long ms = MsSince(start);
    // Closed before the checks, after the time was taken, so closing does not count towards the
    // read.
    port.Close();
    EXPECT_EQ(got, c.expectBytes) << c.what;
    EXPECT_GE(ms, c.minMs) << c.what;
    EXPECT_LE(ms, c.maxMs) << c.what;
    for (int i = 0; i < got; ++i) EXPECT_EQ(buf[static_cast<size_t>(i)], c.sent[static_cast<size_t>(i)]) << c.what;
    EXPECT_EQ(buf[static_cast<size_t>(c.want)], 0xEE) << c.what << ": wrote past the asked count";
}

// The limits follow from the rule above: one silent byte takes 50 + 100 = 150 ms and four take 4 *
// 50 + 100 = 300 ms. Three bytes 10 ms apart end after about 20 + 50 = 70 ms, hence the window
// from 60 to 250. Four bytes 20 ms apart need three gaps, about 60 ms, hence the lower bound of
// 55. The lambda at the end gives each case its name in the test list.
INSTANTIATE_TEST_SUITE_P(
    Table, SerialTimeouts,
    ::testing::Values(
        TimeoutCase{"SilentOne", "silent peer, n = 1: 150 ms", 1, {}, 0, 0, 140, 450},
        TimeoutCase{"SilentFour", "silent peer, n = 4: 300 ms", 4, {}, 0, 0, 285, 650},
        // Three bytes 10 ms apart, then nothing: the 50 ms gap ends it long
        // before the 300 ms total.
        TimeoutCase{"ThreeThenGap", "three of four, then a gap", 4, {0x01, 0x02, 0x03}, 10, 3, 60, 250},
        TimeoutCase{"AllAtOnce", "all four at once", 4, {0x11, 0x22, 0x33, 0x44}, 0, 4, 0, 120},
        // Gaps of 20 ms stay under the 50 ms interval, with room for a loaded
        // machine's late wake-ups: every byte is taken.
        TimeoutCase{"ShortGaps", "four with short gaps", 4, {0x0A, 0x0B, 0x0C, 0x0D}, 20, 4, 55, 280}),
    [](const ::testing::TestParamInfo<TimeoutCase>& i) { return std::string(i.param.name); });

TEST_F(ComFixture, SecondOpenIsRefusedAndFailedOpenUnlocks) {
    CSerialPort a, b;
    a.SetPortName(u"\\\\.\\COM7");
    b.SetPortName(u"\\\\.\\COM7");
    ASSERT_NE(a.Open(Line(9600)), -1);
    // A port that is open refuses a second open even from the same process.
    EXPECT_EQ(b.Open(Line(9600)), -1);
    EXPECT_FALSE(b.IsOpen());
    a.Close();
    // A speed the line refuses fails the open and must not keep the port locked.
    DCB bad = Line(12345);
    EXPECT_EQ(a.Open(bad), -1);
    EXPECT_FALSE(a.IsOpen());
    // Succeeds only if both the Close and the failed open of the other object have let go of the
    // port.
    EXPECT_NE(b.Open(Line(9600)), -1);
    EXPECT_EQ(peer.Baud(), 9600u);
}

// Covers a number with no mapping, a number below the first port, an empty name and a device that
// is not a COM port. Reading and writing on a port that is not open must return 0 at once, even
// with a null buffer of length 0.
TEST_F(ComFixture, UnknownNamesDoNotOpen) {
    CSerialPort p;
    for (const char16_t* name : {u"\\\\.\\COM9", u"COM0", u"", u"\\\\.\\LPT1"}) {
        p.SetPortName(name);
        EXPECT_EQ(p.Open(Line(4800)), -1);
        EXPECT_EQ(p.Read(nullptr, 0), 0);
    }
    unsigned char b = 0;
    EXPECT_EQ(p.Read(&b, 1), 0);
    EXPECT_EQ(p.Write(1, &b), 0);
    p.Close();  // closed already: nothing happens
    EXPECT_FALSE(p.IsOpen());
}

TEST_F(ComFixture, HandshakeByteIsEchoed) {
    // The peer's answer is set up before the port writes, so the echo cannot be missed.
    peer.Reply(0x88, {0x88}, 2);
    CSerialPort port;
    port.SetPortName(u"\\\\.\\COM7");
    ASSERT_NE(port.Open(Line(4800)), -1);
    // Seen from the peer's side, this shows that Open really applied the speed to the line.
    EXPECT_EQ(peer.Baud(), 4800u);
    const std::uint8_t req = 0x88;
    EXPECT_EQ(port.Write(1, &req), 1);
    std::uint8_t ans = 0;
    EXPECT_EQ(port.Read(&ans, 1), 1);
    EXPECT_EQ(ans, 0x88);
    port.Close();
}

// With a peer that keeps sending, the empty read that normally ends a drain never comes, so the
// limits passed to Drain have to end it. More than 10 bytes shows that it did read on for a while.
TEST_F(ComFixture, DrainIsBoundedAgainstEndlessChatter) {
    CSerialPort port;
    port.SetPortName(u"\\\\.\\COM7");
    ASSERT_NE(port.Open(Line(115200)), -1);
    peer.Chatter(true, 2);
    const auto start = Clock::now();
    const int n = port.Drain(4096, 300);
    const long long ms = MsSince(start);
    EXPECT_GT(n, 10);
    EXPECT_LT(ms, 1000);
    peer.Chatter(false);
    port.Close();
}

TEST_F(ComFixture, DrainStopsAtTheFirstEmptyRead) {
    CSerialPort port;
    port.SetPortName(u"\\\\.\\COM7");
    ASSERT_NE(port.Open(Line(4800)), -1);
    peer.Send({1, 2, 3, 4, 5});
    // Gives all five bytes time to arrive; otherwise an early empty read could end the drain with
    // fewer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(port.Drain(), 5);
    port.Close();
}

// A read of 2000 bytes would wait 2000 * 50 + 100 ms on a silent line, so returning within 3
// seconds shows that Close from the other thread ended it. The interrupted read reports 0 bytes.
TEST_F(ComFixture, CloseFromAnotherThreadEndsARead) {
    CSerialPort port;
    port.SetPortName(u"\\\\.\\COM7");
    ASSERT_NE(port.Open(Line(4800)), -1);
    std::vector<std::uint8_t> buf(2000);  // 100 s of time-out
    std::thread cancel([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        port.Close();
    });
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buf.data(), static_cast<int>(buf.size())), 0);
    cancel.join();
    EXPECT_LT(MsSince(start), 3000);
    EXPECT_FALSE(port.IsOpen());
}

// The destructor must release the port without an explicit Close, or the second object could not
// open it.
TEST_F(ComFixture, DestroyingAnOpenPortReleasesIt) {
    {
        CSerialPort a;
        a.SetPortName(u"\\\\.\\COM7");
        ASSERT_NE(a.Open(Line(4800)), -1);
    }
    CSerialPort b;
    b.SetPortName(u"\\\\.\\COM7");
    EXPECT_NE(b.Open(Line(4800)), -1);
}

// COM3 is moved to the end, so from COM4 on the index is the number minus 2: COM4 is at 2 and
// COM255 at 253. No fixture is needed, as this listing works from names alone.
TEST(EnumSerialPortsTest, ByNameListsAllInTheirOrder) {
    SerialPortInfoArray ports;
    EnumSerialPortsByName(ports);
    // COM1, COM2, COM4 ... COM255, COM3: every number once.
    ASSERT_EQ(ports.GetSize(), 255);
    EXPECT_EQ(ports[0].strPortName, u"COM1");
    EXPECT_EQ(ports[1].strPortName, u"COM2");
    EXPECT_EQ(ports[2].strPortName, u"COM4");
    EXPECT_EQ(ports[253].strPortName, u"COM255");
    EXPECT_EQ(ports[254].strPortName, u"COM3");
    EXPECT_EQ(ports[0].strDevPath, u"\\\\.\\COM1");
}

TEST_F(ComFixture, WithoutDroppingEveryNameIsListedAndDescribed) {
    SerialPortInfoArray ports;
    // With 0 nothing is dropped, so ports that do not exist are listed as well. COM7 is at 7 - 2 =
    // 5, and with no description to be had, its name serves for both texts.
    EnumSerialPorts(ports, 0);
    ASSERT_EQ(ports.GetSize(), 255);
    EXPECT_EQ(ports[254].strPortName, u"COM3");
    EXPECT_EQ(ports[5].strPortName, u"COM7");
    EXPECT_EQ(ports[5].strFriendlyName, u"COM7");
    EXPECT_EQ(ports[5].strPortDesc, u"COM7");
}

// With 1 the list keeps just the ports that can be opened at that moment, which here are the two
// mapped ones.
TEST_F(ComFixture, DroppingKeepsOpenablePortsInOrder) {
    SerialPortInfoArray ports;
    EnumSerialPorts(ports, 1);
    ASSERT_EQ(ports.GetSize(), 2);
    // COM3 stays last, as in the full list.
    EXPECT_EQ(ports[0].strPortName, u"COM7");
    EXPECT_EQ(ports[1].strPortName, u"COM3");

    // A port held by someone else is left out; the rest keeps its order.
    CSerialPort holder;
    holder.SetPortName(u"COM7");
    ASSERT_NE(holder.Open(Line(4800)), -1);
    // The same array is passed again and ends up with one entry, so the call replaces the old
    // content and does not append to it.
    EnumSerialPorts(ports, 1);
    ASSERT_EQ(ports.GetSize(), 1);
    EXPECT_EQ(ports[0].strPortName, u"COM3");
    holder.Close();

    // Listing closed what it tried: the ports open afterwards.
    EnumSerialPorts(ports, 1);
    CSerialPort again;
    // The bare name opens the port as well as the form with the device prefix does.
    again.SetPortName(u"COM3");
    EXPECT_NE(again.Open(Line(4800)), -1);
}

// The text is cut, together with the space before it, only if the name ends in a single
// parenthesis with something in front of it. Text after the parenthesis, nothing before it, or two
// pairs leave the name as it is.
TEST(EnumSerialPortsTest, DescriptionCutsATrailingParenthesis) {
    const struct {
        const char16_t* friendly;
        const char16_t* desc;
    } cases[] = {
        {u"USB Serial Port (COM5)", u"USB Serial Port"},
        {u"USB Serial Port (COM5) on hub", u"USB Serial Port (COM5) on hub"},
        {u"(COM5)", u"(COM5)"},
        {u"A (B) (C)", u"A (B) (C)"},
        {u"COM5", u"COM5"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(DescriptionFromFriendlyName(c.friendly), c.desc) << CString(c.friendly).ToUtf8();
}
