// Template of the open-data dialog. Texts are fallbacks: the dialog sets its
// language texts on opening.
#include "platform/gui/Afx.h"
#include "platform/gui/Resource.h"

KV_DIALOG_TEMPLATE(OpenData, {134, "选择需要打开的文件", 420, 250, {
    {1006, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | CBS_SORT, "", 8, 8, 110, 80},
    {1039, kv::Ctl::ListBox, LBS_NOTIFY | LBS_SORT, "", 8, 26, 110, 150},
    {1107, kv::Ctl::Static, SS_LEFT, "当前路径 :", 126, 10, 50, 10},
    {1057, kv::Ctl::Edit, ES_READONLY | ES_AUTOHSCROLL, "", 178, 8, 234, 13},
    {1055, kv::Ctl::ListCtrl, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, "", 126, 26, 286, 150},
    {1122, kv::Ctl::Button, BS_GROUPBOX, "查询", 8, 182, 404, 38},
    {1194, kv::Ctl::Button, BS_AUTORADIOBUTTON | WS_GROUP, "名称", 16, 196, 50, 10},
    {1195, kv::Ctl::Button, BS_AUTORADIOBUTTON, "ID", 70, 196, 40, 10},
    {1196, kv::Ctl::Button, BS_AUTORADIOBUTTON, "开始时间", 114, 196, 60, 10},
    {1123, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 180, 194, 100, 13},
    {1121, kv::Ctl::DateTime, DTS_SHORTDATEFORMAT, "", 284, 194, 70, 13},
    {1117, kv::Ctl::Button, BS_PUSHBUTTON, "查询", 358, 193, 48, 14},
    {1054, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确认(&O)", 296, 228, 54, 14},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "取消(&C)", 358, 228, 54, 14},
}});
