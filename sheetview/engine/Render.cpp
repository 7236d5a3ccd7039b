/*
 * Paints one sheet through a QPainter: the page is scaled and centred in the target, filled with
 * its background, and its elements are drawn over it in list order, so later ones cover earlier
 * ones. Inside the page transform everything is measured in tenths of a millimetre. Texts, shapes
 * and charts take their look from a template style, with values stored on the element laid over
 * it. A chart works in layers: bands, fill regions, grid, lines, scatter marks and bars are
 * clipped, while bar labels, the pie and the axes follow without the plot's clip. Painter state is
 * shared, so clips and transforms are set between save and restore, while pens and brushes are set
 * anew by each drawing step.
 */
#include "sheetview/engine/Render.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace kv::sheet {

namespace {

constexpr double kTenthsPerPoint = 254.0 / 72.0;  // tenths of a mm in one point
// Text is laid out this many times finer than the page unit, so that font
// sizes keep their fractions whatever the device.
constexpr double kTextScale = 16.0;
// No axis draws more ticks than this, whatever the counts say.
constexpr int kMaxTicks = 2000;
// Quarter columns keep the look of a dense curve's smoothed edges.
constexpr double kThinSteps = 4;

// The settled look of a text after style and overrides are merged. The size is in points, the
// padding in page units, so 8 means 0.8 mm.
struct TextLook {
    QString face;
    double size = 9;
    bool bold = false, italic = false;
    QColor colour;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    double padding = 8;
};

TextLook LookOf(const Style& s) {
    TextLook l;
    l.face = s.font;
    l.size = s.size;
    l.bold = s.bold;
    l.italic = s.italic;
    l.colour = s.colour;
    l.align = s.align;
    l.valign = s.valign;
    l.wrap = s.wrap;
    l.padding = s.padding;
    return l;
}

// An unset override leaves the template's value. Italic, wrap and padding have no override and
// come from the style alone.
TextLook LookOf(const Style& s, const TextOverride& o) {
    TextLook l = LookOf(s);
    if (o.face) l.face = *o.face;
    if (o.size) l.size = *o.size;
    if (o.bold) l.bold = *o.bold;
    if (o.colour) l.colour = *o.colour;
    if (o.align) l.align = *o.align;
    if (o.valign) l.valign = *o.valign;
    return l;
}

// Sizes are set in pixels of the enlarged text space, so the device's resolution does not change
// them. Qt takes whole pixels here: 9 points are 31.75 page units, which would round to 32, but
// times 16 they are exactly 508.
QFont FontOf(const TextLook& l) {
    QFont f(l.face);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(l.size * kTenthsPerPoint * kTextScale))));
    f.setBold(l.bold);
    f.setItalic(l.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

int AlignFlags(const TextLook& l) {
    int f = 0;
    switch (l.align) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Centre: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (l.valign) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Middle: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    if (l.wrap) f |= Qt::TextWordWrap;
    return f;
}

// Text in a rectangle of page units.
void DrawText(QPainter& p, const QRectF& rect, const QString& text, const TextLook& l, int flags) {
    if (text.isEmpty()) return;
    QString t = text;
    // Line breaks may arrive as CR LF; the LF alone is enough for Qt to break the line. DrawAxis
    // strips the same character when it measures a label.
    t.remove(u'\r');
    p.save();
    // The painter shrinks by the same factor by which the font and the rectangle are enlarged, so
    // the text lands where the caller's rectangle says.
    p.scale(1.0 / kTextScale, 1.0 / kTextScale);
    p.setFont(FontOf(l));
    p.setPen(l.colour);
    const QRectF r(rect.x() * kTextScale, rect.y() * kTextScale, rect.width() * kTextScale, rect.height() * kTextScale);
    p.drawText(r, flags, t);
    p.restore();
}

void DrawBox(QPainter& p, const QRectF& r, const Style& s, const std::optional<QColor>& fill) {
    if (fill) p.fillRect(r, *fill);
    // A pen of width 0 would still draw a hairline in Qt, so no border must mean no pen at all.
    // The stroke is centred on the edge: a border of 4 reaches 2 units outside the rectangle.
    if (s.border > 0) {
        QPen pen(s.borderColour, s.border);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

void DrawTextElement(QPainter& p, const Template& t, const Element& e) {
    const Style& s = t.StyleOf(e.def.style);
    std::optional<QColor> fill = s.fill;
    // Later assignments win: a fill from AddShape beats one from SetCellStyle, and both beat the
    // template's.
    if (e.cellFill) fill = e.cellFill;
    if (e.boxFill) fill = e.boxFill;
    DrawBox(p, e.def.rect, s, fill);
    const TextLook l = LookOf(s, e.over);
    // Padding narrows the text at the left and right only; top and bottom aligned text touches the
    // element's edge.
    const QRectF inner = e.def.rect.adjusted(l.padding, 0, -l.padding, 0);
    DrawText(p, inner, e.text, l, AlignFlags(l));
}

void DrawShapeElement(QPainter& p, const Template& t, const Element& e) {
    const Style& s = t.StyleOf(e.def.style);
    const QRectF& r = e.def.rect;
    std::optional<QColor> fill = e.boxFill ? e.boxFill : s.fill;
    const double w = s.border > 0 ? s.border : 2;
    QPen pen(s.border > 0 ? s.borderColour : s.colour, w);
    p.setPen(pen);
    p.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    switch (e.def.shape) {
    case ShapeForm::Rect: p.drawRect(r); break;
    case ShapeForm::Ellipse: p.drawEllipse(r); break;
    case ShapeForm::HLine: p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())); break;
    case ShapeForm::VLine: p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())); break;
    }
}

