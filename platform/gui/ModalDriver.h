#pragma once
// The test driver. While a ModalDriver exists, every modal dialog, property
// sheet, message box and file dialog asks it instead of a person: each is
// matched against the next expectation in order. A dialog's window is built
// and its OnInitDialog runs, then the expectation's script acts on it (sets
// controls, clicks buttons so that their handlers run) and the result comes
// back without an event loop. Anything unexpected, a script that leaves its
// dialog open, or expectations left over at the end are reported as failures
// with the texts involved. Timers do not run by themselves: FireTimer delivers
// them.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <variant>

#include "platform/gui/Dialog.h"
#include "platform/gui/MessageBoxes.h"

namespace kv {

class ModalDriver {
public:
    using Failure = std::function<void(const std::string&)>;
    using DialogScript = std::function<void(CDialog&)>;
    using BoxScript = std::function<int(const MessageBoxCall&)>;
    using FileScript = std::function<INT_PTR(CFileDialog&)>;

    explicit ModalDriver(Failure onFailure);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    static ModalDriver* Current();

    // A dialog with this template id (0 matches any dialog).
    void ExpectDialog(UINT templateId, DialogScript script);
    // A property sheet (the script receives it as its CDialog).
    void ExpectSheet(DialogScript script);
    // A message box with exactly this text, answered with `answer`.
    void ExpectMessageBox(const CString& text, int answer = IDOK);
    void ExpectMessageBox(BoxScript script);
    // A file dialog: OK with this path, or (empty path) cancelled.
    void ExpectFileDialog(const CString& path);
    void ExpectFileDialog(FileScript script);

    // Processes queued messages until `done` holds (false after the timeout);
    // worker threads' message boxes are answered meanwhile.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    size_t Pending() const;
    // Every message box text shown so far, in order.
    std::vector<CString> BoxTexts() const;

    // Called by the layer.
    INT_PTR RunModal(CDialog& dlg, bool isSheet);
    int AnswerBox(const MessageBoxCall& call);
    INT_PTR AnswerFileDialog(CFileDialog& dlg);
    void Fail(const std::string& message) const;

private:
    struct DialogExp { UINT id; bool sheet; DialogScript script; };
    struct BoxExp { CString text; int answer; BoxScript script; };
    struct FileExp { CString path; FileScript script; };
    using Exp = std::variant<DialogExp, BoxExp, FileExp>;

    bool PopFront(Exp& out);
    static std::string Describe(const Exp& e);

    Failure m_fail;
    mutable std::mutex m_mutex;
    std::deque<Exp> m_queue;
    std::vector<CString> m_boxes;
    MessageBoxHandler m_previousHandler;
    ModalDriver* m_previous = nullptr;
};

// Delivers a timer the window has set (false when it has none with that id).
bool FireTimer(CWnd* wnd, UINT_PTR id);
// Renders the window as it would show into a PNG file.
bool RenderToPng(CWnd* wnd, const CString& path);
// Clicks a dialog's button as a user would; false when missing or disabled.
bool ClickDlgButton(CWnd* dlg, int id);
// Types a text into a dialog's edit as a user would (EN_CHANGE follows).
bool TypeDlgItemText(CWnd* dlg, int id, const CString& text);

}  // namespace kv
