#pragma once
// USB HID access under portkit. A bus lists the present HID interfaces and
// opens them; an open device exchanges reports whose byte 0 is always the
// report ID (0 for a device without numbered reports), the way the library
// above expects, and knows its input and output report lengths (report-ID
// byte included) from the report descriptor.
//
// The process uses the hidapi/hidraw bus unless a test installs another one
// (a fake bus, platform/hid/fakes/FakeHidBus.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::hid {

struct Attributes {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t version = 0;
};

// Sizes of the largest input, output and feature report, each counting the
// report-ID byte, and whether the device numbers its reports.
struct ReportLengths {
    int input = 0;
    int output = 0;
    int feature = 0;
    bool numbered = false;
};

class Device {
public:
    virtual ~Device() = default;
    virtual bool GetAttributes(Attributes& out) = 0;
    // Empty optional-like: false when the device gives no such string.
    virtual bool GetManufacturer(std::u16string& out) = 0;
    virtual bool GetProduct(std::u16string& out) = 0;
    virtual ReportLengths Lengths() = 0;
    // Writes one report; data[0] is the report ID. Returns the bytes taken
    // (n) or -1.
    virtual int Write(const std::uint8_t* data, std::size_t n) = 0;
    // Reads one input report into buffer (byte 0 the report ID, the rest
    // zero-filled up to the input length when the device sent less). Waits at
    // most timeoutMs (negative: until a report comes or Cancel()); returns the
    // bytes stored, 0 on time-out or cancel, -1 on error.
    virtual int Read(std::uint8_t* buffer, std::size_t n, int timeoutMs) = 0;
    // Ends a waiting Read from another thread; later reads return 0 at once
    // until the device is reopened.
    virtual void Cancel() = 0;
};

class Bus {
public:
    virtual ~Bus() = default;
    // Device paths of the present HID interfaces, in a stable order.
    virtual std::vector<std::string> Enumerate() = 0;
    // Opens for reading and writing; nullptr when it cannot be opened.
    virtual std::unique_ptr<Device> Open(const std::string& path) = 0;
};

// The bus in use. Never null.
Bus& CurrentBus();
// Installs a bus (not owned) for tests; nullptr restores the system bus.
void SetBus(Bus* bus);

// The system bus (hidapi with the hidraw backend).
Bus& SystemBus();

// Parses a HID report descriptor into report lengths. Exposed for tests.
ReportLengths ParseReportDescriptor(const std::uint8_t* desc, std::size_t n);

// Puts one input report as the kernel delivers it (no ID byte when the device
// does not number its reports) into the form above: byte 0 the report ID,
// zero-filled up to inputLength (when inputLength > 0), cut at cap. Returns the
// bytes stored.
std::size_t NormaliseInputReport(const std::uint8_t* raw, std::size_t rawLen, bool numbered,
                                 std::size_t inputLength, std::uint8_t* out, std::size_t cap);

}  // namespace kv::hid
