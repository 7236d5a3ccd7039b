// Templates of the case file dialogs (copy, delete, folder picker) and of the
// case information dialogs. Texts are fallbacks: the dialogs set their
// language texts on opening.
#include "platform/gui/Afx.h"
#include "platform/gui/Resource.h"

// Lays out the case dialogs as data: each template gives a dialog number, a title, a size and a
// list of controls with id, style, text and position. No behaviour lives here; the dialogs reach
// their controls through the ids, so changing one means changing the dialog code with it. Ids are
// unique only within a template: 1054 is a confirm button in DeleteCase but an edit field in
// PropPatient. Ids 1 and 2 are the standard Windows OK and Cancel. The order of entries is also
// the tab order.
KV_DIALOG_TEMPLATE(CopyCase, {154, "选择需要复制的文件", 420, 210, {
    {1006, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | CBS_SORT, "", 8, 8, 110, 80},
    {1039, kv::Ctl::ListBox, LBS_NOTIFY | LBS_SORT, "", 8, 26, 110, 150},
    {1107, kv::Ctl::Static, SS_LEFT, "当前路径:", 126, 10, 50, 10},
    {1057, kv::Ctl::Edit, ES_READONLY | ES_AUTOHSCROLL, "", 178, 8, 234, 13},
    {1055, kv::Ctl::ListCtrl, LVS_REPORT | LVS_SHOWSELALWAYS, "", 126, 26, 286, 150},
    {1063, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确认(&O)", 296, 188, 54, 14},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "取消(&C)", 358, 188, 54, 14},
}, 0, 10});

// Same layout as CopyCase, but the combo box is 1084 instead of 1006 and the confirm button 1054
// instead of 1063, so code for one does not fit the other unchanged. The file list lacks
// LVS_SINGLESEL, so several files can be selected. The combo box height of 80 includes its dropped
// list, which is why it may reach over the list box below.
KV_DIALOG_TEMPLATE(DeleteCase, {156, "选择需要删除的文件", 420, 210, {
    {1084, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | CBS_SORT, "", 8, 8, 110, 80},
    {1039, kv::Ctl::ListBox, LBS_NOTIFY | LBS_SORT, "", 8, 26, 110, 150},
    {1107, kv::Ctl::Static, SS_LEFT, "当前路径 :", 126, 10, 50, 10},
    {1057, kv::Ctl::Edit, ES_READONLY | ES_AUTOHSCROLL, "", 178, 8, 234, 13},
    {1055, kv::Ctl::ListCtrl, LVS_REPORT | LVS_SHOWSELALWAYS, "", 126, 26, 286, 150},
    {1054, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确认(&O)", 296, 188, 54, 14},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "取消(&C)", 358, 188, 54, 14},
}, 0, 10});

// The path uses id 1057 as in the copy and delete dialogs, but here it is a static text and not an
// edit field. The entry with id -1 is a sunken line one unit high that code does not need to find.
// LBS_SORT orders the folders itself, so an entry's position need not match the order of adding.
KV_DIALOG_TEMPLATE(SelectFolder, {155, "Dialog", 220, 200, {
    {1057, kv::Ctl::Static, SS_LEFT, "", 8, 8, 204, 10},
    {1006, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | CBS_SORT, "", 8, 22, 204, 80},
    {1039, kv::Ctl::ListBox, LBS_NOTIFY | LBS_SORT, "", 8, 40, 204, 122},
    {-1, kv::Ctl::Static, SS_SUNKEN, "", 8, 168, 204, 1},
    {1118, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确认(&O)", 96, 178, 54, 14},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "取消(&C)", 158, 178, 54, 14},
}, 0, 10});

// The combo boxes are 120 high in a dialog of 80 because the height counts the dropped list.
// Confirming sends 1054, not the standard OK id, so the dialog has to handle that id to take over
// the two times.
KV_DIALOG_TEMPLATE(SleepPeriod, {168, "Sleep Period", 170, 80, {
    {1012, kv::Ctl::Static, SS_LEFT, "Awake", 10, 12, 50, 10},
    {1072, kv::Ctl::ComboBox, CBS_DROPDOWNLIST, "", 70, 10, 80, 120},
    {1059, kv::Ctl::Static, SS_LEFT, "Asleep", 10, 32, 50, 10},
    {1066, kv::Ctl::ComboBox, CBS_DROPDOWNLIST, "", 70, 30, 80, 120},
    {1054, kv::Ctl::Button, BS_DEFPUSHBUTTON, "&Okay", 30, 58, 50, 14},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "&Cancel", 90, 58, 50, 14},
}});

// WS_HSCROLL keeps long lines in one piece instead of wrapping them. A read-only edit field,
// unlike a static text, still lets the user select and copy.
KV_DIALOG_TEMPLATE(ConfigInfo, {170, "配置信息", 240, 200, {
    {1049, kv::Ctl::Edit, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL, "", 8, 8, 224, 162},
    {1, kv::Ctl::Button, BS_DEFPUSHBUTTON, "&Okay", 95, 178, 50, 14},
}});

// The upper values form a grid of three rows and four columns with ids 1120 + 4 * row + column, so
// Asleep in the PR column is 1120 + 4 + 2 = 1126. The last cell breaks the pattern: it is 1047,
// not 1131. The load grid counts on from 1132 by three per row, but its asleep threshold is 1048
// instead of 1137, and its Total row has no threshold cell. A loop over the ids must treat these
// cells separately.
KV_DIALOG_TEMPLATE(Statistics, {182, "统计信息", 330, 190, {
    {1012, kv::Ctl::Static, SS_LEFT, "Awake", 10, 22, 50, 10},
    {1059, kv::Ctl::Static, SS_LEFT, "Asleep", 10, 36, 50, 10},
    {1064, kv::Ctl::Static, SS_LEFT, "Total", 10, 50, 50, 10},
    {1060, kv::Ctl::Static, SS_LEFT, "Count", 64, 8, 50, 10},
    {1061, kv::Ctl::Static, SS_LEFT, "BP[mmHg]", 118, 8, 60, 10},
    {1062, kv::Ctl::Static, SS_LEFT, "PR[bpm]", 182, 8, 60, 10},
    {1063, kv::Ctl::Static, SS_LEFT, "PP[mmHg]", 246, 8, 60, 10},
    {1120, kv::Ctl::Static, SS_LEFT, "", 64, 22, 50, 10},
    {1121, kv::Ctl::Static, SS_LEFT, "", 118, 22, 60, 10},
    {1122, kv::Ctl::Static, SS_LEFT, "", 182, 22, 60, 10},
    {1123, kv::Ctl::Static, SS_LEFT, "", 246, 22, 60, 10},
    {1124, kv::Ctl::Static, SS_LEFT, "", 64, 36, 50, 10},
    {1125, kv::Ctl::Static, SS_LEFT, "", 118, 36, 60, 10},
    {1126, kv::Ctl::Static, SS_LEFT, "", 182, 36, 60, 10},
    {1127, kv::Ctl::Static, SS_LEFT, "", 246, 36, 60, 10},
    {1128, kv::Ctl::Static, SS_LEFT, "", 64, 50, 50, 10},
    {1129, kv::Ctl::Static, SS_LEFT, "", 118, 50, 60, 10},
    {1130, kv::Ctl::Static, SS_LEFT, "", 182, 50, 60, 10},
    {1047, kv::Ctl::Static, SS_LEFT, "", 246, 50, 60, 10},
    {1065, kv::Ctl::Button, BS_GROUPBOX, "BP Load", 4, 70, 322, 90},
    {1066, kv::Ctl::Static, SS_LEFT, "Awake", 10, 100, 50, 10},
    {1067, kv::Ctl::Static, SS_LEFT, "Asleep", 10, 116, 50, 10},
    {1068, kv::Ctl::Static, SS_LEFT, "Total", 10, 132, 50, 10},
    {1069, kv::Ctl::Static, SS_LEFT, "Sys%", 64, 84, 60, 10},
    {1070, kv::Ctl::Static, SS_LEFT, "Dia%", 130, 84, 60, 10},
    {1071, kv::Ctl::Static, SS_LEFT, "Threshold", 196, 84, 80, 10},
    {1132, kv::Ctl::Static, SS_LEFT, "", 64, 100, 60, 10},
    {1133, kv::Ctl::Static, SS_LEFT, "", 130, 100, 60, 10},
    {1134, kv::Ctl::Static, SS_LEFT, "", 196, 100, 80, 10},
    {1135, kv::Ctl::Static, SS_LEFT, "", 64, 116, 60, 10},
    {1136, kv::Ctl::Static, SS_LEFT, "", 130, 116, 60, 10},
    {1048, kv::Ctl::Static, SS_LEFT, "", 196, 116, 80, 10},
    {1138, kv::Ctl::Static, SS_LEFT, "", 64, 132, 60, 10},
    {1139, kv::Ctl::Static, SS_LEFT, "", 130, 132, 60, 10},
    {1, kv::Ctl::Button, BS_DEFPUSHBUTTON, "&Okay", 140, 168, 50, 14},
}});

// Unlike the file lists above, this list allows only one selected row. The Cancel button ends at
// 425 + 54 = 479, flush with the list's right edge at 6 + 473, so widening one means moving the
// other.
KV_DIALOG_TEMPLATE(EditBPData, {159, "编辑血压数据", 485, 235, {
    {1049, kv::Ctl::ListCtrl, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, "", 6, 6, 473, 201},
    {1055, kv::Ctl::Button, BS_PUSHBUTTON, "导出(&C)", 6, 214, 54, 14},
    {1054, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确认(&O)", 363, 214, 54, 14},
    {2, kv::Ctl::Button, BS_PUSHBUTTON, "取消(&C)", 425, 214, 54, 14},
}});

// ES_WANTRETURN makes Enter start a new line in the text instead of pressing a button. The OK
// button measures one unit by one and takes up no visible room. The four Prop templates share the
// size 260 by 170.
KV_DIALOG_TEMPLATE(PropDiagnose, {160, "诊断信息", 260, 170, {
    {1073, kv::Ctl::RichEdit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, "", 8, 8, 244, 154},
    {1, kv::Ctl::Button, BS_PUSHBUTTON, "OK", 0, 0, 1, 1, 0, true},
}});

// Has no button of its own, so confirming must come from the window around it.
KV_DIALOG_TEMPLATE(PropMedications, {161, "目前用药情况", 260, 170, {
    {1074, kv::Ctl::RichEdit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, "", 8, 8, 244, 154},
}});

// UDS_AUTOBUDDY ties each spin control to the entry just before it, so a spin must directly follow
// its edit field; inserting a control between them would attach it to the wrong one.
// UDS_ALIGNRIGHT then places it at that field's right edge. ES_NUMBER limits typing to digits, and
// the age field goes without it. DTS_SHOWNONE lets the birth date stay empty.
KV_DIALOG_TEMPLATE(PropPatient, {162, "病人信息", 260, 170, {
    {1057, kv::Ctl::Static, SS_LEFT, "病人 ID", 8, 10, 50, 10},
    {1050, kv::Ctl::Edit, ES_NUMBER | ES_AUTOHSCROLL, "", 60, 8, 60, 12},
    {1023, kv::Ctl::Spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, "", 120, 8, 10, 12},
    {1072, kv::Ctl::Static, SS_LEFT, "病人姓名", 136, 10, 40, 10},
    {1051, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 178, 8, 74, 12},
    {1076, kv::Ctl::Static, SS_LEFT, "性别", 8, 26, 50, 10},
    {1022, kv::Ctl::ComboBox, CBS_DROPDOWNLIST, "", 60, 24, 70, 60},
    {1077, kv::Ctl::Static, SS_LEFT, "出生日期", 136, 26, 40, 10},
    {1018, kv::Ctl::DateTime, DTS_UPDOWN | DTS_SHOWNONE, "", 178, 24, 74, 12},
    {1078, kv::Ctl::Static, SS_LEFT, "身高(cm)", 8, 42, 50, 10},
    {1009, kv::Ctl::Edit, ES_NUMBER, "", 60, 40, 60, 12},
    {1024, kv::Ctl::Spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, "", 120, 40, 10, 12},
    {1079, kv::Ctl::Static, SS_LEFT, "体重(kg)", 136, 42, 40, 10},
    {1010, kv::Ctl::Edit, ES_NUMBER, "", 178, 40, 64, 12},
    {1025, kv::Ctl::Spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, "", 242, 40, 10, 12},
    {1080, kv::Ctl::Static, SS_LEFT, "年龄", 8, 58, 50, 10},
    {1011, kv::Ctl::Edit, 0, "", 60, 56, 60, 12},
    {1026, kv::Ctl::Spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, "", 120, 56, 10, 12},
    {1075, kv::Ctl::Static, SS_LEFT, "民族", 136, 58, 40, 10},
    {1006, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 178, 56, 74, 12},
    {1074, kv::Ctl::Static, SS_LEFT, "电话", 8, 74, 50, 10},
    {1053, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 60, 72, 70, 12},
    {1081, kv::Ctl::Static, SS_LEFT, "门诊号", 136, 74, 40, 10},
    {1054, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 178, 72, 74, 12},
    {1082, kv::Ctl::Static, SS_LEFT, "住院号", 8, 90, 50, 10},
    {1055, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 60, 88, 70, 12},
    {1083, kv::Ctl::Static, SS_LEFT, "床号", 136, 90, 40, 10},
    {1056, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 178, 88, 74, 12},
    {1084, kv::Ctl::Static, SS_LEFT, "科别", 8, 106, 50, 10},
    {1058, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 60, 104, 70, 12},
    {1085, kv::Ctl::Static, SS_LEFT, "电子邮箱", 136, 106, 40, 10},
    {1059, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 178, 104, 74, 12},
    {1073, kv::Ctl::Static, SS_LEFT, "地址", 8, 122, 50, 10},
    {1052, kv::Ctl::RichEdit, ES_MULTILINE, "", 60, 120, 192, 40},
}});

// Ids 1080 to 1082 are labels in PropPatient too, but with other texts, and 1075 to 1077 are
// labels there but input fields here. Texts must therefore be set on the right page.
KV_DIALOG_TEMPLATE(PropPhysician, {163, "医生信息", 260, 170, {
    {1080, kv::Ctl::Static, SS_LEFT, "助理医生", 8, 10, 50, 10},
    {1075, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 60, 8, 192, 12},
    {1081, kv::Ctl::Static, SS_LEFT, "主治医生", 8, 26, 50, 10},
    {1076, kv::Ctl::Edit, ES_AUTOHSCROLL, "", 60, 24, 192, 12},
    {1082, kv::Ctl::Static, SS_LEFT, "医生诊断", 8, 42, 50, 10},
    {1077, kv::Ctl::RichEdit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, "", 8, 54, 244, 108},
}});

// Two columns of equal height, each with its heading above. The notes are in a read-only edit
// field so that long text can scroll, which the static on the left cannot do.
KV_DIALOG_TEMPLATE(Wear, {146, "佩戴说明", 400, 220, {
    {1050, kv::Ctl::Static, SS_LEFT, "佩戴说明", 8, 6, 180, 10},
    {1180, kv::Ctl::Static, SS_LEFT, "", 8, 18, 180, 172, 0, true},
    {1051, kv::Ctl::Static, SS_LEFT, "注意事项", 196, 6, 196, 10},
    {1181, kv::Ctl::Edit, ES_MULTILINE | ES_READONLY | WS_VSCROLL, "", 196, 18, 196, 172},
    {1, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确定(&0)", 173, 198, 54, 14},
}});
