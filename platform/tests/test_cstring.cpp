/*
 * Checks the UTF-16 string class: printf-style formatting, searching and cutting, raw buffer
 * access and conversion from and to UTF-8. The format cases go through one helper that formats
 * into a fresh string, so no result depends on an earlier one. Besides ordinary output they fix
 * what happens with missing, mistyped and extreme arguments, where the C functions would have
 * undefined behaviour.
 */
#include <limits>
#include <gtest/gtest.h>

#include "platform/CString.h"

namespace {

struct FormatCase {
    const char16_t* expected;
    CString actual;
};

// The arguments are taken by value, so a literal arrives as a character pointer while numbers keep
// their own type. That lets the tests pass a double or a string to a conversion meant for an
// integer.
CString fmt1(const char16_t* f, auto... a) {
    CString s;
    s.Format(f, a...);
    return s;
}

TEST(Format, FormatsThatTheProgramUses) {
    CString wide(u"宋体");
    // A width includes the sign, and zero padding goes behind it: -12 under %07d is "-000012",
    // seven characters. A negative int under %X shows its 32-bit pattern, so -1 is eight F digits
    // and not sixteen.
    const FormatCase cases[] = {
        {u"42", fmt1(u"%d", 42)},
        {u"-7", fmt1(u"%d", -7)},
        {u"05", fmt1(u"%02d", 5)},
        {u"0012", fmt1(u"%04d", 12)},
        {u"-000012", fmt1(u"%07d", -12)},
        {u"0000123", fmt1(u"%07d", 123)},
        {u"  7", fmt1(u"% 3d", 7)},
        {u"FF", fmt1(u"%X", 255)},
        {u"0A", fmt1(u"%02X", 10)},
        {u"07E7", fmt1(u"%04X", 2023)},
        {u"00ABCD", fmt1(u"%06X", 0xABCD)},
        {u"0001E240", fmt1(u"%08X", 123456)},
        {u"FFFFFFFF", fmt1(u"%X", -1)},
        {u"A", fmt1(u"%c", u'A')},
        {u"中", fmt1(u"%c", static_cast<char16_t>(0x4E2D))},
        {u"3.141593", fmt1(u"%f", 3.1415926)},
        {u"3.1", fmt1(u"%.1f", 3.14)},
        {u"2.50", fmt1(u"%.2f", 2.5)},
        {u"2.50", fmt1(u"%.02f", 2.5)},
        {u"100%", fmt1(u"%d%%", 100)},
        {u"a宋体b", fmt1(u"a%sb", wide)},
        {u"x:12", fmt1(u"%s:%d", u"x", 12)},
        {u"%s%d", fmt1(u"%%s%%d")},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.expected), c.actual);
}

TEST(Format, MissingAndMismatchedArgumentsNeverCrash) {
    // A missing argument counts as empty text under %s and as 0 under %d.
    EXPECT_EQ(CString(u"[] 0"), fmt1(u"[%s] %d"));
    // The argument's real type is respected: a number under %s is written in decimal and text
    // under %d gives 0. Surplus arguments are ignored, and a lone "%" or an unknown code is copied
    // as it stands.
    EXPECT_EQ(CString(u"5"), fmt1(u"%s", 5));
    EXPECT_EQ(CString(u"0"), fmt1(u"%d", u"text"));
    EXPECT_EQ(CString(u"only 1"), fmt1(u"only %d", 1, 2, 3));
    EXPECT_EQ(CString(u"trail%"), fmt1(u"trail%"));
    EXPECT_EQ(CString(u"%y"), fmt1(u"%y", 1));
}

// A double without an integer value given to an integer conversion: the value
// saturates (NaN is 0) instead of the undefined conversion.
TEST(Format, DoublesWithoutAnIntegerValueUnderIntegerConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CString(u"9223372036854775807"), fmt1(u"%d", 1e300));
    EXPECT_EQ(CString(u"9223372036854775807"), fmt1(u"%d", inf));
    EXPECT_EQ(CString(u"-9223372036854775808"), fmt1(u"%d", -inf));
    EXPECT_EQ(CString(u"0"), fmt1(u"%d", nan));
    EXPECT_EQ(CString(u"0"), fmt1(u"%x", nan));
    EXPECT_EQ(CString(u"7FFFFFFFFFFFFFFF"), fmt1(u"%X", 1e300));
    // The unsigned conversion saturates at the signed 64-bit maximum too, not at the unsigned one.
    EXPECT_EQ(CString(u"9223372036854775807"), fmt1(u"%u", inf));
    // Values in range are cut towards zero, not rounded: -42.9 gives -42.
    EXPECT_EQ(CString(u"-42"), fmt1(u"%d", -42.9));
    EXPECT_EQ(CString(u"5"), fmt1(u"%*d", nan, 5));  // a width of NaN is no width
}

