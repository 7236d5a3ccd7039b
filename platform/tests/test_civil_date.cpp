/*
 * Checks the conversion between calendar dates and day numbers, where 1970-01-01 is day 0 and
 * earlier days are negative. Fixed pairs anchor the numbers in both directions, then a walk over
 * four centuries shows that no day is skipped or repeated between them. Month lengths, leap years
 * and floor division are tested on their own.
 */
#include <gtest/gtest.h>

#include "platform/CivilDate.h"

namespace {

using namespace kv::civil;

TEST(CivilDate, DayNumbersOfKnownDatesBothWays) {
    // 2000-02-29 can be worked out by hand: 30 years of 365 days are 10950, 7 leap days make
    // 10957, and 31 + 28 more give 11016. The last two rows lie 61 days apart because year 0
    // counts as a leap year.
    const struct {
        std::int64_t year;
        int month, day;
        std::int64_t days;
    } rows[] = {
        {1970, 1, 1, 0},
        {1969, 12, 31, -1},
        {2000, 2, 29, 11016},          // a leap day of a year divisible by 400
        {2000, 3, 1, 11017},
        {1899, 12, 30, -25569},        // the platform's date epoch
        {2026, 3, 7, 20519},
        {2100, 2, 28, 47540},          // 2100 has no leap day
        {2100, 3, 1, 47541},
        {100, 1, 1, -683003},          // the first date the case files take
        {9999, 12, 31, 2932896},       // and the last
        {0, 3, 1, -719468},            // the start of an era of the algorithm
        {-1, 12, 31, -719529},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.year << "-" << row.month << "-" << row.day);
        EXPECT_EQ(DaysFromCivil(row.year, row.month, row.day), row.days);
        const Date d = CivilFromDays(row.days);
        EXPECT_EQ(d.year, row.year);
        EXPECT_EQ(d.month, row.month);
        EXPECT_EQ(d.day, row.day);
    }
}

TEST(CivilDate, EveryDayOfFourCenturiesFollowsTheOneBefore) {
    // The day before the loop starts, so that the first pass has something to compare with.
    Date prev = CivilFromDays(DaysFromCivil(1899, 12, 31));
    for (std::int64_t n = DaysFromCivil(1900, 1, 1); n <= DaysFromCivil(2300, 12, 31); ++n) {
        const Date d = CivilFromDays(n);
        // Assertions stop at the first bad day; the loop covers about 146,000, and one error could
        // otherwise be reported for each of them.
        ASSERT_EQ(DaysFromCivil(d.year, d.month, d.day), n);
        const bool nextDay = d.year == prev.year && d.month == prev.month && d.day == prev.day + 1;
        // A new month may begin only after the full length of the old one, and a new year only
        // after month 12.
        const bool nextMonth = d.day == 1 && prev.day == DaysInMonth(prev.year, prev.month) &&
                               ((d.year == prev.year && d.month == prev.month + 1) ||
                                (d.year == prev.year + 1 && d.month == 1 && prev.month == 12));
        ASSERT_TRUE(nextDay || nextMonth) << d.year << "-" << d.month << "-" << d.day;
        prev = d;
    }
}

TEST(CivilDate, MonthLengthsAndLeapYears) {
    // Months 0 and 13 do not exist and give a length of 0.
    const struct {
        std::int64_t year;
        int month, days;
    } rows[] = {
        {2024, 2, 29}, {2026, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2026, 4, 30},
        {2026, 12, 31}, {2026, 0, 0}, {2026, 13, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DaysInMonth(row.year, row.month), row.days) << row.year << "-" << row.month;
    EXPECT_TRUE(IsLeapYear(2400));
    EXPECT_FALSE(IsLeapYear(2200));
}

TEST(CivilDate, FloorDivisionKeepsTheRestPositive) {
    // Plain C++ division rounds towards zero: -1441 / 1440 is -1 with a rest of -1. Rounding down
    // gives -2, and the rest is -1441 + 2880 = 1439, a valid minute of the day.
    const struct {
        std::int64_t value, unit, whole, rest;
    } rows[] = {
        {86399, 86400, 0, 86399}, {86400, 86400, 1, 0}, {-1, 86400, -1, 86399}, {-86400, 86400, -1, 0},
        {-1441, 1440, -2, 1439},
    };
    for (const auto& row : rows) {
        const Split s = FloorDivide(row.value, row.unit);
        EXPECT_EQ(s.whole, row.whole) << row.value;
        EXPECT_EQ(s.rest, row.rest) << row.value;
    }
}

}  // namespace
