#pragma once
// Calendar date-times as a count of days since 1899-12-30 00:00 (a double whose
// fraction is the time of day), and spans of days between them, with the
// arithmetic of the class library the program was written against:
// - before 1899-12-30 the integer part is the day and the fraction, taken
//   positive, the time: -1.25 is 1899-12-29 06:00;
// - splitting into fields rounds to the nearest second;
// - a value has a status (valid, invalid, null); field getters of a value that
//   is not valid give -1.
// "Now" comes from a replaceable clock so that tests can fix it.
#include <memory>

#include "platform/CString.h"
#include "platform/Types.h"

using DATE = double;

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;  // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// Local time from the installed clock.
void GetLocalTime(SYSTEMTIME* st);

namespace kv {

// The source of the local time; tests install a clock of their own
// (platform/fakes/FixedClock.h).
class Clock {
public:
    virtual ~Clock() = default;
    // The local wall-clock time now.
    virtual SYSTEMTIME LocalNow() = 0;
};

// Installs the clock for the whole process; nullptr restores the system clock.
void SetClock(std::shared_ptr<Clock> clock);

}  // namespace kv

class COleDateTimeSpan;

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    COleDateTime(const SYSTEMTIME& st);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // 0 on success; on bad fields the status becomes invalid and that is returned.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;  // 1 = 1 January
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime-like codes with English names: %Y %y %m %d %H %I %M %S %p %j %a %A
    // %b %B %c %x %X %%; "#" after "%" drops leading zeros. A null value gives
    // an empty text, an invalid one "Invalid DateTime".
    CString Format(const char16_t* format) const;
    // The default text: "3/7/2026 2:05:00 PM"; only the date at midnight, only
    // the time on day 0.
    CString Format() const;

    // Reads "2026-03-07", "2026-03-07 14:05[:09]", "2026/3/7 14:05[:09]",
    // "3/7/2026 [2:05[:09] PM]" (month first) and "14:05[:09]" (day 0). On
    // failure the status becomes invalid and false is returned.
    bool ParseDateTime(const char16_t* text);

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // Equal: same status and value. Ordering compares valid values only
    // (anything involving a value that is not valid is false).
    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const;
    bool operator>(const COleDateTime& o) const { return o < *this; }
    bool operator<=(const COleDateTime& o) const;
    bool operator>=(const COleDateTime& o) const { return o <= *this; }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;
};

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days);
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);
    explicit operator double() const { return m_span; }

    // Whole units, rounded to the nearest second first; parts keep the sign of the span.
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    long GetDays() const;
    long GetHours() const;    // -23..23
    long GetMinutes() const;  // -59..59
    long GetSeconds() const;  // -59..59

    COleDateTimeSpan operator+(const COleDateTimeSpan& o) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& o) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan operator*(double f) const;
    COleDateTimeSpan operator/(double f) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) { return *this = *this + o; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) { return *this = *this - o; }

    bool operator==(const COleDateTimeSpan& o) const { return m_status == o.m_status && m_span == o.m_span; }
    bool operator!=(const COleDateTimeSpan& o) const { return !(*this == o); }
    bool operator<(const COleDateTimeSpan& o) const { return m_status == valid && o.m_status == valid && m_span < o.m_span; }
    bool operator>(const COleDateTimeSpan& o) const { return o < *this; }
    bool operator<=(const COleDateTimeSpan& o) const { return m_status == valid && o.m_status == valid && m_span <= o.m_span; }
    bool operator>=(const COleDateTimeSpan& o) const { return o <= *this; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;
};
