/*
 * Answers modal windows from a queue of scripted expectations. The Expect methods append to the
 * queue; RunModal, AnswerBox and AnswerFileDialog each take the front entry, compare its kind and
 * details with what was opened, and run its script or return its stored answer. Mismatches go to
 * the failure callback and still yield a result, so the calling code carries on. The free
 * functions at the end act on windows the way a script needs: timers, clicks, typing and
 * rendering.
 */
#include "platform/gui/ModalDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QWidget>
#include <atomic>

#include "platform/gui/QtText.h"

namespace kv {

namespace {
std::atomic<ModalDriver*> g_driver{nullptr};
std::string Utf8(const CString& s) { return s.ToUtf8(); }
}  // namespace

ModalDriver::ModalDriver(Failure onFailure) : m_fail(std::move(onFailure)) {
    EnsureApplication();
    // The former driver and handler are kept so that drivers can nest; the newest one answers.
    m_previous = g_driver.exchange(this);
    // Boxes are answered on the UI thread, as the real ones are shown there.
    m_previousHandler = SetMessageBoxHandler([this](const MessageBoxCall& call) {
        int result = MessageBoxDefaultResult(call.flags);
        RunOnUiThread([&] { result = AnswerBox(call); });
        return result;
    });
}

// Nested drivers must be destroyed in reverse order of creation, since each puts back the driver
// and handler it found. The failure callback runs here with m_mutex held, so it must not call
// Pending, BoxTexts or an Expect method on this driver.
ModalDriver::~ModalDriver() {
    SetMessageBoxHandler(m_previousHandler);
    g_driver.store(m_previous);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Exp& e : m_queue) Fail("expected but never shown: " + Describe(e));
}

ModalDriver* ModalDriver::Current() { return g_driver.load(); }

void ModalDriver::ExpectDialog(UINT templateId, DialogScript script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(DialogExp{templateId, false, std::move(script)});
}

void ModalDriver::ExpectSheet(DialogScript script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(DialogExp{0, true, std::move(script)});
}

void ModalDriver::ExpectMessageBox(const CString& text, int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null script marks an entry that is matched by text; AnswerBox tests for it.
    m_queue.push_back(BoxExp{text, answer, nullptr});
}

void ModalDriver::ExpectMessageBox(BoxScript script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(BoxExp{CString(), 0, std::move(script)});
}

void ModalDriver::ExpectFileDialog(const CString& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(FileExp{path, nullptr});
}

void ModalDriver::ExpectFileDialog(FileScript script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(FileExp{CString(), std::move(script)});
}

size_t ModalDriver::Pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

std::vector<CString> ModalDriver::BoxTexts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

// Takes the front entry whether or not it will match, so a mismatch uses up an expectation. The
// lock ends on return, before any script runs, which lets a script queue more expectations or open
// another modal window.
bool ModalDriver::PopFront(Exp& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) return false;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

std::string ModalDriver::Describe(const Exp& e) {
    if (auto* d = std::get_if<DialogExp>(&e)) return d->sheet ? std::string("a property sheet") : "dialog " + std::to_string(d->id);
    if (auto* b = std::get_if<BoxExp>(&e)) return b->script ? std::string("a message box") : "message box \"" + Utf8(b->text) + "\"";
    return "a file dialog";
}

void ModalDriver::Fail(const std::string& message) const {
    if (m_fail) m_fail(message);
}

INT_PTR ModalDriver::RunModal(CDialog& dlg, bool isSheet) {
    const std::string what = (isSheet ? std::string("property sheet \"") : "dialog " + std::to_string(dlg.GetTemplateId()) + " \"") +
                             Utf8(dlg.GetWindowText()) + "\"";
    Exp e;
    if (!PopFront(e)) {
        Fail("unexpected " + what);
        return IDCANCEL;
    }
    auto* d = std::get_if<DialogExp>(&e);
    // With 130 queued, dialog 131 is refused, while a queued 0 accepts either. Sheets are compared
    // by kind alone. A refused dialog is cancelled before InitDialogNow, so it is not initialised
    // here.
    if (!d || d->sheet != isSheet || (!isSheet && d->id != 0 && d->id != dlg.GetTemplateId())) {
        Fail("unexpected " + what + " (expected " + Describe(e) + ")");
        return IDCANCEL;
    }
    dlg.InitDialogNow();
    // Initialisation may already have ended the dialog; its script is then skipped and the result
    // it set is returned.
    if (!dlg.IsEnded() && d->script) d->script(dlg);
    if (!dlg.IsEnded()) {
        Fail(what + " still open after its script");
        // Forces an end so that GetModalResult has a result to give after the failure is reported.
        dlg.EndDialog(IDCANCEL);
    }
    return dlg.GetModalResult();
}

