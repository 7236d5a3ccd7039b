/*
 * Runs each test against the shared library object, writing through its editor and reading back
 * through the document, the kv::rpt helpers or the model. SetUp takes one reference and TearDown
 * drops it, so the document is destroyed between tests unless something else holds it. The two
 * interface pointers live on that one reference.
 */
#pragma once
// The library object of DllSheetor with the example template loaded, and
// small helpers to address elements.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

#include "platform/Debug.h"
#include "reportfill/RptInterfaces.h"
#include "sheetview/SheetApi.h"
#include "sheetview/engine/Document.h"
#include "tests/support/KvTestSupport.h"

namespace svtest {

inline QString DataFile(const char* name) { return QString::fromUtf8(KORVELD_SHEETVIEW_DATA) + u'/' + QLatin1String(name); }
inline CString Cs(const QString& s) { return kv::sheet::FromQString(s); }
inline QString Qs(const CString& s) { return kv::sheet::ToQString(s); }

// The two string members stay empty; the tests address charts with a `sub` of -1.
inline RptElementKey Key(int page, int element, int sub) { return RptElementKey{page, element, CString(), sub, CString()}; }

inline RptTextContent TextOf(const char16_t* text) {
    RptTextContent c;
    c.text = text;
    return c;
}

// The document and editor of the process-wide library object; the example
// template is loaded anew for every test.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib = CreateSheetorObject();
        ASSERT_NE(lib, nullptr);
        ASSERT_EQ(lib->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc)), 0);
        ASSERT_EQ(lib->QueryInterface(RPT_IID_EDITOR, reinterpret_cast<void**>(&ed)), 0);
        ASSERT_EQ(doc->OpenTemplate(Cs(DataFile("minimal.rptf"))), 0) << kv::rpt::LastError(doc).toStdString();
    }
    void TearDown() override {
        // Runs even when an assertion in SetUp failed, so `lib` may still be null.
        if (lib) lib->Release();
    }
    // Numbers the template lacks are dropped: {1, 11, 12, 4} shows three pages.
    void ShowPages(std::vector<int> pages) {
        RptPageList list;
        list.pages = std::move(pages);
        doc->SetPageList(&list);
        doc->ApplyPageList();
    }
    // Finds sheets by page number, shown or not.
    const kv::sheet::Element* Element(int page, int element, int sub) {
        const kv::sheet::Sheet* s = kv::rpt::Model(doc)->SheetNumber(page);
        return s ? s->Find(element, sub) : nullptr;
    }

    IRptObject* lib = nullptr;
    IRptDocument* doc = nullptr;
    IRptElementEditor* ed = nullptr;
};

}  // namespace svtest
