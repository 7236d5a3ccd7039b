#pragma once
// Line settings and time-outs of a COM port in the shape the device code uses.
#include "platform/Types.h"

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE TWOSTOPBITS = 2;

constexpr DWORD CBR_4800 = 4800;
constexpr DWORD CBR_9600 = 9600;
constexpr DWORD CBR_57600 = 57600;
constexpr DWORD CBR_115200 = 115200;

// Only the members the port code sets; everything else of the line is fixed
// (raw 8-bit, no flow control).
struct DCB {
    DWORD DCBlength = sizeof(DCB);
    DWORD BaudRate = CBR_9600;
    BYTE ByteSize = 8;
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT;
};

// Milliseconds. A read of n bytes gives up after
// ReadTotalTimeoutMultiplier * n + ReadTotalTimeoutConstant, or once a gap of
// ReadIntervalTimeout follows a byte that came.
struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};
