#pragma once
// Cancellation of blocking waits. A transfer shares one token between the
// thread that waits (port reads, pauses, retries) and the one that may cancel
// it (the progress dialog's Cancel button); cancelling wakes every wait at once
// and runs the callbacks registered by the waiting side (a port closes itself),
// so no thread ever has to be killed.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Types.h"

namespace kv {

class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Idempotent; the callbacks run once, on the cancelling thread.
    void Cancel();
    bool IsCancelled() const;
    // Waits up to ms milliseconds; true when the time ran out, false as soon as
    // the token is (or already was) cancelled.
    bool WaitFor(int ms);

    // Runs f when the token is cancelled (at once when it already is). The id
    // removes it again; a removal waits for a callback that is running (unless
    // it comes from that callback), so the remover may free what the callback
    // uses afterwards.
    int OnCancel(std::function<void()> f);
    void RemoveOnCancel(int id);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_cancelled = false;
    int m_nextId = 1;
    std::map<int, std::function<void()>> m_callbacks;
    std::mutex m_callbackRun;  // held while callbacks run
    std::thread::id m_runner;  // the thread running them, which must not wait for itself
};

using CancelTokenPtr = std::shared_ptr<CancelToken>;

// The token of the transfer running on this thread, so that plain waits deep
// inside a transfer stay cancellable without handing the token down.
void SetThreadCancelToken(CancelTokenPtr token);
CancelTokenPtr ThreadCancelToken();

// Sets the thread's token for a scope and restores the previous one.
class ScopedThreadCancelToken {
public:
    explicit ScopedThreadCancelToken(CancelTokenPtr token);
    ~ScopedThreadCancelToken();
    ScopedThreadCancelToken(const ScopedThreadCancelToken&) = delete;
    ScopedThreadCancelToken& operator=(const ScopedThreadCancelToken&) = delete;

private:
    CancelTokenPtr m_previous;
};

// Pauses for ms milliseconds; with no token given, the thread's token (if any)
// can cut it short. Returns false when cut short by cancellation.
bool Sleep(DWORD ms, CancelToken* token = nullptr);

}  // namespace kv

// The platform pause the program calls; cancellable through the thread's token.
inline void Sleep(DWORD ms) { kv::Sleep(ms, nullptr); }
