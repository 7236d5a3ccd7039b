/*
 * Lets callers find, open, read and write HID devices through Win32-style handles on top of a bus
 * layer. Opening wraps a bus device in a handle object, and later calls turn the handle back into
 * the device, failing or doing nothing if there is none. A CHID owns its handle, whether opened or
 * attached, and a move passes it on. Choosing a device by its strings first probes each path with
 * a short-lived handle, then opens the match. Calls mostly return non-zero for success, and
 * several leave a reason with SetLastError.
 */
#include "portkit/HID.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/hid/HidBus.h"

namespace {

// No HID report is longer; larger requests are refused.
constexpr unsigned long kMaxReport = 0xFFFF;

// What a CHID handle points at: one open device of the HID layer.
class HidHandle : public kv::HandleObject {
public:
    explicit HidHandle(std::unique_ptr<kv::hid::Device> d) : device(std::move(d)) {}
    std::unique_ptr<kv::hid::Device> device;
};

// The cast turns away a handle whose object is of another kind, which Attach would accept, so
// callers must test the result for null.
kv::hid::Device* DeviceOf(HANDLE h) {
    auto* hh = dynamic_cast<HidHandle*>(FromHandle(h));
    return hh ? hh->device.get() : nullptr;
}

HANDLE OpenPath(const std::string& path) {
    std::unique_ptr<kv::hid::Device> d = kv::hid::CurrentBus().Open(path);
    if (!d) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Whoever receives the handle has to close it; that is what lets go of the device.
    return ToHandle(new HidHandle(std::move(d)));
}

// A string that cannot be read comes back empty, the same as one the device leaves empty.
CString ReadString(HANDLE h, bool manufacturer) {
    kv::hid::Device* d = DeviceOf(h);
    if (!d) return CString();
    std::u16string s;
    const bool ok = manufacturer ? d->GetManufacturer(s) : d->GetProduct(s);
    if (!ok) return CString();
    // The buffer holds at most 511 characters and the terminator.
    if (s.size() > 511) s.resize(511);
    // Whatever follows a NUL is dropped, so the length agrees with what a reader of a terminated
    // string would see.
    const size_t nul = s.find(u'\0');
    if (nul != std::u16string::npos) s.resize(nul);
    return CString(s);
}

}  // namespace

CHID::CHID() : m_caps(), m_bOpen(0), m_hDevice(nullptr) {}

CHID::CHID(CHID&& o) noexcept
    : m_caps(o.m_caps), m_bOpen(o.m_bOpen), m_hDevice(o.m_hDevice), m_strDevicePath(std::move(o.m_strDevicePath)),
      m_nReadTimeoutMs(o.m_nReadTimeoutMs) {
    // The source must let go, or its destructor would close the handle that now belongs here.
    o.m_bOpen = 0;
    o.m_hDevice = nullptr;
}

CHID& CHID::operator=(CHID&& o) noexcept {
    // Without this test, moving an object onto itself would close its own handle.
    if (this != &o) {
        Close();
        m_caps = o.m_caps;
        m_bOpen = o.m_bOpen;
        m_hDevice = o.m_hDevice;
        m_strDevicePath = std::move(o.m_strDevicePath);
        m_nReadTimeoutMs = o.m_nReadTimeoutMs;
        o.m_bOpen = 0;
        o.m_hDevice = nullptr;
    }
    return *this;
}

CHID::~CHID() {
    // A handle taken over with Attach is owned as well, open flag or not.
    if (m_bOpen || m_hDevice) Close();
}

int CHID::Attach(void* handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
    // Attaching the handle already held must not close it. The open flag is left alone, which is
    // why the destructor looks at the handle as well.
    if (m_hDevice && m_hDevice != handle) CloseHandle(m_hDevice);
    m_hDevice = handle;
    return 1;
}

// The handle is closed here and not given back, so a caller must not go on using it.
void CHID::Detach() {
    if (m_hDevice) CloseHandle(m_hDevice);
    m_hDevice = nullptr;
}

int CHID::IsOpen() { return m_bOpen; }

void CHID::Close() {
    if (m_hDevice) CloseHandle(m_hDevice);
    m_hDevice = nullptr;
    m_bOpen = 0;
}

