/*
 * Opens the recorder for a transfer and moves its bytes over a COM port, a Bluetooth link or USB
 * HID. The COM classes pass SearchComPorts a handshake of their own family; the port that answers
 * stays open in m_serial, and later reads, writes and the close work on it. The Bluetooth classes
 * use a link set beforehand, and ReceiveWithin limits their waits by counting rounds. CHidPort
 * cuts blocks into fixed-length reports and shares a mutex with its cancel hook. The value of a
 * successful open differs between families, so callers must know which port they hold.
 */
#include "device/DevicePorts.h"

#include <cstring>
#include <functional>
#include <vector>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "device/BluetoothLink.h"
#include "device/TransferUi.h"
#include "device/wire/Hv9Wire.h"
#include "device/wire/R2Wire.h"
#include "device/wire/R4Wire.h"
#include "device/wire/TQ7Wire.h"
#include "platform/Profile.h"

namespace r2 = kvwire::r2;
namespace r4 = kvwire::r4;
namespace tq7 = kvwire::tq7;

namespace {

DCB LineSettings(DWORD baud) {
    DCB dcb;
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    return dcb;
}

CString DevicePath(const CString& portName) { return CString(u"\\\\.\\") + portName; }

void SendEach(CSerialPort& s, std::initializer_list<BYTE> bytes) {
    for (BYTE b : bytes)
        s.Write(1, &b);
}

// One byte of the answer, -1 when none came.
int ReadOne(CSerialPort& s) {
    BYTE b = 0;
    // -1 lies outside the byte range, so a received 0x00 stays distinct from silence.
    return s.Read(&b, 1) == 1 ? b : -1;
}

// The families' one-byte handshake: send `request`, give the recorder its
// 5 ms on either side, and see whether it answered `expected`.
bool ByteHandshake(CSerialPort& s, BYTE request, int expected) {
    SendEach(s, {request});
    kvdev::TransferSleep(5);
    const int a = ReadOne(s);
    kvdev::TransferSleep(5);
    // A missing answer is -1 and so differs from any byte; silence and a wrong answer alike send
    // the search on to the next port.
    return a == expected;
}

// Tries the handshake on every listed COM port from `first` on, in list order.
// True with the answering port left open; false with the port closed. Throws
// the port list's CString message.
bool SearchComPorts(CSerialPort& serial, const DCB& dcb, const std::function<bool()>& handshake, int first = 0) {
    SerialPortInfoArray ports;
    EnumSerialPorts(ports, 1);
    // With COM1, COM3 and COM5 listed, a first of 1 tries COM3 and then COM5. A first beyond the
    // end of the list tries nothing and ends in false.
    for (int i = first; i < ports.GetSize(); ++i) {
        if (kvdev::TransferCancelled())
            break;
        serial.SetPortName(DevicePath(ports.GetAt(i).strPortName));
        // A port that another program holds fails to open; the search goes on with the next one
        // instead of giving up.
        if (serial.Open(dcb) == -1) {
            serial.Close();
            continue;
        }
        if (handshake())
            return true;
        // The serial object is used again for the next port, so what this device still sends is
        // taken out and the port released first.
        serial.Drain();
        serial.Close();
    }
    serial.Drain();
    serial.Close();
    return false;
}

// The suffix names the failed call. It is added untranslated and brings its own leading space
// where one is wanted.
void ShowOpenError(const char16_t* section, const char16_t* key, const char16_t* suffix) {
    kvdev::ShowTransferMessage(kvdev::Translate(section, key) + suffix);
}

// Receives up to `want` bytes within `rounds` wait rounds of the link, one
// round at a time so that a cancelled transfer stops waiting at once. The
// number of bytes that came.
int ReceiveWithin(CBluetoothLink* link, void* buffer, int want, unsigned rounds) {
    // A missing link counts as nothing received, so the read methods that come through here need
    // no null check of their own.
    if (!link || want <= 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    int got = 0;
    for (unsigned r = 0; r < rounds && got < want; ++r) {
        if (kvdev::TransferCancelled())
            break;
        // Receive takes the room left in n and gives back the count that came. With want 6, a
        // round that brings 4 leaves 2 for the next, stored behind the first four. A round without
        // data is used up but does not end the wait.
        int n = want - got;
        if (link->Receive(out + got, &n, 1) && n > 0)
            got += n;
    }
    return got;
}

}  // namespace

// ---- COM ports --------------------------------------------------------------

void CComPortBase::DrainAndClose() {
    m_serial.Drain();
    m_serial.Close();
}

// True only when every asked byte arrived: the protocols must be able to tell
// a line that broke off from a block of zeros.
bool CComPortR2::ReadUp(void* buffer, int count) {
    if (count <= 0)
        return true;
    return m_serial.Read(buffer, count) == count;
}

// The true says nothing about the line; a break shows in ReadUp, which counts the bytes that
// arrive.
bool CComPortR2::WriteUp(const void* data, int count) {
    m_serial.Write(count, data);
    return true;
}

// R2 and R2X get the same request byte and are told apart by the answer alone. On success the port
// stays open at the probe speed for the upload.
int CComPortR2::OpenToUp() {
    try {
        return SearchComPorts(m_serial, LineSettings(r2::kProbeBaud), [this] {
                   return ByteHandshake(m_serial, r2::kOpenUp, r2::UploadAck(r2::Variant::R2));
               }) ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Dialog Setting", u"IDS_UPLOAD_ERROR", u"OpenToUp");
        return 0;
    }
}

int CComPortR2::OpenToDown() {
    try {
        return SearchComPorts(m_serial, LineSettings(r2::kProbeBaud), [this] {
                   return ByteHandshake(m_serial, r2::kOpenDown, r2::DownAnswer(r2::Variant::R2));
               }) ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Global Setting", u"IDS_ERROR", u" OpenToDown");
        return 0;
    }
}

int CComPortR2X::OpenToUp() {
    try {
        return SearchComPorts(m_serial, LineSettings(r2::kProbeBaud), [this] {
                   return ByteHandshake(m_serial, r2::kOpenUp, r2::UploadAck(r2::Variant::R2X));
               }) ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Dialog Setting", u"IDS_UPLOAD_ERROR", u"OpenToUp");
        return 0;
    }
}

int CComPortR2X::OpenToDown() {
    try {
        const bool found = SearchComPorts(m_serial, LineSettings(r2::kProbeBaud), [this] {
            return ByteHandshake(m_serial, r2::kOpenDown, r2::DownAnswer(r2::Variant::R2X));
        });
        if (!found)
            return 0;
        // The recorder switches to its transfer speed after the handshake.
        DrainAndClose();
        // The port name is still the one the search set last, so this opens the same port at the
        // new speed. A failed reopen gives 0 although the handshake went well.
        return m_serial.Open(LineSettings(r2::kR2xTransferBaud)) != -1 ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Global Setting", u"IDS_ERROR", u" OpenToDown");
        return 0;
    }
}

// The upload is opened at 4800 baud and the download at 115200, so changing direction takes a
// close and a fresh open.
int CComPortHV9::OpenToUp() {
    try {
        return SearchComPorts(m_serial, LineSettings(CBR_4800), [this] {
                   return ByteHandshake(m_serial, kvwire::hv9::kUploadOpen, kvwire::hv9::kUploadAck);
               }) ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Dialog Setting", u"IDS_UPLOAD_ERROR", u"OpenToUp");
        return 0;
    }
}

int CComPortHV9::OpenToDown() {
    // Kept outside the lambda because the search tells only whether a port answered, while the
    // caller needs the kind of answer. Each port tried overwrites it, so after a search without
    // success it is 0.
    int answer = 0;
    try {
        // The first listed port is never tried (it is the machine's own).
        SearchComPorts(m_serial, LineSettings(CBR_115200), [this, &answer] {
            for (BYTE b : kvwire::hv9::kOpenRequest)
                m_serial.Write(1, &b);
            kvdev::TransferSleep(5);
            std::uint8_t reply[6] = {0};
            bool whole = true;
            for (std::uint8_t& r : reply) {
                const int b = ReadOne(m_serial);
                // The six reads go on after a miss. The zero stored for a missing byte is only a
                // filler, and whole keeps it from being judged: five bytes and then silence give
                // 0, whatever the five were.
                whole = whole && b >= 0;
                r = static_cast<std::uint8_t>(b < 0 ? 0 : b);
            }
            kvdev::TransferSleep(5);
            answer = whole ? kvwire::hv9::OpenAnswerKind(reply) : 0;
            return answer != 0;
        }, 1);
    } catch (const CString&) {
        // No message is shown here, unlike in the other COM opens; to the caller a failed port
        // list looks the same as no recorder.
        return 0;
    }
    return answer;
}

bool CComPortHV9::ReadUp(void* buffer, int count) {
    if (count <= 0)
        return true;
    return m_serial.Read(buffer, count) == count;
}

int CComPortTQ7::OpenToUp() {
    const DWORD baud = g_nModelType == MODEL_ZW42X ? tq7::kZw42xBaud : tq7::kBaud;
    try {
        return SearchComPorts(m_serial, LineSettings(baud), [this] {
            SendEach(m_serial, {tq7::kOpenUp});
            // The recorder agrees by repeating the request byte, so the same constant is sent and
            // expected.
            return ReadOne(m_serial) == tq7::kOpenUp;
        }) ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Global Setting", u"IDS_LOAD_ERROR", u"OpenToUp");
        return 0;
    }
}

int CComPortTQ7::OpenToDown() {
    const DWORD baud = g_nModelType == MODEL_ZW42X ? tq7::kZw42xBaud : tq7::kBaud;
    // SetMode has to come before the open, since the mode picks the letter that is sent: non-zero
    // asks for blood pressure, 0 for monitoring. The recorder must answer with the same letter.
    const BYTE letter = m_nMode ? tq7::kOpenBloodPressure : tq7::kOpenMonitoring;
    try {
        const bool found = SearchComPorts(m_serial, LineSettings(baud), [this, letter] { return ByteHandshake(m_serial, letter, letter); });
        if (!found)
            return 0;
        DrainAndClose();
        // Only MODEL_TQ7 changes speed after the handshake. For another model the port is closed
        // and reopened at the rate it already had.
        const DWORD transfer = g_nModelType == MODEL_TQ7 ? tq7::kTq7TransferBaud : baud;
        const bool reopened = m_serial.Open(LineSettings(transfer)) != -1;
        kvdev::TransferSleep(1000);
        return reopened ? 1 : 0;
    } catch (const CString&) {
        ShowOpenError(u"Global Setting", u"IDS_OPEN_ERROE", u"OpenToDown");
        return 0;
    }
}

// The user goes into the request byte, so SetUser must come before the open. Both outcomes of the
// search, 2 and 3, are non-zero; a caller has to compare the value and not test it as true or
// false.
int CComPortR4::OpenToDown() {
    const BYTE request = r4::UserRequest(m_nUser);
    auto handshake = [this, request] {
        SendEach(m_serial, {request});
        // A false here means the wait was cut short; the handshake then fails without reading, and
        // the port is closed by whoever called it.
        if (!kvdev::TransferSleep(1000))
            return false;
        return ReadOne(m_serial) == request;
    };
    try {
        // A fixed port number in the settings ("custom"/"COM") skips the search.
        CString ini;
        if (g_pConfig)
            ini = g_pConfig->ConfigFilePath();
        // Without a settings file or without the key the number is -1 and the listed ports are
        // searched. A value of 5 opens \\.\COM5.
        const int fixed = ini.IsEmpty() ? -1 : static_cast<int>(GetPrivateProfileIntW(u"custom", u"COM", -1, ini));
        if (fixed != -1) {
            CString name;
            name.Format(u"\\\\.\\COM%d", fixed);
            m_serial.SetPortName(name);
            if (m_serial.Open(LineSettings(r4::kTransferBaud)) != -1 && handshake())
                return 2;
            // A fixed port that does not open or answer is not followed by a search: the result is
            // 3 even when the recorder hangs on another port.
            DrainAndClose();
            return 3;
        }
        return SearchComPorts(m_serial, LineSettings(r4::kTransferBaud), handshake) ? 2 : 3;
    } catch (const CString&) {
        ShowOpenError(u"Global Setting", u"IDS_ERROR", u" OpenToDown");
        return -1;
    }
}

bool CComPortR4::ReadDown(void* buffer, int count) {
    if (count <= 0)
        return true;
    return m_serial.Read(buffer, count) == count;
}

bool CComPortR4::WriteDown(const void* data, int count) {
    m_serial.Write(count, data);
    return true;
}

// ---- Bluetooth ports ----------------------------------------------------------

int CBthPortR4::OpenToDown() {
    if (!m_pLink)
        return 0;
    try {
        const char request = static_cast<char>(r4::UserRequest(m_nUser));
        m_pLink->SendAll(&request, 1);
        if (!kvdev::TransferSleep(100))
            return 0;
        char echo = 0;
        // Request and echo are both held as char, so a byte of 0x80 or more compares equal whether
        // char is signed or not.
        return ReceiveWithin(m_pLink, &echo, 1, 100) == 1 && echo == request ? 1 : 0;
    } catch (...) {
        ShowOpenError(u"Dialog Setting", u"IDS_DOWNLOAD_ERROR", u"OpenToDown");
        return -1;
    }
}

bool CBthPortR4::ReadDown(void* buffer, int count) {
    if (count <= 0)
        return true;
    // On false the part that did arrive is already in the buffer, so the caller must not use its
    // contents.
    return ReceiveWithin(m_pLink, buffer, count, 100) == count;
}

bool CBthPortR4::WriteDown(const void* data, int count) {
    if (m_pLink)
        m_pLink->SendAll(static_cast<const char*>(data), count);
    return true;
}

void CBthPortR4::CloseUp() {
    if (m_pLink)
        m_pLink->Close();
}

void CBthPortR4::CloseDown() { CloseUp(); }

int CBthPortHV9::OpenToUp() {
    if (!m_pLink)
        return 0;
    try {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const char request = static_cast<char>(kvwire::hv9::kUploadOpen);
            m_pLink->SendAll(&request, 1);
            if (!kvdev::TransferSleep(3000))
                return 0;
            char answer = 0;
            // Silence ends the open at once. The second attempt is reached only when a byte came
            // that was not the expected one.
            if (ReceiveWithin(m_pLink, &answer, 1, 1000) != 1)
                return 0;
            kvdev::TransferSleep(5);
            // The cast is needed because a signed char holding 0x90, for example, is -112 and
            // would not equal an unsigned 0x90.
            if (static_cast<std::uint8_t>(answer) == kvwire::hv9::kUploadAck)
                return 1;
        }
        return 0;
    } catch (...) {
        ShowOpenError(u"Dialog Setting", u"IDS_UPLOAD_ERROR", u"OpenToUp");
        return 0;
    }
}

