#include <gtest/gtest.h>

#include <typeinfo>

#include "DeviceTestRigs.h"
#include "TransferTestEnv.h"
#include "controller/DeviceController.h"
#include "config/Build.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePorts.h"
#include "device/DeviceProbe.h"
#include "device/ProtocolBase.h"
#include "device/ProtocolFactory.h"
#include "device/ProtocolHV9.h"
#include "device/ProtocolR4.h"
#include "device/fakes/VirtualClock.h"

namespace {

using kvdev::ProtocolKind;

// Stand-in protocols that only tell which kind the factory asked for, so the
// table can be checked for families whose protocols live elsewhere.
template <ProtocolKind K>
struct Tagged : CProtocolBase {
    // Each kind gives a separate class, which is what lets typeid tell them apart. The object
    // comes from new, and the test takes it over in a unique_ptr.
    static CProtocolBase* Make() { return new Tagged<K>(); }
};

struct TaggedMakers {
    // RegisterProtocol hands back the maker it replaces. Keeping that value is what makes the
    // change reversible, as the registry outlives the test.
    TaggedMakers() {
        for (auto [k, m] : {std::pair{ProtocolKind::R2, &Tagged<ProtocolKind::R2>::Make},
                            std::pair{ProtocolKind::R2X, &Tagged<ProtocolKind::R2X>::Make},
                            std::pair{ProtocolKind::NEW, &Tagged<ProtocolKind::NEW>::Make},
                            std::pair{ProtocolKind::TQ7, &Tagged<ProtocolKind::TQ7>::Make}})
            previous.push_back({k, kvdev::RegisterProtocol(k, m)});
    }
    ~TaggedMakers() {
        for (auto [k, m] : previous)
            kvdev::RegisterProtocol(k, m);
        g_nModelType = KORVELD_MODEL_TYPE;
    }
    std::vector<std::pair<ProtocolKind, kvdev::ProtocolMaker>> previous;
};

TEST(ConnectionFactory, PortAndProtocolForEveryProbeResultAndFamily) {
    TaggedMakers makers;
    CBluetoothLink link;
    // PROBE_NEW is paired under several models, while a family's own result counts just with the
    // matching model: PROBE_R4 with MODEL_HV9 gives nothing. ZW42X shares the port and protocol of
    // TQ7, yet PROBE_ZW42X under MODEL_TQ7 is still refused.
    const struct Row {
        // In these rows 0 leads to the HID and COM ports and 1 to the Bluetooth ports.
        int linkWay, result, model;
        // Pointers are enough because type_info objects live until the program ends.
        const std::type_info* port;      // null: no pair
        const std::type_info* protocol;
    } rows[] = {
        {0, PROBE_NEW, MODEL_R4, &typeid(CHidPort), &typeid(Tagged<ProtocolKind::NEW>)},
        {0, PROBE_NEW, MODEL_HV9, &typeid(CHidPort), &typeid(Tagged<ProtocolKind::NEW>)},
        {0, PROBE_NEW, MODEL_R4Y, &typeid(CHidPort), &typeid(Tagged<ProtocolKind::NEW>)},
        {0, PROBE_R4, MODEL_R4, &typeid(CComPortR4), &typeid(CProtocolR4)},
        {0, PROBE_R4, MODEL_HV9, nullptr, nullptr},
        {0, PROBE_HV9, MODEL_HV9, &typeid(CComPortHV9), &typeid(CProtocolHV9)},
        {0, PROBE_R2X, MODEL_R2X, &typeid(CComPortR2X), &typeid(Tagged<ProtocolKind::R2X>)},
        {0, PROBE_R2, MODEL_R2, &typeid(CComPortR2), &typeid(Tagged<ProtocolKind::R2>)},
        {0, PROBE_R2, MODEL_R2X, nullptr, nullptr},
        {0, PROBE_TQ7, MODEL_TQ7, &typeid(CComPortTQ7), &typeid(Tagged<ProtocolKind::TQ7>)},
        {0, PROBE_ZW42X, MODEL_ZW42X, &typeid(CComPortTQ7), &typeid(Tagged<ProtocolKind::TQ7>)},
        {0, PROBE_ZW42X, MODEL_TQ7, nullptr, nullptr},
        {0, PROBE_NONE, MODEL_R4, nullptr, nullptr},
        {0, PROBE_BUSY, MODEL_R4, nullptr, nullptr},
        {1, PROBE_R4, MODEL_R4, &typeid(CBthPortR4), &typeid(CProtocolR4)},
        {1, PROBE_HV9, MODEL_HV9, &typeid(CBthPortHV9), &typeid(CProtocolHV9)},
        {1, PROBE_NEW, MODEL_R2, &typeid(CBthPortNEW), &typeid(Tagged<ProtocolKind::NEW>)},
        {1, PROBE_R2, MODEL_R2, nullptr, nullptr},
        {1, PROBE_R4, MODEL_R4Y, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "link " << row.linkWay << " result " << row.result << " model " << row.model);
        // The model is not a parameter of the factory call, so it has to be set before it.
        g_nModelType = row.model;
        const auto pair = kvdev::MakePortAndProtocol(row.linkWay, row.result, &link);
        // Both raw pointers go into owners at once, so a failing ASSERT below does not leak them.
        std::unique_ptr<CDevicePort> port(pair.port);
        std::unique_ptr<CProtocolBase> protocol(pair.protocol);
        // A refused combination must give neither object; a port without a protocol would be wrong
        // too.
        if (!row.port) {
            EXPECT_EQ(port, nullptr);
            EXPECT_EQ(protocol, nullptr);
            continue;
        }
        ASSERT_NE(port, nullptr);
        ASSERT_NE(protocol, nullptr);
        // typeid of the dereferenced pointer names the exact class, so a class derived from the
        // expected one would fail, which a dynamic_cast would let through.
        EXPECT_EQ(typeid(*port), *row.port);
        EXPECT_EQ(typeid(*protocol), *row.protocol);
        // The same link is passed for each row; the Bluetooth ports must hold that very object,
        // not another one.
        if (auto* r4 = dynamic_cast<CBthPortR4*>(port.get())) {
            EXPECT_EQ(r4->GetLink(), &link);
        }
        if (auto* nw = dynamic_cast<CBthPortNEW*>(port.get())) {
            EXPECT_EQ(nw->GetLink(), &link);
        }
    }
}

// The lookup has to return the address of the row itself, so the loop must take rows by reference.
// With a copy, the comparison would fail for correct tables too.
TEST(ConnectionFactory, EveryRowOfTheTableIsReachable) {
    // A row hidden behind an earlier one that fits the same case is a mistake.
    for (const auto& row : kvdev::ConnectionTable()) {
        // The lookup needs a real model, so a row for any family is tried with MODEL_R4 in its
        // place.
        const int family = row.family == kvdev::kAnyFamily ? MODEL_R4 : row.family;
        EXPECT_EQ(kvdev::FindConnectionRow(row.linkWay, row.probe, family), &row)
            << "link " << row.linkWay << " probe " << row.probe << " family " << row.family;
    }
}

TEST(ConnectionFactory, R4RecorderOnACOMPortGivesTheR4Pair) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    kvtest::NoHid noUsb;
    kv::serial::fake::PtyPeer recorder;
    // The scripted answer is the echo of 0x14 followed by a second byte. The echo alone would not
    // count as a recorder.
    recorder.Reply(0x14, {0x14, 0x11});
    kvtest::ComPortsOnly com(recorder.ComSpec(3));
    CDeviceControllerR4 controller;
    ASSERT_EQ(controller.Connect(0, nullptr), 1);
    ASSERT_NE(dynamic_cast<CComPortR4*>(controller.port), nullptr);
    ASSERT_NE(dynamic_cast<CProtocolR4*>(controller.protocol), nullptr);
    // Connect also has to join the two objects, because the protocol does its transfers through
    // this pointer.
    EXPECT_EQ(controller.protocol->m_pPort, controller.port);
    EXPECT_EQ(g_nDeviceCode, 0x4F);
    EXPECT_TRUE(env.Shown().empty());
}

