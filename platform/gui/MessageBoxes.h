#pragma once
// Message boxes of the GUI: callable from any thread; the box itself always runs
// on the UI thread while the caller waits. Tests replace the answerer.
#include <functional>

#include "platform/gui/Afx.h"

constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_TOPMOST = 0x40000;

namespace kv {

struct MessageBoxCall {
    CString text;
    CString caption;
    UINT type = MB_OK;
};
using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;

// Replaces who answers message boxes (null: the real Qt box); returns the previous one.
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
// Shows a box and returns IDOK, IDYES, ... Safe from any thread.
int ShowMessageBox(const CString& text, const CString& caption, UINT type);
// The caption of boxes that name none: the application's name.
void SetMessageBoxCaption(const CString& caption);
CString MessageBoxCaption();
// The button a box answers when nobody can be asked (its default button).
int DefaultMessageBoxAnswer(UINT type);

}  // namespace kv

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
