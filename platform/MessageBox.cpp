/*
 * Routes a message box to whoever can answer it. MessageBoxW packs its arguments into a
 * MessageBoxCall and hands it to the installed handler, or to Headless when there is none.
 * Headless asks the scripted handler or, failing that, reports and records the box and picks its
 * default button. The handlers, name and record are shared between threads under g_mutex.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;  // handlers, app name, unscripted record
kv::MessageBoxHandler g_handler;
kv::MessageBoxHandler g_headless;
CString g_appName(u"Korveld");
std::vector<kv::MessageBoxCall> g_unscripted;

void Complain(const char* why, const kv::MessageBoxCall& call) {
    std::fprintf(stderr, "UNEXPECTED MESSAGE BOX (%s): [%s] %s (flags 0x%X)\n", why, call.caption.ToUtf8().c_str(),
                 call.text.ToUtf8().c_str(), call.flags);
    std::fflush(stderr);
}

int Headless(const kv::MessageBoxCall& call) {
    kv::MessageBoxHandler headless;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        headless = g_headless;
        if (!headless) {
            // Recorded and reported under one lock, so the record and stderr list boxes in the
            // same order.
            g_unscripted.push_back(call);
            Complain("no script", call);
            return kv::MessageBoxDefaultResult(call.flags);
        }
    }
    // Called on a copy after the lock is released: the mutex is not recursive, and a handler may
    // itself call functions that take it.
    return headless(call);
}

}  // namespace

namespace kv {

std::vector<int> MessageBoxButtons(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int MessageBoxDefaultResult(UINT flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    // The default-button bits give an index. MB_YESNO | MB_DEFBUTTON2 is 0x104, so index 1 and
    // IDNO; MB_OKCANCEL with MB_DEFBUTTON3 gives 2, past the end, and falls back to IDOK.
    size_t index = (flags & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

MessageBoxHandler SetHeadlessMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler previous = std::move(g_headless);
    g_headless = std::move(handler);
    return previous;
}

void SetAppName(const CString& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_appName = name;
}

CString AppName() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_appName;
}

std::vector<MessageBoxCall> UnscriptedMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_unscripted;
}

void ClearUnscriptedMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_unscripted.clear();
}

}  // namespace kv

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags) {
    kv::MessageBoxCall call;
    call.text = text ? text : u"";
    // A missing caption shows the platform's generic one.
    call.caption = caption ? CString(caption) : CString(u"Error");
    call.flags = flags;
    call.owner = owner;
    kv::MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied for the same reason as in Headless.
        handler = g_handler;
    }
    return handler ? handler(call) : Headless(call);
}

int AfxMessageBox(LPCWSTR text, UINT flags, UINT) {
    return MessageBoxW(nullptr, text, kv::AppName(), flags);
}
