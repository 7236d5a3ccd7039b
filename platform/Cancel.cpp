#include "platform/Cancel.h"

#include <chrono>
#include <thread>
#include <vector>

namespace kv {

void CancelToken::Cancel() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cancelled) return;
        m_cancelled = true;
        for (auto& [id, f] : m_callbacks) run.push_back(std::move(f));
        m_callbacks.clear();
    }
    m_cv.notify_all();
    std::lock_guard<std::mutex> running(m_callbackRun);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runner = std::this_thread::get_id();
    }
    for (auto& f : run)
        if (f) f();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runner = std::thread::id();
}

bool CancelToken::IsCancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

bool CancelToken::WaitFor(int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms <= 0) return !m_cancelled;
    return !m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_cancelled; });
}

int CancelToken::OnCancel(std::function<void()> f) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_cancelled) {
            int id = m_nextId++;
            m_callbacks.emplace(id, std::move(f));
            return id;
        }
    }
    if (f) f();
    return 0;
}

void CancelToken::RemoveOnCancel(int id) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_callbacks.erase(id) || !m_cancelled || m_runner == std::this_thread::get_id()) return;
    }
    // Already handed to Cancel(): wait until it has run.
    std::lock_guard<std::mutex> running(m_callbackRun);
}

namespace {
thread_local CancelTokenPtr t_token;
}

void SetThreadCancelToken(CancelTokenPtr token) { t_token = std::move(token); }
CancelTokenPtr ThreadCancelToken() { return t_token; }

ScopedThreadCancelToken::ScopedThreadCancelToken(CancelTokenPtr token) : m_previous(t_token) {
    t_token = std::move(token);
}
ScopedThreadCancelToken::~ScopedThreadCancelToken() { t_token = std::move(m_previous); }

bool Sleep(DWORD ms, CancelToken* token) {
    CancelTokenPtr keep;
    if (!token) {
        keep = t_token;
        token = keep.get();
    }
    if (!token) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    // Long pauses are waited in slices that fit an int.
    DWORD left = ms;
    do {
        int slice = static_cast<int>(left > 0x7FFFFFFFu ? 0x7FFFFFFFu : left);
        if (!token->WaitFor(slice)) return false;
        left -= static_cast<DWORD>(slice);
    } while (left > 0);
    return true;
}

}  // namespace kv