// ---------------------------------------------------------------------------
// Charts

const QColor kPalette[] = {QColor(0x1F, 0x4E, 0x9A), QColor(0xC0, 0x30, 0x30), QColor(0x2E, 0x8B, 0x3C),
                           QColor(0xE0, 0x8A, 0x00), QColor(0x6A, 0x3D, 0x9A), QColor(0x00, 0x8B, 0x8B),
                           QColor(0x8B, 0x45, 0x13), QColor(0x70, 0x70, 0x70)};

// The template's colours go first; past their end, or without a chart definition, the built-in
// palette is used at the same index and wraps around. Index 9 gives entry 1, and -1 gives entry 7,
// because the second modulo keeps negative indexes in range.
QColor PaletteColour(const ChartDef* def, int index) {
    if (def && index >= 0 && index < static_cast<int>(def->colours.size())) return def->colours[static_cast<size_t>(index)];
    const int n = static_cast<int>(std::size(kPalette));
    return kPalette[((index % n) + n) % n];
}

// Looks for the key, then for the template's "default" entry, then takes the fallback. The style
// found is used whole, with nothing merged in from the fallback. Grid and tick series turn the
// default off so that a style meant for curves does not reach them.
SeriesStyle SeriesStyleOf(const ChartDef* def, const QString& key, const SeriesStyle& fallback, bool useDefault = true) {
    if (!def) return fallback;
    auto it = def->series.find(key);
    if (it != def->series.end()) return it->second;
    if (!useDefault) return fallback;
    auto d = def->series.find(QStringLiteral("default"));
    return d != def->series.end() ? d->second : fallback;
}

QPen PenOf(const SeriesStyle& s) {
    QPen pen(s.colour, s.width);
    // Flat ends keep dashes and dots from growing into their gaps. Solid lines get round ends
    // later, in DrawChart.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (s.line) {
    case LineForm::Solid: pen.setStyle(Qt::SolidLine); break;
    case LineForm::Dash: pen.setStyle(Qt::DashLine); break;
    case LineForm::Dot: pen.setStyle(Qt::DotLine); break;
    case LineForm::None: pen.setStyle(Qt::NoPen); break;
    }
    return pen;
}

