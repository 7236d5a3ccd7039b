#pragma once
// A filler wired to the stand-in element editor, with a look-up of what was
// written where.
#include "reportfill/tests/Harness.h"

namespace rftest {

class FillerTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        library = CreateSheetorObject();
        library->QueryInterface(RPT_IID_EDITOR, reinterpret_cast<void**>(&editor));
        filler.m_pEditor = editor;
    }
    void TearDown() override {
        library->Release();
        PluginTest::TearDown();
    }
    // The last text written to an element; "<unset>" when none was.
    CString Text(int page, int element, int sub) const {
        CString last = u"<unset>";
        // Walks the log forward and overwrites, so a later write to the same key wins.
        for (const auto& c : standin::Sheetor().log)
            if (c.op == "SetText" && c.key.page == page && c.key.element == element && c.key.sub == sub)
                last = c.content.text;
        return last;
    }
    void TemplateText(int page, int element, int sub, const CString& text) {
        standin::Sheetor().texts[{page, element, sub}] = text;
    }
    std::vector<standin::Call> On(const std::string& op, int page, int element) const {
        std::vector<standin::Call> out;
        for (const auto& c : standin::CallsOf(op))
            if (c.key.page == page && c.key.element == element) out.push_back(c);
        return out;
    }

    IRptObject* library = nullptr;
    IRptElementEditor* editor = nullptr;
    CReportFiller filler;
};

inline BpReading Reading(int y, int mo, int d, int h, int mi, int sys, int dia, int pulse, int offset = 0) {
    BpReading b;
    b.year = y; b.month = mo; b.day = d; b.hour = h; b.minute = mi;
    b.systolic = sys; b.diastolic = dia; b.pulse = pulse; b.offsetMinutes = offset;
    // Whole-number division drops the fraction: 120 over 80 gives (120 + 160) / 3 = 93.
    b.mean = (sys + 2 * dia) / 3;
    return b;
}

}  // namespace rftest
