#include "platform/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/CString.h"

static_assert(std::endian::native == std::endian::little, "the iconv names below assume a little-endian host");

namespace {

std::atomic<UINT> g_ansiCodePage{0};  // 0: not decided yet

// Bytes 0x80..0x9F of code page 1252; the rest of the page is Latin-1. Undefined
// positions decode to the C1 control of the same value, as the original does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

UINT Resolve(UINT cp) {
    if (cp == CP_ACP || cp == CP_OEMCP) return kv::GetAnsiCodePage();
    return cp;
}

const char* IconvName(UINT cp, std::string& scratch) {
    switch (cp) {
        case 936: return "CP936";
        case 950: return "CP950";
        case 932: return "CP932";
        case 949: return "CP949";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        case 54936: return "GB18030";
        default:
            scratch = "CP" + std::to_string(cp);
            return scratch.c_str();
    }
}

// One conversion descriptor per code page and direction per thread: a
// descriptor carries shift state and must not be shared between threads.
struct IconvCache {
    std::map<std::pair<UINT, bool>, iconv_t> handles;
    ~IconvCache() {
        for (auto& [k, h] : handles)
            if (h != reinterpret_cast<iconv_t>(-1)) iconv_close(h);
    }
    iconv_t Get(UINT cp, bool toWide) {
        auto key = std::make_pair(cp, toWide);
        auto it = handles.find(key);
        if (it == handles.end()) {
            std::string scratch;
            const char* name = IconvName(cp, scratch);
            iconv_t h = toWide ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
            it = handles.emplace(key, h).first;
        }
        if (it->second != reinterpret_cast<iconv_t>(-1)) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }
};
thread_local IconvCache t_iconv;

bool Decode(UINT cp, const char* src, size_t n, std::u16string& out) {
    out.clear();
    if (cp == CP_UTF8) {
        out = kv::Utf8ToUtf16(std::string_view(src, n));
        return true;
    }
    if (cp == 1252) {
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            auto b = static_cast<unsigned char>(src[i]);
            out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
        }
        return true;
    }
    iconv_t cd = t_iconv.Get(cp, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::u16string buf(n + 8, u'\0');
    char* in = const_cast<char*>(src);
    size_t inLeft = n;
    size_t used = 0;
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buf.data() + used);
        size_t outLeft = (buf.size() - used) * sizeof(char16_t);
        size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        used = buf.size() - outLeft / sizeof(char16_t);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            buf.resize(buf.size() * 2);
        } else if (errno == EILSEQ) {
            if (used >= buf.size()) buf.resize(buf.size() * 2);
            buf[used++] = 0xFFFD;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {  // EINVAL: a sequence cut off at the end
            if (used >= buf.size()) buf.resize(buf.size() + 1);
            buf[used++] = 0xFFFD;
            break;
        }
    }
    buf.resize(used);
    out = std::move(buf);
    return true;
}

