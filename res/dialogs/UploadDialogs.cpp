// Templates of the dialogs that program a recorder: the upload-schedule dialog
// (177), its alarm-group variant (233), its measure-mode variant (268) and the
// upload-parameters dialog (179). Texts are fallbacks: the dialogs set their
// language texts on opening. The four hour labels frame the 24-hour dial the
// schedule dialogs paint between them.
#include "platform/gui/Afx.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Resource.h"

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kNumber = ES_NUMBER;
}  // namespace

// The patient rows, the time-period group and the dial, shared by 177 and 268.
#define KV_SCHEDULE_SIDE                                                        \
    {1034, kv::Ctl::Static, SS_LEFT, "Name", 12, 12, 66, 10},                   \
    {1036, kv::Ctl::Edit, 0, "", 82, 10, 112, 13},                              \
    {1035, kv::Ctl::Static, SS_LEFT, "ID", 12, 30, 66, 10},                     \
    {1001, kv::Ctl::Edit, 0, "", 82, 28, 112, 13},                              \
    {1037, kv::Ctl::Static, SS_LEFT, "Current time", 12, 48, 66, 10},           \
    {1004, kv::Ctl::Edit, WS_DISABLED, "", 82, 46, 112, 13},                    \
    {1039, kv::Ctl::Button, BS_GROUPBOX, "Time periods", 6, 66, 196, 150},      \
    {1040, kv::Ctl::Static, SS_LEFT, "Time", 82, 78, 54, 10},                   \
    {1042, kv::Ctl::Static, SS_LEFT, "Interval", 140, 78, 56, 10},              \
    {1041, kv::Ctl::Static, SS_LEFT, "Awake", 12, 94, 66, 10},                  \
    {1009, kv::Ctl::ComboBox, kList, "", 82, 92, 54, 150},                      \
    {1013, kv::Ctl::ComboBox, kList, "", 140, 92, 56, 150},                     \
    {1043, kv::Ctl::Static, SS_LEFT, "Asleep", 12, 112, 66, 10},                \
    {1010, kv::Ctl::ComboBox, kList, "", 82, 110, 54, 150},                     \
    {1014, kv::Ctl::ComboBox, kList, "", 140, 110, 56, 150},                    \
    {1044, kv::Ctl::Static, SS_LEFT, "Special start", 12, 130, 66, 10},         \
    {1011, kv::Ctl::ComboBox, kList, "", 82, 128, 54, 150},                     \
    {1015, kv::Ctl::ComboBox, kList, "", 140, 128, 56, 150},                    \
    {1045, kv::Ctl::Static, SS_LEFT, "Special end", 12, 148, 66, 10},           \
    {1012, kv::Ctl::ComboBox, kList, "", 82, 146, 54, 150},                     \
    {1046, kv::Ctl::Static, SS_LEFT, "Start key", 12, 170, 66, 10},             \
    {1008, kv::Ctl::ComboBox, kList, "", 82, 168, 54, 60},                      \
    {1099, kv::Ctl::Static, SS_LEFT, "Display", 12, 188, 66, 10},               \
    {1100, kv::Ctl::ComboBox, kList, "", 82, 186, 54, 60},                      \
    {1161, kv::Ctl::Static, SS_CENTER, "0:00", 255, 40, 24, 10},                \
    {1137, kv::Ctl::Static, SS_RIGHT, "18:00", 206, 120, 24, 10},               \
    {1162, kv::Ctl::Static, SS_LEFT, "6:00", 304, 120, 24, 10},                 \
    {1131, kv::Ctl::Static, SS_CENTER, "12:00", 255, 190, 24, 10}

KV_DIALOG_TEMPLATE(UploadSchedule, {177, "上传参数", 333, 260, {
    KV_SCHEDULE_SIDE,
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 96, 236, 56, 15},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 180, 236, 56, 15},
}});

