// The printf engine with any format string and arguments of every kind, in any
// order and number, mismatched ones included: it must never read past its
// arguments nor hit undefined behaviour.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const uint8_t count = in.Byte() % 8;
    std::vector<uint8_t> kinds;
    std::vector<uint64_t> raw;
    for (uint8_t i = 0; i < count; ++i) {
        kinds.push_back(in.Byte());
        uint64_t v = 0;
        for (int b = 0; b < 8; ++b) v = (v << 8) | in.Byte();
        raw.push_back(v);
    }
    // The format is the rest of the input as UTF-16 units, little-endian.
    const std::string_view rest = in.Rest();
    std::u16string fmt(rest.size() / 2, u'\0');
    std::memcpy(fmt.data(), rest.data(), fmt.size() * 2);

    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
    wide.reserve(count);
    narrow.reserve(count);
    std::vector<kv::FmtArg> args;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const uint64_t v = raw[i];
        switch (kinds[i] % 7) {
            case 0: args.emplace_back(static_cast<int>(v)); break;
            case 1: args.emplace_back(static_cast<long long>(v)); break;
            case 2: args.emplace_back(static_cast<unsigned>(v)); break;
            case 3: {
                double d;
                std::memcpy(&d, &v, sizeof d);  // every bit pattern: NaN, infinities, denormals
                args.emplace_back(d);
                break;
            }
            case 4: wide.push_back(std::u16string(v % 40, static_cast<char16_t>(v >> 16))); args.emplace_back(wide.back()); break;
            case 5: narrow.push_back(std::string(v % 40, static_cast<char>('a' + v % 26))); args.emplace_back(narrow.back().c_str()); break;
            default: args.emplace_back(static_cast<const void*>(v & 1 ? nullptr : &args)); break;
        }
    }
    const std::u16string out = kv::FormatArgs(fmt, args.data(), args.size());
    if (out.size() > (fmt.size() + 1) * 8192) __builtin_trap();  // widths are bounded
    return 0;
}
