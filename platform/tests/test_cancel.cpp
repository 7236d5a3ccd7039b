/*
 * Checks that a CancelToken ends waits early, runs its callbacks once and reaches a plain Sleep
 * through the token set for the thread. Waits and sleeps return true when the time ran out and
 * false when they were cancelled. The long waits last a minute but must end within 5 seconds, so
 * only the cancel can explain a pass.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Cancel.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(CancelToken, WaitRunsOutOrWakesOnCancel) {
    kv::CancelToken token;
    auto t0 = Clock::now();
    EXPECT_TRUE(token.WaitFor(30));
    EXPECT_GE(MsSince(t0), 30);
    EXPECT_TRUE(token.WaitFor(0));

    // A wait of a minute ends as soon as another thread cancels.
    std::atomic<bool> waited{false};
    std::thread waiter([&] { waited = token.WaitFor(60000); });
    // The first pass already cancels and so ends the loop. Whether the waiter is waiting by then
    // or only starts later, its wait must return false.
    while (!token.IsCancelled()) {
        std::this_thread::yield();
        token.Cancel();
    }
    t0 = Clock::now();
    waiter.join();
    EXPECT_LT(MsSince(t0), 5000);
    EXPECT_FALSE(waited.load());
    EXPECT_TRUE(token.IsCancelled());
    EXPECT_FALSE(token.WaitFor(1000)) << "a cancelled token never waits again";
    EXPECT_FALSE(token.WaitFor(0));
}

TEST(CancelToken, CallbacksRunOnceAndCanBeRemoved) {
    kv::CancelToken token;
    int closed = 0, removed = 0;
    token.OnCancel([&] { ++closed; });
    int id = token.OnCancel([&] { ++removed; });
    token.RemoveOnCancel(id);
    token.Cancel();
    // The second cancel must not run the callback again.
    token.Cancel();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(removed, 0);
    // A callback may unregister itself (a port closed by the cancel forgets its hook).
    kv::CancelToken other;
    int selfId = 0, selfRuns = 0;
    selfId = other.OnCancel([&] {
        ++selfRuns;
        other.RemoveOnCancel(selfId);
    });
    // Started once selfId is set, as the callback reads it. If Cancel held a mutex that
    // RemoveOnCancel also takes, the join would hang.
    std::thread canceller([&] { other.Cancel(); });
    canceller.join();
    EXPECT_EQ(selfRuns, 1);

    int late = 0;
    token.OnCancel([&] { ++late; });  // registered after the cancel: runs at once
    EXPECT_EQ(late, 1);
}

TEST(CancelToken, SleepIsCutShortByTheThreadToken) {
    auto token = std::make_shared<kv::CancelToken>();
    std::atomic<bool> finished{false};
    // Starts as true, so the false expected below can only come from Sleep.
    std::atomic<bool> result{true};
    auto t0 = Clock::now();
    std::thread worker([&] {
        kv::ScopedThreadCancelToken scope(token);
        EXPECT_EQ(kv::ThreadCancelToken(), token);
        result = kv::Sleep(60000);  // the plain pause of the program, no token passed
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(finished.load());
    token->Cancel();
    worker.join();
    EXPECT_LT(MsSince(t0), 5000);
    EXPECT_FALSE(result.load());
    EXPECT_EQ(kv::ThreadCancelToken(), nullptr) << "the token belongs to the worker thread only";

    kv::CancelToken fresh;
    t0 = Clock::now();
    EXPECT_TRUE(kv::Sleep(20, &fresh));
    EXPECT_GE(MsSince(t0), 20);
    fresh.Cancel();
    // A token that is already cancelled ends the sleep without a wait.
    EXPECT_FALSE(kv::Sleep(60000, &fresh));
}

}  // namespace
