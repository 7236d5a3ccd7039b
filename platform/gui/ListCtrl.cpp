// The report-view list control on a QTreeWidget, and its heading.
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "platform/gui/Controls.h"
#include "platform/gui/QtText.h"

using kv::C;
using kv::Q;

namespace {

// Rows keep their lParam under this role in column 0. It sits one above Qt::UserRole because the
// header item uses Qt::UserRole for column format bits.
constexpr int kDataRole = Qt::UserRole + 1;

// Gives null for a null window, or when its widget is absent or not a tree. The methods below test
// for that and return their failure value instead of touching Qt.
QTreeWidget* Tree(const CWnd* w) { return w ? qobject_cast<QTreeWidget*>(w->GetQWidget()) : nullptr; }

// The flag is a dynamic property on the widget, so the signal lambdas and free functions can read
// it without access to the list object. A widget that never had it set reads as false.
bool Silenced(QWidget* w) { return w->property("kv_silent").toBool(); }

// Mutes a tree's click and selection notifications while code changes its rows. The destructor
// puts back the earlier value instead of false, so an inner scope that ends does not unmute an
// outer one. The widget must be non-null and outlive the scope.
class SilentScope {
public:
    explicit SilentScope(QWidget* w) : m_w(w), m_old(w->property("kv_silent").toBool()) { w->setProperty("kv_silent", true); }
    ~SilentScope() { m_w->setProperty("kv_silent", m_old); }
private:
    QWidget* m_w;
    bool m_old;
};

// COLORREF keeps red in its lowest byte, so the channels are taken apart rather than passed as one
// number: 0x000000FF becomes QColor(255, 0, 0).
QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Asks the list's parent for a cell's colours, in the stages of custom draw.
LVCellColours QueryColours(QTreeWidget* tree, int row, int col) {
    // Each early return hands back what is known so far: default colours if there is no parent or
    // it declines item stages, the row's colours if it declines the sub-item stage.
    LVCellColours out;
    CWnd* list = kv::WndFromWidget(tree);
    if (!list || !list->GetParent()) return out;
    NMLVCUSTOMDRAW cd;
    // The control-wide stage is repeated for each cell, because the delegate paints cells one by
    // one. A parent that asks for every stage gets three notifications per cell, so painting 10
    // rows of 4 columns sends 120. Handlers must be cheap.
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    LRESULT r = list->SendNotify(&cd.nmcd.hdr);
    if (!(r & CDRF_NOTIFYITEMDRAW)) return out;
    NMLVCUSTOMDRAW item;
    item.nmcd.hdr.code = NM_CUSTOMDRAW;
    item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    item.nmcd.dwItemSpec = static_cast<UINT_PTR>(row);
    // The handler can identify the row by its lParam as well as by its index. If the row does not
    // exist, lItemlParam keeps its initial value.
    if (QTreeWidgetItem* it = tree->topLevelItem(row)) item.nmcd.lItemlParam = static_cast<LPARAM>(it->data(0, kDataRole).toLongLong());
    r = list->SendNotify(&item.nmcd.hdr);
    out.text = item.clrText;
    out.back = item.clrTextBk;
    if (!(r & CDRF_NOTIFYSUBITEMDRAW)) return out;
    // The sub-item stage starts as a copy of the row's answer, so a handler that sets a colour for
    // one column leaves the others with the row's colours.
    NMLVCUSTOMDRAW sub = item;
    sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    sub.iSubItem = col;
    list->SendNotify(&sub.nmcd.hdr);
    out.text = sub.clrText;
    out.back = sub.clrTextBk;
    return out;
}

// Draws cells in the colours the parent chooses and sends finished label edits through the list.
// Its QObject parent must be the tree, since both overrides find the list through parent().
class ListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* tree = qobject_cast<QTreeWidget*>(parent());
        QStyleOptionViewItem opt(option);
        if (tree) {
            const LVCellColours c = QueryColours(tree, index.row(), index.column());
            const bool selected = opt.state & QStyle::State_Selected;
            // The background is filled before the base class paints, so the text lands on top of
            // it. Selected cells skip both custom colours and keep the normal highlight.
            // CLR_DEFAULT means the parent expressed no choice.
            if (c.back != CLR_DEFAULT && !selected) p->fillRect(opt.rect, Qc(c.back));
            if (c.text != CLR_DEFAULT && !selected) opt.palette.setColor(QPalette::Text, Qc(c.text));
        }
        QStyledItemDelegate::paint(p, opt, index);
    }
    // Does not write the editor's text to the model. EndLabelEdit asks the parent first and
    // changes the cell itself if the parent accepts, so calling the base class here would bypass
    // that decision.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* tree = qobject_cast<QTreeWidget*>(parent());
        auto* edit = qobject_cast<QLineEdit*>(editor);
        CWnd* list = tree ? kv::WndFromWidget(tree) : nullptr;
        if (!list || !edit) return;
        const CString text = C(edit->text());
        static_cast<CListCtrl*>(list)->EndLabelEdit(index.row(), &text);
        (void)model;
    }
};

