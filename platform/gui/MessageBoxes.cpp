/*
 * Turns a message box request into a QMessageBox and turns the button pressed back into an ID
 * value. InstallGuiMessageBoxes registers a handler that moves to the UI thread, where a current
 * ModalDriver answers in place of the box and QtMessageBox runs otherwise. The buttons and the
 * default come from the call's flags through MessageBoxButtons and MessageBoxDefaultResult.
 */
#include "platform/gui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/Dialog.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Wnd.h"

namespace {

QMessageBox::StandardButton QtButton(int id) {
    switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    // NoButton is zero, so an id without a Qt counterpart adds nothing to the button set.
    default: return QMessageBox::NoButton;
    }
}

}  // namespace

namespace kv {

int QtMessageBox(const MessageBoxCall& call) {
    QMessageBox box;
    box.setWindowTitle(Q(call.caption));
    box.setText(Q(call.text));
    switch (call.flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const std::vector<int> buttons = MessageBoxButtons(call.flags);
    QMessageBox::StandardButtons all;
    for (int b : buttons) all |= QtButton(b);
    box.setStandardButtons(all);
    box.setDefaultButton(QtButton(MessageBoxDefaultResult(call.flags)));
    // The buttons speak the program's language when it has a word for them.
    for (int b : buttons) {
        static const struct { int id; const char16_t* key; } kKeys[] = {
            {IDOK, u"AFX_IDS_OK"}, {IDCANCEL, u"AFX_IDS_CANCEL"}, {IDABORT, u"AFX_IDS_ABORT"}, {IDRETRY, u"AFX_IDS_RETRY"},
            {IDIGNORE, u"AFX_IDS_IGNORE"}, {IDYES, u"AFX_IDS_YES"}, {IDNO, u"AFX_IDS_NO"}};
        for (const auto& k : kKeys) {
            if (k.id != b) continue;
            // An empty lookup leaves Qt's own label in place. Only the label changes, so the value
            // exec() returns still maps back to the id.
            const CString text = LookupFrameworkText(k.key);
            if (QAbstractButton* button = box.button(QtButton(b)); button && !text.IsEmpty()) button->setText(Q(text));
        }
    }
    const int r = box.exec();
    for (int b : buttons)
        if (QtButton(b) == r) return b;
    // Closed without a button: the box's cancel answer when it has one.
    for (int b : buttons)
        if (b == IDCANCEL) return b;
    return buttons.empty() ? IDOK : buttons.front();
}

void InstallGuiMessageBoxes() {
    // A repeated call must not replace a handler set since the first, such as the one a
    // ModalDriver puts in.
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetMessageBoxHandler([](const MessageBoxCall& call) {
        // This result stands when there is neither a driver nor a QApplication.
        int result = MessageBoxDefaultResult(call.flags);
        // The lambda fills a local by reference, which relies on RunOnUiThread returning only
        // after the lambda has run.
        RunOnUiThread([&] {
            if (ModalDriver* d = ModalDriver::Current()) result = d->AnswerBox(call);
            else if (qApp) result = QtMessageBox(call);
        });
        return result;
    });
}

}  // namespace kv

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return MessageBoxW(m_hWnd, text, caption ? caption : kv::AppName().GetString(), type);
}
