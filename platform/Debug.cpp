/*
 * Sends each debug text to the installed output or else to stderr, with one mutex guarding both
 * the pointer and the writing.
 */
#include "platform/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {
std::mutex g_debugMutex;
kv::DebugOutput* g_output = nullptr;
}  // namespace

void OutputDebugStringW(LPCWSTR text) {
    CString t(text ? text : u"");
    // Held through Write, so once SetDebugOutput returns, the previous output is no longer in use;
    // Write must not call back into either function.
    std::lock_guard<std::mutex> lock(g_debugMutex);
    if (g_output) {
        g_output->Write(t);
        return;
    }
    const char* env = std::getenv("KORVELD_DEBUG_OUTPUT");
    if (!env || !*env) return;
    std::string line = t.ToUtf8();
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

namespace kv {
DebugOutput* SetDebugOutput(DebugOutput* output) {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    DebugOutput* previous = g_output;
    g_output = output;
    return previous;
}
}  // namespace kv
