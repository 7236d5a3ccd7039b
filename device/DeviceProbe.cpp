/*
 * Finds out which recorder is attached and leaves its device code and protocol version in the
 * shared globals. Both ways in, ProbeBluetooth and ProbeAll, first send the identity query, over
 * the link or over USB HID, and turn to the handshake of the configured model when no valid reply
 * comes. The COM handshakes close their port again before they report, because the transfer port
 * opens it anew. ProbeBluetooth needs a link from SetBluetoothLink first.
 */
#include "device/DeviceProbe.h"

#include <cstring>

#include "config/Build.h"
#include "device/BluetoothLink.h"
#include "device/DevicePorts.h"
#include "device/TransferUi.h"
#include "device/wire/Hv9Wire.h"
#include "device/wire/IdentityWire.h"
#include "device/wire/R2Wire.h"
#include "device/wire/R4Wire.h"
#include "device/wire/TQ7Wire.h"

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

// The family handshakes carry no protocol version, so it is set to 0; otherwise the value of an
// earlier identity reply would stay beside the new code.
void SetFound(int code) {
    g_nDeviceCode = code;
    g_nProtocolVersion = 0;
}

// Receives up to `want` bytes within `rounds` wait rounds, one round at a time
// so that a cancelled transfer stops waiting at once. The bytes that came.
int ReceiveWithin(CBluetoothLink* link, unsigned char* out, int want, unsigned rounds) {
    // The link is used without a null check; ProbeBluetooth tests it before it starts any
    // exchange.
    int got = 0;
    for (unsigned r = 0; r < rounds && got < want; ++r) {
        if (kvdev::TransferCancelled())
            break;
        int n = want - got;
        if (link->Receive(reinterpret_cast<char*>(out) + got, &n, 1) && n > 0)
            got += n;
    }
    return got;
}

}  // namespace

CDeviceProbe::CDeviceProbe() = default;

// Connect lets the probe go out of scope before it makes the transfer port, so the USB device and
// the COM port are free by then. The Bluetooth link is left alone, since the transfer goes on
// using it.
CDeviceProbe::~CDeviceProbe() {
    delete m_pUsbPort;
    m_pUsbPort = nullptr;
    m_serial.Close();
}

// A null link is refused and the one set before stays in place.
bool CDeviceProbe::SetBluetoothLink(CBluetoothLink* link) {
    if (!link)
        return false;
    m_pLink = link;
    return true;
}

// ---- Bluetooth ------------------------------------------------------------------

void CDeviceProbe::BtDrain() {
    unsigned char b = 0;
    // Ends when 50 rounds bring no byte, or on a cancel. Leftovers of one answer would otherwise
    // be read as the start of the next.
    while (!kvdev::TransferCancelled() && ReceiveWithin(m_pLink, &b, 1, 50) == 1) {
    }
}

// Gives -1 when the send failed or the pause was cut short, 0 when nothing came, and otherwise the
// number of bytes in reply.
int CDeviceProbe::BtExchange(const unsigned char* data, int length, int pauseMs, unsigned char* reply, int want,
                             unsigned rounds, bool drain) {
    if (!m_pLink->SendAll(reinterpret_cast<const char*>(data), length))
        return -1;
    if (!kvdev::TransferSleep(pauseMs))
        return -1;
    const int got = ReceiveWithin(m_pLink, reply, want, rounds);
    // The drain flag matters only when nothing came: false then saves the further wait of BtDrain.
    // Once a byte has come, the rest is drained in either case.
    if (got == 0 && !drain)
        return 0;
    BtDrain();
    return got;
}

bool CDeviceProbe::BtHandshakeHV9() {
    const auto& req = kvwire::hv9::kOpenRequest;
    unsigned char r[7] = {0};
    const int got = BtExchange(req.data(), 7, 4000, r, 7, 50, false);
    if (got <= 0)
        return false;
    // A plain recorder's answer counts only when seven bytes came.
    const int kind = kvwire::hv9::OpenAnswerKind(r);
    // Bytes that did not come are zero in r. Six bytes of kind 2 are accepted, while six of kind 1
    // are not.
    return kind == 2 || (kind == 1 && got == 7);
}

