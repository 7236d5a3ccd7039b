#pragma once
// Creation of the protocol objects by family, for the connection factory.
// Each family's protocol registers its maker; a kind without one gives null,
// which the factory treats like a recorder it cannot serve.
class CProtocolBase;
class CDevicePort;
class CBluetoothLink;

namespace kvdev {

enum class ProtocolKind { R2, R2X, R4, HV9, NEW, TQ7 };

using ProtocolMaker = CProtocolBase* (*)();

// Replaces the maker of a kind (null removes it); returns the previous one.
ProtocolMaker RegisterProtocol(ProtocolKind kind, ProtocolMaker maker);
// A new protocol object of the kind, owned by the caller; null when none.
CProtocolBase* CreateProtocol(ProtocolKind kind);

// The port and protocol that serve a probe result in this build's family over
// the link way (0 USB HID or COM, 1 Bluetooth), both new and owned by the
// caller, the protocol not yet given the port; both null when none fits.
struct PortAndProtocol {
    CDevicePort* port = nullptr;
    CProtocolBase* protocol = nullptr;
};
PortAndProtocol MakePortAndProtocol(int linkWay, int probeResult, CBluetoothLink* link);

}  // namespace kvdev
