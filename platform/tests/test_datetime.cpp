/*
 * Checks a date class that keeps time as a double counting days from 1899-12-30, together with its
 * span class, its text formats and its source of the current time. Results are broken down into a
 * small field struct, which makes them comparable and readable in failure messages. Values before
 * day 0 get special attention, since their fraction still counts forward within the day and plain
 * arithmetic on them goes wrong. The last test installs a process-wide clock and takes it out
 * again before reading the real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/fakes/FixedClock.h"
#include "platform/DateTime.h"

namespace {

// The order of the fields matches the arguments of the date constructor, so table rows and
// FieldsOf results line up.
struct Ymdhms {
    int y, mo, d, h, mi, s;
};

// A date without valid status yields -1 in every field, so a failed date can be compared like any
// other.
Ymdhms FieldsOf(const COleDateTime& t) {
    return {t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond()};
}

bool operator==(const Ymdhms& a, const Ymdhms& b) {
    return a.y == b.y && a.mo == b.mo && a.d == b.d && a.h == b.h && a.mi == b.mi && a.s == b.s;
}

// Lets the test framework print a failed comparison as a date instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Ymdhms& f) {
    return os << f.y << "-" << f.mo << "-" << f.d << " " << f.h << ":" << f.mi << ":" << f.s;
}

TEST(OleDateTime, KnownValuesBothWays) {
    // Worked row: 14:05 is 50700 seconds, and 50700 / 86400 is the 0.586805... behind day 46088.
    // Weekdays run from Sunday as 1 to Saturday as 7, and 31 + 28 + 7 makes March 7 day 66 of the
    // year.
    struct Case {
        Ymdhms fields;
        double value;
        int dayOfWeek;
        int dayOfYear;
    } cases[] = {
        {{2026, 3, 7, 14, 5, 0}, 46088.586805555555, 7, 66},
        {{1899, 12, 30, 0, 0, 0}, 0.0, 7, 364},
        {{1899, 12, 30, 6, 0, 0}, 0.25, 7, 364},
        {{1899, 12, 29, 6, 0, 0}, -1.25, 6, 363},   // before day 0 the fraction still counts forward
        {{1899, 12, 29, 18, 0, 0}, -1.75, 6, 363},
        {{1900, 1, 1, 0, 0, 0}, 2.0, 2, 1},
        {{2000, 1, 1, 0, 0, 0}, 36526.0, 7, 1},
        {{2024, 2, 29, 23, 59, 59}, 45351.0 + 86399.0 / 86400.0, 5, 60},
        {{2024, 12, 31, 12, 0, 0}, 45657.5, 3, 366},
        {{100, 1, 1, 0, 0, 0}, -657434.0, 6, 1},
        {{9999, 12, 31, 0, 0, 0}, 2958465.0, 6, 365},
    };
    for (const auto& c : cases) {
        const auto& f = c.fields;
        COleDateTime t(f.y, f.mo, f.d, f.h, f.mi, f.s);
        ASSERT_EQ(t.GetStatus(), COleDateTime::valid) << f;
        // 1e-9 of a day is less than a tenth of a millisecond, far finer than the one-second steps
        // of the fields.
        EXPECT_NEAR(t.m_dt, c.value, 1e-9) << f;
        // Built from the table's value and not from t, so that an error in one direction cannot
        // hide one in the other.
        COleDateTime back(c.value);
        EXPECT_EQ(FieldsOf(back), f) << c.value;
        EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek) << f;
        EXPECT_EQ(back.GetDayOfYear(), c.dayOfYear) << f;
    }
}

TEST(OleDateTime, SplittingRoundsToTheNearestSecond) {
    const double day = 46088.0;  // 2026-03-07
    // The seconds are divided by 86400 and added to the day: 43199.6 is nearest to 43200, which is
    // exactly 12:00:00.
    struct Case {
        double secondsIntoDay;
        Ymdhms expected;
    } cases[] = {
        {43200.4, {2026, 3, 7, 12, 0, 0}},
        {43200.6, {2026, 3, 7, 12, 0, 1}},
        {43199.6, {2026, 3, 7, 12, 0, 0}},
        {86399.6, {2026, 3, 8, 0, 0, 0}},   // rounds over midnight into the next day
        {0.3, {2026, 3, 7, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldsOf(COleDateTime(day + c.secondsIntoDay / 86400.0)), c.expected) << c.secondsIntoDay;
    // Below day 0 the rounding works on the time of that day too.
    EXPECT_EQ(FieldsOf(COleDateTime(-1.0 - 21599.7 / 86400.0)), (Ymdhms{1899, 12, 29, 6, 0, 0}));
}

TEST(OleDateTime, InvalidFieldsGiveInvalidStatus) {
    // Each row breaks one limit. 1900 is no leap year, being divisible by 100 but not by 400, and
    // the years 99 and 10000 lie just outside the range 100 to 9999.
    const Ymdhms bad[] = {
        {2025, 2, 29, 0, 0, 0}, {2026, 13, 1, 0, 0, 0}, {2026, 0, 1, 0, 0, 0}, {2026, 4, 31, 0, 0, 0},
        {2026, 1, 0, 0, 0, 0},  {2026, 1, 1, 24, 0, 0}, {2026, 1, 1, 0, 60, 0}, {2026, 1, 1, 0, 0, 60},
        {2026, 1, 1, -1, 0, 0}, {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
    };
    for (const auto& f : bad) {
        // Starts out valid, so the failed call has to replace both the old status and the old
        // fields.
        COleDateTime t(2026, 3, 7, 14, 5, 0);
        EXPECT_EQ(t.SetDateTime(f.y, f.mo, f.d, f.h, f.mi, f.s), COleDateTime::invalid) << f;
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << f;
        EXPECT_EQ(FieldsOf(t), (Ymdhms{-1, -1, -1, -1, -1, -1})) << f;
        EXPECT_EQ(t.GetDayOfWeek(), -1);
        EXPECT_EQ(t.Format(u"%Y"), u"Invalid DateTime");
    }
    COleDateTime t;
    EXPECT_EQ(t.SetDateTime(2000, 2, 29, 23, 59, 59), 0);
    EXPECT_EQ(t.SetDate(2026, 3, 7), 0);
    // SetDate resets the time to midnight, and SetTime below moves the date to day 0. Neither
    // keeps the other's part, so calling one after the other does not combine them.
    EXPECT_EQ(FieldsOf(t), (Ymdhms{2026, 3, 7, 0, 0, 0}));
    EXPECT_EQ(t.SetTime(14, 5, 9), 0);
    EXPECT_EQ(FieldsOf(t), (Ymdhms{1899, 12, 30, 14, 5, 9}));
    EXPECT_EQ(t.SetTime(14, 65, 9), COleDateTime::invalid);
    // The highest day is 2958465, so three million is out of range.
    EXPECT_EQ(COleDateTime(3e6).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(NAN).GetStatus(), COleDateTime::invalid);

    COleDateTime n;
    // Null differs from invalid in its text: it formats as an empty string and not as "Invalid
    // DateTime". The fields read -1 in both states.
    n.SetStatus(COleDateTime::null);
    EXPECT_EQ(n.GetYear(), -1);
    EXPECT_EQ(n.Format(u"%Y"), u"");
}

TEST(OleDateTime, ArithmeticWithSpans) {
    const COleDateTime start(2026, 3, 7, 14, 5, 0);
    // Span arguments are days, hours, minutes and seconds. 14:05 plus 9:55 lands exactly on
    // midnight and must show the next day; 46088 - 46089 gives day -1, December 29.
    struct Case {
        COleDateTimeSpan span;
        Ymdhms expected;
    } cases[] = {
        {COleDateTimeSpan(0, 0, 1, 0), {2026, 3, 7, 14, 6, 0}},
        {COleDateTimeSpan(0, 9, 55, 0), {2026, 3, 8, 0, 0, 0}},
        {COleDateTimeSpan(25, 0, 0, 0), {2026, 4, 1, 14, 5, 0}},
        {COleDateTimeSpan(-7, 0, 0, 0), {2026, 2, 28, 14, 5, 0}},
        {COleDateTimeSpan(0, 0, 4320, 0), {2026, 3, 10, 14, 5, 0}},  // minutes beyond an hour carry
        {COleDateTimeSpan(-46089, 0, 0, 0), {1899, 12, 29, 14, 5, 0}},  // across day 0
    };
    for (const auto& c : cases) {
        COleDateTime t = start + c.span;
        ASSERT_EQ(t.GetStatus(), COleDateTime::valid) << c.expected;
        EXPECT_EQ(FieldsOf(t), c.expected);
        EXPECT_EQ(FieldsOf(t - c.span), FieldsOf(start)) << c.expected;
    }

    // Below day 0 the values run backwards within a day; arithmetic must not.
    COleDateTime early(-1.25);  // 1899-12-29 06:00
    // Adding to the raw value would give -0.75, which reads as 18:00 on December 30. On a straight
    // time line -1.25 stands for -1 + 0.25 = -0.75; adding 0.5 gives -0.25, which is stored as
    // -1.75.
    EXPECT_EQ(FieldsOf(early + COleDateTimeSpan(0.5)), (Ymdhms{1899, 12, 29, 18, 0, 0}));
    EXPECT_EQ(FieldsOf(early + COleDateTimeSpan(1.0)), (Ymdhms{1899, 12, 30, 6, 0, 0}));
    // The raw values differ by 1.5, yet the two times are exactly one day apart.
    EXPECT_NEAR((COleDateTime(0.25) - early).m_span, 1.0, 1e-12);
    // Midnight comes before 06:00 on the same day although -1.0 is the larger number, so
    // comparisons cannot use the raw values either.
    EXPECT_TRUE(COleDateTime(-1.0) < early);
    EXPECT_TRUE(early < COleDateTime(-0.0));
    EXPECT_FALSE(early < early);
    EXPECT_TRUE(early <= early);

    // Minute offsets computed the way the readings do it come out whole.
    for (int minutes = 0; minutes <= 72 * 60; minutes += 7) {
        COleDateTime t = start + COleDateTimeSpan(0, 0, minutes, 0);
        // The cast cuts off decimals, so a product a hair below 7 would turn into 6; the small
        // addition lifts it over the whole number.
        double offset = (t - start).m_span * 1440 + 5.787037037037037e-6;
        ASSERT_EQ(static_cast<int>(offset), minutes);
        ASSERT_EQ(static_cast<long>((t - start).GetTotalMinutes()), minutes);
    }

    COleDateTime bad;
    bad.SetDate(2026, 2, 30);
    EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((start - bad).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // A null operand makes the span null and an invalid one makes it invalid, so the reason
    // survives the subtraction.
    EXPECT_EQ((start - none).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((COleDateTime(9999, 12, 31, 12, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    // An invalid date is neither before nor after a valid one. Code that sorts dates must not take
    // two false answers to mean that they are equal.
    EXPECT_FALSE(bad < start);
    EXPECT_FALSE(start < bad);
}

TEST(OleDateTimeSpan, PartsAndTotals) {
    // One day, 2:03:04 is 86400 + 7200 + 180 + 4 = 93784 seconds and 1563 whole minutes. The parts
    // are remainders within the next larger unit, the totals cover the entire span, and in a
    // negative span each part carries the sign.
    struct Case {
        COleDateTimeSpan span;
        long days, hours, minutes, seconds;
        double totalMinutes, totalSeconds;
    } cases[] = {
        {COleDateTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 1563, 93784},
        {COleDateTimeSpan(0, 23, 5, 0), 0, 23, 5, 0, 1385, 83100},
        {COleDateTimeSpan(-1, -2, -3, -4), -1, -2, -3, -4, -1563, -93784},
        {COleDateTimeSpan(59.9999 / 86400.0), 0, 0, 1, 0, 1, 60},   // 59.9999 s rounds to a minute
        {COleDateTimeSpan(0.4 / 86400.0), 0, 0, 0, 0, 0, 0},
        {COleDateTimeSpan(3.0 - 1e-9), 3, 0, 0, 0, 4320, 259200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.GetDays(), c.days) << c.span.m_span;
        EXPECT_EQ(c.span.GetHours(), c.hours) << c.span.m_span;
        EXPECT_EQ(c.span.GetMinutes(), c.minutes) << c.span.m_span;
        EXPECT_EQ(c.span.GetSeconds(), c.seconds) << c.span.m_span;
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes) << c.span.m_span;
        EXPECT_EQ(c.span.GetTotalSeconds(), c.totalSeconds) << c.span.m_span;
    }
    COleDateTimeSpan a(0, 12, 0, 0), b(0, 18, 0, 0);
    EXPECT_EQ((a + b).GetTotalHours(), 30);
    EXPECT_EQ((a - b).GetTotalHours(), -6);
    EXPECT_EQ((a * 3).GetTotalHours(), 36);
    EXPECT_EQ((b / 2).GetTotalHours(), 9);
    EXPECT_TRUE(a < b);
    // Division by zero shows up in the status and not as an infinite span.
    EXPECT_EQ((a / 0.0).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTimeSpan bad(1e9);
    EXPECT_EQ(bad.GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((a + bad).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(OleDateTime, FormatCodes) {
    const COleDateTime t(2026, 3, 7, 14, 5, 9);
    // "#" drops the leading zero of a number, %j is padded to three digits, and an unknown code or
    // a final "%" is copied unchanged.
    struct Case {
        const char16_t* format;
        const char16_t* expected;
    } cases[] = {
        {u"%Y-%m-%d %H:%M", u"2026-03-07 14:05"},
        {u"%y%m%d%H%M.kvc", u"2603071405.kvc"},
        {u"/%Y%m%d%H%M%S.kvc", u"/20260307140509.kvc"},
        {u"%d/%m/%Y %I:%M:%S %p", u"07/03/2026 02:05:09 PM"},
        {u"%#d/%#m/%Y %#H:%M", u"7/3/2026 14:05"},
        {u"%a %A %b %B %j", u"Sat Saturday Mar March 066"},
        {u"%x %X", u"03/07/26 14:05:09"},
        {u"100%% %Q", u"100% %Q"},
        {u"trailing %", u"trailing %"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(t.Format(c.format), c.expected) << CString(c.format).ToUtf8();
    // Half past midnight is hour 0, which the 12-hour clock writes as 12 AM.
    EXPECT_EQ(COleDateTime(2026, 1, 2, 0, 30, 0).Format(u"%I %p"), u"12 AM");
    // Without a format, a part that carries nothing is left out: the time at exactly midnight and
    // the date on day 0.
    EXPECT_EQ(t.Format(), u"3/7/2026 2:05:09 PM");
    EXPECT_EQ(COleDateTime(2026, 3, 7, 0, 0, 0).Format(), u"3/7/2026");
    EXPECT_EQ(COleDateTime(0.5).Format(), u"12:00:00 PM");
}

TEST(OleDateTime, ParseDateTime) {
    // With slashes and the year last, the month comes first, so 3/7/2026 is March 7; with hyphens
    // that order is refused. A time alone falls on day 0. Left-over text, or an hour above 12 next
    // to PM, fails the whole parse.
    struct Case {
        const char16_t* text;
        bool ok;
        Ymdhms expected;
    } cases[] = {
        {u"2026-03-07", true, {2026, 3, 7, 0, 0, 0}},
        {u"2026-03-07 14:05", true, {2026, 3, 7, 14, 5, 0}},
        {u" 2026/3/7 14:05:09 ", true, {2026, 3, 7, 14, 5, 9}},
        {u"3/7/2026 2:05:09 PM", true, {2026, 3, 7, 14, 5, 9}},
        {u"3/7/2026 12:00 am", true, {2026, 3, 7, 0, 0, 0}},
        {u"14:05", true, {1899, 12, 30, 14, 5, 0}},
        {u"2026-02-30", false, {}},
        {u"2026-03-07 25:00", false, {}},
        {u"2026-03-07 14:05 junk", false, {}},
        {u"3/7/2026 13:00 PM", false, {}},
        {u"7-3-2026", false, {}},
        {u"", false, {}},
        {u"hello", false, {}},
    };
    for (const auto& c : cases) {
        // Starts as a valid date so that a failed parse must visibly mark it invalid.
        COleDateTime t(2000, 1, 1, 0, 0, 0);
        EXPECT_EQ(t.ParseDateTime(c.text), c.ok) << CString(c.text).ToUtf8();
        if (c.ok) EXPECT_EQ(FieldsOf(t), c.expected) << CString(c.text).ToUtf8();
        else EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << CString(c.text).ToUtf8();
    }
    // The default text reads back.
    COleDateTime t(2026, 3, 7, 14, 5, 9), u;
    ASSERT_TRUE(u.ParseDateTime(t.Format()));
    EXPECT_EQ(u, t);
}

TEST(OleDateTime, NowComesFromTheInstalledClock) {
    // The test keeps its own pointer to the installed clock, so it can change the time later
    // without installing another.
    auto clock = std::make_shared<kv::FixedClock>(2026, 3, 7, 14, 5, 9);
    kv::SetClock(clock);
    EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2026, 3, 7, 14, 5, 9));
    SYSTEMTIME st;
    std::thread([&] { GetLocalTime(&st); }).join();  // the clock is process-wide
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 7);
    // SYSTEMTIME counts weekdays from Sunday as 0, so Saturday is 6 here but 7 from GetDayOfWeek.
    EXPECT_EQ(st.wDayOfWeek, 6);  // Saturday
    EXPECT_EQ(st.wHour, 14);
    SYSTEMTIME later = st;
    later.wDay = 8;
    clock->Set(later);
    EXPECT_EQ(COleDateTime::GetCurrentTime().GetDay(), 8);

    // Null brings back the system clock. Without this, later tests in the same process would go on
    // seeing the fixed time.
    kv::SetClock(nullptr);
    COleDateTime real = COleDateTime::GetCurrentTime();
    EXPECT_EQ(real.GetStatus(), COleDateTime::valid);
    // Relies on the machine's own clock being set to 2024 or later.
    EXPECT_GE(real.GetYear(), 2024);
    SYSTEMTIME back;
    ASSERT_TRUE(COleDateTime(2026, 3, 7, 14, 5, 9).GetAsSystemTime(back));
    EXPECT_EQ(back.wDayOfWeek, 6);
    EXPECT_EQ(COleDateTime(back), COleDateTime(2026, 3, 7, 14, 5, 9));
}

}  // namespace
