// What the case lists read: the newest cases of a crowded folder, and only the
// header of a long case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "casefile/CaseIni.h"
#include "casefile/CaseList.h"
#include "casefile/tests/CaseTestUtil.h"

using casetest::ScratchDir;

namespace {

void SetMtime(const CString& path, long long seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.ToUtf8().c_str(), times, 0), 0);
}

std::vector<std::string> Names(const std::vector<CString>& paths) {
    std::vector<std::string> out;
    for (const CString& p : paths) out.push_back(p.Mid(p.ReverseFind(u'/') + 1).ToUtf8());
    return out;
}

}  // namespace

// Over the cap, the most recently written cases are kept (in the finder's
// order); under it, every case; folders are no cases.
TEST(CaseList, ACrowdedFolderKeepsItsNewestCases) {
    ScratchDir dir;
    // Names and times disagree on purpose: "a" is the newest, "j" the oldest.
    const std::string names = "abcdefghij";
    for (size_t i = 0; i < names.size(); ++i) {
        const CString path = dir.File(std::string(1, names[i]) + ".kvc");
        casetest::WriteBytes(path, "[PATIENT DATA]\r\n");
        SetMtime(path, static_cast<long long>(time(nullptr)) - 3600 - static_cast<long long>(i) * 60);
    }
    std::filesystem::create_directory(dir.path() / "folder.kvc");
    const CString pattern = dir.File("*.kvc");

    size_t total = 0;
    EXPECT_EQ(Names(ListCaseFiles(pattern, 4, &total)), (std::vector<std::string>{"a.kvc", "b.kvc", "c.kvc", "d.kvc"}));
    EXPECT_EQ(total, 10u);
    // A case written now joins the list although its name sorts last.
    const CString fresh = dir.File("z.kvc");
    casetest::WriteBytes(fresh, "[PATIENT DATA]\r\n");
    EXPECT_EQ(Names(ListCaseFiles(pattern, 4, &total)), (std::vector<std::string>{"a.kvc", "b.kvc", "c.kvc", "z.kvc"}));
    EXPECT_EQ(total, 11u);
    EXPECT_EQ(ListCaseFiles(pattern, 100, &total).size(), 11u);
    EXPECT_TRUE(ListCaseFiles(dir.File("none/*.kvc"), 4, &total).empty());
    EXPECT_EQ(total, 0u);
}

// A header reader of a long case reads its top only, yet finds every key:
// one below the readings comes from a read of the whole file.
TEST(CaseList, HeaderReadsFindEveryKeyOfALongCase) {
    ScratchDir dir;
    std::string text = "[PATIENT DATA]\r\nName=Wang\r\nID=77\r\nTest Count=1\r\n[TEST 1]\r\nYearBegin=2026\r\n";
    for (int i = 1; i <= 4000; ++i) text += std::to_string(i) + "=07EA0307151E0000780050005D00480000000000000\r\n";
    text += "TestEndDate=8/3/2026 2:00\r\n";
    const CString path = dir.File("long.kvc");
    casetest::WriteBytes(path, text);
    ASSERT_GT(text.size(), 100000u);

    kv::ProfileSnapshot head(path, 4096);
    EXPECT_FALSE(head.Whole());
    std::u16string_view v;
    EXPECT_TRUE(head.Find(u"PATIENT DATA", u"Name", v));
    EXPECT_FALSE(head.Find(u"TEST 1", u"TestEndDate", v));
    EXPECT_FALSE(head.Find(u"TEST 1", u"4000", v));

    const CCaseIni ini(path, CCaseIni::HeaderFirst{});
    EXPECT_EQ(ini.Get(u"PATIENT DATA", u"Name", u""), CString(u"Wang"));
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"YearBegin", 0), 2026);
    EXPECT_EQ(ini.Get(u"TEST 1", u"TestEndDate", u""), CString(u"8/3/2026 2:00"));
    EXPECT_FALSE(ini.Has(u"TEST 1", u"Missing"));

    // A cut never leaves half a line as a value.
    kv::ProfileSnapshot cut(path, 4096 + 17);
    ASSERT_TRUE(cut.Find(u"TEST 1", u"1", v));
    EXPECT_EQ(v.size(), 43u);
    for (int i = 1; i <= 4000; ++i) {
        const std::u16string key = CString::FromUtf8(std::to_string(i)).GetString();
        if (!cut.Find(u"TEST 1", key.c_str(), v)) break;
        EXPECT_EQ(v.size(), 43u) << i;
    }
}

// UTF-16 case files are cut at a whole line as well.
TEST(CaseList, HeaderReadsOfAUtf16Case) {
    ScratchDir dir;
    std::u16string text = u"[PATIENT DATA]\r\nName=李\r\n[TEST 1]\r\n";
    for (int i = 1; i <= 300; ++i) text += CString::FromUtf8(std::to_string(i)).GetString() + std::u16string(u"=ABCDEFGH\r\n");
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    const CString path = dir.File("wide.kvc");
    casetest::WriteBytes(path, bytes);
    kv::ProfileSnapshot head(path, 301);  // odd on purpose
    std::u16string_view v;
    ASSERT_TRUE(head.Find(u"PATIENT DATA", u"Name", v));
    EXPECT_EQ(v, u"李");
    for (int i = 1; i <= 300; ++i) {
        const std::u16string key = CString::FromUtf8(std::to_string(i)).GetString();
        if (!head.Find(u"TEST 1", key.c_str(), v)) break;
        EXPECT_EQ(v, u"ABCDEFGH") << i;
    }
}
