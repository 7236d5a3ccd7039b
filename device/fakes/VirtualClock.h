#pragma once
// A virtual transfer clock for tests: pauses return at once and only move the
// clock on, and actions can be scheduled at a virtual time (a cancel in the
// middle of a pause, a recorder that starts answering after a while). Not
// linked into the program.
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "device/TransferClock.h"

namespace kvtest {

class VirtualClock : public kvdev::TransferClock {
public:
    long long NowMs() override;
    // Moves the clock on and runs the actions that fall due, in time order,
    // outside the lock (an action may schedule another).
    void Pass(int ms) override;

    // Runs action once the clock reaches atMs (at the next pause that gets
    // there).
    void At(long long atMs, std::function<void()> action);
    // The total of all pauses so far.
    long long ElapsedMs();
    // Number of Pass calls.
    int Pauses();

private:
    std::mutex m_mutex;
    long long m_now = 0;
    int m_pauses = 0;
    std::multimap<long long, std::function<void()>> m_due;
};

// While it lives, the transfer code runs on a virtual clock starting at 0.
class ScopedVirtualTime {
public:
    ScopedVirtualTime();
    ~ScopedVirtualTime();
    ScopedVirtualTime(const ScopedVirtualTime&) = delete;
    ScopedVirtualTime& operator=(const ScopedVirtualTime&) = delete;

    VirtualClock& Clock() { return *m_clock; }
    long long ElapsedMs() { return m_clock->ElapsedMs(); }
    void At(long long atMs, std::function<void()> action) { m_clock->At(atMs, std::move(action)); }

private:
    std::shared_ptr<VirtualClock> m_clock;
    std::shared_ptr<kvdev::TransferClock> m_previous;
};

}  // namespace kvtest
