/*
 * Converts text between UTF-8 and UTF-16 and implements the operations of CString, which keeps its
 * text in m_s as UTF-16 code units. Lengths and positions count those units, so a character above
 * U+FFFF takes two, and cutting by position can split it. The kv functions underneath do the case
 * mapping and conversion; broken input becomes U+FFFD instead of an error. Searches answer -1 when
 * nothing is found, and the editing methods change m_s in place.
 */
#include "platform/CString.h"

#include <QString>
#include <algorithm>

namespace kv {

char16_t UpperCase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    // Maps one unit to one unit, so the length of a string stays the same; a letter whose capital
    // form needs two, such as ß, is left as it is.
    return QChar(c).toUpper().unicode();
}
char16_t LowerCase(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    return QChar(c).toLower().unicode();
}
// Folding to lower case also decides the order in CompareNoCase: '_' (0x5F) sorts before every
// letter, since 'a' is 0x61.
char16_t FoldCase(char16_t c) { return LowerCase(c); }

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c;
        int n;
        if (b < 0x80) { c = b; n = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
        else { out += u'\uFFFD'; ++i; continue; }
        bool ok = i + n <= s.size();
        // Each continuation byte adds six bits. E2 82 AC starts with c = 2, goes to 0x82 and ends
        // as 0x20AC, the euro sign.
        for (int k = 1; ok && k < n; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms (an over-long "/" or NUL), encoded surrogates and values past
        // U+10FFFF are not characters: each is one replacement character.
        static const char32_t kMinOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the 0x80 minimum for two bytes, so both bytes together give
        // one U+FFFD.
        if (ok && (c < kMinOfLength[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))) {
            out += u'\uFFFD';
            i += n;
            continue;
        }
        // For a cut or broken sequence only the lead byte is skipped, so what follows is still
        // decoded: E2 41 gives U+FFFD and then 'A'.
        if (!ok) { out += u'\uFFFD'; ++i; continue; }
        if (c >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and
            // DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate joins with the low one after it, and the extra ++i steps over that
        // second unit. A surrogate without its partner becomes U+FFFD, so the result is valid
        // UTF-8 but does not convert back to the same units.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else { out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    }
    return out;
}

}  // namespace kv

CString CString::FromUtf8(std::string_view utf8) { return CString(kv::Utf8ToUtf16(utf8)); }
std::string CString::ToUtf8() const { return kv::Utf16ToUtf8(m_s); }

// Brings a comparison result down to -1, 0 or 1, as the library calls promise only its sign.
static int sign(int v) { return (v > 0) - (v < 0); }

// Null compares as an empty string. The order is by code unit, not by language.
int CString::Compare(const char16_t* s) const {
    std::u16string_view b = s ? s : u"";
    return sign(std::u16string_view(m_s).compare(b));
}

int CString::CompareNoCase(const char16_t* s) const {
    std::u16string_view b = s ? s : u"";
    size_t n = std::min(m_s.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = kv::FoldCase(m_s[i]), y = kv::FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When the common part is equal, the shorter string comes first.
    return m_s.size() == b.size() ? 0 : (m_s.size() < b.size() ? -1 : 1);
}

// Orders by the rules of the current locale, so unlike Compare the result can differ between
// systems.
int CString::Collate(const char16_t* s) const {
    return sign(QString::localeAwareCompare(QString::fromUtf16(m_s.data(), static_cast<qsizetype>(m_s.size())),
                                            QString::fromUtf16(s ? s : u"")));
}

int CString::Find(char16_t c, int start) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    auto p = m_s.find(c, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char16_t* sub, int start) const {
    if (!sub) return -1;
    if (start < 0) start = 0;
    // A start equal to the length is allowed here, unlike in the search for one character, because
    // an empty sub is found there.
    if (start > GetLength()) return -1;
    auto p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t c) const {
    auto p = m_s.rfind(c);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int n) const {
    if (n <= 0) return CString();
    return CString(m_s.substr(0, static_cast<size_t>(n)));
}
CString CString::Right(int n) const {
    if (n <= 0) return CString();
    // Without this, the subtraction below would wrap around for an n above the length and substr
    // would throw.
    if (n >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}
CString CString::Mid(int first) const {
    if (first < 0) first = 0;
    // substr throws for a start past the end, so that case is answered with an empty string first.
    if (first >= GetLength()) return CString();
    return CString(m_s.substr(static_cast<size_t>(first)));
}
CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count <= 0 || first >= GetLength()) return CString();
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
// Call it repeatedly with the same start variable until that turns -1. Runs of delimiters count as
// one, so no empty token is returned: "a,,b" gives "a" with start 2, then "b" with start 4, and
// the next call sets -1.
CString CString::Tokenize(const char16_t* delims, int& start) const {
    if (start < 0 || !delims) { start = -1; return CString(); }
    size_t b = m_s.find_first_not_of(delims, static_cast<size_t>(start));
    if (b == std::u16string::npos) { start = -1; return CString(); }
    size_t e = m_s.find_first_of(delims, b);
    if (e == std::u16string::npos) e = m_s.size();
    start = static_cast<int>(e < m_s.size() ? e + 1 : e);
    return CString(m_s.substr(b, e - b));
}

CString& CString::MakeUpper() { for (auto& c : m_s) c = kv::UpperCase(c); return *this; }
CString& CString::MakeLower() { for (auto& c : m_s) c = kv::LowerCase(c); return *this; }

int CString::Replace(char16_t from, char16_t to) {
    int n = 0;
    for (auto& c : m_s) if (c == from) { c = to; ++n; }
    return n;
}
int CString::Replace(const char16_t* from, const char16_t* to) {
    // An empty search text would match at every position without moving on, and the loop would not
    // end.
    if (!from || !*from) return 0;
    std::u16string_view f(from), t(to ? to : u"");
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t p = m_s.find(f, pos);
        if (p == std::u16string::npos) break;
        out.append(m_s, pos, p - pos);
        out.append(t);
        // The search goes on behind the match in the old text, so inserted text is not searched
        // again: replacing "aa" by "a" in "aaa" gives "aa" and returns 1.
        pos = p + f.size();
        ++n;
    }
    if (n) { out.append(m_s, pos); m_s.swap(out); }
    return n;
}
int CString::Remove(char16_t c) {
    auto before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
    return static_cast<int>(before - m_s.size());
}
// An index out of range is moved to the nearest end. The return value is the new length, not the
// position.
int CString::Insert(int index, char16_t c) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert(m_s.begin() + index, c);
    return GetLength();
}
int CString::Insert(int index, const char16_t* s) {
    index = std::clamp(index, 0, GetLength());
    if (s) m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}
