// The controllers' transfer slots hand the family's mode to the protocol and
// own the protocol and port of the connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "device/DevicePort.h"
#include "device/ProtocolBase.h"

namespace {

// Both fakes append to this one log, so comparing it with a list checks which calls were made,
// with which mode, and in what order across protocol and port. It outlives a test and destructors
// write to it too, so each test clears it before it starts.
std::vector<std::string> g_log;

class FakeProtocol : public CProtocolBase {
public:
    // What the transfer calls return. The controller turns 1 into true and 0 into false, so a test
    // can make the next call fail by changing it.
    int answer = 1;
    ~FakeProtocol() override { g_log.push_back("protocol deleted"); }
    int Download(int mode) override {
        g_log.push_back("download " + std::to_string(mode));
        return answer;
    }
    int Upload(int mode) override {
        // The name is set only in the controller's uploadParams, so finding it in m_params shows
        // that the parameters were handed over before Upload ran.
        g_log.push_back("upload " + std::to_string(mode) + " " + m_params.Name.ToUtf8());
        return answer;
    }
    int Probe() override {
        g_log.push_back("probe");
        return answer;
    }
    int ReadDeviceParams(int mode, DeviceParams& params, std::vector<int32_t>& intervals) override {
        g_log.push_back("read " + std::to_string(mode));
        params.Name = u"from device";
        intervals = {15, 30};
        return answer;
    }
};

class FakePort : public CDevicePort {
public:
    ~FakePort() override { g_log.push_back("port deleted"); }
    int OpenToUp() override { return 1; }
    int OpenToDown() override { return 1; }
    bool ReadUp(void*, int) override { return false; }
    bool WriteUp(const void*, int) override { return false; }
    bool ReadDown(void*, int) override { return false; }
    bool WriteDown(const void*, int) override { return false; }
    void CloseUp() override {}
    void CloseDown() override {}
};

// The controller owns both objects from here on; the returned pointer is only borrowed and dies
// with the controller. The port is expected to be deleted first, so a protocol's destructor cannot
// rely on m_pPort.
FakeProtocol* Attach(CDeviceController& c) {
    auto* p = new FakeProtocol;
    c.protocol = p;
    c.port = new FakePort;
    p->m_pPort = c.port;
    c.uploadParams.Name = u"Pat";
    return p;
}

}  // namespace

TEST(ControllerTransfer, FamilyModes) {
    struct Case {
        int model;
        const char* upload;    // nullptr: the slot does nothing and succeeds
        const char* download;
    } cases[] = {
        {MODEL_R2, "upload 1 Pat", "download 1"},
        {MODEL_R2X, "upload 0 Pat", "download 0"},
        {MODEL_HV9, "upload 1 Pat", "download 0"},
        {MODEL_R4, nullptr, "download 4"},  // user selector 1 + 3
        {MODEL_TQ7, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        g_log.clear();
        std::unique_ptr<CDeviceController> c(CreateDeviceController(k.model));
        Attach(*c);
        EXPECT_TRUE(c->Upload());
        EXPECT_TRUE(c->Download());
        std::vector<std::string> want;
        // A null entry adds nothing to the wanted log, yet the slot must still have returned true
        // above.
        if (k.upload) want.push_back(k.upload);
        if (k.download) want.push_back(k.download);
        EXPECT_EQ(g_log, want);
        g_log.clear();
        c.reset();
        EXPECT_EQ(g_log, (std::vector<std::string>{"port deleted", "protocol deleted"}));
    }
}

TEST(ControllerTransfer, R4UserAndTQ7Kind) {
    g_log.clear();
    CDeviceControllerR4 r4;
    Attach(r4);
    // The selector is added to 3, so 4 gives the mode 7 expected as the first log entry.
    r4.userSelector = 4;
    EXPECT_TRUE(r4.Download());

    CDeviceControllerTQ7 tq7;
    FakeProtocol* p = Attach(tq7);
    EXPECT_TRUE(tq7.Download(0));  // kind 1 (blood pressure): mode 1
    // The kind picks the next download mode: after Upload(2) it is 0 and Download(0) logs mode 2,
    // while kind 1 logs mode 1.
    EXPECT_TRUE(tq7.Upload(2));    // monitoring: kind 0 from now on
    EXPECT_EQ(tq7.uploadKind, 0);
    EXPECT_TRUE(tq7.Download(0));
    EXPECT_TRUE(tq7.Upload(7));  // other modes leave the kind
    EXPECT_EQ(tq7.uploadKind, 0);
    EXPECT_TRUE(tq7.Upload(1));
    EXPECT_EQ(tq7.uploadKind, 1);
    p->answer = 0;
    EXPECT_FALSE(tq7.Download(0));
    // Both controllers are still alive here, so no deletions appear. The refused download is
    // logged as well, since the call reached the protocol.
    EXPECT_EQ(g_log, (std::vector<std::string>{"download 7", "download 1", "upload 2 Pat", "download 2", "upload 7 Pat",
                                               "upload 1 Pat", "download 1"}));
}

TEST(ControllerTransfer, ProbeReadParamsAndNoProtocol) {
    g_log.clear();
    CDeviceControllerHV9 c;
    FakeProtocol* p = Attach(c);
    DeviceParams params;
    std::vector<int32_t> intervals;
    EXPECT_TRUE(c.ReadDeviceParams(params, intervals));
    EXPECT_EQ(params.Name, CString(u"from device"));
    EXPECT_EQ(intervals, (std::vector<int32_t>{15, 30}));
    EXPECT_TRUE(c.Probe());
    p->answer = 0;
    EXPECT_FALSE(c.Probe());
    EXPECT_FALSE(c.Upload());
    // Parameters are read with mode 1, although this family downloads with mode 0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"read 1", "probe", "probe", "upload 1 Pat"}));

    // Before a connection there is nothing to talk to: a failure, not a crash.
    CDeviceControllerR2 none;
    EXPECT_FALSE(none.Upload());
    EXPECT_FALSE(none.Download());
    EXPECT_FALSE(none.ReadDeviceParams(params, intervals));
}
