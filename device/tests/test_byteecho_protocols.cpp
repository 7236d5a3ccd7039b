// The byte-echo protocols in-process on the virtual transfer clock, where a
// scripted port shows what a failure ends with: an upload that was cancelled,
// refused or broke with an error is a failure; a name is cut at a character
// boundary; an error inside the download ends with its message. A paced
// recorder shows that a slow answer is waited for and kept, not asked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "TransferTestEnv.h"
#include "tests/support/KvTestSupport.h"
#include "config/Build.h"
#include "controller/DeviceController.h"
#include "device/DevicePort.h"
#include "device/ProtocolR2.h"
#include "device/ProtocolR2X.h"
#include "device/ProtocolTQ7.h"
#include "device/fakes/VirtualClock.h"
#include "platform/CodePage.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"

namespace {

// Opens as scripted; reads deliver `answers` one byte at a time (false once
// they run out); `throwOnRead` raises inside the read.
class ScriptedPort : public CDevicePort {
public:
    std::deque<int> opens;  // results of the opens; empty: 1
    std::deque<std::uint8_t> answers;
    std::vector<std::uint8_t> written;
    bool throwOnRead = false;
    int closes = 0;

    int OpenToUp() override { return Next(); }
    int OpenToDown() override { return Next(); }
    bool ReadUp(void* b, int n) override { return Read(b, n); }
    bool ReadDown(void* b, int n) override { return Read(b, n); }
    bool WriteUp(const void* d, int n) override { return Write(d, n); }
    bool WriteDown(const void* d, int n) override { return Write(d, n); }
    void CloseUp() override { ++closes; }
    void CloseDown() override { ++closes; }

private:
    int Next() {
        if (opens.empty())
            return 1;
        const int r = opens.front();
        opens.pop_front();
        return r;
    }
    bool Read(void* b, int n) {
        if (throwOnRead)
            throw std::runtime_error("line error");
        auto* out = static_cast<std::uint8_t*>(b);
        for (int i = 0; i < n; ++i) {
            if (answers.empty())
                return false;
            out[i] = answers.front();
            answers.pop_front();
        }
        return true;
    }
    bool Write(const void* d, int n) {
        const auto* in = static_cast<const std::uint8_t*>(d);
        written.insert(written.end(), in, in + n);
        return true;
    }
};

using Family = kvtest::ModelScope;

// A byte-echo recorder on the virtual clock. Each request byte is answered
// 1 ms after it was written with the echo and the block `answer` gives;
// every answered request moves the recorder on to its next block, as the
// recorders do, so a request sent again is answered with the next block.
// One answer can come late: that of request `lateAt` (from 0), from its
// echo (lateByte 0) or from byte lateByte of its block, `lateMs` late; a
// request can go unanswered (`ignoreAt`). A read waits as the COM port's:
// 50 ms per byte and 100 ms more.
class PacedRecorder : public CDevicePort {
public:
    using Answer = std::function<std::vector<std::uint8_t>(std::uint8_t request)>;
    PacedRecorder(kvtest::VirtualClock& clock, Answer answer) : m_clock(clock), m_answer(std::move(answer)) {}

    std::vector<std::uint8_t> onOpen;  // sent right after the open
    int lateAt = -1, lateByte = 0, lateMs = 0, ignoreAt = -1;
    int requests = 0;