// Sends a click or double-click style notification to the list's parent. A row of -1 means empty
// space, and ptAction then stays at (-1, -1).
void SendListNotify(QTreeWidget* tree, UINT code, int row, int col) {
    if (Silenced(tree)) return;
    CWnd* list = kv::WndFromWidget(tree);
    if (!list) return;
    NMITEMACTIVATE n;
    n.hdr.code = code;
    n.iItem = row;
    n.iSubItem = col;
    // Where the click was, in client coordinates: the middle of the cell Qt
    // found under the mouse.
    n.ptAction = POINT{-1, -1};
    if (QTreeWidgetItem* it = row >= 0 ? tree->topLevelItem(row) : nullptr) {
        const QRect cell = tree->visualItemRect(it);
        // The section position already accounts for horizontal scrolling. A section at 100 that is
        // 60 wide gives x = 130 before the viewport offset is added. That offset turns viewport
        // coordinates into client ones, which include the heading. A negative column is treated as
        // column 0.
        const int left = tree->header()->sectionViewportPosition(std::max(col, 0));
        const QPoint mid = QPoint(left + tree->header()->sectionSize(std::max(col, 0)) / 2, cell.center().y()) +
                           tree->viewport()->pos();
        n.ptAction = POINT{mid.x(), mid.y()};
    }
    list->SendNotify(&n.hdr);
}

}  // namespace

// ---- CHeaderCtrl -------------------------------------------------------------

namespace {
QHeaderView* HeaderView(const CWnd* w) { return w ? qobject_cast<QHeaderView*>(w->GetQWidget()) : nullptr; }
// The heading's texts and formats live in the tree's header item, so reading or changing them
// needs the tree that is the header view's parent. A header view placed elsewhere gives null.
QTreeWidget* TreeOfHeader(QHeaderView* h) { return h ? qobject_cast<QTreeWidget*>(h->parentWidget()) : nullptr; }
}  // namespace

int CHeaderCtrl::GetItemCount() const {
    QHeaderView* h = HeaderView(this);
    return h ? h->count() : 0;
}

// Fills just the fields named in the mask.
BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    QHeaderView* h = HeaderView(this);
    QTreeWidget* tree = TreeOfHeader(h);
    if (!h || !tree || index < 0 || index >= h->count() || !item) return FALSE;
    QTreeWidgetItem* hi = tree->headerItem();
    if (item->mask & HDI_WIDTH) item->cxy = h->sectionSize(index);
    // SetItem strips HDF_STRING before storing the format, so it is added back here.
    if (item->mask & HDI_FORMAT) item->fmt = hi->data(index, Qt::UserRole).toInt() | HDF_STRING;
    if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
        const CString t = C(hi->text(index));
        // One place is kept for the terminator: with cchTextMax 4, "Name" is returned as "Nam".
        const int n = std::min(t.GetLength(), item->cchTextMax - 1);
        std::copy_n(t.GetString(), n, item->pszText);
        item->pszText[n] = 0;
    }
    return TRUE;
}

