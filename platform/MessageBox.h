#pragma once
// Message boxes with the platform's flags and results. The call goes to a
// replaceable handler: the GUI layer installs one that shows a real box on the
// UI thread; without it, the headless one answers: a test's script of
// expected boxes (kv::MessageBoxScript, platform/fakes) when one is installed.
// A box nobody expected is reported on stderr, recorded as unexpected and
// answered with its default button. Callable from any thread.
#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

// Buttons.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
// Modality.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Owner window handle; the headless layer ignores it.
using HWND = void*;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags);
// Caption: the application name (kv::SetAppName).
int AfxMessageBox(LPCWSTR text, UINT flags = MB_OK, UINT helpId = 0);

namespace kv {

struct MessageBoxCall {
    CString text;
    CString caption;
    UINT flags = MB_OK;
    HWND owner = nullptr;
};

using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

// Replaces the handler; an empty function restores the headless one. Returns the previous.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

void SetAppName(const CString& name);
CString AppName();

// The buttons a box of these flags shows, in order, and the one answered by Enter.
std::vector<int> MessageBoxButtons(UINT flags);
int MessageBoxDefaultResult(UINT flags);

// Who answers while no handler is installed: a test's script of expected
// boxes (platform/fakes/MessageBoxScript.h) installs itself here. Empty: the
// box gets its default button and is kept in the unscripted record below.
// Returns the previous one.
MessageBoxHandler SetHeadlessMessageBoxHandler(MessageBoxHandler handler);

// Boxes shown while no script was active (each one unexpected), and their reset.
std::vector<MessageBoxCall> UnscriptedMessageBoxes();
void ClearUnscriptedMessageBoxes();

}  // namespace kv