    int OpenToUp() override { return 1; }
    int OpenToDown() override {
        Send(onOpen, -1, 0);
        return 1;
    }
    bool ReadUp(void* b, int n) override { return Read(b, n); }
    bool ReadDown(void* b, int n) override { return Read(b, n); }
    bool WriteUp(const void*, int) override { return true; }
    bool WriteDown(const void* d, int n) override {
        for (int i = 0; i < n; ++i) {
            const std::uint8_t request = static_cast<const std::uint8_t*>(d)[i];
            const int k = requests++;
            if (k == ignoreAt)
                continue;
            std::vector<std::uint8_t> bytes = m_answer(request);
            if (bytes.empty())
                continue;
            bytes.insert(bytes.begin(), request);
            Send(bytes, k == lateAt ? lateByte : -1, lateMs);
        }
        return true;
    }
    void CloseUp() override {}
    void CloseDown() override {}

private:
    struct Due {
        long long at;
        std::uint8_t byte;
    };
    void Send(const std::vector<std::uint8_t>& bytes, int lateFrom, int ms) {
        long long at = std::max(m_clock.NowMs() + 1, m_line.empty() ? 0 : m_line.back().at);
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (static_cast<int>(i) == lateFrom)
                at += ms;
            m_line.push_back({at, bytes[i]});
        }
    }
    void PassTo(long long t) {
        if (t > m_clock.NowMs())
            m_clock.Pass(static_cast<int>(t - m_clock.NowMs()));
    }
    bool Read(void* b, int n) {
        auto* out = static_cast<std::uint8_t*>(b);
        const long long deadline = m_clock.NowMs() + 50LL * n + 100;
        for (int i = 0; i < n; ++i) {
            if (m_line.empty() || m_line.front().at > deadline) {
                PassTo(deadline);
                return false;
            }
            PassTo(m_line.front().at);
            out[i] = m_line.front().byte;
            m_line.pop_front();
        }
        return true;
    }

    kvtest::VirtualClock& m_clock;
    Answer m_answer;
    std::deque<Due> m_line;
};

std::unique_ptr<CProtocolBase> Make(int model) {
    switch (model) {
    case MODEL_R2: return std::make_unique<CProtocolR2>();
    case MODEL_R2X: return std::make_unique<CProtocolR2X>();
    default: return std::make_unique<CProtocolTQ7>();
    }
}

TEST(ByteEchoUploadEnds, ACancelledConnectionQuestionIsAFailure) {
    for (int model : {MODEL_R2, MODEL_R2X, MODEL_TQ7}) {
        SCOPED_TRACE(model);
        Family family(model);
        kvtest::TransferEnv env;
        kvtest::ScopedVirtualTime time;
        ScriptedPort port;
        port.opens = {0};
        env.Answer({IDCANCEL});
        auto protocol = Make(model);
        protocol->m_pPort = &port;
        EXPECT_EQ(protocol->Upload(1), 0);
        EXPECT_EQ(env.CountShown(u"ZuvezOvev", u"IDS_TRY_CANCEL"), 1);
        EXPECT_TRUE(port.written.empty());
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    }
}

TEST(ByteEchoUploadEnds, AByteNeverAcknowledgedIsAFailureAfterTenReads) {
    for (int model : {MODEL_R2, MODEL_R2X, MODEL_TQ7}) {
        SCOPED_TRACE(model);
        Family family(model);
        kvtest::TransferEnv env;
        kvtest::ScopedVirtualTime time;
        ScriptedPort port;
        const std::uint8_t ack = model == MODEL_R2 ? 0xAA : model == MODEL_R2X ? 'l' : 'U';
        port.answers = {ack, ack, 'x'};  // two bytes acknowledged, the third answered wrongly once, then nothing
        auto protocol = Make(model);
        protocol->m_pPort = &port;
        EXPECT_EQ(protocol->Upload(1), 0);
        EXPECT_EQ(port.written.size(), 3u);
        EXPECT_EQ(env.CountShown(u"ZuvezOvev", u"IDS_COM_CLOSED"), 1);
        EXPECT_EQ(env.CountShown(u"Global Setting", u"IDS_UPLOAD_FINISH"), 0);
        EXPECT_EQ(time.ElapsedMs(), 10 * 2000) << "ten reads, each followed by the two-second wait";
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
        EXPECT_GE(port.closes, 1);
    }
}