// Changes just the fields named in the mask. Format bits are stored whole in the header item, sort
// bits included, and the visible arrow is worked out again from all columns.
BOOL CHeaderCtrl::SetItem(int index, HDITEM* item) {
    QHeaderView* h = HeaderView(this);
    QTreeWidget* tree = TreeOfHeader(h);
    if (!h || !tree || index < 0 || index >= h->count() || !item) return FALSE;
    QTreeWidgetItem* hi = tree->headerItem();
    if (item->mask & HDI_WIDTH) h->resizeSection(index, std::max(item->cxy, 0));
    if (item->mask & HDI_TEXT) hi->setText(index, Q(item->pszText));
    if (item->mask & HDI_FORMAT) {
        const int fmt = item->fmt & ~HDF_STRING;
        hi->setData(index, Qt::UserRole, fmt);
        const int just = fmt & HDF_JUSTIFYMASK;
        hi->setTextAlignment(index, just == HDF_CENTER ? Qt::AlignCenter : just == HDF_RIGHT ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        // The sort bits show as the heading's sort arrow.
        int shown = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        // Qt has a single sort arrow, while each column has its own sort bits. With bits on
        // columns 1 and 3, column 3 wins because it is scanned last. To move the arrow to a lower
        // column, clear the bits on the old one too.
        for (int c = 0; c < h->count(); ++c) {
            const int f = hi->data(c, Qt::UserRole).toInt();
            // Qt draws its descending indicator as the up arrow that HDF_SORTUP asks for.
            if (f & HDF_SORTUP) { shown = c; order = Qt::DescendingOrder; }
            else if (f & HDF_SORTDOWN) { shown = c; order = Qt::AscendingOrder; }
        }
        // This only draws the arrow. The tree's own sorting is switched off, so the rows stay put
        // until SortItems is called.
        h->setSortIndicatorShown(shown >= 0);
        if (shown >= 0) h->setSortIndicator(shown, order);
        else h->setSortIndicator(-1, Qt::AscendingOrder);
    }
    h->viewport()->update();
    return TRUE;
}

// The rectangle is relative to the heading, not the list. Its left edge is negative for a column
// partly scrolled off to the left. The caller must pass a non-null r.
BOOL CHeaderCtrl::GetItemRect(int index, LPRECT r) const {
    QHeaderView* h = HeaderView(this);
    if (!h || index < 0 || index >= h->count()) return FALSE;
    r->left = h->sectionViewportPosition(index);
    r->right = r->left + h->sectionSize(index);
    r->top = 0;
    r->bottom = h->height();
    return TRUE;
}

// Emits the signal a real click on the heading raises, so the handler connected in
// CListCtrl::CreateWidget sends LVN_COLUMNCLICK. An index out of range is ignored.
void CHeaderCtrl::ClickItem(int index) {
    QHeaderView* h = HeaderView(this);
    if (h && index >= 0 && index < h->count()) emit h->sectionClicked(index);
}

// ---- CListCtrl -----------------------------------------------------------------

QWidget* CListCtrl::CreateWidget(QWidget* parent) {
    // Sets up the tree as a flat report list and connects its signals to parent notifications. It
    // reads m_style, so the style has to be in place beforehand.
    auto* t = new QTreeWidget(parent);
    t->setRootIsDecorated(false);
    t->setItemsExpandable(false);
    // Lets one row's height stand for all of them. GetCountPerPage and Scroll measure only row 0.
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    // There are no columns until InsertColumn adds one, and InsertItem refuses rows while there
    // are none.
    t->setColumnCount(0);
    // Row indices serve as item numbers throughout, so Qt must not reorder rows on its own.
    t->setSortingEnabled(false);
    t->header()->setStretchLastSection(false);
    // Allows a column to be shrunk to width 0, which hides it. Qt's default minimum would prevent
    // that.
    t->header()->setMinimumSectionSize(0);
    t->header()->setSectionsMovable(false);
    t->header()->setSectionsClickable(!(m_style & LVS_NOSORTHEADER));
    t->setItemDelegate(new ListDelegate(t));
    // Clicks and keys do not open an editor. EditLabel opens it explicitly.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selection mark is also a property, with -1 for none. InsertItem and DeleteItem shift it
    // so that it keeps pointing at the same row.
    t->setProperty("kv_mark", -1);
    QObject::connect(t, &QTreeWidget::itemClicked, t, [t](QTreeWidgetItem* it, int col) {
        // The mark is stored before the notification goes out, so a NM_CLICK handler that calls
        // GetSelectionMark sees the clicked row.
        t->setProperty("kv_mark", t->indexOfTopLevelItem(it));
        SendListNotify(t, NM_CLICK, t->indexOfTopLevelItem(it), col);
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [t](QTreeWidgetItem* it, int col) {
        SendListNotify(t, NM_DBLCLK, t->indexOfTopLevelItem(it), col);
    });
    // Qt signals once for a whole selection change, however many rows it touches. The notification
    // therefore describes the current row, or -1 if there is none, and its selected state.
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [t] {
        if (Silenced(t)) return;
        CWnd* list = kv::WndFromWidget(t);
        if (!list) return;
        NMLISTVIEW n;
        n.hdr.code = LVN_ITEMCHANGED;
        n.iItem = t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
        n.uChanged = LVIF_STATE;
        n.uNewState = (t->currentItem() && t->currentItem()->isSelected()) ? LVIS_SELECTED : 0;
        list->SendNotify(&n.hdr);
    });
    QHeaderView* h = t->header();
    QObject::connect(h, &QHeaderView::sectionClicked, t, [t](int col) {
        CWnd* list = kv::WndFromWidget(t);
        if (!list) return;
        NMLISTVIEW n;
        n.hdr.code = LVN_COLUMNCLICK;
        n.iItem = -1;
        n.iSubItem = col;
        list->SendNotify(&n.hdr);
    });
    return t;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The style is stored before the window is created because CreateWidget reads the selection
    // and header bits from it.
    m_style = style;
    if (!CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id)) return FALSE;
    return TRUE;
}