// Failure is -1 here, while the COM port of the same family gives 0; testing for a value above
// zero fits both.
int CBthPortHV9::OpenToDown() {
    if (!m_pLink)
        return -1;
    // The request without its closing zero, in one send.
    const auto* request = reinterpret_cast<const char*>(kvwire::hv9::kOpenRequest.data());
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_pLink->SendAll(request, 6);
        if (!kvdev::TransferSleep(100))
            return -1;
        unsigned char reply[6] = {0};
        const int got = ReceiveWithin(m_pLink, reply, 6, 100);
        // No byte at all ends the open, while a short or unknown answer earns the second attempt.
        // Four bytes on the first try and a full answer of kind 2 on the second return 2.
        if (got == 0)
            return -1;
        if (got < 6)
            continue;
        if (const int kind = kvwire::hv9::OpenAnswerKind(reply))
            return kind;
    }
    return -1;
}

// True means that at least one byte came within ten rounds, not that count bytes were filled in.
bool CBthPortHV9::ReadUp(void* buffer, int count) { return ReceiveWithin(m_pLink, buffer, count, 10) > 0; }

bool CBthPortHV9::ReadDown(void* buffer, int count) { return ReceiveWithin(m_pLink, buffer, count, 5) > 0; }

bool CBthPortHV9::WriteUp(const void* data, int count) {
    if (m_pLink)
        m_pLink->SendAll(static_cast<const char*>(data), count);
    return true;
}

