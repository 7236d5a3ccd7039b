// Dialogs through the test driver: texts from a language table, handlers of
// clicked controls, data exchange refusals, boxes from worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/gui/Dialog.h"
#include "platform/gui/tests/GuiTestUtil.h"

namespace {

using kvtest::GTestFailure;

constexpr UINT IDD_SAMPLE = 9001;
constexpr int IDC_COUNT = 1001, IDC_MODE_A = 1002, IDC_MODE_B = 1003, IDC_LABEL = 1004, IDC_WORK = 1005;
constexpr int IDC_OTHER_A = 1006, IDC_OTHER_B = 1007;

KV_DIALOG_TEMPLATE(Sample, {IDD_SAMPLE, "样本", 200, 120, {
    {IDC_LABEL, kv::Ctl::Static, SS_LEFT, "数量", 7, 7, 60, 10},
    {IDC_COUNT, kv::Ctl::Edit, ES_NUMBER | WS_TABSTOP, "", 70, 7, 40, 12},
    {IDC_MODE_A, kv::Ctl::Button, BS_AUTORADIOBUTTON | WS_GROUP, "A", 7, 25, 40, 10},
    {IDC_MODE_B, kv::Ctl::Button, BS_AUTORADIOBUTTON, "B", 50, 25, 40, 10},
    {IDC_OTHER_A, kv::Ctl::Button, BS_AUTORADIOBUTTON | WS_GROUP, "X", 7, 40, 40, 10},
    {IDC_OTHER_B, kv::Ctl::Button, BS_AUTORADIOBUTTON, "Y", 50, 40, 40, 10},
    {IDC_WORK, kv::Ctl::Button, BS_PUSHBUTTON | WS_GROUP, "Work", 7, 60, 50, 14},
    {IDOK, kv::Ctl::Button, BS_DEFPUSHBUTTON, "确定", 80, 100, 50, 14},
    {IDCANCEL, kv::Ctl::Button, BS_PUSHBUTTON, "取消", 140, 100, 50, 14},
}});

// The language table as the dialogs see it: section/key -> text.
std::map<std::u16string, CString> g_texts = {
    {u"Dialog Setting/IDS_SAMPLE", u"Sample settings"},
    {u"Dialog Setting/IDS_COUNT", u"Count"},
    {u"Message Setting/IDS_MAKE_SURE", u"OK"},
    {u"Message Setting/IDS_CANCEL", u"Cancel"},
    {u"Message Setting/IDS_WORK_DONE", u"Work finished"},
};
CString Translate(const char16_t* section, const char16_t* key) {
    auto it = g_texts.find(std::u16string(section) + u"/" + key);
    return it == g_texts.end() ? CString() : it->second;
}

class CSampleDlg : public CDialog {
public:
    CSampleDlg() : CDialog(IDD_SAMPLE) {}
    int m_count = 5;
    int m_mode = 0;
    int m_modeClicks = 0;
    std::atomic<int> m_workAnswer{0};
    std::thread m_worker;

    ~CSampleDlg() override {
        if (m_worker.joinable()) m_worker.join();
    }

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetWindowText(Translate(u"Dialog Setting", u"IDS_SAMPLE"));
        SetDlgItemText(IDC_LABEL, Translate(u"Dialog Setting", u"IDS_COUNT"));
        SetDlgItemText(IDOK, Translate(u"Message Setting", u"IDS_MAKE_SURE"));
        SetDlgItemText(IDCANCEL, Translate(u"Message Setting", u"IDS_CANCEL"));
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_COUNT, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 100);
        DDX_Radio(dx, IDC_MODE_A, m_mode);
    }
    void OnModeClicked() { ++m_modeClicks; }
    void OnWork() {
        // A transfer-like worker that reports through a message box.
        m_worker = std::thread([this] { m_workAnswer = AfxMessageBox(Translate(u"Message Setting", u"IDS_WORK_DONE"), MB_YESNO); });
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
    ON_BN_CLICKED(IDC_MODE_B, &CSampleDlg::OnModeClicked)
    ON_BN_CLICKED(IDC_WORK, &CSampleDlg::OnWork)
END_MESSAGE_MAP()

TEST(Dialog, ScriptedRunTakesTextsHandlersRefusalAndWorkerBox) {
    kv::ModalDriver driver(GTestFailure());
    CSampleDlg dlg;
    dlg.m_count = 7;
    driver.ExpectDialog(IDD_SAMPLE, [&](CDialog& d) {
        // OnInitDialog ran: the language texts replaced the fallback texts and
        // the members reached the controls.
        EXPECT_EQ(d.GetWindowText(), CString(u"Sample settings"));
        CString label;
        d.GetDlgItemText(IDC_LABEL, label);
        EXPECT_EQ(label, CString(u"Count"));
        EXPECT_EQ(d.GetDlgItemInt(IDC_COUNT), 7u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MODE_A), BST_CHECKED);

        // A radio click runs the handler and moves the check within its group only.
        kv::ClickDlgButton(&d, IDC_OTHER_A);
        ASSERT_TRUE(kv::ClickDlgButton(&d, IDC_MODE_B));
        EXPECT_EQ(dlg.m_modeClicks, 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MODE_A), BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MODE_B), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_OTHER_A), BST_CHECKED);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_B), IDC_MODE_B);

        // Out of range: the refusal message, and the dialog stays open.
        kv::TypeDlgItemText(&d, IDC_COUNT, u"500");
        driver.ExpectMessageBox(u"Please enter an integer between 1 and 100.", IDOK);
        kv::ClickDlgButton(&d, IDOK);
        EXPECT_FALSE(d.IsEnded());

        // A box shown by a worker thread is answered while the UI thread pumps.
        driver.ExpectMessageBox(u"Work finished", IDNO);
        kv::ClickDlgButton(&d, IDC_WORK);
        EXPECT_TRUE(driver.PumpUntil([&] { return dlg.m_workAnswer.load() != 0; }));
        EXPECT_EQ(dlg.m_workAnswer.load(), IDNO);

        kv::TypeDlgItemText(&d, IDC_COUNT, u"42");
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_EQ(dlg.m_mode, 1);
    EXPECT_EQ(driver.Pending(), 0u);
}

