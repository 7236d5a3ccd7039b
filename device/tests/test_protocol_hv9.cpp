// CProtocolHV9 in-process: its case-file writers (with the mends of the
// reading line, the schedule and the shared names), the packet parser and its
// acknowledgements against a scripted port, and the ends of a download and an
// upload that the simulator cannot reach (exceptions, prompts).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "TransferTestEnv.h"
#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "device/DevicePort.h"
#include "device/ProtocolHV9.h"
#include "device/fakes/VirtualClock.h"
#include "platform/CodePage.h"
#include "tools/recsim/Hv9Model.h"
#include "tests/support/KvTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kvtest::IniValue;
namespace sim = recsim::hv9;

using kvtest::ModelScope;

// The default values show up in the expected lines as hex: 120, 80, 70 and 93 are 0078, 50, 46 and
// 5D. The comment is derived from the error code, as the writer stores it beside the reading.
BpReading Reading(int y, int mo, int d, int h, int mi, int sys = 120, int dia = 80, int pulse = 70, int mean = 93,
                  int error = 0) {
    BpReading r;
    r.year = y;
    r.month = mo;
    r.day = d;
    r.hour = h;
    r.minute = mi;
    r.systolic = sys;
    r.diastolic = dia;
    r.pulse = pulse;
    r.mean = mean;
    r.errorCode = error;
    r.comment = CProtocolBase::ErrorCodeText(error);
    return r;
}

// Binary mode keeps line ends as they are, so comparisons cover every byte. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadAll(const CString& path) {
    std::ifstream f(path.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(Hv9CaseFiles, FirstReadingCreatesTheRecordingFile) {
    kvtest::TransferEnv env;
    CProtocolHV9 p;
    const CString path = env.CasePath("rec/first.kvc");
    p.m_readings = {Reading(2012, 3, 5, 7, 5)};
    ASSERT_TRUE(p.SaveOrAppendCase(path));
    EXPECT_EQ(IniValue(path, u"TEST 1", u"Count"), u"1");
    // The reading that creates the file also sets its begin, so its offset field is 0000.
    EXPECT_EQ(IniValue(path, u"TEST 1", u"1"), u"00007850465D0000000000000");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"TestBeginDate"), u"5/3/2012 7:05");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"StartCount"), u"0");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"YearBegin"), u"2012");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"MinBegin"), u"5");
    EXPECT_EQ(IniValue(path, u"PATIENT DATA", u"Type"), u"HV9");
    EXPECT_EQ(IniValue(path, u"PATIENT DATA", u"Test Count"), u"1");
    // Error code 0 leaves the comment entry empty; a failed reading puts its text there.
    EXPECT_EQ(IniValue(path, u"TEST 1", u"C1"), u"");
}

