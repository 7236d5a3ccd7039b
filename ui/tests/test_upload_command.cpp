// The upload command's preparation of the alarm-group dialog: the recorder's
// own parameters where it has them, and nothing sent when they cannot be read.
#include <gtest/gtest.h>

#include <memory>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "device/DeviceIdentity.h"
#include "device/ProtocolBase.h"
#include "device/TransferUi.h"
#include "device/UploadSchedule.h"
#include "device/tests/TransferTestEnv.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "ui/TransferSession.h"

namespace {

// A recorder that answers the parameter read as scripted.
class ReadingProtocol : public CProtocolBase {
public:
    // ListOnly is the half-read case: intervals arrive, but the parameters stay as the caller
    // passed them.
    enum class Answer { Everything, ListOnly, Nothing };
    Answer answer = Answer::Everything;
    int calls = 0;
    // Fills its outputs as scripted. A full answer replaces the whole parameter set, so fields not
    // named here hold their defaults.
    int ReadDeviceParams(int mode, DeviceParams& params, std::vector<int32_t>& intervals) override {
        ++calls;
        EXPECT_EQ(mode, 1);
        if (answer != Answer::Nothing) intervals = {10, 20, 30};
        if (answer == Answer::Everything) {
            DeviceParams read;
            read.Name = u"On the recorder";
            read.AwakeStart = 480;
            read.AsleepStart = 1350;
            read.AwakeDuration = 20;
            read.AsleepDuration = 30;
            read.AwakeSysMax = 175;
            params = read;
        }
        // The same value is returned for the three answers, so the caller must judge by what was
        // filled in.
        return 0;  // says nothing either way
    }
};

// Swaps the globals for the lifetime of the object. The old values are taken after env is set up,
// since members are initialised in the order of their declaration.
struct Family1 {
    Family1(int code, int version) : model(g_nModelType), oldCode(g_nDeviceCode), oldVersion(g_nProtocolVersion) {
        g_nModelType = MODEL_HV9;
        g_nDeviceCode = code;
        g_nProtocolVersion = version;
        cfg.m_strPatientName = u"Remembered";
        cfg.m_nAwakeTime = 12;
        saved = g_pConfig;
        g_pConfig = &cfg;
        // The controller works with this protocol, while the second pointer lets a test script the
        // answer and count the calls.
        controller.protocol = protocol = new ReadingProtocol;
    }
    ~Family1() {
        // Put back here because the destructor's body runs before cfg is destroyed, so the global
        // never points to a dead configuration.
        g_pConfig = saved;
        g_nModelType = model;
        g_nDeviceCode = oldCode;
        g_nProtocolVersion = oldVersion;
    }
    kvtest::TransferEnv env{false};
    CConfigManagerHV9 cfg;
    CDeviceControllerHV9 controller;
    ReadingProtocol* protocol = nullptr;
    int model, oldCode, oldVersion;
    CConfigManager* saved = nullptr;
};

}  // namespace

TEST(UploadCommand, AlarmGroupDialogStartsFromWhatTheRecorderHolds) {
    Family1 f(85, 1);
    kv::ModalDriver driver(kvtest::GTestFailure());
    HV9Prepared prepared;
    ASSERT_TRUE(kvui::PrepareAlarmGroupDialog(&f.controller, prepared));
    EXPECT_EQ(f.protocol->calls, 1);
    EXPECT_EQ(prepared.params.Name, CString(u"On the recorder"));
    // The recorder's minutes become half-hour steps: 480 / 30 = 16 and 1350 / 30 = 45.
    EXPECT_EQ(prepared.params.AwakeStart, 16);
    EXPECT_EQ(prepared.params.AsleepStart, 45);
    // The durations become zero-based positions in the interval list {10, 20, 30}: 20 is at 1 and
    // 30 at 2.
    EXPECT_EQ(prepared.params.AwakeDuration, 1);
    EXPECT_EQ(prepared.params.AsleepDuration, 2);
    EXPECT_EQ(prepared.params.AwakeSysMax, 175);
    EXPECT_EQ(prepared.awakeIntervals, (std::vector<int32_t>{10, 20, 30}));
    // The recorder gives one list, which serves both periods.
    EXPECT_EQ(prepared.asleepIntervals, prepared.awakeIntervals);
}

TEST(UploadCommand, UnreadRecorderParametersAreToldAndNothingIsOffered) {
    // Intervals without parameters count as unread too, so a filled list alone is not accepted as
    // success.
    for (auto answer : {ReadingProtocol::Answer::Nothing, ReadingProtocol::Answer::ListOnly}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Family1 f(85, 1);
        f.protocol->answer = answer;
        kv::ModalDriver driver(kvtest::GTestFailure());
        driver.ExpectMessageBox(kvdev::Translate(u"Global Setting", u"IDS_READ_PARAMS_ERROR"));
        HV9Prepared prepared;
        EXPECT_FALSE(kvui::PrepareAlarmGroupDialog(&f.controller, prepared));
        // Nothing left pending proves that the message was really shown.
        EXPECT_EQ(driver.Pending(), 0u);
    }
}

TEST(UploadCommand, RecordersThatAreNotReadStartFromTheSettings) {
    // With this code and version the protocol is not asked at all, so its scripted answer must not
    // appear anywhere.
    Family1 f(5, 2);
    kv::ModalDriver driver(kvtest::GTestFailure());
    HV9Prepared prepared;
    ASSERT_TRUE(kvui::PrepareAlarmGroupDialog(&f.controller, prepared));
    EXPECT_EQ(f.protocol->calls, 0);
    EXPECT_EQ(prepared.params.Name, CString(u"Remembered"));
    // The setting is already a step number and is passed on unchanged, without the division by 30
    // that a recorder's minutes need.
    EXPECT_EQ(prepared.params.AwakeStart, 12);
    EXPECT_EQ(prepared.awakeIntervals, (std::vector<int32_t>{15, 30, 60, 120}));
}
