// The R2 and R2X downloads on any byte stream from the recorder, through an
// in-process port and on a virtual clock: whatever arrives (echoes, the
// header, the readings), the protocol ends and writes only what it decoded.
// The first byte picks the family.
#include <cstdint>

#include "config/Build.h"
#include "device/ProtocolR2.h"
#include "device/ProtocolR2X.h"
#include "fuzz/StreamPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TransferSurroundings surroundings;
    if (size == 0) return 0;
    surroundings.BeforeRun();
    const bool r2x = data[0] & 1;
    g_nModelType = r2x ? MODEL_R2X : MODEL_R2;
    fuzz::StreamPort<> port(data + 1, size - 1);
    if (r2x) {
        CProtocolR2X protocol;
        protocol.m_pPort = &port;
        protocol.Download(0);
    } else {
        CProtocolR2 protocol;
        protocol.m_pPort = &port;
        protocol.Download(0);
    }
    surroundings.AfterRun();
    return 0;
}
