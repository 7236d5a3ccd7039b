/*
 * Time here is a counter that Pass alone advances, so At merely queues an action and nothing runs
 * until a later pause reaches its time.
 */
#include "device/fakes/VirtualClock.h"

#include <vector>

namespace kvtest {

long long VirtualClock::NowMs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void VirtualClock::Pass(int ms) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pauses;
        if (ms > 0)
            m_now += ms;
        // upper_bound takes in actions set for exactly the new time: from 90, Pass(10) runs those
        // at 100 and leaves those at 101.
        const auto end = m_due.upper_bound(m_now);
        for (auto it = m_due.begin(); it != end; ++it)
            due.push_back(std::move(it->second));
        m_due.erase(m_due.begin(), end);
    }
    // An action queued from here waits for the next Pass, even if its time has come.
    for (auto& action : due)
        action();
}

void VirtualClock::At(long long atMs, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_due.emplace(atMs, std::move(action));
}

long long VirtualClock::ElapsedMs() { return NowMs(); }

int VirtualClock::Pauses() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pauses;
}

ScopedVirtualTime::ScopedVirtualTime()
    : m_clock(std::make_shared<VirtualClock>()), m_previous(kvdev::SetTransferClock(m_clock)) {}

ScopedVirtualTime::~ScopedVirtualTime() { kvdev::SetTransferClock(m_previous); }

}  // namespace kvtest
