/*
 * Shows the filled report with thumbnails beside one zoomed page, and runs the edit, print, PDF
 * and image commands. The canvas hands paint and mouse events to its owner window; drawing goes
 * through CPages, edits and output through CReportHost. Page changes end in ShowPage and zoom
 * changes in SetZoom; both close an open edit and call Relayout, which sizes the canvas and tells
 * the report object where the page lies. Host and pages are held by reference and must outlive the
 * window.
 */
#include "sheetview/app/SheetviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QTimer>

#include "platform/gui/PaintDC.h"
#include "reportfill/RptInterfaces.h"
#include "sheetview/app/Output.h"
#include "sheetview/app/Pages.h"
#include "sheetview/app/ReportHost.h"
#include "sheetview/app/Texts.h"

namespace sheetview {

namespace {

constexpr int kMargin = 16;  // grey border around the page, pixels
// Must stay in ascending order, since ZoomBy searches it from the low end; the zoom box lists the
// same steps.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Close to the shape of A4: 120 * 297 / 210 is 169.7.
constexpr QSize kThumb(120, 170);

QString Caption() { return QStringLiteral("Sheetview"); }

// The user's folder of that kind, else the home folder.
QString UserFolder(QStandardPaths::StandardLocation kind) {
    const QString d = QStandardPaths::writableLocation(kind);
    return !d.isEmpty() && QDir(d).exists() ? d : QDir::homePath();
}

// A command's text as the title of its dialog: without the trailing dots.
QString TitleOf(QString command) {
    while (command.endsWith('.') || command.endsWith(QChar(0x2026))) command.chop(1);
    return command.trimmed();
}

// Icon `index` of the program's toolbar strip (32 pixels a picture).
QIcon StripIcon(int index) {
    const QImage strip(QCoreApplication::applicationDirPath() + "/res/Toolbar142.png");
    // Pictures are square, so the strip's height is also their width: index 9 in a strip 32 high
    // is cut from x = 288 and needs a strip at least 320 wide. Otherwise the icon is empty and the
    // button shows its text.
    const int size = strip.height();
    if (strip.isNull() || size <= 0 || (index + 1) * size > strip.width()) return QIcon();
    return QIcon(QPixmap::fromImage(strip.copy(index * size, 0, size, size)));
}

// A magnifying glass with a plus or a minus.
QIcon ZoomIcon(bool in) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(225, 236, 250));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(QPen(QColor(40, 70, 120), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (in) p.drawLine(QPointF(13, 9), QPointF(13, 17));
    return QIcon(pm);
}

}  // namespace

// ---------------------------------------------------------------------------
// Canvas

void CPageCanvas::OnPaint() {
    CPaintDC dc(this);
    QPainter* p = dc.Painter();
    // The whole canvas is painted each time, not just the exposed part.
    if (p && m_pOwner) m_pOwner->PaintCanvas(*p, GetQWidget()->rect());
}

void CPageCanvas::OnLButtonDown(UINT, CPoint) {
    // Taking the focus ends an open in-place edit, as a click elsewhere should.
    if (QWidget* w = GetQWidget()) w->setFocus(Qt::MouseFocusReason);
}

void CPageCanvas::OnLButtonDblClk(UINT, CPoint pt) {
    // The point is in canvas pixels, the same coordinates as PageRect, so it needs no conversion.
    if (m_pOwner) m_pOwner->EditAt(QPoint(pt.x, pt.y));
}

BOOL CPageCanvas::OnMouseWheel(UINT flags, short delta, CPoint) {
    // Only the direction of the wheel counts: an event is one zoom step whatever the size of
    // delta. Without Ctrl the message takes its default course.
    if ((flags & MK_CONTROL) && m_pOwner) {
        m_pOwner->ZoomBy(delta > 0 ? 1 : -1);
        return TRUE;
    }
    Default();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Window

CSheetviewWindow::CSheetviewWindow(CReportHost& host, CPages& pages) : m_host(host), m_pages(pages) {
    setWindowTitle(Text("IDS_SHEETVIEW_TITLE", "Report") + " - " + Caption());
    auto* split = new QSplitter(this);
    m_list = new QListWidget(split);
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setIconSize(kThumb);
    m_list->setSpacing(6);
    m_list->setMinimumWidth(kThumb.width() + 48);
    m_list->setMaximumWidth(kThumb.width() + 80);
    m_scroll = new QScrollArea(split);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidgetResizable(false);
    m_canvas.m_pOwner = this;
    m_canvas.CreateIn(m_scroll->viewport(), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), 1);
    m_canvas.GetQWidget()->setFocusPolicy(Qt::ClickFocus);
    // Qt does not clear the background under this attribute, so PaintCanvas has to fill the whole
    // area or old pixels would stay.
    m_canvas.GetQWidget()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The scroll area now owns the canvas widget. As widgetResizable is off, the widget keeps the
    // size that Relayout gives it.
    m_scroll->setWidget(m_canvas.GetQWidget());
    split->addWidget(m_list);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);
    // Creates m_zoomBox, which SetZoom uses, so it has to run before anything can change the zoom.
    BuildActions();
    FillPageList();
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // ShowPage sets m_page before it moves the row, so the signal it causes is dropped here
        // and does not start a second round. A row of -1 means that none is current.
        if (row >= 0 && row != m_page) ShowPage(row);
    });
    // The in-place edit ends inside the report object (Escape, a click
    // elsewhere); the page is drawn anew whenever the focus moves.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) {
        // Put off to the next turn of the event loop, so that the object can finish closing its
        // editor before the page and its thumbnail are drawn again. With the window as context, a
        // pending call is dropped when the window is gone.
        QTimer::singleShot(0, this, [this] {
            if (QWidget* w = m_canvas.GetQWidget()) w->update();
            if (QListWidgetItem* item = m_list->item(m_page)) {
                QPixmap thumb(kThumb);
                thumb.fill(Qt::white);
                QPainter p(&thumb);
                m_pages.Render(m_page, p, QRectF(QPointF(0, 0), QSizeF(kThumb)));
                item->setIcon(QIcon(thumb));
            }
        });
    });
    resize(1200, 860);
    Refill();
}

