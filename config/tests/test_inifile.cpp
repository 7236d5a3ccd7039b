/*
 * Checks CIniFile, its Batch and the text conversion helpers, mostly against real files in a
 * temporary folder. Tests write through the class and compare the raw bytes on disk, or put raw
 * bytes there and read them through the class, so the stored form and the returned form are pinned
 * separately. The ANSI code page is shared state that the conversions depend on: the fixture sets
 * 1252 before each of its tests and puts the old page back afterwards, while the conversion test
 * saves and restores it by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "config/IniFile.h"
#include "config/TextConvert.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/fakes/ProfileReadSizes.h"
#include "platform/tests/ProfileTestUtil.h"

namespace {

class IniFile : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_savedCp = kv::GetAnsiCodePage();
        kv::SetAnsiCodePage(1252);
    }
    void TearDown() override {
        kv::SetAnsiCodePage(m_savedCp);
        TempDirTest::TearDown();
    }
    UINT m_savedCp = 1252;
};

TEST_F(IniFile, StoresEveryLineBreakAsPlusPlus) {
    // CR LF counts as one break and a lone CR or LF as one each, so "a\n\r\nb\r" has two breaks
    // before the b and one after it: "a++++b++". Reading turns each "++" into CR LF and cannot
    // tell a stored break from a "++" that was in the text, hence the "C++" case.
    const struct {
        CString written;
        std::string stored;
        CString readBack;
    } cases[] = {
        {u"line one\r\nline two", "line one++line two", u"line one\r\nline two"},
        {u"from a text box\nsecond", "from a text box++second", u"from a text box\r\nsecond"},
        {u"old mac\rsecond", "old mac++second", u"old mac\r\nsecond"},
        {u"a\n\r\nb\r", "a++++b++", u"a\r\n\r\nb\r\n"},
        {u"C++ is stored as is", "C++ is stored as is", u"C\r\n is stored as is"},
        {u"", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // TRUE empties what the case before left behind; the raw comparison below covers the whole
        // file.
        CIniFile ini(Path("case.kvc"), TRUE);
        ASSERT_TRUE(ini.WriteString(u"PATIENT DATA", u"Comment", c.written));
        EXPECT_EQ(ReadRaw("case.kvc"), "[PATIENT DATA]\r\nComment=" + c.stored + "\r\n");
        EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"Comment", u"-"), c.readBack);
    }
    // A lone LF cannot start a key of its own.
    CIniFile ini(Path("case.kvc"), TRUE);
    // The value stays on one line as Name=x++[TEST 1]++SYS=300, so the bracketed part never
    // becomes a section header.
    ini.WriteString(u"PATIENT DATA", u"Name", u"x\n[TEST 1]\nSYS=300");
    EXPECT_EQ(ini.GetString(u"TEST 1", u"SYS", u"none"), u"none");
    // A default that comes back for a missing key has its "++" turned too.
    EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"Missing", u"a++b"), u"a\r\nb");
}

TEST_F(IniFile, LongValuesComeBackWholeAfterDoublingReads) {
    // A buffer of 1024 holds 1023 characters and the NUL. A result that fills it looks the same as
    // one that was cut, so 1023 characters already need a second read while 1022 do not. For 5000
    // the sizes double until 8192 is large enough, as 4096 still holds only 4095.
    const struct {
        int length;
        std::vector<DWORD> reads;
    } cases[] = {
        {10, {1024}},
        {1022, {1024}},
        {1023, {1024, 2048}},
        {5000, {1024, 2048, 4096, 8192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CString value;
        // The running alphabet makes a lost or repeated piece show up in the comparison, which a
        // single repeated letter might hide.
        for (int i = 0; i < c.length; ++i) value += static_cast<char16_t>(u'a' + i % 26);
        CIniFile ini(Path("long.ini"), TRUE);
        ASSERT_TRUE(ini.WriteString(u"S", u"K", value));
        std::vector<DWORD> sizes;
        CString got;
        {
            // The recorder lives only around this one read, so the sizes are copied out before the
            // block ends.
            kv::ProfileReadSizes reads;
            got = ini.GetString(u"S", u"K", u"");
            sizes = reads.Sizes();
        }
        EXPECT_EQ(got, value);
        EXPECT_EQ(sizes, c.reads);
    }
}

TEST_F(IniFile, ConstructorCreatesTruncatesOrThrows) {
    // The path is checked first: an empty one throws a plain int, with or without the truncate
    // argument.
    EXPECT_THROW({ CIniFile ini(u"", FALSE); }, int);
    try {
        CIniFile ini(u"");
    } catch (int e) {
        EXPECT_EQ(e, 1);
    }
    // Reading a missing file creates it empty.
    {
        CIniFile ini(Path("new.ini"));
        EXPECT_EQ(ini.GetString(u"A", u"k", u"dflt"), u"dflt");
    }
    EXPECT_TRUE(std::filesystem::exists(Native("new.ini")));
    EXPECT_EQ(std::filesystem::file_size(Native("new.ini")), 0u);
    // Truncation empties an existing file; without the flag it stays.
    WriteRaw("old.ini", "[A]\r\nk=1\r\n");
    { CIniFile keep(Path("old.ini"), FALSE); EXPECT_EQ(keep.GetInt(u"A", u"k", 0), 1); }
    CIniFile ini(Path("old.ini"), TRUE);
    // The constructor itself truncates; no read or write has happened yet.
    EXPECT_EQ(ReadRaw("old.ini"), "");
    EXPECT_EQ(ini.GetInt(u"A", u"k", 5), 5);
    // An existing file spelled in another case is used, not created anew.
    { CIniFile other(Path("OLD.INI")); EXPECT_EQ(other.GetInt(u"A", u"k", 7), 7); }
    EXPECT_FALSE(std::filesystem::exists(Native("OLD.INI")));
    // A path whose folder does not exist: reads give defaults, writes fail.
    CIniFile lost(Path("nodir/x.ini"));
    EXPECT_EQ(lost.GetString(u"A", u"k", u"d"), u"d");
    EXPECT_FALSE(lost.WriteString(u"A", u"k", u"v"));
    EXPECT_FALSE(lost.WriteInt(u"A", u"k", 1));
}

TEST_F(IniFile, EmptyNamesAreRefusedWithoutTouchingTheFile) {
    CIniFile ini(Path("a.ini"));
    // The refusal comes before any "++" is turned, unlike the default for a missing key, where
    // "a++b" comes back as two lines.
    EXPECT_EQ(ini.GetString(u"A", u"", u"a++b"), u"a++b");  // returned unchanged
    EXPECT_EQ(ini.GetString(u"", u"k", u"d"), u"d");
    EXPECT_EQ(ini.GetInt(u"", u"k", 3), 3);
    EXPECT_FALSE(ini.WriteString(u"A", u"", u"v"));
    EXPECT_FALSE(ini.WriteString(u"", u"k", u"v"));
    EXPECT_FALSE(ini.WriteInt(u"A", u"", 1));
    EXPECT_FALSE(ini.DeleteKey(u"A", u""));
    EXPECT_FALSE(ini.DeleteSection(u""));
    EXPECT_EQ(ReadRaw("a.ini"), "");
}

TEST_F(IniFile, IntegersNamesAndDeletion) {
    // New keys are appended to their section in the order written, and a new section goes to the
    // end of the file. The values -1 and 2147483647 cover a sign and the largest 32-bit int.
    CIniFile ini(Path("QelConfig.ini"));
    EXPECT_EQ(ini.GetInt(u"Previous Config", u"Missing", 42), 42);
    EXPECT_TRUE(ini.WriteInt(u"Previous Config", u"Offset", -1));
    EXPECT_TRUE(ini.WriteInt(u"Previous Config", u"Max", 2147483647));
    EXPECT_TRUE(ini.WriteString(u"Previous Config", u"Language", u"English"));
    EXPECT_TRUE(ini.WriteString(u"Other", u"k", u"v"));
    EXPECT_EQ(ReadRaw("QelConfig.ini"),
              "[Previous Config]\r\nOffset=-1\r\nMax=2147483647\r\nLanguage=English\r\n[Other]\r\nk=v\r\n");
    // Section and key names match in any case, for reading here and for deleting below; the file
    // keeps the spelling it was first written with.
    EXPECT_EQ(ini.GetInt(u"previous config", u"OFFSET", 0), -1);
    EXPECT_EQ(ini.GetInt(u"Previous Config", u"Max", 0), 2147483647);
    EXPECT_EQ(ini.GetString(u"PREVIOUS CONFIG", u"language", u""), u"English");

    EXPECT_TRUE(ini.DeleteKey(u"previous config", u"max"));
    EXPECT_EQ(ReadRaw("QelConfig.ini"), "[Previous Config]\r\nOffset=-1\r\nLanguage=English\r\n[Other]\r\nk=v\r\n");
    // The header goes together with its keys, and the section after it is left as it was.
    EXPECT_TRUE(ini.DeleteSection(u"PREVIOUS CONFIG"));
    EXPECT_EQ(ReadRaw("QelConfig.ini"), "[Other]\r\nk=v\r\n");
    EXPECT_EQ(ini.GetString(u"Previous Config", u"Language", u"gone"), u"gone");
}

TEST_F(IniFile, BatchWritesLikeSingleCallsInOneGo) {
    CIniFile ini(Path("case.kvc"), TRUE);
    ini.WriteString(u"TEST 1", u"Old", u"x");
    CIniFile::Batch batch(ini);
    EXPECT_TRUE(batch.WriteString(u"PATIENT DATA", u"Name", u"Li\nLei"));
    EXPECT_TRUE(batch.WriteInt(u"TEST 1", u"Count", -3));
    EXPECT_TRUE(batch.DeleteKey(u"TEST 1", u"Old"));
    EXPECT_FALSE(batch.WriteString(u"TEST 1", u"", u"v"));
    EXPECT_FALSE(batch.DeleteSection(u""));
    // Nothing queued is visible in the file before Commit, so Count still gives the default.
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"Count", 9), 9);
    EXPECT_TRUE(batch.Commit());
    // The two refused calls do not spoil the commit. [TEST 1] stays first because it was already
    // in the file; [PATIENT DATA] is new and follows it, although it was queued first.
    EXPECT_EQ(ReadRaw("case.kvc"), "[TEST 1]\r\nCount=-3\r\n[PATIENT DATA]\r\nName=Li++Lei\r\n");
    EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"Name", u""), u"Li\r\nLei");
    // After Commit the batch can be filled and committed again.
    EXPECT_TRUE(batch.DeleteSection(u"TEST 1"));
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(ReadRaw("case.kvc"), "[PATIENT DATA]\r\nName=Li++Lei\r\n");
}

TEST_F(IniFile, ReadsUtf16Files) {
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"[Case Setting]\r\nIDS_NAME=姓名\r\n")) {
        // Low byte first, to match the FF FE mark at the start.
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    WriteRaw("x.lng", utf16);
    CIniFile ini(Path("x.lng"));
    EXPECT_EQ(ini.GetString(u"case setting", u"ids_name", u""), u"姓名");
    EXPECT_TRUE(ini.WriteString(u"Case Setting", u"IDS_AGE", u"年龄"));
    // The file stays UTF-16 after a write. The Chinese text survives for that reason, as code page
    // 1252 has no such characters.
    EXPECT_EQ(ReadRaw("x.lng").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ini.GetString(u"Case Setting", u"IDS_AGE", u""), u"年龄");
}

TEST(TextConvert, ConvertsThroughTheAnsiCodePage) {
    // There is no fixture here to restore the page. The checks are all EXPECT, which do not leave
    // the test on failure, so the last line is still reached.
    UINT saved = kv::GetAnsiCodePage();
    kv::SetAnsiCodePage(936);
    // Page 936 uses two bytes for each of these characters.
    EXPECT_EQ(AnsiToWide(std::string("\xD1\xAA\xD1\xB9")), u"血压");
    EXPECT_EQ(WideStringToAnsi(u"血压 120"), "\xD1\xAA\xD1\xB9 120");
    EXPECT_EQ(CTextConverter().WideToAnsiString(u"张三"), "\xD5\xC5\xC8\xFD");
    kv::SetAnsiCodePage(1252);
    EXPECT_EQ(AnsiToWide(std::string("Caf\xE9")), u"Café");
    // A character the page lacks becomes "?".
    EXPECT_EQ(WideStringToAnsi(u"Café 血"), "Caf\xE9 ?");
    // The text up to its first NUL only.
    EXPECT_EQ(CStringToStdString(CString(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(WideStringToAnsi(CString(u"ab\0cd", 5)), "ab");
    // A leading byte-order mark is dropped; empty input gives empty output.
    kv::SetAnsiCodePage(CP_UTF8);
    // 7 bytes are 3 for the mark and 4 for the letters.
    EXPECT_EQ(MultiByteToWString("\xEF\xBB\xBFText", 7), u"Text");
    EXPECT_EQ(MultiByteToWString("\xEF\xBB\xBF", 3), u"");
    EXPECT_EQ(MultiByteToWString("", 0), u"");
    EXPECT_EQ(MultiByteToWString(nullptr, 4), u"");
    EXPECT_EQ(WideStringToAnsi(u""), "");
    EXPECT_EQ(CTextConverter().WideToAnsiString(u""), "");
    EXPECT_EQ(CTextConverter().WideToAnsiString(nullptr), "");
    kv::SetAnsiCodePage(saved);
}

TEST(TextConvert, AppDirectoryIsTheFolderOfTheProgram) {
    CString dir = GetAppDirectory();
    // On Linux this link points to the running program, which gives an answer independent of the
    // function under test.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(dir.ToUtf8(), exe.parent_path().string());
    EXPECT_NE(dir.Right(1), u"/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.ToUtf8()));
}

}  // namespace
