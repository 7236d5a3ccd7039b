/*
 * Ties the filler that writes the report pages to a small rich-edit window for changing one text
 * element at a time. The report object holds the editor by value and the editor points back to it,
 * which is how a key press or focus loss reaches EndEdit.
 */
#pragma once
// The report object that the report program drives through 24 operations, in
// slot order, and its in-place text editor.
#include "platform/gdi/GdiTypes.h"
#include "platform/gui/Controls.h"
#include "reportfill/ReportFiller.h"
#include "reportfill/RptChartfeed.h"
#include "reportfill/RptInterfaces.h"

class CRptChartfeedObject;

class CInPlaceRichEdit : public CRichEditCtrl {
public:
    // Set by the owner's constructor and null while the edit is being ended or the owner
    // destroyed, which blocks further end requests.
    CRptChartfeedObject* m_pOwner = nullptr;
    BOOL PreTranslateMessage(MSG* msg) override;
protected:
    void OnKillFocus(CWnd* next) override;
private:
    void EndAfterThisEvent();
};

class CRptChartfeedObject final : public IRptChartfeedObject {
public:
    CRptChartfeedObject();

    int QueryInterface(int id, void** out) override;
    int AddRef() override { return 0; }
    int Release() override;
    void DeletingDestructor(unsigned flags) override;
    int Init() override;
    int GetOption() override { return 0; }
    int Fill() override;
    CString GetTitleKey() override { return u"DocTitle"; }
    CString GetPropertyKey() override { return u"PropString"; }
    int GetLimit() override { return 10000; }
    int BeginEdit(int x, int y) override;
    int EndEdit() override;
    void SetParentWnd(CWnd* parent) override { m_pParentWnd = parent; }
    RECT GetPageRect(int a, int b) override;
    int SetDrawParams(const void* params) override;
    RptIntPair GetPagePosition() override;
    RptIntPair GetPageSize() override;
    int GetDocumentValue() override;
    int FindEditableElement(RptEditTarget* target) override;
    int SelectPage(int page) override;
    int Print(HDC hdc) override;
    int ReleasePrintObject() override;
    int PrintObjectCall(int a, int b) override;
    int ExportImages(int number, int value, CString folder, int format, int fromPrint) override;

    CReportFiller& Filler() { return m_filler; }
    CInPlaceRichEdit& Edit() { return m_edit; }

    CWnd* m_pParentWnd = nullptr;
    // Owned. Created by Print and released by the next Print, ReleasePrintObject or the
    // destructor.
    IRptObject* m_pPrintDoc = nullptr;
    CInPlaceRichEdit m_edit;
    // Filled by BeginEdit and read by EndEdit; it must not change in between.
    RptEditTarget m_target;
    CReportFiller m_filler;

private:
    // Private, so outside code cannot delete the object or put it on the stack and has to use
    // Release.
    ~CRptChartfeedObject();
    IRptDocument* Document();
    IRptElementEditor* Editor();
    static void ApplyDefaultStyle(IRptDocument* doc);
};

