/*
 * Runs SerialLine against a PtyPeer over a real pseudo-terminal, so that locking, speed changes,
 * time-outs and cancelling go through the kernel. Each test declares the peer before the line that
 * opens it; the line is therefore destroyed first, while its device still exists. Time limits are
 * kept far from the expected times, so a slow machine does not change the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/serial/SerialLine.h"
#include "platform/serial/fakes/PtyPeer.h"

using namespace kv::serial;
using kv::serial::fake::PtyPeer;

namespace {
// Sets the speed only; the framing stays at what DCB starts with.
DCB Line(DWORD baud) {
    DCB d;
    d.BaudRate = baud;
    return d;
}
}  // namespace

TEST(SerialLine, SecondOpenerIsRefusedUntilTheFirstCloses) {
    PtyPeer peer;
    SerialLine a, b;
    ASSERT_EQ(a.Open(peer.Path(), Line(9600)), OpenError::None);
    // The flock keeps out a second opener even when the tests run as root.
    EXPECT_EQ(b.Open(peer.Path(), Line(9600)), OpenError::Busy);
    EXPECT_FALSE(b.IsOpen());
    a.Close();
    EXPECT_EQ(b.Open(peer.Path(), Line(9600)), OpenError::None);
}

TEST(SerialLine, FailedOpenLeavesNothingLocked) {
    PtyPeer peer;
    SerialLine a;
    EXPECT_EQ(a.Open(peer.Path(), Line(12345)), OpenError::Settings);
    EXPECT_FALSE(a.IsOpen());
    // The first line object is still alive here, so the second open succeeds because of the failed
    // open's own clean-up, not because of a destructor.
    SerialLine b;
    EXPECT_EQ(b.Open(peer.Path(), Line(4800)), OpenError::None);
}

TEST(SerialLine, OpenErrorsAreTold) {
    SerialLine a;
    EXPECT_EQ(a.Open("/nonexistent/ttyX", Line(9600)), OpenError::NoSuchDevice);
    // This path exists but is no terminal, which must be told apart from a missing one.
    EXPECT_EQ(a.Open("/dev/null", Line(9600)), OpenError::NotATerminal);
    EXPECT_FALSE(a.IsOpen());
}

TEST(SerialLine, SpeedsAreSetOnTheLine) {
    PtyPeer peer;
    for (DWORD baud : {4800u, 9600u, 57600u, 115200u}) {
        // Declared inside the loop so that its destructor frees the device; otherwise the next
        // pass would be refused as Busy.
        SerialLine a;
        ASSERT_EQ(a.Open(peer.Path(), Line(baud)), OpenError::None) << baud;
        EXPECT_EQ(peer.Baud(), baud);
    }
    SerialLine a;
    ASSERT_EQ(a.Open(peer.Path(), Line(4800)), OpenError::None);
    EXPECT_TRUE(a.Apply(Line(115200)));
    EXPECT_EQ(peer.Baud(), 115200u);
}

TEST(SerialLine, CloseFromAnotherThreadEndsAWaitingRead) {
    PtyPeer peer;
    SerialLine a;
    ASSERT_EQ(a.Open(peer.Path(), Line(9600)), OpenError::None);
    COMMTIMEOUTS t;
    // Much longer than the 5 seconds allowed below, so a read that merely timed out would fail the
    // test.
    t.ReadTotalTimeoutConstant = 30000;
    a.SetTimeouts(t);
    std::thread closer([&] {
        // Gives the main thread time to be waiting inside Read.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        a.Close();
    });
    unsigned char buf[8];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(a.Read(buf, sizeof buf), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    closer.join();
    EXPECT_LT(ms, 5000);
    EXPECT_FALSE(a.IsOpen());
}

TEST(SerialLine, BytesGoBothWays) {
    PtyPeer peer;
    peer.Reply(0x40, {0x41, 0x00, 0x07, 0x02, 0x80});
    SerialLine a;
    ASSERT_EQ(a.Open(peer.Path(), Line(115200)), OpenError::None);
    COMMTIMEOUTS t;
    t.ReadIntervalTimeout = 50;
    // For the five-byte read the total comes to 50 * 5 + 100 = 350 ms.
    t.ReadTotalTimeoutMultiplier = 50;
    t.ReadTotalTimeoutConstant = 100;
    a.SetTimeouts(t);
    const unsigned char q[] = {0x40, 0x8F};
    ASSERT_TRUE(a.Write(q, sizeof q));
    unsigned char r[5] = {};
    EXPECT_EQ(a.Read(r, 5), 5);
    EXPECT_EQ(r[0], 0x41);
    EXPECT_EQ(r[2], 0x07);
    // The answer depends on the first byte alone, so the read may end before the peer has recorded
    // the second. Comparing without this wait would be a race.
    EXPECT_TRUE(peer.WaitReceived(2, 1000));
    EXPECT_EQ(peer.Received(), (std::vector<std::uint8_t>{0x40, 0x8F}));
}

TEST(PtyPeerHarness, EchoKeepsItsGapsAndChatterNeverStops) {
    PtyPeer peer;
    peer.Echo(true, 0, 40);
    SerialLine a;
    ASSERT_EQ(a.Open(peer.Path(), Line(9600)), OpenError::None);
    COMMTIMEOUTS t;
    t.ReadIntervalTimeout = 20;  // shorter than the echo's gaps
    t.ReadTotalTimeoutConstant = 1000;
    a.SetTimeouts(t);
    const unsigned char q[] = {1, 2, 3};
    ASSERT_TRUE(a.Write(q, 3));
    unsigned char r[3] = {};
    // The interval ends the read after the first echoed byte.
    EXPECT_EQ(a.Read(r, 3), 1);
    EXPECT_EQ(r[0], 1);
    // Stops new echoes only; bytes 2 and 3 are already queued and still arrive.
    peer.Echo(false);

    peer.Chatter(true, 1, 0x33);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    unsigned char buf[64];
    t.ReadIntervalTimeout = 50;
    a.SetTimeouts(t);
    EXPECT_EQ(a.Read(buf, sizeof buf), static_cast<int>(sizeof buf));
    // Only the last byte is checked, since the leftover echoes may come ahead of the chatter.
    EXPECT_EQ(buf[63], 0x33);
}
