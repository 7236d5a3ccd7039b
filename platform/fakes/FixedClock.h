#pragma once
// A clock for tests: stands still at a given time until told otherwise.
// Install it with kv::SetClock; kv::SetClock(nullptr) restores the system clock.
#include <mutex>

#include "platform/DateTime.h"

namespace kv {

class FixedClock : public Clock {
public:
    explicit FixedClock(const SYSTEMTIME& now);
    FixedClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    SYSTEMTIME LocalNow() override;
    void Set(const SYSTEMTIME& now);

private:
    std::mutex m_mutex;
    SYSTEMTIME m_now;
};

}  // namespace kv
