#pragma once
// Kernel-object handles in the shape the device code expects: HANDLE points at
// a kv::HandleObject; CloseHandle destroys it. Events are the only kind made
// here; the HID layer hands out its open devices the same way.
#include <cstdint>

#include "platform/LastError.h"
#include "platform/Types.h"

namespace kv {
class HandleObject {
public:
    virtual ~HandleObject() = default;
};
}  // namespace kv

// HANDLE and INVALID_HANDLE_VALUE come from platform/Types.h.
inline HANDLE ToHandle(kv::HandleObject* o) { return static_cast<void*>(o); }
inline kv::HandleObject* FromHandle(HANDLE h) {
    return (h == nullptr || h == INVALID_HANDLE_VALUE) ? nullptr : static_cast<kv::HandleObject*>(h);
}

// Destroys the object; FALSE for NULL or INVALID_HANDLE_VALUE.
BOOL CloseHandle(HANDLE h);

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Events (security attributes and names are not supported: pass nullptr).
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, const char16_t* name);
BOOL SetEvent(HANDLE h);
BOOL ResetEvent(HANDLE h);
// Waits on an event; WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED (not an event).
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);

// The record of an overlapped transfer; only hEvent carries meaning here.
struct OVERLAPPED {
    std::uintptr_t Internal = 0;
    std::uintptr_t InternalHigh = 0;
    DWORD Offset = 0;
    DWORD OffsetHigh = 0;
    HANDLE hEvent = nullptr;
};
using LPOVERLAPPED = OVERLAPPED*;

// Beside the codes of LastError.h: a transfer that ran out of time.
constexpr DWORD ERROR_TIMEOUT = 1460;
