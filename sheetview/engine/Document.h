#pragma once
// The report document: the sheets of a template with everything the plug-in
// wrote into them (texts and their styles, cell colours, chart axes, series,
// fills, shapes, bars and pies), the list of sheets shown and the mapping of
// the selected sheet into the host's window.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "reportfill/RptInterfaces.h"
#include "sheetview/engine/Template.h"

class QPainter;

namespace kv::sheet {

struct SeriesData {
    int kind = 0;       // 0, 1: a line; 2: vertical ticks at points2; 3: horizontal grid at points2
    int id = -1;        // head.number when >= 0, else data.seriesNo
    int number = -1;    // head.number
    int dataKind = 0;
    double width = 1.0;
    int style = 0;
    std::vector<QPointF> points;
    std::vector<QPointF> points2;
};

struct ScatterData {
    int seriesNo = 0;
    int markerKind = 0;
    std::vector<QPointF> points;
};

struct FillData {
    int number = 0;
    std::vector<std::vector<QPointF>> polygons;  // the marked regions, painted as their intersection
};

struct ShapeData {
    int kind = 0;
    int number = 0;
    QPointF at;
    double width = 0, height = 0;
    std::optional<QColor> colour;
};

struct BarGroup {
    int colorIndex = 0;
    std::vector<double> values;
    QStringList labels;
    int labelSize = 0;
    bool showLabels = false;
};

struct PieData {
    std::vector<double> values;
    QStringList labels;
    double fullScale = 360;
    int labelSize = 0;
    bool showLabels = false;
};

struct ChartState {
    AxisDef axes[4];  // left, right, top, bottom
    std::vector<SeriesData> series;
    std::vector<ScatterData> scatter;
    std::vector<FillData> fills;
    std::vector<ShapeData> shapes;
    std::vector<BarGroup> bars;
    std::optional<PieData> pie;
};

// What a text's record changed against its template style.
struct TextOverride {
    std::optional<QString> face;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<QColor> colour;
    std::optional<HAlign> align;
    std::optional<VAlign> valign;
};

struct Element {
    ElementDef def;
    QString text;
    TextOverride over;
    std::optional<QColor> cellFill;  // SetCellStyle
    std::optional<QColor> boxFill;   // AddShape on a text or shape
    ChartState chart;                // charts only
};

struct Sheet {
    int number = 0;
    QColor background = QColor(255, 255, 255);
    std::vector<Element> elements;
    std::map<std::pair<int, int>, size_t> index;  // (element, sub) -> elements

    Element* Find(int element, int sub);
    const Element* Find(int element, int sub) const;
    void Reindex();
};

class Document {
public:
    Document() = default;

    // Loads the template; on failure the document has no sheets and LastError says why.
    bool Open(const QString& path);
    bool Load(const Template& t);  // from a template already read
    const QString& LastError() const { return m_error; }
    bool HasTemplate() const { return m_template != nullptr; }
    const Template* TemplateDef() const { return m_template.get(); }

    // Sheets shown, in order (template sheet numbers and clones).
    void SetPendingList(const std::vector<int>& pages) { m_pending = pages; }
    void ApplyPendingList();
    void ShowAll();
    const std::vector<int>& Shown() const { return m_shown; }
    int PageCount() const { return static_cast<int>(m_shown.size()); }
    const Sheet* ShownSheet(int index) const;
    const Sheet* SheetNumber(int number) const;
    Sheet* SheetNumber(int number);
    const std::vector<Sheet>& Sheets() const { return m_sheets; }

    double PageWidth() const { return m_template ? m_template->width : 0; }    // tenths of a mm
    double PageHeight() const { return m_template ? m_template->height : 0; }

    int Selected() const { return m_selected; }
    bool Select(int index);
    void SetViewRect(const QRectF& r) { m_view = r; }
    const QRectF& ViewRect() const { return m_view; }

    // The element editor's operations; 0 done, 1 no such element (nothing changes).
    int SetText(const RptElementKey& key, const RptTextContent& content);
    int GetText(const RptElementKey& key, RptTextContent* out) const;
    int SetCellStyle(const RptElementKey& key, const RptCellStyle& style);
    int GetAxes(const RptElementKey& key, RptAxisRecord* axes) const;
    int SetAxis(const RptElementKey& key, const RptAxisRecord* axes);
    int AddSeries(const RptElementKey& key, const RptSeriesRecord& s);
    int InitSeries(const RptElementKey& key, const RptSeriesRecord& s);
    int ResetSeries(const RptElementKey& key, const RptSeriesRecord& s);
    int AddScatterSeries(const RptElementKey& key, const RptScatterData& s);
    int GetSeriesFill(const RptElementKey& key, RptSeriesFill* fill) const;
    int SetSeriesFill(const RptElementKey& key, const RptSeriesFill& fill);
    int AddShape(const RptElementKey& key, const RptShapeRecord& shape);
    int SetBarChart(const RptElementKey& key, const RptChartData& chart);
    int SetPieChart(const RptElementKey& key, const RptChartData& chart);
    int ClonePage(int source, int number);
    // The editable text or cell of the selected sheet under a point of the host
    // window; its rectangle comes back in window pixels.
    int FindElementAt(int x, int y, RptEditTarget* out) const;

    // Paints the shown page `index` into `target` (painter coordinates), aspect kept.
    bool Render(int index, QPainter& painter, const QRectF& target) const;
    // Writes the shown page `index` as an image file; format 0 jpg, 1 gif, 2 tiff, 3 png, 4 bmp.
    bool ExportImage(int index, const QString& path, int format, int dpi, QString* error) const;

private:
    Element* Chart(const RptElementKey& key);
    const Element* Chart(const RptElementKey& key) const;
    Element* Find(const RptElementKey& key);
    const Element* Find(const RptElementKey& key) const;

    std::shared_ptr<const Template> m_template;
    std::vector<Sheet> m_sheets;
    std::map<int, size_t> m_byNumber;
    std::vector<int> m_pending;
    std::vector<int> m_shown;
    int m_selected = 0;
    QRectF m_view;
    QString m_error;
};

QString ToQString(const CString& s);
CString FromQString(const QString& s);

}  // namespace kv::sheet