// Reapplies the style bits that were turned into widget settings at creation. LVS_EDITLABELS is
// not among them, as InsertItem and EditLabel read it from m_style when they run.
void CListCtrl::OnStyleChanged() {
    if (QTreeWidget* t = Tree(this)) {
        t->setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
        t->header()->setSectionsClickable(!(m_style & LVS_NOSORTHEADER));
    }
}

DWORD CListCtrl::SetExtendedStyle(DWORD ex) {
    DWORD old = m_exStyle;
    m_exStyle = ex;
    if (QTreeWidget* t = Tree(this)) {
        t->setProperty("kv_exstyle", static_cast<qulonglong>(ex));
        // Full-row selection is the only selection look offered; grid lines are drawn by the style.
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
    QTreeWidget* t = Tree(this);
    return t ? static_cast<DWORD>(t->property("kv_exstyle").toULongLong()) : m_exStyle;
}

// Creates the heading's wrapper on first use; later calls find the same one through the header
// view. The wrapper is deleted when the header view is destroyed, so callers must not delete it.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    QTreeWidget* t = Tree(this);
    if (!t) return nullptr;
    QHeaderView* h = t->header();
    CWnd* w = kv::WndFromWidget(h);
    if (!w) {
        // The heading's own object lives as long as the heading window.
        auto* hc = new CHeaderCtrl;
        hc->AttachWidget(h, 0, WS_CHILD | WS_VISIBLE);
        QObject::connect(h, &QObject::destroyed, [hc] { delete hc; });
        w = hc;
    }
    return static_cast<CHeaderCtrl*>(w);
}

// Returns the position actually used: a col past the end appends, a negative one fails with -1.
// The header's texts, formats and widths are copied first, extended with the new column, then
// written back after the column count has grown.
int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0) return -1;
    const int n = t->columnCount();
    if (col > n) col = n;
    QTreeWidgetItem* hi = t->headerItem();
    QStringList texts;
    std::vector<int> fmts, widths;
    for (int c = 0; c < n; ++c) {
        texts << hi->text(c);
        fmts.push_back(hi->data(c, Qt::UserRole).toInt());
        widths.push_back(t->header()->sectionSize(c));
    }
    texts.insert(col, Q(heading));
    // Only the justification bits are kept, so the stored value can be compared directly with
    // LVCFMT_CENTER and LVCFMT_RIGHT further down.
    fmts.insert(fmts.begin() + col, format & HDF_JUSTIFYMASK);
    widths.insert(widths.begin() + col, width < 0 ? 100 : width);
    // Existing cells shift right with their columns.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        QStringList cells;
        for (int c = 0; c < n; ++c) cells << it->text(c);
        cells.insert(col, QString());
        // A row accepts text for a column the tree does not have yet, so cells can move before
        // setColumnCount. Inserting at 1 into cells A, B gives A, empty, B.
        for (int c = 0; c <= n; ++c) it->setText(c, cells[c]);
        if (col == 0) it->setData(0, kDataRole, it->data(1, kDataRole));
    }
    t->setColumnCount(n + 1);
    t->setHeaderLabels(texts);
    for (int c = 0; c <= n; ++c) {
        hi->setData(c, Qt::UserRole, fmts[static_cast<size_t>(c)]);
        const int just = fmts[static_cast<size_t>(c)];
        hi->setTextAlignment(c, just == LVCFMT_CENTER ? Qt::AlignCenter : just == LVCFMT_RIGHT ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        t->header()->resizeSection(c, widths[static_cast<size_t>(c)]);
    }
    return col;
}