void CSheetviewWindow::Refill() {
    FillPageList();
    // Not a valid page, so that selecting row 0 counts as a change. The ShowPage call below also
    // covers an empty report, which has no row to select.
    m_page = -1;
    if (m_pages.Count() > 0) m_list->setCurrentRow(0);
    ShowPage(0);
}

CSheetviewWindow::~CSheetviewWindow() {
    EndEditIfOpen();
    // The canvas goes only after this body has run; events it gets until then must not reach a
    // half-destroyed window.
    m_canvas.m_pOwner = nullptr;
}

void CSheetviewWindow::BuildActions() {
    QToolBar* bar = addToolBar(Text("IDS_SHEETVIEW_TITLE", "Report"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(24, 24));
    auto add = [&](const char* key, const char* fallback, const QIcon& icon, QKeySequence keys, auto fn) {
        QAction* a = bar->addAction(icon, Text(key, fallback));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add("IDS_SHEETVIEW_PRINT", "Print...", StripIcon(9), QKeySequence::Print, [this] { OnPrint(); });
    add("IDS_SHEETVIEW_SAVE_PDF", "Save as PDF...", style()->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence::Save, [this] { OnSavePdf(); });
    add("IDS_SHEETVIEW_EXPORT_IMAGES", "Export images...", style()->standardIcon(QStyle::SP_DirIcon), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { OnExportImages(); });
    bar->addSeparator();
    add("IDS_SHEETVIEW_ZOOM_OUT", "Zoom out", ZoomIcon(false), QKeySequence::ZoomOut, [this] { ZoomBy(-1); });
    m_zoomBox = new QComboBox(bar);
    // Negative data marks the two fitted modes, as real factors are positive. SetZoom relies on
    // their places 0 and 1 in the box.
    m_zoomBox->addItem(Text("IDS_SHEETVIEW_FIT_WIDTH", "Page width"), -1.0);
    m_zoomBox->addItem(Text("IDS_SHEETVIEW_FIT_PAGE", "Whole page"), -2.0);
    for (double z : kZoomSteps) m_zoomBox->addItem(QString::number(qRound(z * 100)) + " %", z);
    bar->addWidget(m_zoomBox);
    // This signal comes only from a choice by the user, so setCurrentIndex in SetZoom does not
    // lead back here. The fitted modes pass m_zoom merely to fill the argument; SetZoom works out
    // its own factor.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z == -1.0) SetZoom(m_zoom, Fit::Width);
        else if (z == -2.0) SetZoom(m_zoom, Fit::Page);
        else SetZoom(z);
    });
    add("IDS_SHEETVIEW_ZOOM_IN", "Zoom in", ZoomIcon(true), QKeySequence::ZoomIn, [this] { ZoomBy(1); });
    bar->addSeparator();
    // Page up and page down have no button: the two actions are added to the window itself for
    // their shortcuts. They move the row in the list, whose signal then shows the page.
    auto* prev = new QAction(this);
    prev->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(prev, &QAction::triggered, this, [this] { if (m_page > 0) m_list->setCurrentRow(m_page - 1); });
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(next, &QAction::triggered, this, [this] { if (m_page + 1 < m_pages.Count()) m_list->setCurrentRow(m_page + 1); });
    addAction(prev);
    addAction(next);
    add("IDS_SHEETVIEW_CLOSE", "Close", style()->standardIcon(QStyle::SP_DialogCloseButton), QKeySequence::Close, [this] { close(); });
}