bool CDeviceProbe::BtHandshakeTQ7() {
    const unsigned char req = tq7::kOpenBloodPressure;
    unsigned char r = 0;
    return BtExchange(&req, 1, 50, &r, 1, 300) == 1 && r == tq7::kOpenBloodPressure;
}

bool CDeviceProbe::BtHandshakeR2() {
    const unsigned char req = r2::kOpenDown;
    unsigned char r = 0;
    // BtHandshakeR2X sends the same request, so this comparison is what tells the two models
    // apart. The count is tested first, since r keeps its 0 when nothing came.
    return BtExchange(&req, 1, 5, &r, 1, 300) == 1 && r == r2::DownAnswer(r2::Variant::R2);
}

bool CDeviceProbe::BtHandshakeR2X() {
    const unsigned char req = r2::kOpenDown;
    unsigned char r = 0;
    return BtExchange(&req, 1, 50, &r, 1, 300) == 1 && r == r2::DownAnswer(r2::Variant::R2X);
}

bool CDeviceProbe::BtHandshakeR4() {
    const unsigned char req = r4::kProbeRequest;
    if (!m_pLink->SendAll(reinterpret_cast<const char*>(&req), 1) || !kvdev::TransferSleep(50))
        return false;
    unsigned char a = 0, b = 0;
    const int first = ReceiveWithin(m_pLink, &a, 1, 1000) == 1 ? a : -1;
    int second = -1;
    // A second byte is awaited only after the first has repeated the request; for another first
    // byte the wait of up to 1000 rounds is saved and second stays -1.
    if (first == r4::kProbeRequest)
        second = ReceiveWithin(m_pLink, &b, 1, 1000) == 1 ? b : -1;
    BtDrain();
    return r4::IsProbeAnswer(first, second);
}

ProbeResult CDeviceProbe::ProbeBluetooth() {
    if (!m_pLink)
        return PROBE_NONE;
    try {
        if (!m_pLink->SendAll(reinterpret_cast<const char*>(IdentityQuery.data()), IdentityQuery.size()))
            return PROBE_NONE;
        unsigned char reply[kvwire::identity::kReplySize] = {0};
        int n = static_cast<int>(sizeof reply);
        const int came = m_pLink->Receive(reinterpret_cast<char*>(reply), &n, 10);
        // A short reply is not decoded at all; it counts as no identity, and the model's own
        // handshake gets its turn.
        const auto identity = came && n == static_cast<int>(sizeof reply)
                                  ? kvwire::identity::DecodeReply(reply, sizeof reply)
                                  : std::nullopt;
        if (identity) {
            g_nDeviceCode = identity->deviceCode;
            g_nProtocolVersion = identity->protocolVersion;
            // The recorder has identified itself but is busy. The code stays in the global, and
            // the link is closed, so a later try needs a connected link again.
            if (kvwire::identity::IsBusyCode(g_nDeviceCode)) {
                m_pLink->Close();
                return PROBE_BUSY;
            }
            return PROBE_NEW;
        }
        // Only the handshake of the configured model is tried; a recorder of another family that
        // does not know the identity query is not found.
        switch (g_nModelType) {
        case MODEL_HV9:
            if (BtHandshakeHV9()) { SetFound(0x0F); return PROBE_HV9; }
            return PROBE_NONE;
        case MODEL_TQ7:
            if (BtHandshakeTQ7()) { SetFound(0x1F); return PROBE_TQ7; }
            return PROBE_NONE;
        case MODEL_R2X:
            if (BtHandshakeR2X()) { SetFound(0x2F); return PROBE_R2X; }
            return PROBE_NONE;
        case MODEL_R2:
            if (BtHandshakeR2()) { SetFound(0x3F); return PROBE_R2; }
            return PROBE_NONE;
        case MODEL_R4:
            if (BtHandshakeR4()) { SetFound(0x4F); return PROBE_R4; }
            return PROBE_NONE;
        case MODEL_ZW42X:
            SetFound(0x1F);
            return PROBE_NONE;
        default:
            return PROBE_NONE;
        }
    } catch (...) {
        return PROBE_NONE;
    }
}

