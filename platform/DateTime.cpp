#include "platform/DateTime.h"

#include "platform/CivilDate.h"

#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace {

constexpr double kHalfSecond = 1.0 / 172800.0;
// 0100-01-01 00:00 .. 9999-12-31 23:59:59.
constexpr double kMinDate = -657434.99998843;
constexpr double kMaxDate = 2958465.99998843;
constexpr double kMaxSpanDays = 3615897.0;

using kv::civil::DaysFromCivil;
using kv::civil::DaysInMonth;

const std::int64_t kEpoch1899 = DaysFromCivil(1899, 12, 30);

// The date values are not continuous below zero (-1.25 lies after -1.0);
// arithmetic and ordering go through a continuous scale.
double Linear(DATE dt) {
    if (dt >= 0) return dt;
    double whole = std::ceil(dt);
    return whole - (dt - whole);
}
DATE FromLinear(double v) {
    if (v >= 0) return v;
    double whole = std::floor(v);
    return whole + (whole - v);
}

bool InRange(DATE dt) { return std::isfinite(dt) && dt >= kMinDate && dt <= kMaxDate; }

struct Fields {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

bool Split(DATE dt, Fields& f) {
    if (!InRange(dt)) return false;
    double rounded = dt + (dt > 0 ? kHalfSecond : -kHalfSecond);
    auto days = static_cast<std::int64_t>(rounded);  // toward zero: the day of a negative value
    double t = std::fabs(rounded);
    auto secs = static_cast<long>((t - std::floor(t)) * 86400.0);
    if (secs >= 86400) secs = 86399;
    const kv::civil::Date date = kv::civil::CivilFromDays(days + kEpoch1899);
    f.year = static_cast<int>(date.year);
    f.month = date.month;
    f.day = date.day;
    f.hour = static_cast<int>(secs / 3600);
    f.minute = static_cast<int>(secs / 60 % 60);
    f.second = static_cast<int>(secs % 60);
    f.dayOfWeek = static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;  // day 0 was a Saturday
    f.dayOfYear = static_cast<int>(days + kEpoch1899 - DaysFromCivil(f.year, 1, 1)) + 1;
    return true;
}

bool Join(int y, int mo, int d, int h, int mi, int s, DATE& out) {
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    double days = static_cast<double>(DaysFromCivil(y, mo, d) - kEpoch1899);
    double frac = (h * 3600 + mi * 60 + s) / 86400.0;
    out = days < 0 ? days - frac : days + frac;
    return true;
}

class SystemClock : public kv::Clock {
public:
    SYSTEMTIME LocalNow() override {
        struct timespec ts;
        ::clock_gettime(CLOCK_REALTIME, &ts);
        struct tm tm;
        ::localtime_r(&ts.tv_sec, &tm);
        SYSTEMTIME st;
        st.wYear = static_cast<WORD>(tm.tm_year + 1900);
        st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
        st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
        st.wDay = static_cast<WORD>(tm.tm_mday);
        st.wHour = static_cast<WORD>(tm.tm_hour);
        st.wMinute = static_cast<WORD>(tm.tm_min);
        st.wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
        st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
        return st;
    }
};

std::mutex g_clockMutex;
std::shared_ptr<kv::Clock> g_clock;

std::shared_ptr<kv::Clock> CurrentClock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (!g_clock) g_clock = std::make_shared<SystemClock>();
    return g_clock;
}

const char* const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void AppendNumber(std::u16string& out, int v, int width, bool noPad) {
    std::string s = std::to_string(v);
    if (!noPad)
        while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    for (char c : s) out += static_cast<char16_t>(c);
}
void AppendAscii(std::u16string& out, const char* s, size_t n = std::string::npos) {
    for (size_t i = 0; s[i] && i < n; ++i) out += static_cast<char16_t>(s[i]);
}

void FormatInto(std::u16string& out, std::u16string_view fmt, const Fields& f) {
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != u'%' || i + 1 >= fmt.size()) { out += fmt[i]; continue; }
        size_t at = i;
        bool noPad = false;
        if (fmt[i + 1] == u'#') {
            noPad = true;
            ++i;
            if (i + 1 >= fmt.size()) { out.append(fmt.substr(at)); break; }
        }
        char16_t c = fmt[++i];
        int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (c) {
        case u'Y': AppendNumber(out, f.year, 4, noPad); break;
        case u'y': AppendNumber(out, f.year % 100, 2, noPad); break;
        case u'm': AppendNumber(out, f.month, 2, noPad); break;
        case u'd': AppendNumber(out, f.day, 2, noPad); break;
        case u'H': AppendNumber(out, f.hour, 2, noPad); break;
        case u'I': AppendNumber(out, hour12, 2, noPad); break;
        case u'M': AppendNumber(out, f.minute, 2, noPad); break;
        case u'S': AppendNumber(out, f.second, 2, noPad); break;
        case u'j': AppendNumber(out, f.dayOfYear, 3, noPad); break;
        case u'w': AppendNumber(out, f.dayOfWeek - 1, 1, noPad); break;
        case u'p': AppendAscii(out, f.hour < 12 ? "AM" : "PM"); break;
        case u'a': AppendAscii(out, kDayNames[f.dayOfWeek - 1], 3); break;
        case u'A': AppendAscii(out, kDayNames[f.dayOfWeek - 1]); break;
        case u'b': AppendAscii(out, kMonthNames[f.month - 1], 3); break;
        case u'B': AppendAscii(out, kMonthNames[f.month - 1]); break;
        case u'x': FormatInto(out, u"%m/%d/%y", f); break;
        case u'X': FormatInto(out, u"%H:%M:%S", f); break;
        case u'c': FormatInto(out, u"%m/%d/%y %H:%M:%S", f); break;
        case u'%': out += u'%'; break;
        default: out.append(fmt.substr(at, i - at + 1)); break;
        }
    }
}