TEST(ByteEchoUploadEnds, AnErrorDuringTheUploadIsAFailureWithItsText) {
    const struct {
        int model;
        const char16_t* section;
        const char16_t* key;
    } rows[] = {
        {MODEL_R2, u"Dialog Setting", u"IDS_UPLOAD_ERROR"},
        {MODEL_R2X, u"Dialog Setting", u"IDS_UPLOAD_ERROR"},
        {MODEL_TQ7, u"Global Setting", u"IDS_UPPROCESS_ERROR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        Family family(row.model);
        kvtest::TransferEnv env;
        kvtest::ScopedVirtualTime time;
        ScriptedPort port;
        port.throwOnRead = true;
        auto protocol = Make(row.model);
        protocol->m_pPort = &port;
        EXPECT_EQ(protocol->Upload(1), 0);
        EXPECT_EQ(env.CountShown(row.section, row.key), 1);
        EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
    }
}

TEST(ByteEchoDownloadEnds, AnErrorDuringTheDownloadEndsWithItsMessageAndNoCase) {
    Family family(MODEL_R2);
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;
    ScriptedPort port;
    port.throwOnRead = true;
    CProtocolR2 protocol;
    protocol.m_pPort = &port;
    EXPECT_EQ(protocol.Download(1), 0);
    const auto shown = env.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kvdev::Translate(u"Global Setting", u"IDS_DOWN_ERROR") + u" PC_Download");
    EXPECT_TRUE(env.CaseFiles().empty());
    EXPECT_EQ(g_progressState.load(), PROGRESS_ENDED);
}

