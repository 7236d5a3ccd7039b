#pragma once
// Bluetooth records and Winsock start-up in the shape the device code uses.
#include <cstdint>

#include "platform/Types.h"

using BTH_ADDR = std::uint64_t;

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

constexpr int BLUETOOTH_MAX_NAME_SIZE = 248;

struct BLUETOOTH_RADIO_INFO {
    DWORD dwSize = sizeof(BLUETOOTH_RADIO_INFO);
    BTH_ADDR address = 0;
    char16_t szName[BLUETOOTH_MAX_NAME_SIZE] = {};
};

struct BLUETOOTH_DEVICE_INFO {
    DWORD dwSize = sizeof(BLUETOOTH_DEVICE_INFO);
    BTH_ADDR Address = 0;
    BOOL fConnected = FALSE;
    BOOL fRemembered = FALSE;
    BOOL fAuthenticated = FALSE;
    char16_t szName[BLUETOOTH_MAX_NAME_SIZE] = {};
};

// Winsock needs no start-up here; the calls stay so that the transfer code
// keeps its shape.
struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
};
inline int WSAStartup(WORD version, WSADATA* data) {
    if (data) { data->wVersion = version; data->wHighVersion = version; }
    return 0;
}
inline int WSACleanup() { return 0; }
