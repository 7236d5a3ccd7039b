/*
 * Simulates HID interfaces in memory, so that code above the bus can be run without hardware. Open
 * wraps a FakeInterface in a FakeDevice, and devices opened on the same interface share its input
 * queue, write log and counters under one mutex. A written report is logged, then handed to the
 * responder, whose replies go through QueueInput and come out of Read in the normalised form. The
 * descriptive fields and the responder are read without the lock, so a test must set them before
 * other threads use the device.
 */
#include "platform/hid/fakes/FakeHidBus.h"

#include <atomic>
#include <chrono>

namespace kv::hid::fake {

// Wakes every waiter, but each report is popped by a single Read, even when several devices are
// open on the interface. Reports queued before an open wait there until they are read.
void FakeInterface::QueueInput(Report raw) {
    {
        std::lock_guard<std::mutex> l(mutex);
        input.push_back(std::move(raw));
    }
    cv.notify_all();
}

// Returns a copy made under the lock, so a test can look at it while another thread goes on
// writing.
std::vector<Report> FakeInterface::Written() const {
    std::lock_guard<std::mutex> l(mutex);
    return written;
}

int FakeInterface::OpenCount() const {
    std::lock_guard<std::mutex> l(mutex);
    return openCount;
}

int FakeInterface::OpenNow() const {
    std::lock_guard<std::mutex> l(mutex);
    return openNow;
}

class FakeDevice : public Device {
public:
    explicit FakeDevice(std::shared_ptr<FakeInterface> i) : m_i(std::move(i)) {
        std::lock_guard<std::mutex> l(m_i->mutex);
        ++m_i->openCount;
        ++m_i->openNow;
    }
    ~FakeDevice() override {
        std::lock_guard<std::mutex> l(m_i->mutex);
        --m_i->openNow;
    }

    bool GetAttributes(Attributes& out) override {
        if (m_i->attributesFail) return false;
        out = m_i->attributes;
        return true;
    }
    bool GetManufacturer(std::u16string& out) override {
        if (!m_i->hasStrings) return false;
        out = m_i->manufacturer;
        return true;
    }
    bool GetProduct(std::u16string& out) override {
        if (!m_i->hasStrings) return false;
        out = m_i->product;
        return true;
    }
    ReportLengths Lengths() override { return m_i->lengths; }

    int Write(const std::uint8_t* data, std::size_t n) override {
        if (!data || n == 0) return -1;
        Report r(data, data + n);
        std::vector<Report> replies;
        {
            std::lock_guard<std::mutex> l(m_i->mutex);
            m_i->written.push_back(r);
        }
        // Called after the report is logged and with the mutex released. The responder may
        // therefore call Written() or QueueInput(), which take the same non-recursive mutex.
        if (m_i->responder) replies = m_i->responder(r);
        for (Report& rep : replies) m_i->QueueInput(std::move(rep));
        return static_cast<int>(n);
    }

    int Read(std::uint8_t* buffer, std::size_t n, int timeoutMs) override {
        if (!buffer || n == 0) return -1;
        std::unique_lock<std::mutex> l(m_i->mutex);
        // The condition is tested before any sleep, so a report already queued is returned even
        // with a time-out of 0.
        auto ready = [this] { return m_cancel.load() || !m_i->input.empty(); };
        if (timeoutMs < 0) m_i->cv.wait(l, ready);
        else m_i->cv.wait_for(l, std::chrono::milliseconds(timeoutMs), ready);
        // A cancel wins over queued input, which stays in the queue. With no cancel, an empty
        // queue means the time ran out.
        if (m_cancel || m_i->input.empty()) return 0;
        Report raw = std::move(m_i->input.front());
        m_i->input.pop_front();
        return static_cast<int>(NormaliseInputReport(raw.data(), raw.size(), m_i->lengths.numbered,
                                                     static_cast<std::size_t>(m_i->lengths.input), buffer, n));
    }

    void Cancel() override {
        {
            // The flag is atomic, yet it is set under the mutex: otherwise a reader that had just
            // tested the condition but was not yet asleep would miss the wake-up.
            std::lock_guard<std::mutex> l(m_i->mutex);
            m_cancel = true;
        }
        m_i->cv.notify_all();
    }

private:
    std::shared_ptr<FakeInterface> m_i;
    std::atomic<bool> m_cancel{false};
};

std::shared_ptr<FakeInterface> FakeHidBus::Add(const std::string& path, std::uint16_t vid, std::uint16_t pid,
                                               std::u16string manufacturer, std::u16string product) {
    auto i = std::make_shared<FakeInterface>();
    i->path = path;
    i->attributes.vendorId = vid;
    i->attributes.productId = pid;
    i->manufacturer = std::move(manufacturer);
    i->product = std::move(product);
    // The bus and the caller share the interface, and an open device holds it too, so Clear() does
    // not pull it from under a device in use.
    m_interfaces.push_back(i);
    return i;
}

std::vector<std::string> FakeHidBus::Enumerate() {
    std::vector<std::string> out;
    for (const auto& i : m_interfaces) out.push_back(i->path);
    return out;
}

std::unique_ptr<Device> FakeHidBus::Open(const std::string& path) {
    for (const auto& i : m_interfaces) {
        // The first interface with this path decides. One with opens set to false gives nullptr,
        // just as an unknown path does.
        if (i->path == path) return i->opens ? std::make_unique<FakeDevice>(i) : nullptr;
    }
    return nullptr;
}

}  // namespace kv::hid::fake
