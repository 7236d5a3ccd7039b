#pragma once
// A HID bus for tests: interfaces with numbers, strings and report lengths,
// numbered or unnumbered reports, scripted replies, and interfaces that cannot
// be opened or whose attributes cannot be read. Install it with
// kv::hid::SetBus(&bus) (ScopedHidBus does and undoes that).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidBus.h"

namespace kv::hid::fake {

using Report = std::vector<std::uint8_t>;

struct FakeInterface {
    std::string path;
    Attributes attributes;
    std::u16string manufacturer;
    std::u16string product;
    bool hasStrings = true;        // false: the string requests fail
    ReportLengths lengths{65, 65, 0, false};
    bool opens = true;             // false: Open gives nullptr
    bool attributesFail = false;   // true: GetAttributes fails

    // Reports as the kernel hands them over: with the ID byte first when the
    // device numbers its reports, without it otherwise.
    void QueueInput(Report raw);
    // Called for every written report (byte 0 the report ID); what it returns
    // is queued as input.
    std::function<std::vector<Report>(const Report& written)> responder;

    // What was written, each report as given (byte 0 the report ID).
    std::vector<Report> Written() const;
    int OpenCount() const;      // how often it was opened
    int OpenNow() const;        // devices not yet destroyed

private:
    friend class FakeDevice;
    friend class FakeHidBus;
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::deque<Report> input;
    std::vector<Report> written;
    int openCount = 0;
    int openNow = 0;
};

class FakeHidBus : public Bus {
public:
    // Adds an interface at the end of the enumeration order.
    std::shared_ptr<FakeInterface> Add(const std::string& path, std::uint16_t vid, std::uint16_t pid,
                                       std::u16string manufacturer = u"", std::u16string product = u"");
    void Clear() { m_interfaces.clear(); }

    std::vector<std::string> Enumerate() override;
    std::unique_ptr<Device> Open(const std::string& path) override;

private:
    std::vector<std::shared_ptr<FakeInterface>> m_interfaces;
};

class ScopedHidBus {
public:
    explicit ScopedHidBus(Bus& bus) { SetBus(&bus); }
    ~ScopedHidBus() { SetBus(nullptr); }
};

}  // namespace kv::hid::fake
