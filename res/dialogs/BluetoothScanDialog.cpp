// Template of the Bluetooth device choice. Texts are fallbacks: the dialog
// sets its language texts on opening.
#include "platform/gui/Afx.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Resource.h"

KV_DIALOG_TEMPLATE(BluetoothScan, {215, "Bluetooth", 279, 214, {
    {1001, kv::Ctl::ListCtrl, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, "", 7, 7, 265, 155},
    {1002, kv::Ctl::Progress, 0, "", 7, 167, 265, 17},
    {1003, kv::Ctl::Button, BS_DEFPUSHBUTTON, "Scan", 30, 191, 57, 17},
    {1004, kv::Ctl::Button, BS_PUSHBUTTON, "Connect", 111, 191, 57, 17},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 190, 191, 57, 17},
}, 0, 10});
