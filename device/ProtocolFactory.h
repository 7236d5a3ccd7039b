#pragma once
// Creation of the protocol objects by family, for the connection factory.
// Each family's protocol registers its maker; a kind without one gives null,
// which the factory treats like a recorder it cannot serve.
class CProtocolBase;

namespace kvdev {

enum class ProtocolKind { R2, R2X, R4, HV9, NEW, TQ7 };

using ProtocolMaker = CProtocolBase* (*)();

// Replaces the maker of a kind (null removes it); returns the previous one.
ProtocolMaker RegisterProtocol(ProtocolKind kind, ProtocolMaker maker);
// A new protocol object of the kind, owned by the caller; null when none.
CProtocolBase* CreateProtocol(ProtocolKind kind);

}  // namespace kvdev
