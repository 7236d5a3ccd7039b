/*
 * Declares the table of virtual operations through which the report program drives one report
 * object, obtained from the factory function at the end. Calls go by slot number, so the order and
 * the parameter lists are the contract; the class itself has no data and no code.
 */
#pragma once
// The report object as the report program sees it: the 24 operations, in
// slot order, of the object that CreateRptChartfeedObject returns.
#include "platform/gdi/GdiTypes.h"
#include "reportfill/RptInterfaces.h"

class CWnd;

class IRptChartfeedObject {
public:
    // Slots 0 to 3 match those of IRptObject in order and signature, although this class does not
    // derive from it.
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
    // Protected and not virtual: a virtual destructor would take up table slots of its own, and
    // callers cannot delete through this pointer. They use Release instead.
    ~IRptChartfeedObject() = default;
};

// C linkage keeps the exported name free of C++ decoration, so it can be looked up by its plain
// name.
extern "C" IRptChartfeedObject* CreateRptChartfeedObject();