TEST(ConnectionFactory, RetryPromptUntilTheRecorderAnswers) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    kvtest::NoHid noUsb;
    kv::serial::fake::PtyPeer recorder;
    kvtest::ComPortsOnly com(recorder.ComSpec(3));
    // The user switches the recorder on while the question is open.
    env.onShow = [&](const kvtest::ShownBox&) { recorder.Reply(0x14, {0x14, 0x11}); };
    // The first probe finds a silent line and opens the question. While it is open the hook gives
    // the recorder its answer, then the queued IDRETRY starts a second probe, which succeeds.
    env.Answer({IDRETRY});
    CDeviceControllerR4 controller;
    EXPECT_EQ(controller.Connect(0, nullptr), 1);
    const auto shown = env.Shown();
    // Exactly one box proves both that the first probe failed and that the second did not.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL"));
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
    EXPECT_NE(dynamic_cast<CComPortR4*>(controller.port), nullptr);
}

TEST(ConnectionFactory, CancelKeepsTheEarlierPairAndBusyShowsItsMessage) {
    kvtest::TransferEnv env;
    kvtest::ScopedVirtualTime time;  // the ports' pauses; line and link waits stay real
    // Declared outside the blocks, so the controller keeps its pair while the fakes of each stage
    // are torn down at the closing brace.
    CDeviceControllerR4 controller;
    {
        kvtest::NoHid noUsb;
        kv::serial::fake::PtyPeer recorder;
        recorder.Reply(0x14, {0x14, 0x11});
        kvtest::ComPortsOnly com(recorder.ComSpec(3));
        ASSERT_EQ(controller.Connect(0, nullptr), 1);
    }
    // Remembered to show that a failed Connect leaves the working pair alone.
    CDevicePort* const earlierPort = controller.port;
    CProtocolBase* const earlierProtocol = controller.protocol;
    {
        kvtest::NoHid noUsb;
        kvtest::ComPortsOnly none;
        env.Answer({IDCANCEL});
        EXPECT_EQ(controller.Connect(0, nullptr), 0);
        EXPECT_EQ(env.CountShown(u"ZuvezOvev", u"IDS_TRY_CANCEL"), 1);
    }
    EXPECT_EQ(controller.port, earlierPort);
    EXPECT_EQ(controller.protocol, earlierProtocol);
    {
        // An answer with code 3 means busy just under MODEL_HV9; under MODEL_R4 the same bytes
        // would be a usable recorder.
        g_nModelType = MODEL_HV9;
        kvtest::HidRecorder busy({'A', 0, 3, 2, 0});
        kvtest::ComPortsOnly none;
        EXPECT_EQ(controller.Connect(0, nullptr), 0);
        // Put back before the ASSERT below, which could leave the test and carry the changed model
        // into later ones.
        g_nModelType = KORVELD_MODEL_TYPE;
        const auto shown = env.Shown();
        // The list keeps growing over the test: the cancelled question first, the busy message
        // second.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, kvdev::Translate(u"Global Setting", u"IDS_SYS_ERROR") + u". Error Code:102");
    }
    EXPECT_EQ(controller.port, earlierPort);
    // Any other link way is refused before anything is probed.
    EXPECT_EQ(controller.Connect(2, nullptr), 0);
    // Still two, so the refusal of link way 2 is silent.
    EXPECT_EQ(env.Shown().size(), 2u);
}

}  // namespace
