// The TQ7 and ZW42X downloads on any byte stream from the recorder, through
// an in-process port and on a virtual clock: the header, the readings and, in
// the monitoring mode, the SpO2 samples. The first byte picks the family
// (bit 0) and the mode (bit 1: blood pressure only).
#include <cstdint>

#include "config/Build.h"
#include "device/ProtocolTQ7.h"
#include "fuzz/StreamPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TransferSurroundings surroundings;
    if (size == 0) return 0;
    surroundings.BeforeRun();
    g_nModelType = (data[0] & 1) ? MODEL_ZW42X : MODEL_TQ7;
    fuzz::StreamPort<> port(data + 1, size - 1);
    CProtocolTQ7 protocol;
    protocol.m_pPort = &port;
    protocol.Download((data[0] & 2) ? 1 : 0);
    surroundings.AfterRun();
    return 0;
}
