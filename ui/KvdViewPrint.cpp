// Print setup of the main view: the printer, paper and orientation stored in
// Cnf.start are the starting choice, the user's choice is stored back there
// (the report plug-in reads the paper from it) and becomes the printer that
// printing and the preview of the view use.
#include <QPageSize>
#include <cstring>

#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "platform/Files.h"
#include "platform/gui/App.h"
#include "platform/gui/Print.h"
#include "platform/gui/QtText.h"
#include "ui/KvdView.h"

BOOL GetPrinterDevice(LPCTSTR printerName, HGLOBAL* devNames, HGLOBAL* devMode) {
    if (!devNames || !devMode || !printerName) return FALSE;
    PrinterInfo info;
    DEVMODE dm;
    if (!GetPrinterInfo(printerName, &info) || !GetPrinterDevMode(printerName, &dm)) return FALSE;
    HGLOBAL mode = kv::GlobalDevMode(dm);
    HGLOBAL names = kv::GlobalDevNames(info.driver, info.name, info.port);
    if (!mode || !names) {
        GlobalFree(mode);
        GlobalFree(names);
        return FALSE;
    }
    *devMode = mode;
    *devNames = names;
    return TRUE;
}

HGLOBAL CopyGlobalHandle(HGLOBAL source) {
    if (!source) return nullptr;
    const size_t bytes = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!copy) return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, bytes);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}

void CKvdView::OnFilePrintSetup() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    try {
        CIniFile stored(AppDirectory() + u"/Cnf.start");
        const int paper = stored.GetInt(u"START", u"PaperSize", 10);
        const int orientation = stored.GetInt(u"START", u"Orientation", 1);
        const CString device = stored.GetString(u"START", u"DeviceName", CString());
        HGLOBAL names = nullptr, mode = nullptr;
        if (GetPrinterDevice(device, &names, &mode)) {
            m_hDevNames = names;
            m_hDevMode = mode;
        } else {
            PRINTDLG defaults;
            if (!app->GetPrinterDeviceDefaults(&defaults)) {
                // No printer at all: the print dialog says so.
                CPrintDialog dlg(FALSE);
                dlg.m_bOfferPdf = false;
                if (dlg.DoModal() == IDOK) {  // its choice is not used
                    GlobalFree(dlg.m_pd.hDevMode);
                    GlobalFree(dlg.m_pd.hDevNames);
                }
                return;
            }
            m_hDevMode = CopyGlobalHandle(defaults.hDevMode);
            m_hDevNames = CopyGlobalHandle(defaults.hDevNames);
        }
        app->SelectPrinter(m_hDevNames, m_hDevMode);
        // The stored orientation and paper, where the printer takes them.
        PRINTDLG now;
        if (app->GetPrinterDeviceDefaults(&now)) {
            auto* dm = static_cast<DEVMODE*>(GlobalLock(now.hDevMode));
            if (dm && GetPrinterInfo(kv::DevNamesDevice(now.hDevNames), nullptr)) {
                if (dm->dmFields & DM_ORIENTATION) dm->dmOrientation = static_cast<short>(orientation);
                if ((dm->dmFields & DM_PAPERSIZE) && PageSizeFromPaperCode(static_cast<short>(paper)).isValid())
                    dm->dmPaperSize = static_cast<short>(paper);
            }
            GlobalUnlock(now.hDevMode);
            app->SelectPrinter(now.hDevNames, now.hDevMode);  // the printing side sees the change
        }
        CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS, this);
        dlg.m_pd.hDevMode = CopyGlobalHandle(m_hDevMode);
        dlg.m_pd.hDevNames = CopyGlobalHandle(m_hDevNames);
        const HGLOBAL givenMode = dlg.m_pd.hDevMode, givenNames = dlg.m_pd.hDevNames;
        const INT_PTR result = dlg.DoModal();
        GlobalFree(givenMode);
        GlobalFree(givenNames);
        if (result != IDOK) return;
        m_hDevMode = CopyGlobalHandle(dlg.m_pd.hDevMode);
        m_hDevNames = CopyGlobalHandle(dlg.m_pd.hDevNames);
        GlobalFree(dlg.m_pd.hDevMode);
        GlobalFree(dlg.m_pd.hDevNames);
        app->SelectPrinter(m_hDevNames, m_hDevMode);
        DEVMODE chosen;
        if (!kv::DevModeOf(m_hDevMode, &chosen)) return;
        CIniFile out((g_pConfig ? g_pConfig->m_strAppDir : AppDirectory()) + u"/Cnf.start");
        out.WriteInt(u"START", u"PaperSize", chosen.dmPaperSize);
        out.WriteInt(u"START", u"Orientation", chosen.dmOrientation);
        out.WriteString(u"START", u"DeviceName", kv::DevNamesDevice(m_hDevNames));
    } catch (...) {
        // Print setup ends quietly, as it always has.
    }
}
