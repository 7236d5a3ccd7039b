// Shows one upload dialog on the display as a given family, recorder and
// language would see it, for looking at the layouts without a recorder:
//   upload_dialog_viewer DIALOG FAMILY DEVICECODE VERSION LANGUAGE
// DIALOG is 177, 179, 233 or 268; LANGUAGE a file name of the built Language folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "device/DeviceIdentity.h"
#include "device/upload/UploadDialogs.h"
#include "platform/gui/App.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s DIALOG FAMILY DEVICECODE VERSION LANGUAGE\n", argv[0]);
        return 2;
    }
    const int dialog = std::atoi(argv[1]);
    g_nModelType = std::atoi(argv[2]);
    g_nDeviceCode = std::atoi(argv[3]);
    g_nProtocolVersion = std::atoi(argv[4]);
    kv::EnsureApplication();
    CWinApp app(u"Korveld");

    const auto folder = std::filesystem::temp_directory_path() / "kv-upload-viewer";
    std::filesystem::create_directories(folder);
    const CString appDir = CString::FromUtf8(KORVELD_APP_DIR);
    SetLanguageAppDirectoryProvider([appDir] { return appDir; });
    BuildLanguageList(appDir + u"/Language");
    g_Language.SetLanguage(CString::FromUtf8(argv[5]));
    if (!g_Language.LoadLanguageFile()) return 1;
    SetAppDirectoryOverride(CString::FromUtf8(folder.string()));
    std::unique_ptr<CConfigManager> cfg(CreateConfigManager(g_nModelType));
    cfg->m_strAppDir = CString::FromUtf8(folder.string());
    cfg->m_strCurrentConfig = u"viewer";
    g_pConfig = cfg.get();
    if (auto* s = dynamic_cast<CConfigManagerSchedule*>(cfg.get())) {
        s->m_strPatientName = u"Wang Fang";
        s->m_strPatientID = u"A-1029";
        s->m_nAwakeTime = 14;
        s->m_nAwakeSpan = 5;
        s->m_nAsleepTime = 44;
        s->m_nAsleepSpan = 7;
        s->m_nSpecialStart = 25;
        s->m_nSpecialEnd = 29;
        s->m_nSpecialSpan = 3;
    }
    std::unique_ptr<CDeviceController> controller(CreateDeviceController(g_nModelType));
    switch (dialog) {
    case IDD_UPLOAD_SCHEDULE: {
        CUploadScheduleDlg dlg(nullptr);
        dlg.SetController(controller.get());
        dlg.DoModal();
        break;
    }
    case IDD_UPLOAD_PARAM: {
        CUploadParamDlg dlg(nullptr);
        dlg.SetController(controller.get());
        dlg.DoModal();
        break;
    }
    case IDD_UPLOAD_SCHEDULE_HV9: {
        CUploadScheduleDlgHV9 dlg(nullptr);
        auto* hv9 = dynamic_cast<CConfigManagerHV9*>(cfg.get());
        if (hv9) {
            hv9->m_strPatientName = u"Wang Fang";
            hv9->m_strPatientID = u"A-1029";
        }
        dlg.Prepare(PrepareHV9FromSettings(hv9));
        dlg.SetController(controller.get());
        dlg.DoModal();
        break;
    }
    case IDD_UPLOAD_SCHEDULE_R2: {
        CUploadScheduleDlgR2 dlg(nullptr);
        dlg.SetController(controller.get());
        dlg.DoModal();
        break;
    }
    default: return 2;
    }
    g_pConfig = nullptr;
    return 0;
}
