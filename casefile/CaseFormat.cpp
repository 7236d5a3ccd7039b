/*
 * Turns readings and SpO2 samples into fixed-column hex text and back. The short-line writers fill
 * a buffer with '0' and then overwrite single columns, so a column nobody writes reads back as
 * zero; the parsers pick the same columns out again. Writers and parsers share no layout table
 * except the offset columns and the exclusion position, so a moved field must be changed on both
 * sides. A short line does not record its offset coding, so it must be parsed with the coding it
 * was written in. The parsers report no errors: damaged text becomes zeros or an excluded reading.
 */
#include "casefile/CaseFormat.h"

#include <algorithm>
#include <cstdio>

#include "config/Build.h"

namespace kv::casefmt {

namespace {

// The value of each hex digit, -1 for every other 7-bit unit.
constexpr struct HexTable {
    signed char v[128];
    // The table is filled at compile time. The v() initialiser is needed because, before C++20, a
    // constexpr constructor must initialise every member.
    constexpr HexTable() : v() {
        for (int c = 0; c < 128; ++c)
            v[c] = c >= '0' && c <= '9' ? static_cast<signed char>(c - '0')
                   : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                   : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                                          : static_cast<signed char>(-1);
    }
} kHex;

// The bound check must come before the lookup, as the table has only 128 entries. char16_t is
// unsigned, so no lower bound is needed.
inline int HexDigit(char16_t c) { return c < 128 ? kHex.v[c] : -1; }

// The unit at i, '\0' past the end (as CString::GetAt gives it).
inline char16_t At(std::u16string_view s, int i) {
    return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : u'\0';
}

// Short-line field: every non-hex character (or a position past the end)
// counts as the digit 0.
uint32_t HexEach(std::u16string_view s, int pos, int width) {
    // A bad character keeps its place as a zero digit: "1G2F" gives 0x102F, where HexLeading would
    // give 1.
    uint32_t v = 0;
    const size_t first = static_cast<size_t>(pos);
    for (size_t i = first; i < first + static_cast<size_t>(width); ++i) {
        const int d = i < s.size() ? HexDigit(s[i]) : 0;
        v = v * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    return v;
}

// Long-line field: read up to the first non-hex character (the end of the
// line is one).
uint32_t HexLeading(std::u16string_view s, int pos, int width) {
    uint32_t v = 0;
    const size_t first = static_cast<size_t>(pos);
    // A field that starts past the end makes end smaller than first, so the loop does not run and
    // the result is 0. The widest field, eight digits, exactly fills the 32 bits.
    const size_t end = std::min(s.size(), first + static_cast<size_t>(width));
    for (size_t i = first; i < end; ++i) {
        const int d = HexDigit(s[i]);
        if (d < 0) break;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

// The R4 offset: seven characters read as a signed decimal number up to the
// first non-digit. The writer puts a negative offset's minus sign first.
int32_t SignedDecimal(const char16_t* c, int n) {
    // "-000015" gives -15. The callers' seven characters cannot overflow the result, and the '\0'
    // that At returns for a missing column ends the number.
    int i = 0;
    bool negative = false;
    if (i < n && (c[i] == u'-' || c[i] == u'+')) {
        negative = c[i] == u'-';
        ++i;
    }
    int64_t v = 0;
    for (; i < n && c[i] >= u'0' && c[i] <= u'9'; ++i) v = v * 10 + (c[i] - u'0');
    return static_cast<int32_t>(negative ? -v : v);
}

// Where the short line keeps the offset's characters, most significant first.
constexpr int kOffsetPos[7] = {0, 1, 12, 13, 14, 15, 23};

// Writes the leftmost `width` characters of `text` into line[pos...].
void Put(char16_t* line, int pos, const char* text, int width) {
    // There is no check against the line's length: the caller must keep pos + width inside its
    // buffer. Text shorter than the width leaves the remaining columns as they were.
    for (int i = 0; i < width && text[i] != '\0'; ++i) line[pos + i] = static_cast<char16_t>(text[i]);
}

void PutHex(char16_t* line, int pos, uint32_t value, int width) {
    char buf[16];
    // The width is a minimum for snprintf, and Put then keeps the leftmost digits. A value must
    // therefore fit its field: 0x123 in a width of 2 would write "12", not "23".
    std::snprintf(buf, sizeof buf, "%0*X", width, value);
    Put(line, pos, buf, width);
}

// Systolic, diastolic and mean as the short lines write them: systolic above
// 270 becomes 0, and all three become 0 unless systolic > mean > diastolic.
struct Pressures {
    uint32_t sys, dia, pulse, mean;
};
// The casts cut each value to what its field holds, four hex digits for systolic and two for the
// others, so PutHex never has to cut digits.
Pressures ShortLinePressures(const BpReading& r) {
    Pressures p{static_cast<uint16_t>(r.systolic), static_cast<uint8_t>(r.diastolic), static_cast<uint8_t>(r.pulse),
                static_cast<uint8_t>(r.mean)};
    // This must run before the next test, which then clears the rest: 280/90 with mean 150 becomes
    // 0, and 0 <= 150 zeroes all three pressures. Equal values fail too. The pulse is kept in
    // either case.
    if (p.sys > 270) p.sys = 0;
    if (p.sys <= p.mean || p.mean <= p.dia) p.sys = p.dia = p.mean = 0;
    return p;
}

}  // namespace

// The text is appended as stored, so "01" gives "TEST 01", which is a different section from the
// number overload's "TEST 1".
CString TestSection(const CString& testCount) { return CString(u"TEST ") + testCount; }

CString TestSection(int n) {
    CString s;
    s.Format(u"TEST %d", n);
    return s;
}

CString ReadingKey(int i) {
    CString k;
    k.Format(u"%d", i);
    return k;
}

CString CommentKey(int i) {
    CString k;
    k.Format(u"C%d", i);
    return k;
}

LineKind LineKindOf(const CString& line) { return LineKindOf(std::u16string_view(line.str())); }

// Only the length decides; the content is not looked at. The range takes in both 25-character
// variants as well as lines of 24 characters, which have no column 24.
LineKind LineKindOf(std::u16string_view line) {
    const size_t len = line.size();
    if (len == kLongLineLength) return LineKind::Long;
    if (len >= 24 && len <= kShortLineLength) return LineKind::Short;
    return LineKind::None;
}

// The model is read on each call, so the answer follows a change of g_nModelType.
OffsetCoding BuildOffsetCoding() { return g_nModelType == MODEL_R4 ? OffsetCoding::Decimal : OffsetCoding::Hex; }

// Under hex coding column 23 stays '0' and 24 carries the sign; under decimal coding 23 holds the
// last digit and 24 stays '0'. Columns 19 to 21 and 25 are '0' in both.
CString FormatShortLine(const BpReading& r, OffsetCoding coding) {
    char16_t line[kShortLineLength];
    for (char16_t& c : line) c = u'0';
    const Pressures p = ShortLinePressures(r);

    char off[24];
    if (coding == OffsetCoding::Decimal) {
        // An offset of -15 prints as "-000015": '-' goes to column 0, '0' to 1, "0001" to 12-15
        // and '5' to 23.
        std::snprintf(off, sizeof off, "%07d", r.offsetMinutes);
        for (int i = 0; i < 7 && off[i] != '\0'; ++i) line[kOffsetPos[i]] = static_cast<char16_t>(off[i]);
    } else {
        // Negating as unsigned keeps the smallest int32_t defined, where a signed negation would
        // overflow.
        const uint32_t magnitude = r.offsetMinutes < 0 ? 0u - static_cast<uint32_t>(r.offsetMinutes)
                                                       : static_cast<uint32_t>(r.offsetMinutes);
        // 1500 minutes print as "0005DC": "00" goes to columns 0-1 and "05DC" to 12-15.
        std::snprintf(off, sizeof off, "%06X", magnitude);
        for (int i = 0; i < 6 && off[i] != '\0'; ++i) line[kOffsetPos[i]] = static_cast<char16_t>(off[i]);
        if (r.offsetMinutes < 0) line[24] = u'1';
    }

    PutHex(line, 2, p.sys, 4);
    PutHex(line, 6, p.dia, 2);
    PutHex(line, 8, p.pulse, 2);
    PutHex(line, 10, p.mean, 2);
    PutHex(line, 16, static_cast<uint32_t>(r.errorCode), 2);
    line[18] = r.marker == 1 ? u'1' : r.marker == 2 ? u'2' : u'0';
    // Code 3 alone does not exclude a reading. The pressures were already written whatever the
    // code, so here only this digit marks a failed measurement.
    const bool excluded = (r.errorCode != 0 && r.errorCode != 3) || r.included == 0;
    line[ExclusionPos(LineKind::Short)] = excluded ? u'1' : u'0';
    // The buffer has no terminating zero, so the length must be passed.
    return CString(line, kShortLineLength);
}

// The widths add up to 43 only while every value is non-negative and fits its field. They are
// minimums, so a wider value would shift the later columns and LineKindOf would no longer see a
// long line. The constant 0 fills columns 12-13, which the parser skips. offsetMinutes and the
// comment are not part of the line.
CString FormatLongLine(const BpReading& r) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    CString s;
    s.Format(u"%04X%02X%02X%02X%02X%02X%04X%04X%04X%04X%04X%04X%04X%01X", u(r.year), u(r.month), u(r.day),
             u(r.hour), u(r.minute), 0u, u(r.systolic), u(r.diastolic), u(r.mean), u(r.pulse),
             u(r.deviceValue), u(r.errorCode), u(r.marker), r.included == 0 ? 1u : 0u);
    return s;
}

// The exclusion digit follows the error code alone, and code 4 keeps its values here, unlike in
// the other two short formats. The pressures are masked but not tested for plausibility;
// ParseShortLine does that on reading.
CString FormatShortLineHV9(const BpReading& r) {
    char16_t line[kShortLineLength25];
    for (char16_t& c : line) c = u'0';
    const bool valuesKept = r.errorCode == 0 || r.errorCode == 3 || r.errorCode == 4;
    if (valuesKept) {
        PutHex(line, 2, static_cast<uint32_t>(r.systolic) & 0xFFFFu, 4);
        PutHex(line, 6, static_cast<uint32_t>(r.diastolic) & 0xFFu, 2);
        PutHex(line, 8, static_cast<uint32_t>(r.pulse) & 0xFFu, 2);
        PutHex(line, 10, static_cast<uint32_t>(r.mean) & 0xFFu, 2);
    }
    // The family's files never hold an offset beyond 0xFFFE; the mask keeps
    // any other value from shifting the fields after it. A reading before the
    // file's begin keeps its true offset: the magnitude, and the sign digit
    // where the short line's reader takes it.
    const uint32_t magnitude = r.offsetMinutes < 0 ? 0u - static_cast<uint32_t>(r.offsetMinutes)
                                                   : static_cast<uint32_t>(r.offsetMinutes);
    // An offset of -15 gives "000F" here and '1' in column 24, which ParseShortLine with hex
    // coding turns back into -15.
    PutHex(line, 12, magnitude & 0xFFFFu, 4);
    PutHex(line, 16, static_cast<uint32_t>(r.errorCode) & 0xFFu, 2);
    line[ExclusionPos(LineKind::Short)] = valuesKept ? u'0' : u'1';
    if (r.offsetMinutes < 0)
        line[24] = u'1';
    return CString(line, kShortLineLength25);
}

CString FormatShortLineTQ7(const BpReading& r, bool bpModeFlag) {
    char16_t line[kShortLineLength25];
    for (char16_t& c : line) c = u'0';
    char off[16];
    std::snprintf(off, sizeof off, "%06X", static_cast<uint32_t>(r.offsetMinutes));
    const int len = static_cast<int>(std::char_traits<char>::length(off));
    line[0] = static_cast<char16_t>(off[0]);
    line[1] = static_cast<char16_t>(off[1]);
    // Counting from the end keeps the low 16 bits even when the text is longer than six digits:
    // -15 prints as "FFFFFFF1" and gives "FFF1".
    for (int i = 0; i < 4; ++i) line[12 + i] = static_cast<char16_t>(off[len - 4 + i]);

    const Pressures p = ShortLinePressures(r);
    PutHex(line, 2, p.sys, 4);
    PutHex(line, 6, p.dia, 2);
    PutHex(line, 8, p.pulse, 2);
    PutHex(line, 10, p.mean, 2);
    PutHex(line, 16, static_cast<uint32_t>(r.errorCode) & 0xFFu, 2);
    if (!bpModeFlag) {
        line[18] = r.marker == 1 ? u'1' : r.marker == 2 ? u'2' : u'0';
        line[ExclusionPos(LineKind::Short)] = r.included == 0 ? u'1' : u'0';
        // The second digit falls on column 24, which ParseShortLine takes as the sign under hex
        // coding. ShortLineLowOffset does not look at that column.
        PutHex(line, 23, static_cast<uint32_t>(r.deviceValue) & 0xFFu, 2);
    }
    // This must come last, because it overwrites the pressures, the pulse and the exclusion digit
    // set above.
    if (r.errorCode != 0 && r.errorCode != 3) {
        for (int i = 2; i <= 11; ++i) line[i] = u'0';
        line[ExclusionPos(LineKind::Short)] = u'1';
    }
    return CString(line, kShortLineLength25);
}

BpReading ParseShortLine(const CString& line, const CString& comment, int index, OffsetCoding coding) {
    BpReading r = ParseShortLine(std::u16string_view(line.str()), index, coding);
    // An empty line yields a reading without its comment, as there is no measurement for it to
    // belong to.
    if (!line.IsEmpty()) r.comment = comment;
    return r;
}

BpReading ParseShortLine(std::u16string_view line, int index, OffsetCoding coding) {
    BpReading r;
    r.index = index;
    // Only the index is set then; included keeps its default of 1, since the plausibility test
    // below is not reached.
    if (line.empty()) return r;
    r.systolic = static_cast<int32_t>(HexEach(line, 2, 4));
    r.diastolic = static_cast<int32_t>(HexEach(line, 6, 2));
    r.pulse = static_cast<int32_t>(HexEach(line, 8, 2));
    r.mean = static_cast<int32_t>(HexEach(line, 10, 2));
    r.errorCode = static_cast<int32_t>(HexEach(line, 16, 2));
    const char16_t m = At(line, 18);
    r.marker = m == u'1' ? 1 : m == u'2' ? 2 : 0;

    if (coding == OffsetCoding::Decimal) {
        char16_t c[7];
        for (int i = 0; i < 7; ++i) c[i] = At(line, kOffsetPos[i]);
        r.offsetMinutes = SignedDecimal(c, 7);
    } else {
        uint32_t v = 0;
        for (int i = 0; i < 6; ++i) {
            const int d = HexDigit(At(line, kOffsetPos[i]));
            v = v * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
        }
        // A line of 24 characters has no sign column and counts as positive. Six hex digits stay
        // below 2^24, so neither the cast nor the negation can overflow.
        const bool negative = line.size() > 24 && At(line, 24) == u'1';
        r.offsetMinutes = negative ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
    }

    const char16_t flag = At(line, ExclusionPos(LineKind::Short));
    // Any character other than '0' excludes the reading; a missing one does not.
    if (flag != u'0' && flag != u'\0') {
        r.included = 0;
    } else {
        // Pressures that the writer zeroed fail here, because 0 > 0 is false, so such a reading is
        // excluded even when its digit is '0'. 120/80 with mean 93 passes.
        const bool plausible = r.systolic > r.mean && r.mean > r.diastolic && r.diastolic > 0 && r.systolic < 400 &&
                               r.diastolic < 400 && r.mean < 400;
        r.included = plausible ? 1 : 0;
    }
    return r;
}

BpReading ParseLongLine(const CString& line, const CString& comment, int index) {
    BpReading r = ParseLongLine(std::u16string_view(line.str()), index);
    if (!line.IsEmpty()) r.comment = comment;
    return r;
}

// A long-line field of a line known to hold it: up to the first non-hex unit.
template <int Width>
inline uint32_t HexField(const char16_t* p) {
    // Nothing checks the bounds here; the caller must have made sure that Width characters exist
    // at p.
    uint32_t v = 0;
    for (int i = 0; i < Width; ++i) {
        const int d = HexDigit(p[i]);
        if (d < 0) break;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

BpReading ParseLongLine(std::u16string_view line, int index) {
    BpReading r;
    r.index = index;
    if (line.empty()) return r;
    // The full length is checked once, so the fields can be read without further checks. The
    // branch for shorter lines below uses the same columns, and the two must be changed together.
    if (line.size() >= static_cast<size_t>(kLongLineLength)) {
        const char16_t* p = line.data();
        r.year = static_cast<int32_t>(HexField<4>(p));
        r.month = static_cast<int32_t>(HexField<2>(p + 4));
        r.day = static_cast<int32_t>(HexField<2>(p + 6));
        r.hour = static_cast<int32_t>(HexField<2>(p + 8));
        r.minute = static_cast<int32_t>(HexField<2>(p + 10));
        r.systolic = static_cast<int32_t>(HexField<4>(p + 14));
        r.diastolic = static_cast<int32_t>(HexField<4>(p + 18));
        r.mean = static_cast<int32_t>(HexField<4>(p + 22));
        r.pulse = static_cast<int32_t>(HexField<4>(p + 26));
        r.deviceValue = static_cast<int32_t>(HexField<4>(p + 30));
        r.errorCode = static_cast<int32_t>(HexField<4>(p + 34));
        r.marker = static_cast<int32_t>(HexField<4>(p + 38));
        // Unlike the short line, there is no plausibility test: the digit alone decides.
        r.included = p[ExclusionPos(LineKind::Long)] == u'0' ? 1 : 0;
        return r;
    }
    r.year = static_cast<int32_t>(HexLeading(line, 0, 4));
    r.month = static_cast<int32_t>(HexLeading(line, 4, 2));
    r.day = static_cast<int32_t>(HexLeading(line, 6, 2));
    r.hour = static_cast<int32_t>(HexLeading(line, 8, 2));
    r.minute = static_cast<int32_t>(HexLeading(line, 10, 2));
    r.systolic = static_cast<int32_t>(HexLeading(line, 14, 4));
    r.diastolic = static_cast<int32_t>(HexLeading(line, 18, 4));
    r.mean = static_cast<int32_t>(HexLeading(line, 22, 4));
    r.pulse = static_cast<int32_t>(HexLeading(line, 26, 4));
    r.deviceValue = static_cast<int32_t>(HexLeading(line, 30, 4));
    r.errorCode = static_cast<int32_t>(HexLeading(line, 34, 4));
    r.marker = static_cast<int32_t>(HexLeading(line, 38, 4));
    // A line cut before this column is excluded, as At gives '\0' and not '0'. The fields beyond
    // its end were read as 0.
    r.included = At(line, ExclusionPos(LineKind::Long)) == u'0' ? 1 : 0;
    return r;
}

// The two high digits in columns 0-1 and the sign are ignored, so the result is 0 to 65535: "05DC"
// gives 1500. The line must be hex coded, as decimal digits would be read as hex.
uint32_t ShortLineLowOffset(const CString& line) { return HexLeading(line.str(), 12, 4); }
uint32_t ShortLineLowOffset(std::u16string_view line) { return HexLeading(line, 12, 4); }

std::u16string FormatSpO2Group(const SpO2Sample& s) {
    char group[16];
    // The masks hold the first two fields to two digits each, and 32 bits never need more than
    // eight, so the text is exactly 12 characters. SpO2 97, pulse 60 and second 300 give
    // "613C0000012C".
    std::snprintf(group, sizeof group, "%02X%02X%08X", static_cast<unsigned>(s.spo2) & 0xFFu,
                  static_cast<unsigned>(s.pulse) & 0xFFu, static_cast<uint32_t>(s.seconds));
    return std::u16string(group, group + kSpO2GroupLength);
}

void ParseSpO2Group(const CString& text, int pos, uint32_t& spo2, uint32_t& pulse, uint32_t& seconds) {
    ParseSpO2Group(std::u16string_view(text.str()), pos, spo2, pulse, seconds);
}

// All three outputs are overwritten. Fields past the end of the text become 0, so a caller must
// check the length itself to tell a cut-off group from real zeros.
void ParseSpO2Group(std::u16string_view text, int pos, uint32_t& spo2, uint32_t& pulse, uint32_t& seconds) {
    spo2 = HexLeading(text, pos, 2);
    pulse = HexLeading(text, pos + 2, 2);
    seconds = HexLeading(text, pos + 4, 8);
}

CString SpO2SidePath(const CString& casePath) {
    const int dot = casePath.ReverseFind(u'.');
    // Without this branch a path with no dot would keep Left(0), nothing, and become just "SPO".
    if (dot < 0) return casePath + u".SPO";
    return casePath.Left(dot + 1) + u"SPO";
}

}  // namespace kv::casefmt