// ---- USB and COM ports -------------------------------------------------------

bool CDeviceProbe::ComOpen(const CString& path, const DCB& dcb) {
    m_serial.SetPortName(path);
    if (m_serial.Open(dcb) == -1) {
        // Also after a failed open the port object is closed, so that it can take the next name.
        m_serial.Close();
        return false;
    }
    return true;
}

void CDeviceProbe::ComFinish() {
    m_serial.Drain();
    m_serial.Close();
}

int CDeviceProbe::ComReadOne() {
    unsigned char b = 0;
    return m_serial.Read(&b, 1) == 1 ? b : -1;
}

bool CDeviceProbe::ComHandshakeHV9(const CString& path, const DCB& dcb) {
    if (!ComOpen(path, dcb))
        return false;
    for (unsigned char b : kvwire::hv9::kOpenRequest)
        m_serial.Write(1, &b);
    kvdev::TransferSleep(5);
    std::uint8_t r[6] = {0};
    bool whole = true;
    for (std::uint8_t& x : r) {
        const int b = ComReadOne();
        // A missing byte is stored as 0 but clears whole, so an answer that broke off is turned
        // down even if the filled-up bytes would fit a known kind.
        whole = whole && b >= 0;
        x = static_cast<std::uint8_t>(b < 0 ? 0 : b);
    }
    kvdev::TransferSleep(5);
    ComFinish();
    return whole && kvwire::hv9::OpenAnswerKind(r) != 0;
}

bool CDeviceProbe::ComHandshakeTQ7(const CString& path, const DCB& dcb) {
    if (!ComOpen(path, dcb))
        return false;
    const unsigned char req = tq7::kOpenBloodPressure;
    m_serial.Write(1, &req);
    kvdev::TransferSleep(5);
    const int a = ComReadOne();
    ComFinish();
    return a == tq7::kOpenBloodPressure;
}

bool CDeviceProbe::ComHandshakeR2(const CString& path, const DCB& dcb) {
    if (!ComOpen(path, dcb))
        return false;
    const unsigned char req = r2::kOpenDown;
    m_serial.Write(1, &req);
    kvdev::TransferSleep(10);
    // The answer and the header that follows it unasked, in one read.
    unsigned char reply[1 + r2::kHeaderSize] = {0};
    const int got = m_serial.Read(reply, sizeof reply);
    ComFinish();
    // Only the first byte decides. The header is read to clear it from the line, and a header that
    // comes short does not spoil the match.
    return got >= 1 && reply[0] == r2::DownAnswer(r2::Variant::R2);
}

bool CDeviceProbe::ComHandshakeR2X(const CString& path, const DCB& dcb) {
    if (!ComOpen(path, dcb))
        return false;
    const unsigned char req = r2::kOpenDown;
    m_serial.Write(1, &req);
    kvdev::TransferSleep(50);
    const int a = ComReadOne();
    ComFinish();
    return a == r2::DownAnswer(r2::Variant::R2X);
}

bool CDeviceProbe::ComHandshakeR4(const CString& path, const DCB& dcb) {
    if (!ComOpen(path, dcb))
        return false;
    const unsigned char req = r4::kProbeRequest;
    m_serial.Write(1, &req);
    kvdev::TransferSleep(5);
    const int first = ComReadOne();
    // The second read is made only after an echoed request; a silent port therefore costs one read
    // timeout and not two.
    const int second = first == r4::kProbeRequest ? ComReadOne() : -1;
    ComFinish();
    return r4::IsProbeAnswer(first, second);
}

bool CDeviceProbe::ComHandshakeZW42X(const CString& path, const DCB& dcb) {
    kvdev::DebugOut(path);
    if (!ComOpen(path, dcb))
        return false;
    const unsigned char req = tq7::kZw42xProbe;
    m_serial.Write(1, &req);
    kvdev::TransferSleep(5);
    unsigned char reply[6] = {0};
    const int got = m_serial.Read(reply, 6);
    ComFinish();
    // One byte is enough for a match if it repeats the probe byte; the up to five bytes after it
    // are taken from the line and not looked at.
    return got >= 1 && reply[0] == tq7::kZw42xProbe;
}