TEST(Hv9CaseFiles, ReadingLines) {
    // A line has 25 characters, counted from 0: systolic in four hex digits at 2, diastolic, pulse
    // and mean in two each from 6, the offset in minutes in four at 12, the error code in two at
    // 16. Position 22 is the failure flag and position 24 the sign, 1 when the reading lies before
    // the begin.
    const struct {
        const char* why;
        BpReading r;
        int offset;
        const char16_t* line;
    } rows[] = {
        {"measured", Reading(2026, 3, 7, 8, 0, 123, 80, 72, 93), 90, u"00007B50485D005A000000000"},
        {"error 4 keeps its values", Reading(2026, 3, 7, 8, 0, 123, 80, 72, 93, 4), 1, u"00007B50485D0001040000000"},
        {"failed: zeros and the flag", Reading(2026, 3, 7, 8, 0, 123, 80, 72, 93, 2), 5, u"0000000000000005020000100"},
        {"before the begin: the sign", Reading(2026, 3, 7, 8, 0), -10, u"00007850465D000A000000001"},
        {"widest values", Reading(2026, 3, 7, 8, 0, 0xFFFF, 255, 255, 255), 0xFFFE, u"00FFFFFFFFFFFFFE000000000"},
        {"diastolic beyond its field", Reading(2026, 3, 7, 8, 0, 300, 256, 70, 93), 0, u""},
        {"pulse beyond its field", Reading(2026, 3, 7, 8, 0, 120, 80, 300, 93), 0, u""},
        {"offset beyond its field", Reading(2026, 3, 7, 8, 0), 0x10000, u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        BpReading r = row.r;
        // The offset is stored as its size alone, so -10 becomes 000A and only the last character
        // tells it from +10. 0xFFFE still fits the four digits, 0x10000 does not.
        r.offsetMinutes = row.offset;
        const CString line = CProtocolHV9::FormatReadingLine(r);
        EXPECT_EQ(line, CString(row.line));
        // A value that does not fit its field gives an empty line and is not cut: 256 as diastolic
        // would need three digits and would push all later fields along.
        if (!line.IsEmpty()) {
            EXPECT_EQ(line.GetLength(), 25);
        }
    }
}

TEST(Hv9CaseFiles, AppendsToAnExistingFileWithItsOffset) {
    kvtest::TransferEnv env;
    CProtocolHV9 p;
    const CString path = env.CasePath("rec/append.kvc");
    // The first reading, 08:00, becomes the begin; all offsets in this file count from it, also
    // those added later.
    p.m_readings = {Reading(2026, 3, 7, 8, 0), Reading(2026, 3, 7, 8, 15), Reading(2026, 3, 7, 8, 30),
                    Reading(2026, 3, 7, 8, 45)};
    ASSERT_TRUE(p.SaveOrAppendCase(path));
    ASSERT_EQ(IniValue(path, u"TEST 1", u"Count"), u"4");
    // A new writer, as a later download would be.
    CProtocolHV9 later;
    // The new object has no memory of the first save, so it must take begin and count from the
    // file. Its second reading is older than the begin.
    later.m_readings = {Reading(2026, 3, 7, 9, 30, 131, 85, 66, 100), Reading(2026, 3, 7, 7, 50)};
    ASSERT_TRUE(later.SaveOrAppendCase(path));
    EXPECT_EQ(IniValue(path, u"TEST 1", u"Count"), u"6");
    // 09:30 is 90 minutes after 08:00, and 90 is 0x5A.
    EXPECT_EQ(IniValue(path, u"TEST 1", u"5").Mid(12, 4), u"005A");
    // Ten minutes before the begin: the true offset, with its sign.
    const CString early = IniValue(path, u"TEST 1", u"6");
    EXPECT_EQ(early.Mid(12, 4), u"000A");
    EXPECT_EQ(early[24], u'1');

    // The case loader dates both as they were measured.
    ModelScope model(MODEL_HV9);
    // Reading the file back through the loader checks that writer and reader agree on the sign:
    // 08:00 plus 90 minutes is 09:30, 08:00 less 10 is 07:50.
    CDeviceControllerHV9 loader;
    loader.SetCasePath(path);
    ASSERT_TRUE(loader.LoadCase());
    ASSERT_EQ(loader.allReadings.size(), 6u);
    EXPECT_EQ(loader.allReadings[4].hour, 9);
    EXPECT_EQ(loader.allReadings[4].minute, 30);
    EXPECT_EQ(loader.allReadings[4].systolic, 131);
    EXPECT_EQ(loader.allReadings[5].hour, 7);
    EXPECT_EQ(loader.allReadings[5].minute, 50);
}

TEST(Hv9CaseFiles, FailedMeasurementAndImpossibleValues) {
    kvtest::TransferEnv env;
    CProtocolHV9 p;
    const CString path = env.CasePath("rec/values.kvc");
    p.m_readings = {Reading(2026, 3, 7, 8, 0, 150, 90, 80, 110, 2)};
    ASSERT_TRUE(p.SaveOrAppendCase(path));
    // Error 2 marks a failed measurement, so the 150/90 passed in is stored as zeros, with the
    // code 02 and the flag at position 22.
    EXPECT_EQ(IniValue(path, u"TEST 1", u"1"), u"0000000000000000020000100");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"C1"), kvdev::Translate(u"Global Setting", u"IDS_FAILED"));

    // A mean pressure wider than its field, an impossible date: refused, and
    // the file keeps what it held.
    const std::string before = ReadAll(path);
    // A systolic value of 300 fits its four digits; the mean of 256 is what makes the first one
    // fail. The second has good values but no such day.
    for (const BpReading& bad : {Reading(2026, 3, 7, 8, 15, 300, 90, 80, 256), Reading(2026, 2, 30, 8, 0)}) {
        p.m_readings = {bad};
        EXPECT_FALSE(p.SaveOrAppendCase(path));
    }
    // Comparing the whole file shows that a refused reading leaves no trace, such as a raised
    // count.
    EXPECT_EQ(ReadAll(path), before);
}

