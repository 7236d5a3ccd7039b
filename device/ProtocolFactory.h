#pragma once
// The connection factory's table: which port and which protocol serve a probe
// result in a build's device family over a link way. A family's protocol
// joins by filling the protocol column of its rows (ProtocolFactory.cpp); a
// row whose protocol is not carried yet gives no pair, which the factory
// treats like a recorder it cannot serve. Nothing registers itself.
#include <span>

#include "device/DeviceProbe.h"

class CProtocolBase;
class CDevicePort;
class CBluetoothLink;

namespace kvdev {

enum class ProtocolKind { R2, R2X, R4, HV9, NEW, TQ7 };

using ProtocolMaker = CProtocolBase* (*)();
// Makes the port of a row; Bluetooth ports get the link (not owned).
using PortMaker = CDevicePort* (*)(CBluetoothLink* link);

// Any device family (the newest recorders answer in every build).
constexpr int kAnyFamily = -1;

struct ConnectionRow {
    ProbeResult probe;
    int family;   // g_nModelType, or kAnyFamily
    int linkWay;  // 0 USB HID or COM port, 1 Bluetooth
    PortMaker makePort;
    ProtocolKind protocol;
};

// Every row, the first that fits wins.
std::span<const ConnectionRow> ConnectionTable();
// The row that serves the probe result over the link way in the family; null when none.
const ConnectionRow* FindConnectionRow(int linkWay, ProbeResult probe, int family);

// A new protocol object of the kind, owned by the caller; null while the
// program does not carry that family's protocol.
CProtocolBase* CreateProtocol(ProtocolKind kind);
// Test seam: replaces the maker of a kind (null restores the built-in one)
// and returns the maker in force before.
ProtocolMaker RegisterProtocol(ProtocolKind kind, ProtocolMaker maker);

// The port and protocol that serve a probe result in this build's family over
// the link way, both new and owned by the caller, the protocol not yet given
// the port; both null when none fits.
struct PortAndProtocol {
    CDevicePort* port = nullptr;
    CProtocolBase* protocol = nullptr;
};
PortAndProtocol MakePortAndProtocol(int linkWay, ProbeResult probeResult, CBluetoothLink* link);

}  // namespace kvdev
