/*
 * Drives CBluetoothLink against a fake stack, from listing radios and devices through pairing to
 * sending and receiving. Each test gets a fresh stack and link, and shapes the outcome by changing
 * the stack's lists and switches before calling the link. After a connect the test holds the far
 * end of the socket and plays the recorder. The waiting tests measure real time, so their limits
 * depend on the link's wait rounds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "config/ConfigManager.h"
#include "device/BluetoothLink.h"
#include "platform/bt/fakes/FakeBtStack.h"

using kv::bt::fake::FakeBtStack;
using Clock = std::chrono::steady_clock;

namespace {

constexpr BTH_ADDR kRecorder = 0x001A7DDA7113ull;
constexpr BTH_ADDR kPhone = 0x0022334455AAull;

long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::bt::Radio r;
        r.id = "hci0";
        r.address = 0x00AABBCCDDEEull;
        r.name = "laptop";
        r.powered = true;
        stack.radios.push_back(r);
        stack.devices.push_back({kPhone, "Phone", false});
        stack.devices.push_back({0x0011, "", false});  // no name: not listed
        stack.devices.push_back({kRecorder, "ABPM R4", false});
    }
    // Lists the radio and devices, connects to the recorder; the peer is the
    // test's end of the socket.
    void ConnectRecorder() {
        // The return values are counts here, but Connect gives 0 for success. Two devices are
        // listed out of three, since one has no name. A failed ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(link.EnumRadios(), 1);
        ASSERT_EQ(link.InquireDevices(), 2);
        ASSERT_EQ(link.Connect(kRecorder), 0);
        peer = stack.PeerFd();
        ASSERT_GE(peer, 0);
    }
    // Declared before the link, which keeps a pointer to it: members are destroyed in reverse
    // order, so the link goes first.
    FakeBtStack stack;
    CBluetoothLink link{&stack};
    int peer = -1;
};

}  // namespace

TEST_F(LinkTest, WithoutARadioNothingPairs) {
    stack.radios.clear();
    EXPECT_EQ(link.EnumRadios(), 0);
    // Without a radio the inquiry fails with -1, which differs from a list that is merely empty.
    EXPECT_EQ(link.InquireDevices(), -1);
    EXPECT_EQ(link.PairDevice(0, nullptr), 0);
    EXPECT_TRUE(stack.pairRequests.empty());
}

TEST_F(LinkTest, ASwitchedOffRadioIsNotListed) {
    stack.radios[0].powered = false;
    EXPECT_EQ(link.EnumRadios(), 0);
}

TEST_F(LinkTest, InquiryListsNamedDevicesWithNamesCut) {
    stack.devices.push_back({0x77, std::string(70, 'x'), false});
    ASSERT_EQ(link.EnumRadios(), 1);
    EXPECT_EQ(link.GetRadios()[0].info.address, 0x00AABBCCDDEEull);
    ASSERT_EQ(link.InquireDevices(), 3);
    const auto& d = link.GetDevices();
    EXPECT_EQ(d[0].nIndex, 0);
    EXPECT_EQ(CString(d[0].szName), u"Phone");
    // The recorder is third in the stack but has index 1: the nameless device is left out before
    // the numbers are given.
    EXPECT_EQ(d[1].nIndex, 1);
    EXPECT_EQ(d[1].address, kRecorder);
    EXPECT_EQ(CString(d[2].szName).GetLength(), 63);

    // An inquiry that fails to start must also drop the three devices found before, so no stale
    // index stays usable.
    stack.inquiryStarts = false;
    EXPECT_EQ(link.InquireDevices(), -1);
    EXPECT_EQ(link.GetDeviceCount(), 0);
}

TEST_F(LinkTest, PairingUsesThePasskeySetting) {
    ASSERT_EQ(link.EnumRadios(), 1);
    ASSERT_EQ(link.InquireDevices(), 2);
    EXPECT_EQ(link.GetPasskey(), u"3185");
    EXPECT_EQ(link.PairDevice(1, nullptr), 1);
    ASSERT_EQ(stack.pairRequests.size(), 1u);
    EXPECT_EQ(stack.pairRequests[0].address, kRecorder);
    EXPECT_EQ(stack.pairRequests[0].pin, "3185");
    EXPECT_EQ(stack.pairRequests[0].radioId, "hci0");

    // Paired now: no second exchange.
    EXPECT_EQ(link.PairDevice(1, nullptr), 1);
    EXPECT_EQ(stack.pairRequests.size(), 1u);

    // Tried on the phone, because the recorder is already paired and would cause no exchange that
    // shows the new passkey.
    link.SetPasskey(u"0000");
    stack.pairingSucceeds = false;
    EXPECT_EQ(link.PairDevice(0, nullptr), 0);
    ASSERT_EQ(stack.pairRequests.size(), 2u);
    EXPECT_EQ(stack.pairRequests[1].pin, "0000");

    // Valid indices are 0 and 1. The unchanged request count shows that a bad index is refused
    // before the stack is asked.
    EXPECT_EQ(link.PairDevice(2, nullptr), 0);   // beyond the list
    EXPECT_EQ(link.PairDevice(-1, nullptr), 0);
    EXPECT_EQ(stack.pairRequests.size(), 2u);
}

TEST_F(LinkTest, DeviceInfo) {
    ASSERT_EQ(link.EnumRadios(), 1);
    ASSERT_EQ(link.InquireDevices(), 2);
    EXPECT_EQ(link.GetDeviceInfo(0, nullptr), 0);
    BLUETOOTH_DEVICE_INFO info;
    ASSERT_EQ(link.GetDeviceInfo(1, &info), 1);
    EXPECT_EQ(info.Address, kRecorder);
    EXPECT_FALSE(info.fAuthenticated);
    EXPECT_EQ(CString(info.szName), u"ABPM R4");
}

TEST_F(LinkTest, ConnectTwiceKeepsTheFirstSocket) {
    ConnectRecorder();
    EXPECT_TRUE(link.HasSocket());
    // This is an index into the inquiry list, where 0 is the phone and 1 the recorder; -1 means no
    // connection.
    EXPECT_EQ(link.GetConnectedDevice(), 1);
    // The second call reports success although it names another device. Only the single request in
    // the stack shows that the first connection was kept.
    EXPECT_EQ(link.Connect(kPhone), 0);
    EXPECT_EQ(stack.connectRequests.size(), 1u);
    // The standard service class of the Bluetooth Serial Port Profile.
    EXPECT_EQ(stack.connectServices[0], "00001101-0000-1000-8000-00805f9b34fb");
    EXPECT_EQ(link.Close(), 1);
    EXPECT_FALSE(link.HasSocket());
    EXPECT_EQ(link.GetConnectedDevice(), -1);
    // Closing again without a socket still counts as success.
    EXPECT_EQ(link.Close(), 1);
}

TEST_F(LinkTest, FailedConnectLeavesNoSocket) {
    stack.connectSucceeds = false;
    EXPECT_EQ(link.Connect(kRecorder), -1);
    EXPECT_FALSE(link.HasSocket());
    char b = 0;
    // Asks for one byte, so the refusal comes from the missing socket and not from an empty
    // request.
    int n = 1;
    EXPECT_EQ(link.SendAll(&b, 1), 0);
    EXPECT_EQ(link.Receive(&b, &n, 1), 0);
}

TEST_F(LinkTest, SilentPeerGivesNothingAfterTheRounds) {
    ConnectRecorder();
    char buf[8];
    // The count goes both ways: bytes wanted on entry, bytes received on return. It starts at 5 so
    // that the check for 0 proves it was written.
    int n = 5;
    const auto start = Clock::now();
    EXPECT_EQ(link.Receive(buf, &n, 5), 0);
    const long long ms = MsSince(start);
    EXPECT_EQ(n, 0);
    // The last argument of Receive is the number of wait rounds. Five silent rounds must take at
    // least 450 ms, or 90 ms each; the upper limit leaves room for a busy machine.
    EXPECT_GE(ms, 450);
    EXPECT_LE(ms, 1500);
}

TEST_F(LinkTest, DataPresentReturnsAtOnce) {
    ConnectRecorder();
    // The data holds a zero byte, so its length is given outright and the result is compared with
    // memcmp, not as a string.
    ASSERT_EQ(::send(peer, "\x41\x00\x07\x02\x80", 5, 0), 5);
    char buf[8] = {};
    int n = 5;
    const auto start = Clock::now();
    EXPECT_EQ(link.Receive(buf, &n, 10), 1);
    EXPECT_LT(MsSince(start), 100);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(std::memcmp(buf, "\x41\x00\x07\x02\x80", 5), 0);
}

TEST_F(LinkTest, ShortDataThenEnd) {
    ConnectRecorder();
    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    stack.ClosePeer();
    char buf[8] = {};
    int n = 5;
    // Bytes sent before the close can still be read. Receive reports 1 even with 3 of the 5 bytes
    // wanted, so a caller must look at the count as well.
    EXPECT_EQ(link.Receive(buf, &n, 5), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    // Gone without a byte: no data, and no false "data came".
    n = 1;
    EXPECT_EQ(link.Receive(buf, &n, 5), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(LinkTest, BytesInPiecesAreCollected) {
    ConnectRecorder();
    // Three pairs sent 20 ms apart make the receiver join several reads into one result of six
    // bytes.
    std::thread sender([this] {
        for (const char* part : {"01", "23", "45"}) {
            ::send(peer, part, 2, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    char buf[8] = {};
    int n = 6;
    EXPECT_EQ(link.Receive(buf, &n, 10), 1);
    // Joined before the checks, as destroying a thread that is still joinable ends the whole
    // program.
    sender.join();
    EXPECT_EQ(n, 6);
    EXPECT_EQ(std::string(buf, 6), "012345");
}

TEST_F(LinkTest, SendingToAClosedPeerFailsAndTheProcessLives) {
    ConnectRecorder();
    EXPECT_EQ(link.SendAll("\x40\x8F\xFF\xFE\xFD\xFC", 6), 1);
    char got[6];
    ASSERT_EQ(::recv(peer, got, 6, MSG_WAITALL), 6);
    // Where char is signed, 0x8F reads as -113 and would not equal 143 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(got[1]), 0x8F);
    stack.ClosePeer();
    // Without MSG_NOSIGNAL the first send here would raise SIGPIPE and end
    // the test program.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(link.SendAll("\x10", 1), 0);
}

TEST_F(LinkTest, SendRefusesEmptyInput) {
    ConnectRecorder();
    EXPECT_EQ(link.SendAll(nullptr, 3), 0);
    EXPECT_EQ(link.SendAll("x", 0), 0);
    EXPECT_EQ(link.SendAll("x", -1), 0);
    char buf[2];
    int n = 0;
    EXPECT_EQ(link.Receive(buf, &n, 1), 0);
    EXPECT_EQ(link.Receive(buf, nullptr, 1), 0);
    // Set back to 1 so that the null buffer is the only reason left for the refusal.
    n = 1;
    EXPECT_EQ(link.Receive(nullptr, &n, 1), 0);
}

TEST(BluetoothLinkGuid, ParsesTheServiceClassText) {
    GUID g;
    ASSERT_EQ(CBluetoothLink::ParseGuid(u"00001101-0000-1000-8000-00805f9b34fb", &g), 1);
    EXPECT_EQ(g.Data1, 0x00001101u);
    EXPECT_EQ(g.Data2, 0x0000);
    EXPECT_EQ(g.Data3, 0x1000);
    // The first three groups are read as numbers, while the last two are kept as eight bytes in
    // the order they are written.
    const BYTE d4[8] = {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
    EXPECT_EQ(std::memcmp(g.Data4, d4, 8), 0);
    // The fourth text is only two digits short, and the last has the right length and dashes but a
    // letter outside ASCII in place of a digit.
    for (const char16_t* bad : {u"", u"not a guid", u"00001101-0000-1000-8000", u"00001101-0000-1000-8000-00805f9b34",
                                u"0000110\u00e9-0000-1000-8000-00805f9b34fb"}) {
        EXPECT_EQ(CBluetoothLink::ParseGuid(bad, &g), 0) << CString(bad).ToUtf8();
    }
    EXPECT_EQ(CBluetoothLink::ParseGuid(nullptr, &g), 0);
}

TEST(BluetoothLinkLifetime, TheSettingsObjectCanFreeALink) {
    // Cleared first, so the check below proves that creating a link sets the function and that it
    // is not left from an earlier test.
    g_pfnDeleteBluetoothLink = nullptr;
    FakeBtStack stack;
    auto* link = new CBluetoothLink(&stack);
    ASSERT_NE(g_pfnDeleteBluetoothLink, nullptr);
    g_pfnDeleteBluetoothLink(link);  // LeakSanitizer tells when this does not free it
}
