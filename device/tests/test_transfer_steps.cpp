// The shared transfer steps of the protocol base, on the virtual transfer
// clock: the open-and-retry loop, the failure end, exact reads, waits with a
// time-out, progress and case naming.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "TransferTestEnv.h"
#include "device/DevicePort.h"
#include "device/ProtocolBase.h"
#include "device/TransferClock.h"
#include "device/fakes/VirtualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A port that scripts its open results and delivers its stream in reads of
// at most `perRead` bytes (reads that get less than asked report false).
class ScriptedPort : public CDevicePort {
public:
    // Results are taken from the front. Once the queue is empty each open returns 1, which Open()
    // below accepts.
    std::deque<int> openResults;
    Bytes stream;
    size_t pos = 0;
    Bytes written;
    // Holds the size asked for in each read, not the size delivered, so it also shows into what
    // pieces a caller split its request.
    std::vector<int> readSizes;
    int upOpens = 0, downOpens = 0, upCloses = 0, downCloses = 0;

    // The comma counts the attempt first and then returns the scripted result, so refused opens
    // are counted as well.
    int OpenToUp() override { return ++upOpens, Next(); }
    int OpenToDown() override { return ++downOpens, Next(); }
    bool ReadUp(void* b, int n) override { return Read(b, n); }
    bool ReadDown(void* b, int n) override { return Read(b, n); }
    bool WriteUp(const void* d, int n) override { return Write(d, n); }
    bool WriteDown(const void* d, int n) override { return Write(d, n); }
    void CloseUp() override { ++upCloses; }
    void CloseDown() override { ++downCloses; }

private:
    int Next() {
        if (openResults.empty())
            return 1;
        const int r = openResults.front();
        openResults.pop_front();
        return r;
    }
    // A short read still copies and uses up what is left of the stream. With one byte left and
    // three asked, it delivers that byte, leaves the other two places in the buffer as they were
    // and returns false.
    bool Read(void* b, int n) {
        readSizes.push_back(n);
        auto* out = static_cast<std::uint8_t*>(b);
        int got = 0;
        for (; got < n && pos < stream.size(); ++got)
            out[got] = stream[pos++];
        return got == n;
    }
    bool Write(const void* d, int n) {
        const auto* in = static_cast<const std::uint8_t*>(d);
        written.insert(written.end(), in, in + n);
        return true;
    }
};

// Opens the shared steps to the test.
class Steps : public CProtocolBase {
public:
    using CProtocolBase::BeginProgress;
    using CProtocolBase::CaseFolder;
    using CProtocolBase::CasePathFromStart;
    using CProtocolBase::CasePathNow;
    using CProtocolBase::EndSaved;
    using CProtocolBase::FailTransfer;
    using CProtocolBase::FailureText;
    using CProtocolBase::OpenWithRetry;
    using CProtocolBase::Pause;
    using CProtocolBase::ReadExact;
    using CProtocolBase::SetProgress;
    using CProtocolBase::WaitUntil;
    using CProtocolBase::Way;
    using CProtocolBase::WriteExact;
};

// The steps hold a plain pointer to the port, so the port is declared before them and outlives
// them. The tests read the virtual time and the prompts shown through the same fixture.
class TransferSteps : public ::testing::Test {
protected:
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;
    ScriptedPort port;
    Steps steps;

    void SetUp() override { steps.m_pPort = &port; }

    // Accepts code 1 only. Code 0 is worded "no answer" and the rest "other", so a test can tell
    // from the prompt which result caused it. The pause between tries is 1000 ms.
    bool Open(Steps::Way way, int* code = nullptr) {
        return steps.OpenWithRetry(
            way, [](int c) { return c == 1; },
            [](int c) { return c == 0 ? CString(u"no answer") : CString(u"other"); }, 1000, code);
    }
};