KV_DIALOG_TEMPLATE(UploadScheduleR2, {268, "上传参数", 575, 262, {
    KV_SCHEDULE_SIDE,
    {1138, kv::Ctl::Static, SS_SUNKEN, "", 340, 6, 2, 250},
    {1176, kv::Ctl::Static, SS_LEFT, "Measuring mode", 350, 12, 86, 10},
    {1139, kv::Ctl::ComboBox, kList, "", 440, 10, 80, 60},
    {1184, kv::Ctl::Static, SS_LEFT, "Awake alarm", 350, 34, 86, 10},
    {1140, kv::Ctl::ComboBox, kList, "", 440, 32, 56, 60},
    {1192, kv::Ctl::Static, SS_LEFT, "Upper", 440, 50, 44, 10},
    {1193, kv::Ctl::Static, SS_LEFT, "Lower", 490, 50, 44, 10},
    {1187, kv::Ctl::Static, SS_LEFT, "Systolic", 350, 64, 86, 10},
    {1127, kv::Ctl::Edit, kNumber, "", 440, 62, 34, 13},
    {1141, kv::Ctl::Spin, kSpin, "", 474, 62, 10, 13},
    {1142, kv::Ctl::Edit, kNumber, "", 490, 62, 34, 13},
    {1144, kv::Ctl::Spin, kSpin, "", 524, 62, 10, 13},
    {1169, kv::Ctl::Static, SS_LEFT, "[40-270]", 538, 64, 34, 10},
    {1186, kv::Ctl::Static, SS_LEFT, "Diastolic", 350, 82, 86, 10},
    {1145, kv::Ctl::Edit, kNumber, "", 440, 80, 34, 13},
    {1146, kv::Ctl::Spin, kSpin, "", 474, 80, 10, 13},
    {1147, kv::Ctl::Edit, kNumber, "", 490, 80, 34, 13},
    {1148, kv::Ctl::Spin, kSpin, "", 524, 80, 10, 13},
    {1170, kv::Ctl::Static, SS_LEFT, "[10-215]", 538, 82, 34, 10},
    {1177, kv::Ctl::Static, SS_LEFT, "Mean", 350, 100, 86, 10},
    {1149, kv::Ctl::Edit, kNumber, "", 440, 98, 34, 13},
    {1150, kv::Ctl::Spin, kSpin, "", 474, 98, 10, 13},
    {1151, kv::Ctl::Edit, kNumber, "", 490, 98, 34, 13},
    {1152, kv::Ctl::Spin, kSpin, "", 524, 98, 10, 13},
    {1171, kv::Ctl::Static, SS_LEFT, "[20-235]", 538, 100, 34, 10},
    {1185, kv::Ctl::Static, SS_LEFT, "Asleep alarm", 350, 124, 86, 10},
    {1154, kv::Ctl::ComboBox, kList, "", 440, 122, 56, 60},
    {1190, kv::Ctl::Static, SS_LEFT, "Upper", 440, 140, 44, 10},
    {1191, kv::Ctl::Static, SS_LEFT, "Lower", 490, 140, 44, 10},
    {1188, kv::Ctl::Static, SS_LEFT, "Systolic", 350, 154, 86, 10},
    {1155, kv::Ctl::Edit, kNumber, "", 440, 152, 34, 13},
    {1158, kv::Ctl::Spin, kSpin, "", 474, 152, 10, 13},
    {1163, kv::Ctl::Edit, kNumber, "", 490, 152, 34, 13},
    {1167, kv::Ctl::Spin, kSpin, "", 524, 152, 10, 13},
    {1172, kv::Ctl::Static, SS_LEFT, "[40-270]", 538, 154, 34, 10},
    {1189, kv::Ctl::Static, SS_LEFT, "Diastolic", 350, 172, 86, 10},
    {1156, kv::Ctl::Edit, kNumber, "", 440, 170, 34, 13},
    {1160, kv::Ctl::Spin, kSpin, "", 474, 170, 10, 13},
    {1164, kv::Ctl::Edit, kNumber, "", 490, 170, 34, 13},
    {1168, kv::Ctl::Spin, kSpin, "", 524, 170, 10, 13},
    {1173, kv::Ctl::Static, SS_LEFT, "[10-215]", 538, 172, 34, 10},
    {1178, kv::Ctl::Static, SS_LEFT, "Mean", 350, 190, 86, 10},
    {1157, kv::Ctl::Edit, kNumber, "", 440, 188, 34, 13},
    {1159, kv::Ctl::Spin, kSpin, "", 474, 188, 10, 13},
    {1165, kv::Ctl::Edit, kNumber, "", 490, 188, 34, 13},
    {1166, kv::Ctl::Spin, kSpin, "", 524, 188, 10, 13},
    {1174, kv::Ctl::Static, SS_LEFT, "[20-235]", 538, 190, 34, 10},
    {1175, kv::Ctl::Button, BS_GROUPBOX, "", 346, 206, 224, 34},
    // Two lines: the label of the cuff pressure is the longest of the panel.
    {1181, kv::Ctl::Static, SS_LEFT, "Maximum cuff pressure", 352, 214, 86, 20},
    {1183, kv::Ctl::Edit, kNumber, "", 440, 217, 34, 13},
    {1182, kv::Ctl::Spin, kSpin, "", 474, 217, 10, 13},
    {1180, kv::Ctl::Static, SS_LEFT, "[200-280]", 490, 219, 44, 10},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 96, 238, 56, 15},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 180, 238, 56, 15},
}});