// A small reader over the text for ParseDateTime.
struct Reader {
    std::u16string_view s;
    size_t i = 0;
    void SkipSpaces() { while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i; }
    bool Number(int& v, int maxDigits = 4) {
        size_t b = i;
        v = 0;
        while (i < s.size() && i - b < static_cast<size_t>(maxDigits) && s[i] >= u'0' && s[i] <= u'9') v = v * 10 + (s[i++] - u'0');
        return i > b;
    }
    bool Char(char16_t c) {
        if (i < s.size() && s[i] == c) { ++i; return true; }
        return false;
    }
    bool AtEnd() { SkipSpaces(); return i == s.size(); }
};

bool ParseTime(Reader& r, int& h, int& mi, int& sec) {
    if (!r.Number(h, 2) || !r.Char(u':') || !r.Number(mi, 2)) return false;
    sec = 0;
    if (r.Char(u':') && !r.Number(sec, 2)) return false;
    r.SkipSpaces();
    auto rest = r.s.substr(r.i);
    auto ampm = [&](const char16_t* lo, const char16_t* up) {
        if (rest.size() >= 2 && (rest.substr(0, 2) == lo || rest.substr(0, 2) == up)) { r.i += 2; return true; }
        return false;
    };
    bool pm = ampm(u"pm", u"PM");
    bool am = !pm && ampm(u"am", u"AM");
    if (pm || am) {
        if (h < 1 || h > 12) return false;
        h = h % 12 + (pm ? 12 : 0);
    }
    return true;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* st) {
    if (st) *st = CurrentClock()->LocalNow();
}

namespace kv {

void SetClock(std::shared_ptr<Clock> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

}  // namespace kv

COleDateTime::COleDateTime(DATE dt) : m_dt(dt), m_status(InRange(dt) ? valid : invalid) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    DATE dt = 0;
    if (Join(year, month, day, hour, minute, second, dt)) {
        m_dt = dt;
        m_status = valid;
    } else {
        m_dt = 0;
        m_status = invalid;
    }
    return m_status;
}

int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

int COleDateTime::SetTime(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
    } else {
        m_dt = (hour * 3600 + minute * 60 + second) / 86400.0;
        m_status = valid;
    }
    return m_status;
}

#define KV_FIELD(name, member)                                  \
    int COleDateTime::name() const {                            \
        Fields f;                                               \
        return m_status == valid && Split(m_dt, f) ? f.member : -1; \
    }
KV_FIELD(GetYear, year)
KV_FIELD(GetMonth, month)
KV_FIELD(GetDay, day)
KV_FIELD(GetHour, hour)
KV_FIELD(GetMinute, minute)
KV_FIELD(GetSecond, second)
KV_FIELD(GetDayOfWeek, dayOfWeek)
KV_FIELD(GetDayOfYear, dayOfYear)
#undef KV_FIELD

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    Fields f;
    if (m_status != valid || !Split(m_dt, f)) return false;
    st = SYSTEMTIME();
    st.wYear = static_cast<WORD>(f.year);
    st.wMonth = static_cast<WORD>(f.month);
    st.wDayOfWeek = static_cast<WORD>(f.dayOfWeek - 1);
    st.wDay = static_cast<WORD>(f.day);
    st.wHour = static_cast<WORD>(f.hour);
    st.wMinute = static_cast<WORD>(f.minute);
    st.wSecond = static_cast<WORD>(f.second);
    return true;
}

CString COleDateTime::Format(const char16_t* format) const {
    if (m_status == null) return CString();
    Fields f;
    if (m_status != valid || !Split(m_dt, f)) return CString(u"Invalid DateTime");
    std::u16string out;
    FormatInto(out, format ? std::u16string_view(format) : std::u16string_view(), f);
    return CString(out);
}