int CHID::DeviceWrite(unsigned int reportId, const void* data, unsigned long length) {
    kv::hid::Device* d = DeviceOf(m_hDevice);
    // A null pointer is accepted with a length of 0; the report ID is then sent by itself.
    if (!d || (!data && length) || length > kMaxReport) return 0;
    // One byte more than the data, for the report ID in front: 64 bytes of data make a write of
    // 65, and anything short of 65 counts as failure.
    std::vector<std::uint8_t> buf(length + 1);
    buf[0] = static_cast<std::uint8_t>(reportId & 0xFF);
    if (length) std::memcpy(buf.data() + 1, data, length);
    return d->Write(buf.data(), buf.size()) == static_cast<int>(buf.size()) ? 1 : 0;
}

int CHID::DeviceRead(unsigned int, void* buffer, unsigned long length) {
    kv::hid::Device* d = DeviceOf(m_hDevice);
    if (!d || (!buffer && length) || length > kMaxReport) return 0;
    // Both buffers have the report ID in byte 0, which the caller does not get. With a length of 8
    // and 5 bytes delivered, the caller's first 4 bytes are replaced and the other 4 keep their
    // values.
    std::vector<std::uint8_t> scratch(length + 1);
    if (length) std::memcpy(scratch.data() + 1, buffer, length);
    // The device fills what it delivers; the rest keeps the caller's bytes.
    std::vector<std::uint8_t> got(length + 1);
    const int k = d->Read(got.data(), got.size(), m_nReadTimeoutMs);
    // 0 means that the time ran out, a negative result that the device failed. The caller's buffer
    // is untouched in both cases.
    if (k <= 0) {
        SetLastError(k == 0 ? ERROR_TIMEOUT : ERROR_INVALID_HANDLE);
        return 0;
    }
    std::memcpy(scratch.data(), got.data(), static_cast<size_t>(k));
    if (length) std::memcpy(buffer, scratch.data() + 1, length);
    return 1;
}

