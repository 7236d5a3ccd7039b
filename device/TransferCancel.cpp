#include "device/TransferCancel.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace kvdev {
namespace {
std::mutex g_mutex;
std::condition_variable g_wake;
bool g_cancelled = false;
kv::CancelTokenPtr g_token = std::make_shared<kv::CancelToken>();

std::mutex g_hookMutex;
std::map<int, std::function<void()>> g_hooks;
int g_nextHook = 1;
}  // namespace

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

bool TransferSleep(int ms) {
    std::unique_lock<std::mutex> lock(g_mutex);
    if (ms > 0)
        g_wake.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_cancelled; });
    return !g_cancelled;
}

}  // namespace kvdev