// Result 0 prompts "no answer", Retry, 1000 ms; result 7 prompts "other", Retry, 1000 ms; result 1
// is accepted. That makes three opens, two prompts and 2000 ms.
TEST_F(TransferSteps, OpenRetriesOnTheTransferClockUntilAccepted) {
    port.openResults = {0, 7, 1};
    env.Answer({IDRETRY, IDRETRY});
    // A start value that no scripted open returns, so the check for 1 proves the code was written.
    int code = -9;
    EXPECT_TRUE(Open(Steps::Way::Up, &code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(port.upOpens, 3);
    EXPECT_EQ(port.downOpens, 0);
    EXPECT_EQ(time.ElapsedMs(), 2000);  // one pause after each Retry, none in real time
    const auto shown = env.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, CString(u"no answer"));
    EXPECT_EQ(shown[1].text, CString(u"other"));
    EXPECT_EQ(shown[0].state, PROGRESS_ASKING);
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(g_progressState.load(), PROGRESS_RUNNING);
}

// Three ways to end without a connection. Each must return false and leave the state at ended, or
// a progress display would go on waiting.
TEST_F(TransferSteps, OpenEndsOnCancelInThePromptOrDuringThePause) {
    port.openResults = {0};
    env.Answer({IDCANCEL});
    EXPECT_FALSE(Open(Steps::Way::Down));
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    EXPECT_EQ(port.downOpens, 1);

    // The transfer's Cancel in the middle of the pause after Retry.
    port.openResults = {0, 0};
    env.Answer({IDRETRY});
    // 400 ms falls inside the 1000 ms pause. The second scripted 0 is therefore never taken, and
    // the count of opens rises only from 1 to 2.
    time.At(time.ElapsedMs() + 400, [] { kvdev::CancelTransfer(); });
    EXPECT_FALSE(Open(Steps::Way::Down));
    EXPECT_EQ(port.downOpens, 2);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);

    // No port at all.
    kvdev::ResetTransferCancel();
    // The cancel was reset just before, so this false comes from the null port and not from the
    // cancel of the previous step.
    steps.m_pPort = nullptr;
    EXPECT_FALSE(Open(Steps::Way::Down));
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

TEST_F(TransferSteps, ExactReadsInPiecesAndWhatAShortReadLeaves) {
    port.stream = {1, 2, 3, 4, 5};
    std::uint8_t buf[6];
    std::memset(buf, 0xEE, sizeof buf);
    // The last argument limits each read to one byte, so four bytes take four reads of size 1.
    EXPECT_TRUE(steps.ReadExact(buf, 4, Steps::Way::Down, 1));
    EXPECT_EQ(port.readSizes, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{1, 2, 3, 4}));
    // One byte left of three asked: false, and the rest reads as zero.
    std::memset(buf, 0xEE, sizeof buf);
    // The buffer was filled with 0xEE beforehand, so the two zeros prove that ReadExact cleared
    // the part it could not fill. The scripted port does not touch it.
    EXPECT_FALSE(steps.ReadExact(buf, 3));
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{5, 0, 0}));
    // After a cancel nothing more is asked of the port.
    port.stream = {9};
    port.pos = 0;
    port.readSizes.clear();
    // One byte is ready in the stream again, so the refusals below are due to the cancel and not
    // to an empty stream.
    kvdev::CancelTransfer();
    EXPECT_FALSE(steps.ReadExact(buf, 1));
    EXPECT_FALSE(steps.WriteExact("x", 1));
    EXPECT_TRUE(port.readSizes.empty());
    EXPECT_TRUE(port.written.empty());
}

TEST_F(TransferSteps, WaitUntilTimesOutOnTheTransferClock) {
    int polls = 0;
    // The condition is polled once before the first pause and once more when the limit is reached,
    // hence 300 / 50 + 1 = 7 polls.
    EXPECT_FALSE(Steps::WaitUntil([&] { return ++polls > 100; }, 300, 50));
    EXPECT_EQ(time.ElapsedMs(), 300);
    EXPECT_EQ(polls, 7);  // at 0, 50, ... 300 ms
    polls = 0;
    // Starts at 300 ms and polls at 300, 350 and 400. The third poll succeeds, so only two steps
    // of 50 ms pass.
    EXPECT_TRUE(Steps::WaitUntil([&] { return ++polls == 3; }, 300, 50));
    EXPECT_EQ(time.ElapsedMs(), 400);
    // A cancel cuts the wait short.
    time.At(time.ElapsedMs() + 120, [] { kvdev::CancelTransfer(); });
    // The cancel is due at 400 + 120 = 520 ms, between two polls. The bound of 600 leaves open
    // whether the wait ends right there or at the next step.
    EXPECT_FALSE(Steps::WaitUntil([] { return false; }, 10000, 50));
    EXPECT_LT(time.ElapsedMs(), 600);
}

