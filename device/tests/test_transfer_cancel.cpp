/*
 * Runs the cancel switch and the progress globals across two threads. One thread waits or reads
 * while the other cancels or writes, and the results are checked after the join. Both parts work
 * on state shared by the whole process, so each puts it back to a clean start before and after its
 * checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "device/Progress.h"
#include "device/TransferCancel.h"

namespace {

using namespace std::chrono;

TEST(TransferCancel, WakesASleeperAndRunsTheHooksOfLivePortsOnly) {
    kvdev::ResetTransferCancel();
    std::atomic<int> liveRuns{0};
    std::atomic<int> goneRuns{0};
    // The hook captures the counter by reference, so it is declared after the counter and
    // destroyed before it.
    kvdev::CancelHook live([&] { ++liveRuns; });
    { kvdev::CancelHook gone([&] { ++goneRuns; }); }

    EXPECT_TRUE(kvdev::TransferSleep(1));
    // Taken before the cancel on purpose: the checks further down need a token already handed out
    // to turn cancelled too.
    const kv::CancelTokenPtr token = kvdev::TransferToken();
    const auto t0 = steady_clock::now();
    std::thread canceller([] {
        std::this_thread::sleep_for(milliseconds(50));
        kvdev::CancelTransfer();
    });
    const bool slept = kvdev::TransferSleep(5000);
    const auto waited = steady_clock::now() - t0;
    // Joining first makes sure CancelTransfer has returned, so the hook counts are final when they
    // are read.
    canceller.join();

    EXPECT_FALSE(slept);
    EXPECT_LT(waited, milliseconds(1000));
    EXPECT_TRUE(kvdev::TransferCancelled());
    EXPECT_EQ(liveRuns.load(), 1);
    EXPECT_EQ(goneRuns.load(), 0);
    // Once cancelled, every later wait gives up at once, platform pauses too.
    EXPECT_FALSE(kvdev::TransferSleep(5000));
    EXPECT_TRUE(token->IsCancelled());
    EXPECT_FALSE(kv::Sleep(5000, token.get()));

    kvdev::ResetTransferCancel();
    EXPECT_FALSE(kvdev::TransferCancelled());
    EXPECT_FALSE(kvdev::TransferToken()->IsCancelled());
    EXPECT_TRUE(kvdev::TransferSleep(1));
}

// Starts from clean progress globals whatever an earlier test left in them,
// and leaves them clean.
class ProgressGlobals : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        g_progressText = CString();
        g_progressPercent = 0;
        g_progressState = PROGRESS_NOT_STARTED;
    }
};

TEST_F(ProgressGlobals, CaptionIsNeverSeenHalfWritten) {
    const CString a(u"Downloading the recording of user 1 ..."), b(u"短");
    std::atomic<bool> stop{false};
    // The two texts differ in length and content, so a mix of both would equal neither. The
    // percent runs from 0 to 100.
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            g_progressText = (i % 2) ? a : b;
            g_progressPercent = i % 101;
        }
    });
    int seenA = 0, seenB = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((seenA < 1000 || seenB < 1000) && std::chrono::steady_clock::now() < until) {
        // EXPECT and break, never ASSERT: returning here would leave the
        // writer thread joinable and end the whole test binary.
        const CString t = g_progressText.Get();
        const int p = g_progressPercent;
        // Empty is allowed because the reader may come before the first write.
        const bool whole = t == a || t == b || t.IsEmpty();
        EXPECT_TRUE(whole) << t.ToUtf8();
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
        if (!whole || p < 0 || p > 100)
            break;
        seenA += t == a;
        seenB += t == b;
    }
    stop = true;
    writer.join();
    if (HasFailure())
        return;
    EXPECT_GE(seenA, 1000);
    EXPECT_GE(seenB, 1000);
}

}  // namespace