int ModalDriver::AnswerBox(const MessageBoxCall& call) {
    {
        // Recorded before matching, so BoxTexts also lists boxes that nothing expected.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes.push_back(call.text);
    }
    Exp e;
    const int fallback = MessageBoxDefaultResult(call.flags);
    if (!PopFront(e)) {
        Fail("unexpected message box \"" + Utf8(call.text) + "\"");
        return fallback;
    }
    auto* b = std::get_if<BoxExp>(&e);
    if (!b) {
        Fail("unexpected message box \"" + Utf8(call.text) + "\" (expected " + Describe(e) + ")");
        return fallback;
    }
    // A script takes over completely: its return value is the answer and the text is not compared.
    if (b->script) return b->script(call);
    // A wrong text is reported, but the queued answer is still given, unlike a wrong kind of
    // entry, which gets the box's default.
    if (b->text != call.text) Fail("message box \"" + Utf8(call.text) + "\" where \"" + Utf8(b->text) + "\" was expected");
    return b->answer;
}

INT_PTR ModalDriver::AnswerFileDialog(CFileDialog& dlg) {
    Exp e;
    if (!PopFront(e)) {
        Fail("unexpected file dialog");
        return IDCANCEL;
    }
    auto* f = std::get_if<FileExp>(&e);
    if (!f) {
        Fail("unexpected file dialog (expected " + Describe(e) + ")");
        return IDCANCEL;
    }
    if (f->script) return f->script(dlg);
    if (f->path.IsEmpty()) return IDCANCEL;
    dlg.SetPathName(f->path);
    return IDOK;
}

// Must run on the UI thread, because boxes raised by workers reach AnswerBox through the events
// handled here. The condition is tested before the clock, so one that already holds succeeds even
// with a timeout of 0. The clock is read only between passes, so a slow handler can overrun the
// limit.
bool ModalDriver::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

bool FireTimer(CWnd* wnd, UINT_PTR id) {
    if (!wnd || !wnd->HasTimer(id)) return false;
    // Sent rather than posted, so the timer's handler has finished when this returns.
    wnd->SendMessage(WM_TIMER, id, 0);
    return true;
}

bool RenderToPng(CWnd* wnd, const CString& path) {
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    if (!w) return false;
    w->ensurePolished();
    // grab() paints the widget into a pixmap without needing it on screen.
    const QPixmap p = w->grab();
    return !p.isNull() && p.save(Q(path), "PNG");
}

bool ClickDlgButton(CWnd* dlg, int id) {
    // The cast also rejects an id that belongs to a control other than a button.
    auto* b = dlg ? dynamic_cast<CButton*>(dlg->GetDlgItem(id)) : nullptr;
    if (!b || !b->IsWindowEnabled()) return false;
    b->Click();
    return true;
}

bool TypeDlgItemText(CWnd* dlg, int id, const CString& text) {
    CWnd* c = dlg ? dlg->GetDlgItem(id) : nullptr;
    if (!c || !c->IsWindowEnabled()) return false;
    QWidget* w = c->GetQWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->isReadOnly()) return false;
        // Typing goes through the edit's limits and number filter.
        // Typed one character at a time, so the edit's limit and number
        // filter act as they do on keys.
        e->selectAll();
        e->del();
        // With a digits-only validator, "12a" inserted whole would be refused entirely; by single
        // characters, 1 and 2 stay and only the a is dropped.
        for (QChar ch : Q(text)) e->insert(QString(ch));
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly()) {
        p->selectAll();
        // Replaces the selected old text; "a\r\nb" goes in as the two lines a and b.
        p->insertPlainText(Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly()) {
        t->selectAll();
        t->insertPlainText(Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return true;
    }
    c->SetWindowText(text);
    return true;
}

}  // namespace kv
