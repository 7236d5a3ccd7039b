#include "platform/gui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <mutex>

#include "platform/gui/QtText.h"
#include "platform/gui/Wnd.h"

namespace {
std::mutex g_boxMutex;
kv::MessageBoxAnswerer g_answerer;
CString g_caption = u"Korveld";

struct ButtonSpec {
    QMessageBox::StandardButton qt;
    int id;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

int QtBox(const kv::MessageBoxCall& call) {
    QMessageBox box;
    box.setWindowTitle(kv::Q(call.caption));
    box.setText(kv::Q(call.text));
    switch (call.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const auto buttons = ButtonsOf(call.type);
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.qt;
    box.setStandardButtons(all);
    const size_t def = std::min<size_t>((call.type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[def].qt);
    const int r = box.exec();
    for (const auto& b : buttons)
        if (b.qt == r) return b.id;
    // Closed without a button: the box's cancel answer, if it has one.
    for (const auto& b : buttons)
        if (b.id == IDCANCEL || b.id == IDNO) return b.id;
    return buttons.front().id;
}
}  // namespace

namespace kv {

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    std::swap(g_answerer, answerer);
    return answerer;
}

int DefaultMessageBoxAnswer(UINT type) {
    const auto buttons = ButtonsOf(type);
    const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    return buttons[def].id;
}

int ShowMessageBox(const CString& text, const CString& caption, UINT type) {
    MessageBoxCall call{text, caption.IsEmpty() ? MessageBoxCaption() : caption, type};
    int result = DefaultMessageBoxAnswer(type);
    RunOnUiThread([&] {
        MessageBoxAnswerer answerer;
        {
            std::lock_guard<std::mutex> lock(g_boxMutex);
            answerer = g_answerer;
        }
        if (answerer) result = answerer(call);
        else if (qApp) result = QtBox(call);
    });
    return result;
}

void SetMessageBoxCaption(const CString& caption) {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_caption = caption;
}

CString MessageBoxCaption() {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    return g_caption;
}

}  // namespace kv

int MessageBox(HWND, LPCTSTR text, LPCTSTR caption, UINT type) {
    return kv::ShowMessageBox(CString(text), CString(caption), type);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return kv::ShowMessageBox(CString(text), CString(), type); }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return kv::ShowMessageBox(CString(text), CString(caption), type);
}