TEST(Hv9CaseFiles, MonthlyFilesOfTheUsersReadings) {
    kvtest::TransferEnv env;
    CProtocolHV9 p;
    p.m_readings = {Reading(2026, 3, 31, 21, 4), Reading(2026, 4, 1, 6, 30)};
    // This writer takes a folder, not a file, and picks year/month.kvc from each reading's date.
    // The two readings of one call, hours apart, therefore land in two files.
    ASSERT_TRUE(p.SaveOrAppendCase2(env.config->m_strPatientFilePath));
    const CString march = env.CasePath("2026/3.kvc");
    const CString april = env.CasePath("2026/4.kvc");
    EXPECT_EQ(IniValue(march, u"TEST 1", u"Count"), u"1");
    EXPECT_EQ(IniValue(march, u"TEST 1", u"TestBeginDate"), u"31/3/2026 21:04");
    // The monthly writer pads the hour to two digits, 06:30, while the recording file above has
    // 7:05.
    EXPECT_EQ(IniValue(april, u"TEST 1", u"TestBeginDate"), u"1/4/2026 06:30");
}

TEST(Hv9CaseFiles, AFileThatCannotBeContinuedIsLeftAsItIs) {
    kvtest::TransferEnv env;
    const CString path = env.CasePath("2026/3.kvc");
    // The month's folder must exist before the file is made by hand.
    std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()).parent_path());
    {
        // The inner block ends this object before the bytes are read for the later comparison.
        CIniFile ini(path, TRUE);
        ini.WriteString(u"PATIENT DATA", u"Test Count", u"1");
        ini.WriteInt(u"TEST 1", u"Count", 1);
        ini.WriteInt(u"TEST 1", u"YearBegin", 2026);
        ini.WriteInt(u"TEST 1", u"MonthBegin", 3);
        ini.WriteInt(u"TEST 1", u"DayBegin", 1);
        ini.WriteInt(u"TEST 1", u"HourBegin", 8);
        ini.WriteInt(u"TEST 1", u"MinBegin", 0);
        ini.WriteString(u"TEST 1", u"1", u"00007850465D00000000000000");  // another family's 26 characters
    }
    const std::string before = ReadAll(path);
    CProtocolHV9 p;
    p.m_readings = {Reading(2026, 3, 9, 12, 0)};
    // The call still succeeds: 3.kvc has a line of the wrong length and is passed over, and the
    // reading goes to 3-2.kvc.
    ASSERT_TRUE(p.SaveOrAppendCase2(env.config->m_strPatientFilePath));
    EXPECT_EQ(ReadAll(path), before);
    const CString next = env.CasePath("2026/3-2.kvc");
    EXPECT_EQ(IniValue(next, u"TEST 1", u"Count"), u"1");
    // The second file is a fresh start with its own begin, day 9, and takes nothing from the begin
    // in the first.
    EXPECT_EQ(IniValue(next, u"TEST 1", u"DayBegin"), u"9");
}

TEST(Hv9CaseFiles, HeldFilesAreTheFilesWrittenReadingByReading) {
    kvtest::TransferEnv env;
    const sim::Recording rec = sim::Recording::Generate(300);
    // Both runs hand over one reading per call. Held cases need HoldCases before the first save
    // and WriteHeldCases after the last, which brings them to disk.
    auto save = [&](CProtocolHV9& p, const CString& path, bool held) {
        if (held)
            p.HoldCases();
        for (const sim::Reading& s : rec.readings) {
            p.m_readings = {Reading(s.year, s.month, s.day, s.hour, s.minute, s.systolic, s.diastolic, s.pulse,
                                    s.mean, s.error)};
            EXPECT_TRUE(p.SaveOrAppendCase(path));
        }
        if (held) {
            EXPECT_TRUE(p.WriteHeldCases());
        }
    };
    CProtocolHV9 each, held;
    const CString a = env.CasePath("each.kvc"), b = env.CasePath("held.kvc");
    save(each, a, false);
    save(held, b, true);
    // The count is checked first because two missing files would also compare as equal.
    EXPECT_EQ(IniValue(b, u"TEST 1", u"Count"), u"300");
    EXPECT_EQ(ReadAll(a), ReadAll(b));
}

