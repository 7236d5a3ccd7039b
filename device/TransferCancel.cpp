/*
 * Holds the cancel state and the clock that all transfers in the process share. CancelTransfer
 * sets the flag, wakes sleepers, cancels the token and runs the registered hooks. The flag then
 * stays set until ResetTransferCancel, which has to come before the next transfer.
 */
#include "device/TransferCancel.h"

#include "device/TransferClock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace kvdev {
namespace {
// Guards g_cancelled and g_token, and is the mutex g_wake waits with.
std::mutex g_mutex;
std::condition_variable g_wake;
bool g_cancelled = false;
kv::CancelTokenPtr g_token = std::make_shared<kv::CancelToken>();

std::mutex g_clockMutex;
std::shared_ptr<TransferClock> g_clock;  // null: real time

// Returns an owning copy, so a clock stays alive during a call even if it is replaced meanwhile.
std::shared_ptr<TransferClock> Clock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clock;
}

std::mutex g_hookMutex;
std::map<int, std::function<void()>> g_hooks;
int g_nextHook = 1;
}  // namespace

// The action runs under g_hookMutex on the cancelling thread, so it must not create or destroy a
// CancelHook: the mutex is not recursive.
CancelHook::CancelHook(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    m_id = g_nextHook++;
    g_hooks.emplace(m_id, std::move(action));
}

CancelHook::~CancelHook() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hooks.erase(m_id);
}

void ResetTransferCancel() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cancelled = false;
    // An unused token is kept, so those who already hold it still receive the next cancel.
    if (g_token->IsCancelled())
        g_token = std::make_shared<kv::CancelToken>();
}

kv::CancelTokenPtr TransferToken() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_token;
}

void CancelTransfer() {
    kv::CancelTokenPtr token;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_cancelled = true;
        token = g_token;
    }
    g_wake.notify_all();
    // Called without g_mutex, because an action run by the token may itself ask TransferCancelled.
    token->Cancel();
    // Held while the actions run, so that no hook's owner is destroyed midway.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    for (auto& [id, action] : g_hooks)
        action();
}

bool TransferCancelled() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cancelled;
}

std::shared_ptr<TransferClock> SetTransferClock(std::shared_ptr<TransferClock> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    // After the swap the parameter holds the previous clock, which the caller can put back later.
    std::swap(g_clock, clock);
    return clock;
}

long long TransferNowMs() {
    if (auto clock = Clock())
        return clock->NowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool TransferSleep(int ms) {
    if (auto clock = Clock()) {
        if (TransferCancelled())
            return false;
        if (ms > 0)
            clock->Pass(ms);
        // Asked again because a cancel may arrive while Pass runs.
        return !TransferCancelled();
    }
    std::unique_lock<std::mutex> lock(g_mutex);
    // The predicate ends the wait at once if the cancel came first, and ignores spurious wake-ups.
    if (ms > 0)
        g_wake.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_cancelled; });
    return !g_cancelled;
}

}  // namespace kvdev
