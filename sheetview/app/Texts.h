#pragma once
// The report program's texts in the user's language: section "Report" of the
// program's language file named by Cnf.start, with English fallbacks.
#include <QString>

namespace sheetview {

// Loads the language named in <appDir>/Cnf.start ("English" when none).
// Qt's own dialogs (print, files) follow it.
void LoadTexts(const QString& appDir);
// The text of `key`, or the fallback when the language file lacks it.
QString Text(const char* key, const char* fallback);
// The same from another section of the language file.
QString Text(const char16_t* section, const char* key, const char* fallback);

}  // namespace sheetview
