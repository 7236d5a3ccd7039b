#pragma once
// Debugger output. Silent unless the environment variable KORVELD_DEBUG_OUTPUT
// is set to a non-empty value (then each text goes to stderr as one line);
// tests install a sink to see what was sent.
#include <functional>

#include "platform/CString.h"

void OutputDebugStringW(LPCWSTR text);

namespace kv {
using DebugSink = std::function<void(const CString&)>;
// Replaces the sink; an empty function restores the default. Returns the previous one.
DebugSink SetDebugOutputSink(DebugSink sink);
}  // namespace kv