TEST_F(TransferSteps, FailureEndClosesTheWayUsedAndIsSilentAfterACancel) {
    steps.FailTransfer(u"broken", Steps::Way::Up);
    EXPECT_EQ(port.upCloses, 1);
    EXPECT_EQ(port.downCloses, 0);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    ASSERT_EQ(env.Shown().size(), 1u);
    EXPECT_EQ(env.Shown()[0].text, CString(u"broken"));

    EXPECT_FALSE(Steps::FailureText(u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE").IsEmpty());
    kvdev::CancelTransfer();
    EXPECT_TRUE(Steps::FailureText(u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE").IsEmpty());
    // No way is given here, and the down side is the one closed. The port is closed even after a
    // cancel; only the message is left out, so the number of prompts stays at 1.
    steps.FailTransfer(u"not shown");
    EXPECT_EQ(port.downCloses, 1);
    EXPECT_EQ(env.Shown().size(), 1u);
}

TEST_F(TransferSteps, ProgressAndTheSavedEnd) {
    Steps::BeginProgress(u"Reading");
    EXPECT_EQ(g_progressText.Get(), CString(u"Reading"));
    EXPECT_EQ(g_progressState.load(), PROGRESS_RUNNING);
    const struct {
        long long done, total;
        int percent;
    } rows[] = {{1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {7, 3, 100}, {-1, 3, 0}, {5000000000LL, 10000000000LL, 50}};
    // Percentages are cut, not rounded: 2 of 3 is 66. Results outside 0 to 100 are brought back to
    // the nearest end, and the last row needs 64-bit arithmetic because its counts do not fit in
    // 32 bits.
    for (const auto& r : rows) {
        Steps::SetProgress(r.done, r.total);
        EXPECT_EQ(g_progressPercent.load(), r.percent) << r.done << "/" << r.total;
    }
    Steps::SetProgress(1, 0);  // no total: the bar stays
    EXPECT_EQ(g_progressPercent.load(), 50);

    // The message is the translated text, a line break and the saved path in quotes.
    Steps::EndSaved(u"/cases/a.kvc");
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    ASSERT_EQ(env.Shown().size(), 1u);
    EXPECT_EQ(env.Shown()[0].text,
              kvdev::Translate(u"Case Setting", u"IDS_FILESAVE") + u"\n\"/cases/a.kvc\"");
}

TEST_F(TransferSteps, CaseNames) {
    const CString folder = env.config->m_strPatientFilePath;
    EXPECT_EQ(Steps::CaseFolder(), folder);
    // The fixed clock: 7 March 2026, 14:05:30.
    EXPECT_EQ(Steps::CasePathNow(u"01"), folder + u"/012603071405.kvc");
    // The prefix is put directly before the time stamp, so a prefix ending in a slash gives a
    // subfolder. The second argument replaces the default pattern of two-digit year, month, day,
    // hour and minute.
    EXPECT_EQ(Steps::CasePathNow(u"x/", u"%Y%m%d%H%M%S"), folder + u"/x/20260307140530.kvc");
    steps.m_params.YearBegin = 2027;
    steps.m_params.MonthBegin = 12;
    steps.m_params.DayBegin = 31;
    steps.m_params.HourBegin = 0;
    steps.m_params.MinBegin = 9;
    // The name comes from the start time in the parameters, not from the clock. Each part is
    // padded to two digits and the year is cut to its last two: 2027, 12, 31, 0, 9 becomes
    // 2712310009.
    EXPECT_EQ(steps.CasePathFromStart(u""), folder + u"/2712310009.kvc");
}

TEST(TransferClock, RealTimeWithoutAVirtualClockAndBackAfterTheScope) {
    kvdev::ResetTransferCancel();
    const long long before = kvdev::TransferNowMs();
    {
        // The virtual clock starts at 0 and applies only within this block. The 60000 ms sleep
        // moves it at once and counts as a single pause.
        kvtest::ScopedVirtualTime time;
        EXPECT_EQ(kvdev::TransferNowMs(), 0);
        EXPECT_TRUE(kvdev::TransferSleep(60000));
        EXPECT_EQ(kvdev::TransferNowMs(), 60000);
        EXPECT_EQ(time.Clock().Pauses(), 1);
    }
    const long long after = kvdev::TransferNowMs();
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 30000);  // the minute above passed only virtually
}

}  // namespace