TEST(Hv9CaseFiles, PatientScheduleIsCorrectedAndKept) {
    kvtest::TransferEnv env;
    CProtocolHV9 p;
    // The schedule is added to a case file that exists; for a missing one the call fails, so a
    // reading is saved first.
    EXPECT_FALSE(p.WritePatientSchedule(env.CasePath("missing.kvc")));
    const CString path = env.CasePath("rec/sched.kvc");
    p.m_readings = {Reading(2026, 3, 7, 8, 0)};
    ASSERT_TRUE(p.SaveOrAppendCase(path));
    p.m_params.Name = u"Zhang San";
    p.m_params.ID = u"0042";
    // Hours of 24 and a minute of 60 cannot be used as they are. The start times set below, in
    // minutes of the day, supply the hours: 450 gives 7 and 1335 gives 22.
    p.m_params.AwakeHour = 24;  // no hour of the day
    p.m_params.AwakeMin = 30;
    p.m_params.AwakeDuration = 20;
    p.m_params.AsleepHour = 24;
    p.m_params.AsleepMin = 60;
    p.m_params.AsleepDuration = 300;
    p.m_params.AwakeStart = 7 * 60 + 30;
    p.m_params.AsleepStart = 22 * 60 + 15;
    ASSERT_TRUE(p.WritePatientSchedule(path));
    EXPECT_EQ(IniValue(path, u"PATIENT DATA", u"Name"), u"Zhang San");
    EXPECT_EQ(IniValue(path, u"PATIENT DATA", u"ID"), u"0042");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"AwakeHour"), u"7");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"AwakeMin"), u"30");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"AsleepHour"), u"22");
    // A bad minute becomes 0 and is not taken from the start time, which would give 15. The awake
    // minute 30 was valid and is kept.
    EXPECT_EQ(IniValue(path, u"TEST 1", u"AsleepMin"), u"0");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"AsleepDuration"), u"30");
    // These two count half hours from midnight: 7:30 is 7 * 2 + 1 = 15 and 22:00 is 22 * 2 = 44.
    // They follow from the corrected times.
    EXPECT_EQ(IniValue(path, u"TEST 1", u"Awake Time"), u"15");
    EXPECT_EQ(IniValue(path, u"TEST 1", u"Asleep Time"), u"44");
    // The corrections also go back into m_params, so the object and the file hold the same
    // schedule.
    EXPECT_EQ(p.m_params.AsleepDuration, 30);
    EXPECT_EQ(p.m_params.AwakeHour, 7);
}

TEST(Hv9CaseFiles, NameCutAtAWholeDoubleByteCharacter) {
    // The code page applies beyond this test, so it is kept here and set back at the end.
    const UINT saved = kv::GetAnsiCodePage();
    kv::SetAnsiCodePage(936);
    // Fifteen characters of two bytes each in code page 936 fill the 30-byte field exactly; the
    // sixteenth added below must vanish whole.
    const CString fifteen = u"\u5f20\u4e09\u674e\u56db\u738b\u4e94\u8d75\u516d\u5b59\u4e03\u5468\u516b\u5434\u4e5d\u90d1";
    EXPECT_EQ(CProtocolHV9::AnsiField(fifteen + u"\u5341", 30).size(), 30u);
    // One single-byte letter first: the 16th byte pair no longer fits whole.
    const std::string cut = CProtocolHV9::AnsiField(CString(u"A") + fifteen, 30);
    // One letter and fourteen characters make 1 + 28 = 29 bytes. The fifteenth would end at byte
    // 31, so it is left out and the field stays one byte short; half a character would be
    // unreadable.
    EXPECT_EQ(cut.size(), 29u);
    EXPECT_EQ(cut.substr(0, 3), std::string("A\xD5\xC5"));
    EXPECT_EQ(CProtocolHV9::AnsiField(u"12345678901234", 11), "12345678901");
    kv::SetAnsiCodePage(saved);
}

