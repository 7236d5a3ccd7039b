// The connection factory: turns "a recorder is attached by this link way" into
// a port and a protocol that fit the recorder the probe found and the build's
// device family (the table in ProtocolFactory.cpp), and hands both to the
// device controller.
#include "casefile/DeviceController.h"
#include "config/Build.h"
#include "device/DevicePorts.h"
#include "device/DeviceProbe.h"
#include "device/ProtocolBase.h"
#include "device/ProtocolFactory.h"
#include "device/TransferUi.h"

int CDeviceController::Connect(int linkWay, CBluetoothLink* link) {
    if (linkWay != 0 && linkWay != 1)
        return 0;
    for (;;) {
        ProbeResult result = PROBE_NONE;
        {
            CDeviceProbe probe;
            if (linkWay == 1) {
                probe.SetBluetoothLink(link);
                result = probe.ProbeBluetooth();
            } else {
                result = probe.ProbeAll();
            }
        }
        const kvdev::PortAndProtocol pair = kvdev::MakePortAndProtocol(linkWay, result, link);
        if (pair.port) {
            delete protocol;
            delete port;
            port = pair.port;
            protocol = pair.protocol;
            protocol->m_pPort = port;
            return 1;
        }
        if (result == PROBE_BUSY) {
            kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_SYS_ERROR") + u". Error Code:102");
            return 0;
        }
        if (kvdev::TransferCancelled() || !kvdev::AskRetry(kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL")))
            return 0;
    }
}
