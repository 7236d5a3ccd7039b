// The HV9 download on any byte stream from the recorder, through an
// in-process port and on a virtual clock: address, count, patient and reading
// packets in any order, each acknowledged, the cases held and written at the
// end. The first byte picks the recorder kind (bit 0: the extended one, which
// is asked for its patient block at the end).
#include <cstdint>

#include "config/Build.h"
#include "device/ProtocolHV9.h"
#include "fuzz/StreamPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TransferSurroundings surroundings;
    if (size == 0) return 0;
    surroundings.BeforeRun();
    g_nModelType = MODEL_HV9;
    fuzz::StreamPort<> port(data + 1, size - 1, (data[0] & 1) ? 2 : 1);
    CProtocolHV9 protocol;
    protocol.m_pPort = &port;
    protocol.Download(0);
    surroundings.AfterRun();
    return 0;
}