void CSheetviewWindow::FillPageList() {
    m_list->clear();
    for (int i = 0; i < m_pages.Count(); ++i) {
        QPixmap thumb(kThumb);
        thumb.fill(Qt::white);
        {
            QPainter p(&thumb);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            m_pages.Render(i, p, QRectF(QPointF(0, 0), QSizeF(kThumb)));
            p.setPen(Qt::gray);
            // One pixel smaller each way, since drawRect puts its right and bottom lines at x +
            // width and y + height: 119 and 169 are the last pixels of the thumbnail.
            p.drawRect(QRect(QPoint(0, 0), kThumb - QSize(1, 1)));
        }
        auto* item = new QListWidgetItem(QIcon(thumb), Text("IDS_SHEETVIEW_PAGE", "Page %1").arg(i + 1), m_list);
        item->setTextAlignment(Qt::AlignHCenter);
    }
}

// Zoom 1 is real size: at 96 dpi a millimetre is 96 / 25.4 = 3.78 pixels, so A4 becomes 794 by
// 1123 pixels with its corner at 16, 16. Painting, the hit test in EditAt and the rectangle given
// to the object all use this result and so agree.
QRect CSheetviewWindow::PageRect() const {
    const QSizeF mm = m_pages.SizeMm();
    const double pxPerMm = logicalDpiX() / 25.4 * m_zoom;
    return QRect(kMargin, kMargin, qRound(mm.width() * pxPerMm), qRound(mm.height() * pxPerMm));
}

void CSheetviewWindow::EndEditIfOpen() {
    // The window keeps no record of whether an edit is open; EndEdit is called whenever there is
    // an object.
    if (IRptChartfeedObject* obj = m_host.Object()) obj->EndEdit();
}

