/*
 * Checks how kernel tty names become COM numbers, how lists of extra ports are parsed, and what a
 * scan or a name lookup finds. The number and parser tests work on plain strings. The others use a
 * fixture that builds a small sysfs tree in a temporary folder and points the port code at it, so
 * the ports of the real machine play no part. The root and the port lists are set through free
 * functions, not held by the fixture, so TearDown has to reset them for the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/serial/ComPorts.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using namespace kv::serial;

namespace {

// A /sys tree with the tty nodes a machine might show.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override {
        root = kvtest::MakeTempDir("kv-sysfs");
        tty = root / "class" / "tty";
        fs::create_directories(tty);
        // ttyS0 has a UART, ttyS1 is a placeholder of type 0, ttyS2 has no device at all.
        Node("ttyS0", true, "4");
        Node("ttyS1", true, "0");
        Node("ttyS2", false, "");
        // A USB adapter: the tty's device is the port below the interface.
        const fs::path usb = root / "devices" / "usb1" / "1-1";
        // The device link leads to this folder, while the product file lies two levels higher, at
        // the USB device. The scan is expected to find that text and drop its line end.
        fs::create_directories(usb / "1-1:1.0" / "ttyUSB0");
        std::ofstream(usb / "product") << "USB-Serial Controller\n";
        fs::create_directories(tty / "ttyUSB0");
        fs::create_directory_symlink(usb / "1-1:1.0" / "ttyUSB0", tty / "ttyUSB0" / "device");
        // An empty type means that no type file is written. The scan still has to list this port,
        // so only a type of 0 marks a placeholder, not a missing file.
        Node("ttyACM1", true, "");
        Node("rfcomm0", true, "");
        Node("tty5", false, "");
        Node("console", false, "");
        Node("ttyUSB40", true, "");  // beyond the mapped range
        SetSysfsRoot(root.string());
        ::unsetenv("KORVELD_EXTRA_COM_PORTS");
        SetExtraComPorts("");
    }
    void TearDown() override {
        // Done before the tree is deleted, so the port code is not left pointing at a folder that
        // is gone.
        SetSysfsRoot("");
        SetExtraComPorts("");
        SetConfiguredComPorts("");
        ::unsetenv("KORVELD_EXTRA_COM_PORTS");
        fs::remove_all(root);
    }
    // Makes one tty entry. The device folder and the type file are optional, since their presence
    // and content are what the scan tests vary.
    void Node(const std::string& name, bool withDevice, const std::string& type) {
        fs::create_directories(tty / name);
        if (withDevice) fs::create_directories(tty / name / "device");
        if (!type.empty()) std::ofstream(tty / name / "type") << type << "\n";
    }
    fs::path root, tty;
};

}  // namespace

TEST(ComNumbers, KernelNamesMapToFixedNumbers) {
    // The cases sit on the range edges: ttyS31 is 32, but ttyS32 gives 0 and does not spill into
    // 33, which belongs to ttyUSB0. Elsewhere the index is added to the start of the range, as in
    // 65 + 3 = 68 for ttyACM3. A missing index or trailing letters also give 0.
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"ttyS0", 1},   {"ttyS31", 32},  {"ttyS32", 0},   {"ttyUSB0", 33}, {"ttyUSB31", 64},
        {"ttyACM0", 65}, {"ttyACM3", 68}, {"rfcomm0", 97}, {"rfcomm31", 128}, {"tty5", 0},
        {"ttyUSB", 0},  {"ttyUSBx", 0},  {"console", 0},  {"ttyS01x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ComNumberForKernelName(c.name), c.number) << c.name;
}

TEST(ComNumbers, ExtraPortSpecsParse) {
    // Both separators, stray blanks and lower case are accepted. Four items are dropped without
    // spoiling the rest: one without an equals sign, the numbers 0 and 256, and COM9 with no path.
    const auto ports = ParseExtraComPorts(" com7 = /dev/pts/5 ;COM8=/tmp/x,bad,COM0=/x;COM256=/y;COM9=; COM12=/dev/z");
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].number, 7);
    EXPECT_EQ(ports[0].device, "/dev/pts/5");
    EXPECT_EQ(ports[1].number, 8);
    EXPECT_EQ(ports[1].device, "/tmp/x");
    EXPECT_EQ(ports[2].number, 12);
}

TEST_F(FakeSysfs, ScanFindsRealSerialPortsOnly) {
    const auto ports = ScanComPorts();
    std::vector<int> numbers;
    for (const auto& p : ports) numbers.push_back(p.number);
    // 66 is ttyACM1, from 65 + 1. The placeholder, the nodes without a device and ttyUSB40 must
    // not appear.
    EXPECT_EQ(numbers, (std::vector<int>{1, 33, 66, 97}));
    // An assertion, because the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].device, "/dev/ttyS0");
    EXPECT_FALSE(ports[0].usb);
    EXPECT_EQ(ports[1].device, "/dev/ttyUSB0");
    EXPECT_TRUE(ports[1].usb);
    EXPECT_EQ(ports[1].product, "USB-Serial Controller");
    EXPECT_TRUE(ports[2].usb);
    EXPECT_EQ(ports[3].device, "/dev/rfcomm0");
}

TEST_F(FakeSysfs, ExtraPortsOverrideAndAdd) {
    // COM33 is also ttyUSB0 in the tree, COM5 stands in all three lists, COM6 in two and COM8 in
    // one, so each level has something to override.
    SetConfiguredComPorts("COM33=/tmp/setting;COM5=/tmp/five;COM6=/tmp/six;COM8=/tmp/eight");
    SetExtraComPorts("COM5=/tmp/program;COM6=/tmp/program6");
    ::setenv("KORVELD_EXTRA_COM_PORTS", "COM5=/tmp/env", 1);
    const auto ports = ScanComPorts();
    std::vector<int> numbers;
    for (const auto& p : ports) numbers.push_back(p.number);
    // COM5 appears once in spite of its three sources, and the added ports are sorted in among the
    // scanned ones.
    EXPECT_EQ(numbers, (std::vector<int>{1, 5, 6, 8, 33, 66, 97}));
    // Environment over program over settings file over sysfs.
    EXPECT_EQ(*ResolvePortName("COM5"), "/tmp/env");
    EXPECT_EQ(*ResolvePortName("COM6"), "/tmp/program6");
    EXPECT_EQ(*ResolvePortName("COM8"), "/tmp/eight");
    EXPECT_EQ(*ResolvePortName("\\\\.\\COM33"), "/tmp/setting");
    SetConfiguredComPorts("");
}

TEST_F(FakeSysfs, NamesResolve) {
    // The device prefix is accepted with backslashes or slashes, and the name in either case.
    EXPECT_EQ(ResolvePortName("\\\\.\\COM1").value_or(""), "/dev/ttyS0");
    EXPECT_EQ(ResolvePortName("//./com66").value_or(""), "/dev/ttyACM1");
    EXPECT_EQ(ResolvePortName("COM97").value_or(""), "/dev/rfcomm0");
    // A path is handed back unchanged, although the tree has no such tty.
    EXPECT_EQ(ResolvePortName("/dev/ttyX9").value_or(""), "/dev/ttyX9");
    EXPECT_FALSE(ResolvePortName("COM2").has_value());     // placeholder ttyS1
    EXPECT_FALSE(ResolvePortName("COM3").has_value());     // ttyS2 without device
    EXPECT_FALSE(ResolvePortName("COM300").has_value());
    EXPECT_FALSE(ResolvePortName("LPT1").has_value());
    EXPECT_FALSE(ResolvePortName("").has_value());
}
