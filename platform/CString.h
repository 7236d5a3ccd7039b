#pragma once
// A UTF-16 string with the member set of the class library string the program
// was designed around. Indexes and lengths count UTF-16 units.
#include <compare>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Format.h"
#include "platform/Types.h"

class CString {
public:
    CString() = default;
    CString(const char16_t* s) : m_s(s ? s : u"") {}
    CString(const char16_t* s, int len) : m_s(s ? std::u16string(s, len > 0 ? static_cast<size_t>(len) : 0) : std::u16string()) {}
    CString(char16_t ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    CString(std::u16string s) : m_s(std::move(s)) {}
    CString(std::u16string_view s) : m_s(s) {}

    // UTF-8 in and out (source literals, Qt, file names). Invalid bytes become U+FFFD.
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char16_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : u'\0'; }
    void SetAt(int i, char16_t c) { if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = c; }
    char16_t operator[](int i) const { return GetAt(i); }

    const char16_t* GetString() const { return m_s.c_str(); }
    operator const char16_t*() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }

    CString& operator=(const char16_t* s) { m_s = s ? s : u""; return *this; }
    CString& operator=(char16_t c) { m_s.assign(1, c); return *this; }
    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(const char16_t* s) { if (s) m_s += s; return *this; }
    CString& operator+=(char16_t c) { m_s += c; return *this; }
    void Append(const CString& s) { m_s += s.m_s; }
    void AppendChar(char16_t c) { m_s += c; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char16_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char16_t b) { CString r(a); r += b; return r; }
    friend CString operator+(char16_t a, const CString& b) { CString r(a); r += b; return r; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == (b ? b : u""); }
    friend bool operator==(const char16_t* a, const CString& b) { return b == a; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

    // Ordinal comparison (<0, 0, >0) by code unit; NoCase folds ASCII and Latin letters.
    int Compare(const char16_t* s) const;
    int CompareNoCase(const char16_t* s) const;
    // Locale-aware comparison of the user's language (used for sorting lists).
    int Collate(const char16_t* s) const;

    int Find(char16_t c, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t c) const;

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Tokenize(const char16_t* delims, int& start) const;

    CString& MakeUpper();
    CString& MakeLower();
    int Replace(char16_t from, char16_t to);
    int Replace(const char16_t* from, const char16_t* to);
    int Remove(char16_t c);
    int Insert(int index, char16_t c);
    int Insert(int index, const char16_t* s);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(const char16_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(const char16_t* chars);
    CString& TrimRight();
    CString& TrimRight(const char16_t* chars);

    template <class... A>
    void Format(const char16_t* fmt, const A&... args) {
        const kv::FmtArg packed[] = {kv::FmtArg(args)..., kv::FmtArg(static_cast<const void*>(nullptr))};
        m_s = kv::FormatArgs(fmt ? fmt : u"", packed, sizeof...(A));
    }
    template <class... A>
    void AppendFormat(const char16_t* fmt, const A&... args) {
        const kv::FmtArg packed[] = {kv::FmtArg(args)..., kv::FmtArg(static_cast<const void*>(nullptr))};
        m_s += kv::FormatArgs(fmt ? fmt : u"", packed, sizeof...(A));
    }

    // Direct buffer access: GetBuffer gives room for at least n units plus a NUL;
    // ReleaseBuffer(-1) takes the length up to the first NUL.
    char16_t* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int n) { if (n > 0) m_s.reserve(static_cast<size_t>(n)); }

private:
    std::u16string m_s;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};

inline kv::FmtArg::FmtArg(const CString& s) : kind(Kind::WStr), ws(s.str()), p(s.GetString()) {}

namespace kv {
// ASCII/Latin-1 case folding as the profile functions and file names use it.
char16_t FoldCase(char16_t c);
char16_t UpperCase(char16_t c);
char16_t LowerCase(char16_t c);
// Whole strings: UTF-8 <-> UTF-16.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
}  // namespace kv

// UTF-8 literal helper for code that builds strings from narrow literals.
inline CString operator""_cs(const char* s, size_t n) { return CString::FromUtf8(std::string_view(s, n)); }
