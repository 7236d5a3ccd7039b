#pragma once
// The serial port under the COM device ports and the probe, and the list of
// COM ports they try one after the other.
#include <atomic>
#include <vector>

#include "platform/CString.h"
#include "platform/Cancel.h"
#include "platform/Object.h"
#include "platform/serial/Comm.h"
#include "platform/serial/SerialLine.h"

class CSerialPort : public CObject {
public:
    static constexpr int kClosed = -1;

    CSerialPort();
    // Closes a port that is still open: a forgotten Close must not keep the
    // line locked for the rest of the run.
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // "\\.\COM5" (or a device path) for the next Open.
    void SetPortName(CString name);
    CString GetPortName() const { return m_strDeviceName; }

    // Opens exclusively with 1024/512 queues, the time-outs below and the
    // speed and framing of `settings`; returns the handle or -1. A failed
    // open leaves nothing open or locked. When the opening thread has a cancel
    // token (kv::ThreadCancelToken), cancelling it closes the port, which ends
    // a read or write that waits.
    //   read of n bytes: at most 50 * n + 100 ms, or 50 ms after a byte once
    //   one came; write of n bytes: at most 50 * n + 100 ms.
    int Open(const DCB& settings);
    // Safe from another thread while a Read or Write waits (Cancel).
    void Close();
    // Bytes read (0 when closed, on failure or when the time-outs ran out).
    int Read(void* buffer, int count);
    // 1 when all bytes went out, else 0.
    int Write(int count, const void* buffer);
    // Reads single bytes until one read delivers none, but never more than
    // maxBytes or for longer than maxMs; returns the bytes discarded.
    int Drain(int maxBytes = 4096, int maxMs = 2000);

    bool IsOpen() const { return m_hPort.load() != kClosed; }
    int GetHandle() const { return m_hPort.load(); }
    const COMMTIMEOUTS& GetTimeouts() const { return m_timeouts; }

private:
    CString m_strDeviceName;
    COMMTIMEOUTS m_timeouts{};
    std::atomic<int> m_hPort{kClosed};
    kv::serial::SerialLine m_line;
    kv::CancelTokenPtr m_cancel;
    int m_nCancelHook = 0;
};

struct SerialPortInfo {
    CString strDevPath;        // "\\.\COM5"
    CString strPortName;       // "COM5"
    CString strFriendlyName;   // the port name when nothing better is known
    int bUsbDevice = 0;
    CString strPortDesc;       // the friendly name without a trailing " (...)"
};

class SerialPortInfoArray : public std::vector<SerialPortInfo> {
public:
    int GetSize() const { return static_cast<int>(size()); }
    const SerialPortInfo& GetAt(int i) const { return at(static_cast<size_t>(i)); }
    SerialPortInfo& ElementAt(int i) { return at(static_cast<size_t>(i)); }
    int Add(const SerialPortInfo& p) { push_back(p); return GetSize() - 1; }
    void RemoveAt(int i) { if (i >= 0 && i < GetSize()) erase(begin() + i); }
    void RemoveAll() { clear(); }
};

// Reads the link settings of QelConfig.ini (section "custom": "ExtraComPorts",
// e.g. "COM7=/dev/pts/5;COM8=/tmp/x") into the COM name mapping.
void LoadSerialPortSettings();

// Fills `ports` with COM1, COM2, COM4 ... COM255, COM3; with dropPorts set,
// without the ports that cannot be opened now (order kept). Throws a CString
// message when the list cannot be made.
void EnumSerialPorts(SerialPortInfoArray& ports, int dropPorts);
// The names COM1, COM2, COM4 ... COM255, COM3, nothing probed.
void EnumSerialPortsByName(SerialPortInfoArray& ports);
// The description rule: "USB Serial Port (COM5)" -> "USB Serial Port"; text
// after the closing parenthesis keeps the name whole.
CString DescriptionFromFriendlyName(const CString& friendly);
