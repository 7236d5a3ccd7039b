#include "platform/Format.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/CString.h"

namespace kv {
namespace {

struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    bool narrowLen = false;  // 'h' on c/s: a narrow character or string
    bool wideLen = false;    // 'l'/'w' on c/s
    char type = 0;
};

std::string numberSpec(const Spec& s, const char* length, char type) {
    std::string f = "%";
    if (s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.alt) f += '#';
    if (s.zero) f += '0';
    if (s.width >= 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += "." + std::to_string(s.precision);
    f += length;
    f += type;
    return f;
}

void appendAscii(std::u16string& out, const char* s) {
    for (; *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
}

// snprintf into a buffer that grows to fit: a wide field or a long number is
// never cut off.
template <class V>
void appendPrintf(std::u16string& out, const std::string& spec, V value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) { appendAscii(out, small); return; }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    appendAscii(out, big.c_str());
}

void appendPadded(std::u16string& out, std::u16string_view text, const Spec& s) {
    if (s.precision >= 0 && static_cast<size_t>(s.precision) < text.size()) text = text.substr(0, static_cast<size_t>(s.precision));
    size_t pad = (s.width > 0 && static_cast<size_t>(s.width) > text.size()) ? static_cast<size_t>(s.width) - text.size() : 0;
    if (!s.left) out.append(pad, s.zero ? u'0' : u' ');
    out.append(text);
    if (s.left) out.append(pad, u' ');
}

// A double out of the integer range (or NaN) has no integer value: converting it
// is undefined, so it saturates, and NaN counts as 0.
std::int64_t Saturate(double d) {
    if (!(d == d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

std::int64_t asInt(const FmtArg* a) {
    if (!a) return 0;
    switch (a->kind) {
        case FmtArg::Kind::Int: return a->i;
        case FmtArg::Kind::UInt: return static_cast<std::int64_t>(a->u);
        case FmtArg::Kind::Double: return Saturate(a->d);
        default: return 0;
    }
}
std::uint64_t asUInt(const FmtArg* a) {
    if (!a) return 0;
    switch (a->kind) {
        case FmtArg::Kind::Int: return static_cast<std::uint64_t>(a->i);
        case FmtArg::Kind::UInt: return a->u;
        case FmtArg::Kind::Double: return static_cast<std::uint64_t>(Saturate(a->d));
        case FmtArg::Kind::Ptr: return reinterpret_cast<std::uintptr_t>(a->p);
        default: return 0;
    }
}
double asDouble(const FmtArg* a) {
    if (!a) return 0;
    switch (a->kind) {
        case FmtArg::Kind::Int: return static_cast<double>(a->i);
        case FmtArg::Kind::UInt: return static_cast<double>(a->u);
        case FmtArg::Kind::Double: return a->d;
        default: return 0;
    }
}

}  // namespace

std::u16string FormatArgs(std::u16string_view fmt, const FmtArg* args, std::size_t count) {
    std::u16string out;
    out.reserve(fmt.size() + 16);
    std::size_t next = 0;
    auto take = [&]() -> const FmtArg* { return next < count ? &args[next++] : nullptr; };
    char buf[512];

    for (std::size_t i = 0; i < fmt.size(); ++i) {
        char16_t c = fmt[i];
        if (c != u'%') { out += c; continue; }
        std::size_t start = i;
        if (++i >= fmt.size()) { out += u'%'; break; }
        if (fmt[i] == u'%') { out += u'%'; continue; }
        Spec s;
        for (; i < fmt.size(); ++i) {
            char16_t f = fmt[i];
            if (f == u'-') s.left = true;
            else if (f == u'+') s.plus = true;
            else if (f == u' ') s.space = true;
            else if (f == u'#') s.alt = true;
            else if (f == u'0') s.zero = true;
            else break;
        }
        if (i < fmt.size() && fmt[i] == u'*') {
            std::int64_t w = asInt(take());
            if (w < 0) { s.left = true; w = w < -4096 ? 4096 : -w; }
            s.width = static_cast<int>(std::min<std::int64_t>(w, 4096));
            ++i;
        } else {
            for (; i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9'; ++i) s.width = std::min((s.width < 0 ? 0 : s.width) * 10 + (fmt[i] - u'0'), 4096);
        }
        if (i < fmt.size() && fmt[i] == u'.') {
            ++i;
            s.precision = 0;
            if (i < fmt.size() && fmt[i] == u'*') {
                std::int64_t p = asInt(take());
                s.precision = p < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(p, 400));
                ++i;
            } else {
                for (; i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9'; ++i) s.precision = std::min(s.precision * 10 + (fmt[i] - u'0'), 400);
            }
        }
        // Length modifiers: numbers are formatted as 64-bit anyway.
        for (; i < fmt.size(); ++i) {
            char16_t l = fmt[i];
            if (l == u'h') s.narrowLen = true;
            else if (l == u'l' || l == u'w') s.wideLen = true;
            else if (l == u'L' || l == u'q' || l == u'j' || l == u'z' || l == u't') {}
            else if (l == u'I') {
                if (fmt.substr(i + 1, 2) == u"64" || fmt.substr(i + 1, 2) == u"32") i += 2;
            } else break;
        }
        if (i >= fmt.size()) { out.append(fmt.substr(start)); break; }
        char16_t t = fmt[i];
        switch (t) {
            case u'd': case u'i': {
                appendPrintf(out, numberSpec(s, "ll", 'd'), static_cast<long long>(asInt(take())));
                break;
            }
            case u'u': case u'x': case u'X': case u'o': {
                const FmtArg* a = take();
                std::uint64_t v = asUInt(a);
                // A 32-bit int formatted in hex keeps its 32-bit width (as "%X" of -1 is FFFFFFFF).
                if (a && a->kind == FmtArg::Kind::Int && a->i >= INT32_MIN && a->i <= INT32_MAX) v = static_cast<std::uint32_t>(a->i);
                appendPrintf(out, numberSpec(s, "ll", static_cast<char>(t)), static_cast<unsigned long long>(v));
                break;
            }
            case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A': {
                appendPrintf(out, numberSpec(s, "", static_cast<char>(t)), asDouble(take()));
                break;
            }
            case u'c': case u'C': {
                const FmtArg* a = take();
                char16_t ch = 0;
                if (a && (a->kind == FmtArg::Kind::Int || a->kind == FmtArg::Kind::UInt)) {
                    std::uint64_t v = asUInt(a);
                    ch = (s.narrowLen || t == u'C') ? static_cast<char16_t>(v & 0xFF) : static_cast<char16_t>(v & 0xFFFF);
                }
                Spec cs = s;
                cs.precision = -1;
                appendPadded(out, std::u16string_view(&ch, ch ? 1 : 0), cs);
                break;
            }
            case u's': case u'S': {
                const FmtArg* a = take();
                std::u16string tmp;
                std::u16string_view text;
                if (a) {
                    switch (a->kind) {
                        case FmtArg::Kind::WStr: text = a->ws; break;
                        case FmtArg::Kind::NStr: tmp = a->ns ? Utf8ToUtf16(a->ns) : std::u16string(); text = tmp; break;
                        case FmtArg::Kind::Int: tmp = Utf8ToUtf16(std::to_string(a->i)); text = tmp; break;
                        case FmtArg::Kind::UInt: tmp = Utf8ToUtf16(std::to_string(a->u)); text = tmp; break;
                        case FmtArg::Kind::Double: tmp = Utf8ToUtf16(std::to_string(a->d)); text = tmp; break;
                        case FmtArg::Kind::Ptr: text = a->p ? u"" : u"(null)"; break;
                    }
                }
                appendPadded(out, text, s);
                break;
            }
            case u'p': {
                const FmtArg* a = take();
                std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(sizeof(void*) * 2), static_cast<unsigned long long>(asUInt(a)));
                appendAscii(out, buf);
                break;
            }
            case u'n':
                take();  // never writes through an argument
                break;
            default:
                out.append(fmt.substr(start, i - start + 1));
                break;
        }
    }
    return out;
}

}  // namespace kv