void DrawMarker(QPainter& p, Marker m, const QPointF& c, double size, const QColor& colour) {
    const double h = size / 2;
    // The outline is an eighth of the marker's size but at least one unit: a marker of size 24
    // gets a pen of 3, which is also the stroke of a cross.
    p.setPen(QPen(colour, std::max(1.0, size / 8)));
    switch (m) {
    case Marker::None: return;
    case Marker::Circle: p.setBrush(colour); p.drawEllipse(c, h, h); break;
    case Marker::Square: p.setBrush(colour); p.drawRect(QRectF(c.x() - h, c.y() - h, size, size)); break;
    case Marker::Triangle: {
        p.setBrush(colour);
        QPolygonF tri{QPointF(c.x(), c.y() - h), QPointF(c.x() + h, c.y() + h), QPointF(c.x() - h, c.y() + h)};
        p.drawPolygon(tri);
        break;
    }
    case Marker::Cross:
        p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
        p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
        break;
    }
}

QString NumberText(double v) {
    // Sums of steps rarely hit zero exactly: -0.3 + 3 * 0.1 leaves about 5.6e-17, which would
    // otherwise be printed as such. Six significant digits turn 1234567 into 1.23457e+06.
    if (std::fabs(v) < 1e-9) v = 0;
    return QString::number(v, 'g', 6);
}

// Values to the plot area: an axis runs from `start` at its top or left end to `end`.
class Mapper {
public:
    Mapper(const QRectF& plot, const AxisDef& x, const AxisDef& y) : m_plot(plot), m_x(x), m_y(y) {}
    double X(double v) const { return m_plot.left() + Frac(v, m_x) * m_plot.width(); }
    // Painter y grows downwards, so a value axis that rises has the larger value as its start.
    // With start 100, end 0, and a plot 500 high whose top is 40, the value 25 lies at 0.75 of the
    // height, y = 415.
    double Y(double v) const { return m_plot.top() + Frac(v, m_y) * m_plot.height(); }
    QPointF Map(const QPointF& v) const { return QPointF(X(v.x()), Y(v.y())); }
    // Coordinates far outside the plot are held near it, so that a wild value
    // cannot make the painter work on astronomically long lines.
    QPointF MapHeld(const QPointF& v) const {
        QPointF m = Map(v);
        // For a plot of 1000 x 500 the limit is 11000 units beyond each edge, far enough that held
        // points stay outside the plot's clip.
        const double big = 10 * std::max(m_plot.width(), m_plot.height()) + 1000;
        m.setX(std::clamp(m.x(), m_plot.left() - big, m_plot.right() + big));
        m.setY(std::clamp(m.y(), m_plot.top() - big, m_plot.bottom() + big));
        return m;
    }

private:
    // Not limited to 0..1, so values off the axis map outside the plot. An axis of no extent puts
    // every value at its start instead of dividing by zero.
    static double Frac(double v, const AxisDef& a) {
        const double span = a.end - a.start;
        return span == 0 ? 0 : (v - a.start) / span;
    }
    QRectF m_plot;
    const AxisDef& m_x;
    const AxisDef& m_y;
};

