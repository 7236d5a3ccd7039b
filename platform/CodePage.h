#pragma once
// Conversions between UTF-16 and 8-bit text in a code page, shaped like the
// platform calls the program was written against: counts are returned, a null
// or zero-sized output buffer asks for the size, a length of -1 means the input
// is NUL-terminated (and the NUL is converted and counted too). Characters that
// the target code page cannot hold become "?" (or the given default char);
// undecodable input bytes become U+FFFD. Neither is an error.
#include "platform/Types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;

// Returns the number of UTF-16 units written (or needed when cchWideChar is 0);
// 0 on failure: unknown code page, null input, or an output buffer too small.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int cbMultiByte,
                        char16_t* dst, int cchWideChar);

// Returns the number of bytes written (or needed when cbMultiByte is 0); 0 on
// failure. defaultChar (single byte, may be null) replaces unmappable characters;
// *usedDefaultChar (may be null) tells whether that happened. Both must be null
// for CP_UTF8, as the original call demands.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int cchWideChar,
                        char* dst, int cbMultiByte, const char* defaultChar, BOOL* usedDefaultChar);

namespace kv {
// The code page CP_ACP stands for. The default comes from the locale of the
// environment (LC_ALL, LC_CTYPE, LANG in that order of precedence) unless
// KORVELD_CODEPAGE holds a number; SetAnsiCodePage overrides both.
UINT GetAnsiCodePage();
void SetAnsiCodePage(UINT codePage);
// The code page the original platform uses for a POSIX locale name such as
// "zh_CN.UTF-8": zh_CN 936, zh_TW/zh_HK 950, ja 932, ko 949, anything else 1252.
UINT AnsiCodePageForLocale(const char* locale);
// Whether a code page can be converted at all here.
bool IsValidCodePage(UINT codePage);
}  // namespace kv
