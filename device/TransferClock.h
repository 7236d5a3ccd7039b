#pragma once
// The time of the transfer code. Every pause of the probe, the ports and the
// protocols goes through TransferSleep, and every time-out they measure reads
// TransferNowMs, so a test can put a virtual clock in their place and run a
// whole download in milliseconds. Without one installed the real clock runs.
#include <memory>

namespace kvdev {

class TransferClock {
public:
    virtual ~TransferClock() = default;
    // Milliseconds since an arbitrary start, never decreasing.
    virtual long long NowMs() = 0;
    // Lets ms milliseconds pass. A virtual clock returns at once; the caller
    // checks the transfer's cancel afterwards.
    virtual void Pass(int ms) = 0;
};

// Installs a clock (null: the real one) and returns the one it replaces. Meant
// for tests, before the transfer threads start.
std::shared_ptr<TransferClock> SetTransferClock(std::shared_ptr<TransferClock> clock);

// The transfer's clock now, in milliseconds.
long long TransferNowMs();

}  // namespace kvdev
