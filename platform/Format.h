#pragma once
// printf-style formatting with the wide-string semantics the program's formats
// rely on: %s is a wide string, %c one UTF-16 unit. Arguments are captured with
// their types, so a format with too few or mismatched arguments (language texts
// are formats too) degrades to empty text or a converted value instead of
// reading garbage off the stack.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CString;

namespace kv {

struct FmtArg {
    enum class Kind { Int, UInt, Double, WStr, NStr, Ptr } kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    std::u16string_view ws;
    const char* ns = nullptr;
    const void* p = nullptr;

    FmtArg(char16_t c) : kind(Kind::UInt), u(c) {}
    FmtArg(char c) : kind(Kind::Int), i(c) {}
    FmtArg(bool b) : kind(Kind::Int), i(b ? 1 : 0) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>, int> = 0>
    FmtArg(T v) : kind(Kind::Int), i(v) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, bool>, int> = 0>
    FmtArg(T v) : kind(Kind::UInt), u(v) {}
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FmtArg(T v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)) {}
    FmtArg(float v) : kind(Kind::Double), d(v) {}
    FmtArg(double v) : kind(Kind::Double), d(v) {}
    FmtArg(const char16_t* s) : kind(Kind::WStr), ws(s ? std::u16string_view(s) : std::u16string_view()) , p(s) {}
    FmtArg(char16_t* s) : FmtArg(static_cast<const char16_t*>(s)) {}
    FmtArg(const std::u16string& s) : kind(Kind::WStr), ws(s), p(s.c_str()) {}
    FmtArg(const CString& s);
    FmtArg(const char* s) : kind(Kind::NStr), ns(s), p(s) {}
    FmtArg(const std::string& s) : kind(Kind::NStr), ns(s.c_str()), p(s.c_str()) {}
    FmtArg(const void* v) : kind(Kind::Ptr), p(v) {}
};

// Formats `fmt` with `args`; never reads past `args`.
std::u16string FormatArgs(std::u16string_view fmt, const FmtArg* args, std::size_t count);

}  // namespace kv
