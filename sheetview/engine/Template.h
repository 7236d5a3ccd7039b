#pragma once
// The report template: pages of addressed elements (texts, table cells,
// charts, shapes) with their rectangles, styles and default texts, read from
// a strict JSON file (.rptf). Lengths are tenths of a millimetre on the paper,
// font sizes points, colours ARGB.
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace kv::sheet {

enum class ElementKind { Text, Cell, Chart, Shape };
enum class ShapeForm { Rect, Ellipse, HLine, VLine };
enum class ChartType { XY, Bar, Pie };
enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };
enum class LineForm { Solid, Dash, Dot, None };
enum class Marker { None, Circle, Square, Triangle, Cross };

struct Style {
    QString font = QStringLiteral("DejaVu Sans");
    double size = 9.0;  // points
    bool bold = false;
    bool italic = false;
    QColor colour = QColor(0, 0, 0);
    std::optional<QColor> fill;
    double border = 0;  // tenths of a mm
    QColor borderColour = QColor(0, 0, 0);
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    double padding = 8;
};

struct AxisDef {
    double start = 0, end = 100;
    double firstLabel = 0, labelStep = 10;
    int ticks = 11;       // record ints[0]
    int labelEvery = 1;   // ints[4]
    int labelCount = 11;  // ints[5]
    QStringList labels;
    QString title;
    bool grid = false;
    bool visible = false;
};

struct SeriesStyle {
    QColor colour = QColor(0, 0, 0);
    double width = 3;  // tenths of a mm
    LineForm line = LineForm::Solid;
    Marker marker = Marker::None;
    double markerSize = 12;
    std::optional<QColor> fill;
};

struct ShapeStyle {
    std::optional<QColor> fill;
    std::optional<QColor> colour;
};

struct ChartDef {
    ChartType type = ChartType::XY;
    double plot[4] = {120, 40, 40, 100};  // margins left, top, right, bottom
    AxisDef axes[4];                      // left, right, top, bottom
    std::map<QString, SeriesStyle> series;  // "<number>", "default", "marks"
    std::map<QString, ShapeStyle> shapes;   // "<shape kind>", "default"
    std::vector<QColor> colours;
    int fillRegions = 2;
    QString labelStyle;  // empty: the element's style
};

struct ElementDef {
    int element = 0;
    int sub = 0;
    ElementKind kind = ElementKind::Text;
    QRectF rect;  // tenths of a mm
    QString style;  // resolved: always names an entry of Template::styles
    QString text;
    bool editable = true;
    ShapeForm shape = ShapeForm::Rect;
    std::optional<ChartDef> chart;
};

struct PageDef {
    int page = 0;
    QColor background = QColor(255, 255, 255);
    std::vector<ElementDef> elements;
};

struct Template {
    QString name;
    double width = 2100, height = 2970;  // tenths of a mm
    std::map<QString, Style> styles;     // always holds "default"
    std::vector<PageDef> pages;
    const Style& StyleOf(const QString& name) const;
};

// Reads a template file. On failure the result is empty and `error` says which
// file and what is wrong ("Report_A4.rptf: pages[2].elements[4]: field "rect" is missing").
std::optional<Template> LoadTemplateFile(const QString& path, QString* error);
// The same from bytes already read; `fileName` names them in messages.
std::optional<Template> ParseTemplate(const QByteArray& bytes, const QString& fileName, QString* error);

}  // namespace kv::sheet
