/*
 * Implements waitable events behind opaque handles. An EventObject keeps its flag under a mutex,
 * and Set wakes the threads that sleep on its condition variable. The free functions turn a HANDLE
 * back into an object; null, INVALID_HANDLE_VALUE or a handle of another kind comes out of AsEvent
 * as null and takes the failure path.
 */
#include "platform/Handle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

class EventObject : public kv::HandleObject {
public:
    EventObject(bool manual, bool initial) : m_manual(manual), m_set(initial) {}
    void Set() {
        { std::lock_guard<std::mutex> l(m_mutex); m_set = true; }
        m_cv.notify_all();
    }
    void Reset() { std::lock_guard<std::mutex> l(m_mutex); m_set = false; }
    DWORD Wait(DWORD ms) {
        std::unique_lock<std::mutex> l(m_mutex);
        // Tested before sleeping too, so a Set that came first is not missed.
        auto ready = [this] { return m_set; };
        if (ms == INFINITE) {
            m_cv.wait(l, ready);
        } else if (!m_cv.wait_for(l, std::chrono::milliseconds(ms), ready)) {
            return WAIT_TIMEOUT;
        }
        // Still under the mutex: of several threads woken by notify_all, one takes an auto-reset
        // event and the rest find m_set false.
        if (!m_manual) m_set = false;
        return WAIT_OBJECT_0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_manual;
    bool m_set;
};

EventObject* AsEvent(HANDLE h) { return dynamic_cast<EventObject*>(FromHandle(h)); }

}  // namespace

BOOL CloseHandle(HANDLE h) {
    kv::HandleObject* o = FromHandle(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete o;
    return TRUE;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, const char16_t*) {
    return ToHandle(new EventObject(manualReset != 0, initialState != 0));
}

BOOL SetEvent(HANDLE h) {
    EventObject* e = AsEvent(h);
    if (!e) return FALSE;
    e->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE h) {
    EventObject* e = AsEvent(h);
    if (!e) return FALSE;
    e->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
    EventObject* e = AsEvent(h);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return e->Wait(milliseconds);
}
