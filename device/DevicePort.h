#pragma once
// The byte pipe between a protocol object and one recorder. One concrete class
// per device family and link (COM port, Bluetooth, USB HID); the connection
// factory creates one per transfer and the device controller owns it.

class CDevicePort {
public:
    virtual ~CDevicePort() = default;
    // Kept in the operation order; nothing calls them except through the USB
    // HID port.
    virtual int Hook1() { return 1; }
    virtual int Hook2() { return 1; }
    virtual bool Hook3(const void* data, int count) { return true; }
    virtual bool Hook4(const void* data, int count) { return true; }
    // Find and open the recorder for an upload / a download (the family's
    // handshake included). The result codes are the family's.
    virtual int OpenToUp() = 0;
    virtual int OpenToDown() = 0;
    virtual bool ReadUp(void* buffer, int count) = 0;
    virtual bool WriteUp(const void* data, int count) = 0;
    virtual bool ReadDown(void* buffer, int count) = 0;
    virtual bool WriteDown(const void* data, int count) = 0;
    virtual void CloseUp() = 0;
    virtual void CloseDown() = 0;
};

// R4 ports send the user selector when they open for a download.
class CDevicePortR4 : public CDevicePort {
public:
    // 1 to 3 one user, 4 all users.
    int SetUser(int user) {
        m_nUser = user;
        return 1;
    }
    int GetUser() const { return m_nUser; }

protected:
    int m_nUser = 0;
};