BOOL CListCtrl::DeleteColumn(int col) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    const int n = t->columnCount();
    QTreeWidgetItem* hi = t->headerItem();
    QStringList texts;
    std::vector<int> widths, fmts;
    // Gathers every column but the deleted one, so the three lists line up with the new column
    // numbers when they are written back.
    for (int c = 0; c < n; ++c) {
        if (c == col) continue;
        texts << hi->text(c);
        widths.push_back(t->header()->sectionSize(c));
        fmts.push_back(hi->data(c, Qt::UserRole).toInt());
    }
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        const QVariant data = it->data(0, kDataRole);
        // Moves the cells to the right of the gap one place left. Deleting column 1 of 3 copies
        // column 2 into 1, and setColumnCount then drops the leftover last column.
        for (int c = col; c < n - 1; ++c) it->setText(c, it->text(c + 1));
        it->setData(0, kDataRole, data);
    }
    t->setColumnCount(n - 1);
    t->setHeaderLabels(texts);
    for (int c = 0; c < n - 1; ++c) {
        hi->setData(c, Qt::UserRole, fmts[static_cast<size_t>(c)]);
        t->header()->resizeSection(c, widths[static_cast<size_t>(c)]);
    }
    return TRUE;
}

BOOL CListCtrl::GetColumn(int col, LVCOLUMN* column) const {
    QTreeWidget* t = Tree(this);
    if (!t || !column || col < 0 || col >= t->columnCount()) return FALSE;
    if (column->mask & LVCF_FMT) column->fmt = t->headerItem()->data(col, Qt::UserRole).toInt();
    if (column->mask & LVCF_WIDTH) column->cx = t->header()->sectionSize(col);
    if ((column->mask & LVCF_TEXT) && column->pszText && column->cchTextMax > 0) {
        const CString s = C(t->headerItem()->text(col));
        // Long headings are cut to leave room for the terminator, as in CHeaderCtrl::GetItem.
        const int n = std::min(s.GetLength(), column->cchTextMax - 1);
        std::copy_n(s.GetString(), n, column->pszText);
        column->pszText[n] = 0;
    }
    return TRUE;
}

BOOL CListCtrl::SetColumn(int col, const LVCOLUMN* column) {
    QTreeWidget* t = Tree(this);
    if (!t || !column || col < 0 || col >= t->columnCount()) return FALSE;
    if (column->mask & LVCF_FMT) t->headerItem()->setData(col, Qt::UserRole, column->fmt);
    if (column->mask & LVCF_WIDTH) t->header()->resizeSection(col, column->cx);
    if (column->mask & LVCF_TEXT) t->headerItem()->setText(col, Q(column->pszText));
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const {
    QTreeWidget* t = Tree(this);
    return t && col >= 0 && col < t->columnCount() ? t->header()->sectionSize(col) : 0;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    // Both special widths are negative, so they must be tested before the clamp to 0 below. Either
    // one fits the column to its contents and its heading.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) t->resizeColumnToContents(col);
    else t->header()->resizeSection(col, std::max(width, 0));
    return TRUE;
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    // The cast is harmless because the overload below only reads the text.
    item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&item);
}

// Inserts a row and returns its real index, or -1 without a tree, an item or a column. Only the
// first cell's text comes from the item; SetItemText fills the rest.
int CListCtrl::InsertItem(const LVITEM* item) {
    QTreeWidget* t = Tree(this);
    if (!t || !item || t->columnCount() == 0) return -1;
    SilentScope s(t);
    // Negative positions insert at the top and positions past the end append, so a very large
    // iItem is a simple way to add a last row.
    int index = std::clamp(item->iItem, 0, t->topLevelItemCount());
    auto* it = new QTreeWidgetItem;
    it->setFlags(it->flags() | ((m_style & LVS_EDITLABELS) ? Qt::ItemIsEditable : Qt::NoItemFlags));
    if (item->mask & LVIF_TEXT) it->setText(0, Q(item->pszText));
    // A row inserted without LVIF_PARAM still gets an explicit 0, which GetItemData then returns.
    it->setData(0, kDataRole, QVariant::fromValue<qlonglong>((item->mask & LVIF_PARAM) ? item->lParam : 0));
    for (int c = 0; c < t->columnCount(); ++c) {
        const int fmt = t->headerItem()->data(c, Qt::UserRole).toInt();
        if (fmt == LVCFMT_CENTER) it->setTextAlignment(c, Qt::AlignCenter);
        else if (fmt == LVCFMT_RIGHT) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    t->insertTopLevelItem(index, it);
    const int mark = t->property("kv_mark").toInt();
    // Keeps the mark on its row: with the mark at 3, inserting at 1 moves it to 4. A mark of -1
    // never passes this test, because index is at least 0.
    if (mark >= index) t->setProperty("kv_mark", mark + 1);
    return index;
}

BOOL CListCtrl::SetItemText(int index, int sub, LPCTSTR text) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount() || sub < 0 || sub >= t->columnCount()) return FALSE;
    t->topLevelItem(index)->setText(sub, Q(text));
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int sub) const {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount() || sub < 0 || sub >= t->columnCount()) return CString();
    return C(t->topLevelItem(index)->text(sub));
}