void CBthPortHV9::CloseUp() {
    if (m_pLink)
        m_pLink->Close();
}

bool CBthPortNEW::ReadBytes(void* buffer, int count, unsigned rounds) {
    char* out = static_cast<char*>(buffer);
    for (int i = 0; i < count; ++i) {
        // Each byte gets the full number of rounds for itself, so the limit applies to the gap
        // between bytes and not to the block. With 5 rounds, a block of 20 bytes may take up to
        // 100.
        if (ReceiveWithin(m_pLink, out + i, 1, rounds) != 1)
            return false;
    }
    return true;
}

// The result of the send counts here, unlike in the other two Bluetooth ports, whose writes give
// true in any case.
bool CBthPortNEW::WriteUp(const void* data, int count) {
    return m_pLink && m_pLink->SendAll(static_cast<const char*>(data), count) != 0;
}

void CBthPortNEW::CloseUp() {
    if (m_pLink)
        m_pLink->Close();
}

// ---- USB HID port -------------------------------------------------------------

CHidPort::CHidPort()
    : m_cancelHook([this] {
          // ReadReports and WriteReports do not take this mutex. If they held it while waiting,
          // the cancel would stand here until the very wait it is meant to break had ended.
          std::lock_guard<std::recursive_mutex> lock(m_deviceMutex);
          if (m_hid.IsOpen()) m_hid.CancelIo();
      }) {}

