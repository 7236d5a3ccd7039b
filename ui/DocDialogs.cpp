/*
 * Keeps one table of dialog callbacks that other subsystems fill in, and runs an entry on request
 * or tells the user that it is not available.
 */
#include "ui/DocDialogs.h"

#include "config/Build.h"
#include "config/Language.h"
#include "platform/MessageBox.h"

namespace {
// Built on first use, so a subsystem may register during static initialization, whatever the order
// of the source files.
DocDialogs& Registry() {
    static DocDialogs d;
    return d;
}
}  // namespace

void SetDocDialogs(const DocDialogs& dialogs) {
    DocDialogs& r = Registry();
    // An empty entry is skipped, so several subsystems can each register their own part.
    if (dialogs.configSheet) r.configSheet = dialogs.configSheet;
    if (dialogs.copyCases) r.copyCases = dialogs.copyCases;
    if (dialogs.deleteCases) r.deleteCases = dialogs.deleteCases;
    if (dialogs.wearing) r.wearing = dialogs.wearing;
}

const DocDialogs& GetDocDialogs() { return Registry(); }

namespace {
void TellNotAvailable() {
    MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_NOT_AVAILABLE"), g_strProductName, MB_OK);
}
}  // namespace

INT_PTR RunConfigSheet(const CString& caption, int page) {
    if (Registry().configSheet) return Registry().configSheet(caption, page);
    TellNotAvailable();
    return IDCANCEL;
}

void RunDocDialog(const std::function<void()>& dialog) {
    if (dialog) dialog();
    else TellNotAvailable();
}
