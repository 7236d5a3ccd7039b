#include "config/TextConvert.h"

#include <climits>
#include <new>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"

std::string CTextConverter::WideToAnsiString(const char16_t* text) {
    if (!text) return {};
    try {
        int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (n <= 0) return {};
        std::vector<char> bytes(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), n, nullptr, nullptr);
        bytes[static_cast<size_t>(n) - 1] = '\0';
        return std::string(bytes.data());
    } catch (const std::bad_alloc&) {
        return {};
    }
}

CString AnsiToWide(const std::string& text) {
    if (text.size() > INT_MAX) return CString();
    return MultiByteToWString(text.data(), static_cast<int>(text.size()));
}

CString MultiByteToWString(const char* text, int length) {
    if (!text || length == 0) return CString();
    try {
        int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
        if (n <= 0) return CString();
        std::vector<char16_t> wide(static_cast<size_t>(n) + 1, u'\0');
        MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), n);
        wide[static_cast<size_t>(n)] = u'\0';
        const char16_t* start = wide.data();
        if (*start == 0xFEFF) ++start;
        return CString(start);  // up to the first NUL
    } catch (const std::bad_alloc&) {
        return CString();
    }
}

std::string CStringToStdString(CString text) { return WideStringToAnsi(CString(text.GetString())); }

std::string WideStringToAnsi(CString text) {
    if (text.IsEmpty()) return {};
    try {
        int n = WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
        if (n <= 0) return {};
        std::vector<char> bytes(static_cast<size_t>(n) + 1, '\0');
        if (WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), bytes.data(), n + 1, nullptr, nullptr) <= 0)
            return {};
        return std::string(bytes.data());  // up to the first NUL
    } catch (const std::bad_alloc&) {
        return {};
    }
}

CString GetAppDirectory() {
    // Larger than the 260 units of the original: a longer install path must not
    // give a cut, wrong folder.
    std::vector<char16_t> buffer(4096, u'\0');
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size() - 1) return CString();  // none, or cut
    CString path(buffer.data(), static_cast<int>(n));
    int slash = path.ReverseFind(u'/');
    if (slash < 0) return CString();
    return path.Left(slash);
}