// Ends the edit first, because the editor was placed for the old zoom. In a fitted mode the given
// factor is replaced: a scroll area 1000 wide with a frame of 1 and a bar of 16 leaves 1000 - 2 -
// 32 - 16 = 950 pixels, so A4 at 96 dpi gets 950 / 793.7 = 1.20. The mode stays in m_fit so that
// later resizes fit again.
void CSheetviewWindow::SetZoom(double factor, Fit fit) {
    EndEditIfOpen();
    m_fit = fit;
    const QSizeF mm = m_pages.SizeMm();
    const double pxPerMm = logicalDpiX() / 25.4;
    // The room the page has: the scroll area less its frame and, since a
    // fitted width still leaves a page taller than the view, a vertical bar.
    const int frame = 2 * m_scroll->frameWidth();
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const QSize view = m_scroll->size() - QSize(frame + 2 * kMargin, frame + 2 * kMargin) -
                       QSize(fit == Fit::Width ? bar : 0, 0);
    if (fit == Fit::Width) factor = view.width() / (mm.width() * pxPerMm);
    // The smaller ratio wins, so that both sides of the page fit into the view.
    if (fit == Fit::Page) factor = std::min(view.width() / (mm.width() * pxPerMm), view.height() / (mm.height() * pxPerMm));
    // Also catches a view smaller than the margins, where the fitted factor would be zero or
    // negative.
    m_zoom = std::clamp(factor, 0.1, 8.0);
    // A factor that is not one of the steps gives -1 and leaves the box as it is.
    const int index = fit == Fit::Width ? 0 : fit == Fit::Page ? 1 : m_zoomBox->findData(factor);
    if (index >= 0) m_zoomBox->setCurrentIndex(index);
    Relayout();
}

// Looks for the first step not below the current zoom, with 1e-6 of slack for rounding. From a
// fitted 1.1 that is 1.25: zooming in takes it, zooming out takes the one before, 1.0. From
// exactly 1.0, zooming in moves on to 1.25. Only the sign of steps counts, and a fitted mode ends
// here.
void CSheetviewWindow::ZoomBy(int steps) {
    int at = 0;
    while (at + 1 < static_cast<int>(std::size(kZoomSteps)) && kZoomSteps[at] < m_zoom - 1e-6) ++at;
    if (steps > 0 && kZoomSteps[at] <= m_zoom + 1e-6) at = std::min<int>(at + 1, std::size(kZoomSteps) - 1);
    if (steps < 0) at = std::max(at - 1, 0);
    SetZoom(kZoomSteps[at]);
}

void CSheetviewWindow::ShowPage(int index) {
    EndEditIfOpen();
    // With no pages the upper bound is still 0, so m_page becomes 0 and the empty list is left
    // alone.
    m_page = std::clamp(index, 0, std::max(0, m_pages.Count() - 1));
    if (m_list->currentRow() != m_page && m_page < m_list->count()) m_list->setCurrentRow(m_page);
    Relayout();
    // A newly shown page starts at its top, wherever the last one was scrolled to.
    m_scroll->verticalScrollBar()->setValue(0);
}

void CSheetviewWindow::Relayout() {
    const QRect page = PageRect();
    // The margin goes on both sides: a page of 794 by 1123 needs a canvas of 826 by 1155.
    m_canvas.GetQWidget()->resize(page.width() + 2 * kMargin, page.height() + 2 * kMargin);
    TellLibraryWhereThePageIs();
    m_canvas.GetQWidget()->update();
    UpdateStatus();
}

void CSheetviewWindow::TellLibraryWhereThePageIs() {
    IRptChartfeedObject* obj = m_host.Object();
    if (!obj || m_pages.Count() == 0) return;
    // The page is selected before its rectangle is sent, so that both describe what the canvas
    // shows when BeginEdit gets a point in canvas pixels.
    obj->SelectPage(m_page);
    const QRect r = PageRect();
    RptDrawParams params;
    params.rect[0] = r.left();
    params.rect[1] = r.top();
    // Added up by hand, because QRect::right() and bottom() give the last pixel inside: for a page
    // 794 wide at 16 that would be 809, not the edge at 810.
    params.rect[2] = r.left() + r.width();
    params.rect[3] = r.top() + r.height();
    obj->SetDrawParams(&params);
}

