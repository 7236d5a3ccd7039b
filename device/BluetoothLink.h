#pragma once
// The Bluetooth side of the device link: the local radios, a device inquiry,
// pairing with the chosen recorder, and one RFCOMM socket to its serial-port
// service over which the Bluetooth ports and the probe talk. The radios are
// left as the user set them (nothing is switched on or made discoverable).
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Handle.h"
#include "platform/bt/BtStack.h"
#include "platform/bt/BtTypes.h"

struct BtDeviceRecord {
    int nIndex = 0;                 // position at which the inquiry found it
    char16_t szName[64] = {};       // at most 63 characters and a terminator
    BTH_ADDR address = 0;
    HANDLE hAuthRegistration = nullptr;   // released by ClearDevices when set
    std::shared_ptr<void> pBuffer;        // released by ClearDevices when set
};

struct BtRadioRecord {
    BLUETOOTH_RADIO_INFO info;
    std::string id;                 // the stack's name of the radio
};

class CBluetoothLink {
public:
    static constexpr const char16_t* kSerialPortService = u"00001101-0000-1000-8000-00805f9b34fb";
    static constexpr const char16_t* kDefaultPasskey = u"3185";

    // Uses the process's Bluetooth stack (BlueZ unless a test installed one).
    CBluetoothLink();
    // Uses the given stack (not owned).
    explicit CBluetoothLink(kv::bt::Stack* stack);
    ~CBluetoothLink();
    CBluetoothLink(const CBluetoothLink&) = delete;
    CBluetoothLink& operator=(const CBluetoothLink&) = delete;

    // Number of local radios listed (0 when there is none).
    int EnumRadios();
    // Runs an inquiry on the first radio and rebuilds the device list; the
    // number of named devices found, or -1 when the inquiry cannot start.
    int InquireDevices();
    int GetDeviceInfo(int index, BLUETOOTH_DEVICE_INFO* info);
    // 1 when the listed device is paired afterwards, pairing it with the
    // passkey when it was not.
    int PairDevice(int index, void* parentWindow);
    // 0 when a socket is open afterwards (also when one was open already).
    int Connect(BTH_ADDR address);
    // 1 when every byte went out; 0 on error, for null data, length <= 0 or
    // without a socket. A peer that has gone gives 0, never a signal.
    int SendAll(const char* data, int length);
    // Waits up to `rounds` select rounds for data, then receives up to *count
    // bytes (at most 11 receive calls, each further one waiting at most the
    // same number of rounds); *count is set to what came. 1 when data came.
    int Receive(char* buffer, int* count, unsigned rounds);
    int Close();
    static int ParseGuid(const char16_t* text, GUID* guid);
    void ClearDevices();
    void CloseRadios();
    void ClearLists();

    // The pairing passkey: a setting whose default is kDefaultPasskey.
    void SetPasskey(const CString& passkey) { m_strPasskey = passkey; }
    const CString& GetPasskey() const { return m_strPasskey; }

    int GetRadioCount() const { return static_cast<int>(m_radios.size()); }
    int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    const std::vector<BtDeviceRecord>& GetDevices() const { return m_devices; }
    const std::vector<BtRadioRecord>& GetRadios() const { return m_radios; }
    bool HasSocket() const { return m_socket != -1; }
    int GetSocket() const { return m_socket; }
    // List index of the device the open socket leads to; -1 when none.
    int GetConnectedDevice() const { return m_socket != -1 ? m_nConnectedDevice : -1; }

    int m_nSelectTimeoutUs = 100000;

private:
    kv::bt::Stack& StackInUse() const;

    kv::bt::Stack* m_pStack = nullptr;   // null: the process's stack
    int m_socket = -1;
    std::vector<BtDeviceRecord> m_devices;
    std::vector<BtRadioRecord> m_radios;
    CString m_strService = kSerialPortService;
    CString m_strPasskey = kDefaultPasskey;
    int m_nConnectedDevice = -1;
};