// ---- Packets through a scripted port ----------------------------------------------

// Plays a byte stream to the protocol and keeps what it writes.
class ScriptPort : public CDevicePort {
public:
    // Results are used up in order, one per open, and after the last one every open gives 1 again.
    std::deque<int> openResults;  // empty: 1
    Bytes stream;
    size_t pos = 0;
    Bytes written;
    // Each read consumes the next answer; once they run out, ReadUp returns false, which plays a
    // recorder that no longer replies.
    Bytes upAnswers;  // answers for ReadUp, one per read; none: no byte
    size_t upPos = 0;
    // Compared with pos when a ReadDown begins, so it takes effect only if a read starts exactly
    // at that offset. -1 turns it off.
    int throwAtRead = -1;
    int closes = 0;

    int OpenToUp() override { return NextOpen(); }
    int OpenToDown() override { return NextOpen(); }
    bool ReadUp(void* buffer, int count) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (int i = 0; i < count; ++i) {
            if (upPos >= upAnswers.size())
                return false;
            out[i] = upAnswers[upPos++];
        }
        return true;
    }
    // Both directions write into the same buffer, so a test can count sent bytes without knowing
    // which side was used.
    bool WriteUp(const void* data, int count) override { return WriteDown(data, count); }
    bool ReadDown(void* buffer, int count) override {
        if (throwAtRead >= 0 && static_cast<int>(pos) == throwAtRead)
            throw std::runtime_error("port failure");
        auto* out = static_cast<std::uint8_t*>(buffer);
        // The buffer is cleared first, so a read that ends early leaves zeros behind its last byte
        // and never old data. The bytes it did get are consumed and will not come again.
        std::memset(out, 0, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (pos >= stream.size())
                return false;
            out[i] = stream[pos++];
        }
        return true;
    }
    bool WriteDown(const void* data, int count) override {
        const auto* in = static_cast<const std::uint8_t*>(data);
        written.insert(written.end(), in, in + count);
        return true;
    }
    void CloseUp() override { ++closes; }
    void CloseDown() override { ++closes; }

private:
    int NextOpen() {
        if (openResults.empty())
            return 1;
        const int r = openResults.front();
        openResults.pop_front();
        return r;
    }
};

