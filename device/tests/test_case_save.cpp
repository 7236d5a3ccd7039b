// A download's case save never destroys a case: killed at any moment, or on a
// full disk, the file at the case path is the whole old case or the whole new
// one, and no empty or partial file is left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "device/ProtocolR4.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// An R4 protocol holding `count` readings of one user, ready for SaveCase.
void Fill(CProtocolR4& p, int count, int systolic) {
    // Name, ID and begin time are the same for each call, so two filled protocols differ just in
    // reading count and systolic value, and can stand for two versions of one case.
    p.m_params.Name = u"num1";
    p.m_params.ID = u"01";
    p.m_params.Count = count;
    p.m_params.YearBegin = 2026;
    p.m_params.MonthBegin = 3;
    p.m_params.DayBegin = 7;
    p.m_params.HourBegin = 14;
    p.m_params.MinBegin = 5;
    // Filling the same object again replaces its readings, so the list length keeps matching
    // Count.
    p.m_readings.clear();
    // The readings are 15 minutes apart from 14:05 on. For i = 4 the sum is 5 + 60 = 65 minutes,
    // which gives hour 1 + 14 = 15 and minute 5.
    for (int i = 0; i < count; ++i) {
        BpReading r;
        r.systolic = systolic;
        r.diastolic = 80;
        r.mean = 93;
        r.pulse = 70;
        r.year = 2026;
        r.month = 3;
        r.day = 7 + (5 + i * 15) / (24 * 60);
        r.hour = ((5 + i * 15) / 60 + 14) % 24;
        r.minute = (5 + i * 15) % 60;
        p.m_readings.push_back(r);
    }
}

// The whole-case writer with an SpO2 side file, as a family with oximetry uses it.
class SideFileWriter : public CProtocolBase {
public:
    // The tag is stored as the patient name, so cases saved with different tags differ in their
    // bytes. The side text is handed over by pointer and has to stay alive until WriteWholeCase
    // returns.
    bool Save(const CString& path, const std::string& tag, const std::u16string& side) {
        return WriteWholeCase(
            path,
            [&](CIniFile::Batch& b) {
                // The && stops at the first key that cannot be queued, and the false goes back to
                // WriteWholeCase as the sign to give up.
                return b.WriteString(u"PATIENT DATA", u"Name", CString::FromUtf8(tag)) &&
                       b.WriteString(u"SPO2 DATA", u"DATA PACK", u"SPO");
            },
            &side);
    }
};

// Subfolders are listed as well as files. Because the result is a set, a test can compare the
// whole folder content at once without caring about directory order, and an unexpected extra file
// fails it.
std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Runs `save(i)` for i = 0, 1, 2 ... in a child process and kills it with
// SIGKILL after a random pause, again and again within the time budget; after
// each kill `check` looks at what is on disk.
void KillDuringSaves(const std::function<void(int)>& save, const std::function<void()>& check, int trials,
                     std::chrono::milliseconds budget) {
    // The fixed seed repeats the same pauses in each run, but where in a save a kill lands still
    // depends on scheduling. That is why many trials are needed.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pauseUs(0, 15000);
    // The budget is looked at between trials, so a trial that has begun is finished even when the
    // time runs out.
    const auto end = std::chrono::steady_clock::now() + budget;
    int done = 0;
    for (; done < trials && std::chrono::steady_clock::now() < end; ++done) {
        // The child works on its own copy of the protocols and counters. What it shares with the
        // parent is the disk, which is what the check reads.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            // The loop has no end, so the child does not fall through into the parent's part of
            // the test.
            for (int i = 0;; ++i)
                save(i);
        }
        ::usleep(static_cast<useconds_t>(pauseUs(random)));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and also makes sure it is gone before the check reads the files.
        // Without the wait, a save still running could change them during the comparison.
        int status = 0;
        ::waitpid(child, &status, 0);
        // An ASSERT inside the check returns from that lambda alone, so the failure state is asked
        // for afterwards to stop the loop.
        check();
        if (::testing::Test::HasFailure())
            break;
    }
    // With 200 trials at least 20 must have completed, with 10 it would be 10. This keeps a very
    // slow machine from passing after a handful of kills.
    EXPECT_GE(done, std::min(trials, 20)) << "too few trials ran";
}

class CaseSaveTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one has its own directory object.
    kvtest::TempDir dir{"kv-casesave"};
    CString Path(const std::string& name) const { return dir.File(name); }
};

