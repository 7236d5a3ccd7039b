#pragma once
// Bluetooth under the device link: local radios, device discovery, pairing
// and the RFCOMM connection to a device's serial-port service. The process
// uses the BlueZ stack (D-Bus for radios, discovery and pairing; SDP and an
// AF_BLUETOOTH socket for RFCOMM) unless a test installs another one
// (platform/bt/fakes/FakeBtStack.h).
#include <cstdint>
#include <string>
#include <vector>

namespace kv::bt {

// A Bluetooth device address as a 64-bit number: 00:1A:7D:DA:71:13 is
// 0x001A7DDA7113.
using Address = std::uint64_t;

struct Radio {
    std::string id;          // "hci0" (BlueZ: the adapter object path's leaf)
    Address address = 0;
    std::string name;
    bool powered = false;
    bool discoverable = false;
    bool pairable = false;
};

struct FoundDevice {
    Address address = 0;
    std::string name;        // UTF-8; empty when the device gave none
    bool paired = false;
};

struct PairRequest {
    Address address = 0;
    std::string radioId;
    std::string pin;         // legacy PIN code; also given as a passkey
};

class Stack {
public:
    virtual ~Stack() = default;
    // The radios present now (switched-off ones included, flagged).
    virtual std::vector<Radio> Radios() = 0;
    // Runs an inquiry on the radio (a few seconds) and gives what it found;
    // false when it cannot start.
    virtual bool Inquire(const std::string& radioId, std::vector<FoundDevice>& out) = 0;
    // What the radio knows of a device (name, paired); false when it does not
    // know the device.
    virtual bool GetDevice(const std::string& radioId, Address address, FoundDevice& out) = 0;
    // Pairs, answering the device's PIN or passkey request with req.pin.
    virtual bool Pair(const PairRequest& req) = 0;
    // Finds the RFCOMM channel of the service (a 128-bit UUID text) through SDP
    // and connects a stream socket to it; the descriptor (owned by the caller)
    // or -1.
    virtual int ConnectRfcomm(Address address, const std::string& serviceUuid) = 0;
};

// The stack in use; never null.
Stack& CurrentStack();
// Installs a stack (not owned) for tests; nullptr restores BlueZ.
void SetStack(Stack* stack);
Stack& BluezStack();

// "00:1A:7D:DA:71:13" (either case) -> 0x001A7DDA7113; false when malformed.
bool ParseAddress(const std::string& text, Address& out);
// 0x001A7DDA7113 -> "00:1A:7D:DA:71:13" (upper case, as BlueZ spells it).
std::string FormatAddress(Address a);
// The six address bytes least significant first, as the kernel's bdaddr_t.
void ToBdaddrBytes(Address a, std::uint8_t out[6]);
Address FromBdaddrBytes(const std::uint8_t in[6]);

}  // namespace kv::bt
