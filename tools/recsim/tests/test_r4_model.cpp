/*
 * Checks the recordings an R4 simulator serves, in their text form and as 12-byte readings, and
 * then the stream it sends over a pseudo-terminal. TwoUsers and Block supply the input and the
 * expected bytes. Block itself calls r4sim::EncodeReading, so the stream tests show framing and
 * order, while the encoding rests on the worked bytes of the first test. The stream tests set
 * options, start the simulator, open a Line on its SlavePath and send a wake-up byte. The
 * simulator's counters can lag behind the bytes already received, so one test polls them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tools/recsim/R4Model.h"
#include "tools/recsim/tests/PtyLine.h"

namespace {

using recsim::test::Bytes;
using recsim::test::Line;

// User 1 has two readings, user 2 none and user 3 one, which gives a full, an empty and a short
// block. The comment line and the blank line have to be skipped by the parser.
r4sim::Recording TwoUsers() {
    return r4sim::Recording::FromText(
        "# user sys dia pulse mean date time error\n"
        "1 123 80 72 93 2026-03-07 14:05 0\n"
        "1 300 90 60 160 2026-03-07 14:20 1\n"
        "\n"
        "3 118 76 70 90 2026-03-08 00:10 0\n");
}

// Builds one user's block: user byte, number of readings, then 12 bytes for each reading. The
// number travels in one byte, so a block holds at most 255 readings.
Bytes Block(std::uint8_t user, std::initializer_list<r4sim::Reading> readings) {
    Bytes b{user, static_cast<std::uint8_t>(readings.size())};
    for (const auto& r : readings) {
        const auto e = r4sim::EncodeReading(r);
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

TEST(R4SimRecording, EncodesTheWorkedReadingAndParsesTheTextForm) {
    const auto rec = TwoUsers();
    ASSERT_EQ(rec.users[0].size(), 2u);
    EXPECT_TRUE(rec.users[1].empty());
    ASSERT_EQ(rec.users[2].size(), 1u);
    // 123 takes two bytes, 0x00 0x7B, and 80, 72 and 93 one byte each. The year is sent without
    // its century, 26 = 0x1A.
    EXPECT_EQ(r4sim::EncodeReading(rec.users[0][0]),
              (std::array<std::uint8_t, 12>{0x00, 0x7B, 0x50, 0x48, 0x5D, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x00, 0x00}));
    // 300 does not fit in one byte: 1 * 256 + 0x2C = 300. Byte 10 carries the error column of the
    // text form.
    const auto high = r4sim::EncodeReading(rec.users[0][1]);
    EXPECT_EQ(high[0], 0x01);
    EXPECT_EQ(high[1], 0x2C);
    EXPECT_EQ(high[10], 1);
}

TEST(R4SimRecording, RejectsMalformedLines) {
    // One defect to a line: user number 4, slashes in the date, and a line that ends before time
    // and error.
    for (const char* bad : {"4 120 80 70 90 2026-03-07 14:05 0\n", "1 120 80 70 90 2026/03/07 14:05 0\n",
                            "1 120 80 70 90 2026-03-07\n"}) {
        EXPECT_THROW(r4sim::Recording::FromText(bad), std::runtime_error) << bad;
    }
}

TEST(R4SimRecording, GeneratedReadingsRollOverMidnight) {
    // From 7 March 20:00, 63.5 hours are two days and 15.5 hours, which ends on 10 March at 11:30.
    const auto rec = r4sim::Recording::Generate(255, 2026, 3, 7, 20, 0);
    for (const auto& u : rec.users)
        ASSERT_EQ(u.size(), 255u);
    const auto& last = rec.users[0].back();  // 254 * 15 min = 63.5 h after 20:00
    EXPECT_EQ(last.day, 10);
    EXPECT_EQ(last.hour, 11);
    EXPECT_EQ(last.minute, 30);
}

// One run of the stream test: the byte that wakes the recorder, the faults to set, and the whole
// answer expected, echo included.
struct StreamCase {
    const char* name;
    std::uint8_t wake;
    r4sim::Faults faults;
    Bytes expected;
};

TEST(R4SimStream, AnswersTheWakeUpByteAtTheTransferSpeed) {
    const auto rec = TwoUsers();
    const auto& u1 = rec.users[0];
    const auto& u3 = rec.users[2];
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    r4sim::Faults stop;
    // Lets one whole reading and 5 bytes of the next one out. The block head still announces two
    // readings, as a broken transfer would look to the PC.
    stop.stopAfterReadings = 1;
    stop.stopAfterBytes = 5;
    r4sim::Faults wrong;
    wrong.wrongUserByte = 0x15;
    r4sim::Faults empty;
    empty.emptyUser = 1;
    r4sim::Faults silent;
    silent.silent = true;
    const auto whole = r4sim::EncodeReading(u1[0]);
    const auto partial = r4sim::EncodeReading(u1[1]);
    const StreamCase cases[] = {
        {"one user", 0x11, {}, cat({{0x11}, Block(0x11, {u1[0], u1[1]})})},
        {"empty slot", 0x12, {}, cat({{0x12}, Block(0x12, {})})},
        {"all users", 0x14, {}, cat({{0x14}, Block(0x11, {u1[0], u1[1]}), Block(0x12, {}), Block(0x13, {u3[0]})})},
        {"stop mid-reading", 0x11, stop, cat({{0x11}, {0x11, 2}, Bytes(whole.begin(), whole.end()), Bytes(partial.begin(), partial.begin() + 5)})},
        {"wrong user byte", 0x13, wrong, cat({{0x13}, Block(0x15, {u3[0]})})},
        {"forced empty user", 0x11, empty, cat({{0x11}, Block(0x11, {})})},
        {"silent", 0x11, silent, {}},
    };
    // A new simulator for each case, so that no fault or received byte carries over and the byte
    // log must hold just the one wake-up byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r4sim::Options opt;
        opt.recording = rec;
        opt.faults = c.faults;
        opt.paceToBaud = false;
        r4sim::Simulator sim(opt);
        ASSERT_TRUE(sim.Start()) << sim.Error();
        Line line(sim.SlavePath(), B9600);
        ASSERT_TRUE(line.ok());
        line.Send(c.wake);
        // Asks for one byte more than expected, so that surplus output fails the comparison. For
        // the silent case this means waiting for one byte that must not come.
        EXPECT_EQ(line.Receive(c.expected.size() + 1), c.expected);
        const auto got = sim.ReceivedBytes();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].byte, c.wake);
        EXPECT_EQ(got[0].baud, 9600);
    }
}

TEST(R4SimStream, AtTheProbeSpeedAnswersEchoAndFirstUserByteOnly) {
    r4sim::Options opt;
    opt.recording = TwoUsers();
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    Line line(sim.SlavePath(), B4800);
    ASSERT_TRUE(line.ok());
    line.Send(0x14);
    // At 4800 baud 0x14 brings only its echo and the user byte 0x11 of the first block. Ten bytes
    // are asked for to show that nothing follows.
    EXPECT_EQ(line.Receive(10), (Bytes{0x14, 0x11}));
    EXPECT_EQ(sim.TransfersStarted(), 0);
}

TEST(R4SimStream, LateEchoAndWirePacingTakeTheirTime) {
    r4sim::Options opt;
    opt.recording = r4sim::Recording::Generate(20);
    opt.faults.echoDelayMs = 400;
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    Line line(sim.SlavePath(), B9600);
    ASSERT_TRUE(line.ok());
    const auto t0 = std::chrono::steady_clock::now();
    line.Send(0x11);
    const auto echo = line.Receive(1, 3000);
    const auto tEcho = std::chrono::steady_clock::now();
    ASSERT_EQ(echo, (Bytes{0x11}));
    // Only a lower bound is checked, a little under the 400 ms set, because a busy machine can
    // make the echo later but not earlier.
    EXPECT_GE(tEcho - t0, std::chrono::milliseconds(390));
    const auto block = line.Receive(2 + 12 * 20, 3000);
    const auto tEnd = std::chrono::steady_clock::now();
    EXPECT_EQ(block.size(), 2u + 12 * 20);
    // 242 bytes at 9600 baud, 10 bit times each: about 252 ms on the wire.
    EXPECT_GE(tEnd - tEcho, std::chrono::milliseconds(240));
    // The simulator counts the block after its last byte is written, which the
    // line may deliver to us first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (sim.BlocksSent() < 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(sim.BlocksSent(), 1);
}

TEST(R4SimStream, ClosingThePortEndsAStreamAndTheNextOpenIsServedAfresh) {
    r4sim::Options opt;
    // Three full blocks are 3 * (2 + 255 * 12) = 9186 bytes, over nine seconds at 9600 baud, so
    // the stream is still running when the line is closed.
    opt.recording = r4sim::Recording::Generate(255);
    r4sim::Simulator sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    {
        Line line(sim.SlavePath(), B9600);
        line.Send(0x14);
        // A loaded machine can stall the simulator thread: wait long for what must come.
        EXPECT_EQ(line.Receive(20, 3000).size(), 20u);
        EXPECT_FALSE(sim.Idle());
    }
    // The recorder notices the closed line and stops sending.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!sim.Idle() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The second open must wait for this, or bytes of the broken stream could be taken for the new
    // answer.
    ASSERT_TRUE(sim.Idle());
    Line again(sim.SlavePath(), B9600);
    again.Send(0x12);
    const auto got = again.Receive(3, 3000);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], 0x12);
    EXPECT_EQ(got[1], 0x12);
    // The count byte is 255, the largest it can hold.
    EXPECT_EQ(got[2], 255);
    // Neither the broken stream nor the new one, of which three bytes have been read, has sent a
    // block to its end.
    EXPECT_EQ(sim.BlocksSent(), 0);
}

}  // namespace
