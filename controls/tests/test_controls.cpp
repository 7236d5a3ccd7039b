// The reusable controls: sortable list, text progress bar, hex-text parser, image button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/gui/App.h"
#include "platform/gui/PaintDC.h"
#include "platform/gui/tests/GuiTestUtil.h"
#include "controls/ImageButton.h"
#include "controls/SortListCtrl.h"
#include "controls/TextProgressCtrl.h"

namespace {

// ---- sortable list ------------------------------------------------------------

struct ListFixture : ::testing::Test {
    CWnd parent;
    CSortListCtrl list;
    QTemporaryDir dir;
    CWinApp app{u"Korveld"};
    void SetUp() override {
        kv::EnsureApplication();
        app.SetProfilePath(CString::FromUtf8(dir.filePath("profile.ini").toStdString()));
        ASSERT_TRUE(parent.Create(nullptr, u"host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &parent, 1040));
    }
    std::vector<CString> Column(int col) {
        std::vector<CString> out;
        for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, col));
        return out;
    }
    int HeaderFormat(int col) {
        HDITEM item;
        item.mask = HDI_FORMAT;
        list.GetHeaderCtrl()->GetItem(col, &item);
        return item.fmt;
    }
};

TEST_F(ListFixture, HeadingsText) {
    struct Case { const char16_t* text; std::vector<int> widths; };
    const Case cases[] = {
        {u"Name,80;ID,60;Date,100", {80, 60, 100}},
        {u"Name,80;ID,60;Date,100;", {80, 60, 100}},
        {u"Name,", {0}},
        {u"Name,80;Broken", {80}},  // a part without a comma ends the parsing
    };
    for (const Case& c : cases) {
        CSortListCtrl l;
        ASSERT_TRUE(l.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 100), &parent, 1041));
        EXPECT_TRUE(l.SetHeadings(c.text));
        ASSERT_EQ(l.GetColumnCount(), static_cast<int>(c.widths.size())) << CString(c.text).ToUtf8();
        for (size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(l.GetColumnWidth(static_cast<int>(i)), c.widths[i]);
            LVCOLUMN col;
            col.mask = LVCF_FMT;
            l.GetColumn(static_cast<int>(i), &col);
            EXPECT_EQ(col.fmt, LVCFMT_LEFT);
        }
        l.DestroyWindow();
    }
}

TEST_F(ListFixture, ColumnClicksSortAndMoveTheArrow) {
    list.SetHeadings(u"Name,80;Count,60;Date,100");
    list.AddItem(u"beta", u"12", u"05/03/2007");
    list.AddItem(u"alpha", u"9", u"28/02/2007");
    list.AddItem(u"gamma", u"100", u"01/01/2006");

    list.GetHeaderCtrl()->ClickItem(2);
    EXPECT_EQ(Column(2), (std::vector<CString>{u"01/01/2006", u"28/02/2007", u"05/03/2007"}));
    EXPECT_TRUE(HeaderFormat(2) & HDF_SORTUP);
    list.GetHeaderCtrl()->ClickItem(2);
    EXPECT_EQ(Column(2), (std::vector<CString>{u"05/03/2007", u"28/02/2007", u"01/01/2006"}));
    EXPECT_TRUE(HeaderFormat(2) & HDF_SORTDOWN);
    EXPECT_FALSE(HeaderFormat(2) & HDF_SORTUP);

    list.GetHeaderCtrl()->ClickItem(1);  // numbers as numbers: 9 < 12 < 100
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(Column(1), (std::vector<CString>{u"9", u"12", u"100"}));
    EXPECT_EQ(HeaderFormat(2) & (HDF_SORTUP | HDF_SORTDOWN), 0);

    list.GetHeaderCtrl()->ClickItem(0);
    EXPECT_EQ(Column(0), (std::vector<CString>{u"alpha", u"beta", u"gamma"}));
    // The rows keep their own texts: every row still carries its other cells.
    EXPECT_EQ(Column(1), (std::vector<CString>{u"9", u"12", u"100"}));
}

