/*
 * Holds one settable time behind a mutex, so one thread can change it while another reads it.
 */
#include "platform/fakes/FixedClock.h"

namespace kv {

FixedClock::FixedClock(const SYSTEMTIME& now) : m_now(now) {}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second) {
    m_now.wYear = static_cast<WORD>(year);
    m_now.wMonth = static_cast<WORD>(month);
    m_now.wDay = static_cast<WORD>(day);
    m_now.wHour = static_cast<WORD>(hour);
    m_now.wMinute = static_cast<WORD>(minute);
    m_now.wSecond = static_cast<WORD>(second);
    COleDateTime t(year, month, day, 0, 0, 0);
    // COleDateTime counts Sunday as 1 and SYSTEMTIME as 0, hence the minus one; an invalid date
    // falls back to 0.
    m_now.wDayOfWeek = static_cast<WORD>(t.GetStatus() == COleDateTime::valid ? t.GetDayOfWeek() - 1 : 0);
}

SYSTEMTIME FixedClock::LocalNow() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void FixedClock::Set(const SYSTEMTIME& now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = now;
}

}  // namespace kv
