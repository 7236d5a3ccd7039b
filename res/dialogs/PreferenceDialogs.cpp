// Templates of the about box and the user, connection-method and language
// dialogs. Texts are fallbacks: the dialogs set their language texts on opening.
#include "platform/gui/Resource.h"
#include "platform/gui/Afx.h"

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace

KV_DIALOG_TEMPLATE(AboutBox, {100, "About Korveld", 236, 92, {
    {1197, kv::Ctl::Static, SS_LEFT, "Korveld", 12, 10, 212, 10},
    {1127, kv::Ctl::Edit, ES_READONLY | ES_AUTOHSCROLL, "", 12, 26, 212, 13},
    {1055, kv::Ctl::Static, SS_LEFT, "", 12, 44, 212, 20},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 93, 70, 50, 14},
}});

KV_DIALOG_TEMPLATE(UserName, {157, "User", 200, 70, {
    {1083, kv::Ctl::ComboBox, CBS_DROPDOWN | CBS_AUTOHSCROLL, "", 12, 12, 176, 80},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 12, 44, 52, 14},
    {1016, kv::Ctl::Button, BS_PUSHBUTTON, "Delete", 74, 44, 52, 14},
    {1147, kv::Ctl::Button, BS_PUSHBUTTON, "Delete All", 136, 44, 52, 14},
}});

KV_DIALOG_TEMPLATE(SetLinkWay, {213, "Connection Method", 186, 96, {
    {1108, kv::Ctl::Button, BS_GROUPBOX, "Connection Method", 10, 6, 166, 46},
    {1105, kv::Ctl::Button, BS_AUTORADIOBUTTON | WS_GROUP, "USB", 22, 20, 140, 10},
    {1106, kv::Ctl::Button, BS_AUTORADIOBUTTON, "Bluetooth", 22, 34, 140, 10},
    {1107, kv::Ctl::Button, BS_AUTOCHECKBOX | WS_GROUP, "Do not ask again", 12, 58, 164, 10},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 36, 76, 50, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 100, 76, 50, 14},
}});

KV_DIALOG_TEMPLATE(SetLanguage, {144, "Language", 170, 64, {
    {1054, kv::Ctl::ComboBox, CBS_DROPDOWNLIST, "", 12, 12, 146, 80},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 28, 40, 50, 14},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 92, 40, 50, 14},
}});
