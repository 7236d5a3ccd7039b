#pragma once
// Collects the debugger output while it lives (or until Stop), then puts back
// whatever output was installed before. Header-only: the plug-in's tests reach
// the platform through the shared layer and must not bring a second copy of it.
#include <mutex>
#include <vector>

#include "platform/Debug.h"

namespace kv {

class DebugCapture : public DebugOutput {
public:
    DebugCapture() : m_previous(SetDebugOutput(this)) {}
    ~DebugCapture() override { Stop(); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    void Stop() {
        if (!m_installed) return;
        SetDebugOutput(m_previous);
        m_installed = false;
    }
    std::vector<CString> Lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void Write(const CString& text) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
    }

private:
    DebugOutput* m_previous;
    bool m_installed = true;
    mutable std::mutex m_mutex;
    std::vector<CString> m_lines;
};

}  // namespace kv
