#pragma once
// portkit: access to USB HID recorders. One CHID stands for one HID device
// interface; EnumaterAllHidDevice lists the paths of the present ones. Every
// report exchanged through Read/Write carries the report ID in byte 0 and is
// InputReportByteLength / OutputReportByteLength bytes long.
//
// A CHID owns its device handle: it can be moved but not copied, so a handle
// is closed exactly once.
#include "platform/CString.h"
#include "platform/Handle.h"
#include "platform/StringArray.h"
#include "platform/hid/HidCaps.h"

#if defined(__GNUC__)
#define PORTKIT_API __attribute__((visibility("default")))
#else
#define PORTKIT_API
#endif

class PORTKIT_API CHID {
public:
    CHID();
    CHID(CHID&& other) noexcept;
    CHID& operator=(CHID&& other) noexcept;
    CHID(const CHID&) = delete;
    CHID& operator=(const CHID&) = delete;
    virtual ~CHID();

    // Takes over an open device handle (as given out by Detach's counterpart
    // or the HID layer); 0 for NULL or INVALID_HANDLE_VALUE.
    int Attach(void* handle);
    // Closes the handle; the open flag stays as it was.
    void Detach();
    int IsOpen();
    void Close();

    // Synchronous report exchange for a device opened without overlapped I/O.
    int DeviceWrite(unsigned int reportId, const void* data, unsigned long length);
    int DeviceRead(unsigned int reportId, void* buffer, unsigned long length);

    // One report (byte 0 the report ID). The read waits at most the read
    // time-out (SetReadTimeout); the event of the OVERLAPPED is signalled when
    // the transfer completes.
    int Read(void* buffer, unsigned long bytesToRead, unsigned long& bytesRead, OVERLAPPED* overlapped);
    int Write(const void* buffer, unsigned long bytesToWrite, unsigned long& bytesWritten, OVERLAPPED* overlapped);

    int Open(CString path, int overlapped);
    int Open(unsigned short vendorId, unsigned short productId, int overlapped);

    CString GetProductString();
    CString GetManufacturerString();
    void GetCaps();

    // Result: the input report length when both lengths are equal; 0 when the
    // device opened with unequal lengths (it stays open) or a candidate's
    // attributes could not be read; -1 when nothing matched, the object was
    // open already, or the match could not be opened.
    int SelectDeviceOpen(int overlapped, unsigned short vendorId, unsigned short productId,
                         CString manufacturer, CString product);

    // Longest wait of one report read in milliseconds (default 3000).
    void SetReadTimeout(int milliseconds);
    // Ends a waiting read from another thread (the transfer's Cancel).
    void CancelIo();

    HIDP_CAPS m_caps;
    int m_bOpen;
    HANDLE m_hDevice;
    CString m_strDevicePath;

private:
    int m_nReadTimeoutMs = 3000;
};

// Empties the array, then appends the path of every present HID interface
// that opens for reading and writing and gives its attributes.
PORTKIT_API void EnumaterAllHidDevice(CStringArray& paths);