TEST_F(ListFixture, RowsWithFewerTextsThanColumnsAndDeletion) {
    list.SetHeadings(u"Name,80;Count,60;Date,100");
    EXPECT_EQ(list.AddItem(u"only"), 0);  // the missing texts count as empty
    EXPECT_EQ(list.AddItem(u"b", u"2", u"01/01/2001"), 1);
    EXPECT_EQ(list.GetItemText(0, 2), CString());
    list.SortColumn(2, TRUE);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListFixture, ComparisonKinds) {
    list.SetHeadings(u"A,50");
    list.AddItem(u"x");
    list.AddItem(u"y");
    auto cmp = [&](const char16_t* a, const char16_t* b, BOOL asc = TRUE) {
        list.SortColumn(0, asc);
        SortItemData d1{{a}}, d2{{b}};
        return CSortListCtrl::CompareItems(reinterpret_cast<LPARAM>(&d1), reinterpret_cast<LPARAM>(&d2), reinterpret_cast<LPARAM>(&list));
    };
    EXPECT_EQ(cmp(u"12", u"word"), 1);            // numbers; the word counts as 0
    EXPECT_EQ(cmp(u"", u"5"), -1);                // an empty first text is numeric
    EXPECT_EQ(cmp(u"05/03/2007", u"28/02/2007"), 1);  // month 3 after month 2
    EXPECT_EQ(cmp(u"2007-03-05", u"2007-02-28"), CString(u"2007-03-05").Collate(u"2007-02-28"));
    EXPECT_EQ(cmp(u"12", u"9", FALSE), -1);       // descending swaps the texts
    EXPECT_EQ(cmp(u"word", u"12", FALSE), CString(u"12").Collate(u"word"));  // kind from the first row
}

TEST_F(ListFixture, InconsistentComparisonsStillSortEveryRow) {
    // Numbers, words and dates mixed: the comparison is not an ordering, yet
    // sorting keeps every row exactly once and is repeatable.
    list.SetHeadings(u"A,50;B,50");
    const char16_t* values[] = {u"b", u"12", u"", u"a", u"05/03/2007", u"3", u"zz", u"12", u"01/01/2001", u"x7"};
    for (int i = 0; i < 10; ++i) {
        CString n;
        n.Format(u"%d", i);
        list.AddItem(values[i], n);
    }
    list.SortColumn(0, TRUE);
    std::vector<CString> first = Column(1);
    std::vector<CString> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<CString> all;
    for (int i = 0; i < 10; ++i) { CString n; n.Format(u"%d", i); all.push_back(n); }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
    list.SortColumn(0, TRUE);
    list.SortColumn(0, FALSE);
    list.SortColumn(0, TRUE);
    EXPECT_EQ(Column(0).size(), 10u);
}

TEST_F(ListFixture, StoredWidths) {
    list.SetHeadings(u"A,10;B,20;C,30;D,40");
    auto store = [&](std::vector<std::int32_t> ints, size_t cutBytes = 0) {
        std::vector<BYTE> bytes;
        for (std::int32_t v : ints)
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<BYTE>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
        bytes.resize(bytes.size() - cutBytes);
        app.WriteProfileBinary(u"ListCtrls", u"1040", bytes.data(), static_cast<UINT>(bytes.size()));
    };
    auto widths = [&] { return std::vector<int>{list.GetColumnWidth(0), list.GetColumnWidth(1), list.GetColumnWidth(2), list.GetColumnWidth(3)}; };

    list.LoadColumnInfo();  // nothing stored
    EXPECT_EQ(widths(), (std::vector<int>{10, 20, 30, 40}));
    store({3, 11, 22, 33});  // three widths for four columns
    list.LoadColumnInfo();
    EXPECT_EQ(widths(), (std::vector<int>{10, 20, 30, 40}));
    store({4, 11, 22, 33, 44}, 2);  // shorter than its count announces
    list.LoadColumnInfo();
    EXPECT_EQ(widths(), (std::vector<int>{10, 20, 30, 40}));
    store({4, 11, 22, 33, 44});
    list.LoadColumnInfo();
    EXPECT_EQ(widths(), (std::vector<int>{11, 22, 33, 44}));
}

TEST_F(ListFixture, OwnerDrawnArrowFollowsDirection) {
    list.SetHeadings(u"Name,80;ID,60");
    CSortHeaderCtrl& h = list.GetSortHeader();
    h.SetSortArrow(1, TRUE);
    DRAWITEMSTRUCT di;
    di.itemID = 1;
    di.rcItem = RECT{0, 0, 60, 20};  // q = 5
    CRecordingDC up(60, 20);
    di.pDC = &up;
    h.DrawItem(&di);
    EXPECT_EQ(up.Named("MoveTo").front().args, "50,5");
    EXPECT_EQ(up.Named("LineTo").front().args, "55,14");
    h.SetSortArrow(1, FALSE);
    CRecordingDC down(60, 20);
    di.pDC = &down;
    h.DrawItem(&di);
    EXPECT_EQ(down.Named("MoveTo").front().args, "54,5");
    EXPECT_EQ(down.Named("LineTo").front().args, "49,15");
}