// A recorder that answers late, on a loaded line, is still answering: its
// answer is taken up where it stopped. Asking again would make it answer with
// its next block, and the recording would come home a block short (the last
// request unanswered: a failed download) or shifted.
TEST(ByteEchoLateAnswers, ASlowAnswerIsKeptNotAskedForAgain) {
    const struct {
        const char* name;
        int model;
        int lateAt, lateByte, lateMs, ignoreAt;
        int requests;  // that the download sends
    } rows[] = {
        // TQ7: the header is request 0, two readings, then 20 samples.
        {"TQ7 sample echo late into the drop", MODEL_TQ7, 8, 0, 250, -1, 23},
        {"TQ7 sample broken off inside", MODEL_TQ7, 8, 3, 250, -1, 23},
        {"TQ7 reading echo late into the drop", MODEL_TQ7, 1, 0, 280, -1, 23},
        {"TQ7 header echo late", MODEL_TQ7, 0, 0, 250, -1, 23},
        {"TQ7 sample echo later than the wait: asked again, still in order", MODEL_TQ7, 8, 0, 400, -1, 24},
        {"TQ7 sample request unanswered: asked again", MODEL_TQ7, -1, 0, 0, 8, 24},
        // R2: the header comes unasked; six readings.
        {"R2 reading echo late into the drop", MODEL_R2, 2, 0, 250, -1, 6},
        {"R2 reading broken off inside", MODEL_R2, 2, 7, 250, -1, 6},
        // R2X: 'T' is request 0; after a missed echo it waits 500 ms.
        {"R2X reading echo late into the wait", MODEL_R2X, 3, 0, 300, -1, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Family family(row.model);
        kvtest::TransferEnv env;
        kvtest::ScopedVirtualTime time;
        const bool tq7 = row.model == MODEL_TQ7;
        const auto bp = r2sim::Recording::Generate(6);
        const auto mon = tq7sim::Recording::Monitoring(2, 20);
        size_t reading = 0, sample = 0;
        PacedRecorder port(time.Clock(), [&](std::uint8_t request) -> std::vector<std::uint8_t> {
            if (tq7 && request == 'S')
                return tq7sim::EncodeHeader(mon);
            if (!tq7 && request == 'T')
                return r2sim::EncodeHeader(bp);
            if (request == 0xEE && tq7 && reading < mon.readings.size()) {
                const auto b = tq7sim::EncodeReading(mon.readings[reading++]);
                return {b.begin(), b.end()};
            }
            if (request == 0xEE && !tq7 && reading < bp.readings.size()) {
                const auto b = r2sim::EncodeReading(bp.readings[reading++]);
                return {b.begin(), b.end()};
            }
            if (request == 0xDB && tq7 && sample < mon.samples.size()) {
                const auto b = tq7sim::EncodeSample(mon.samples[sample++]);
                return {b.begin(), b.end()};
            }
            return {};
        });
        if (row.model == MODEL_R2)
            port.onOpen = r2sim::EncodeHeader(bp);
        port.lateAt = row.lateAt;
        port.lateByte = row.lateByte;
        port.lateMs = row.lateMs;
        port.ignoreAt = row.ignoreAt;
        auto protocol = Make(row.model);
        protocol->m_pPort = &port;
        const int result = protocol->Download(tq7 ? 2 : 0);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(port.requests, row.requests);
        if (result != 1)
            continue;
        const std::string name = tq7 ? "2603072130.kvc" : "2603071405.kvc";
        const auto files = env.CaseFiles();
        ASSERT_NE(std::find(files.begin(), files.end(), name), files.end());
        if (tq7) {
            CDeviceControllerTQ7 loader;
            loader.SetCasePath(env.CasePath(name));
            ASSERT_TRUE(loader.LoadCase());
            ASSERT_EQ(loader.allReadings.size(), mon.readings.size());
            for (size_t i = 0; i < mon.readings.size(); ++i)
                EXPECT_EQ(loader.allReadings[i].pulse, mon.readings[i].pulse) << i;
            ASSERT_EQ(loader.spo2Samples.size(), mon.samples.size());
            for (size_t i = 0; i < mon.samples.size(); ++i)
                EXPECT_EQ(loader.spo2Samples[i].seconds, mon.samples[i].number) << i;
        } else {
            std::unique_ptr<CDeviceController> loader(row.model == MODEL_R2
                                                          ? static_cast<CDeviceController*>(new CDeviceControllerR2)
                                                          : new CDeviceControllerR2X);
            loader->SetCasePath(env.CasePath(name));
            ASSERT_TRUE(loader->LoadCase());
            ASSERT_EQ(loader->allReadings.size(), bp.readings.size());
            for (size_t i = 0; i < bp.readings.size(); ++i)
                EXPECT_EQ(loader->allReadings[i].pulse, bp.readings[i].pulse) << i;
        }
    }
}

TEST(ByteEchoUploadPacket, ANameIsCutAtACharacterBoundaryOfTheCodePage) {
    if (!kv::IsValidCodePage(936))
        GTEST_SKIP() << "no GBK conversion here";
    const UINT previous = kv::GetAnsiCodePage();
    kv::SetAnsiCodePage(936);
    Family family(MODEL_R2);
    kvtest::TransferEnv env;
    CProtocolR2 protocol;
    // One ASCII letter and fifteen two-byte characters: 31 bytes.
    protocol.m_params.Name = CString(u"A") + CString(u"王芳李伟张敏刘洋陈静杨帆赵磊黄");
    protocol.m_params.ID = u"12345678901234";
    ASSERT_TRUE(protocol.BuildUploadPacket());
    const std::uint8_t* b = protocol.Buffer();
    int used = 0;
    while (used < 30 && b[used] != 0)
        ++used;
    EXPECT_EQ(used, 29) << "the fifteenth character does not fit whole";
    EXPECT_EQ(b[29], 0);
    struct Texts : CProtocolR2 {
        using CProtocolBase::FromAnsiField;
    };
    EXPECT_EQ(Texts::FromAnsiField(std::string(reinterpret_cast<const char*>(b), 29)),
              CString(u"A王芳李伟张敏刘洋陈静杨帆赵磊"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 30), 11), "12345678901");
    kv::SetAnsiCodePage(previous);
}

}  // namespace
