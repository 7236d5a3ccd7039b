#pragma once
// Debugger output. Silent unless the environment variable KORVELD_DEBUG_OUTPUT
// is set to a non-empty value (then each text goes to stderr as one line);
// tests install an output of their own (platform/fakes/DebugCapture.h).
#include "platform/CString.h"

void OutputDebugStringW(LPCWSTR text);

namespace kv {
class DebugOutput {
public:
    virtual ~DebugOutput() = default;
    // Called with each text, one call at a time.
    virtual void Write(const CString& text) = 0;
};
// Installs `output` (not owned); nullptr restores the default. Returns the previous one.
DebugOutput* SetDebugOutput(DebugOutput* output);
}  // namespace kv