// The date stays at the model's default, which is why the tests below look for files of March
// 2026.
sim::Reading SimReading(int hour, int minute, int sys = 120) {
    sim::Reading r;
    r.hour = hour;
    r.minute = minute;
    r.systolic = sys;
    return r;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::array<std::uint8_t, 6> kRecordingAddress = {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0xFF};
const std::array<std::uint8_t, 6> kOwnAddress = {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x10};

TEST(Hv9Packets, ParseAndAcknowledgeEachType) {
    kvtest::TransferEnv env;
    Bytes badMarker = sim::ReadingPacket(SimReading(9, 0));
    // Each of these two packets differs from a good one in a single byte, so the refusal can come
    // from that byte alone.
    badMarker[8] = 7;
    Bytes zeroCount = sim::CountPacket(3);
    zeroCount[3] = 0;
    const struct {
        const char* why;
        Bytes packet;
        bool ok;
        Bytes ack;
        size_t readings;
    } rows[] = {
        {"reading", sim::ReadingPacket(SimReading(9, 0)), true, {0x10, 0x83, 0xFF, 0xFF}, 1},
        {"reading with a bad marker: refused and not kept", badMarker, false, {0x11, 0x83, 0xFF, 0xFF}, 0},
        {"address", sim::AddressPacket(kRecordingAddress), true, {0x13, 0x83, 0xFF, 0xFF}, 0},
        {"count", sim::CountPacket(3), true, {0x17, 0x83, 0xFF, 0xFF}, 0},
        {"count with a zero byte", zeroCount, false, {0x18, 0x83, 0xFF, 0xFF}, 0},
        {"patient: never acknowledged", sim::PatientPacket({}, 3), true, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        ScriptPort port;
        port.stream = row.packet;
        CProtocolHV9 p;
        p.m_pPort = &port;
        // ReadPacket keeps the packet in the protocol object and ParsePacket works on that copy,
        // which is why it can be parsed more than once.
        ASSERT_TRUE(p.ReadPacket());
        EXPECT_EQ(p.ParsePacket(), row.ok);
        // The argument chooses the reply code: a reading gets 0x10 or 0x11, a count 0x17 or 0x18,
        // and the other three bytes stay the same. Parsing again adds an accepted reading a second
        // time, hence the factor of two below.
        p.SendAck(p.ParsePacket());
        EXPECT_EQ(port.written, row.ack);
        EXPECT_EQ(p.m_readings.size(), row.readings * 2);  // parsed twice above
    }
    // 0x42 starts no known packet, so ReadPacket itself fails although more bytes are waiting.
    ScriptPort unknown;
    unknown.stream = {0x42, 1, 2, 3};
    CProtocolHV9 p;
    p.m_pPort = &unknown;
    EXPECT_FALSE(p.ReadPacket());
}

TEST(Hv9Packets, AddressDecidesWhereTheReadingsGo) {
    kvtest::TransferEnv env;
    ScriptPort port;
    // The order matters: the first reading arrives before the address and the second after it.
    // Their systolic values, 111 and 122, differ so that each can be found in its file as 006F and
    // 007A.
    port.stream = Concat({sim::ReadingPacket(SimReading(6, 0, 111)), sim::AddressPacket(kRecordingAddress),
                          sim::CountPacket(1), sim::ReadingPacket(SimReading(9, 0, 122))});
    CProtocolHV9 p;
    p.m_pPort = &port;
    ASSERT_EQ(p.Download(0), 1);
    EXPECT_TRUE(p.IsRecording());
    // The text form has lower-case digits; the entry written to the case file below has upper-case
    // ones.
    EXPECT_EQ(p.AddressText(), u"001a7dda71ff");
    // Before any address packet: the user's own monthly file.
    const CString monthly = env.CasePath("2026/3.kvc");
    EXPECT_EQ(IniValue(monthly, u"TEST 1", u"1").Mid(2, 4), u"006F");
    EXPECT_EQ(IniValue(monthly, u"PATIENT DATA", u"BTH_ADDR"), u"");
    const CString recording = env.CasePath("Blood pressure recording/20260307140530.kvc");
    EXPECT_EQ(IniValue(recording, u"TEST 1", u"1").Mid(2, 4), u"007A");
    EXPECT_EQ(IniValue(recording, u"PATIENT DATA", u"BTH_ADDR"), u"001A7DDA71FF");
    EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_MSG_FINISH"), 1);
    EXPECT_EQ(g_progressState.load(), PROGRESS_SAVED);
    // No 'T' to a plain recorder.
    EXPECT_EQ(std::count(port.written.begin(), port.written.end(), 'T'), 0);
}

TEST(Hv9Packets, EndsOfADownload) {
    // The count announces two readings, so a stream with only one accepted reading is incomplete.
    const Bytes head = Concat({sim::AddressPacket(kRecordingAddress), sim::CountPacket(2)});
    const Bytes one = sim::ReadingPacket(SimReading(9, 0));
    const Bytes two = sim::ReadingPacket(SimReading(9, 15));
    const struct {
        const char* why;
        Bytes stream;
        // The offset used for the port failure lies three bytes into the second reading, at the
        // point where the protocol starts another read. By then the first reading has been
        // accepted and must survive.
        int throwAt;
        // Left empty, the port opens at once. 0 and -1 are failed opens that lead to different
        // prompts, the second being the Bluetooth one.
        std::deque<int> opens;
        // Result and state do not go together: a download without any data returns 1 but ends in
        // PROGRESS_ENDED. PROGRESS_SAVED is reached in the complete case alone.
        int result, state;
        const char16_t* section;
        const char16_t* key;
        int readingsKept;  // in the recording's file, -1 none made
    } rows[] = {
        {"complete", Concat({head, one, two}), -1, {}, 1, PROGRESS_SAVED, u"Global Setting", u"IDS_MSG_FINISH", 2},
        {"fewer readings than the count", Concat({head, one}), -1, {}, 0, PROGRESS_ENDED, u"Dialog Setting",
         u"IDS_HV9_INCOMPLETE", 1},
        {"link lost inside a packet", Concat({head, one, Bytes(two.begin(), two.begin() + 9)}), -1, {}, 0,
         PROGRESS_ENDED, u"Dialog Setting", u"IDS_HV9_INCOMPLETE", 1},
        {"nothing at all", {}, -1, {}, 1, PROGRESS_ENDED, u"Dialog Setting", u"IDS_NORECIEVE_DATA", -1},
        {"port failure", Concat({head, one, two}), static_cast<int>(head.size() + one.size() + 3), {}, 0,
         PROGRESS_ENDED, u"Dialog Setting", u"IDS_HV9_FAILED", 1},
        {"connection prompt cancelled", {}, -1, {0}, 0, PROGRESS_ENDED, u"ZuvezOvev", u"IDS_DEVICE", -1},
        {"Bluetooth recorder silent, prompt cancelled", {}, -1, {-1}, 0, PROGRESS_ENDED, u"ZuvezOvev",
         u"IDS_DEVICE_BTH", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        kvtest::TransferEnv env;
        // Under virtual time the protocol's pauses are counted and not waited for, so the sum can
        // be compared exactly.
        kvtest::ScopedVirtualTime time;
        ScriptPort port;
        port.stream = row.stream;
        port.throwAtRead = row.throwAt;
        port.openResults = row.opens;
        CProtocolHV9 p;
        p.m_pPort = &port;
        EXPECT_EQ(p.Download(0), row.result);
        // Wrapping the text in std::string compares the characters; two plain literals would
        // compare as pointers.
        if (row.why == std::string("complete")) {
            // 50 ms before every packet and before the silence, 5 ms before
            // each acknowledgement, 15 ms after each packet.
            EXPECT_EQ(time.ElapsedMs(), 4 * 70 + 50);
        }
        EXPECT_EQ(g_progressState.load(), row.state);
        EXPECT_EQ(env.CountShown(row.section, row.key), 1);
        // Together with the check above this allows one message in total, so a failed download
        // cannot also announce success.
        EXPECT_EQ(env.Shown().size(), 1u);
        const CString recording = env.CasePath("Blood pressure recording/20260307140530.kvc");
        if (row.readingsKept < 0)
            EXPECT_FALSE(std::filesystem::exists(recording.ToUtf8()));
        else
            EXPECT_EQ(IniValue(recording, u"TEST 1", u"Count"), CString::FromUtf8(std::to_string(row.readingsKept)));
        // The list must be empty after every ending, the exception included, or a further save
        // would write the same readings again.
        EXPECT_TRUE(p.m_readings.empty());
    }
}

TEST(Hv9Packets, UploadEnds) {
    // An upload is 70 bytes, each waiting for its own 'l' before the next is sent.
    const Bytes allYes(70, 'l');
    // Four bytes are answered at once; the fifth meets two wrong answers before its 'l'. With
    // those two extra the list has 72 answers for 70 bytes.
    Bytes lateFifth(allYes.begin(), allYes.begin() + 4);
    lateFifth.insert(lateFifth.end(), {'x', 'x', 'l'});
    lateFifth.resize(72, 'l');
    const struct {
        const char* why;
        std::deque<int> opens;
        Bytes answers;
        int result;
        const char16_t* section;
        const char16_t* key;
        // Waiting does not send a byte again: the late fifth byte still gives 70 in total. With
        // three answers the fourth byte goes out, stays unanswered and is the last.
        size_t sent;
        // Each read without an 'l' costs 2000 ms. Two of them make 4000; ten in a row, 20000, end
        // the upload. The last row waits 1000 ms once, between Retry and the second attempt.
        long long waitedMs;
    } rows[] = {
        {"every byte acknowledged", {}, allYes, 1, u"Global Setting", u"IDS_UPLOAD_FINISH", 70, 0},
        {"the fifth byte acknowledged at the third read", {}, lateFifth, 1, u"Global Setting", u"IDS_UPLOAD_FINISH",
         70, 2 * 2000},
        {"recorder stops answering after byte 3", {}, Bytes(3, 'l'), 0, u"ZuvezOvev", u"IDS_COM_CLOSED", 4,
         10 * 2000},
        {"connection prompt retried, then cancelled", {0, 0}, {}, 0, u"ZuvezOvev", u"IDS_TRY_CANCEL", 0, 1000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        kvtest::TransferEnv env;
        kvtest::ScopedVirtualTime time;
        // Two failed opens bring the prompt up twice, so it needs two replies: Retry for the first
        // and Cancel for the second. The other rows show one message each.
        if (row.opens.size() == 2)
            env.Answer({IDRETRY, IDCANCEL});
        ScriptPort port;
        port.openResults = row.opens;
        port.upAnswers = row.answers;
        CProtocolHV9 p;
        p.m_pPort = &port;
        EXPECT_EQ(p.Upload(1), row.result);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        EXPECT_EQ(env.CountShown(row.section, row.key), row.opens.size() == 2 ? 2 : 1);
        EXPECT_EQ(port.written.size(), row.sent);
        EXPECT_EQ(time.ElapsedMs(), row.waitedMs);
    }
}

TEST(Hv9Packets, CancelKeepsWhatWasAcceptedAndSaysNothing) {
    kvtest::TransferEnv env;
    // Each packet takes 70 ms of virtual time, so the third ends at 210. The cancel set for 220
    // falls into the 50 ms pause that runs until 260, before the second reading is read.
    kvtest::ScopedVirtualTime time;
    ScriptPort port;
    port.stream = Concat({sim::AddressPacket(kRecordingAddress), sim::CountPacket(3),
                          sim::ReadingPacket(SimReading(9, 0)), sim::ReadingPacket(SimReading(9, 15)),
                          sim::ReadingPacket(SimReading(9, 30))});
    // Cancel in the pause before the fourth packet (the second reading).
    time.At(3 * 70 + 10, [] { kvdev::CancelTransfer(); });
    CProtocolHV9 p;
    p.m_pPort = &port;
    // The result is 0 as for a failure, but no message appears, since the user asked for the end.
    // The reading accepted before the cancel is still in the file, as the last check shows.
    EXPECT_EQ(p.Download(0), 0);
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    EXPECT_TRUE(env.Shown().empty());
    EXPECT_GE(port.closes, 1);
    EXPECT_EQ(IniValue(env.CasePath("Blood pressure recording/20260307140530.kvc"), u"TEST 1", u"Count"), u"1");
}

TEST(Hv9Packets, TheRecordingsFolderIsOneSafeNameInEveryLanguage) {
    kvtest::TransferEnv env;
    // A translation that would climb out of the case folder.
    const auto lang = env.CaseFolder() / "Language";
    {
        std::ofstream f(lang / "Hostile.lng");
        f << "[Global Setting]\nIDS_TRE_PRESSURE=../../outside\nIDS_DOWNLOADING=x\n";
    }
    // The list is built after the new file is written so that the language can be selected by its
    // name.
    BuildLanguageList(CString::FromUtf8(lang.string()));
    g_Language.SetLanguage(u"Hostile");
    ASSERT_TRUE(g_Language.LoadLanguageFile());
    // This proves the climbing path really is the active translation; without it the checks at the
    // end would pass for a language that never loaded.
    ASSERT_EQ(kvdev::Translate(u"Global Setting", u"IDS_TRE_PRESSURE"), u"../../outside");
    ScriptPort port;
    // There is no count packet here; the address alone is enough to send the reading to the
    // recordings folder.
    port.stream = Concat({sim::AddressPacket(kRecordingAddress), sim::ReadingPacket(SimReading(9, 0))});
    CProtocolHV9 p;
    p.m_pPort = &port;
    p.Download(0);
    // g_Language is shared by all tests, so English is loaded again before the results are
    // checked.
    g_Language.SetLanguage(u"English");
    g_Language.LoadLanguageFile();
    // The folder keeps its English name whatever the translation says, so a change of language
    // does not scatter recordings over several folders.
    EXPECT_TRUE(std::filesystem::exists(
        env.CasePath("Blood pressure recording/20260307140530.kvc").ToUtf8()));
    EXPECT_FALSE(std::filesystem::exists(env.CaseFolder().parent_path() / "outside"));
    EXPECT_FALSE(std::filesystem::exists(env.CaseFolder() / "outside"));
}

}  // namespace