// Returns the number of characters copied, without the terminator: "Hello" with len 4 gives "Hel"
// and 3. A bad row or column yields an empty string and 0. With no room at all, the buffer is left
// untouched.
int CListCtrl::GetItemText(int index, int sub, LPTSTR buf, int len) const {
    if (!buf || len <= 0) return 0;
    const CString s = GetItemText(index, sub);
    const int n = std::min(s.GetLength(), len - 1);
    std::copy_n(s.GetString(), n, buf);
    buf[n] = 0;
    return n;
}

BOOL CListCtrl::DeleteItem(int index) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return FALSE;
    SilentScope s(t);
    // Taking a row out of the tree passes ownership to the caller, so it is deleted here. The
    // silent scope stops the removal of a selected row from sending LVN_ITEMCHANGED.
    delete t->takeTopLevelItem(index);
    const int mark = t->property("kv_mark").toInt();
    // The mark is dropped if its own row goes and moves up if an earlier one does: with the mark
    // at 5, deleting row 2 makes it 4.
    if (mark == index) t->setProperty("kv_mark", -1);
    else if (mark > index) t->setProperty("kv_mark", mark - 1);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    SilentScope s(t);
    // Removes the rows only; the columns and their headings stay.
    t->clear();
    t->setProperty("kv_mark", -1);
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    QTreeWidget* t = Tree(this);
    return t ? t->topLevelItemCount() : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return FALSE;
    // The unsigned value is stored as a signed 64-bit one and cast back in GetItemData, so a value
    // with the top bit set survives the round trip.
    t->topLevelItem(index)->setData(0, kDataRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(data)));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    QTreeWidget* t = Tree(this);
    // A bad index also returns 0, so the result alone does not tell it from a row whose data is 0.
    if (!t || index < 0 || index >= t->topLevelItemCount()) return 0;
    return static_cast<DWORD_PTR>(t->topLevelItem(index)->data(0, kDataRole).toLongLong());
}

// Only states named in the mask change. An index of -1 applies the change to every row and
// succeeds even on an empty list. Notifications are not silenced here, so selecting a row from
// code reaches the parent as a user's selection would.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    auto apply = [&](int i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        if (mask & LVIS_SELECTED) it->setSelected(state & LVIS_SELECTED);
        // NoUpdate moves the focus without disturbing which rows are selected.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    };
    if (index == -1) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) apply(i);
        return TRUE;
    }
    if (index < 0 || index >= t->topLevelItemCount()) return FALSE;
    apply(index);
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return 0;
    UINT s = 0;
    QTreeWidgetItem* it = t->topLevelItem(index);
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    return s & mask;
}

// Searches from the row after start, so -1 begins at row 0. When both the selected and focused
// flags are given, a row must satisfy both. Returns -1 when nothing is left.
int CListCtrl::GetNextItem(int start, int flags) const {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    for (int i = start + 1; i < t->topLevelItemCount(); ++i) {
        const UINT st = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        if (flags == LVNI_ALL) return i;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const {
    QTreeWidget* t = Tree(this);
    return t ? static_cast<UINT>(t->selectedItems().size()) : 0;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int i = GetNextItem(-1, LVNI_SELECTED);
    // A position is the row number plus one, so that row 0 does not look like the null that ends
    // the walk.
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(i + 1));
}

// Returns the row pos stands for and moves pos to the next selected one. With rows 2 and 5
// selected, pos starts at 3; the first call returns 2 and sets pos to 6, the second returns 5 and
// sets it to null. The next row is looked up live, so changing the selection during the walk
// changes what follows.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    const int i = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    const int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next + 1));
    return i;
}

int CListCtrl::GetSelectionMark() const {
    QTreeWidget* t = Tree(this);
    return t ? t->property("kv_mark").toInt() : -1;
}

