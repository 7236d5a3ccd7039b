#include "device/wire/CivilTime.h"

#include "platform/CivilDate.h"

namespace kvwire {

namespace civil = kv::civil;

namespace {

CivilTime FromDaysAndSeconds(long long days, long long secondOfDay) {
    const civil::Date d = civil::CivilFromDays(days);
    CivilTime r;
    r.year = static_cast<int>(d.year);
    r.month = d.month;
    r.day = d.day;
    r.hour = static_cast<int>(secondOfDay / 3600);
    r.minute = static_cast<int>(secondOfDay / 60 % 60);
    r.second = static_cast<int>(secondOfDay % 60);
    return r;
}

}  // namespace

CivilTime AddSeconds(const CivilTime& t, long long seconds) {
    const long long total = civil::DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL +
                            t.minute * 60LL + t.second + seconds;
    const civil::Split s = civil::FloorDivide(total, 86400);
    return FromDaysAndSeconds(s.whole, s.rest);
}

bool IsValidTime(const CivilTime& t) {
    if (t.year < 100 || t.year > 9999 || t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59 || t.day < 1)
        return false;
    return t.day <= civil::DaysInMonth(t.year, t.month);
}

long long CivilMinutes(const CivilTime& t) {
    return civil::DaysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60LL + t.minute;
}

CivilTime CivilFromMinutes(long long minutes) {
    const civil::Split s = civil::FloorDivide(minutes, 1440);
    return FromDaysAndSeconds(s.whole, s.rest * 60);
}

}  // namespace kvwire