TEST(CStringOps, FindCutReplace) {
    CString s(u"C:/data/case.kvc");
    // The slashes are at 2 and 7; the last one counts, so Mid from 8 yields the bare file name.
    EXPECT_EQ(7, s.ReverseFind(u'/'));
    EXPECT_EQ(CString(u"case.kvc"), s.Mid(s.ReverseFind(u'/') + 1));
    EXPECT_EQ(CString(u"C:"), s.Left(2));
    EXPECT_EQ(CString(u"kvc"), s.Right(3));
    // Positions and counts past the end are cut to the string: Mid then gives an empty string and
    // Right the whole one.
    EXPECT_EQ(CString(), s.Mid(100));
    EXPECT_EQ(CString(u"C:/data/case.kvc"), s.Right(100));
    EXPECT_EQ(-1, s.Find(u"zz"));
    EXPECT_EQ(8, s.Find(u"case"));

    CString r(u"a++b++");
    // Returns the number of replacements made, not the new length.
    EXPECT_EQ(2, r.Replace(u"++", u"\r\n"));
    EXPECT_EQ(CString(u"a\r\nb\r\n"), r);
    CString t(u"  x y \t");
    EXPECT_EQ(CString(u"x y"), t.Trim());
    EXPECT_EQ(0, CString(u"EnGlish").CompareNoCase(u"english"));
    EXPECT_LT(CString(u"a").Compare(u"b"), 0);
    EXPECT_EQ(CString(u"ÉCOLE"), CString(u"école").MakeUpper());
}

TEST(CStringOps, BufferAndUtf8) {
    CString s;
    char16_t* p = s.GetBuffer(10);
    // The NUL must be written by hand, because ReleaseBuffer without a length finds the end of the
    // text by looking for it.
    p[0] = u'h'; p[1] = u'i'; p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(CString(u"hi"), s);
    CString z = CString::FromUtf8("中文 é 😀");
    EXPECT_EQ(std::string("中文 é 😀"), z.ToUtf8());
    EXPECT_EQ(7, z.GetLength());  // the emoji takes two UTF-16 units
}

TEST(Format, WideFieldsAndLongNumbersAreNotCutOff) {
    EXPECT_EQ(fmt1(u"%600d", 7).GetLength(), 600);
    EXPECT_EQ(fmt1(u"%600d", 7).Right(2), CString(u" 7"));
    // 1e300 has 301 digits before the point; the point and two decimals add the other 3.
    CString big = fmt1(u"%.2f", 1e300);
    EXPECT_EQ(big.GetLength(), 301 + 3);
    EXPECT_EQ(big.Right(4), CString(u"0.00"));
    // The star takes 5 as the width before 42 is read as the value, and the minus sign puts the
    // padding on the right.
    EXPECT_EQ(fmt1(u"%-*d|", 5, 42), CString(u"42   |"));
    // Extreme widths taken from the arguments are clamped, not overflowed.
    EXPECT_EQ(fmt1(u"%*d", INT32_MIN, 1).GetLength(), 4096);
    // "1", the point and 400 decimals make 402, so the precision stops at 400; the width above
    // stops at 4096.
    EXPECT_EQ(fmt1(u"%.*f", INT64_MAX, 1.5).GetLength(), 402);
}

TEST(CStringOps, InvalidUtf8BecomesReplacementCharacters) {
    // A complete but forbidden sequence becomes one replacement character, whatever its length. A
    // sequence cut short gives one for each of its bytes, so "\xE4\xB8" yields two.
    struct Case {
        const char* utf8;
        const char16_t* expected;
    } cases[] = {
        {"a\xC0\xAF" "b", u"a\uFFFDb"},               // over-long "/"
        {"\xC0\x80", u"\uFFFD"},                     // over-long NUL
        {"\xE0\x80\xAF", u"\uFFFD"},                 // over-long in three bytes
        {"\xED\xA0\x80x", u"\uFFFDx"},               // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},             // past U+10FFFF
        {"\xF7\xBF\xBF\xBF", u"\uFFFD"},
        {"\xE4\xB8", u"\uFFFD\uFFFD"},               // cut short
        {"\xFF", u"\uFFFD"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},         // the last character is fine
        {"\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString::FromUtf8(c.utf8), CString(c.expected)) << c.utf8;
}

}  // namespace
