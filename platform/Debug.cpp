#include "platform/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {
std::mutex g_debugMutex;
kv::DebugSink g_sink;
}  // namespace

void OutputDebugStringW(LPCWSTR text) {
    CString t(text ? text : u"");
    std::lock_guard<std::mutex> lock(g_debugMutex);
    if (g_sink) {
        g_sink(t);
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
DebugSink SetDebugOutputSink(DebugSink sink) {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    DebugSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}
}  // namespace kv
