#pragma once
// The dialogs of other subsystems that the document's and the user dialog's
// commands open. Each subsystem hands its dialog in when it is linked in
// (SetDocDialogs), so that this layer needs none of their headers.
#include <functional>

#include "platform/CString.h"
#include "platform/Types.h"

struct DocDialogs {
    // The settings sheet on page 0 (case folder), 1 (report) or 2 (reference values); IDOK or IDCANCEL.
    std::function<INT_PTR(const CString& caption, int page)> configSheet;
    std::function<void()> copyCases;
    std::function<void()> deleteCases;
    std::function<void()> wearing;
};

// Replaces the entries that are set in `dialogs`; the others stay.
void SetDocDialogs(const DocDialogs& dialogs);
const DocDialogs& GetDocDialogs();

// Runs the settings sheet; IDCANCEL, after telling the user, when this build has none.
INT_PTR RunConfigSheet(const CString& caption, int page);
// Runs one of the other dialogs, or tells the user that this build has none.
void RunDocDialog(const std::function<void()>& dialog);
