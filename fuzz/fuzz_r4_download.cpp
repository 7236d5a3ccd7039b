// The R4 download on any byte stream from the recorder, through an in-process
// port and on a virtual clock (the recorder's pauses cost nothing): whatever
// arrives, the protocol ends, and writes only what it decoded. The first byte
// picks the user (one of three, or all).
#include <cstdint>

#include "device/ProtocolR4.h"
#include "fuzz/StreamPort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TransferSurroundings surroundings;
    if (size == 0) return 0;
    surroundings.BeforeRun();
    fuzz::StreamPort<CDevicePortR4> port(data + 1, size - 1, 2);
    CProtocolR4 protocol;
    protocol.m_pPort = &port;
    protocol.Download(4 + data[0] % 4);
    surroundings.AfterRun();
    return 0;
}
