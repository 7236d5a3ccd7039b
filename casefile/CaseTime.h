#pragma once
// Calendar arithmetic of the case loaders: reading times are the test start
// plus minute offsets, and a result outside the calendar (years 100..9999, as
// the program's date type accepts) is "no valid date-time".
#include <cstdint>

namespace kv::casetime {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool IsValid(const DateTime& t);
// Seconds since a fixed epoch; only meaningful for valid date-times.
int64_t ToSeconds(const DateTime& t);
// The date-time of a serial second; false when it lies outside the valid range.
bool FromSeconds(int64_t seconds, DateTime& out);
// t + minutes; false when t or the result is not valid.
bool AddMinutes(const DateTime& t, int64_t minutes, DateTime& out);

}  // namespace kv::casetime