int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // A count that reaches past the end removes just what is there.
    if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

static bool isSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x3000 || c == 0xA0; }

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && isSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}
CString& CString::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && isSpace(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}
CString& CString::TrimLeft(const char16_t* chars) {
    if (!chars) return *this;
    auto p = m_s.find_first_not_of(chars);
    // If every unit is in chars, nothing is left to keep and the whole string goes.
    m_s.erase(0, p == std::u16string::npos ? m_s.size() : p);
    return *this;
}
CString& CString::TrimRight(const char16_t* chars) {
    if (!chars) return *this;
    auto p = m_s.find_last_not_of(chars);
    m_s.resize(p == std::u16string::npos ? 0 : p + 1);
    return *this;
}
// Trimming the right end first leaves fewer units to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(const char16_t* chars) { return TrimRight(chars).TrimLeft(chars); }

// Gives direct access to m_s, grown with NULs to minLength but never shrunk. Those NULs count as
// text until ReleaseBuffer is called, and a later change of the string can make the pointer
// invalid.
char16_t* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}
void CString::ReleaseBuffer(int newLength) {
    // A negative length cuts at the first NUL: after GetBuffer(10) on an empty string and writing
    // "abc", the length becomes 3. A length above the current size is ignored, so this method does
    // not grow the text.
    if (newLength < 0) {
        auto p = m_s.find(u'\0');
        if (p != std::u16string::npos) m_s.resize(p);
    } else if (static_cast<size_t>(newLength) <= m_s.size()) {
        m_s.resize(static_cast<size_t>(newLength));
    }
}