TEST(Dialog, NumberEditRefusesLettersAndLimitCuts) {
    kv::ModalDriver driver(GTestFailure());
    CSampleDlg dlg;
    driver.ExpectDialog(IDD_SAMPLE, [&](CDialog& d) {
        auto* edit = dynamic_cast<CEdit*>(d.GetDlgItem(IDC_COUNT));
        ASSERT_NE(edit, nullptr);
        edit->LimitText(3);
        kv::TypeDlgItemText(&d, IDC_COUNT, u"12ab345");
        CString t;
        d.GetDlgItemText(IDC_COUNT, t);
        EXPECT_EQ(t, CString(u"123"));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_count, 5);  // cancel keeps the members
}

// EN_CHANGE arrives for changes made by code too, which live-correcting
// dialogs rely on; a correction that sets the same text again ends the chain.
class CCorrectingDlg : public CDialog {
public:
    CCorrectingDlg() : CDialog(IDD_SAMPLE) {}
    int m_changes = 0;
protected:
    void OnCountChanged() {
        ++m_changes;
        if (GetDlgItemInt(IDC_COUNT) > 280) SetDlgItemInt(IDC_COUNT, 280);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCorrectingDlg, CDialog)
    ON_EN_CHANGE(IDC_COUNT, &CCorrectingDlg::OnCountChanged)
END_MESSAGE_MAP()

TEST(Dialog, ChangeNotificationOnCodeChangesAndCorrection) {
    kv::ModalDriver driver(GTestFailure());
    CCorrectingDlg dlg;
    driver.ExpectDialog(IDD_SAMPLE, [&](CDialog& d) {
        d.SetDlgItemText(IDC_COUNT, u"12");
        EXPECT_EQ(dlg.m_changes, 1);
        kv::TypeDlgItemText(&d, IDC_COUNT, u"300");
        EXPECT_EQ(d.GetDlgItemInt(IDC_COUNT), 280u);
        kv::ClickDlgButton(&d, IDOK);
    });
    dlg.DoModal();
}

TEST(Dialog, UnexpectedBoxAndOpenDialogAreReported) {
    std::vector<std::string> failures;
    {
        kv::ModalDriver driver([&](const std::string& m) { failures.push_back(m); });
        EXPECT_EQ(AfxMessageBox(u"Surprise", MB_OKCANCEL), IDOK);  // the box's default button
        CSampleDlg dlg;
        driver.ExpectDialog(IDD_SAMPLE, [](CDialog&) {});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        driver.ExpectMessageBox(u"Never shown", IDOK);
    }
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("Surprise"), std::string::npos);
    EXPECT_NE(failures[1].find("still open"), std::string::npos);
    EXPECT_NE(failures[2].find("Never shown"), std::string::npos);
}

}  // namespace

namespace {

constexpr UINT IDD_NARROW = 9002;
constexpr int IDC_NARROW_LABEL = 1101, IDC_NARROW_CHECK = 1102;
KV_DIALOG_TEMPLATE(Narrow, {IDD_NARROW, "Narrow", 120, 40, {
    {IDC_NARROW_LABEL, kv::Ctl::Static, SS_LEFT, "Name", 5, 5, 30, 8},
    {IDC_NARROW_CHECK, kv::Ctl::Button, BS_AUTOCHECKBOX, "Use", 40, 5, 30, 10},
    {IDOK, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 80, 20, 35, 14},
}});

class CNarrowDlg : public CDialog {
public:
    CNarrowDlg() : CDialog(IDD_NARROW) {}
protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Language texts longer than the template's fallback texts.
        SetDlgItemText(IDC_NARROW_LABEL, u"患者姓名和编号");
        SetDlgItemText(IDC_NARROW_CHECK, u"始终使用默认路径");
        return TRUE;
    }
};