void CSheetviewWindow::UpdateStatus() {
    const int count = m_pages.Count();
    QString text = count > 0 ? Text("IDS_SHEETVIEW_PAGE_OF", "Page %1 of %2").arg(m_page + 1).arg(count)
                             : Text("IDS_SHEETVIEW_NO_PAGES", "The report has no pages.");
    if (count > 0) text += "    " + Text("IDS_SHEETVIEW_EDIT_HINT", "Double-click a text to change it.");
    m_status->setText(text);
}

void CSheetviewWindow::PaintCanvas(QPainter& p, const QRect& all) {
    p.fillRect(all, palette().color(QPalette::Dark));
    if (m_pages.Count() == 0) return;
    const QRect page = PageRect();
    // The shadow is 3 pixels off and so stays within the margin. It has to come before the white
    // page, which covers all but its right and bottom strips.
    p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(page, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Painter settings that Render changes end at restore().
    p.save();
    m_pages.Render(m_page, p, QRectF(page));
    p.restore();
}

// The result is read off the canvas: an edit counts as open when a visible scroll area, the base
// class of both Qt text editors, is found among its children after BeginEdit. The page and
// rectangle are sent anew first, so the object works with the current zoom.
bool CSheetviewWindow::EditAt(const QPoint& pt) {
    IRptChartfeedObject* obj = m_host.Object();
    if (!obj || !PageRect().contains(pt)) return false;
    EndEditIfOpen();
    TellLibraryWhereThePageIs();
    obj->BeginEdit(pt.x(), pt.y());
    for (auto* edit : m_canvas.GetQWidget()->findChildren<QAbstractScrollArea*>()) {
        if (edit->isHidden()) continue;
        // The editor writes at the size the page shows its texts.
        QFont f = edit->font();
        // 9 points at zoom 1 and 18 at zoom 2; at zoom 0.5 the result of 4.5 is raised to 6.
        f.setPointSizeF(std::max(6.0, 9.0 * m_zoom));
        edit->setFont(f);
        if (auto* rich = qobject_cast<QTextEdit*>(edit)) {
            rich->document()->setDefaultFont(f);
            rich->moveCursor(QTextCursor::End);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
            plain->moveCursor(QTextCursor::End);
        }
        return true;
    }
    return false;
}

void CSheetviewWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Only a fitted zoom follows the window. The call waits for the event loop so that the layout
    // can give the scroll area its new size first. As m_fit starts as Width, the first resize also
    // sets the opening zoom.
    if (m_fit != Fit::None) QTimer::singleShot(0, this, [this] { SetZoom(m_zoom, m_fit); });
}

void CSheetviewWindow::closeEvent(QCloseEvent* e) {
    EndEditIfOpen();
    QMainWindow::closeEvent(e);
}

void CSheetviewWindow::OnPrint() {
    EndEditIfOpen();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(m_pages.SizeMm(), QPageSize::Millimeter));
    printer.setFullPage(true);
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle(TitleOf(Text("IDS_SHEETVIEW_PRINT", "Print...")));
    // An empty report still gets the valid range 1 to 1.
    dlg.setMinMax(1, std::max(1, m_pages.Count()));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dlg.exec() != QDialog::Accepted) return;
    // 1 and 0 print the whole report, which holds for each choice other than a page range or the
    // current page. m_page counts from 0 and the printed pages from 1, hence the + 1 below.
    int first = 1, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_page + 1;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = PrintReport(m_host, printer, first, last, &error);
    // Restored before the message box, or the wait cursor would stay over it.
    QApplication::restoreOverrideCursor();
    if (!ok) QMessageBox::warning(this, Caption(), error);
}

