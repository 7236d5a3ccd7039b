// The newer recorders' protocol on any stream from the recorder, through the
// program's own USB HID port on a fake HID bus or its Bluetooth port on a fake
// stack's socket, on a virtual clock: identity, acknowledges, the packed
// blocks of every family's download branch and the reading of the recorder's
// settings. Input: a selector byte (bits 0-2 the family, bit 3 Bluetooth,
// bits 4-5 the mode, bit 6 read the settings instead of downloading), the
// device code, the protocol version, then what the recorder sends (over HID
// a run of 64-byte input reports, over Bluetooth the bytes).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "config/Build.h"
#include "device/BluetoothLink.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePorts.h"
#include "device/ProtocolNEW.h"
#include "fuzz/StreamPort.h"
#include "platform/bt/fakes/FakeBtStack.h"
#include "platform/hid/fakes/FakeHidBus.h"

namespace {

constexpr int kFamilies[] = {MODEL_HV9, MODEL_TQ7, MODEL_ZW42X, MODEL_R2X, MODEL_R2, MODEL_R4, MODEL_R4Y, MODEL_R4};
constexpr size_t kPayload = 64;

void Run(CProtocolNEW& protocol, CDevicePort& port, bool settings, int mode) {
    protocol.m_pPort = &port;
    if (settings) {
        DeviceParams params;
        std::vector<int32_t> intervals;
        protocol.ReadDeviceParams(mode, params, intervals);
    } else {
        protocol.Download(mode);
    }
    protocol.m_pPort = nullptr;
}

void OverHid(const uint8_t* data, size_t size, bool settings, int mode) {
    kv::hid::fake::FakeHidBus bus;
    kv::hid::fake::ScopedHidBus scope(bus);
    auto iface = bus.Add("/dev/hidraw-fuzz", CHidPort::kVendorId, CHidPort::kProductId);
    iface->lengths = {kPayload + 1, kPayload + 1, 0, false};
    for (size_t at = 0; at < size; at += kPayload) {
        kv::hid::fake::Report r(kPayload, 0);
        std::copy(data + at, data + std::min(size, at + kPayload), r.begin());
        iface->QueueInput(std::move(r));
    }
    CHidPort port;
    port.Device().SetReadTimeout(0);  // past the input the recorder is silent at once
    CProtocolNEW protocol;
    Run(protocol, port, settings, mode);
}

void OverBluetooth(const uint8_t* data, size_t size, bool settings, int mode) {
    kv::bt::fake::FakeBtStack stack;
    kv::bt::fake::ScopedBtStack scope(stack);
    CBluetoothLink link(&stack);
    link.m_nSelectTimeoutUs = 1000;
    if (link.Connect(0x001A7DDA7113ULL) != 0) return;
    const int peer = stack.TakePeer();
    // Whatever the socket takes of the input, then the end of the stream:
    // past it the recorder is silent at once.
    ::fcntl(peer, F_SETFL, O_NONBLOCK);
    for (size_t at = 0; at < size;) {
        const ssize_t k = ::send(peer, data + at, size - at, MSG_NOSIGNAL);
        if (k <= 0) break;
        at += static_cast<size_t>(k);
    }
    ::shutdown(peer, SHUT_WR);
    CBthPortNEW port;
    port.SetLink(&link);
    CProtocolNEW protocol;
    Run(protocol, port, settings, mode);
    link.Close();
    ::close(peer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TransferSurroundings surroundings;
    if (size < 3) return 0;
    surroundings.BeforeRun();
    const uint8_t select = data[0];
    g_nModelType = kFamilies[select & 7];
    g_nDeviceCode = data[1];
    g_nProtocolVersion = data[2] % 8;
    const int mode = g_nModelType == MODEL_R4 ? 4 + (select >> 4) % 4 : (select >> 4) & 3;
    const bool settings = select & 0x40;
    if (select & 8)
        OverBluetooth(data + 3, size - 3, settings, mode);
    else
        OverHid(data + 3, size - 3, settings, mode);
    surroundings.AfterRun();
    return 0;
}
