#pragma once
// Shared by the fuzz targets: one scratch folder per process (under TMPDIR) and
// whole-file writes into it. Inputs are written as files because the code under
// test reads files, as it does in the program.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/CString.h"
#include "platform/Profile.h"

namespace fuzz {

inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvfuzzXXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    return dir;
}

inline CString WriteFile(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchDir() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return CString::FromUtf8(path);
}

// While it lives, the INI engine's cache starts empty and is emptied again at
// the end: nothing parsed in one run is read by the next, and what a run
// allocates it also frees, so libFuzzer's leak check (taken after every run
// with more allocations than frees) runs only on a real leak.
class FreshProfileCache {
public:
    FreshProfileCache() { kv::FlushProfileCache(); }
    ~FreshProfileCache() { kv::FlushProfileCache(); }
    FreshProfileCache(const FreshProfileCache&) = delete;
    FreshProfileCache& operator=(const FreshProfileCache&) = delete;
};

// Takes bytes off the front of the input.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(reinterpret_cast<const char*>(data), size) {}
    uint8_t Byte() {
        if (m_data.empty()) return 0;
        const uint8_t b = static_cast<uint8_t>(m_data[0]);
        m_data.remove_prefix(1);
        return b;
    }
    // Up to the separator (dropped), or everything left.
    std::string_view Until(std::string_view separator) {
        const size_t at = m_data.find(separator);
        std::string_view part = m_data.substr(0, at);
        m_data.remove_prefix(at == std::string_view::npos ? m_data.size() : at + separator.size());
        return part;
    }
    std::string_view Rest() const { return m_data; }

private:
    std::string_view m_data;
};

}  // namespace fuzz
