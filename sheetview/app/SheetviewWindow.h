#pragma once
// The report program's window: the page list, the selected page at a zoom in
// a scrolled view, the in-place text edit on a double-click, and the commands
// Print, Save as PDF and Export images.
#include <QDialog>
#include <QMainWindow>

#include "platform/gui/Wnd.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;

namespace sheetview {

class CReportHost;
class CPages;
class CSheetviewWindow;

// The page on the screen: a window of the platform layer, so that the
// report object's in-place editor can be its child.
class CPageCanvas : public CWnd {
public:
    CSheetviewWindow* m_pOwner = nullptr;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
};

class CSheetviewWindow : public QMainWindow {
public:
    CSheetviewWindow(CReportHost& host, CPages& pages);
    ~CSheetviewWindow() override;

    // Zoom: a factor of the page's real size, or fitted to the view.
    enum class Fit { None, Width, Page };
    void SetZoom(double factor, Fit fit = Fit::None);
    double Zoom() const { return m_zoom; }
    void ShowPage(int index);
    // Takes the pages anew (after the report object filled them).
    void Refill();
    int CurrentPage() const { return m_page; }
    // Where the page lies in the canvas, in pixels.
    QRect PageRect() const;
    // Opens the in-place edit at a point of the canvas (false when no text is there).
    bool EditAt(const QPoint& canvasPoint);
    CPageCanvas& Canvas() { return m_canvas; }
    QListWidget* PageList() const { return m_list; }

    void PaintCanvas(QPainter& painter, const QRect& dirty);
    void ZoomBy(int steps);

    void OnPrint();
    void OnSavePdf();
    void OnExportImages();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildActions();
    void FillPageList();
    void Relayout();
    void TellLibraryWhereThePageIs();
    void UpdateStatus();
    void EndEditIfOpen();

    CReportHost& m_host;
    CPages& m_pages;
    QListWidget* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_status = nullptr;
    CPageCanvas m_canvas;
    int m_page = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
};

// Chooses the folder and the format of the page images.
class CExportImagesDialog : public QDialog {
public:
    CExportImagesDialog(QWidget* parent, const QString& folder, int format);
    QString Folder() const;
    int Format() const;

private:
    QLineEdit* m_folder = nullptr;
    QComboBox* m_format = nullptr;
};

}  // namespace sheetview
