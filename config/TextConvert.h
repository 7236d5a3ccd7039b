#pragma once
// Conversions between the UTF-16 text of the user interface and 8-bit text in
// the ANSI code page (devices, report exchange files, CSV), and the folder of
// the running program.
#include <string>

#include "platform/CString.h"

class CTextConverter {
public:
    CTextConverter() = default;
    virtual ~CTextConverter() = default;
    // NUL-terminated wide text to ANSI; empty when nothing converts.
    std::string WideToAnsiString(const char16_t* text);
};

// The bytes of `text` as ANSI text.
CString AnsiToWide(const std::string& text);
// `length` bytes of ANSI text; a leading U+FEFF is dropped; empty when nothing converts.
CString MultiByteToWString(const char* text, int length);
// The text up to its first NUL, as ANSI.
std::string CStringToStdString(CString text);
// ANSI bytes of the text; empty when nothing converts or the conversion fails.
std::string WideStringToAnsi(CString text);
// The folder of the running program's file, without a trailing "/".
CString GetAppDirectory();
