#pragma once
// The recorders' local date and time (no time zone, no daylight saving) and
// the calendar steps their wire formats need: a start a few minutes ahead of
// the PC's clock, the check of a recorder's clock, minutes between two times.
// Pure; the calendar itself is the platform's (platform/CivilDate.h).
namespace kvwire {

struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// `t` plus `seconds`, the date rolled over as the calendar says.
CivilTime AddSeconds(const CivilTime& t, long long seconds);
// A date and time the calendar has (years 100 to 9999, as the case files take).
bool IsValidTime(const CivilTime& t);
// Whole minutes since 1970-01-01 00:00 (seconds ignored); for valid times.
long long CivilMinutes(const CivilTime& t);
// The time of a minute count (second 0).
CivilTime CivilFromMinutes(long long minutes);

}  // namespace kvwire
