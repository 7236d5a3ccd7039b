#include "device/ProtocolFactory.h"

#include <array>
#include <mutex>

#include "device/ProtocolHV9.h"
#include "device/ProtocolR4.h"

namespace kvdev {
namespace {

CProtocolBase* MakeR4() { return new CProtocolR4(); }
CProtocolBase* MakeHV9() { return new CProtocolHV9(); }

std::mutex g_mutex;
std::array<ProtocolMaker, 6> g_makers = {nullptr, nullptr, &MakeR4, &MakeHV9, nullptr, nullptr};

size_t Index(ProtocolKind k) { return static_cast<size_t>(k); }

}  // namespace

ProtocolMaker RegisterProtocol(ProtocolKind kind, ProtocolMaker maker) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ProtocolMaker old = g_makers[Index(kind)];
    g_makers[Index(kind)] = maker;
    return old;
}

CProtocolBase* CreateProtocol(ProtocolKind kind) {
    ProtocolMaker maker = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        maker = g_makers[Index(kind)];
    }
    return maker ? maker() : nullptr;
}

}  // namespace kvdev
