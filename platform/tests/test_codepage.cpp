/*
 * Converts text between code-page bytes and UTF-16 through the Win32-style functions and compares
 * the result with known bytes, then checks how the ANSI code page is chosen. Tables of cases run
 * through two helpers, each of which makes a size query followed by the real conversion. The
 * remaining checks call the functions directly to pin down return counts, small buffers and bad
 * arguments. The last test changes a process-wide setting and environment variables, so it has to
 * put them back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/CodePage.h"

namespace {

// The first call has no output buffer and just returns the byte count, which sizes the string for
// the second. The length is passed explicitly, so no NUL is converted or counted. If the size
// query gives 0, the second call also has a zero buffer size and must give 0 again, leaving an
// empty result.
std::string ToBytes(UINT cp, const std::u16string& w, BOOL* usedDefault = nullptr) {
    int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    int m = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, usedDefault);
    EXPECT_EQ(n, m);
    return out;
}

// Mirror of ToBytes: n counts UTF-16 units, so a character outside the basic plane would take two
// of them.
std::u16string ToWide(UINT cp, const std::string& b) {
    int n = MultiByteToWideChar(cp, 0, b.data(), static_cast<int>(b.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    int m = MultiByteToWideChar(cp, 0, b.data(), static_cast<int>(b.size()), out.data(), n);
    EXPECT_EQ(n, m);
    return out;
}

struct RoundTrip {
    UINT cp;
    std::u16string wide;
    std::string bytes;
};

TEST(CodePage, RoundTripsKnownTexts) {
    const RoundTrip cases[] = {
        {936, u"血压记录", "\xD1\xAA\xD1\xB9\xBC\xC7\xC2\xBC"},
        {936, u"张三 ABC", "\xD5\xC5\xC8\xFD ABC"},
        {950, u"血壓", "\xA6\xE5\xC0\xA3"},
        {1252, u"é", "\xE9"},
        {1252, u"€ Müller – “x”", "\x80 M\xFCller \x96 \x93x\x94"},
        {CP_UTF8, u"é血", "\xC3\xA9\xE8\xA1\x80"},
        {932, u"日本", "\x93\xFA\x96\x7B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        // Both directions are compared with the table rather than with each other; two errors that
        // cancel out would otherwise pass.
        EXPECT_EQ(ToBytes(c.cp, c.wide), c.bytes);
        EXPECT_EQ(ToWide(c.cp, c.bytes), c.wide);
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    // In the third case the Thai letter has no place in 936 and becomes "?", the euro sign is the
    // single byte 0x80 and the last character takes two bytes, four in all.
    const RoundTrip cases[] = {
        {1252, u"a血b", "a?b"},
        {1252, u"x\U0001F600y", "x?y"},  // one "?" for a whole surrogate pair
        {936, u"ก€血", "?\x80\xD1\xAA"},
        {936, u"\U0001F600", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        // Starts as FALSE so that the conversion itself must raise it; the plain-text check below
        // starts from TRUE so that it must be cleared.
        BOOL used = FALSE;
        EXPECT_EQ(ToBytes(c.cp, c.wide, &used), c.bytes);
        EXPECT_TRUE(used);
    }
    BOOL used = TRUE;
    EXPECT_EQ(ToBytes(1252, u"plain", &used), "plain");
    EXPECT_FALSE(used);
    // A caller's own default character replaces the "?": two units go in and the two bytes "a#"
    // come out.
    char def = '#';
    char out[8] = {};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a血", 2, out, 8, &def, nullptr), 2);
    EXPECT_EQ(std::string(out, 2), "a#");
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacter) {
    // A lead byte with nothing after it, and an invalid UTF-8 byte.
    EXPECT_EQ(ToWide(936, "a\xD1"), u"a\uFFFD");
    // The literal is split because a "b" directly after \xFF would be read as another hex digit of
    // the escape.
    EXPECT_EQ(ToWide(CP_UTF8, "a\xFF" "b"), u"a\uFFFDb");
    // Undefined positions of 1252 survive a round trip.
    EXPECT_EQ(ToBytes(1252, ToWide(1252, "\x81\x8D\x9D")), "\x81\x8D\x9D");
}

TEST(CodePage, CountsSizeQueriesAndTerminatedInput) {
    // -1: NUL-terminated input, the NUL is converted and counted.
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\xD1\xAA" "a", -1, nullptr, 0), 3);
    // Filled with "x" so that a missing terminator shows: without the NUL at index 2 the string
    // below would read on into the old contents.
    char16_t w[8] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(936, 0, "\xD1\xAA" "a", -1, w, 8), 3);
    EXPECT_EQ(std::u16string(w), u"血a");
    // Two bytes for the first character, one for "a" and one for the NUL.
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"血a", -1, nullptr, 0, nullptr, nullptr), 4);
    // A buffer too small fails with 0 and writes nothing beyond it.
    char small[2] = {'z', 'z'};
    // Three bytes are needed and two are available, so the result is 0 and not a partial count.
    EXPECT_EQ(WideCharToMultiByte(936, 0, u"血a", 2, small, 2, nullptr, nullptr), 0);
    char16_t one[1] = {u'z'};
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", 2, one, 1), 0);
    // Bad arguments.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 3, w, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", 0, w, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(99999, 0, "ab", 2, w, 8), 0);
    BOOL used;
    // UTF-8 does not accept a used-default pointer, so the call fails even though the text would
    // fit. The flag is never read, which is why it has no initial value.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, small, 2, nullptr, &used), 0);
}

TEST(CodePage, AnsiCodePageFollowsLocaleAndSetting) {
    // Language and region decide, not the encoding suffix: zh_CN gives 936 with or without
    // ".UTF-8", while zh_TW and zh_HK give 950. "C" and an empty name fall back to 1252.
    const std::pair<const char*, UINT> locales[] = {
        {"zh_CN.UTF-8", 936}, {"zh_CN", 936}, {"zh_TW.UTF-8", 950}, {"zh_HK.Big5", 950},
        {"ja_JP.UTF-8", 932}, {"ko_KR.EUC-KR", 949}, {"en_US.UTF-8", 1252}, {"de_DE", 1252},
        {"C", 1252}, {"", 1252},
    };
    for (const auto& [loc, cp] : locales) EXPECT_EQ(kv::AnsiCodePageForLocale(loc), cp) << loc;

    UINT saved = kv::GetAnsiCodePage();
    kv::SetAnsiCodePage(936);
    EXPECT_EQ(kv::GetAnsiCodePage(), 936u);
    char16_t w[4] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD1\xAA", 2, w, 4), 1);
    EXPECT_EQ(w[0], u'血');
    kv::SetAnsiCodePage(1252);
    // The same two bytes were one character under 936; under 1252 each byte is a character, so the
    // count is 2.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xD1\xAA", 2, w, 4), 2);
    EXPECT_EQ(w[0], u'Ñ');

    // CP_ACP as a setting means "decide from the environment again".
    const char* oldOverride = std::getenv("KORVELD_CODEPAGE");
    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // are afterwards tested for null only, to tell an unset variable from an empty one.
    std::string keep = oldOverride ? oldOverride : "";
    const char* oldAll = std::getenv("LC_ALL");
    std::string keepAll = oldAll ? oldAll : "";
    setenv("KORVELD_CODEPAGE", "950", 1);
    kv::SetAnsiCodePage(CP_ACP);
    EXPECT_EQ(kv::GetAnsiCodePage(), 950u);
    // An override that is not a number is passed over and the locale decides, here Korean and so
    // 949.
    setenv("KORVELD_CODEPAGE", "not-a-number", 1);
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    kv::SetAnsiCodePage(CP_ACP);
    EXPECT_EQ(kv::GetAnsiCodePage(), 949u);
    if (oldAll) setenv("LC_ALL", keepAll.c_str(), 1); else unsetenv("LC_ALL");
    if (oldOverride) setenv("KORVELD_CODEPAGE", keep.c_str(), 1); else unsetenv("KORVELD_CODEPAGE");
    kv::SetAnsiCodePage(saved);
}

}  // namespace
