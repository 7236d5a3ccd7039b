/*
 * Runs CHID and EnumaterAllHidDevice against a simulated HID bus, so the tests need no recorder. A
 * test adds devices to the fixture's bus, adjusts them through the returned pointer (report
 * lengths, refusal to open, failing attributes, missing strings) and then calls CHID. It checks
 * the return values and also what the device saw: handles open now, opens so far, reports written.
 * Those device-side counts are what show a leaked or doubly closed handle, which the return values
 * alone would hide.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <type_traits>

#include "platform/hid/fakes/FakeHidBus.h"
#include "portkit/HID.h"

using namespace kv::hid::fake;

namespace {

constexpr unsigned short kVid = 0x0483;
constexpr unsigned short kPid = 0x5750;

// The order of the two members matters: scope is built from bus and destroyed before it, so the
// bus outlives its registration. GoogleTest builds a new fixture for each test, so devices do not
// carry over.
class HidTest : public ::testing::Test {
protected:
    FakeHidBus bus;
    ScopedHidBus scope{bus};
};

// Takes ints so that byte literals need no casts; a value above 255 would be cut to its low eight
// bits.
Report Bytes(std::initializer_list<int> v) {
    Report r;
    for (int b : v) r.push_back(static_cast<std::uint8_t>(b));
    return r;
}

}  // namespace

static_assert(!std::is_copy_constructible_v<CHID> && !std::is_copy_assignable_v<CHID>,
              "copies of a CHID would close one handle twice");
static_assert(std::is_nothrow_move_constructible_v<CHID>);

TEST_F(HidTest, NothingPresent) {
    CStringArray paths;
    // The old entry shows that listing empties the array even when it finds nothing to append.
    paths.Add(u"stale");
    EnumaterAllHidDevice(paths);
    EXPECT_EQ(paths.GetSize(), 0);
    CHID hid;
    EXPECT_EQ(hid.SelectDeviceOpen(1, kVid, kPid, u"", u""), -1);
    EXPECT_EQ(hid.m_hDevice, nullptr);
    EXPECT_EQ(hid.IsOpen(), 0);
}

TEST_F(HidTest, SelectionByNumbersAndStrings) {
    // Shares its product ID and product text with the next device but not its vendor ID. Being
    // first on the bus, it would be picked by a selection that skipped the vendor check.
    bus.Add("/dev/hidraw0", 0x1234, kPid, u"ACME", u"Recorder A");
    bus.Add("/dev/hidraw1", kVid, kPid, u"ACME Medical", u"Recorder A");
    bus.Add("/dev/hidraw2", kVid, kPid, u"Other Works", u"Recorder B");
    // An empty text places no condition on that string. 65 is the input report length of a bus
    // device with unchanged lengths, and a row with -1 also expects the path to stay empty.
    const struct {
        const char16_t* manufacturer;
        const char16_t* product;
        int result;
        const char16_t* path;
    } cases[] = {
        {u"", u"", 65, u"/dev/hidraw1"},                       // the first with the numbers
        {u"acme medical", u"", 65, u"/dev/hidraw1"},           // case does not matter
        {u"OTHER WORKS", u"", 65, u"/dev/hidraw2"},
        {u"", u"recorder b", 65, u"/dev/hidraw2"},
        {u"Other Works", u"RECORDER B", 65, u"/dev/hidraw2"},
        {u"ACME Medical", u"Recorder B", -1, u""},             // both must match
        {u"ACME", u"", -1, u""},                               // the 0x1234 device has the text but not the numbers
        {u"ACME Medic", u"", -1, u""},                         // whole strings only
    };
    for (const auto& c : cases) {
        // A new object for each row, because selecting on one that is already open gives -1 and
        // closes it.
        CHID hid;
        const int r = hid.SelectDeviceOpen(1, kVid, kPid, c.manufacturer, c.product);
        const std::string what = CString(c.manufacturer).ToUtf8() + "/" + CString(c.product).ToUtf8();
        EXPECT_EQ(r, c.result) << what;
        EXPECT_EQ(hid.m_strDevicePath, c.path) << what;
        EXPECT_EQ(hid.IsOpen(), c.result > 0 ? 1 : 0) << what;
    }
}

TEST_F(HidTest, UnequalReportLengthsOpenButGiveZero) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid);
    // The input length 65 and output length 33 differ, which turns the result into 0 although the
    // device is open. A caller must therefore ask IsOpen before treating 0 as a failure.
    dev->lengths = {65, 33, 0, false};
    CHID hid;
    EXPECT_EQ(hid.SelectDeviceOpen(0, kVid, kPid, u"", u""), 0);
    EXPECT_EQ(hid.IsOpen(), 1);
    EXPECT_EQ(hid.m_caps.InputReportByteLength, 65);
    EXPECT_EQ(hid.m_caps.OutputReportByteLength, 33);
    EXPECT_EQ(dev->OpenNow(), 1);
}

TEST_F(HidTest, SelectOnAnOpenObjectClosesIt) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid);
    CHID hid;
    ASSERT_EQ(hid.SelectDeviceOpen(0, kVid, kPid, u"", u""), 65);
    // The second call does not keep the first connection: it returns -1 and the device's open
    // handle count falls to 0.
    EXPECT_EQ(hid.SelectDeviceOpen(0, kVid, kPid, u"", u""), -1);
    EXPECT_EQ(hid.IsOpen(), 0);
    EXPECT_EQ(dev->OpenNow(), 0);
}

TEST_F(HidTest, AnInterfaceThatCannotBeOpened) {
    auto locked = bus.Add("/dev/hidraw0", kVid, kPid, u"Keyboard Co", u"Keyboard");
    // The refusing interface has the wanted numbers and comes first. Listing leaves it out, so
    // SelectDeviceOpen reaches the second device.
    locked->opens = false;
    bus.Add("/dev/hidraw1", kVid, kPid, u"ACME", u"Recorder");

    CStringArray paths;
    EnumaterAllHidDevice(paths);
    ASSERT_EQ(paths.GetSize(), 1);
    EXPECT_EQ(paths[0], u"/dev/hidraw1");

    CHID select;
    EXPECT_EQ(select.SelectDeviceOpen(0, kVid, kPid, u"", u""), 65);
    EXPECT_EQ(select.m_strDevicePath, u"/dev/hidraw1");

    // The number form gives up at the first interface that does not open.
    CHID byNumbers;
    EXPECT_EQ(byNumbers.Open(kVid, kPid, 0), 0);
    EXPECT_EQ(byNumbers.IsOpen(), 0);
}

TEST_F(HidTest, AttributesThatCannotBeRead) {
    auto broken = bus.Add("/dev/hidraw0", kVid, kPid);
    // Unlike a locked interface, this one opens and fails one step later, so there is a handle to
    // clean up. The number form stops here with 0 although the next device would match.
    broken->attributesFail = true;
    auto good = bus.Add("/dev/hidraw1", kVid, kPid);
    CStringArray paths;
    EnumaterAllHidDevice(paths);
    EXPECT_EQ(paths.GetSize(), 1);
    CHID byNumbers;
    EXPECT_EQ(byNumbers.Open(kVid, kPid, 0), 0);
    // Every handle opened on the way is closed again.
    EXPECT_EQ(broken->OpenNow(), 0);
    EXPECT_EQ(good->OpenNow(), 0);
}

TEST_F(HidTest, NumberFormOpensTheFirstMatch) {
    bus.Add("/dev/hidraw0", 0x046D, 0xC52B);
    auto rec = bus.Add("/dev/hidraw1", kVid, kPid);
    rec->lengths = {17, 17, 0, false};
    CHID hid;
    // The preset path shows that opening by numbers leaves m_strDevicePath alone, whereas
    // SelectDeviceOpen stores the path it chose. The capabilities are filled in by the open
    // itself.
    hid.m_strDevicePath = u"kept";
    ASSERT_EQ(hid.Open(kVid, kPid, 1), 1);
    EXPECT_EQ(hid.IsOpen(), 1);
    EXPECT_EQ(hid.m_caps.InputReportByteLength, 17);
    EXPECT_EQ(hid.m_strDevicePath, u"kept");
    EXPECT_EQ(rec->OpenNow(), 1);
}

TEST_F(HidTest, ReportsCarryTheReportIdInByteZero) {
    auto plain = bus.Add("/dev/hidraw0", kVid, kPid);
    plain->lengths = {9, 9, 0, false};
    auto numbered = bus.Add("/dev/hidraw1", 0x1111, 0x2222);
    numbered->lengths = {5, 5, 0, true};

    CHID a;
    ASSERT_EQ(a.Open(CString(u"/dev/hidraw0"), 1), 1);
    // Four bytes arrive for a 9-byte report: byte 0 becomes the ID 0, the data follows in bytes 1
    // to 4, and bytes 5 to 8 are zeroed. The 0xEE filling proves that those zeros come from Read.
    plain->QueueInput(Bytes({0x41, 0x00, 0x50, 0x02}));  // a short report, no ID byte
    std::uint8_t buf[9];
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    unsigned long got = 0;
    OVERLAPPED ov;
    // A manual-reset event that starts unsignalled, so the zero-length wait below succeeds only if
    // Read has set it.
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(a.Read(buf, 9, got, &ov), 1);
    EXPECT_EQ(got, 9u);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 9), Bytes({0x00, 0x41, 0x00, 0x50, 0x02, 0, 0, 0, 0}));
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);

    CHID b;
    ASSERT_EQ(b.Open(CString(u"/dev/hidraw1"), 1), 1);
    // This device numbers its reports, so the 3 it sends is already the ID byte and nothing is put
    // in front.
    numbered->QueueInput(Bytes({0x03, 0x10, 0x20, 0x30, 0x40}));
    ASSERT_EQ(b.Read(buf, 5, got, &ov), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 5), Bytes({0x03, 0x10, 0x20, 0x30, 0x40}));

    // Writes pass byte 0 through as the report ID; the event stays with its owner.
    const std::uint8_t out[5] = {0x00, 0x40, 0x8F, 0xFF, 0xFE};
    unsigned long written = 0;
    // A leftover non-zero status, so that the 0 checked below must have been stored by Write.
    ov.Internal = 7;
    ASSERT_EQ(a.Write(out, 5, written, &ov), 1);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(ov.Internal, 0u);
    EXPECT_NE(ov.hEvent, nullptr);
    ASSERT_EQ(plain->Written().size(), 1u);
    EXPECT_EQ(plain->Written()[0], Bytes({0x00, 0x40, 0x8F, 0xFF, 0xFE}));
    EXPECT_TRUE(CloseHandle(ov.hEvent));
}

TEST_F(HidTest, SynchronousReportsDropAndAddTheIdByte) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid);
    dev->lengths = {9, 9, 0, false};
    CHID hid;
    ASSERT_EQ(hid.Open(CString(u"/dev/hidraw0"), 0), 1);

    const std::uint8_t payload[3] = {0xA1, 0xA2, 0xA3};
    // The ID is cut to its low byte, 0x105 to 0x05, and placed before the three payload bytes,
    // giving a 4-byte report.
    EXPECT_EQ(hid.DeviceWrite(0x105, payload, 3), 1);
    EXPECT_EQ(dev->Written().back(), Bytes({0x05, 0xA1, 0xA2, 0xA3}));

    // The device delivers a 9-byte report; the caller asked for 16: the tail
    // beyond what came keeps its earlier contents.
    dev->QueueInput(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    std::uint8_t buf[16];
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    // The result is 1 although 8 of the 16 bytes came; it carries no byte count.
    EXPECT_EQ(hid.DeviceRead(0, buf, 16), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 16),
              Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(HidTest, ReadsAreBoundedAndCancellable) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid);
    CHID hid;
    ASSERT_EQ(hid.Open(CString(u"/dev/hidraw0"), 1), 1);
    std::uint8_t buf[65];
    // Starts at 99 to show that a timed-out read sets the count to 0.
    unsigned long got = 99;
    OVERLAPPED ov;
    hid.SetReadTimeout(100);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(hid.Read(buf, 65, got, &ov), 0);
    EXPECT_EQ(got, 0u);
    // Two seconds is below the default wait of 3000 ms, so a read that ignored SetReadTimeout
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(hid.DeviceRead(0, buf, 64), 0);

    hid.SetReadTimeout(60000);
    std::thread cancel([&] {
        // Gives the main thread time to be waiting inside Read before the cancel comes. With a
        // 60-second time-out, ending within 5 seconds can only be the cancel's doing.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hid.CancelIo();
    });
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(hid.Read(buf, 65, got, &ov), 0);
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread terminates the program.
    cancel.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HidTest, MovedObjectsCloseTheirHandleOnce) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid, u"ACME", u"Recorder");
    {
        CHID a;
        ASSERT_EQ(a.SelectDeviceOpen(1, kVid, kPid, u"", u""), 65);
        CHID b(std::move(a));
        // Reading the moved-from object is intended: a move must leave it closed with a null
        // handle.
        EXPECT_EQ(a.IsOpen(), 0);
        EXPECT_EQ(a.m_hDevice, nullptr);
        EXPECT_EQ(b.IsOpen(), 1);
        EXPECT_EQ(b.GetProductString(), u"Recorder");
        CHID c;
        c = std::move(b);
        EXPECT_EQ(c.GetManufacturerString(), u"ACME");
        EXPECT_EQ(dev->OpenNow(), 1);
        // Closing the emptied source must not touch the handle that c now owns.
        a.Close();
        EXPECT_EQ(dev->OpenNow(), 1);
    }
    EXPECT_EQ(dev->OpenNow(), 0);
    // Listing, the candidate test and the open itself.
    EXPECT_EQ(dev->OpenCount(), 3);
}

TEST_F(HidTest, AttachAndDetach) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid);
    CHID hid;
    EXPECT_EQ(hid.Attach(INVALID_HANDLE_VALUE), 0);
    EXPECT_EQ(hid.Attach(nullptr), 0);
    EXPECT_EQ(hid.m_hDevice, nullptr);
    ASSERT_EQ(hid.Open(CString(u"/dev/hidraw0"), 0), 1);
    // Detach closes the handle but not the flag, so IsOpen reports the flag and not whether a
    // handle exists. String queries in that state give empty text.
    hid.Detach();
    EXPECT_EQ(hid.IsOpen(), 1);  // the flag is left alone
    EXPECT_EQ(hid.m_hDevice, nullptr);
    EXPECT_EQ(dev->OpenNow(), 0);
    EXPECT_TRUE(hid.GetProductString().IsEmpty());
}

TEST_F(HidTest, StringsThatCannotBeReadAreEmpty) {
    auto dev = bus.Add("/dev/hidraw0", kVid, kPid, u"ACME", u"Recorder");
    dev->hasStrings = false;
    CHID hid;
    // With a text asked for, a device without strings does not match.
    EXPECT_EQ(hid.SelectDeviceOpen(0, kVid, kPid, u"ACME", u""), -1);
    // The same object is used again, which shows that a failed selection leaves it ready for
    // another.
    ASSERT_EQ(hid.SelectDeviceOpen(0, kVid, kPid, u"", u""), 65);
    EXPECT_TRUE(hid.GetManufacturerString().IsEmpty());
    EXPECT_TRUE(hid.GetProductString().IsEmpty());
}
