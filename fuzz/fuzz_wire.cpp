// Every recorder family's wire decoders on any bytes: each decoder gets a
// buffer of exactly the size it may read, so a read past it is a finding; the
// 7-in-8 codec must also give back what it packed. The first byte picks the
// decoder.
#include <cstdint>
#include <cstring>
#include <vector>

#include "device/wire/Hv9Wire.h"
#include "device/wire/IdentityWire.h"
#include "device/wire/NewWire.h"
#include "device/wire/R2Wire.h"
#include "device/wire/R4Wire.h"
#include "device/wire/TQ7Wire.h"

namespace {

// The first `n` input bytes in a buffer of exactly n bytes; empty when too few.
std::vector<std::uint8_t> Exact(const std::uint8_t* data, size_t size, size_t n) {
    if (size < n) return {};
    // Input beyond n bytes is dropped, not copied along, so that it cannot hide a read past the
    // end.
    return std::vector<std::uint8_t>(data, data + n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t which = data[0];
    const uint8_t* in = data + 1;
    const size_t n = size - 1;
    namespace nw = kvwire::newp;
    // Cases 0 to 14 are spelled out, so the default is reached by remainder 15 alone. A first byte
    // of 0x1A (26) leads to case 10.
    switch (which % 16) {
        case 0: {  // codec: unpack anything, and pack then unpack gives the data back
            std::vector<std::uint8_t> src(in, in + n);
            // The spare byte keeps out from being empty when the unpacked length is 0, so data()
            // points at real storage.
            std::vector<std::uint8_t> out(nw::GetUnpackedLength(static_cast<unsigned>(n)) + 1);
            // The results for raw input are ignored, since any verdict on arbitrary bytes is
            // acceptable here. Only what PackData made itself is held to a result further down.
            nw::PackedGroupsWellFormed(src.data(), static_cast<unsigned>(n));
            nw::UnpackData(src.data(), static_cast<unsigned>(n), out.data());
            const unsigned m = nw::GetPackedLength(static_cast<unsigned>(n));
            std::vector<std::uint8_t> packed(m);
            nw::PackData(src.data(), static_cast<unsigned>(n), packed.data());
            // Packed output must pass the codec's own check. With n == 0 there is no group to
            // judge, so the check is left out.
            if (n > 0 && !nw::PackedGroupsWellFormed(packed.data(), m)) __builtin_trap();
            std::vector<std::uint8_t> back(nw::GetUnpackedLength(m));
            if (nw::UnpackData(packed.data(), m, back.data()) != nw::kPackOk) __builtin_trap();
            // The unpacked buffer may be longer than the source but not shorter, and only the
            // first n bytes are compared. The size test comes first because memcmp would otherwise
            // read past back; n > 0 keeps null pointers away from it.
            if (n > 0 && (back.size() < n || std::memcmp(back.data(), src.data(), n) != 0)) __builtin_trap();
            break;
        }
        case 1: { auto b = Exact(in, n, nw::kAckSize); if (!b.empty()) nw::IsAck(b.data(), 'A'); break; }
        case 2: { auto b = Exact(in, n, nw::kIdentityReplySize); if (!b.empty()) nw::IsIdentityReply(b.data()); break; }
        case 3: { auto b = Exact(in, n, nw::kParamWireSize); nw::ParamBlock p; if (!b.empty()) nw::DecodeParamWire(b.data(), p); break; }
        // b[0] is read only once b is known to hold a full header. It is passed on as an argument
        // and is also the header's first byte, so the input controls both.
        case 4: { auto b = Exact(in, n, nw::kBpHeaderWireSize); nw::BpHeader h; if (!b.empty()) nw::DecodeBpHeader(b.data(), b[0], h); break; }
        case 5: {
            // The low bit of the first byte picks the layout, and that byte still belongs to the
            // record. Size and decoder must get the same flag, or the buffer would not fit what is
            // decoded.
            const bool relative = n > 0 && (in[0] & 1);
            auto b = Exact(in, n, nw::BpRecordWireSize(relative));
            nw::BpRecord r;
            if (!b.empty()) nw::DecodeBpRecord(b.data(), relative, r);
            break;
        }
        case 6: { auto b = Exact(in, n, nw::kSpO2HeaderWireSize); nw::SpO2Header h; if (!b.empty()) nw::DecodeSpO2Header(b.data(), b[0], h); break; }
        case 7: {
            // An odd first byte gives format 2, an even one or no input gives 1. The low bit of
            // the second byte, if there is one, becomes the flag passed to the decoder.
            const int format = n > 0 ? 1 + (in[0] & 1) : 1;
            auto b = Exact(in, n, nw::SpO2SampleWireSize(format));
            nw::SpO2Record s;
            if (!b.empty()) nw::DecodeSpO2Record(b.data(), format, n > 1 && (in[1] & 1), s);
            break;
        }
        case 8: {
            const bool shortLayout = n > 0 && (in[0] & 1);
            auto b = Exact(in, n, nw::AlarmWireSize(shortLayout));
            nw::AlarmBlock a;
            if (!b.empty()) nw::DecodeAlarmWire(b.data(), shortLayout, a);
            break;
        }
        case 9: { auto b = Exact(in, n, nw::kListWireSize); std::vector<int> e; if (!b.empty()) nw::DecodeListWire(b.data(), e); break; }
        case 10: {  // HV9: a packet body of its type, as the parser counts it
            if (n < 1) break;
            const std::size_t body = kvwire::hv9::BodyLength(in[0]);
            std::vector<std::uint8_t> b(in + 1, in + n);
            // Runs on everything after the type byte and before the length test, so it also sees
            // bodies that are too short or too long for their type.
            kvwire::hv9::CountedLength(b.data(), b.size());
            // A type with body length 0 ends here, so the buffer below holds at least one byte.
            if (body == 0 || b.size() < body) break;
            b.resize(body);
            switch (in[0]) {
                case kvwire::hv9::kCount: kvwire::hv9::DecodeCount(b.data()); break;
                case kvwire::hv9::kPatient: kvwire::hv9::DecodePatient(b.data()); break;
                default:
                    // The other types are told apart by length alone. A body of 21 bytes or more
                    // goes through both decoders, one of 7 to 20 through the address decoder only.
                    if (body >= 21) kvwire::hv9::DecodeReading(b.data());
                    if (body >= 7) kvwire::hv9::DecodeAddress(b.data());
            }
            std::vector<std::uint8_t> out;
            // The group is the header byte and the data bytes up to and including *end.
            if (!b.empty()) kvwire::hv9::UnpackGroup(b.data(), b.data() + b.size() - 1, out);
            break;
        }
        case 11: { auto b = Exact(in, n, kvwire::r2::kHeaderSize); if (!b.empty()) kvwire::r2::DecodeHeader(b.data()); break; }
        case 12: { auto b = Exact(in, n, kvwire::r2::kReadingSize); if (!b.empty()) kvwire::r2::DecodeReading(b.data()); break; }
        case 13: {
            auto b = Exact(in, n, kvwire::tq7::kHeaderSize);
            if (!b.empty()) {
                const auto h = kvwire::tq7::DecodeHeader(b.data());
                kvwire::tq7::CheckHeader(h, b[0] & 1);
            }
            break;
        }
        case 14: { auto b = Exact(in, n, kvwire::tq7::kSampleSize); if (!b.empty()) kvwire::tq7::DecodeSample(b.data()); break; }
        default: {
            std::vector<std::uint8_t> b(in, in + n);
            // This decoder is given the length, so it gets the input at whatever size it has, even
            // none. The R4 reading shares the case and needs its full size.
            kvwire::identity::DecodeReply(b.data(), b.size());
            auto r = Exact(in, n, kvwire::r4::kReadingSize);
            if (!r.empty()) kvwire::r4::DecodeReading(r.data());
            break;
        }
    }
    return 0;
}