// ---- progress bar -------------------------------------------------------------

struct ProgressCase {
    int lower, upper, pos;
    int split;              // first remaining-part column
    const char* text;
};

TEST(TextProgress, SplitAndText) {
    kv::EnsureApplication();
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"host", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
    const ProgressCase cases[] = {
        {0, 100, 0, 0, "0%"},
        {0, 100, 100, 200, "100%"},
        {0, 100, 50, 100, "50%"},
        {0, 200, 100, 100, "100%"},
        {5, 5, 5, 0, "5%"},  // empty range: no done part
    };
    for (const ProgressCase& c : cases) {
        CTextProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD, CRect(0, 0, 200, 20), &parent, 1));
        bar.SetRange32(c.lower, c.upper);
        bar.SetPos(c.pos);
        CRecordingDC dc(200, 20);
        bar.PaintBar(dc, CRect(0, 0, 200, 20));
        const QImage& img = dc.Image();
        if (c.split > 0) {
            EXPECT_EQ(img.pixelColor(c.split - 1, 0), QColor(100, 255, 100)) << c.text;
        }
        if (c.split < 200) {
            EXPECT_EQ(img.pixelColor(c.split, 0), QColor(255, 255, 255)) << c.text;
        }
        ASSERT_EQ(dc.Count("TextOut"), 1);
        EXPECT_NE(dc.Named("TextOut").front().args.find(c.text), std::string::npos) << dc.Log();
        bar.DestroyWindow();
    }
}

// ---- hex text -------------------------------------------------------------------

TEST(HexText, Table) {
    struct Case { const char16_t* text; int length; int value; };
    const Case cases[] = {
        {u"0x1A", 4, 26},
        {u"0X00FF", 6, 255},
        {u"0xG1", 4, 1},          // G counts as 0
        {u"1x1A", 4, -1},         // no prefix
        {u"0x", 2, -1},           // bare prefix
        {u"0xFFFFFFFF", 10, -1},  // eight F digits: the same as the failure
        {u"0x123456789", 11, 0x23456789},  // wraps beyond eight digits
        {u"0x1A99", 4, 26},       // exactly `length` characters are read
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHexText(c.text, c.length), c.value) << CString(c.text).ToUtf8();
}

// ---- image button -----------------------------------------------------------------

