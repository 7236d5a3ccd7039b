#pragma once
// The report object that the report program drives through 24 operations, in
// slot order, and its in-place text editor.
#include "platform/gdi/GdiTypes.h"
#include "platform/gui/Controls.h"
#include "reportfill/ReportFiller.h"
#include "reportfill/RptInterfaces.h"

class CRptChartfeedObject;

class CInPlaceRichEdit : public CRichEditCtrl {
public:
    CRptChartfeedObject* m_pOwner = nullptr;
    BOOL PreTranslateMessage(MSG* msg) override;
protected:
    void OnKillFocus(CWnd* next) override;
private:
    void EndAfterThisEvent();
};

class IRptChartfeedObject {
public:
    virtual int QueryInterface(int id, void** out) = 0;                    // 0
    virtual int AddRef() = 0;                                              // 1
    virtual int Release() = 0;                                             // 2
    virtual void DeletingDestructor(unsigned flags) = 0;                   // 3
    virtual int Init() = 0;                                                // 4
    virtual int GetOption() = 0;                                           // 5
    virtual int Fill() = 0;                                                // 6
    virtual CString GetTitleKey() = 0;                                     // 7
    virtual CString GetPropertyKey() = 0;                                  // 8
    virtual int GetLimit() = 0;                                            // 9
    virtual int BeginEdit(int x, int y) = 0;                               // 10
    virtual int EndEdit() = 0;                                             // 11
    virtual void SetParentWnd(CWnd* parent) = 0;                           // 12
    virtual RECT GetPageRect(int a, int b) = 0;                            // 13
    virtual int SetDrawParams(const void* params) = 0;                     // 14
    virtual RptIntPair GetPagePosition() = 0;                              // 15
    virtual RptIntPair GetPageSize() = 0;                                  // 16
    virtual int GetDocumentValue() = 0;                                    // 17
    virtual int FindEditableElement(RptEditTarget* target) = 0;            // 18
    virtual int SelectPage(int page) = 0;                                  // 19
    virtual int Print(HDC hdc) = 0;                                        // 20
    virtual int ReleasePrintObject() = 0;                                  // 21
    virtual int PrintObjectCall(int a, int b) = 0;                         // 22
    virtual int ExportImages(int number, int value, CString folder, int format, int fromPrint) = 0;  // 23
protected:
    ~IRptChartfeedObject() = default;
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
    IRptObject* m_pPrintDoc = nullptr;
    CInPlaceRichEdit m_edit;
    RptEditTarget m_target;
    CReportFiller m_filler;

private:
    ~CRptChartfeedObject();
    IRptDocument* Document();
    IRptElementEditor* Editor();
    static void ApplyDefaultStyle(IRptDocument* doc);
};

extern "C" IRptChartfeedObject* CreateRptChartfeedObject();
