// The R4 download on any byte stream from the recorder, through an in-process
// port and on a virtual clock (the recorder's pauses cost nothing): whatever
// arrives, the protocol ends, and writes only what it decoded. The first byte
// picks the user (one of three, or all).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "config/ConfigManager.h"
#include "device/DevicePort.h"
#include "device/Progress.h"
#include "device/ProtocolR4.h"
#include "device/TransferCancel.h"
#include "device/fakes/VirtualClock.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageBox.h"

namespace {

class StreamPort : public CDevicePortR4 {
public:
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    int OpenToUp() override { return 1; }
    int OpenToDown() override { return 2; }
    bool ReadUp(void*, int) override { return false; }
    bool WriteUp(const void*, int) override { return true; }
    bool ReadDown(void* buffer, int count) override {
        auto* out = static_cast<uint8_t*>(buffer);
        const size_t n = std::min(static_cast<size_t>(count), size - pos);
        std::memcpy(out, data + pos, n);
        std::memset(out + n, 0, static_cast<size_t>(count) - n);
        pos += n;
        return n == static_cast<size_t>(count);
    }
    bool WriteDown(const void*, int) override { return true; }
    void CloseUp() override {}
    void CloseDown() override {}
};

struct Surroundings {
    std::unique_ptr<CConfigManager> config = std::make_unique<CConfigManager>();
    kvtest::ScopedVirtualTime time;
    std::filesystem::path cases;
    Surroundings() {
        cases = std::filesystem::path(fuzz::ScratchDir()) / "data";
        config->m_strAppDir = CString::FromUtf8(fuzz::ScratchDir());
        config->m_strPatientFilePath = CString::FromUtf8(cases.string());
        g_pConfig = config.get();
        // Every question is declined, so a retry never loops.
        kv::SetMessageBoxHandler([](const kv::MessageBoxCall& call) {
            return (call.flags & MB_TYPEMASK) == MB_RETRYCANCEL ? IDCANCEL : kv::MessageBoxDefaultResult(call.flags);
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Surroundings surroundings;
    if (size == 0) return 0;
    kvdev::ResetTransferCancel();
    g_progressState = PROGRESS_NOT_STARTED;
    StreamPort port;
    port.data = data + 1;
    port.size = size - 1;
    CProtocolR4 protocol;
    protocol.m_pPort = &port;
    protocol.Download(4 + data[0] % 4);
    std::error_code ec;
    std::filesystem::remove_all(surroundings.cases, ec);
    return 0;
}