// The axis numbers follow ChartState: 0 left, 1 right, 2 top, 3 bottom. The line is drawn first;
// an axis of no extent stops there and gets neither ticks nor title.
void DrawAxis(QPainter& p, int which, const AxisDef& a, const QRectF& plot, const TextLook& look) {
    if (!a.visible) return;
    const bool vertical = which == 0 || which == 1;
    const double span = a.end - a.start;
    const double tick = 15;
    p.setPen(QPen(look.colour, 2));
    if (which == 0) p.drawLine(plot.topLeft(), plot.bottomLeft());
    if (which == 1) p.drawLine(plot.topRight(), plot.bottomRight());
    if (which == 2) p.drawLine(plot.topLeft(), plot.topRight());
    if (which == 3) p.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (span == 0) return;
    const int ticks = std::min(a.ticks, kMaxTicks);
    // At least 1, because it divides the tick number below.
    const int every = std::max(1, a.labelEvery);
    int labelsDrawn = 0;
    // Labels that would run into the one drawn before are left out.
    const QFontMetricsF metrics(FontOf(look));
    bool drawnAny = false;
    double lastLo = 0, lastHi = 0;
    const double lo = std::min(a.start, a.end), hi = std::max(a.start, a.end);
    // Rounding must not drop the tick at the end of the range: on an axis from 0 to 0.3 the tick 3
    // * 0.1 comes out slightly above 0.3 and is kept by this margin.
    const double eps = std::fabs(span) * 1e-9;
    for (int i = 0; i < ticks; ++i) {
        const double v = a.firstLabel + i * a.labelStep;
        if (v < lo - eps || v > hi + eps) continue;
        const double f = (v - a.start) / span;
        // Counted from the first tick, even if that one lies outside the range. With labelEvery 5,
        // ticks 0, 5 and 10 are full length and may carry a grid line and a label; the others are
        // half as long.
        const bool labelled = i % every == 0;
        const double len = labelled ? tick : tick / 2;
        QPointF at;
        if (vertical) {
            const double y = plot.top() + f * plot.height();
            at = QPointF(which == 0 ? plot.left() : plot.right(), y);
            p.setPen(QPen(look.colour, 1.5));
            p.drawLine(at, at + QPointF(which == 0 ? -len : len, 0));
            if (a.grid && labelled) {
                p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1, Qt::DotLine));
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
        } else {
            const double x = plot.left() + f * plot.width();
            at = QPointF(x, which == 3 ? plot.bottom() : plot.top());
            p.setPen(QPen(look.colour, 1.5));
            p.drawLine(at, at + QPointF(0, which == 3 ? len : -len));
            if (a.grid && labelled) {
                p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1, Qt::DotLine));
                p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            }
        }
        // Tick and grid line are already drawn here, so leaving out a label does not remove them.
        // A labelCount of 0 sets no limit.
        if (!labelled || (a.labelCount > 0 && labelsDrawn >= a.labelCount)) continue;
        const int li = i / every;
        // Given labels are matched by position: with labelEvery 5, tick 10 takes entry 2. A list
        // that is too short leaves the rest blank; numbers appear only when there is no list at
        // all.
        const QString text = li < a.labels.size() ? a.labels[li] : (a.labels.isEmpty() ? NumberText(v) : QString());
        if (text.isEmpty()) continue;
        // The metrics belong to the enlarged font, so the result is brought back to page units.
        const QSizeF extent = metrics.boundingRect(QRectF(), Qt::AlignLeft, QString(text).remove(u'\r')).size() / kTextScale;
        const double along = vertical ? at.y() : at.x();
        const double half = (vertical ? extent.height() : extent.width()) / 2;
        // Both sides are tested because an axis may run either way. After a label from 100 to 140,
        // one from 140 to 180 is left out, as 140 is below 146; one from 150 to 190 is drawn.
        if (drawnAny && along - half < lastHi + 6 && along + half > lastLo - 6) continue;
        drawnAny = true;
        lastLo = along - half;
        lastHi = along + half;
        ++labelsDrawn;
        // The box is larger than a usual label; what matters is the edge facing the axis, to which
        // the flags align the text. Explicit flags also keep the style's wrapping and alignment
        // out of it.
        const double w = 400, h = 120;
        QRectF box;
        int flags = 0;
        if (which == 0) {
            box = QRectF(at.x() - tick - 6 - w, at.y() - h / 2, w, h);
            flags = Qt::AlignRight | Qt::AlignVCenter;
        } else if (which == 1) {
            box = QRectF(at.x() + tick + 6, at.y() - h / 2, w, h);
            flags = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (which == 3) {
            box = QRectF(at.x() - w / 2, at.y() + tick + 4, w, h);
            flags = Qt::AlignHCenter | Qt::AlignTop;
        } else {
            box = QRectF(at.x() - w / 2, at.y() - tick - 4 - h, w, h);
            flags = Qt::AlignHCenter | Qt::AlignBottom;
        }
        DrawText(p, box, text, look, flags);
    }
    if (!a.title.isEmpty()) {
        if (which == 3) DrawText(p, QRectF(plot.left(), plot.bottom() + 120, plot.width(), 80), a.title, look, Qt::AlignCenter);
        if (which == 2) DrawText(p, QRectF(plot.left(), plot.top() - 200, plot.width(), 80), a.title, look, Qt::AlignCenter);
        // Titles of the vertical axes are written level above the plot, centred on the axis line,
        // not turned along it.
        if (which == 0) DrawText(p, QRectF(plot.left() - 400, plot.top() - 110, 800, 80), a.title, look, Qt::AlignCenter);
        if (which == 1) DrawText(p, QRectF(plot.right() - 400, plot.top() - 110, 800, 80), a.title, look, Qt::AlignCenter);
    }
}

