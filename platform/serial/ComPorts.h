#pragma once
// COM port names on Linux. "COMn" maps to a serial device found under
// /sys/class/tty: ttyS* that have a real UART behind them, ttyUSB*, ttyACM*
// and rfcomm*. The number follows from the kernel name alone, so a device keeps
// its number between runs:
//   ttySk   -> COM(k+1)      k = 0..31
//   ttyUSBk -> COM(33+k)     k = 0..31
//   ttyACMk -> COM(65+k)     k = 0..31
//   rfcommk -> COM(97+k)     k = 0..31
// Extra names come from the settings file (SetConfiguredComPorts), from the
// program (SetExtraComPorts) and from the environment variable
// KORVELD_EXTRA_COM_PORTS, each a list "COM7=/dev/pts/5;COM8=/tmp/x"; they win
// over the sysfs mapping for their numbers, a later source over an earlier one.
#include <optional>
#include <string>
#include <vector>

namespace kv::serial {

struct ComPort {
    int number = 0;          // 1..255
    std::string device;      // "/dev/ttyUSB0"
    std::string kernelName;  // "ttyUSB0", empty for extra entries
    bool usb = false;        // behind a USB adapter
    std::string product;     // USB product text when known
};

// The sysfs root ("/sys" by default); tests point it at a fake tree.
void SetSysfsRoot(const std::string& root);
std::string SysfsRoot();
// Extra ports set by the program; replaces earlier ones.
void SetExtraComPorts(const std::string& spec);
// Extra ports of the settings file; replaces earlier ones.
void SetConfiguredComPorts(const std::string& spec);

// Parses "COM7=/dev/pts/5;COM8=/tmp/x" (case-insensitive names, ';' or ','
// between entries, blanks ignored); malformed entries are skipped.
std::vector<ComPort> ParseExtraComPorts(const std::string& spec);
// COM number of a kernel tty name, 0 when it is not a serial port we map.
int ComNumberForKernelName(const std::string& name);

// Every COM port present now, by number.
std::vector<ComPort> ScanComPorts();
// The device behind a name: "COM5", "\\.\COM5" (and "//./COM5") map through
// ScanComPorts; a name starting with "/" is taken as a path. nullopt when the
// name maps to nothing.
std::optional<std::string> ResolvePortName(const std::string& name);

}  // namespace kv::serial