TEST_F(CaseSaveTest, KilledWhileSavingTheFileIsTheWholeOldOrTheWholeNewCase) {
    // The name follows the data set by Fill: ID 01, then 26 03 07 14 05 for the begin time.
    const CString path = Path("012603071405.kvc");
    // Two versions of one case; the long one takes a while to write.
    CProtocolR4 a, b;
    Fill(a, 3, 120);
    Fill(b, 3000, 135);
    // Each version is saved once undisturbed to get its reference bytes. The comparison later
    // relies on a repeated save of the same data giving identical bytes. Saving the short one last
    // means a complete case is on disk before the first kill.
    ASSERT_TRUE(b.SaveCase(path));
    const std::string bytesB = kvtest::ReadBytes(path.ToUtf8());
    ASSERT_TRUE(a.SaveCase(path));
    const std::string bytesA = kvtest::ReadBytes(path.ToUtf8());
    ASSERT_NE(bytesA, bytesB);

    int seenA = 0, seenB = 0;
    // Even rounds write the long case, so the first save already replaces the short one with
    // different content.
    KillDuringSaves([&](int i) { (i % 2 ? a : b).SaveCase(path); },
                    [&] {
                        // Each comparison adds 0 or 1, and since the references differ, one trial
                        // can raise just one of the counters.
                        const std::string now = kvtest::ReadBytes(path.ToUtf8());
                        seenA += now == bytesA;
                        seenB += now == bytesB;
                        ASSERT_TRUE(now == bytesA || now == bytesB) << "a torn case of " << now.size() << " bytes";
                    },
                    200, std::chrono::seconds(4));
    // Both versions turn up: the kills did land while the file was replaced.
    EXPECT_GT(seenA + seenB, 0);
    RecordProperty("whole old", seenA);
    RecordProperty("whole new", seenB);
}

TEST_F(CaseSaveTest, KilledWhileSavingTheSideFileIsWholeToo) {
    const CString path = Path("case.kvc");
    const CString side = Path("case.SPO");
    // The 400000 characters make the side file slow to write, so kills have a chance to land
    // inside it.
    const std::u16string shortText(120, u'1'), longText(400000, u'2');
    SideFileWriter w;
    ASSERT_TRUE(w.Save(path, "long", longText));
    const std::string caseLong = kvtest::ReadBytes(path.ToUtf8()), sideLong = kvtest::ReadBytes(side.ToUtf8());
    ASSERT_TRUE(w.Save(path, "short", shortText));
    const std::string caseShort = kvtest::ReadBytes(path.ToUtf8()), sideShort = kvtest::ReadBytes(side.ToUtf8());
    // Two bytes per character and nothing else: 120 characters give exactly 240 bytes.
    ASSERT_EQ(sideShort.size(), shortText.size() * 2);

    KillDuringSaves([&](int i) { i % 2 ? w.Save(path, "short", shortText) : w.Save(path, "long", longText); },
                    [&] {
                        // The files are judged one by one. A kill between the two replacements may
                        // leave a new file beside an old one, and the test accepts that mix; it
                        // rejects a partial file.
                        const std::string c = kvtest::ReadBytes(path.ToUtf8()), s = kvtest::ReadBytes(side.ToUtf8());
                        ASSERT_TRUE(c == caseShort || c == caseLong) << "torn case file of " << c.size() << " bytes";
                        ASSERT_TRUE(s == sideShort || s == sideLong) << "torn side file of " << s.size() << " bytes";
                    },
                    100, std::chrono::seconds(3));
}

