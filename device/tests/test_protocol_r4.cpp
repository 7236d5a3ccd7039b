/*
 * Runs the R4 download against a port object in the same process, and checks the case files, the
 * message boxes and the progress state it leaves. Encode, Block and Cat turn readings into the
 * recorder's byte stream; the fake port hands that stream to the protocol, and the tests read the
 * saved files back key by key. Pauses pass in virtual time and the clock is fixed, so file names
 * are known in advance. Tests that go through several full downloads build a fresh environment,
 * port and protocol for each, and the others use the fixture's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TransferTestEnv.h"
#include "device/DevicePort.h"
#include "device/ProtocolR4.h"
#include "device/fakes/VirtualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kvtest::IniValue;

// An R4 recorder behind an in-process port: open results come from a script,
// reads deliver the scripted stream and report whether every byte came.
class FakeR4Port : public CDevicePortR4 {
public:
    std::deque<int> openResults;  // empty: 2 (a COM port answered)
    Bytes stream;
    // Index of the next byte to deliver. Opening the port does not rewind it, so a test that sets
    // a new stream must also set pos back to 0.
    size_t pos = 0;
    // Counted from the start of the stream, not from the start of one read.
    int cancelAt = -1;  // raise the transfer cancel when this many bytes are read
    int opens = 0, closes = 0;
    // The user selected in m_nUser at the moment of each open, which shows that the protocol sets
    // it before it opens.
    std::vector<int> usersAtOpen;

    int OpenToUp() override { return 1; }
    int OpenToDown() override {
        ++opens;
        usersAtOpen.push_back(m_nUser);
        if (openResults.empty())
            return 2;
        const int r = openResults.front();
        openResults.pop_front();
        return r;
    }
    bool ReadUp(void*, int) override { return true; }
    bool WriteUp(const void*, int) override { return true; }
    // A short read keeps what it delivered: pos has moved on, the rest of the buffer is zeroed so
    // the contents are predictable, and the result is false. A full read clears zero bytes at the
    // end and returns true.
    bool ReadDown(void* buffer, int count) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        int n = 0;
        for (; n < count && pos < stream.size(); ++n) {
            // Checked before the byte is copied, so exactly cancelAt bytes reach the protocol. The
            // loop stops at the end of the stream, so a value equal to the stream's length would
            // never trigger.
            if (cancelAt >= 0 && static_cast<int>(pos) == cancelAt) {
                kvdev::CancelTransfer();
                break;
            }
            out[n] = stream[pos++];
        }
        std::memset(out + n, 0, static_cast<size_t>(count - n));
        return n == count;
    }
    bool WriteDown(const void*, int) override { return true; }
    void CloseUp() override {}
    void CloseDown() override { ++closes; }
};

struct Reading {
    int sys, dia, pulse, mean, year, month, day, hour, minute, error;
};

// Builds the twelve bytes of one reading. Systolic takes two bytes, high byte first (300 becomes
// 01 2C); the year is stored from 2000 on (2026 becomes 1A); pulse comes before mean. Other values
// must fit in one byte, and the last byte is a filler of 0.
Bytes Encode(const Reading& r) {
    return {static_cast<std::uint8_t>(r.sys >> 8), static_cast<std::uint8_t>(r.sys & 0xFF),
            static_cast<std::uint8_t>(r.dia),      static_cast<std::uint8_t>(r.pulse),
            static_cast<std::uint8_t>(r.mean),     static_cast<std::uint8_t>(r.year - 2000),
            static_cast<std::uint8_t>(r.month),    static_cast<std::uint8_t>(r.day),
            static_cast<std::uint8_t>(r.hour),     static_cast<std::uint8_t>(r.minute),
            static_cast<std::uint8_t>(r.error),    0};
}

// One user's share of the stream: user byte, count byte, then twelve bytes per reading. Two
// readings make 2 + 2 * 12 = 26 bytes, and an empty user is just the two header bytes.
Bytes Block(std::uint8_t userByte, std::initializer_list<Reading> readings) {
    Bytes b{userByte, static_cast<std::uint8_t>(readings.size())};
    for (const auto& r : readings) {
        const Bytes e = Encode(r);
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

// Also takes raw byte lists, which lets a test announce more readings than it sends, as {0x12, 3}
// does below.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Its time, 7 March 2026 14:05, is also the one in the case names, whereas kSecond adds a non-zero
// error code and kThird falls on the next day.
const Reading kWorked{123, 80, 72, 93, 2026, 3, 7, 14, 5, 0};
const Reading kSecond{131, 84, 75, 99, 2026, 3, 7, 14, 35, 6};
const Reading kThird{118, 76, 70, 90, 2026, 3, 8, 0, 10, 0};

// The case name of user u at the fixed clock: uu yy mm dd HH MM .kvc
std::string CaseName(int user) { return "0" + std::to_string(user) + "2603071405.kvc"; }

class ProtocolR4Test : public ::testing::Test {
protected:
    // port is declared before protocol and therefore outlives it, so m_pPort stays valid for the
    // protocol's whole life.
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the recorder's pauses pass in virtual time
    FakeR4Port port;
    CProtocolR4 protocol;

    void SetUp() override { protocol.m_pPort = &port; }
};

// Mode 7 asks for all users: the port is opened once, as user 4, and the three blocks follow one
// another in a single stream. User 2 announces no readings and is skipped without ending the run.
// Unlike the newer protocol's single box, each saved case gets its own.
TEST_F(ProtocolR4Test, AllUsersWithAnEmptySecondUserWritesTwoCases) {
    port.stream = Cat({Block(0x11, {kWorked, kSecond}), Block(0x12, {}), Block(0x13, {kThird})});

    EXPECT_EQ(protocol.Download(7), 1);

    EXPECT_EQ(port.usersAtOpen, std::vector<int>{4});
    EXPECT_EQ(port.closes, 1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    EXPECT_EQ(g_progressPercent.load(), 100);
    ASSERT_EQ(env.CaseFiles(), (std::vector<std::string>{CaseName(1), CaseName(3)}));
    EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 2);
    const auto shown = env.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GE(shown[0].text.Find(env.CasePath(CaseName(1))), 0);
    EXPECT_GE(shown[1].text.Find(env.CasePath(CaseName(3))), 0);

    const CString one = env.CasePath(CaseName(1));
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    } keys[] = {
        {u"PATIENT DATA", u"Name", u"num1"},
        {u"PATIENT DATA", u"ID", u"01"},
        {u"PATIENT DATA", u"Count", u"2"},
        {u"PATIENT DATA", u"Test Count", u"1"},
        {u"PATIENT DATA", u"Type", u"R4"},
        {u"TEST 1", u"TestBeginDate", u"7/3/2026 14:05"},
        {u"TEST 1", u"YearBegin", u"2026"},
        {u"TEST 1", u"MonthBegin", u"3"},
        {u"TEST 1", u"DayBegin", u"7"},
        {u"TEST 1", u"HourBegin", u"14"},
        {u"TEST 1", u"MinBegin", u"5"},
        {u"TEST 1", u"Count", u"2"},
        // year month day hour minute 00 sys dia mean pulse extra error marker excluded
        {u"TEST 1", u"1", u"07EA03070E0500007B0050005D00480000000000000"},
        {u"TEST 1", u"2", u"07EA03070E2300008300540063004B0000000600000"},
        {u"TEST 1", u"TestEndDate", u"7/3/2026 14:35"},
        {u"TEST 1", u"C1", u"<missing>"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(IniValue(one, k.section, k.key), CString(k.value)) << CString(k.key).ToUtf8();
    EXPECT_EQ(IniValue(env.CasePath(CaseName(3)), u"PATIENT DATA", u"Name"), CString(u"num3"));
}

// The bytes are written out by hand and not made by Encode, so an error shared by encoder and
// decoder cannot hide. In the second row 01 2C gives 300 and 1B gives 2027; its last byte is EE,
// to show that a non-zero filler changes none of the checked fields.
TEST_F(ProtocolR4Test, ReadingBytesDecode) {
    struct Case {
        Bytes bytes;
        int sys, dia, pulse, mean, year, month, day, hour, minute, error;
    } cases[] = {
        {{0x00, 0x7B, 0x50, 0x48, 0x5D, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x00, 0x00}, 123, 80, 72, 93, 2026, 3, 7, 14, 5, 0},
        {{0x01, 0x2C, 0xA0, 0x5A, 0xC8, 0x1B, 0x0C, 0x1F, 0x17, 0x3B, 0x06, 0xEE}, 300, 160, 90, 200, 2027, 12, 31, 23, 59, 6},
    };
    for (const auto& c : cases) {
        port.stream = c.bytes;
        port.pos = 0;
        protocol.m_readings.clear();
        // ReadReading fetches the twelve bytes and ParseReading decodes them, so they must run in
        // this order; together they add one entry to m_readings.
        ASSERT_TRUE(protocol.ReadReading());
        ASSERT_TRUE(protocol.ParseReading());
        ASSERT_EQ(protocol.m_readings.size(), 1u);
        const BpReading& r = protocol.m_readings[0];
        EXPECT_EQ(r.systolic, c.sys);
        EXPECT_EQ(r.diastolic, c.dia);
        EXPECT_EQ(r.pulse, c.pulse);
        EXPECT_EQ(r.mean, c.mean);
        EXPECT_EQ(r.year, c.year);
        EXPECT_EQ(r.month, c.month);
        EXPECT_EQ(r.day, c.day);
        EXPECT_EQ(r.hour, c.hour);
        EXPECT_EQ(r.minute, c.minute);
        EXPECT_EQ(r.errorCode, c.error);
        EXPECT_EQ(r.included, 1);
        EXPECT_EQ(r.comment, CProtocolBase::ErrorCodeText(c.error));
        // Offsets are still 0 at this point, because SaveCase works them out later.
        EXPECT_EQ(r.offsetMinutes, 0);
        EXPECT_EQ(r.marker, 0);
    }
    // Eleven bytes and silence: not a reading.
    port.stream = Bytes(11, 0x33);
    // Needed for the check to mean anything: pos stands at 12 after the loop, beyond these eleven
    // bytes, and the read would fail without seeing any of them.
    port.pos = 0;
    EXPECT_FALSE(protocol.ReadReading());
}

// Modes 4, 5 and 6 expect the user bytes 0x11, 0x12 and 0x13, so 0x15 in mode 4 is an answer from
// the wrong user, and mode 3 selects nobody. In the cut-off row two readings are announced, but
// only one and five bytes of the next arrive. Every row must end with 0, one box, no file, one
// close and no readings left in the protocol.
TEST_F(ProtocolR4Test, FailuresOfOneUserLeaveNoCaseAndTheirOwnMessage) {
    const Bytes partial = Encode(kSecond);
    const struct Case {
        const char* name;
        int mode;
        Bytes stream;
        const char16_t* section;
        const char16_t* key;
    } cases[] = {
        {"wrong user byte", 4, Block(0x15, {kWorked}), u"Dialog Setting", u"IDS_DOWLOAD_ERRORR4"},
        {"no readings", 5, Block(0x12, {}), u"Dialog Setting", u"IDS_NORECIEVE_DATA"},
        {"all users empty", 7, Cat({Block(0x11, {}), Block(0x12, {}), Block(0x13, {})}), u"Dialog Setting",
         u"IDS_NORECIEVE_DATA"},
        {"stop mid-reading", 4, Cat({{0x11, 2}, Encode(kWorked), Bytes(partial.begin(), partial.begin() + 5)}),
         u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"},
        {"no count byte", 6, {0x13}, u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"},
        {"silence after the echo", 4, {}, u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"},
        {"no user chosen", 3, Block(0x11, {kWorked}), u"Dialog Setting", u"IDS_SET_ERRORR4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment per row keeps the boxes and files of one failure out of the counts of
        // the next.
        kvtest::TransferEnv local;
        FakeR4Port p;
        p.stream = c.stream;
        CProtocolR4 proto;
        proto.m_pPort = &p;
        EXPECT_EQ(proto.Download(c.mode), 0);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        EXPECT_EQ(local.CountShown(c.section, c.key), 1);
        EXPECT_EQ(local.Shown().size(), 1u);
        EXPECT_TRUE(local.CaseFiles().empty());
        EXPECT_EQ(p.closes, 1);
        EXPECT_TRUE(proto.m_readings.empty());
    }
}

// User 2 announces three readings but sends one and seven of the twelve bytes of the next. User
// 1's case was saved before that and stays. The result is nevertheless 0 and the state
// PROGRESS_ENDED, whereas the newer protocol returns 1 in this situation.
TEST_F(ProtocolR4Test, ALinkLostInTheSecondUserKeepsTheFirstUsersCase) {
    const Bytes partial = Encode(kThird);
    port.stream = Cat({Block(0x11, {kWorked}), {0x12, 3}, Encode(kSecond), Bytes(partial.begin(), partial.begin() + 7)});

    EXPECT_EQ(protocol.Download(7), 0);

    EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{CaseName(1)});
    EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 1);
    EXPECT_EQ(env.CountShown(u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"), 1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    EXPECT_EQ(IniValue(env.CasePath(CaseName(1)), u"TEST 1", u"Count"), CString(u"1"));
}

TEST_F(ProtocolR4Test, ACaseThatCannotBeWrittenIsNotReportedAsSaved) {
    // The case folder lies below a plain file: no folder can be made there.
    const auto blocker = env.CaseFolder() / "blocker";
    { std::ofstream(blocker) << "x"; }
    // Set after the environment is built, to redirect only this test's case folder.
    env.config->m_strPatientFilePath = CString::FromUtf8((blocker / "data").string());
    port.stream = Block(0x11, {kWorked});

    EXPECT_EQ(protocol.Download(4), 0);

    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_FAILEDFILE"), 1);
    EXPECT_EQ(env.CountShown(u"Case Setting", u"IDS_FILESAVE"), 0);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    // The failed write comes after the reading, and the port must still be closed once.
    EXPECT_EQ(port.closes, 1);
}

// Each open result has its own prompt: 3 gives IDS_DEVICE, 0 gives IDS_DEVICE_BTH and -1 gives
// IDS_TRY_CANCEL. The fourth open returns 2 and the download goes on.
TEST_F(ProtocolR4Test, RetryPromptTextFollowsTheOpenResultAndRetryConnectsAgain) {
    port.openResults = {3, 0, -1, 2};
    port.stream = Block(0x11, {kWorked});
    // Three answers for the prompts and an IDOK for the box about the saved case, which is why
    // four boxes are expected below.
    env.Answer({IDRETRY, IDRETRY, IDRETRY, IDOK});

    EXPECT_EQ(protocol.Download(4), 1);

    EXPECT_EQ(port.opens, 4);
    // A second after each Retry, then 50 ms before and 15 ms after the reading.
    EXPECT_EQ(time.ElapsedMs(), 3 * 1000 + 65);
    const auto shown = env.Shown();
    ASSERT_EQ(shown.size(), 4u);
    const char16_t* keys[] = {u"IDS_DEVICE", u"IDS_DEVICE_BTH", u"IDS_TRY_CANCEL"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[static_cast<size_t>(i)].text, kvdev::Translate(u"ZuvezOvev", keys[i]));
        EXPECT_EQ(shown[static_cast<size_t>(i)].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
        EXPECT_EQ(shown[static_cast<size_t>(i)].state, PROGRESS_ASKING);
    }
    EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{CaseName(1)});
}

TEST_F(ProtocolR4Test, CancelInTheRetryPromptEndsWithoutReading) {
    // A single entry: a second open would find the script empty and succeed with 2, so a protocol
    // that ignored the cancel would show up in opens and pos.
    port.openResults = {3};
    port.stream = Block(0x11, {kWorked});
    env.Answer({IDCANCEL});

    EXPECT_EQ(protocol.Download(4), 0);

    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(port.pos, 0u);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    EXPECT_TRUE(env.CaseFiles().empty());
}

TEST_F(ProtocolR4Test, CancelDuringTheReadingsLeavesNoCaseAndNoFurtherMessage) {
    port.stream = Block(0x11, {kWorked, kSecond, kThird});
    // 2 header bytes, the 12 of the first reading and 4 of the second: the cancel falls at byte
    // 18, in the middle of a reading. The complete first reading must not be saved either, and no
    // message about an incomplete download may follow.
    port.cancelAt = 2 + 12 + 4;

    EXPECT_EQ(protocol.Download(4), 0);

    EXPECT_TRUE(env.CaseFiles().empty());
    EXPECT_TRUE(env.Shown().empty());
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    EXPECT_EQ(port.closes, 1);
}

// The end date belongs to the last reading in the order received, not to the latest one: with
// 23:50, 0:20 and 23:00 the test ends at 23:00 of the first day.
TEST_F(ProtocolR4Test, EndDateFollowsTheLastReadingAcrossMidnightAndBackwards) {
    const Reading late{120, 80, 70, 93, 2026, 3, 7, 23, 50, 0};
    const Reading next{121, 81, 71, 94, 2026, 3, 8, 0, 20, 0};
    const Reading earlier{122, 82, 72, 95, 2026, 3, 7, 23, 0, 0};
    struct Case {
        std::initializer_list<Reading> readings;
        const char16_t* end;
        std::vector<int> offsets;
    } cases[] = {
        {{late, next}, u"8/3/2026 0:20", {0, 30}},
        {{late, next, earlier}, u"7/3/2026 23:00", {0, 30, -50}},
    };
    for (const auto& c : cases) {
        kvtest::TransferEnv local;
        FakeR4Port p;
        p.stream = Block(0x11, c.readings);
        CProtocolR4 proto;
        proto.m_pPort = &p;
        ASSERT_EQ(proto.Download(4), 1);
        const CString file = local.CasePath(CaseName(1));
        EXPECT_EQ(IniValue(file, u"TEST 1", u"TestBeginDate"), CString(u"7/3/2026 23:50"));
        EXPECT_EQ(IniValue(file, u"TEST 1", u"TestEndDate"), CString(c.end));
    }
    // The offsets themselves, as SaveCase leaves them in the readings.
    protocol.m_params.YearBegin = 2026;
    protocol.m_params.MonthBegin = 3;
    protocol.m_params.DayBegin = 7;
    protocol.m_params.HourBegin = 23;
    protocol.m_params.MinBegin = 50;
    // SaveCase is called directly here, so the begin time that a download would supply is set by
    // hand, and only the date fields are filled in. Measured from 23:50, the reading at 0:20 lies
    // 30 minutes later, across midnight, and the one at 23:00 lies 50 minutes earlier, giving -50.
    for (const Reading& r : {late, next, earlier}) {
        BpReading b;
        b.year = r.year;
        b.month = r.month;
        b.day = r.day;
        b.hour = r.hour;
        b.minute = r.minute;
        protocol.m_readings.push_back(b);
    }
    ASSERT_TRUE(protocol.SaveCase(env.CasePath("offsets.kvc")));
    EXPECT_EQ(protocol.m_readings[0].offsetMinutes, 0);
    EXPECT_EQ(protocol.m_readings[1].offsetMinutes, 30);
    EXPECT_EQ(protocol.m_readings[2].offsetMinutes, -50);
}

// With the clock fixed, both downloads get the same file name. The second holds one reading
// instead of two, so key "2" must have vanished: the file is replaced and not merged, and the
// first download's readings do not linger in the protocol.
TEST_F(ProtocolR4Test, ASecondDownloadInTheSameMinuteRewritesTheCase) {
    port.stream = Cat({Block(0x11, {kWorked, kSecond})});
    ASSERT_EQ(protocol.Download(4), 1);
    port.stream = Block(0x11, {kThird});
    // Without the rewind the second download would start at byte 26 of a 14-byte stream and find
    // nothing.
    port.pos = 0;
    ASSERT_EQ(protocol.Download(4), 1);

    const CString file = env.CasePath(CaseName(1));
    EXPECT_EQ(env.CaseFiles(), std::vector<std::string>{CaseName(1)});
    EXPECT_EQ(IniValue(file, u"TEST 1", u"Count"), CString(u"1"));
    EXPECT_EQ(IniValue(file, u"TEST 1", u"2"), CString(u"<missing>"));
    EXPECT_EQ(IniValue(file, u"TEST 1", u"TestBeginDate"), CString(u"8/3/2026 0:10"));
}

}  // namespace
