#include "platform/hid/HidBus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace kv::hid {

namespace {
std::mutex g_busMutex;
Bus* g_bus = nullptr;
}  // namespace

Bus& CurrentBus() {
    std::lock_guard<std::mutex> l(g_busMutex);
    return g_bus ? *g_bus : SystemBus();
}

void SetBus(Bus* bus) {
    std::lock_guard<std::mutex> l(g_busMutex);
    g_bus = bus;
}

ReportLengths ParseReportDescriptor(const std::uint8_t* desc, std::size_t n) {
    struct Globals {
        std::uint32_t reportSize = 0;
        std::uint32_t reportCount = 0;
        std::uint32_t reportId = 0;
    };
    Globals g;
    std::vector<Globals> stack;
    // Bits per report ID, for input (0), output (1) and feature (2) reports.
    std::map<std::uint32_t, std::uint64_t> bits[3];
    bool numbered = false;

    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t prefix = desc[i++];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (i >= n) break;
            i += 2 + static_cast<std::size_t>(desc[i]);
            continue;
        }
        std::size_t size = prefix & 0x03;
        if (size == 3) size = 4;
        if (i + size > n) break;
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < size; ++k) value |= static_cast<std::uint32_t>(desc[i + k]) << (8 * k);
        i += size;
        const int type = (prefix >> 2) & 0x03;
        const int tag = (prefix >> 4) & 0x0F;
        if (type == 1) {  // global
            switch (tag) {
            case 0x7: g.reportSize = value; break;
            case 0x8: g.reportId = value; numbered = true; break;
            case 0x9: g.reportCount = value; break;
            case 0xA: stack.push_back(g); break;
            case 0xB: if (!stack.empty()) { g = stack.back(); stack.pop_back(); } break;
            default: break;
            }
        } else if (type == 0) {  // main
            int kind = -1;
            if (tag == 0x8) kind = 0;
            else if (tag == 0x9) kind = 1;
            else if (tag == 0xB) kind = 2;
            if (kind >= 0) bits[kind][g.reportId] += static_cast<std::uint64_t>(g.reportSize) * g.reportCount;
        }
    }
    auto longest = [&](int kind) {
        std::uint64_t most = 0;
        for (const auto& [id, b] : bits[kind]) most = std::max(most, b);
        // Every report carries the report-ID byte, numbered or not.
        return most == 0 ? 0 : static_cast<int>((most + 7) / 8 + 1);
    };
    ReportLengths r;
    r.input = longest(0);
    r.output = longest(1);
    r.feature = longest(2);
    r.numbered = numbered;
    return r;
}

std::size_t NormaliseInputReport(const std::uint8_t* raw, std::size_t rawLen, bool numbered,
                                 std::size_t inputLength, std::uint8_t* out, std::size_t cap) {
    if (cap == 0) return 0;
    std::size_t k = 0;
    if (!numbered) out[k++] = 0;
    const std::size_t take = std::min(rawLen, cap - k);
    if (take) std::memmove(out + k, raw, take);
    k += take;
    const std::size_t want = std::min(inputLength, cap);
    if (k < want) {
        std::memset(out + k, 0, want - k);
        k = want;
    }
    return k;
}

}  // namespace kv::hid