struct ButtonFixture : ::testing::Test {
    CWnd parent;
    CImageButton button;
    void SetUp() override {
        kv::EnsureApplication();
        ASSERT_TRUE(parent.Create(nullptr, u"host", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
        ASSERT_TRUE(button.Create(u"Trend", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 1101));
    }
    QColor Paint(UINT state) {
        CRecordingDC dc(80, 30);
        DRAWITEMSTRUCT di;
        di.pDC = &dc;
        di.rcItem = RECT{0, 0, 80, 30};
        di.itemState = state;
        button.DrawItem(&di);
        return dc.Image().pixelColor(40, 3);
    }
};

TEST_F(ButtonFixture, BecomesOwnerDrawnAndColoursFollowTheMouse) {
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    button.SetStateColor(BTNST_COLOR_BK_OUT, RGB(0, 128, 64));
    button.SetStateColor(BTNST_COLOR_BK_IN, RGB(255, 255, 187));
    EXPECT_EQ(Paint(0), QColor(0, 128, 64));
    EXPECT_EQ(Paint(ODS_SELECTED), QColor(255, 255, 187));

    // Dragging in with the left button held: no hover until it is released.
    button.SendMessage(WM_NULL);
    static_cast<CWnd&>(button).OnMouseMove(MK_LBUTTON, CPoint(5, 5));
    EXPECT_FALSE(button.IsHovered());
    static_cast<CWnd&>(button).OnMouseMove(0, CPoint(5, 5));
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(Paint(0), QColor(255, 255, 187));
    static_cast<CWnd&>(button).OnMouseMove(0, CPoint(500, 5));
    EXPECT_FALSE(button.IsHovered());
}

TEST_F(ButtonFixture, CaptionIsCentred) {
    button.SetStateColor(BTNST_COLOR_BK_OUT, RGB(255, 255, 255));
    button.SetStateColor(BTNST_COLOR_FG_OUT, RGB(0, 0, 0));
    CRecordingDC dc(120, 30);
    DRAWITEMSTRUCT di;
    di.pDC = &dc;
    di.rcItem = RECT{0, 0, 120, 30};
    button.DrawItem(&di);
    int left = 120, right = -1, top = 30, bottom = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (qGray(dc.Image().pixel(x, y)) < 128) {
                left = std::min(left, x); right = std::max(right, x);
                top = std::min(top, y); bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);  // the caption was drawn
    EXPECT_NEAR((left + right) / 2.0, 60, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 15, 3);
}

TEST_F(ButtonFixture, DisablingTheFocusedButtonMovesFocusAndEmbossesTheCaption) {
    CButton next;
    ASSERT_TRUE(next.Create(u"Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(100, 10, 180, 40), &parent, 1102));
    parent.ShowWindow(SW_SHOW);
    QApplication::setActiveWindow(parent.GetQWidget());
    button.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &button);
    static_cast<CWnd&>(button).OnMouseMove(0, CPoint(5, 5));
    ASSERT_TRUE(button.IsHovered());
    button.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus(), &next);
    EXPECT_FALSE(button.IsHovered());

    auto drawTexts = [&](UINT state) {
        CRecordingDC dc(80, 30);
        DRAWITEMSTRUCT di;
        di.pDC = &dc;
        di.rcItem = RECT{0, 0, 80, 30};
        di.itemState = state;
        button.DrawItem(&di);
        return dc.Count("DrawText");
    };
    EXPECT_EQ(drawTexts(0), 2);             // measured, then drawn once
    EXPECT_EQ(drawTexts(ODS_DISABLED), 3);  // the highlight copy, then the shadow
}

TEST_F(ButtonFixture, ColourSlotsAndShading) {
    EXPECT_EQ(button.SetStateColor(6, 0), BTNST_INVALIDINDEX);
    EXPECT_EQ(button.ShadeStateColor(0, 256), BTNST_BADPARAM);
    struct Case { COLORREF from; short by; COLORREF to; };
    const Case cases[] = {
        {RGB(255, 255, 187), 30, RGB(255, 255, 187)},
        {RGB(100, 50, 200), 80, RGB(155, 105, 255)},
        {RGB(100, 50, 200), -60, RGB(50, 0, 150)},
    };
    for (const Case& c : cases) {
        button.SetStateColor(0, c.from, FALSE);
        EXPECT_EQ(button.ShadeStateColor(0, c.by, FALSE), BTNST_OK);
        EXPECT_EQ(button.GetStateColor(0), c.to);
    }
}

TEST_F(ButtonFixture, IconLayoutAndUnreadableIcon) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(QColor(200, 0, 0));
    button.SetWindowText(u"");
    ASSERT_EQ(button.SetIcons(kv::IconFromImage(img), nullptr), BTNST_OK);
    CRecordingDC dc(80, 30);
    DRAWITEMSTRUCT di;
    di.pDC = &dc;
    di.rcItem = RECT{0, 0, 80, 30};
    button.DrawItem(&di);
    // Centred both ways: (80 - 16) / 2 = 32, (30 - 16) / 2 = 7.
    EXPECT_EQ(dc.Image().pixelColor(32, 7), QColor(200, 0, 0));
    EXPECT_NE(dc.Image().pixelColor(31, 7), QColor(200, 0, 0));

    EXPECT_EQ(button.SetIcons(kv::IconFromImage(img), reinterpret_cast<HICON>(new kv::IconData{})), BTNST_INVALIDRESOURCE);
    EXPECT_FALSE(button.HasIcon());
}

TEST_F(ButtonFixture, ToolTipText) {
    button.SetToolTip(nullptr);
    EXPECT_EQ(button.GetToolTip(), nullptr);
    button.SetToolTip(u"Trend mode");
    ASSERT_NE(button.GetToolTip(), nullptr);
    CString text;
    button.GetToolTip()->GetText(text, &button, 1);
    EXPECT_EQ(text, CString(u"Trend mode"));
    EXPECT_EQ(button.GetToolTip()->GetMaxTipWidth(), 400);
    EXPECT_EQ(button.GetQWidget()->toolTip(), QString("Trend mode"));
}

}  // namespace