void CSheetviewWindow::OnSavePdf() {
    EndEditIfOpen();
    const QString start = UserFolder(QStandardPaths::DocumentsLocation) + "/" +
                          Text("IDS_SHEETVIEW_TITLE", "Report") + ".pdf";
    QString file = QFileDialog::getSaveFileName(this, TitleOf(Text("IDS_SHEETVIEW_SAVE_PDF", "Save as PDF...")), start,
                                                Text("IDS_SHEETVIEW_PDF_FILES", "PDF files") + " (*.pdf)");
    // An empty name means that the dialog was cancelled.
    if (file.isEmpty()) return;
    if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = SaveReportPdf(m_host, m_pages, file, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) QMessageBox::warning(this, Caption(), error);
    else statusBar()->showMessage(Text("IDS_SHEETVIEW_PDF_SAVED", "Saved %1").arg(QDir::toNativeSeparators(file)), 8000);
}

void CSheetviewWindow::OnExportImages() {
    EndEditIfOpen();
    // Static, so the choices last until the program ends: at first a folder named after the report
    // title inside the pictures folder, and format 3, png. New choices are kept even when the
    // export then fails.
    static QString lastFolder = UserFolder(QStandardPaths::PicturesLocation) + "/" +
                                Text("IDS_SHEETVIEW_TITLE", "Report");
    static int lastFormat = 3;
    CExportImagesDialog dlg(this, lastFolder, lastFormat);
    if (dlg.exec() != QDialog::Accepted) return;
    lastFolder = dlg.Folder();
    lastFormat = dlg.Format();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    int written = 0;
    const bool ok = ExportReportImages(m_host, m_pages, lastFolder, lastFormat, &written, &error);
    QApplication::restoreOverrideCursor();
    // In the success text the folder is filled in last, so a percent sign with a digit in its path
    // is not taken for a placeholder.
    if (!ok) QMessageBox::warning(this, Caption(), error);
    else
        QMessageBox::information(this, Caption(),
                                 Text("IDS_SHEETVIEW_IMAGES_WRITTEN", "%1 page images were written to %2.")
                                     .arg(written)
                                     .arg(QDir::toNativeSeparators(lastFolder)));
}

// ---------------------------------------------------------------------------
// Export dialog

CExportImagesDialog::CExportImagesDialog(QWidget* parent, const QString& folder, int format) : QDialog(parent) {
    setWindowTitle(TitleOf(Text("IDS_SHEETVIEW_EXPORT_IMAGES", "Export images...")));
    auto* form = new QFormLayout(this);
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(folder, this);
    m_folder->setMinimumWidth(360);
    auto* browse = new QPushButton(Text("IDS_SHEETVIEW_BROWSE", "Browse..."), this);
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    form->addRow(Text("IDS_SHEETVIEW_FOLDER", "Folder:"), row);
    m_format = new QComboBox(this);
    // Added in the order of the format codes, so index and code are the same and the data is what
    // Format() returns. The clamp below turns a code outside 0 to 4 into the nearest one.
    for (int f = 0; f < 5; ++f) m_format->addItem(ImageFormatSuffix(f).toUpper(), f);
    m_format->setCurrentIndex(std::clamp(format, 0, 4));
    form->addRow(Text("IDS_SHEETVIEW_FORMAT", "Format:"), m_format);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Text(u"Message Setting", "IDS_MAKE_SURE", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Text(u"Message Setting", "IDS_CANCEL", "Cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A blank folder keeps the dialog open, so after Accepted the result of Folder() is not
        // empty.
        if (!m_folder->text().trimmed().isEmpty()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, TitleOf(Text("IDS_SHEETVIEW_EXPORT_IMAGES", "Export images...")),
                                                            m_folder->text());
        // Cancelling the folder choice gives an empty string and leaves the typed folder in place.
        if (!d.isEmpty()) m_folder->setText(d);
    });
}

QString CExportImagesDialog::Folder() const { return m_folder->text().trimmed(); }
int CExportImagesDialog::Format() const { return m_format->currentData().toInt(); }

}  // namespace sheetview
