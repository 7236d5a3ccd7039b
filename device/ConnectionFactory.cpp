// The connection factory: turns "a recorder is attached by this link way" into
// a port and a protocol that fit the recorder the probe found and the build's
// device family, and hands both to the device controller.
#include "config/Build.h"
#include "device/DevicePorts.h"
#include "device/DeviceProbe.h"
#include "device/ProtocolBase.h"
#include "device/ProtocolFactory.h"
#include "device/TransferUi.h"

namespace kvdev {

namespace {

PortAndProtocol PairForCom(ProbeResult result) {
    if (result == PROBE_NEW)
        return {new CHidPort(), kvdev::CreateProtocol(kvdev::ProtocolKind::NEW)};
    switch (result) {
    case PROBE_R4:
        if (g_nModelType == MODEL_R4)
            return {new CComPortR4(), kvdev::CreateProtocol(kvdev::ProtocolKind::R4)};
        break;
    case PROBE_HV9:
        if (g_nModelType == MODEL_HV9)
            return {new CComPortHV9(), kvdev::CreateProtocol(kvdev::ProtocolKind::HV9)};
        break;
    case PROBE_R2X:
        if (g_nModelType == MODEL_R2X)
            return {new CComPortR2X(), kvdev::CreateProtocol(kvdev::ProtocolKind::R2X)};
        break;
    case PROBE_R2:
        if (g_nModelType == MODEL_R2)
            return {new CComPortR2(), kvdev::CreateProtocol(kvdev::ProtocolKind::R2)};
        break;
    case PROBE_TQ7:
        if (g_nModelType == MODEL_TQ7)
            return {new CComPortTQ7(), kvdev::CreateProtocol(kvdev::ProtocolKind::TQ7)};
        break;
    case PROBE_ZW42X:
        if (g_nModelType == MODEL_ZW42X)
            return {new CComPortTQ7(), kvdev::CreateProtocol(kvdev::ProtocolKind::TQ7)};
        break;
    default:
        break;
    }
    return {};
}

PortAndProtocol PairForBluetooth(ProbeResult result, CBluetoothLink* link) {
    if (result == PROBE_R4 && g_nModelType == MODEL_R4) {
        auto* port = new CBthPortR4();
        port->SetLink(link);
        return {port, kvdev::CreateProtocol(kvdev::ProtocolKind::R4)};
    }
    if (result == PROBE_HV9 && g_nModelType == MODEL_HV9) {
        auto* port = new CBthPortHV9();
        port->SetLink(link);
        return {port, kvdev::CreateProtocol(kvdev::ProtocolKind::HV9)};
    }
    if (result == PROBE_NEW) {
        auto* port = new CBthPortNEW();
        port->SetLink(link);
        return {port, kvdev::CreateProtocol(kvdev::ProtocolKind::NEW)};
    }
    return {};
}

}  // namespace

PortAndProtocol MakePortAndProtocol(int linkWay, ProbeResult result, CBluetoothLink* link) {
    PortAndProtocol pair = linkWay == 1 ? PairForBluetooth(result, link) : PairForCom(result);
    if (pair.port && !pair.protocol) {
        // A family whose protocol this program does not carry: no pair.
        delete pair.port;
        pair.port = nullptr;
    }
    return pair;
}

}  // namespace kvdev
