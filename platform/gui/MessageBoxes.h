#pragma once
// Message boxes of the GUI. In the program the base's MessageBoxW /
// AfxMessageBox go to the handler installed here: the box runs on the UI
// thread while a calling worker waits. Tests keep the base's headless handler
// (kv::MessageBoxScript, platform/fakes) or install a kv::ModalDriver.
#include "platform/MessageBox.h"
#include "platform/gui/Afx.h"

namespace kv {
// Installs the Qt handler (the program's entry does).
void InstallGuiMessageBoxes();
// The real box, on the UI thread.
int QtMessageBox(const MessageBoxCall& call);
}  // namespace kv

inline int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    return MessageBoxW(owner, text, caption ? caption : kv::AppName().GetString(), type);
}
