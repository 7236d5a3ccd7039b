// Editing one text element in place in the host's window.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "reportfill/ChartfeedObject.h"
#include "reportfill/tests/Harness.h"

using namespace rftest;

class InPlaceEditTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // Qt needs an application object before a widget can exist, so this comes before the host
        // window.
        kv::EnsureApplication();
        ASSERT_TRUE(hostWnd.Create(nullptr, u"Report", WS_VISIBLE, RECT{0, 0, 500, 400}, nullptr, 0));
        obj = static_cast<CRptChartfeedObject*>(CreateRptChartfeedObject());
        obj->SetParentWnd(&hostWnd);
        RptEditTarget t;
        t.page = 2;
        t.element = 3;
        t.sub = 4;
        t.left = 10;
        t.top = 20;
        t.width = 120;
        t.height = 30;
        t.text = u"old text";
        standin::Sheetor().findTarget = t;
        standin::Sheetor().findResult = 0;
        // Differs from the 0 that EndEdit gives when nothing is open, so a passed-on result can be
        // told apart.
        standin::Sheetor().setTextResult = 6;
    }
    void TearDown() override {
        // The edit box is a child of the host window, so the object holding it is released before
        // that window goes.
        obj->Release();
        hostWnd.DestroyWindow();
        PluginTest::TearDown();
    }
    void ExpectWritten(const CString& text) {
        auto writes = standin::CallsOf("SetText");
        // Closing can itself cost the box its focus, which is another trigger for writing; exactly
        // one write must result.
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].key.page, 2);
        EXPECT_EQ(writes[0].key.element, 3);
        EXPECT_EQ(writes[0].key.sub, 4);
        EXPECT_EQ(writes[0].content.text, text);
        EXPECT_EQ(writes[0].content.font.face, u"Times New Roman");
        EXPECT_DOUBLE_EQ(writes[0].content.font.size, 6.0);
        EXPECT_EQ(writes[0].content.font.flags, 0);
        EXPECT_EQ(writes[0].content.para.flags, 0);
        auto state = standin::CallsOf("SetEditState");
        ASSERT_EQ(state.size(), 1u);
        EXPECT_EQ(state[0].a, 16);
        EXPECT_FALSE(obj->m_edit.IsWindow());
    }

    CWnd hostWnd;
    CRptChartfeedObject* obj = nullptr;
};

TEST_F(InPlaceEditTest, OpensOverTheElementWithItsText) {
    // The point 15, 25 lies within the element, which covers 10 to 130 across and 20 to 50 down.
    // The box takes the element's rectangle, while m_target keeps the point.
    EXPECT_EQ(obj->BeginEdit(15, 25), 0);
    ASSERT_TRUE(obj->m_edit.IsWindow());
    EXPECT_EQ(obj->m_edit.GetWindowText(), u"old text");
    EXPECT_EQ(obj->m_edit.GetParent(), &hostWnd);
    EXPECT_EQ(obj->m_edit.GetDlgCtrlID(), 123);
    const QWidget* w = obj->m_edit.GetQWidget();
    EXPECT_EQ(w->x(), 10);
    EXPECT_EQ(w->y(), 20);
    EXPECT_EQ(w->width(), 120);
    EXPECT_EQ(w->height(), 30);
    EXPECT_NE(obj->m_edit.GetStyle() & ES_MULTILINE, 0u);
    EXPECT_NE(obj->m_edit.GetStyle() & ES_WANTRETURN, 0u);
    EXPECT_EQ(obj->m_target.x, 15);
    EXPECT_EQ(obj->m_target.y, 25);
}

TEST_F(InPlaceEditTest, EscapeWritesTheTextAndCloses) {
    obj->BeginEdit(15, 25);
    ASSERT_TRUE(obj->m_edit.IsWindow());
    obj->m_edit.SetWindowText(u"new text");
    // Escape does not discard the edit here: the changed text is written.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(obj->m_edit.GetQWidget(), &esc);
    kv::ProcessPendingEvents();
    ExpectWritten(u"new text");
}

TEST_F(InPlaceEditTest, LosingTheFocusWritesTheTextAndCloses) {
    obj->BeginEdit(15, 25);
    ASSERT_TRUE(obj->m_edit.IsWindow());
    obj->m_edit.SetWindowText(u"clicked away");
    // Sent straight to the widget, so the test does not depend on real window focus.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(obj->m_edit.GetQWidget(), &out);
    kv::ProcessPendingEvents();
    ExpectWritten(u"clicked away");
}

TEST_F(InPlaceEditTest, HostEndEditReturnsTheLibraryAnswer) {
    obj->BeginEdit(15, 25);
    obj->m_edit.SetWindowText(u"typed");
    EXPECT_EQ(obj->EndEdit(), 6);
    ExpectWritten(u"typed");
    EXPECT_EQ(obj->EndEdit(), 0);  // nothing open any more

    // Without an element editor the typed text is dropped.
    standin::ResetSheetor();
    // Set again after the reset, since BeginEdit opens the box on this answer.
    standin::Sheetor().findResult = 0;
    obj->BeginEdit(15, 25);
    ASSERT_TRUE(obj->m_edit.IsWindow());
    // Taken away only once the box is open, so EndEdit meets the missing editor with text in hand;
    // it still closes the box and returns 0.
    standin::Sheetor().hasEditor = false;
    EXPECT_EQ(obj->EndEdit(), 0);
    EXPECT_FALSE(obj->m_edit.IsWindow());
    EXPECT_TRUE(standin::CallsOf("SetText").empty());
}
