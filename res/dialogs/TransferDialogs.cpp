// Templates of the transfer-progress, device-status and user-slot dialogs.
// Texts are fallbacks: the dialogs set their language texts on opening.
#include "platform/gui/Afx.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Resource.h"

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace

KV_DIALOG_TEMPLATE(TransferProgress, {132, "Downloading", 220, 62, {
    {1000, kv::Ctl::Progress, 0, "", 10, 12, 200, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 85, 38, 50, 14},
}});

KV_DIALOG_TEMPLATE(DeviceStatus, {167, "Recorder", 180, 110, {
    {1033, kv::Ctl::Static, SS_LEFT, "Please choose", 10, 8, 160, 10},
    {1039, kv::Ctl::ListCtrl, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, "", 10, 22, 160, 56},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 30, 88, 50, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 100, 88, 50, 14},
}});

KV_DIALOG_TEMPLATE(ChooseUser, {183, "User", 160, 66, {
    {1195, kv::Ctl::ComboBox, CBS_DROPDOWNLIST, "", 10, 12, 140, 80},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 20, 42, 50, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 90, 42, 50, 14},
}});
