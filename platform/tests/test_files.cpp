/*
 * Exercises Win32-style file functions on a POSIX file system: wildcard matching, folder searches,
 * lookup without regard to letter case, copying, moving and deleting. A fixture gives each test
 * its own temporary folder. Files are set up and inspected through plain POSIX calls and streams
 * with exact paths, while the functions under test get the same paths as wide strings, often in
 * the wrong letter case. That separation lets a test tell which spelling really exists on disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/KvTestSupport.h"

namespace {

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = kvtest::MakeTempDir("kvfiles").string();
        // With an empty root the helpers would build paths such as "/name" and work at the top of
        // the file system, so the test body must not run.
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override { kv::DeleteTreeNoFollow(CString::FromUtf8(root)); }

    std::string P(const std::string& rel) const { return root + "/" + rel; }
    CString W(const std::string& rel) const { return CString::FromUtf8(P(rel)); }
    // The stream is a temporary that closes at the end of the statement, so the contents are on
    // file before the next call looks at them.
    void Write(const std::string& rel, const std::string& content) {
        std::ofstream(P(rel), std::ios::binary) << content;
    }
    // A file that cannot be opened also reads as empty, so an empty result does not prove that the
    // file exists.
    std::string Read(const std::string& rel) {
        std::ifstream in(P(rel), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A failed ASSERT leaves this helper but not the calling test, which carries on with the
    // failure recorded.
    void Mkdir(const std::string& rel) { ASSERT_EQ(::mkdir(P(rel).c_str(), 0777), 0) << rel; }
    // lstat looks at the entry itself, so a link whose target is gone still counts as existing,
    // and the letter case is taken literally.
    bool Exists(const std::string& rel) {
        struct stat st;
        return ::lstat(P(rel).c_str(), &st) == 0;
    }
    // The first call already delivers an entry, hence the loop that stores before it asks for the
    // next. A search that finds nothing returns an empty list without checking the reason.
    std::vector<std::string> FindAll(const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(W(pattern), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.push_back(CString(fd.cFileName).ToUtf8());
        while (FindNextFileW(h, &fd));
        // Read before FindClose, which could replace the last error. Any other code would mean
        // that the search broke off early.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return names;
    }

    std::string root;
};

TEST(FileNamePattern, WildcardRules) {
    // "*.*" also matches names without a dot, and "data.*" matches plain "data" but not
    // "database". For "*x*y" on "axbxcy" the second star has to stretch over "bxc"; with a "z"
    // behind, the final "y" is no longer last and the match fails.
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool match;
    } cases[] = {
        {u"*.kvc", u"case1.kvc", true},
        {u"*.kvc", u"CASE1.KVC", true},
        {u"*.kvc", u"case1.kvc.bak", false},
        {u"*.kvc", u"case1kvc", false},
        {u"*.*", u"README", true},
        {u"*.*", u"a.b.c", true},
        {u"*.*", u".", true},
        {u"*.*", u"..", true},
        {u"*", u"anything.at.all", true},
        {u"data.*", u"data", true},
        {u"data.*", u"DATA.ini", true},
        {u"data.*", u"database", false},
        {u"?.lng", u"a.lng", true},
        {u"?.lng", u"ab.lng", false},
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"*x*y", u"axbxcy", true},
        {u"*x*y", u"axbxcyz", false},
        {u"English.lng", u"english.LNG", true},
        {u"English.lng", u"English.lngx", false},
        {u"语言*", u"语言文件.lng", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::MatchFileNamePattern(c.pattern, c.name), c.match)
            << CString(c.pattern).ToUtf8() << " vs " << CString(c.name).ToUtf8();
}

TEST_F(FilesTest, FinderListsMatchesInNameOrderWithDotEntriesFirst) {
    Write("b.kvc", "12345");
    Write("A.KVC", "");
    Write("c.txt", "");
    Write("README", "");
    Write("-early.kvc", "");
    Mkdir("Sub");
    // Letter case is ignored in the order, or README would come before b.kvc. The dot entries are
    // placed first explicitly, since "-" has a lower code than ".".
    EXPECT_EQ(FindAll("*.*"), (std::vector<std::string>{".", "..", "-early.kvc", "A.KVC", "b.kvc", "c.txt", "README", "Sub"}));
    EXPECT_EQ(FindAll("*.kvc"), (std::vector<std::string>{"-early.kvc", "A.KVC", "b.kvc"}));
    // The folder part is looked up without regard to case too.
    EXPECT_EQ(FindAll("sub/../*.KVC").size(), 3u);
}

TEST_F(FilesTest, FinderReportsAttributesAndSize) {
    // 70000 does not fit in 16 bits, so a size cut to that width would show.
    Write("data.kvc", std::string(70000, 'x'));
    Mkdir("Folder");
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(W("data.kvc"), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CString(fd.cFileName), u"data.kvc");
    EXPECT_EQ(fd.nFileSizeLow, 70000u);
    EXPECT_EQ(fd.nFileSizeHigh, 0u);
    EXPECT_EQ(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    struct stat st;
    ASSERT_EQ(::stat(P("data.kvc").c_str(), &st), 0);
    // File times count in steps of 100 ns while stat reports single nanoseconds, so both sides are
    // reduced to the coarser unit.
    EXPECT_EQ(kv::UnixNsFromFileTime(fd.ftLastWriteTime) / 100, (st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) / 100);
    // A name without wildcards matches one entry, so there is no second.
    EXPECT_FALSE(FindNextFileW(h, &fd));
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h)) << "a closed search must not be closed twice";

    // A folder named without wildcards is found as itself, in its real letter case.
    h = FindFirstFileW(W("folder"), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_NE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(CString(fd.cFileName), u"Folder");
    FindClose(h);
}

TEST_F(FilesTest, FinderFailuresSayWhy) {
    Write("a.txt", "");
    WIN32_FIND_DATAW fd;
    // The folder exists and nothing matches, which is "file not found"; a missing folder below
    // gives "path not found". Callers can tell the two apart through the last error.
    EXPECT_EQ(FindFirstFileW(W("*.kvc"), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(W("missing/*.*"), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(W("b.txt"), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The path ends in a slash and names no entry to search for.
    EXPECT_EQ(FindFirstFileW(W(""), &fd), INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, ResolvePathCaseFindsExistingVariants) {
    Mkdir("Language");
    Write("Language/English.lng", "x");
    // Two folders that differ in case alone need a case-sensitive file system; elsewhere the
    // second Mkdir fails.
    Mkdir("data");
    Mkdir("DATA");
    // Each component is matched in turn, and the rest stays as given once one is missing:
    // "nothing/language" is unchanged although "Language" exists at the top. For "Data" there is
    // no exact match, and "DATA" comes first because capitals have lower codes.
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        {"Language/English.lng", "Language/English.lng"},
        {"language/english.LNG", "Language/English.lng"},
        {"LANGUAGE", "Language"},
        {"language/", "Language/"},
        {"language/new.lng", "Language/new.lng"},     // the missing file keeps its name, the folder is found
        {"nothing/language", "nothing/language"},     // nothing past a missing component is changed
        {"data", "data"},                             // an exact match beats a variant
        {"Data", "DATA"},                             // first variant in code order
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::ResolvePathCase(W(c.given)).ToUtf8(), P(c.expected)) << c.given;
    EXPECT_NE(GetFileAttributesW(W("LANGUAGE/ENGLISH.LNG")), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PathFileExistsW(W("language")));
    EXPECT_FALSE(PathFileExistsW(W("language/chinese.lng")));
}

TEST_F(FilesTest, DeleteTreeRemovesLinksButNotTheirTargets) {
    Mkdir("outside");
    Write("outside/keep.txt", "precious");
    Mkdir("tree");
    Mkdir("tree/sub");
    Mkdir("tree/sub/deeper");
    Write("tree/a.txt", "a");
    Write("tree/sub/deeper/b.txt", "b");
    // A read-only file must not stop the deletion of a tree, although DeleteFileW refuses such a
    // file.
    ASSERT_EQ(::chmod(P("tree/a.txt").c_str(), 0444), 0);
    // Three kinds of link are planted: to a folder, to a file and to nothing. Following the first
    // would delete files outside the tree.
    ASSERT_EQ(::symlink(P("outside").c_str(), P("tree/sub/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(P("outside/keep.txt").c_str(), P("tree/filelink").c_str()), 0);
    ASSERT_EQ(::symlink(P("gone").c_str(), P("tree/dangling").c_str()), 0);

    EXPECT_TRUE(kv::DeleteTreeNoFollow(W("tree")));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_EQ(Read("outside/keep.txt"), "precious");

    // A link given as the top is removed itself, also with a trailing slash.
    ASSERT_EQ(::symlink(P("outside").c_str(), P("top").c_str()), 0);
    // POSIX calls follow a link when its path ends in a slash, so the slash has to be dropped
    // before the entry is examined.
    EXPECT_TRUE(kv::DeleteTreeNoFollow(W("top/")));
    EXPECT_FALSE(Exists("top"));
    EXPECT_EQ(Read("outside/keep.txt"), "precious");

    // A tree that is already gone counts as deleted, while the root folder is refused.
    EXPECT_TRUE(kv::DeleteTreeNoFollow(W("never-there")));
    EXPECT_FALSE(kv::DeleteTreeNoFollow(u"/"));
}

TEST_F(FilesTest, CopyFileHonoursFailIfExistsAndNeverTruncatesItself) {
    Write("src.kvc", "new contents");
    Write("dst.kvc", "old");
    EXPECT_FALSE(CopyFileW(W("src.kvc"), W("dst.kvc"), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(Read("dst.kvc"), "old");
    // The target name resolves to the existing dst.kvc, which is overwritten instead of gaining a
    // twin in other letters.
    EXPECT_TRUE(CopyFileW(W("src.kvc"), W("DST.kvc"), FALSE));
    EXPECT_EQ(Read("dst.kvc"), "new contents");
    EXPECT_FALSE(Exists("DST.kvc"));
    EXPECT_TRUE(CopyFileW(W("SRC.KVC"), W("fresh.kvc"), TRUE));
    EXPECT_EQ(Read("fresh.kvc"), "new contents");

    // Both names lead to the same file. Opening it for writing would empty it before anything was
    // read, so the copy is refused.
    EXPECT_FALSE(CopyFileW(W("src.kvc"), W("Src.kvc"), FALSE));
    EXPECT_EQ(Read("src.kvc"), "new contents");
    EXPECT_FALSE(CopyFileW(W("missing"), W("x"), FALSE));
    // A copy that fails must not leave an empty target behind.
    EXPECT_FALSE(Exists("x"));
    EXPECT_FALSE(CopyFileW(W("src.kvc"), W("nofolder/x"), FALSE));

    // The first entry is the access time and the second the modification time, which the copy has
    // to carry over.
    struct timespec t[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, P("src.kvc").c_str(), t, 0), 0);
    EXPECT_TRUE(CopyFileW(W("src.kvc"), W("timed.kvc"), TRUE));
    struct stat st;
    ASSERT_EQ(::stat(P("timed.kvc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    // No temporary files are left behind.
    EXPECT_EQ(FindAll("*.*").size(), 2u + 4u);
}

TEST_F(FilesTest, CreateDeleteRemoveAndMove) {
    EXPECT_TRUE(CreateDirectoryW(W("Cases")));
    // "cases" collides with "Cases" although the file system would allow both.
    EXPECT_FALSE(CreateDirectoryW(W("cases")));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Just the last component is created; a missing parent is an error.
    EXPECT_FALSE(CreateDirectoryW(W("no/such")));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_NE(GetFileAttributesW(W("cases")) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    Write("Cases/one.kvc", "1");
    EXPECT_FALSE(RemoveDirectoryW(W("cases")));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(DeleteFileW(W("cases")));
    EXPECT_TRUE(Exists("Cases"));

    Write("two.kvc", "2");
    // Moving never replaces an existing file, even when the target is spelled differently.
    EXPECT_FALSE(MoveFileW(W("two.kvc"), W("cases/ONE.kvc")));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Read("Cases/one.kvc"), "1");
    EXPECT_TRUE(MoveFileW(W("two.kvc"), W("cases/two.kvc")));
    EXPECT_EQ(Read("Cases/two.kvc"), "2");
    // The target resolves to the source itself here, so it must not be taken for a file in the
    // way.
    EXPECT_TRUE(MoveFileW(W("cases/two.kvc"), W("cases/TWO.kvc")));  // only the case changes
    EXPECT_EQ(Read("Cases/TWO.kvc"), "2");
    EXPECT_FALSE(Exists("Cases/two.kvc"));

    // Read-only files are reported so and neither deleted nor overwritten.
    ASSERT_EQ(::chmod(P("Cases/one.kvc").c_str(), 0444), 0);
    EXPECT_NE(GetFileAttributesW(W("cases/one.kvc")) & FILE_ATTRIBUTE_READONLY, 0u);
    // POSIX lets a read-only file be unlinked if its folder is writable, so this refusal depends
    // on a check of the file's own mode.
    EXPECT_FALSE(DeleteFileW(W("cases/one.kvc")));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CopyFileW(W("Cases/TWO.kvc"), W("cases/one.kvc"), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Read("Cases/one.kvc"), "1");
    // Write permission is given back so that the deletion below can succeed.
    ASSERT_EQ(::chmod(P("Cases/one.kvc").c_str(), 0644), 0);
    EXPECT_EQ(GetFileAttributesW(W("cases/one.kvc")) & FILE_ATTRIBUTE_READONLY, 0u);

    EXPECT_TRUE(DeleteFileW(W("CASES/one.KVC")));
    EXPECT_FALSE(DeleteFileW(W("cases/one.kvc")));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // A link to a folder is removed as a link; the folder stays.
    Mkdir("target");
    Write("target/t.txt", "t");
    ASSERT_EQ(::symlink(P("target").c_str(), P("link").c_str()), 0);
    EXPECT_NE(GetFileAttributesW(W("link")) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // rmdir does not accept a link, so a link to a folder has to be recognised and unlinked
    // instead.
    EXPECT_TRUE(RemoveDirectoryW(W("link")));
    EXPECT_FALSE(Exists("link"));
    EXPECT_EQ(Read("target/t.txt"), "t");
    EXPECT_TRUE(DeleteFileW(W("target/t.txt")));
    EXPECT_TRUE(RemoveDirectoryW(W("TARGET")));
    EXPECT_FALSE(Exists("target"));
}

TEST(ApplicationFile, IsTheRunningTestProgram) {
    CString exe = kv::ApplicationFilePath();
    ASSERT_FALSE(exe.IsEmpty());
    EXPECT_EQ(exe.Left(1), u"/");
    // Ties the test to the name of the built program; renaming the executable means changing this
    // text.
    EXPECT_EQ(exe.Mid(exe.ReverseFind(u'/') + 1), u"platform_tests");
    char16_t buf[MAX_PATH] = {};
    // The returned length leaves out the NUL, and the path must be shorter than MAX_PATH for the
    // comparison to hold.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buf, MAX_PATH), static_cast<DWORD>(exe.GetLength()));
    EXPECT_EQ(CString(buf), exe);
    // Five units leave room for four characters and the NUL; the path is cut and the shortened
    // length returned.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 5), 4u);
    EXPECT_EQ(CString(buf), exe.Left(4));
}

}  // namespace