TEST(Dialog, LanguageTextsDoNotClip) {
    kv::ModalDriver driver(GTestFailure());
    CNarrowDlg dlg;
    driver.ExpectDialog(IDD_NARROW, [&](CDialog& d) {
        for (int id : {IDC_NARROW_LABEL, IDC_NARROW_CHECK}) {
            QWidget* w = d.GetDlgItem(id)->GetQWidget();
            CString text;
            d.GetDlgItemText(id, text);
            EXPECT_GE(w->width(), QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(text.ToUtf8()))) << id;
        }
        // Controls keep their order from left to right and stay inside the dialog.
        QWidget* label = d.GetDlgItem(IDC_NARROW_LABEL)->GetQWidget();
        QWidget* check = d.GetDlgItem(IDC_NARROW_CHECK)->GetQWidget();
        EXPECT_LE(label->geometry().right(), check->geometry().left());
        EXPECT_LE(d.GetDlgItem(IDOK)->GetQWidget()->geometry().right(), d.GetQWidget()->width());
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A drop-down combo box above the buttons, its template height that of the box
// with the list dropped (as dialog templates give it).
constexpr UINT IDD_CHOOSER = 9003;
constexpr int IDC_CHOICE = 1201, IDC_CHOICE_LIST = 1202;
KV_DIALOG_TEMPLATE(Chooser, {IDD_CHOOSER, "Choose", 160, 60, {
    {IDC_CHOICE, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL, "", 7, 7, 100, 90},
    {IDC_CHOICE_LIST, kv::Ctl::ComboBox, CBS_SIMPLE, "", 110, 7, 40, 30},
    {IDOK, kv::Ctl::Button, BS_DEFPUSHBUTTON, "OK", 50, 40, 50, 14},
    {IDCANCEL, kv::Ctl::Button, BS_PUSHBUTTON, "Cancel", 105, 40, 50, 14},
}});

TEST(Dialog, DropDownComboIsOneLineHighAndKeepsItsListHeight) {
    kv::ModalDriver driver(GTestFailure());
    CDialog dlg(IDD_CHOOSER);
    driver.ExpectDialog(IDD_CHOOSER, [&](CDialog& d) {
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_CHOICE));
        ASSERT_NE(combo, nullptr);
        QWidget* box = combo->GetQWidget();
        CRect templ(7, 7, 107, 97);
        d.MapDialogRect(templ);
        EXPECT_EQ(box->height(), box->sizeHint().height()) << "closed: one line";
        EXPECT_EQ(combo->GetDroppedHeight(), templ.Height());
        EXPECT_LT(box->geometry().bottom(), d.GetDlgItem(IDOK)->GetQWidget()->geometry().top()) << "the buttons stay free";
        CRect r;
        combo->GetWindowRect(&r);
        EXPECT_EQ(r.Height(), box->height());
        // A later move with the dropped height closes it again.
        combo->MoveWindow(10, 10, 120, templ.Height());
        EXPECT_EQ(box->height(), box->sizeHint().height());
        // A simple combo (list always shown) keeps the height it was given.
        CRect simple(0, 0, 40, 30);
        d.MapDialogRect(simple);
        EXPECT_EQ(d.GetDlgItem(IDC_CHOICE_LIST)->GetQWidget()->height(), simple.Height());
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST(Dialog, OpensCentredOverItsOwner) {
    kv::ModalDriver driver(GTestFailure());
    CWnd owner;
    ASSERT_TRUE(owner.CreateIn(nullptr, u"Owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 600), 0));
    // Off centre on the screen, wholly on it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    owner.MoveWindow(screen.left() + 40, screen.top() + 30, screen.width() * 2 / 3, screen.height() * 3 / 4);
    owner.GetQWidget()->show();
    const QRect over = owner.GetQWidget()->frameGeometry();
    CDialog dlg(IDD_SAMPLE, &owner);
    CDialog* shown = nullptr;
    driver.ExpectDialog(IDD_SAMPLE, [&](CDialog& d) {
        shown = &d;
        const QRect g = d.GetQWidget()->geometry();
        EXPECT_NEAR(g.center().x(), over.center().x(), 2);
        EXPECT_NEAR(g.center().y(), over.center().y(), GetSystemMetrics(SM_CYCAPTION));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(shown, &dlg);
    owner.DestroyWindow();
}

}  // namespace

TEST(Dialog, ToolkitLocaleOfTheProgramsLanguageNames) {
    const struct {
        const char16_t* name;
        const char16_t* locale;
    } rows[] = {
        {u"Chinese(Simplified)", u"zh_CN"},
        {u"chinese(simplified)", u"zh_CN"},
        {u"Chinese(Traditional,Taiwan)", u"zh_TW"},
        {u"English", u""},
        {u"", u""},
        {u"Chinese", u""},
    };
    for (const auto& r : rows) EXPECT_EQ(kv::ToolkitLocaleOf(r.name), CString(r.locale)) << CString(r.name).ToUtf8();
}