// Bars inside the plot's clip; their labels (above the tallest bar, they may
// stand above the plot) in a second pass without it.
void DrawBars(QPainter& p, const ChartDef* def, const ChartState& c, const QRectF& plot, const AxisDef& y,
              const TextLook& look, bool labels) {
    // The bars of the groups stand one after another, not side by side by position. Groups of 3
    // and 2 values on a plot 1000 wide give five slots of 200; the second group begins at 600, and
    // its first bar runs from 630 to 770.
    size_t n = 0;
    double top = 0;
    for (const BarGroup& g : c.bars) {
        n += g.values.size();
        for (double v : g.values) top = std::max(top, v);
    }
    if (n == 0) return;
    // The value range is the template's left axis; an axis of no extent scales to the data.
    AxisDef range = y;
    if (range.start == range.end) {
        // A tallest bar of 100 gives a range from 115 to 0. Without a positive value the range is
        // 1 to 0, which avoids an empty extent.
        range.start = top > 0 ? top * 1.15 : 1;  // room above the tallest bar for its label
        range.end = 0;
    }
    const Mapper m(plot, AxisDef{}, range);
    const double slot = plot.width() / static_cast<double>(n);
    // Bars grow from zero, or from the plot's edge when zero lies outside the range. Values below
    // zero hang down from this line.
    const double base = std::clamp(m.Y(0), plot.top(), plot.bottom());
    size_t i = 0;
    for (const BarGroup& g : c.bars) {
        // Colour indexes count from 1, so index 1 takes the first colour.
        const QColor colour = PaletteColour(def, g.colorIndex - 1);
        TextLook lt = look;
        // Label sizes come in half points: 18 gives 9-point text. Zero or less keeps the chart's
        // label style.
        if (g.labelSize > 0) lt.size = g.labelSize * 0.5;
        for (size_t k = 0; k < g.values.size(); ++k, ++i) {
            const double x = plot.left() + slot * static_cast<double>(i);
            const double yv = std::clamp(m.Y(g.values[k]), plot.top(), plot.bottom());
            QRectF bar(x + slot * 0.15, std::min(yv, base), slot * 0.7, std::fabs(base - yv));
            if (!labels) {
                p.fillRect(bar, colour);
                continue;
            }
            // The label box spans three slots, so a text may be wider than its bar, and ends 5
            // units above the bar's top.
            if (g.showLabels && k < static_cast<size_t>(g.labels.size()) && !g.labels[static_cast<qsizetype>(k)].isEmpty())
                DrawText(p, QRectF(x - slot, bar.top() - 90, slot * 3, 85), g.labels[static_cast<qsizetype>(k)], lt,
                         Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
}

void DrawPie(QPainter& p, const ChartDef* def, const PieData& pie, const QRectF& plot, const TextLook& look) {
    // The circle takes 80 percent of the room, and labels are centred at 1.18 radii, still inside
    // the smaller side of the plot.
    const double r = std::min(plot.width(), plot.height()) / 2 * 0.8;
    if (r <= 0) return;
    const QPointF c = plot.center();
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    double angle = 90;  // degrees, counter-clockwise from three o'clock; slices run clockwise from twelve
    TextLook lt = look;
    if (pie.labelSize > 0) lt.size = pie.labelSize * 0.5;
    for (size_t i = 0; i < pie.values.size(); ++i) {
        // Shares are measured against fullScale, not the sum of the values, so smaller totals
        // leave a gap. With fullScale 100, a value of 25 sweeps 90 degrees, from twelve to three
        // o'clock, and its label sits at 45 degrees.
        const double sweep = std::min(pie.values[i], pie.fullScale) / pie.fullScale * 360.0;
        // A skipped value still uses up its index, so the later slices keep their own colours and
        // labels.
        if (sweep <= 0) continue;
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.setBrush(PaletteColour(def, static_cast<int>(i)));
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise, hence the factor 16
        // and the negative sweep.
        p.drawPie(box, static_cast<int>(std::lround(angle * 16)), static_cast<int>(std::lround(-sweep * 16)));
        const double mid = (angle - sweep / 2) * M_PI / 180.0;
        if (pie.showLabels && i < static_cast<size_t>(pie.labels.size())) {
            const QPointF at(c.x() + std::cos(mid) * r * 1.18, c.y() - std::sin(mid) * r * 1.18);
            DrawText(p, QRectF(at.x() - 200, at.y() - 50, 400, 100), pie.labels[static_cast<qsizetype>(i)], lt,
                     Qt::AlignCenter);
        }
        angle -= sweep;
    }
}

void DrawChart(QPainter& p, const Template& t, const Element& e) {
    const ChartDef* def = e.def.chart ? &*e.def.chart : nullptr;
    const Style& s = t.StyleOf(e.def.style);
    DrawBox(p, e.def.rect, s, e.boxFill ? e.boxFill : s.fill);
    const ChartState& c = e.chart;
    const double* m = def ? def->plot : nullptr;
    // The four insets are left, top, right and bottom, in page units.
    const QRectF plot = m ? e.def.rect.adjusted(m[0], m[1], -m[2], -m[3]) : e.def.rect.adjusted(120, 40, -40, -100);
    if (plot.width() <= 0 || plot.height() <= 0) return;
    const TextLook look = LookOf(def && !def->labelStyle.isEmpty() ? t.StyleOf(def->labelStyle) : s);
    // One pair of axes scales the whole chart: bottom and left, unless just the opposite one of a
    // pair is visible. The hidden axis still supplies the range when neither is shown.
    const AxisDef& ax = c.axes[3].visible || !c.axes[2].visible ? c.axes[3] : c.axes[2];
    const AxisDef& ay = c.axes[0].visible || !c.axes[1].visible ? c.axes[0] : c.axes[1];
    const Mapper map(plot, ax, ay);
    // A template pie without data also counts, so it does not get axes while it is still empty.
    const bool pieChart = (def && def->type == ChartType::Pie) || c.pie;

    p.save();
    p.setClipRect(plot, Qt::IntersectClip);

    // Bands behind everything.
    for (const ShapeData& sh : c.shapes) {
        ShapeStyle st;
        if (def) {
            auto it = def->shapes.find(QString::number(sh.kind));
            if (it == def->shapes.end()) it = def->shapes.find(QStringLiteral("default"));
            if (it != def->shapes.end()) st = it->second;
        }
        // The template's fill for this kind of shape wins over the colour that came with the
        // shape; light grey is the last resort.
        QColor fill = st.fill.value_or(sh.colour.value_or(QColor(0xE4, 0xE4, 0xE4)));
        QRectF r(map.MapHeld(sh.at), map.MapHeld(QPointF(sh.at.x() + sh.width, sh.at.y() + sh.height)));
        // Width and height are axis values, so with a rising value axis the second corner lies
        // above the first. Normalizing puts the corners in order for painting.
        p.fillRect(r.normalized(), fill);
        if (st.colour) {
            p.setPen(QPen(*st.colour, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.normalized());
        }
    }
    // Fill regions: the part common to the polygons of one fill.
    for (const FillData& f : c.fills) {
        if (f.polygons.empty()) continue;
        // The first polygon painted through the others as clips: the same area as
        // their intersection, without the cost of computing it on long curves.
        const SeriesStyle st = SeriesStyleOf(def, QString::number(f.number), SeriesStyle{});
        p.save();
        // Unsmoothed: an area's edges lie under the lines that bound it.
        p.setRenderHint(QPainter::Antialiasing, false);
        for (size_t i = 1; i < f.polygons.size(); ++i) {
            QPolygonF poly;
            for (const QPointF& v : f.polygons[i]) poly << map.MapHeld(v);
            QPainterPath path;
            path.addPolygon(poly);
            path.closeSubpath();
            p.setClipPath(path, Qt::IntersectClip);
        }
        QPolygonF first;
        for (const QPointF& v : f.polygons[0]) first << map.MapHeld(v);
        p.setPen(Qt::NoPen);
        p.setBrush(st.fill.value_or(QColor(0xC0, 0x30, 0x30, 0x70)));
        p.drawPolygon(first);
        p.restore();
    }
    // Grid and tick series, then the lines.
    SeriesStyle gridDefault;
    gridDefault.colour = QColor(0xB0, 0xB0, 0xB0);
    gridDefault.width = 1;
    gridDefault.line = LineForm::Dot;
    // A pass of its own keeps these lines beneath every curve, whatever the order in which the
    // series were added.
    for (const SeriesData& sd : c.series) {
        if (sd.kind == 3) {
            const SeriesStyle st = SeriesStyleOf(def, QStringLiteral("grid"), gridDefault, false);
            p.setPen(PenOf(st));
            // Grid positions are offsets from the first point's y: with a first point at 50, an
            // entry of 10 draws at 60. Tick series use their x values as they are.
            const double y0 = sd.points.empty() ? 0 : sd.points.front().y();
            for (const QPointF& q : sd.points2) {
                const double y = map.Y(y0 + q.y());
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
        } else if (sd.kind == 2) {
            const SeriesStyle st = SeriesStyleOf(def, QStringLiteral("ticks"), gridDefault, false);
            p.setPen(PenOf(st));
            for (const QPointF& q : sd.points2) {
                const double x = map.X(q.x());
                p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            }
        }
    }
    // Counts the series drawn as lines, so grid and tick series use up no palette colours. The
    // fallback asks for the built-in palette; template colours by index serve bars and pies.
    int lineNo = 0;
    for (const SeriesData& sd : c.series) {
        if (sd.kind == 2 || sd.kind == 3) continue;
        // Event marks sit just above the value range: they may use the chart's margin.
        p.save();
        if (sd.dataKind == 2) p.setClipRect(e.def.rect);
        SeriesStyle fallback;
        fallback.colour = PaletteColour(nullptr, lineNo++);
        const QString key = sd.dataKind == 2 ? QStringLiteral("marks") : QString::number(sd.id);
        const SeriesStyle st = SeriesStyleOf(def, key, fallback);
        QPolygonF line;
        for (const QPointF& v : sd.points) line << map.MapHeld(v);
        // With markers each point has to stay, since each gets its own mark. The combined
        // transform is needed because thinning works in device pixels, not page units.
        if (st.marker == Marker::None) line = ThinToDevice(line, p.combinedTransform());
        // A single point makes no line but can still show its marker below.
        if (line.size() >= 2 && st.line != LineForm::None) {
            QPen pen = PenOf(st);
            p.setBrush(Qt::NoBrush);
            if (st.line == LineForm::Solid) {
                // A long zigzag stroked as one path makes the painter resolve its
                // outline against itself; segments with round ends look the same
                // and paint in a fraction of the time.
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                std::vector<QLineF> segments;
                segments.reserve(static_cast<size_t>(line.size()));
                for (qsizetype i = 1; i < line.size(); ++i) segments.emplace_back(line[i - 1], line[i]);
                p.drawLines(segments.data(), static_cast<int>(segments.size()));
            } else {
                p.setPen(pen);
                p.drawPolyline(line);  // dashes run on along the whole line
            }
        }
        if (st.marker != Marker::None)
            for (const QPointF& q : line) DrawMarker(p, st.marker, q, st.markerSize, st.colour);
        p.restore();
    }
    for (const ScatterData& sc : c.scatter) {
        SeriesStyle fallback;
        fallback.colour = PaletteColour(nullptr, sc.seriesNo - 1);
        fallback.marker = Marker::Circle;
        const SeriesStyle st = SeriesStyleOf(def, QString::number(sc.seriesNo), fallback);
        // Scatter points have no line to show them, so a style without a marker falls back to
        // circles. A marker kind from 1 to 4 in the data overrides the template.
        Marker mk = st.marker != Marker::None ? st.marker : Marker::Circle;
        switch (sc.markerKind) {
        case 1: mk = Marker::Square; break;
        case 2: mk = Marker::Circle; break;
        case 3: mk = Marker::Triangle; break;
        case 4: mk = Marker::Cross; break;
        default: break;
        }
        for (const QPointF& v : sc.points) DrawMarker(p, mk, map.MapHeld(v), st.markerSize, st.colour);
    }
    if (!c.bars.empty()) DrawBars(p, def, c, plot, ay, look, false);
    // Ends the plot's clip. What follows may reach into the margin: bar labels, pie labels, ticks
    // and axis texts.
    p.restore();
    if (!c.bars.empty()) DrawBars(p, def, c, plot, ay, look, true);

    if (c.pie) DrawPie(p, def, *c.pie, plot, look);
    if (!pieChart)
        for (int i = 0; i < 4; ++i) DrawAxis(p, i, c.axes[i], plot, look);
}

}  // namespace

// A curve of far more points than the device has pixel columns, cut down to
// the first, lowest, highest and last point of each quarter column it
// crosses: the same band of ink, painted in a fraction of the time.
QPolygonF ThinToDevice(const QPolygonF& line, const QTransform& toDevice) {
    // Shorter lines come back unchanged. Longer ones are cut into runs of neighbouring points in
    // the same quarter column; a curve that turns back into a column starts a new run, so its path
    // is kept.
    if (line.size() < 4096) return line;
    QPolygonF out;
    out.reserve(4096);
    qsizetype i = 0;
    while (i < line.size()) {
        // At device x 10.30 and 10.49 the quarter column is 41; at 10.50 it is 42 and the run
        // ends.
        const double column = std::floor(toDevice.map(line[i]).x() * kThinSteps);
        qsizetype lo = i, hi = i, last = i;
        double loY = toDevice.map(line[i]).y(), hiY = loY;
        qsizetype j = i + 1;
        for (; j < line.size(); ++j) {
            const QPointF d = toDevice.map(line[j]);
            if (std::floor(d.x() * kThinSteps) != column) break;
            if (d.y() < loY) { loY = d.y(); lo = j; }
            if (d.y() > hiY) { hiY = d.y(); hi = j; }
            last = j;
        }
        // Sorted by index, so the curve is still followed in its own order. A run from 100 to 140
        // with its extremes at 120 and 105 keeps 100, 105, 120 and 140; equal neighbours are
        // written once.
        qsizetype keep[4] = {i, std::min(lo, hi), std::max(lo, hi), last};
        for (int k = 0; k < 4; ++k)
            if (k == 0 || keep[k] != keep[k - 1]) out << line[keep[k]];
        i = j;
    }
    return out;
}

// One scale for both directions, with the spare room split evenly. A page of 2100 x 2970 in a
// target of 1000 x 1000 is scaled by about 0.337, is about 707 wide and starts about 146 from the
// left. An empty page or target gives the identity.
QTransform PageTransform(double pageWidth, double pageHeight, const QRectF& target) {
    if (pageWidth <= 0 || pageHeight <= 0 || target.isEmpty()) return QTransform();
    const double s = std::min(target.width() / pageWidth, target.height() / pageHeight);
    const double dx = target.left() + (target.width() - pageWidth * s) / 2;
    const double dy = target.top() + (target.height() - pageHeight * s) / 2;
    return QTransform(s, 0, 0, s, dx, dy);
}

void RenderSheet(const Template& t, const Sheet& sheet, QPainter& p, const QRectF& target) {
    const QTransform tr = PageTransform(t.width, t.height, target);
    // The identity is also the right answer for a page that fits its target one to one, so the
    // sizes are asked again before giving up.
    if (tr.isIdentity() && (t.width <= 0 || target.isEmpty())) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Combined with the transform the painter already has, so the target is read in the caller's
    // coordinates.
    p.setTransform(tr, true);
    const QRectF page(0, 0, t.width, t.height);
    p.fillRect(page, sheet.background);
    // Set after the transform, so the clip is in page units; parts of an element beyond the page
    // are cut off instead of spilling into the rest of the target.
    p.setClipRect(page, Qt::IntersectClip);
    for (const Element& e : sheet.elements) {
        switch (e.def.kind) {
        case ElementKind::Text:
        case ElementKind::Cell: DrawTextElement(p, t, e); break;
        case ElementKind::Shape: DrawShapeElement(p, t, e); break;
        case ElementKind::Chart: DrawChart(p, t, e); break;
        }
    }
    p.restore();
}

}  // namespace kv::sheet
