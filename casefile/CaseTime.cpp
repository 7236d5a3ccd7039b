/*
 * Turns calendar fields into a linear count of seconds and back, so that adding minutes is plain
 * integer arithmetic. AddMinutes checks its input, goes through ToSeconds and lets FromSeconds
 * refuse a result outside the year range.
 */
#include "casefile/CaseTime.h"

#include "platform/CivilDate.h"

namespace kv::casetime {
namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

using kv::civil::DaysFromCivil;
using kv::civil::DaysInMonth;

}  // namespace

bool IsValid(const DateTime& t) {
    if (t.year < kMinYear || t.year > kMaxYear) return false;
    if (t.month < 1 || t.month > 12) return false;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return false;
    return t.second >= 0 && t.second <= 59;
}

int64_t ToSeconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool FromSeconds(int64_t s, DateTime& out) {
    int64_t days = s / 86400;
    int64_t rem = s % 86400;
    // Division truncates toward zero, so a time before the epoch leaves a negative rest: -60 s
    // gives day 0, rest -60, corrected to day -1, rest 86340 (23:59).
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    const kv::civil::Date date = kv::civil::CivilFromDays(days);
    // out is written after this check, so a refused time leaves it unchanged.
    if (date.year < kMinYear || date.year > kMaxYear) return false;
    out.year = static_cast<int>(date.year);
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<int>(rem / 3600);
    out.minute = static_cast<int>(rem % 3600 / 60);
    out.second = static_cast<int>(rem % 60);
    return true;
}

bool AddMinutes(const DateTime& t, int64_t minutes, DateTime& out) {
    if (!IsValid(t)) return false;
    return FromSeconds(ToSeconds(t) + minutes * 60, out);
}

}  // namespace kv::casetime
