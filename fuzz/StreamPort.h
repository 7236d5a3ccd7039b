#pragma once
// Shared by the download targets: a port whose recorder side is the fuzz
// input (every read takes the next bytes; what the PC writes is accepted and
// dropped), the surroundings a transfer needs (a configuration whose case
// folder is this process's scratch folder, the virtual clock, questions that
// are declined), and the reset between runs.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "config/ConfigManager.h"
#include "device/DevicePort.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/fakes/VirtualClock.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageBox.h"

namespace fuzz {

template <class Base = CDevicePort>
class StreamPort : public Base {
public:
    // openCode: what opening answers (the family's code of a recorder found).
    StreamPort(const uint8_t* data, size_t size, int openCode = 1) : m_data(data), m_size(size), m_open(openCode) {}
    int OpenToUp() override { return m_open; }
    int OpenToDown() override { return m_open; }
    bool ReadUp(void* buffer, int count) override { return Take(buffer, count); }
    bool WriteUp(const void*, int) override { return true; }
    bool ReadDown(void* buffer, int count) override { return Take(buffer, count); }
    bool WriteDown(const void*, int) override { return true; }
    void CloseUp() override {}
    void CloseDown() override {}

private:
    // A short read fills the rest with zeros and fails, as the ports do.
    bool Take(void* buffer, int count) {
        if (count <= 0) return true;
        auto* out = static_cast<uint8_t*>(buffer);
        const size_t n = std::min(static_cast<size_t>(count), m_size - m_pos);
        if (n) std::memcpy(out, m_data + m_pos, n);
        std::memset(out + n, 0, static_cast<size_t>(count) - n);
        m_pos += n;
        return n == static_cast<size_t>(count);
    }
    const uint8_t* m_data;
    size_t m_size, m_pos = 0;
    int m_open;
};

struct TransferSurroundings {
    std::unique_ptr<CConfigManager> config = std::make_unique<CConfigManager>();
    kvtest::ScopedVirtualTime time;
    std::filesystem::path cases;
    TransferSurroundings() {
        cases = std::filesystem::path(ScratchDir()) / "data";
        config->m_strAppDir = CString::FromUtf8(ScratchDir());
        config->m_strPatientFilePath = CString::FromUtf8(cases.string());
        g_pConfig = config.get();
        // Every question is declined, so a retry never loops.
        kv::SetMessageBoxHandler([](const kv::MessageBoxCall& call) {
            return (call.flags & MB_TYPEMASK) == MB_RETRYCANCEL ? IDCANCEL : kv::MessageBoxDefaultResult(call.flags);
        });
    }
    void BeforeRun() {
        kv::FlushProfileCache();
        kvdev::ResetTransferCancel();
        g_progressState = PROGRESS_NOT_STARTED;
    }
    // What a run saved is gone before the next one (a case of an earlier run
    // would change where the next is written).
    void AfterRun() {
        kv::FlushProfileCache();  // see FreshProfileCache
        std::error_code ec;
        if (std::filesystem::exists(cases, ec)) std::filesystem::remove_all(cases, ec);
    }
};

}  // namespace fuzz