bool Encode(UINT cp, const char16_t* src, size_t n, char def, bool& usedDefault, std::string& out) {
    out.clear();
    usedDefault = false;
    if (cp == CP_UTF8) {
        out = kv::Utf16ToUtf8(std::u16string_view(src, n));
        return true;
    }
    if (cp == 1252) {
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            char16_t c = src[i];
            if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
                out.push_back(static_cast<char>(c));
                continue;
            }
            int k = 0;
            while (k < 32 && kCp1252High[k] != c) ++k;
            if (k < 32) {
                out.push_back(static_cast<char>(0x80 + k));
                continue;
            }
            out.push_back(def);
            usedDefault = true;
            // A surrogate pair is one character: one replacement for both units.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000) ++i;
        }
        return true;
    }
    iconv_t cd = t_iconv.Get(cp, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buf(n * 2 + 8, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(src));
    size_t inLeft = n * sizeof(char16_t);
    size_t used = 0;
    while (inLeft > 0) {
        char* outp = buf.data() + used;
        size_t outLeft = buf.size() - used;
        size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        used = buf.size() - outLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (used >= buf.size()) buf.resize(buf.size() * 2);
        buf[used++] = def;
        usedDefault = true;
        if (errno == EINVAL) break;
        // Skip the unmappable character: two units for a valid surrogate pair.
        auto u = reinterpret_cast<const char16_t*>(in);
        size_t skip = 1;
        if (inLeft >= 4 && u[0] >= 0xD800 && u[0] < 0xDC00 && u[1] >= 0xDC00 && u[1] < 0xE000) skip = 2;
        in += skip * sizeof(char16_t);
        inLeft -= skip * sizeof(char16_t);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    buf.resize(used);
    out = std::move(buf);
    return true;
}

UINT CodePageFromEnvironment() {
    if (const char* o = std::getenv("KORVELD_CODEPAGE"); o && *o) {
        char* end = nullptr;
        unsigned long v = std::strtoul(o, &end, 10);
        if (end && *end == '\0' && v > 1 && kv::IsValidCodePage(static_cast<UINT>(v))) return static_cast<UINT>(v);
    }
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return kv::AnsiCodePageForLocale(v);
    }
    return 1252;
}

}  // namespace

namespace kv {

UINT AnsiCodePageForLocale(const char* locale) {
    if (!locale) return 1252;
    std::string l(locale);
    auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
    if (starts("zh_CN") || starts("zh_SG")) return 936;
    if (starts("zh_TW") || starts("zh_HK") || starts("zh_MO")) return 950;
    if (starts("ja")) return 932;
    if (starts("ko")) return 949;
    return 1252;
}

UINT GetAnsiCodePage() {
    UINT cp = g_ansiCodePage.load(std::memory_order_acquire);
    if (cp == 0) {
        UINT fromEnv = CodePageFromEnvironment();
        g_ansiCodePage.compare_exchange_strong(cp, fromEnv, std::memory_order_acq_rel);
        cp = g_ansiCodePage.load(std::memory_order_acquire);
    }
    return cp;
}

void SetAnsiCodePage(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_OEMCP) codePage = CodePageFromEnvironment();
    g_ansiCodePage.store(codePage, std::memory_order_release);
}

bool IsValidCodePage(UINT codePage) {
    if (codePage == CP_UTF8 || codePage == 1252) return true;
    return t_iconv.Get(codePage, true) != reinterpret_cast<iconv_t>(-1);
}

}  // namespace kv

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int cbMultiByte, char16_t* dst, int cchWideChar) {
    if (!src || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0) return 0;
    size_t n = cbMultiByte == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cbMultiByte);
    std::u16string wide;
    if (!Decode(Resolve(codePage), src, n, wide)) return 0;
    if (wide.size() > 0x7FFFFFFF) return 0;
    int count = static_cast<int>(wide.size());
    if (cchWideChar == 0 || !dst) return count;
    if (count > cchWideChar) return 0;
    std::memcpy(dst, wide.data(), wide.size() * sizeof(char16_t));
    return count;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int cchWideChar, char* dst, int cbMultiByte,
                        const char* defaultChar, BOOL* usedDefaultChar) {
    if (!src || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0) return 0;
    UINT cp = Resolve(codePage);
    if (cp == CP_UTF8 && (defaultChar || usedDefaultChar)) return 0;
    size_t n = cchWideChar == -1 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<size_t>(cchWideChar);
    std::string bytes;
    bool used = false;
    if (!Encode(cp, src, n, defaultChar ? *defaultChar : '?', used, bytes)) return 0;
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    if (bytes.size() > 0x7FFFFFFF) return 0;
    int count = static_cast<int>(bytes.size());
    if (cbMultiByte == 0 || !dst) return count;
    if (count > cbMultiByte) return 0;
    std::memcpy(dst, bytes.data(), bytes.size());
    return count;
}
