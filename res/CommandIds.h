#pragma once
// Command identifiers of the main window (menus, toolbar buttons), the
// resource ids of the family frames and the update hints of the main view.
// Kept below the window layers, so the menu templates, the settings sheets
// and the main window all see the same numbers.
#include "platform/Types.h"
#include "platform/gui/Frame.h"

constexpr UINT ID_COPY_DATA = 32771;
constexpr UINT ID_DELETE_DATA = 32772;
constexpr UINT ID_FILE_PREVIEW_CASE = 32773;
constexpr UINT ID_REPORT_CONFIG = 32774;
constexpr UINT ID_PATIENT_DATA = 32775;
constexpr UINT ID_REFERENCE_VALUES = 32776;
constexpr UINT ID_LANGUAGE = 32777;
constexpr UINT ID_FILE_PATH = 32778;
constexpr UINT ID_EXIT_PROGRAM = 32779;
constexpr UINT ID_WEARING = 32780;
constexpr UINT ID_HELP_DOCUMENT = 32781;
constexpr UINT ID_SWITCH_USER = 32784;
constexpr UINT ID_SLEEP_PERIOD = 32800;
constexpr UINT ID_UPLOAD = 32801;
constexpr UINT ID_LINK_WAY = 32806;
constexpr UINT ID_DOWNLOAD = 32812;
constexpr UINT ID_OPEN_DATA = 32901;
constexpr UINT ID_SHOW_TREND = 32902;
constexpr UINT ID_SHOW_SPO2_TREND = 32903;
constexpr UINT ID_EDIT_BP_DATA = 32904;
constexpr UINT ID_SHOW_HISTOGRAM = 32905;
constexpr UINT ID_SHOW_PIE = 32906;
constexpr UINT ID_SHOW_CORRELATION = 32907;
constexpr UINT ID_REPORT = 32908;
constexpr UINT ID_STATISTICS = 32909;
constexpr UINT ID_CONFIG_INFO = 32910;

// The framework's standard commands (those the GUI layer does not name).
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;

// The status bar's message pane.
constexpr UINT ID_INDICATOR_IDLE = 57345;

// Frame resources (menu, icon) by family.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_MAINFRAME_HV9 = 133;
constexpr UINT IDR_MAINFRAME_TQ7 = 166;
constexpr UINT IDR_MAINFRAME_R2X = 172;
constexpr UINT IDR_MAINFRAME_R2 = 190;
constexpr UINT IDR_MAINFRAME_R4 = 185;
constexpr UINT IDR_MAINFRAME_ZW42X = 243;

// Hint of CView::OnUpdate: the reference values (thresholds) changed, the main
// view redraws its band texts from the settings.
constexpr LPARAM HINT_REFERENCE_VALUES = 0x5256;
