// Property sheets: start page, pages created on first show, OK through every
// created page in order, a refusal keeps the sheet open.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/tests/GuiTestUtil.h"

namespace {

constexpr UINT IDD_PAGE_A = 9101, IDD_PAGE_B = 9102, IDD_PAGE_C = 9103;
constexpr int IDC_VALUE = 1201;

KV_DIALOG_TEMPLATE(PageA, {IDD_PAGE_A, "First", 180, 100, {{IDC_VALUE, kv::Ctl::Edit, ES_NUMBER, "", 10, 10, 50, 12}}});
KV_DIALOG_TEMPLATE(PageB, {IDD_PAGE_B, "Second", 180, 100, {{IDC_VALUE, kv::Ctl::Edit, ES_NUMBER, "", 10, 10, 50, 12}}});
KV_DIALOG_TEMPLATE(PageC, {IDD_PAGE_C, "Third", 180, 100, {{IDC_VALUE, kv::Ctl::Edit, ES_NUMBER, "", 10, 10, 50, 12}}});

std::vector<std::string> g_log;

class CLogPage : public CPropertyPage {
public:
    CLogPage(UINT id, std::string name, int minValue) : CPropertyPage(id), m_name(std::move(name)), m_min(minValue) {}
    int m_value = 50;
    bool m_accepted = true;
protected:
    BOOL OnInitDialog() override {
        g_log.push_back(m_name + ".init");
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_VALUE, m_value); }
    void OnOK() override {
        g_log.push_back(m_name + ".ok");
        UpdateData(TRUE);
        m_accepted = m_value >= m_min;
    }
    void OnCancel() override { m_accepted = false; }
    BOOL OnApply() override {
        OnOK();
        return m_accepted;
    }
private:
    std::string m_name;
    int m_min;
};

struct SheetFixture : ::testing::Test {
    CLogPage a{IDD_PAGE_A, "a", 0};
    CLogPage b{IDD_PAGE_B, "b", 10};  // refuses values below 10
    CLogPage c{IDD_PAGE_C, "c", 0};
    CPropertySheet sheet{u"Settings", nullptr, 0};
    void SetUp() override {
        g_log.clear();
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
    }
};

TEST_F(SheetFixture, SecondPageRefusesThenAccepts) {
    kv::ModalDriver driver(kvtest::GTestFailure());
    sheet.SetActivePage(1);
    driver.ExpectSheet([&](CDialog& d) {
        auto& s = static_cast<CPropertySheet&>(d);
        // Only the start page exists; no Apply button.
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(a.GetSafeHwnd(), nullptr);
        EXPECT_EQ(s.GetDlgItem(ID_APPLY_NOW), nullptr);
        ASSERT_NE(s.GetTabControl(), nullptr);
        EXPECT_EQ(s.GetTabControl()->GetItemCount(), 3);
        EXPECT_EQ(s.GetTabControl()->GetItemText(2), CString(u"Third"));

        ASSERT_TRUE(s.SetActivePage(0));  // creates the first page
        kv::TypeDlgItemText(&b, IDC_VALUE, u"3");
        kv::ClickDlgButton(&s, IDOK);
        EXPECT_FALSE(s.IsEnded());
        EXPECT_EQ(s.GetActiveIndex(), 1);  // back on the page that refused

        kv::TypeDlgItemText(&b, IDC_VALUE, u"12");
        kv::ClickDlgButton(&s, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Pages in page order, the never-shown third page skipped.
    const std::vector<std::string> expected = {"b.init", "a.init", "a.ok", "b.ok", "a.ok", "b.ok"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(b.m_value, 12);
}

TEST_F(SheetFixture, CancelResetsCreatedPages) {
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectSheet([&](CDialog& d) { kv::ClickDlgButton(&d, IDCANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(a.m_accepted);
    EXPECT_TRUE(b.m_accepted);  // never created, never told
    // The sheet can run again after it ended.
    driver.ExpectSheet([&](CDialog& d) { kv::ClickDlgButton(&d, IDOK); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

}  // namespace
