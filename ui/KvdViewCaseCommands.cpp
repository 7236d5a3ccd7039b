// The view's case commands: each opens one of the case dialogs on the open case
// and brings the statistics and the picture up to date after a confirmed change.
#include "casefile/dialogs/CaseDialogs.h"
#include "casefile/dialogs/CaseInfoDlgs.h"
#include "controller/DeviceController.h"
#include "casefile/dialogs/EditBPDataDlg.h"
#include "casefile/dialogs/PatientSheet.h"
#include "config/Build.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "ui/DocDialogs.h"
#include "ui/KvdDoc.h"
#include "ui/KvdView.h"

namespace {

void TellText(const char16_t* section, const char16_t* key) {
    MessageBoxW(nullptr, g_Language.Translate(section, key), g_strProductName, MB_OK);
}

// The document's copy, delete and wearing commands reach these dialogs through the
// registration point, so the document needs none of their headers.
const bool kCaseDialogsRegistered = [] {
    DocDialogs d;
    d.copyCases = [] {
        CCopyCaseDlg dlg(nullptr);
        dlg.DoModal();
    };
    d.deleteCases = [] {
        CDeleteCaseDlg dlg(nullptr);
        dlg.DoModal();
    };
    d.wearing = [] {
        CWearDlg dlg(nullptr);
        dlg.DoModal();
    };
    SetDocDialogs(d);
    return true;
}();

}  // namespace

void CKvdView::OnEditBpData() {
    if (!CaseShown()) return;
    CDeviceController* c = Controller();
    if (!c) return;
    CEditBPDataDlg dlg;
    dlg.m_pController = c;
    if (dlg.DoModal() == IDOK) {
        RefreshStatistics();
        Invalidate();
    }
}

void CKvdView::OnPatientData() {
    if (!CaseShown()) return;
    CKvdDoc* doc = GetDocument();
    if (!doc) {
        TellText(u"Global Setting", u"IDS_DOC_ERROR");
        return;
    }
    const CString caption = g_Language.Translate(u"Dialog Setting", u"IDS_USERINFO");
    CPropSheetUserInfo sheet(caption, doc->m_pController, nullptr, 0);
    sheet.DoModal();
}

void CKvdView::OnSleepPeriod() {
    if (!CaseShown()) return;
    CDeviceController* c = Controller();
    if (!c) return;
    CSleepPeriodDlg dlg;
    dlg.SetPeriod(c->header.AsleepStart, c->header.AwakeStart);
    if (dlg.DoModal() == IDOK) {
        c->header.AsleepStart = dlg.GetAsleepStart();
        c->header.AwakeStart = dlg.GetAwakeStart();
        RefreshStatistics();
        Invalidate();
    }
}

void CKvdView::OnStatistics() {
    if (!CaseShown()) return;
    CDeviceController* c = Controller();
    if (!c) return;
    if (!CaseSplit(*c)) TellText(u"ZuvezOvev", u"IDS_DIVIDING_ERROR");
    CaseSummary(*c);
    CStatisticsDlg dlg;
    dlg.SetController(c);
    dlg.DoModal();
}

void CKvdView::OnConfigInfo() {
    if (!CaseShown()) return;
    CConfigInfoDlg dlg;
    dlg.SetController(Controller());
    dlg.DoModal();
}