int CListCtrl::SetSelectionMark(int index) {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    const int old = t->property("kv_mark").toInt();
    t->setProperty("kv_mark", index);
    return old;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return FALSE;
    t->scrollToItem(t->topLevelItem(index));
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    QTreeWidget* t = Tree(this);
    if (!t || t->topLevelItemCount() == 0) return 0;
    // The point is in viewport coordinates, so (0, 0) is just below the heading. The result is 0
    // when no row lies there.
    QTreeWidgetItem* it = t->itemAt(QPoint(0, 0));
    return it ? t->indexOfTopLevelItem(it) : 0;
}

int CListCtrl::GetCountPerPage() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    int rowHeight = t->topLevelItemCount() > 0 ? t->visualItemRect(t->topLevelItem(0)).height() : 0;
    // An empty list has no row to measure, so the font height plus 4 pixels stands in. The result
    // is never below 1, so callers can divide by it or page with it.
    if (rowHeight <= 0) rowHeight = std::max(t->fontMetrics().height() + 4, 1);
    return std::max(t->viewport()->height() / rowHeight, 1);
}

BOOL CListCtrl::Scroll(CSize size) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    if (size.cx) t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->value() + size.cx);
    if (size.cy) {
        const int rowHeight = t->topLevelItemCount() > 0 ? std::max(t->visualItemRect(t->topLevelItem(0)).height(), 1) : 1;
        // The amount arrives in pixels and is turned into rows for the vertical bar. The division
        // drops the remainder: at a row height of 18, 40 pixels move 2 rows and 10 pixels move
        // none.
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->value() + size.cy / rowHeight);
    }
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT r, UINT) const {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return FALSE;
    QRect q = t->visualItemRect(t->topLevelItem(index));
    // Moves the rectangle from viewport to client coordinates, so its top includes the heading's
    // height. SubItemHitTest subtracts the same offset in the other direction.
    q.translate(t->viewport()->pos());
    *r = RECT{q.left(), q.top(), q.left() + t->viewport()->width(), q.top() + q.height()};
    return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = pt;
    const int r = HitTest(&info);
    if (flags) *flags = info.flags;
    return r;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return SubItemHitTest(info);
}

// The result fields are reset first, so a miss leaves -1, 0 and LVHT_NOWHERE behind. A hit
// anywhere in a row reports LVHT_ONITEMLABEL. info must not be null.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
    QTreeWidget* t = Tree(this);
    info->iItem = -1;
    info->iSubItem = 0;
    info->flags = LVHT_NOWHERE;
    if (!t) return -1;
    // Client coordinates include the heading above the rows.
    const QPoint vp = QPoint(info->pt.x, info->pt.y) - t->viewport()->pos();
    QTreeWidgetItem* it = t->itemAt(vp);
    if (!it) return -1;
    info->iItem = t->indexOfTopLevelItem(it);
    info->iSubItem = std::max(t->columnAt(vp.x()), 0);
    info->flags = LVHT_ONITEMLABEL;
    return info->iItem;
}

BOOL CListCtrl::GetCheck(int index) const {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return FALSE;
    // A row that never had SetCheck called has no check state, and Qt reports that as unchecked.
    return t->topLevelItem(index)->checkState(0) == Qt::Checked;
}

BOOL CListCtrl::SetCheck(int index, BOOL check) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return FALSE;
    t->topLevelItem(index)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

// Sorts by calling compare with two rows' lParam values and the caller's data. The rows are out of
// the tree while this runs, so compare must work from those values and not look rows up in the
// list by index.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    QTreeWidget* t = Tree(this);
    if (!t || !compare) return FALSE;
    SilentScope s(t);
    std::vector<QTreeWidgetItem*> rows;
    while (t->topLevelItemCount() > 0) rows.push_back(t->takeTopLevelItem(0));
    // Bottom-up merge sort: each step compares one pair and takes from the
    // left unless the right compares strictly smaller, so any comparison result
    // (even an inconsistent one) gives a permutation of the rows and equal rows
    // keep their order.
    auto key = [](QTreeWidgetItem* it) { return static_cast<LPARAM>(it->data(0, kDataRole).toLongLong()); };
    std::vector<QTreeWidgetItem*> buf(rows.size());
    // Runs double in length on each pass. Five rows merge as 1+1, 1+1, 1, then 2+2, 1, then 4+1.
    // The min calls cap the last run; when its right half is empty, the left half is simply
    // copied. Lists of 0 or 1 rows skip the loop.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, rows.size());
            const size_t hi = std::min(lo + 2 * width, rows.size());
            size_t a = lo, b = mid, o = lo;
            while (a < mid && b < hi) {
                if (compare(key(rows[b]), key(rows[a]), static_cast<LPARAM>(data)) < 0) buf[o++] = rows[b++];
                else buf[o++] = rows[a++];
            }
            while (a < mid) buf[o++] = rows[a++];
            while (b < hi) buf[o++] = rows[b++];
        }
        // Makes the merged result the input of the next pass and reuses the old array as the
        // buffer. After the last pass, rows holds the final order.
        rows.swap(buf);
    }
    for (QTreeWidgetItem* it : rows) t->addTopLevelItem(it);
    return TRUE;
}