CHidPort::~CHidPort() {
    {
        // The cancel hook is a member and outlives this body, so a cancel can still arrive now.
        // Under the mutex it finds the device either open or closed, not half closed.
        std::lock_guard<std::recursive_mutex> lock(m_deviceMutex);
        m_hid.Close();
    }
    for (HANDLE* h : {&m_readOv.hEvent, &m_writeOv.hEvent, &m_hThirdEvent}) {
        if (*h) {
            CloseHandle(*h);
            *h = nullptr;
        }
    }
}

// CloseUp and CloseDown both end here; on a device that is already closed it does nothing, so
// closing twice is allowed.
int CHidPort::Hook2() {
    std::lock_guard<std::recursive_mutex> lock(m_deviceMutex);
    if (m_hid.IsOpen())
        m_hid.Close();
    return 1;
}

int CHidPort::Open(int overlapped) {
    // Events of an earlier open are not needed any more.
    for (HANDLE* h : {&m_readOv.hEvent, &m_writeOv.hEvent, &m_hThirdEvent}) {
        // The old handles must be closed before the structure is cleared and new events are
        // stored, or they would be lost and leak.
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
    m_readOv = OVERLAPPED{};
    m_readOv.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_writeOv.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThirdEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetEvent(m_readOv.hEvent);
    std::lock_guard<std::recursive_mutex> lock(m_deviceMutex);
    // A device still open from before is not taken over: it is closed below and the result is 0,
    // so a close has to come before the next open.
    if (!m_hid.IsOpen()) {
        // The result is the report length, and above zero it also stands for success. ReadReports
        // and WriteReports take their block size from it.
        m_nReportLength = m_hid.SelectDeviceOpen(overlapped, kVendorId, kProductId, CString(), CString());
        if (m_nReportLength > 0)
            return 1;
    }
    m_hid.Close();
    return 0;
}

bool CHidPort::ReadReports(void* buffer, int count) {
    if (!m_hid.IsOpen() || m_nReportLength <= 1)
        return false;
    const int payload = m_nReportLength - 1;
    // Byte 0 of a report is the report id, which leaves length minus one for data, and the
    // division rounds up. With a length of 65 and a count of 100, payload is 64 and reports is
    // (100 + 63) / 64 = 2.
    const int reports = (count + payload - 1) / payload;
    bool ok = true;
    std::vector<unsigned char> report(static_cast<size_t>(m_nReportLength) + 1);
    for (int i = 0; i < reports; ++i) {
        std::fill(report.begin(), report.end(), 0);
        unsigned long got = 0;
        // A failed read does not stop the loop: the remaining reports are still fetched, and one
        // failure is enough to make the result false.
        if (!m_hid.Read(report.data(), static_cast<unsigned long>(m_nReportLength), got, &m_readOv))
            ok = false;
        // The last report gives only what is still missing, 100 - 64 = 36 bytes in the example, so
        // the copy does not run past the caller's buffer.
        const int n = i == reports - 1 ? count - payload * (reports - 1) : payload;
        std::memcpy(static_cast<unsigned char*>(buffer) + payload * i, report.data() + 1, static_cast<size_t>(n));
    }
    return ok;
}

bool CHidPort::WriteReports(const void* data, int count) {
    if (!m_hid.IsOpen() || m_nReportLength <= 1)
        return false;
    const int payload = m_nReportLength - 1;
    const int reports = (count + payload - 1) / payload;
    bool ok = true;
    std::vector<unsigned char> report(static_cast<size_t>(m_nReportLength));
    for (int i = 0; i < reports; ++i) {
        // Clearing the report sets the id to 0 and pads a short last block with zeros; otherwise
        // bytes of the previous report would go out again.
        std::fill(report.begin(), report.end(), 0);
        const int n = i == reports - 1 ? count - payload * (reports - 1) : payload;
        std::memcpy(report.data() + 1, static_cast<const unsigned char*>(data) + payload * i, static_cast<size_t>(n));
        unsigned long written = 0;
        if (!m_hid.Write(report.data(), static_cast<unsigned long>(m_nReportLength), written, &m_writeOv))
            ok = false;
    }
    return ok;
}
