#pragma once
// Message boxes with the platform's flags and results. The call goes to a
// replaceable handler: the GUI layer installs one that shows a real box on the
// UI thread; without it, the headless handler answers from the active
// kv::MessageBoxScript and records every box. A box nobody expected is
// reported on stderr, recorded as unexpected and answered with its default
// button. Callable from any thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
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

// The expected boxes of a test, in order. While one exists it is the active
// script of the headless handler (the newest one wins; destroying it restores
// the one before). Each expected box is answered with its given result, which
// must be one of the box's buttons; a box whose text does not contain the
// expected fragment, or one beyond the script, is unexpected.
class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    MessageBoxScript& Expect(int answer, const CString& textContains = CString());

    std::vector<MessageBoxCall> Calls() const;       // every box, in order
    std::vector<MessageBoxCall> Unexpected() const;  // boxes that broke the script
    std::size_t Remaining() const;                   // expected boxes not shown yet
    // Empty when every expected box came and none other; otherwise what went wrong.
    CString Problems() const;
    // Waits until at least n boxes were shown; false on timeout.
    bool WaitForCalls(std::size_t n, int timeoutMs) const;

    int Answer(const MessageBoxCall& call);  // used by the headless handler

private:
    struct Expectation {
        int answer;
        CString textContains;
    };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::deque<Expectation> m_expected;
    std::vector<MessageBoxCall> m_calls;
    std::vector<MessageBoxCall> m_unexpected;
    std::vector<CString> m_problems;
    MessageBoxScript* m_previous = nullptr;
};

// Boxes shown while no script was active (each one unexpected), and their reset.
std::vector<MessageBoxCall> UnscriptedMessageBoxes();
void ClearUnscriptedMessageBoxes();

}  // namespace kv