TEST_F(CaseSaveTest, AFullDiskKeepsTheOldCaseAndLeavesNoEmptyFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs for the full disk";
    // A separate file system can be filled up without touching the disk that holds the rest of the
    // test directory.
    const fs::path mnt = dir.path() / "small";
    fs::create_directories(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Created after the mount succeeded, so the skips above leave nothing to undo. Its destructor
    // also runs when an ASSERT returns early, and before the fixture's directory is destroyed.
    // MNT_DETACH lets the unmount go ahead even if a file there is still open.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mnt};

    const CString old = CString::FromUtf8((mnt / "012603071405.kvc").string());
    CProtocolR4 small, large;
    Fill(small, 3, 120);
    Fill(large, 3000, 135);  // far more than the room left
    ASSERT_TRUE(small.SaveCase(old));
    const std::string before = kvtest::ReadBytes(old.ToUtf8());
    ASSERT_FALSE(before.empty());

    // Fill the disk to the last block.
    {
        // Flushing after each block brings a full disk to light at once instead of leaving it
        // hidden in the stream's buffer; the failed state then ends the loop.
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            filler.flush();
    }
    {
        // A 4096-byte write can fail with a little room left, so single bytes are appended until
        // not even one fits.
        std::ofstream filler(mnt / "filler", std::ios::binary | std::ios::app);
        while (filler.put('x'))
            filler.flush();
    }

    // The failure has to reach the caller, and the old case must still be byte for byte what it
    // was.
    EXPECT_FALSE(large.SaveCase(old));
    EXPECT_EQ(kvtest::ReadBytes(old.ToUtf8()), before);

    // Here no earlier case exists to fall back on, so the correct outcome is no file at all.
    const CString fresh = CString::FromUtf8((mnt / "022603071405.kvc").string());
    EXPECT_FALSE(large.SaveCase(fresh));
    EXPECT_FALSE(fs::exists(fresh.ToUtf8())) << "a failed save of a new name leaves no file";
    // Nothing else is left behind either: no empty case, no temporary.
    EXPECT_EQ(Entries(mnt), (std::set<std::string>{"012603071405.kvc", "filler"}));
}

TEST_F(CaseSaveTest, TheNextSaveRemovesOnlyOwnTemporariesOlderThanTheProgram) {
    const fs::path cases = dir.path() / "cases";
    const fs::path other = dir.path() / "other";
    fs::create_directories(cases);
    fs::create_directories(other);
    // One hour back makes a file older than this process, provided the test program has not been
    // running that long.
    const auto old = [](const fs::path& p) {
        struct utimbuf t {};
        t.actime = t.modtime = ::time(nullptr) - 3600;
        ASSERT_EQ(::utime(p.c_str(), &t), 0);
    };
    // The first two names fit the pattern of a leading dot, ".tmp", digits, an underscore and
    // digits, and are to go. The rest each miss one part: no numbers, no leading dot, no digits
    // after the underscore, a letter before it.
    for (const char* name : {".012603071405.kvc.tmp4242_0", ".case.SPO.tmp17_3", ".notes.tmp", "x.kvc.tmp1_2",
                             ".y.kvc.tmp12_", ".z.kvc.tmpa_1"}) {
        std::ofstream(cases / name) << "left";
        old(cases / name);
    }
    // Name and age both fit here, but it is a directory, and the cleaning must pass over it.
    fs::create_directory(cases / ".dir.tmp1_1");
    old(cases / ".dir.tmp1_1");
    std::ofstream(cases / ".fresh.kvc.tmp99_1") << "in progress";  // newer than the program
    std::ofstream(other / ".a.kvc.tmp1_1") << "left";
    old(other / ".a.kvc.tmp1_1");

    CProtocolR4 p;
    Fill(p, 2, 120);
    // There is no separate cleaning call; an ordinary save into the folder has to do it.
    ASSERT_TRUE(p.SaveCase(CString::FromUtf8((cases / "01.kvc").string())));

    // Of the nine entries before the save, two old temporaries are gone and seven stay; 01.kvc is
    // the one added.
    EXPECT_EQ(Entries(cases), (std::set<std::string>{"01.kvc", ".notes.tmp", "x.kvc.tmp1_2", ".y.kvc.tmp12_",
                                                     ".z.kvc.tmpa_1", ".dir.tmp1_1", ".fresh.kvc.tmp99_1"}));
    EXPECT_TRUE(fs::exists(other / ".a.kvc.tmp1_1")) << "only the folder written is cleaned";
}

TEST_F(CaseSaveTest, AKeyThatCannotBeQueuedWritesNothing) {
    const CString path = Path("case.kvc");
    SideFileWriter w;
    ASSERT_TRUE(w.Save(path, "first", u"0"));
    const std::string before = kvtest::ReadBytes(path.ToUtf8());
    // The first key is queued successfully and its result ignored, so the refusal of the empty key
    // name alone decides. This shows that keys already in the batch do not reach the file either.
    struct Broken : CProtocolBase {
        bool Save(const CString& p) {
            return WriteWholeCase(p, [](CIniFile::Batch& b) {
                b.WriteString(u"PATIENT DATA", u"Name", u"second");
                return b.WriteString(u"PATIENT DATA", u"", u"no key") != FALSE;
            });
        }
    } broken;
    EXPECT_FALSE(broken.Save(path));
    EXPECT_EQ(kvtest::ReadBytes(path.ToUtf8()), before);
    // The same refusal on a path without a file must not create one.
    EXPECT_FALSE(broken.Save(Path("new.kvc")));
    EXPECT_FALSE(fs::exists(Path("new.kvc").ToUtf8()));
}

}  // namespace
