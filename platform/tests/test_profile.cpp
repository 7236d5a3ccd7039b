/*
 * Tests reading, listing and writing INI files against real files in a temporary directory. A test
 * usually puts down raw bytes, calls the API, then compares the answer or the file's bytes, which
 * pins down encoding, line ends and the order of lines. The ANSI code page is shared state, fixed
 * for each test and restored afterwards. Later tests cover replacement of the file as a whole,
 * changes made from outside, batches, threads and snapshots, and the last one holds the index to
 * the answers of the general functions.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/tests/ProfileTestUtil.h"

namespace {

// Path gives a file name in the form the profile functions take, Native the form for system calls,
// both for the same temporary directory.
class Profile : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_savedCp = kv::GetAnsiCodePage();
        // A fixed page makes the bytes expected in 8-bit files independent of whatever was set
        // before.
        kv::SetAnsiCodePage(1252);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the page is restored while the base fixture is
        // still up.
        kv::SetAnsiCodePage(m_savedCp);
        TempDirTest::TearDown();
    }
    std::u16string Get(const char16_t* sec, const char16_t* key, const char16_t* def = u"<none>", DWORD size = 256) {
        // Filled with a character other than NUL, so that a place the call did not write cannot
        // pass for a terminator.
        std::u16string buf(size, u'\x1');
        DWORD n = GetPrivateProfileStringW(sec, key, def, buf.data(), size, Path("a.ini"));
        // The returned count leaves out the terminator, so cutting there gives exactly the value.
        return buf.substr(0, n);
    }
    // A list as the call returns it: the names, each with its NUL; the closing NUL is checked.
    std::u16string List(const char16_t* sec, DWORD size, DWORD* ret = nullptr) {
        std::u16string buf(size, u'\x1');
        DWORD n = GetPrivateProfileStringW(sec, nullptr, u"", buf.data(), size, Path("a.ini"));
        if (ret) *ret = n;
        // The count covers each name with its NUL but not the closing one, which therefore sits at
        // index n.
        EXPECT_EQ(buf[n], u'\0');
        return buf.substr(0, n);
    }
    // Null has a meaning here and is passed on: a null value deletes the key, a null key deletes
    // the whole section.
    BOOL Put(const char16_t* sec, const char16_t* key, const char16_t* value) {
        return WritePrivateProfileStringW(sec, key, value, Path("a.ini"));
    }
    UINT m_savedCp = 1252;
};

TEST_F(Profile, LooksUpValuesWithoutRegardToCase) {
    WriteRaw("a.ini", "[Patient Data]\r\nName = Li Lei \r\n;Hidden=1\r\nEmpty=\r\n\r\n[Other]\r\nname=2\n");
    // Blanks around the name and the value are dropped: "Name = Li Lei " gives "Li Lei", with the
    // blank inside kept.
    EXPECT_EQ(Get(u"patient data", u"NAME"), u"Li Lei");
    EXPECT_EQ(Get(u"PATIENT DATA", u"name"), u"Li Lei");
    EXPECT_EQ(Get(u"Other", u"Name"), u"2");  // a bare LF ends a line too
    // A key with nothing after the equals sign exists, so the default is not used.
    EXPECT_EQ(Get(u"Patient Data", u"Empty"), u"");
    EXPECT_EQ(Get(u"Patient Data", u"Hidden"), u"<none>");  // comment
    EXPECT_EQ(Get(u"Patient Data", u"Missing"), u"<none>");
    EXPECT_EQ(Get(u"No Section", u"Name"), u"<none>");
    // A null default acts as an empty one.
    EXPECT_EQ(Get(u"No Section", u"Name", nullptr), u"");
    std::u16string buf(8, u'x');
    EXPECT_EQ(GetPrivateProfileStringW(u"a", u"b", u"dflt", buf.data(), 8, Path("missing.ini")), 4u);
    // The length 5 is spelled out to take in the NUL, which the count of 4 above leaves out.
    EXPECT_EQ(buf.substr(0, 5), std::u16string(u"dflt\0", 5));
    EXPECT_FALSE(std::filesystem::exists(Native("missing.ini")));  // reading creates nothing
}

TEST_F(Profile, ListsSectionsAndKeysAsDoubleNulTerminatedRuns) {
    WriteRaw("a.ini", "[Alpha]\r\nk1=1\r\nK2=2\r\n[Beta]\r\n[alpha]\r\nk3=3\r\n");
    DWORD n = 0;
    // A second [alpha] is the same section name: listed once, its keys unseen.
    EXPECT_EQ(List(nullptr, 64, &n), std::u16string(u"Alpha\0Beta\0", 11));
    // Alpha with its NUL is 6 characters and Beta with its NUL 5, together 11.
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(List(u"ALPHA", 64, &n), std::u16string(u"k1\0K2\0", 6));
    EXPECT_EQ(n, 6u);
    // An existing section without keys and a section that is missing give the same empty list; the
    // count does not tell them apart.
    EXPECT_EQ(List(u"Beta", 64, &n), u"");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(List(u"Gamma", 64, &n), u"");
    EXPECT_EQ(n, 0u);
}

TEST_F(Profile, CutsListsAndValuesThatDoNotFit) {
    WriteRaw("a.ini", "[Alpha]\r\nv=abcdef\r\n[Beta]\r\n");
    struct Case {
        DWORD size;
        std::u16string expect;  // the buffer up to and including the closing NULs
        DWORD ret;
    };
    // A list that does not fit is cut to leave room for two NULs, and the count is then the size
    // minus 2. Size 11 keeps nine characters, "Alpha", its NUL and "Bet", and returns 9. At size 7
    // the five letters of Alpha are followed by the two closing NULs, so 5 comes back and not 6.
    const Case lists[] = {
        {12, std::u16string(u"Alpha\0Beta\0\0", 12), 11},  // fits exactly
        {11, std::u16string(u"Alpha\0Bet\0\0", 11), 9},
        {7, std::u16string(u"Alpha\0\0", 7), 5},
        {6, std::u16string(u"Alph\0\0", 6), 4},
        {2, std::u16string(u"\0\0", 2), 0},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.size);
        std::u16string buf(c.size, u'\x1');
        EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", buf.data(), c.size, Path("a.ini")), c.ret);
        // The whole buffer is compared, so a filler character left over would show up as well.
        EXPECT_EQ(buf, c.expect);
    }
    // A single value needs one NUL, so a cut one returns the size minus 1: size 6 holds "abcde"
    // and gives 5. Size 1 has room for the NUL alone.
    const Case values[] = {
        {7, std::u16string(u"abcdef\0", 7), 6},
        {6, std::u16string(u"abcde\0", 6), 5},
        {1, std::u16string(u"\0", 1), 0},
    };
    for (const auto& c : values) {
        SCOPED_TRACE(c.size);
        std::u16string buf(c.size, u'\x1');
        EXPECT_EQ(GetPrivateProfileStringW(u"Alpha", u"v", u"", buf.data(), c.size, Path("a.ini")), c.ret);
        EXPECT_EQ(buf, c.expect);
    }
}

TEST_F(Profile, AppendsKeysToTheirSectionAndSectionsToTheFile) {
    WriteRaw("a.ini", "; settings\r\n[A]\r\nk1=1\r\n\r\n[B]\r\nx = 1\r\n");
    // The new key goes behind the section's last key and ahead of the blank line, so the gap
    // before [B] stays where it was.
    EXPECT_TRUE(Put(u"a", u"k2", u"2"));
    EXPECT_TRUE(Put(u"C", u"y", u"3"));
    EXPECT_TRUE(Put(u"A", u"K1", u"9"));  // existing key keeps its spelling
    // Lines that were not written to keep their bytes: the comment survives and "x = 1" keeps its
    // blanks, while written lines have none around the equals sign. The new section gets no blank
    // line before it.
    EXPECT_EQ(ReadRaw("a.ini"), "; settings\r\n[A]\r\nk1=9\r\nk2=2\r\n\r\n[B]\r\nx = 1\r\n[C]\r\ny=3\r\n");
    EXPECT_EQ(Get(u"c", u"Y"), u"3");
}

TEST_F(Profile, DeletesKeysAndSections) {
    WriteRaw("a.ini", "[A]\r\nk1=1\r\nk2=2\r\nk3=3\r\n[B]\r\nx=1\r\n[C]\r\nz=1\r\n");
    // The name is matched without regard to case when deleting, too.
    EXPECT_TRUE(Put(u"a", u"K2", nullptr));
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk1=1\r\nk3=3\r\n[B]\r\nx=1\r\n[C]\r\nz=1\r\n");
    EXPECT_TRUE(Put(u"b", nullptr, nullptr));
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk1=1\r\nk3=3\r\n[C]\r\nz=1\r\n");
    EXPECT_EQ(Get(u"B", u"x"), u"<none>");
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_TRUE(Put(u"A", u"nothing", nullptr));
    EXPECT_TRUE(Put(u"Nothing", nullptr, nullptr));
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk1=1\r\nk3=3\r\n[C]\r\nz=1\r\n");
    // A section deleted and written again comes back at the end of the file.
    EXPECT_TRUE(Put(u"A", u"k9", u"9"));
    EXPECT_TRUE(Put(u"A", nullptr, nullptr));
    // [A] stood first in the file, but its place went with it, so this write adds a new section
    // behind [C].
    EXPECT_TRUE(Put(u"A", u"new", u"1"));
    EXPECT_EQ(ReadRaw("a.ini"), "[C]\r\nz=1\r\n[A]\r\nnew=1\r\n");
}

TEST_F(Profile, RefusesWritesThatWouldChangeTheFileStructure) {
    WriteRaw("a.ini", "[A]\r\nk=1\r\n");
    // Most of these would read back as something else. A line break in a value starts a line of
    // its own, such as "[B]" or "k2=2"; a "]" ends the section name early; an "=" splits the key;
    // a key starting with "[" or ";" looks like a header or a comment. The last row shows that
    // names are checked for deletions as well.
    const struct {
        const char16_t *sec, *key, *value;
    } bad[] = {
        {nullptr, u"k", u"v"},       {u"A", u"k", u"one\r\n[B]"}, {u"A", u"k", u"one\nk2=2"},
        {u"A", u"k", u"x\ry"},       {u"A\n", u"k", u"v"},         {u"A]x", u"k", u"v"},
        {u"A", u"k=2", u"v"},        {u"A", u"[B]", u"v"},         {u"A", u";k", u"v"},
        {u"A", u"k\r", nullptr},
    };
    for (const auto& b : bad) EXPECT_FALSE(Put(b.sec, b.key, b.value));
    // Compared once after the whole list, so a single refused write that still touched the file
    // would be noticed.
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk=1\r\n");
}

TEST_F(Profile, NewFilesAreAnsiAndUtf16FilesStayUtf16) {
    EXPECT_TRUE(Put(u"Patient", u"Name", u"José"));
    // In page 1252 the accented letter is the single byte E9.
    EXPECT_EQ(ReadRaw("a.ini"), "[Patient]\r\nName=Jos\xE9\r\n");
    // Page 936 uses two bytes for each of these characters, so the name takes four bytes in the
    // file and still reads back as 2 characters.
    kv::SetAnsiCodePage(936);
    WritePrivateProfileStringW(u"Patient", u"Name", u"张三", Path("b.ini"));
    EXPECT_EQ(ReadRaw("b.ini"), "[Patient]\r\nName=\xD5\xC5\xC8\xFD\r\n");
    std::u16string buf(16, u'\0');
    EXPECT_EQ(GetPrivateProfileStringW(u"patient", u"name", u"", buf.data(), 16, Path("b.ini")), 2u);
    EXPECT_EQ(buf.substr(0, 2), u"张三");
    // Characters the ANSI page lacks are lost as "?" in 8-bit files.
    kv::SetAnsiCodePage(1252);
    WritePrivateProfileStringW(u"Patient", u"Name", u"张三", Path("c.ini"));
    EXPECT_EQ(ReadRaw("c.ini"), "[Patient]\r\nName=??\r\n");

    // UTF-16LE with a BOM: read as such, written back as such.
    std::string utf16 = "\xFF\xFE";
    // Little-endian: the low byte goes first, so U+8840 is stored as 40 88.
    for (char16_t c : std::u16string(u"[Global Setting]\r\nIDS_X=血压\r\n")) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    WriteRaw("u.lng", utf16);
    EXPECT_EQ(GetPrivateProfileStringW(u"Global Setting", u"IDS_X", u"", buf.data(), 16, Path("u.lng")), 2u);
    EXPECT_EQ(buf.substr(0, 2), u"血压");
    // The second character is missing from page 1252, which is still set. It would turn into "?"
    // in an 8-bit file, so its survival shows that the page is not involved here.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Global Setting", u"IDS_Y", u"é血", Path("u.lng")));
    // The old bytes stay as they are and one line follows them; the BOM is not repeated.
    std::string expect = utf16;
    for (char16_t c : std::u16string(u"IDS_Y=é血\r\n")) {
        expect.push_back(static_cast<char>(c & 0xFF));
        expect.push_back(static_cast<char>(c >> 8));
    }
    EXPECT_EQ(ReadRaw("u.lng"), expect);
}

TEST_F(Profile, ReplacesFilesAtomicallyKeepingModeAndLinks) {
    WriteRaw("a.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(chmod(Native("a.ini").c_str(), 0640), 0);
    // A reader holding the old file keeps seeing it whole: the file is replaced,
    // not rewritten in place.
    int oldFd = open(Native("a.ini").c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    // The value gets one character longer each time, so no write repeats the one before it and
    // each has something to store.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Put(u"A", u"k", std::u16string(u"v" + std::u16string(i, u'x')).c_str()));
    struct stat old {};
    ASSERT_EQ(fstat(oldFd, &old), 0);
    // No name leads to the old inode any more; it lives on through the open descriptor alone.
    EXPECT_EQ(old.st_nlink, 0u);
    char oldText[32] = {};
    // Two lines of five bytes each, the CR and LF included.
    EXPECT_EQ(pread(oldFd, oldText, sizeof oldText, 0), 10);
    EXPECT_STREQ(oldText, "[A]\r\nk=1\r\n");
    close(oldFd);
    struct stat after {};
    ASSERT_EQ(stat(Native("a.ini").c_str(), &after), 0);
    // The mask drops the file type bits and leaves the permissions, which a newly created file
    // would not have by itself.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind

    // A link stays a link; its target gets the new content.
    std::filesystem::create_symlink(Native("a.ini"), Native("link.ini"));
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"via link", Path("link.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(Native("link.ini")));
    // Read by the target's own name, which shows that the text went through the link and not into
    // a file in its place.
    EXPECT_EQ(Get(u"A", u"k"), u"via link");

    // A folder that does not exist: the write fails and leaves nothing.
    EXPECT_FALSE(WritePrivateProfileStringW(u"A", u"k", u"v", Path("nodir/x.ini")));
    // The two entries are a.ini and the link.
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(Profile, NoticesChangesMadeBehindItsBack) {
    WriteRaw("a.ini", "[A]\r\nk=1\r\n");
    EXPECT_EQ(Get(u"A", u"k"), u"1");
    // Same size, same inode, rewritten in place with a different time.
    WriteRaw("a.ini", "[A]\r\nk=2\r\n");
    // The access time is left alone and the modification time set to a fixed moment. Two quick
    // writes could otherwise carry the same time stamp and leave nothing to tell them apart by.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
    ASSERT_EQ(utimensat(AT_FDCWD, Native("a.ini").c_str(), times, 0), 0);
    EXPECT_EQ(Get(u"A", u"k"), u"2");
    // Replaced by another file.
    WriteRaw("b.ini", "[A]\r\nk=3\r\n");
    // This time the name leads to a different inode.
    std::filesystem::rename(Native("b.ini"), Native("a.ini"));
    EXPECT_EQ(Get(u"A", u"k"), u"3");
    std::filesystem::remove(Native("a.ini"));
    // Once the file is gone, contents read earlier must not be served any longer.
    EXPECT_EQ(Get(u"A", u"k"), u"<none>");
}

TEST_F(Profile, ReadsLeadingDecimalNumbers) {
    WriteRaw("a.ini", "[N]\r\na=42\r\nb= -7 mmHg\r\nc=abc\r\nd=\r\ne=+5\r\nf=4294967295\r\ng=99999999999\r\n");
    // Reading stops at the first character that is not part of the number, so " -7 mmHg" gives -7.
    // A key that exists without a number gives 0; the default 77 is for a missing key. 4294967295
    // has all 32 bits set and is -1 as an int. 99999999999 is held at that same maximum; cut to
    // its low 32 bits it would be 1215752191.
    const struct {
        const char16_t* key;
        int expect;
    } cases[] = {{u"a", 42}, {u"b", -7}, {u"c", 0}, {u"d", 0}, {u"e", 5}, {u"f", -1}, {u"g", -1}, {u"missing", 77}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"n", c.key, 77, Path("a.ini"))), c.expect) << (char)c.key[0];
}

TEST_F(Profile, BatchWritesEverythingInOneRewrite) {
    WriteRaw("a.ini", "[Old]\r\nx=1\r\n[Keep]\r\ny=2\r\n");
    // The inode number serves as proof below: replacing the file would change it.
    struct stat before {};
    ASSERT_EQ(stat(Native("a.ini").c_str(), &before), 0);
    {
        kv::ProfileBatch batch(Path("a.ini"));
        for (int i = 0; i < 500; ++i) {
            std::u16string key = u"K" + kv::Utf8ToUtf16(std::to_string(i));
            ASSERT_TRUE(batch.Write(u"TEST 1", key.c_str(), u"v"));
        }
        // Changes apply in the order they were queued, so this deletion undoes the K7 written in
        // the loop.
        EXPECT_TRUE(batch.Write(u"TEST 1", u"K7", nullptr));
        EXPECT_TRUE(batch.Write(u"Old", nullptr, nullptr));
        EXPECT_FALSE(batch.Write(u"TEST 1", u"bad", u"a\nb"));
        // 500 keys and two deletions; the refused write is not queued.
        EXPECT_EQ(batch.Pending(), 502u);
        EXPECT_EQ(Get(u"TEST 1", u"K1"), u"<none>");  // nothing written before Commit
        struct stat mid {};
        ASSERT_EQ(stat(Native("a.ini").c_str(), &mid), 0);
        EXPECT_EQ(mid.st_ino, before.st_ino);
        EXPECT_TRUE(batch.Commit());
        EXPECT_EQ(batch.Pending(), 0u);
    }
    EXPECT_EQ(Get(u"TEST 1", u"K499"), u"v");
    EXPECT_EQ(Get(u"TEST 1", u"K7"), u"<none>");
    EXPECT_EQ(Get(u"Old", u"x"), u"<none>");
    EXPECT_EQ(Get(u"Keep", u"y"), u"2");
    // Searching backwards from position 0 can match there alone, so this asks whether the file
    // begins with the text. With [Old] gone, [Keep] comes first and the new section follows, its
    // keys in the order they were queued.
    EXPECT_EQ(ReadRaw("a.ini").rfind("[Keep]\r\ny=2\r\n[TEST 1]\r\nK0=v\r\nK1=v\r\n", 0), 0u);

    // A batch dropped without Commit still writes what it holds.
    { kv::ProfileBatch(Path("a.ini")).Write(u"Late", u"k", u"1"); }
    EXPECT_EQ(Get(u"Late", u"k"), u"1");
    kv::ProfileBatch bad(Path("nodir/a.ini"));
    bad.Write(u"A", u"k", u"v");
    // The missing folder comes to light here, when the file is to be written.
    EXPECT_FALSE(bad.Commit());
}

// Each write has to carry over all the other keys in the file. Two threads starting from the same
// old contents would drop each other's keys, so all 200 must be there at the end.
TEST_F(Profile, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 4, kKeys = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kKeys; ++i) {
                // The thread number in the key keeps the threads from writing the same one.
                std::u16string key = kv::Utf8ToUtf16("t" + std::to_string(t) + "k" + std::to_string(i));
                WritePrivateProfileStringW(u"S", key.c_str(), u"1", Path("a.ini"));
                // The read is there to mix look-ups with the writes; its result is not checked.
                char16_t buf[4];
                GetPrivateProfileStringW(u"S", key.c_str(), u"", buf, 4, Path("a.ini"));
            }
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i) {
            std::u16string key = kv::Utf8ToUtf16("t" + std::to_string(t) + "k" + std::to_string(i));
            EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(u"S", key.c_str(), 0, Path("a.ini"))), 1);
        }
}

}  // namespace

namespace {

// A snapshot answers from the state it was made of, whatever is written later,
// and a write never alters the state a snapshot holds.
TEST_F(Profile, SnapshotsKeepTheStateTheyWereMadeOf) {
    WriteRaw("a.ini", "[TEST 1]\r\n Count = 2 \r\n1=A\r\n");
    kv::ProfileSnapshot snap(Path("a.ini"));
    ASSERT_TRUE(snap.Readable());
    std::u16string_view v;
    ASSERT_TRUE(snap.Find(u"test 1", u"COUNT", v));
    EXPECT_EQ(v, u"2");
    EXPECT_TRUE(Put(u"TEST 1", u"Count", u"3"));
    EXPECT_TRUE(Put(u"TEST 1", u"2", u"B"));
    ASSERT_TRUE(snap.Find(u"TEST 1", u"Count", v));
    EXPECT_EQ(v, u"2");
    // A key added after the snapshot was made stays unknown to it.
    EXPECT_FALSE(snap.Find(u"TEST 1", u"2", v));
    EXPECT_EQ(Get(u"TEST 1", u"Count"), u"3");
    // The view is copied into a string within the same expression, while the temporary snapshot is
    // still alive.
    EXPECT_EQ(kv::ProfileSnapshot(Path("a.ini")).Find(u"TEST 1", u"2", v) ? std::u16string(v) : u"", u"B");
    EXPECT_FALSE(kv::ProfileSnapshot(Path("missing.ini")).Find(u"A", u"k", v));
    // A missing file counts as an empty one, not as one that cannot be read.
    EXPECT_TRUE(kv::ProfileSnapshot(Path("missing.ini")).Readable());
}

// A write that changes nothing leaves the file as it is (same inode, same time).
TEST_F(Profile, AWriteThatChangesNothingDoesNotRewriteTheFile) {
    WriteRaw("a.ini", "[A]\r\nk=1\r\n");
    struct stat before {}, after {};
    ASSERT_EQ(stat(Native("a.ini").c_str(), &before), 0);
    EXPECT_TRUE(Put(u"A", u"k", u"1"));
    EXPECT_TRUE(Put(u"A", u"gone", nullptr));
    EXPECT_TRUE(Put(u"Nothing", nullptr, nullptr));
    ASSERT_EQ(stat(Native("a.ini").c_str(), &after), 0);
    // A replaced file would show in the inode, one rewritten in place in the time.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk=1\r\n");
}

// A write that cannot land changes nothing that later reads see. The file-size
// limit makes the write fail for root as well.
TEST_F(Profile, AFailedWriteLeavesReadsTrueToTheFile) {
    WriteRaw("a.ini", "[A]\r\nk=1\r\n");
    EXPECT_EQ(Get(u"A", u"k"), u"1");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves
    // the write to fail with an error.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Room for the present 10 bytes but not for a value of 200 characters.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BOOL wrote = Put(u"A", u"k", std::u16string(200, u'x').c_str());
    // The limit covers the whole process, so it is lifted before anything is checked or printed.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    // The new value must not linger in memory when it did not reach the file.
    EXPECT_EQ(Get(u"A", u"k"), u"1");
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk=1\r\n");
    EXPECT_EQ(EntryCount(), 1u);  // no temporary left behind
}

TEST_F(Profile, FindsFilesSpelledInAnotherCase) {
    std::filesystem::create_directory(Native("Language"));
    WriteRaw("Language/English.lng", "[Global Setting]\r\nIDS_SYS_ERROR=System error\r\n");
    std::u16string buf(32, u'\0');
    // Both the folder and the file name differ in case from what is on disk.
    CString other = Path("language/ENGLISH.lng");
    EXPECT_EQ(GetPrivateProfileStringW(u"Global Setting", u"IDS_SYS_ERROR", u"", buf.data(), 32, other), 12u);
    EXPECT_EQ(buf.substr(0, 12), u"System error");
    EXPECT_TRUE(WritePrivateProfileStringW(u"Global Setting", u"IDS_MINS", u"min", other));
    EXPECT_EQ(ReadRaw("Language/English.lng"), "[Global Setting]\r\nIDS_SYS_ERROR=System error\r\nIDS_MINS=min\r\n");
    // Still just the one folder: no second one was made in the other spelling.
    EXPECT_EQ(EntryCount(), 1u);
    // A new file goes into the existing folder of another spelling.
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"1", Path("LANGUAGE/new.lng")));
    EXPECT_EQ(ReadRaw("Language/new.lng"), "[A]\r\nk=1\r\n");
}

}  // namespace

namespace {

TEST_F(Profile, NeverReplacesAFileItCannotRead) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteRaw("a.ini", "[A]\r\nk=1\r\nother=2\r\n");
    ASSERT_EQ(chmod(Native("a.ini").c_str(), 0200), 0);  // write-only
    EXPECT_EQ(Get(u"A", u"k"), u"<none>");
    // Rewriting needs the present contents. Going ahead without them would lose other=2.
    EXPECT_FALSE(Put(u"A", u"k", u"3"));
    // The mode is put back so that the test itself can read the file.
    ASSERT_EQ(chmod(Native("a.ini").c_str(), 0600), 0);
    EXPECT_EQ(ReadRaw("a.ini"), "[A]\r\nk=1\r\nother=2\r\n");
}


// A literal's bytes, NULs inside included.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's own terminator, which is not part of the data.
    return std::string(s, N - 1);
}

// The flat index answers every look-up as the general engine does: each
// section and key the file names (as the engine lists them, and in other
// letter case and with blanks), and names it does not hold.
TEST_F(Profile, IndexAnswersAsTheEngine) {
    // Each entry has some odd shape: keys ahead of a header, repeated sections and keys, blanks
    // within and around names, unclosed or empty brackets, lone CRs, UTF-8 and UTF-16LE marks, a
    // NUL inside a value. No results are written down here, since the general functions supply
    // them.
    const std::vector<std::string> files = {
        "",
        "k=v\r\n",
        "[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\nnew=4\r\n",
        "  [ Sec One ]  \r\n  key one  =  value one  \r\n;k=comment\r\n\tt\t=\tx\t\r\nnoequals\r\n=empty name\r\n",
        "[open\nk=1\n[x]y]\nk=2\n[]\nk=3\n[\xC4rzte]\n\xC4=\xE4\n",
        "[A]\rk=1\r[B]\r\nk=2",
        "\xEF\xBB\xBF[U]\nname=\xC3\xBC\xE2\x82\xAC\n[\xC3\x9C]\nk=1\n",
        Bytes("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x20\x20\n\0"),
        Bytes("[N]\nk=a\0b\nz=1\n"),
        "[A]\nk=a=b\n[B]\n k = \n[C]\n[A]\nlate=1\n",
        "[S]\n1=a\n1=b\nC1=c\n2=d\nc1=e\n[T]\n2=f\n3=g\n[S]\n3=h\n",
    };
    int n = 0;
    for (const std::string& bytes : files) {
        // A new name for each entry, so no look-up can be answered from the previous file's
        // contents.
        const std::string name = "i" + std::to_string(n++) + ".ini";
        WriteRaw(name, bytes);
        const CString path = Path(name);
        const kv::ProfileIndex index(path);
        ASSERT_TRUE(index.Readable());
        // The default serves as a marker for "not found". Its leading control character keeps it
        // apart from the values in the files above.
        auto engine = [&](const char16_t* s, const char16_t* k, std::u16string& out) {
            std::u16string buf(4096, u'\0');
            const DWORD got = GetPrivateProfileStringW(s, k, u"\x1missing", buf.data(), 4096, path);
            out = buf.substr(0, got);
            return out != u"\x1missing";
        };
        auto names = [&](const char16_t* s) {
            std::u16string buf(4096, u'\0');
            const DWORD got = GetPrivateProfileStringW(s, nullptr, u"", buf.data(), 4096, path);
            std::vector<std::u16string> out;
            // Each name runs up to its NUL and the next starts behind it: for "A" and "B" the
            // count is 4, and p goes 0, 2, 4 and stops.
            for (size_t p = 0; p < got;) {
                const size_t e = buf.find(u'\0', p);
                out.push_back(buf.substr(p, e - p));
                p = e + 1;
            }
            return out;
        };
        std::vector<std::u16string> sections = names(nullptr);
        // Also gives the empty file, which lists no section, something to be asked for.
        sections.push_back(u"missing");
        for (const std::u16string& s : sections) {
            std::vector<std::u16string> keys = names(s.c_str());
            keys.push_back(u"missing");
            // Declared outside the loops below so that the hint carries over from key to key and
            // from one spelling to the next.
            std::size_t near = 0;
            // The name as listed, with blanks around it, and in upper case; the keys below get the
            // same treatment with lower case.
            for (const std::u16string& sec : {s, u" " + s + u"\t", CString(s).MakeUpper().str()}) {
                for (const std::u16string& k : keys) {
                    for (const std::u16string& key : {k, u"\t" + k + u" ", CString(k).MakeLower().str()}) {
                        // n has already moved on to the next file, hence the minus 1.
                        SCOPED_TRACE("file " + std::to_string(n - 1) + " [" + CString(sec).ToUtf8() + "] " +
                                     CString(key).ToUtf8());
                        std::u16string want;
                        std::u16string_view got;
                        const bool has = engine(sec.c_str(), key.c_str(), want);
                        // A wrong answer ends the test here, before the view is looked at.
                        ASSERT_EQ(index.Find(sec, key, got), has);
                        if (has) {
                            EXPECT_EQ(std::u16string(got), want);
                        }
                        // Keys asked in file order, each again, with the hint
                        // of where the last one was found.
                        for (int again = 0; again < 2; ++again) {
                            // The hint may point at another key or, the second time, at the very
                            // one asked for. Either way it may speed the search but must not
                            // change the answer.
                            ASSERT_EQ(index.Find(index.SectionOf(sec), key, got, &near), has);
                            if (has) {
                                EXPECT_EQ(std::u16string(got), want);
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
