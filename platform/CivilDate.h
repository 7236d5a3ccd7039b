#pragma once
// Calendar arithmetic on the proleptic Gregorian calendar, without time
// zones: the one place where a date becomes a day number and back. The date
// types of the platform, the case files and the recorders' wire formats all
// count on it.
#include <cstdint>

namespace kv::civil {

bool IsLeapYear(std::int64_t year);
// Days of a month (1..12) in that year.
int DaysInMonth(std::int64_t year, int month);

// Days since 1970-01-01 (negative before it); month 1..12, day 1..31.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

struct Date {
    std::int64_t year = 1970;
    int month = 1, day = 1;
};
// The date of a day number (DaysFromCivil's inverse, for every day number).
Date CivilFromDays(std::int64_t days);

// Whole units rounded toward minus infinity: the day of a second or minute
// count that may be negative, and what is left of it (always >= 0).
struct Split {
    std::int64_t whole;
    std::int64_t rest;
};
Split FloorDivide(std::int64_t value, std::int64_t unit);

}  // namespace kv::civil