CString COleDateTime::Format() const {
    if (m_status == null) return CString();
    Fields f;
    if (m_status != valid || !Split(m_dt, f)) return CString(u"Invalid DateTime");
    bool hasTime = f.hour || f.minute || f.second;
    bool hasDate = !(f.year == 1899 && f.month == 12 && f.day == 30);
    std::u16string out;
    if (hasDate || !hasTime) FormatInto(out, u"%#m/%#d/%Y", f);
    if (hasTime) {
        if (!out.empty()) out += u' ';
        FormatInto(out, u"%#I:%M:%S %p", f);
    }
    return CString(out);
}

bool COleDateTime::ParseDateTime(const char16_t* text) {
    Reader r{text ? std::u16string_view(text) : std::u16string_view()};
    r.SkipSpaces();
    int a = 0, b = 0, c = 0, h = 0, mi = 0, s = 0;
    bool ok = false;
    size_t mark = r.i;
    if (r.Number(a) && (r.Char(u'-') || r.Char(u'/'))) {
        char16_t sep = r.s[r.i - 1];
        size_t firstLen = r.i - 1 - mark;
        if (r.Number(b, 2) && r.Char(sep) && r.Number(c, 4)) {
            int y, mo, d;
            if (firstLen == 4) { y = a; mo = b; d = c; }       // year first
            else if (sep == u'/') { mo = a; d = b; y = c; }    // month first
            else { y = -1; mo = d = 0; }
            r.SkipSpaces();
            ok = r.AtEnd() || ParseTime(r, h, mi, s);
            ok = ok && r.AtEnd() && Join(y, mo, d, h, mi, s, m_dt);
        }
    } else {
        r.i = mark;
        if (ParseTime(r, h, mi, s) && r.AtEnd()) {
            ok = SetTime(h, mi, s) == valid;
        }
    }
    if (!ok) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    m_status = valid;
    return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime r;
    if (m_status == null || span.GetStatus() == COleDateTimeSpan::null) { r.m_status = null; return r; }
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) { r.m_status = invalid; return r; }
    r = COleDateTime(FromLinear(Linear(m_dt) + span.m_span));
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    COleDateTimeSpan r;
    if (m_status == null || other.m_status == null) { r.m_status = COleDateTimeSpan::null; return r; }
    if (m_status != valid || other.m_status != valid) { r.m_status = COleDateTimeSpan::invalid; return r; }
    return COleDateTimeSpan(Linear(m_dt) - Linear(other.m_dt));
}

bool COleDateTime::operator<(const COleDateTime& o) const {
    return m_status == valid && o.m_status == valid && Linear(m_dt) < Linear(o.m_dt);
}
bool COleDateTime::operator<=(const COleDateTime& o) const {
    return m_status == valid && o.m_status == valid && Linear(m_dt) <= Linear(o.m_dt);
}

// ---- spans ----

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days) {
    if (!std::isfinite(days) || std::fabs(days) > kMaxSpanDays) m_status = invalid;
}

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds) {
    *this = COleDateTimeSpan(static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0);
}

namespace {
double RoundedDays(double span) { return span + (span < 0 ? -kHalfSecond : kHalfSecond); }
}  // namespace

double COleDateTimeSpan::GetTotalDays() const { return std::trunc(RoundedDays(m_span)); }
double COleDateTimeSpan::GetTotalHours() const { return std::trunc(RoundedDays(m_span) * 24); }
double COleDateTimeSpan::GetTotalMinutes() const { return std::trunc(RoundedDays(m_span) * 1440); }
double COleDateTimeSpan::GetTotalSeconds() const { return std::trunc(RoundedDays(m_span) * 86400); }
long COleDateTimeSpan::GetDays() const { return static_cast<long>(GetTotalDays()); }
long COleDateTimeSpan::GetHours() const { return static_cast<long>(GetTotalHours() - GetTotalDays() * 24); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(GetTotalMinutes() - GetTotalHours() * 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(GetTotalSeconds() - GetTotalMinutes() * 60); }

namespace {
COleDateTimeSpan Combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value) {
    COleDateTimeSpan r;
    if (a.GetStatus() == COleDateTimeSpan::null || b.GetStatus() == COleDateTimeSpan::null) r.SetStatus(COleDateTimeSpan::null);
    else if (a.GetStatus() != COleDateTimeSpan::valid || b.GetStatus() != COleDateTimeSpan::valid) r.SetStatus(COleDateTimeSpan::invalid);
    else r = COleDateTimeSpan(value);
    return r;
}
}  // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const { return Combine(*this, o, m_span + o.m_span); }
COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const { return Combine(*this, o, m_span - o.m_span); }
COleDateTimeSpan COleDateTimeSpan::operator-() const { return Combine(*this, *this, -m_span); }
COleDateTimeSpan COleDateTimeSpan::operator*(double f) const { return Combine(*this, *this, m_span * f); }
COleDateTimeSpan COleDateTimeSpan::operator/(double f) const { return Combine(*this, *this, m_span / f); }