#undef KV_SCHEDULE_SIDE

KV_DIALOG_TEMPLATE(UploadScheduleHV9, {233, "Dialog", 399, 290, {
    {1034, kv::Ctl::Static, SS_LEFT, "Name", 12, 12, 66, 10},
    {1036, kv::Ctl::Edit, 0, "", 82, 10, 118, 13},
    {1035, kv::Ctl::Static, SS_LEFT, "ID", 12, 30, 66, 10},
    {1001, kv::Ctl::Edit, 0, "", 82, 28, 118, 13},
    {1037, kv::Ctl::Static, SS_LEFT, "Current time", 12, 48, 66, 10},
    {1004, kv::Ctl::Edit, WS_DISABLED, "", 82, 46, 118, 13},
    {1039, kv::Ctl::Button, BS_GROUPBOX, "Time periods", 6, 66, 200, 66},
    {1040, kv::Ctl::Static, SS_LEFT, "Time", 82, 78, 54, 10},
    {1042, kv::Ctl::Static, SS_LEFT, "Interval", 142, 78, 58, 10},
    {1041, kv::Ctl::Static, SS_LEFT, "Awake", 12, 94, 66, 10},
    {1009, kv::Ctl::ComboBox, kList, "", 82, 92, 56, 150},
    {1013, kv::Ctl::ComboBox, kList, "", 142, 92, 58, 150},
    {1043, kv::Ctl::Static, SS_LEFT, "Asleep", 12, 112, 66, 10},
    {1010, kv::Ctl::ComboBox, kList, "", 82, 110, 56, 150},
    {1014, kv::Ctl::ComboBox, kList, "", 142, 110, 58, 150},
    {1161, kv::Ctl::Static, SS_CENTER, "0:00", 292, 8, 24, 10},
    {1137, kv::Ctl::Static, SS_RIGHT, "18:00", 224, 72, 24, 10},
    {1162, kv::Ctl::Static, SS_LEFT, "6:00", 360, 72, 24, 10},
    {1131, kv::Ctl::Static, SS_CENTER, "12:00", 292, 130, 24, 10},
    {1138, kv::Ctl::Static, SS_SUNKEN, "", 6, 162, 387, 2},
    {1148, kv::Ctl::Static, SS_LEFT, "Awake alarm", 12, 174, 66, 10},
    {1016, kv::Ctl::ComboBox, kList, "", 82, 172, 56, 60},
    {1151, kv::Ctl::Static, SS_LEFT, "Upper", 82, 190, 44, 10},
    {1152, kv::Ctl::Static, SS_LEFT, "Lower", 128, 190, 44, 10},
    {1149, kv::Ctl::Static, SS_LEFT, "Systolic", 12, 206, 66, 10},
    {1002, kv::Ctl::Edit, kNumber, "", 82, 204, 32, 13},
    {1155, kv::Ctl::Spin, kSpin, "", 114, 204, 10, 13},
    {1005, kv::Ctl::Edit, kNumber, "", 128, 204, 32, 13},
    {1157, kv::Ctl::Spin, kSpin, "", 160, 204, 10, 13},
    {-1, kv::Ctl::Static, SS_LEFT, "[40-270]", 172, 206, 34, 10},
    {1150, kv::Ctl::Static, SS_LEFT, "Diastolic", 12, 224, 66, 10},
    {1159, kv::Ctl::Edit, kNumber, "", 82, 222, 32, 13},
    {1154, kv::Ctl::Spin, kSpin, "", 114, 222, 10, 13},
    {1003, kv::Ctl::Edit, kNumber, "", 128, 222, 32, 13},
    {1156, kv::Ctl::Spin, kSpin, "", 160, 222, 10, 13},
    {-1, kv::Ctl::Static, SS_LEFT, "[10-215]", 172, 224, 34, 10},
    {1165, kv::Ctl::Static, SS_LEFT, "Asleep alarm", 214, 174, 62, 10},
    {1017, kv::Ctl::ComboBox, kList, "", 278, 172, 54, 60},
    {1163, kv::Ctl::Static, SS_LEFT, "Upper", 278, 190, 44, 10},
    {1164, kv::Ctl::Static, SS_LEFT, "Lower", 320, 190, 40, 10},
    {1153, kv::Ctl::Static, SS_LEFT, "Systolic", 214, 206, 62, 10},
    {1007, kv::Ctl::Edit, kNumber, "", 278, 204, 30, 13},
    {1168, kv::Ctl::Spin, kSpin, "", 308, 204, 10, 13},
    {1019, kv::Ctl::Edit, kNumber, "", 320, 204, 30, 13},
    {1170, kv::Ctl::Spin, kSpin, "", 350, 204, 10, 13},
    {-1, kv::Ctl::Static, SS_LEFT, "[40-270]", 362, 206, 30, 10},
    {1160, kv::Ctl::Static, SS_LEFT, "Diastolic", 214, 224, 62, 10},
    {1166, kv::Ctl::Edit, kNumber, "", 278, 222, 30, 13},
    {1167, kv::Ctl::Spin, kSpin, "", 308, 222, 10, 13},
    {1018, kv::Ctl::Edit, kNumber, "", 320, 222, 30, 13},
    {1169, kv::Ctl::Spin, kSpin, "", 350, 222, 10, 13},
    {-1, kv::Ctl::Static, SS_LEFT, "[10-215]", 362, 224, 30, 10},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 120, 266, 56, 15},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 222, 266, 56, 15},
}});

KV_DIALOG_TEMPLATE(UploadParam, {179, "上传参数", 179, 121, {
    {1056, kv::Ctl::Static, SS_LEFT, "Name", 10, 14, 50, 10},
    {1157, kv::Ctl::Edit, 0, "", 64, 12, 106, 13},
    {1057, kv::Ctl::Static, SS_LEFT, "ID", 10, 34, 50, 10},
    {1158, kv::Ctl::Edit, 0, "", 64, 32, 106, 13},
    {1058, kv::Ctl::Static, SS_LEFT, "Current time", 10, 54, 50, 10},
    {1089, kv::Ctl::DateTime, DTS_SHORTDATEFORMAT | DTS_UPDOWN, "", 64, 52, 60, 13},
    {1160, kv::Ctl::DateTime, DTS_TIMEFORMAT, "", 126, 52, 44, 13},
    {kOk, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 28, 96, 56, 15},
    {kCancel, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 96, 96, 56, 15},
}});
