/*
 * Gives the transfer code its texts, message boxes, local time and folder creation, mostly as thin
 * wrappers over platform calls. Both message boxes ask TransferCancelled before they open, so a
 * cancelled transfer unwinds without waiting for an answer. The functions keep no state of their
 * own; they read the cancel flag and the language and product name globals.
 */
#include "device/TransferUi.h"

#include "config/Build.h"
#include "config/Language.h"
#include "device/TransferCancel.h"
#include "platform/DateTime.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace kvdev {

CString Translate(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

void ShowTransferMessage(const CString& text) {
    if (TransferCancelled())
        return;
    MessageBoxW(nullptr, text, g_strProductName, MB_OK);
}

bool AskRetry(const CString& text) {
    if (TransferCancelled())
        return false;
    const int answer = MessageBoxW(nullptr, text, g_strProductName, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    // The flag is read again because a cancel can arrive while the box is open; Retry then still
    // counts as a refusal.
    return answer == IDRETRY && !TransferCancelled();
}

CString LocalTime::Format(const char16_t* fmt) const {
    CString out;
    for (const char16_t* p = fmt; *p; ++p) {
        // A percent sign at the very end is copied as it is. Without the p[1] test, ++p would land
        // on the terminator and the loop would run past the string.
        if (*p != u'%' || !p[1]) {
            out += *p;
            continue;
        }
        CString part;
        switch (*++p) {
        case u'y': part.Format(u"%02d", year % 100); break;
        case u'Y': part.Format(u"%04d", year); break;
        case u'm': part.Format(u"%02d", month); break;
        case u'd': part.Format(u"%02d", day); break;
        case u'H': part.Format(u"%02d", hour); break;
        case u'M': part.Format(u"%02d", minute); break;
        case u'S': part.Format(u"%02d", second); break;
        // An unknown code is kept with its percent sign, so "%%" stays "%%", unlike in strftime.
        default: part = CString(u'%') + *p; break;
        }
        out += part;
    }
    return out;
}

LocalTime Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    // The list is positional and must follow the member order of LocalTime.
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

bool MakeFoldersFor(const CString& filePath) {
    const int slash = filePath.ReverseFind(u'/');
    if (slash <= 0)
        return true;
    const CString folder = filePath.Left(slash);
    // Walks the prefixes that end before a slash, then the whole folder: "/a/b/c.txt" gives "/a"
    // and "/a/b". Starting at 1 skips the empty prefix before a leading slash. Folders made before
    // a failure stay.
    for (int i = 1; i <= folder.GetLength(); ++i) {
        if (i < folder.GetLength() && folder[i] != u'/')
            continue;
        const CString part = folder.Left(i);
        const DWORD attrs = GetFileAttributesW(part);
        if (attrs != INVALID_FILE_ATTRIBUTES) {
            if (!(attrs & FILE_ATTRIBUTE_DIRECTORY))
                return false;
            continue;
        }
        if (!CreateDirectoryW(part) && !(GetFileAttributesW(part) & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    // The result rests on this last look at the whole folder.
    const DWORD attrs = GetFileAttributesW(folder);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

void DebugOut(const CString& text) { OutputDebugStringW(text); }

}  // namespace kvdev