// Opens the in-place editor on the first column and returns a wrapper for it, or null if the style
// lacks LVS_EDITLABELS, the row does not exist or no editor appears. The wrapper belongs to the
// editor, so callers must not delete it or keep it after editing ends.
CEdit* CListCtrl::EditLabel(int index) {
    QTreeWidget* t = Tree(this);
    if (!t || !(m_style & LVS_EDITLABELS) || index < 0 || index >= t->topLevelItemCount()) return nullptr;
    t->editItem(t->topLevelItem(index), 0);
    // editItem does not return the editor it opens, so it is looked up as the line edit inside the
    // viewport.
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    if (!editor) return nullptr;
    CWnd* w = kv::WndFromWidget(editor);
    if (!w) {
        // The editor's object lives as long as the editor.
        auto* e = new CEdit;
        e->AttachWidget(editor, 0, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL);
        QObject::connect(editor, &QObject::destroyed, [e] { delete e; });
        w = e;
    }
    return static_cast<CEdit*>(w);
}

// Offers the new text to the parent through LVN_ENDLABELEDIT and stores it only on a nonzero
// answer. A null text sends a null pszText, the sign of a cancelled edit, and leaves the label
// alone.
void CListCtrl::EndLabelEdit(int index, const CString* text) {
    QTreeWidget* t = Tree(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return;
    NMLVDISPINFO info;
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.iItem = index;
    info.item.mask = LVIF_TEXT;
    // The notification needs a writable buffer, so the text is copied. The copy lives until the
    // function returns, and a handler that wants the text later must take its own. The label is
    // set from the original, so edits to the buffer have no effect.
    std::u16string copy = text ? text->str() : std::u16string();
    info.item.pszText = text ? copy.data() : nullptr;
    info.item.lParam = static_cast<LPARAM>(GetItemData(index));
    const LRESULT accepted = SendNotify(&info.hdr);
    if (text && accepted) t->topLevelItem(index)->setText(0, Q(*text));
}

LVCellColours CListCtrl::GetCellColours(int index, int sub) {
    QTreeWidget* t = Tree(this);
    // Uses the same query as painting, so the answer matches what an unselected cell shows, and
    // the parent receives the same notifications.
    return t ? QueryColours(t, index, sub) : LVCellColours{};
}

void CListCtrl::ClickItem(int index, int sub) {
    QTreeWidget* t = Tree(this);
    if (!t || !t->isEnabled()) return;
    QTreeWidgetItem* it = index >= 0 && index < t->topLevelItemCount() ? t->topLevelItem(index) : nullptr;
    if (it) {
        // Selecting comes first, so the parent hears LVN_ITEMCHANGED before NM_CLICK, as long as
        // the selection really changes. The emitted itemClicked then runs the handler that sets
        // the mark and sends NM_CLICK.
        t->setCurrentItem(it, sub, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        emit t->itemClicked(it, sub);
    } else {
        // A click on empty space clears the selection and reports row -1. The mark keeps its
        // value.
        t->clearSelection();
        SendListNotify(t, NM_CLICK, -1, sub);
    }
}

void CListCtrl::DoubleClickItem(int index, int sub) {
    QTreeWidget* t = Tree(this);
    if (!t || !t->isEnabled()) return;
    QTreeWidgetItem* it = index >= 0 && index < t->topLevelItemCount() ? t->topLevelItem(index) : nullptr;
    if (it) {
        t->setCurrentItem(it, sub, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The double-click handler does not touch the mark, unlike the click handler, so it is set
        // here before the signal.
        t->setProperty("kv_mark", index);
        emit t->itemDoubleClicked(it, sub);
    } else {
        SendListNotify(t, NM_DBLCLK, -1, sub);
    }
}
