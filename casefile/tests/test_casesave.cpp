// SaveReadings writes back only what the user can change: exclusion digits,
// comments and, for the families with sleep times, the two period starts.
#include <gtest/gtest.h>

#include "controller/DeviceController.h"
#include "casefile/tests/CaseTestUtil.h"

using casetest::ModelScope;
using casetest::ReadBytes;
using casetest::ScratchDir;

namespace {

// The file's bytes with one character of a reading line replaced.
void SetLineChar(std::string& bytes, const std::string& key, int position, char c) {
    const size_t at = bytes.find("\r\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    bytes[at + 2 + key.size() + 1 + static_cast<size_t>(position)] = c;
}

void ReplaceLine(std::string& bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find("\r\n" + from + "\r\n");
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at + 2, from.size(), to);
}

}  // namespace

TEST(CaseSave, ShortLinesOnlyFlagsAndCommentsChange) {
    ModelScope model(MODEL_R2);
    ScratchDir dir;
    const CString path = dir.Copy("r2.kvc");
    std::string expected = ReadBytes(path);

    CDeviceControllerR2 c;
    c.SetCasePath(path);
    ASSERT_TRUE(c.LoadCase());
    c.allReadings[3].included = 0;
    c.allReadings[0].comment = u"new note";
    c.allReadings[1].comment = u"two\r\nlines";
    ASSERT_TRUE(c.SaveReadings());

    SetLineChar(expected, "4", 22, '1');
    SetLineChar(expected, "3", 22, '1');  // the failed measurement was never valid: stored excluded
    ReplaceLine(expected, "C1=", "C1=new note");
    ReplaceLine(expected, "C2=", "C2=two++lines");
    // "Awake Time" 15 and "Asleep Time" 44 are written back unchanged.
    EXPECT_EQ(ReadBytes(path), expected);

    // The sleep times the user changed reach the file.
    c.header.AwakeStart = 480;
    c.header.AsleepStart = 1290;
    ASSERT_TRUE(c.SaveReadings());
    CDeviceControllerR2 again;
    again.SetCasePath(path);
    ASSERT_TRUE(again.LoadCase());
    EXPECT_EQ(again.header.AwakeStart, 480);
    EXPECT_EQ(again.header.AsleepStart, 1290);
    EXPECT_EQ(again.allReadings[3].included, 0);
    EXPECT_EQ(again.allReadings[1].comment, CString(u"two\r\nlines"));
}

TEST(CaseSave, LongLinesFlagAtTheEndAndNoSleepTimes) {
    ModelScope model(MODEL_R4);
    ScratchDir dir;
    const CString path = dir.Copy("r4_long.kvc");
    std::string expected = ReadBytes(path);

    CDeviceControllerR4 c;
    c.SetCasePath(path);
    ASSERT_TRUE(c.LoadCase());
    c.allReadings[0].included = 0;
    c.allReadings[1].included = 1;
    c.header.AwakeStart = 600;  // this family keeps no sleep times in the file
    ASSERT_TRUE(c.SaveReadings());

    SetLineChar(expected, "1", 42, '1');
    SetLineChar(expected, "2", 42, '0');
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(CaseSave, FailedWriteIsReported) {
    ModelScope model(MODEL_R2);
    ScratchDir dir;
    const CString path = dir.Copy("r2.kvc");
    CDeviceControllerR2 c;
    c.SetCasePath(path);
    ASSERT_TRUE(c.LoadCase());

    // The file went away: nothing saved, and no stray file made.
    std::filesystem::remove(path.ToUtf8());
    EXPECT_FALSE(c.SaveReadings());
    EXPECT_FALSE(std::filesystem::exists(path.ToUtf8()));

    // Something that cannot be replaced by a file stands at the path.
    std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()) / "inside");
    EXPECT_FALSE(c.SaveReadings());
}
