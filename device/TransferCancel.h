#pragma once
// Cancel of the running transfer. The progress dialog's Cancel raises it; every
// wait of the transfer worker (port reads, the protocols' fixed pauses, the
// retry prompt) gives up as soon as it is raised, so the worker unwinds on its
// own, closing its port and writing no further file. Threads are never killed.

#include <functional>

#include "platform/Cancel.h"

namespace kvdev {

// Clears the flag; the transfer commands call it before a worker starts.
void ResetTransferCancel();
// Raises the flag and wakes every sleeper (any thread).
void CancelTransfer();
bool TransferCancelled();
// Waits ms milliseconds on the transfer clock (TransferClock.h); false (at
// once) when the transfer is cancelled.
bool TransferSleep(int ms);
// The platform token of the current transfer: the worker makes it its thread's
// token, so that plain platform pauses deep inside a protocol are cut short too.
kv::CancelTokenPtr TransferToken();

// While it lives, CancelTransfer also runs its action (on the cancelling
// thread): ports use it to close their line, which ends a read that waits.
// The action must be safe to run from another thread.
class CancelHook {
public:
    explicit CancelHook(std::function<void()> action);
    ~CancelHook();
    CancelHook(const CancelHook&) = delete;
    CancelHook& operator=(const CancelHook&) = delete;

private:
    int m_id;
};

}  // namespace kvdev
