// The system HID bus: hidapi with the hidraw backend for enumeration,
// strings, open, read and write; the report descriptor comes straight from the
// hidraw node, since this hidapi cannot give report lengths.
#include <hidapi.h>

#include <atomic>
#include <algorithm>
#include <cwchar>
#include <mutex>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/hid/HidBus.h"

namespace kv::hid {

namespace {

// On Linux a wchar_t holds a whole code point, so one above 0xFFFF must be split into a surrogate
// pair. U+1F600 gives v = 0xF600, which becomes 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 +
// 0x200). A null pointer gives an empty string.
std::u16string FromWide(const wchar_t* w) {
    std::u16string out;
    if (!w) return out;
    for (; *w; ++w) {
        const std::uint32_t c = static_cast<std::uint32_t>(*w);
        if (c >= 0x10000) {
            const std::uint32_t v = c - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// The result of the first hid_init is kept for the life of the process. After a failure it is not
// tried again, and Enumerate and Open go on giving an empty list and nullptr.
bool EnsureInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = hid_init() == 0; });
    return ok;
}

// Opens the node a second time, just for the descriptor. A failure at any step leaves the lengths
// at 0 and unnumbered, and Open still hands out the device.
ReportLengths LengthsFromNode(const std::string& path) {
    ReportLengths r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return r;
    int size = 0;
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        hidraw_report_descriptor desc{};
        // The kernel reads size to learn how many bytes it may copy, so it must be set before the
        // ioctl.
        desc.size = static_cast<__u32>(size);
        if (ioctl(fd, HIDIOCGRDESC, &desc) == 0) r = ParseReportDescriptor(desc.value, desc.size);
    }
    ::close(fd);
    return r;
}

// Owns the hidapi handle and closes it on destruction. Attributes and lengths are fixed when the
// device is opened, so asking for them does no I/O.
class HidapiDevice : public Device {
public:
    HidapiDevice(hid_device* h, Attributes a, ReportLengths l) : m_h(h), m_attr(a), m_len(l) {}
    ~HidapiDevice() override { hid_close(m_h); }

    bool GetAttributes(Attributes& out) override {
        out = m_attr;
        return true;
    }
    bool GetManufacturer(std::u16string& out) override { return GetString(true, out); }
    bool GetProduct(std::u16string& out) override { return GetString(false, out); }
    ReportLengths Lengths() override { return m_len; }

    int Write(const std::uint8_t* data, std::size_t n) override {
        if (!data || n == 0) return -1;
        const int k = hid_write(m_h, data, n);
        return k < 0 ? -1 : static_cast<int>(n);
    }

    int Read(std::uint8_t* buffer, std::size_t n, int timeoutMs) override {
        if (!buffer || n == 0) return -1;
        // Room for the whole report even when the caller's buffer is shorter: n = 10 with an input
        // length of 65 gives 66 bytes. NormaliseInputReport then cuts the result to n.
        std::vector<std::uint8_t> raw(std::max<std::size_t>(n, static_cast<std::size_t>(m_len.input)) + 1);
        // Short slices so that Cancel() ends the wait promptly.
        int waited = 0;
        for (;;) {
            if (m_cancel) return 0;
            // A limit of 120 ms is waited as 50, 50 and 20; after that nothing is left and the
            // read returns 0.
            const int slice = (timeoutMs < 0) ? 50 : std::min(50, timeoutMs - waited);
            if (timeoutMs >= 0 && slice <= 0) return 0;
            const int k = hid_read_timeout(m_h, raw.data(), raw.size(), slice);
            if (k < 0) return -1;
            if (k > 0) {
                return static_cast<int>(NormaliseInputReport(raw.data(), static_cast<std::size_t>(k), m_len.numbered,
                                                             static_cast<std::size_t>(m_len.input), buffer, n));
            }
            waited += slice;
        }
    }

    // Nothing sets the flag back, so the cancel holds for the rest of this object's life. A
    // waiting Read sees it when its current slice ends.
    void Cancel() override { m_cancel = true; }

private:
    bool GetString(bool manufacturer, std::u16string& out) {
        wchar_t buf[512] = {};
        const int r = manufacturer ? hid_get_manufacturer_string(m_h, buf, 512) : hid_get_product_string(m_h, buf, 512);
        if (r != 0) return false;
        // FromWide runs up to the terminating zero, so one is forced in case the string filled the
        // buffer.
        buf[511] = 0;
        out = FromWide(buf);
        return true;
    }

    hid_device* m_h;
    Attributes m_attr;
    ReportLengths m_len;
    std::atomic<bool> m_cancel{false};
};

class HidapiBus : public Bus {
public:
    std::vector<std::string> Enumerate() override {
        std::vector<std::string> out;
        if (!EnsureInit()) return out;
        hid_device_info* list = hid_enumerate(0, 0);
        for (hid_device_info* d = list; d; d = d->next) {
            if (!d->path) continue;
            const std::string p = d->path;
            // hidapi can list one node several times, for instance once for each top-level
            // collection. Only the first is kept, in list order.
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
        }
        hid_free_enumeration(list);
        return out;
    }

    std::unique_ptr<Device> Open(const std::string& path) override {
        if (!EnsureInit()) return nullptr;
        Attributes a;
        bool known = false;
        // The IDs come from the enumeration entry, so a path that is not in the list is refused
        // before any attempt to open it.
        hid_device_info* list = hid_enumerate(0, 0);
        for (hid_device_info* d = list; d; d = d->next) {
            if (d->path && path == d->path) {
                a.vendorId = d->vendor_id;
                a.productId = d->product_id;
                a.version = d->release_number;
                known = true;
                break;
            }
        }
        hid_free_enumeration(list);
        if (!known) return nullptr;
        hid_device* h = hid_open_path(path.c_str());
        if (!h) return nullptr;
        return std::make_unique<HidapiDevice>(h, a, LengthsFromNode(path));
    }
};

}  // namespace

Bus& SystemBus() {
    static HidapiBus bus;
    return bus;
}

}  // namespace kv::hid
