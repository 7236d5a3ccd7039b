#pragma once
// The concrete device ports: one per device family and link. COM ports search
// the serial ports for the one where the recorder answers its family's
// handshake; Bluetooth ports talk over the socket of the link the scan dialog
// connected; the USB HID port moves payload bytes in fixed-length reports.
#include <mutex>
#include "device/DevicePort.h"
#include "device/SerialPort.h"
#include "device/TransferCancel.h"
#include "platform/Handle.h"
#include "portkit/HID.h"

class CBluetoothLink;

// Shared part of the COM ports: the serial port and its drain-and-close. A
// port opened on a transfer's worker is closed by the transfer's Cancel
// through the thread's cancel token, which ends a read that waits.
class CComPortBase {
public:
    // Reads single bytes until none comes, then closes.
    void DrainAndClose();
    CSerialPort& Serial() { return m_serial; }

protected:
    CSerialPort m_serial;
};

class CComPortR2 : public CDevicePort, protected CComPortBase {
public:
    int OpenToUp() override;
    int OpenToDown() override;
    bool ReadUp(void* buffer, int count) override;
    bool WriteUp(const void* data, int count) override;
    bool ReadDown(void* buffer, int count) override { return ReadUp(buffer, count); }
    bool WriteDown(const void* data, int count) override { return WriteUp(data, count); }
    void CloseUp() override { DrainAndClose(); }
    void CloseDown() override { DrainAndClose(); }
};

class CComPortR2X : public CComPortR2 {
public:
    int OpenToUp() override;
    int OpenToDown() override;
};

class CComPortHV9 : public CComPortR2 {
public:
    int OpenToUp() override;
    // 1 when the recorder answers 0x02, 2 for 0x34, 0 when none answered.
    int OpenToDown() override;
    // True only when every asked byte arrived: the recorder ends a download
    // by falling silent, and the protocol must tell that from a packet that
    // broke off.
    bool ReadUp(void* buffer, int count) override;
    bool ReadDown(void* buffer, int count) override { return ReadUp(buffer, count); }
};

class CComPortTQ7 : public CComPortR2 {
public:
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    int OpenToUp() override;
    int OpenToDown() override;

private:
    int m_nMode = 0;
};

class CComPortR4 : public CDevicePortR4, protected CComPortBase {
public:
    int OpenToUp() override { return 1; }
    // 2 when a port echoed the user byte, 3 when none did, -1 after an error.
    int OpenToDown() override;
    bool ReadUp(void*, int) override { return true; }
    bool WriteUp(const void*, int) override { return true; }
    // True only when every asked byte arrived: the protocol must be able to
    // tell a lost link from a reading of zeros.
    bool ReadDown(void* buffer, int count) override;
    bool WriteDown(const void* data, int count) override;
    void CloseUp() override {}
    void CloseDown() override { DrainAndClose(); }
};

// Bluetooth ports: the link is not owned.
class CBthPortR4 : public CDevicePortR4 {
public:
    void SetLink(CBluetoothLink* link) { m_pLink = link; }
    CBluetoothLink* GetLink() const { return m_pLink; }
    int OpenToUp() override { return 1; }
    // 1 on the echo, 0 without, -1 after an error.
    int OpenToDown() override;
    bool ReadUp(void* buffer, int count) override { return ReadDown(buffer, count); }
    bool WriteUp(const void* data, int count) override { return WriteDown(data, count); }
    // True only when every asked byte arrived (at most 100 wait rounds).
    bool ReadDown(void* buffer, int count) override;
    bool WriteDown(const void* data, int count) override;
    void CloseUp() override;
    void CloseDown() override;

private:
    CBluetoothLink* m_pLink = nullptr;
};

class CBthPortHV9 : public CDevicePort {
public:
    void SetLink(CBluetoothLink* link) { m_pLink = link; }
    CBluetoothLink* GetLink() const { return m_pLink; }
    int OpenToUp() override;
    int OpenToDown() override;
    bool ReadUp(void* buffer, int count) override;
    bool WriteUp(const void* data, int count) override;
    bool ReadDown(void* buffer, int count) override;
    bool WriteDown(const void* data, int count) override { return WriteUp(data, count); }
    void CloseUp() override;
    void CloseDown() override { CloseUp(); }

private:
    CBluetoothLink* m_pLink = nullptr;
};

class CBthPortNEW : public CDevicePort {
public:
    void SetLink(CBluetoothLink* link) { m_pLink = link; }
    CBluetoothLink* GetLink() const { return m_pLink; }
    int OpenToUp() override { return 1; }
    int OpenToDown() override { return 1; }
    bool ReadUp(void* buffer, int count) override { return ReadBytes(buffer, count, 5); }
    bool WriteUp(const void* data, int count) override;
    bool ReadDown(void* buffer, int count) override { return ReadBytes(buffer, count, 10); }
    bool WriteDown(const void* data, int count) override { return WriteUp(data, count); }
    void CloseUp() override;
    void CloseDown() override { CloseUp(); }

private:
    bool ReadBytes(void* buffer, int count, unsigned rounds);
    CBluetoothLink* m_pLink = nullptr;
};

class CHidPort : public CDevicePort {
public:
    static constexpr unsigned short kVendorId = 0x0483;
    static constexpr unsigned short kProductId = 0x5750;

    CHidPort();
    ~CHidPort() override;
    int Hook2() override;  // closes the device when open
    bool Hook3(const void*, int) override { return false; }
    bool Hook4(const void*, int) override { return false; }
    int OpenToUp() override { return Open(1); }
    int OpenToDown() override { return Open(1); }
    bool ReadUp(void* buffer, int count) override { return ReadReports(buffer, count); }
    bool WriteUp(const void* data, int count) override { return WriteReports(data, count); }
    bool ReadDown(void* buffer, int count) override { return ReadReports(buffer, count); }
    bool WriteDown(const void* data, int count) override { return WriteReports(data, count); }
    void CloseUp() override { Hook2(); }
    void CloseDown() override { Hook2(); }
    virtual int Open(int overlapped);

    CHID& Device() { return m_hid; }
    int ReportLength() const { return m_nReportLength; }

private:
    bool ReadReports(void* buffer, int count);
    bool WriteReports(const void* data, int count);

    CHID m_hid;
    // Cancel comes from another thread: it must not reach the device while
    // this port's thread closes (frees) or opens it.
    std::recursive_mutex m_deviceMutex;  // a cancel raised on this thread may re-enter
    OVERLAPPED m_readOv{};
    OVERLAPPED m_writeOv{};
    HANDLE m_hThirdEvent = nullptr;
    int m_nReportLength = 0;
    kvdev::CancelHook m_cancelHook;
};
