// Menu bars of the main window, one per device family. The texts are the
// fallback texts; the frames replace them with the language texts.
#include "platform/gui/Resource.h"
#include "res/CommandIds.h"

namespace {
using Item = kv::MenuItemTemplate;

Item OpenData() { return {ID_OPEN_DATA, "打开数据(&O)"}; }
Item CopyData() { return {ID_COPY_DATA, "复制数据(&C)"}; }
Item DeleteData() { return {ID_DELETE_DATA, "删除数据(&D)"}; }
Item Separator() { return {0, ""}; }
Item DownloadMenu() {
    return {0, "下载(&D)", {{ID_FILE_PATH, "设定文件路径(&S)"}, {ID_DOWNLOAD, "开始下载(&D)"}}};
}
Item Upload() { return {ID_UPLOAD, "上传(&U)"}; }
Item Language() { return {ID_LANGUAGE, "语言(&L)"}; }
Item Report(bool withStatistics) {
    Item r{0, "报告(&R)", {{ID_REPORT, "报告(&R)"}, {ID_REPORT_CONFIG, "报告配置(&C)"},
                           {ID_FILE_PRINT_SETUP, "打印设置(&R)..."}}};
    if (withStatistics) r.items.push_back({ID_STATISTICS, "查看统计信息(&V)"});
    return r;
}
Item Edit(bool withSleep) {
    Item e{0, "编辑(&E)", {{ID_EDIT_BP_DATA, "血压数据(&B)"}, {ID_PATIENT_DATA, "病人数据(&P)"}}};
    if (withSleep) e.items.push_back({ID_SLEEP_PERIOD, "睡眠时间(&S)"});
    e.items.push_back({ID_REFERENCE_VALUES, "基准值"});
    return e;
}
Item Help(bool withWearing) {
    Item h{0, "帮助(&H)", {}};
    if (withWearing) h.items.push_back({ID_WEARING, "佩戴(&W)"});
    h.items.push_back({ID_HELP_DOCUMENT, "帮助文档(&D)"});
    h.items.push_back({ID_APP_ABOUT, "关于(&A)..."});
    return h;
}
Item FileMenu(UINT userCommand, const char* userText, const char* exitText) {
    return {0, "文件(&F)",
            {OpenData(), CopyData(), DeleteData(), Separator(), {userCommand, userText}, Separator(),
             {ID_EXIT_PROGRAM, exitText}}};
}

// Families with user switching (TQ7, R2X, R2; ZW42X without the wearing item).
kv::MenuTemplate UserFamilyMenu(UINT id, bool withWearing) {
    return {id,
            {FileMenu(ID_SWITCH_USER, "切换用户", "退出"), DownloadMenu(), Upload(), Report(true), Edit(true),
             Help(withWearing), Language()}};
}
}  // namespace

KV_MENU_TEMPLATE(MenuHV9, {IDR_MAINFRAME_HV9,
                           {FileMenu(ID_LINK_WAY, "设置连接方式", "退出(E)"), DownloadMenu(), Upload(), Report(true),
                            Edit(true), Language(), Help(true)}});
static const kv::TemplateRegistrar kv_menu_template_MenuTQ7{UserFamilyMenu(IDR_MAINFRAME_TQ7, true)};
static const kv::TemplateRegistrar kv_menu_template_MenuR2X{UserFamilyMenu(IDR_MAINFRAME_R2X, true)};
static const kv::TemplateRegistrar kv_menu_template_MenuR2{UserFamilyMenu(IDR_MAINFRAME_R2, true)};
static const kv::TemplateRegistrar kv_menu_template_MenuZW42X{UserFamilyMenu(IDR_MAINFRAME_ZW42X, false)};
KV_MENU_TEMPLATE(MenuR4, {IDR_MAINFRAME_R4,
                          {FileMenu(ID_LINK_WAY, "设置连接方式", "退出"), DownloadMenu(), Report(false),
                           Edit(false), Language(), Help(false)}});
KV_MENU_TEMPLATE(MenuStandard,
                 {IDR_MAINFRAME,
                  {{0, "文件(&F)",
                    {{ID_FILE_NEW, "新建(&N)\tCtrl+N"},
                     {ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
                     {ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
                     {ID_FILE_SAVE_AS, "另存为(&A)..."},
                     {0, ""},
                     {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
                     {ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
                     {ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
                     {0, ""},
                     {ID_FILE_MRU_FILE1, "最近文件", {}, true},
                     {0, ""},
                     {ID_APP_EXIT, "退出(&X)"}}},
                   {0, "编辑(&E)",
                    {{ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z"},
                     {0, ""},
                     {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
                     {ID_EDIT_COPY, "复制(&C)\tCtrl+C"},
                     {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"}}},
                   {0, "视图(&V)", {{ID_VIEW_TOOLBAR, "工具栏(&T)"}, {ID_VIEW_STATUS_BAR, "状态栏(&S)"}}},
                   {0, "帮助(&H)", {{ID_APP_ABOUT, "关于 Kvd(&A)..."}}}}});
