#pragma once
// Finds out which recorder is attached before a transfer: first the identity
// query of the newer recorders (USB HID or Bluetooth), then the handshake of
// the one device family this build is made for on every COM port, or over the
// Bluetooth link. One probe serves one attempt of the connection factory.
#include "device/DeviceIdentity.h"
#include "device/SerialPort.h"
#include "device/TransferCancel.h"
#include "device/wire/IdentityWire.h"

class CBluetoothLink;
class CHidPort;

// 0 nothing answered; 1..5 and 7 that family's handshake answered; 6 the
// identity query answered; -2 the device reports it is busy.
using ProbeResult = int;

constexpr ProbeResult PROBE_NONE = 0;
constexpr ProbeResult PROBE_R4 = 1;
constexpr ProbeResult PROBE_HV9 = 2;
constexpr ProbeResult PROBE_R2X = 3;
constexpr ProbeResult PROBE_R2 = 4;
constexpr ProbeResult PROBE_TQ7 = 5;
constexpr ProbeResult PROBE_NEW = 6;
constexpr ProbeResult PROBE_ZW42X = 7;
constexpr ProbeResult PROBE_BUSY = -2;

// 0x40 0x8F 0xFF 0xFE 0xFD 0xFC; the answer is 'A', -, code, version, flags
// (device/wire/IdentityWire.h).
inline constexpr const auto& IdentityQuery = kvwire::identity::kQuery;

class CDeviceProbe {
public:
    CDeviceProbe();
    virtual ~CDeviceProbe();
    CDeviceProbe(const CDeviceProbe&) = delete;
    CDeviceProbe& operator=(const CDeviceProbe&) = delete;

    bool SetBluetoothLink(CBluetoothLink* link);
    ProbeResult ProbeBluetooth();
    ProbeResult ProbeAll();

    bool BtHandshakeHV9();
    bool BtHandshakeTQ7();
    bool BtHandshakeR2();
    bool BtHandshakeR2X();
    bool BtHandshakeR4();

    bool ComHandshakeHV9(const CString& path, const DCB& dcb);
    bool ComHandshakeTQ7(const CString& path, const DCB& dcb);
    bool ComHandshakeR2(const CString& path, const DCB& dcb);
    bool ComHandshakeR2X(const CString& path, const DCB& dcb);
    bool ComHandshakeR4(const CString& path, const DCB& dcb);
    bool ComHandshakeZW42X(const CString& path, const DCB& dcb);

    // The USB port the identity query went through (null when none answered).
    CHidPort* GetUsbPort() const { return m_pUsbPort; }

private:
    // Sends, pauses, receives `want` bytes within `rounds`, then drains.
    int BtExchange(const unsigned char* data, int length, int pauseMs, unsigned char* reply, int want, unsigned rounds,
                   bool drain = true);
    void BtDrain();
    // Opens the path; false when it does not open.
    bool ComOpen(const CString& path, const DCB& dcb);
    void ComFinish();
    int ComReadOne();

    CSerialPort m_serial;
    CHidPort* m_pUsbPort = nullptr;
    CBluetoothLink* m_pLink = nullptr;
};