int CHID::Read(void* buffer, unsigned long bytesToRead, unsigned long& bytesRead, OVERLAPPED* overlapped) {
    // Reset first and set again only after a successful read, so a failed one leaves the event
    // unsignalled.
    if (overlapped && overlapped->hEvent) ResetEvent(overlapped->hEvent);
    bytesRead = 0;
    kv::hid::Device* d = DeviceOf(m_hDevice);
    if (!d || !buffer || bytesToRead == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Bounded: a recorder that stops answering must not hold the caller
    // (the probe runs this on the user-interface thread).
    const int k = d->Read(static_cast<std::uint8_t*>(buffer), bytesToRead, m_nReadTimeoutMs);
    if (k <= 0) {
        SetLastError(k == 0 ? ERROR_TIMEOUT : ERROR_INVALID_HANDLE);
        return 0;
    }
    // The bytes are handed over as delivered, the first one included, whereas DeviceRead drops it.
    bytesRead = static_cast<unsigned long>(k);
    if (overlapped && overlapped->hEvent) SetEvent(overlapped->hEvent);
    return 1;
}

int CHID::Write(const void* buffer, unsigned long bytesToWrite, unsigned long& bytesWritten, OVERLAPPED* overlapped) {
    bytesWritten = 0;
    if (overlapped) {
        // The event stays: its owner still has to close it.
        overlapped->Internal = 0;
        overlapped->InternalHigh = 0;
        overlapped->Offset = 0;
        overlapped->OffsetHigh = 0;
    }
    kv::hid::Device* d = DeviceOf(m_hDevice);
    if (!d || !buffer || bytesToWrite == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int k = d->Write(static_cast<const std::uint8_t*>(buffer), bytesToWrite);
    // A partial write is a failure too, and bytesWritten stays 0 for it.
    if (k != static_cast<int>(bytesToWrite)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    bytesWritten = bytesToWrite;
    return 1;
}

int CHID::Open(CString path, int) {
    // Kept even if opening fails.
    m_strDevicePath = path;
    // A handle held from before would be lost otherwise.
    if (m_hDevice) Close();
    m_hDevice = OpenPath(path.ToUtf8());
    if (!m_hDevice) {
        m_bOpen = 0;
        return 0;
    }
    m_bOpen = 1;
    GetCaps();
    return 1;
}

int CHID::Open(unsigned short vendorId, unsigned short productId, int) {
    // Done before the search, so a failed one leaves the object closed.
    Close();
    for (const std::string& path : kv::hid::CurrentBus().Enumerate()) {
        HANDLE h = OpenPath(path);
        if (!h) return 0;
        kv::hid::Attributes a;
        if (!DeviceOf(h)->GetAttributes(a)) {
            CloseHandle(h);
            return 0;
        }
        if (a.vendorId == vendorId && a.productId == productId) {
            // The handle used for the check is kept, with no second opening.
            m_hDevice = h;
            m_bOpen = 1;
            GetCaps();
            return 1;
        }
        CloseHandle(h);
    }
    return 0;
}

CString CHID::GetProductString() { return ReadString(m_hDevice, false); }
CString CHID::GetManufacturerString() { return ReadString(m_hDevice, true); }

void CHID::GetCaps() {
    // While nothing is open, the lengths from before stay as they are.
    if (!m_bOpen) return;
    kv::hid::Device* d = DeviceOf(m_hDevice);
    if (!d) return;
    const kv::hid::ReportLengths l = d->Lengths();
    m_caps.InputReportByteLength = static_cast<WORD>(l.input);
    m_caps.OutputReportByteLength = static_cast<WORD>(l.output);
    m_caps.FeatureReportByteLength = static_cast<WORD>(l.feature);
}

// Returns the report length if input and output agree, 0 if they differ, and -1 if nothing was
// opened: 64 and 64 give 64, while 64 and 32 give 0 with the device open. A device that will not
// give its attributes also ends the search with 0.
int CHID::SelectDeviceOpen(int overlapped, unsigned short vendorId, unsigned short productId, CString manufacturer,
                           CString product) {
    CStringArray paths;
    EnumaterAllHidDevice(paths);
    // Where nothing is selected, an open object is closed rather than left
    // with its handle forgotten.
    if (paths.IsEmpty()) {
        Close();
        return -1;
    }
    CString chosen;
    bool found = false;
    for (const CString& path : paths) {
        HANDLE h = OpenPath(path.ToUtf8());
        if (!h) continue;
        kv::hid::Attributes a;
        if (!DeviceOf(h)->GetAttributes(a)) {
            CloseHandle(h);
            return 0;
        }
        bool pass = false;
        if (a.vendorId == vendorId && a.productId == productId) {
            chosen = path;
            const CString devManufacturer = ReadString(h, true);
            const CString devProduct = ReadString(h, false);
            const bool wantM = !manufacturer.IsEmpty();
            const bool wantP = !product.IsEmpty();
            // An empty manufacturer or product accepts whatever the device reports; otherwise the
            // whole string must agree, letter case aside.
            pass = (!wantM || devManufacturer.CompareNoCase(manufacturer) == 0) &&
                   (!wantP || devProduct.CompareNoCase(product) == 0);
        }
        // The probe's handle is closed before Open asks for the same path again.
        CloseHandle(h);
        if (pass) {
            found = true;
            break;
        }
    }
    if (!found) {
        Close();
        return -1;
    }
    // An object that is already open is not switched over: it is closed, and selecting takes
    // another call.
    if (m_bOpen) {
        Close();
        return -1;
    }
    if (!Open(chosen, overlapped)) return -1;
    if (m_caps.InputReportByteLength == m_caps.OutputReportByteLength) return m_caps.InputReportByteLength;
    return 0;
}

void CHID::SetReadTimeout(int milliseconds) { m_nReadTimeoutMs = milliseconds; }

void CHID::CancelIo() {
    if (kv::hid::Device* d = DeviceOf(m_hDevice)) d->Cancel();
}

// A device that cannot be opened or gives no attributes is left out, so the list can be shorter
// than what the bus reports.
void EnumaterAllHidDevice(CStringArray& paths) {
    paths.RemoveAll();
    for (const std::string& path : kv::hid::CurrentBus().Enumerate()) {
        HANDLE h = OpenPath(path);
        if (!h) continue;
        kv::hid::Attributes a;
        if (DeviceOf(h)->GetAttributes(a)) paths.Add(CString::FromUtf8(path));
        CloseHandle(h);
    }
}
