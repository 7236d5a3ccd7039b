#pragma once
// What the transfer code (probe, ports, protocols, workers) needs of the rest
// of the program, in one place: language texts, the message boxes it shows
// from the worker thread, the clock for case names, and the folder service of
// the case writer.
#include "platform/CString.h"

namespace kvdev {

// Translation of a language key ("" when missing).
CString Translate(const char16_t* section, const char16_t* key);

// An OK message box with the product name as caption. Skipped once the
// transfer is cancelled: the user who pressed Cancel expects no further box.
void ShowTransferMessage(const CString& text);
// The retry-or-cancel question (exclamation icon). True for Retry. A cancel of
// the transfer answers it with Cancel.
bool AskRetry(const CString& text);

// Local date and time now, from the program's clock (fixed in tests).
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // strftime-like: %y %m %d %H %M %S only.
    CString Format(const char16_t* fmt) const;
};
LocalTime Now();

// Creates the missing folders above a file path. False when they cannot be made.
bool MakeFoldersFor(const CString& filePath);
// Debugger output.
void DebugOut(const CString& text);

}  // namespace kvdev
