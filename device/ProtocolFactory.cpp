#include "device/ProtocolFactory.h"

#include <array>
#include <mutex>

#include "config/Build.h"
#include "device/DevicePorts.h"
#include "device/ProtocolHV9.h"
#include "device/ProtocolNEW.h"
#include "device/ProtocolR2.h"
#include "device/ProtocolR2X.h"
#include "device/ProtocolR4.h"
#include "device/ProtocolTQ7.h"

namespace kvdev {
namespace {

template <class Port>
CDevicePort* Com(CBluetoothLink*) {
    return new Port();
}

template <class Port>
CDevicePort* Bth(CBluetoothLink* link) {
    auto* port = new Port();
    port->SetLink(link);
    return port;
}

template <class Protocol>
CProtocolBase* Make() {
    return new Protocol();
}

using K = ProtocolKind;

// probe result, family, link way, port, protocol
constexpr ConnectionRow kRows[] = {
    {PROBE_NEW, kAnyFamily, 0, &Com<CHidPort>, K::NEW},
    {PROBE_R4, MODEL_R4, 0, &Com<CComPortR4>, K::R4},
    {PROBE_HV9, MODEL_HV9, 0, &Com<CComPortHV9>, K::HV9},
    {PROBE_R2X, MODEL_R2X, 0, &Com<CComPortR2X>, K::R2X},
    {PROBE_R2, MODEL_R2, 0, &Com<CComPortR2>, K::R2},
    {PROBE_TQ7, MODEL_TQ7, 0, &Com<CComPortTQ7>, K::TQ7},
    {PROBE_ZW42X, MODEL_ZW42X, 0, &Com<CComPortTQ7>, K::TQ7},
    {PROBE_R4, MODEL_R4, 1, &Bth<CBthPortR4>, K::R4},
    {PROBE_HV9, MODEL_HV9, 1, &Bth<CBthPortHV9>, K::HV9},
    {PROBE_NEW, kAnyFamily, 1, &Bth<CBthPortNEW>, K::NEW},
};

// The protocols this program carries, by kind (indexed by ProtocolKind).
// A family's protocol joins here: replace its null by &Make<CProtocolXxx>.
constexpr std::array<ProtocolMaker, 6> kBuiltIn = {
    /* R2  */ &Make<CProtocolR2>,
    /* R2X */ &Make<CProtocolR2X>,
    /* R4  */ &Make<CProtocolR4>,
    /* HV9 */ &Make<CProtocolHV9>,
    /* NEW */ &Make<CProtocolNEW>,
    /* TQ7 */ &Make<CProtocolTQ7>,
};

std::mutex g_mutex;
std::array<ProtocolMaker, 6> g_override{};  // test makers; null: the built-in one

size_t Index(ProtocolKind k) { return static_cast<size_t>(k); }

}  // namespace

std::span<const ConnectionRow> ConnectionTable() { return kRows; }

const ConnectionRow* FindConnectionRow(int linkWay, ProbeResult probe, int family) {
    for (const ConnectionRow& row : kRows)
        if (row.linkWay == linkWay && row.probe == probe && (row.family == kAnyFamily || row.family == family))
            return &row;
    return nullptr;
}

ProtocolMaker RegisterProtocol(ProtocolKind kind, ProtocolMaker maker) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ProtocolMaker old = g_override[Index(kind)] ? g_override[Index(kind)] : kBuiltIn[Index(kind)];
    g_override[Index(kind)] = maker == kBuiltIn[Index(kind)] ? nullptr : maker;
    return old;
}

CProtocolBase* CreateProtocol(ProtocolKind kind) {
    ProtocolMaker maker = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        maker = g_override[Index(kind)] ? g_override[Index(kind)] : kBuiltIn[Index(kind)];
    }
    return maker ? maker() : nullptr;
}

PortAndProtocol MakePortAndProtocol(int linkWay, ProbeResult probeResult, CBluetoothLink* link) {
    const ConnectionRow* row = FindConnectionRow(linkWay, probeResult, g_nModelType);
    if (!row)
        return {};
    // A family whose protocol this program does not carry: no pair.
    CProtocolBase* protocol = CreateProtocol(row->protocol);
    if (!protocol)
        return {};
    return {row->makePort(link), protocol};
}

}  // namespace kvdev