// USB comes first, and a valid identity there ends the probe without touching a COM port.
// Otherwise the listed ports are tried in order and the first that answers wins.
ProbeResult CDeviceProbe::ProbeAll() {
    delete m_pUsbPort;
    m_pUsbPort = new CHidPort();
    const int opened = m_pUsbPort->OpenToDown();
    // An open that fails is no error here; it means that no such USB device is attached, and the
    // COM ports follow.
    if (opened > 0) {
        m_pUsbPort->WriteDown(IdentityQuery.data(), static_cast<int>(IdentityQuery.size()));
        kvdev::TransferSleep(10);
        // A report always carries the whole reply; what did not come is zero.
        unsigned char reply[kvwire::identity::kReplySize] = {0};
        m_pUsbPort->ReadDown(reply, sizeof reply);
        if (const auto identity = kvwire::identity::DecodeReply(reply, sizeof reply)) {
            g_nDeviceCode = identity->deviceCode;
            g_nProtocolVersion = identity->protocolVersion;
            // Without valid flags the earlier value of g_bSkipUserChoice stays as it was.
            if (identity->flagsValid)
                g_bSkipUserChoice = identity->skipUserChoice ? 1 : 0;
            m_pUsbPort->CloseDown();
            // Busy is reported only for MODEL_HV9 and only when the reply has no valid flags; over
            // Bluetooth a busy code counts for every model. In the other cases the same code gives
            // PROBE_NEW.
            if (!identity->flagsValid && g_nModelType == MODEL_HV9 && kvwire::identity::IsBusyCode(g_nDeviceCode))
                return PROBE_BUSY;
            return PROBE_NEW;
        }
        m_pUsbPort->CloseDown();
    }
    delete m_pUsbPort;
    m_pUsbPort = nullptr;

    // What sets the families apart on a COM port, so that one search loop serves them all. A new
    // family needs a handshake method and one case below.
    struct Family {
        bool (CDeviceProbe::*handshake)(const CString&, const DCB&);
        DWORD baud;
        int code;
        ProbeResult result;
    };
    Family family{};
    switch (g_nModelType) {
    case MODEL_HV9: family = {&CDeviceProbe::ComHandshakeHV9, CBR_115200, 0x0F, PROBE_HV9}; break;
    case MODEL_TQ7: family = {&CDeviceProbe::ComHandshakeTQ7, tq7::kBaud, 0x1F, PROBE_TQ7}; break;
    case MODEL_R2X: family = {&CDeviceProbe::ComHandshakeR2X, r2::kProbeBaud, 0x2F, PROBE_R2X}; break;
    case MODEL_R2: family = {&CDeviceProbe::ComHandshakeR2, r2::kProbeBaud, 0x3F, PROBE_R2}; break;
    case MODEL_R4: family = {&CDeviceProbe::ComHandshakeR4, r4::kProbeBaud, 0x4F, PROBE_R4}; break;
    case MODEL_ZW42X: family = {&CDeviceProbe::ComHandshakeZW42X, tq7::kZw42xBaud, 0x1F, PROBE_ZW42X}; break;
    default: return PROBE_NONE;  // no COM handshake for this family
    }

    SerialPortInfoArray ports;
    try {
        EnumSerialPorts(ports, 1);
    } catch (const CString&) {
        // A port list that cannot be read counts as no recorder, and no message is shown; the
        // caller decides whether to ask for a retry.
        return PROBE_NONE;
    }
    const DCB dcb = LineSettings(family.baud);
    for (int i = 0; i < ports.GetSize(); ++i) {
        if (kvdev::TransferCancelled())
            return PROBE_NONE;
        const CString path = CString(u"\\\\.\\") + ports.GetAt(i).strPortName;
        if ((this->*family.handshake)(path, dcb)) {
            // The globals change only after a match, so ports that stay silent leave the earlier
            // code in place.
            SetFound(family.code);
            return family.result;
        }
    }
    return PROBE_NONE;
}
