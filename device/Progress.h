#pragma once
// What a running transfer tells the progress dialog: a caption, a percentage
// and where it is. The transfer worker and the protocols write them, the
// dialog polls them on its timer from the user-interface thread, so every one
// of them is safe to share between the two threads.
#include <atomic>
#include <mutex>

#include "platform/CString.h"

enum ProgressState : int {
    PROGRESS_NOT_STARTED = 0,
    PROGRESS_RUNNING = 1,
    PROGRESS_ASKING = 2,   // a retry-or-cancel question is open: leave bar and caption alone
    PROGRESS_ENDED = 3,    // after an error, a final message, or a finished upload
    PROGRESS_SAVED = 4,    // a download whose case file is written
};

// The caption: a string cannot be swapped atomically, so it sits behind a lock.
class CProgressText {
public:
    CProgressText& operator=(const CString& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
        return *this;
    }
    CProgressText& operator=(const char16_t* text) { return *this = CString(text); }
    CString Get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    operator CString() const { return Get(); }

private:
    mutable std::mutex m_mutex;
    CString m_text;
};

extern CProgressText g_progressText;
extern std::atomic<int> g_progressPercent;
extern std::atomic<int> g_progressState;
