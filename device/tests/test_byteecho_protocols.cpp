// The byte-echo protocols in-process on the virtual transfer clock, where a
// scripted port shows what a failure ends with: an upload that was cancelled,
// refused or broke with an error is a failure; a name is cut at a character
// boundary; an error inside the download ends with its message.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "TransferTestEnv.h"
#include "config/Build.h"
#include "device/DevicePort.h"
#include "device/ProtocolR2.h"
#include "device/ProtocolR2X.h"
#include "device/ProtocolTQ7.h"
#include "device/fakes/VirtualClock.h"
#include "platform/CodePage.h"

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

struct Family {
    explicit Family(int model) { g_nModelType = model; }
    ~Family() { g_nModelType = KORVELD_MODEL_TYPE; }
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
