/*
 * Holds the report as live sheets made from a template, and takes the plug-in's texts, axes,
 * series and shapes into them. Load copies each template page into a Sheet; the setters then find
 * an element by page, element and sub number and change that copy, and Render draws the result.
 * Sheets live in m_sheets, m_byNumber finds them by page number, and m_shown lists the page
 * numbers on view in order. Calls that take an index mean a position in m_shown, while element
 * keys carry page numbers. The int methods return 0 when done and 1 when the target does not fit.
 */
#include "sheetview/engine/Document.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "sheetview/engine/Render.h"

namespace kv::sheet {

QString ToQString(const CString& s) {
    return QString::fromUtf16(s.GetString(), s.GetLength());
}

// The length is passed along, so the text does not end early at an embedded null character.
CString FromQString(const QString& s) {
    return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}

namespace {

// Counts and sizes from the plug-in are bounded before they size anything.
constexpr int kMaxCount = 100000;

// The colour word that leaves the template's colour.
constexpr std::uint32_t kAutoColour = 0x80000020u;

// ARGB colour words; a word without alpha is an opaque RGB colour.
std::optional<QColor> ColourWord(std::uint32_t v) {
    // This test must come first: the automatic word has a nonzero alpha byte and would otherwise
    // pass as a half-transparent colour. A plain 0x00FF0000 becomes 0xFFFF0000, opaque red, and 0
    // becomes opaque black, so callers that give 0 another meaning test for it before they call.
    if (v == kAutoColour) return std::nullopt;
    if ((v & 0xFF000000u) == 0) v |= 0xFF000000u;
    return QColor::fromRgba(v);
}

// Points that are infinite or not a number are dropped, so the result may be shorter than the list
// and positions need not match.
std::vector<QPointF> Points(const RptPointList& list) {
    std::vector<QPointF> out;
    out.reserve(list.size());
    for (const RptPoint& p : list)
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.emplace_back(p.x, p.y);
    return out;
}

QStringList Texts(const std::vector<CString>& list) {
    QStringList out;
    for (const CString& s : list) out << ToQString(s);
    return out;
}

double Finite(double v, double def) { return std::isfinite(v) ? v : def; }

// The id is the head's number, or the data's series number when the head has none: number 2 gives
// id 2, while number -1 with seriesNo 3 gives id 3. SameSeries compares the id; ResetSeries looks
// at the number alone.
SeriesData FromRecord(const RptSeriesRecord& s) {
    SeriesData d;
    d.kind = s.head.kind;
    d.number = s.head.number;
    d.id = s.head.number >= 0 ? s.head.number : s.data.seriesNo;
    d.dataKind = s.data.dataKind;
    d.width = Finite(s.head.width, 1.0);
    d.style = s.head.style;
    d.points = Points(s.points);
    d.points2 = Points(s.data.points2);
    return d;
}

// Width, style and points are left out, so a refill with new points still finds its old line.
bool SameSeries(const SeriesData& a, const SeriesData& b) {
    return a.kind == b.kind && a.id == b.id && a.dataKind == b.dataKind;
}

void Debug(const QString& text) { OutputDebugStringW(FromQString(text + QStringLiteral("\r\n")).GetString()); }

}  // namespace

// ---------------------------------------------------------------------------
// Sheets

Element* Sheet::Find(int element, int sub) {
    // The index holds positions in elements and not pointers, so a copied sheet keeps a valid
    // index. The pointer returned lasts only until elements changes size.
    auto it = index.find({element, sub});
    return it == index.end() ? nullptr : &elements[it->second];
}

const Element* Sheet::Find(int element, int sub) const {
    auto it = index.find({element, sub});
    return it == index.end() ? nullptr : &elements[it->second];
}

// Must run after elements are added or moved, as Find sees nothing but the index. When two
// elements share a key, the later one is found.
void Sheet::Reindex() {
    index.clear();
    for (size_t i = 0; i < elements.size(); ++i) index[{elements[i].def.element, elements[i].def.sub}] = i;
}

// ---------------------------------------------------------------------------
// Loading and the pages shown

bool Document::Open(const QString& path) {
    // A failed load also drops the report that was open, so that no page of the old one can be
    // drawn under the new error.
    QString error;
    std::optional<Template> t = LoadTemplateFile(path, &error);
    if (!t) {
        m_template.reset();
        m_sheets.clear();
        m_byNumber.clear();
        m_shown.clear();
        m_selected = 0;
        m_error = error;
        Debug(QStringLiteral("Report template not loaded: ") + error);
        return false;
    }
    return Load(*t);
}

bool Document::Load(const Template& t) {
    // The document keeps its own copy, held const: edits go into the sheets and the template still
    // gives the styles as loaded.
    m_template = std::make_shared<const Template>(t);
    m_sheets.clear();
    m_byNumber.clear();
    for (const PageDef& p : t.pages) {
        Sheet s;
        s.number = p.page;
        s.background = p.background;
        for (const ElementDef& d : p.elements) {
            Element e;
            e.def = d;
            e.text = d.text;
            // A chart starts with the template's axes; SetAxis later changes this copy.
            if (d.chart)
                for (int i = 0; i < 4; ++i) e.chart.axes[i] = d.chart->axes[i];
            s.elements.push_back(std::move(e));
        }
        s.Reindex();
        // The size before the push is the position the new sheet is about to get, so these two
        // lines must keep their order.
        m_byNumber[s.number] = m_sheets.size();
        m_sheets.push_back(std::move(s));
    }
    m_error.clear();
    ShowAll();
    return true;
}

void Document::ShowAll() {
    m_shown.clear();
    for (const auto& [number, i] : m_byNumber) m_shown.push_back(number);
    m_selected = 0;
}

// Shows the pending pages in the order asked for, without unknown pages and repeats. With pages 1
// to 11 loaded, a list of 3, 1, 3, 99 shows 3 and 1. The selection returns to the first page,
// since the old position may now be another page or none.
void Document::ApplyPendingList() {
    m_shown.clear();
    for (int p : m_pending)
        if (m_byNumber.count(p) && std::find(m_shown.begin(), m_shown.end(), p) == m_shown.end()) m_shown.push_back(p);
    m_selected = 0;
}

// The pointer leads into m_sheets. ClonePage may append there and move every sheet, so do not keep
// the pointer across that call.
const Sheet* Document::SheetNumber(int number) const {
    auto it = m_byNumber.find(number);
    return it == m_byNumber.end() ? nullptr : &m_sheets[it->second];
}

Sheet* Document::SheetNumber(int number) {
    auto it = m_byNumber.find(number);
    return it == m_byNumber.end() ? nullptr : &m_sheets[it->second];
}

// Turns a position into a sheet: with pages 1, 3 and 11 shown, index 1 gives page 3. An index out
// of range gives null.
const Sheet* Document::ShownSheet(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return SheetNumber(m_shown[static_cast<size_t>(index)]);
}

// A bad index leaves the selection as it was.
bool Document::Select(int index) {
    if (index < 0 || index >= PageCount()) return false;
    m_selected = index;
    return true;
}

// ---------------------------------------------------------------------------
// Elements

Element* Document::Find(const RptElementKey& key) {
    Sheet* s = SheetNumber(key.page);
    return s ? s->Find(key.element, key.sub) : nullptr;
}

const Element* Document::Find(const RptElementKey& key) const {
    const Sheet* s = SheetNumber(key.page);
    return s ? s->Find(key.element, key.sub) : nullptr;
}

// Gives null for a missing element and for one that is no chart alike, so the chart methods need a
// single test.
Element* Document::Chart(const RptElementKey& key) {
    Element* e = Find(key);
    return e && e->def.kind == ElementKind::Chart ? e : nullptr;
}

const Element* Document::Chart(const RptElementKey& key) const {
    const Element* e = Find(key);
    return e && e->def.kind == ElementKind::Chart ? e : nullptr;
}

// Replaces the text in any case, but changes only those parts of the style whose flag is set; the
// rest keep an earlier override or the template's style.
int Document::SetText(const RptElementKey& key, const RptTextContent& c) {
    Element* e = Find(key);
    if (!e || (e->def.kind != ElementKind::Text && e->def.kind != ElementKind::Cell)) return 1;
    e->text = ToQString(c.text);
    const RptFontRecord& f = c.font;
    if (f.flags & 1) e->over.face = ToQString(f.face);
    // A size that is not a number, not positive or above 200 is ignored and the size before it
    // stays.
    if ((f.flags & 2) && std::isfinite(f.size) && f.size > 0 && f.size <= 200) e->over.size = f.size;
    if (f.flags & 4) e->over.bold = (f.first & 1) != 0;
    if (f.pen.flags & 2) {
        if (auto col = ColourWord(f.pen.colour)) e->over.colour = *col;
    }
    const RptParaRecord& p = c.para;
    if (p.flags & 1) {
        switch (p.first) {
        case 1: e->over.align = HAlign::Centre; break;
        case 2: e->over.align = HAlign::Right; break;
        case 3: e->over.align = HAlign::Left; break;
        // Any other value takes the override away, so the template's alignment applies again.
        default: e->over.align.reset(); break;
        }
    }
    if (p.flags & 2) {
        // The second value is the line spacing: nothing the engine lays out differently.
    }
    return 0;
}

// Reports the style in effect: an override where there is one, else the template's value. On
// failure the text is emptied and the font fields are left alone.
int Document::GetText(const RptElementKey& key, RptTextContent* out) const {
    const Element* e = Find(key);
    if (!e || (e->def.kind != ElementKind::Text && e->def.kind != ElementKind::Cell)) {
        out->text = CString();
        return 1;
    }
    const Style& st = m_template->StyleOf(e->def.style);
    out->text = FromQString(e->text);
    out->font.face = FromQString(e->over.face.value_or(st.font));
    out->font.size = e->over.size.value_or(st.size);
    out->font.first = e->over.bold.value_or(st.bold) ? 1 : 0;
    return 0;
}

int Document::SetCellStyle(const RptElementKey& key, const RptCellStyle& style) {
    Element* e = Find(key);
    if (!e || e->def.kind == ElementKind::Chart) return 1;
    if (style.flags & 2) {
        // Zero removes the fill and has to be caught here, because ColourWord would turn it into
        // opaque black. The automatic word changes nothing, so an earlier fill stays.
        if (style.colours[0] == 0) e->cellFill.reset();
        else if (auto col = ColourWord(style.colours[0])) e->cellFill = *col;
    }
    return 0;
}

// The caller supplies room for four records. Flags 15 is 1 + 2 + 4 + 8, all the groups SetAxis
// knows, so a record can be read, changed and handed straight back.
int Document::GetAxes(const RptElementKey& key, RptAxisRecord* axes) const {
    const Element* e = Chart(key);
    if (!e) return 1;
    for (int i = 0; i < 4; ++i) {
        const AxisDef& a = e->chart.axes[i];
        RptAxisRecord& r = axes[i];
        r.flags = 15;
        r.start = a.start;
        r.end = a.end;
        r.firstLabel = a.firstLabel;
        r.labelStep = a.labelStep;
        r.ints[0] = a.ticks;
        r.ints[4] = a.labelEvery;
        r.ints[5] = a.labelCount;
        r.labels.clear();
        for (const QString& l : a.labels) r.labels.push_back(FromQString(l));
    }
    return 0;
}

// Reads four records and takes from each only the groups its flags name. A value that is not
// finite keeps the one already there.
int Document::SetAxis(const RptElementKey& key, const RptAxisRecord* axes) {
    Element* e = Chart(key);
    if (!e) return 1;
    for (int i = 0; i < 4; ++i) {
        const RptAxisRecord& r = axes[i];
        AxisDef& a = e->chart.axes[i];
        if (r.flags & 1) {
            a.start = Finite(r.start, a.start);
            a.end = Finite(r.end, a.end);
        }
        if (r.flags & 2) {
            a.firstLabel = Finite(r.firstLabel, a.firstLabel);
            a.labelStep = Finite(r.labelStep, a.labelStep);
        }
        if (r.flags & 4) {
            // The limits keep later loops and allocations bounded: -5 ticks become 0 and 250000
            // become 100000. labelEvery is taken only when positive, so a step of zero never gets
            // in.
            a.ticks = std::clamp(r.ints[0], 0, kMaxCount);
            if (r.ints[4] > 0) a.labelEvery = std::min(r.ints[4], kMaxCount);
            a.labelCount = std::clamp(r.ints[5], 0, kMaxCount);
        }
        if (r.flags & 8) a.labels = Texts(r.labels);
    }
    return 0;
}

// Adds a series or replaces the one with the same kind, id and data kind, so filling a chart twice
// does not draw its lines twice.
int Document::AddSeries(const RptElementKey& key, const RptSeriesRecord& s) {
    Element* e = Chart(key);
    if (!e) return 1;
    SeriesData d = FromRecord(s);
    auto& list = e->chart.series;
    // Event marks come one stretch at a time; every other series is one line
    // that a second fill replaces.
    if (d.dataKind != 2) {
        auto it = std::find_if(list.begin(), list.end(), [&](const SeriesData& x) { return SameSeries(x, d); });
        if (it != list.end()) {
            *it = std::move(d);
            return 0;
        }
    }
    list.push_back(std::move(d));
    return 0;
}

// Unlike AddSeries, this replaces the first match whatever the data kind, so a series of data kind
// 2 does not pile up here.
int Document::InitSeries(const RptElementKey& key, const RptSeriesRecord& s) {
    Element* e = Chart(key);
    if (!e) return 1;
    SeriesData d = FromRecord(s);
    auto& list = e->chart.series;
    auto it = std::find_if(list.begin(), list.end(), [&](const SeriesData& x) { return SameSeries(x, d); });
    if (it != list.end()) *it = std::move(d);
    else list.push_back(std::move(d));
    return 0;
}

// Removes the series numbered from the given one upwards. Series with a negative number stay even
// if the start is negative: from 2, the numbers -1, 0, 2, 5 leave -1 and 0.
int Document::ResetSeries(const RptElementKey& key, const RptSeriesRecord& s) {
    Element* e = Chart(key);
    if (!e) return 1;
    const int from = s.head.number;
    auto& list = e->chart.series;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const SeriesData& x) { return x.number >= from && x.number >= 0; }),
               list.end());
    return 0;
}

int Document::AddScatterSeries(const RptElementKey& key, const RptScatterData& s) {
    Element* e = Chart(key);
    if (!e) return 1;
    ScatterData d{s.seriesNo, s.markerKind, Points(s.points)};
    auto& list = e->chart.scatter;
    auto it = std::find_if(list.begin(), list.end(), [&](const ScatterData& x) { return x.seriesNo == d.seriesNo; });
    if (it != list.end()) *it = std::move(d);
    else list.push_back(std::move(d));
    return 0;
}

// Hands the caller a list of empty regions of the right length, two when the element has no chart
// definition. Whatever the list held before is lost.
int Document::GetSeriesFill(const RptElementKey& key, RptSeriesFill* fill) const {
    const Element* e = Chart(key);
    if (!e) return 1;
    const int n = e->def.chart ? e->def.chart->fillRegions : 2;
    fill->regions.assign(static_cast<size_t>(n), RptFillRegion());
    return 0;
}

int Document::SetSeriesFill(const RptElementKey& key, const RptSeriesFill& fill) {
    Element* e = Chart(key);
    if (!e) return 1;
    FillData d;
    d.number = fill.head.number;
    // Regions without a mark or with fewer than three points enclose nothing to paint and are
    // skipped. If none is left, the empty fill still replaces the old one and so clears it.
    for (const RptFillRegion& r : fill.regions)
        if (r.mark && r.polygon.size() >= 3) d.polygons.push_back(Points(r.polygon));
    auto& list = e->chart.fills;
    auto it = std::find_if(list.begin(), list.end(), [&](const FillData& x) { return x.number == d.number; });
    if (it != list.end()) *it = std::move(d);
    else list.push_back(std::move(d));
    return 0;
}

// On a text or cell the colour fills its box, and the automatic word gives white. On a chart the
// shape is stored, replacing one of the same kind and number.
int Document::AddShape(const RptElementKey& key, const RptShapeRecord& shape) {
    Element* e = Find(key);
    if (!e) return 1;
    if (e->def.kind != ElementKind::Chart) {
        e->boxFill = ColourWord(shape.colour).value_or(QColor(255, 255, 255));
        return 0;
    }
    ShapeData d;
    d.kind = shape.kind;
    d.number = shape.number;
    if (!shape.points.empty()) d.at = QPointF(Finite(shape.points[0].x, 0), Finite(shape.points[0].y, 0));
    d.width = Finite(shape.width, 0);
    d.height = Finite(shape.height, 0);
    // Zero means no colour was given; ColourWord would make it black.
    if (shape.colour != 0) d.colour = ColourWord(shape.colour);
    auto& list = e->chart.shapes;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ShapeData& x) { return x.kind == d.kind && x.number == d.number; });
    if (it != list.end()) *it = d;
    else list.push_back(d);
    return 0;
}

int Document::SetBarChart(const RptElementKey& key, const RptChartData& chart) {
    Element* e = Chart(key);
    if (!e) return 1;
    BarGroup g;
    g.colorIndex = chart.colorIndex;
    for (double v : chart.values) g.values.push_back(Finite(v, 0));
    g.labels = Texts(chart.labels);
    g.labelSize = chart.labelSize;
    g.showLabels = chart.showLabels != 0;
    auto& bars = e->chart.bars;
    // Groups arrive one call at a time, and the first group's colour coming round again marks a
    // new fill. Colours 0, 1, 2 build three groups; the next 0 clears them and starts over.
    if (bars.empty() || bars.front().colorIndex == g.colorIndex) bars.clear();
    bars.push_back(std::move(g));
    return 0;
}

int Document::SetPieChart(const RptElementKey& key, const RptChartData& chart) {
    Element* e = Chart(key);
    if (!e) return 1;
    PieData p;
    // A slice cannot be negative, so such values count as 0.
    for (double v : chart.values) p.values.push_back(std::max(0.0, Finite(v, 0)));
    p.labels = Texts(chart.labels);
    // A full scale that is zero, negative or not finite gives way to 360, which keeps it usable as
    // a divisor.
    p.fullScale = chart.fullScale > 0 && std::isfinite(chart.fullScale) ? chart.fullScale : 360.0;
    p.labelSize = chart.labelSize;
    p.showLabels = chart.showLabels != 0;
    e->chart.pie = std::move(p);
    return 0;
}

int Document::ClonePage(int source, int number) {
    const Sheet* src = SheetNumber(source);
    if (!src || source == number) return 1;
    // The copy is made before m_sheets grows, because the push may move the sheets and leave src
    // pointing at freed memory.
    Sheet copy = *src;
    copy.number = number;
    // A page that already has this number is overwritten where it stands, so m_byNumber stays
    // right.
    if (Sheet* existing = SheetNumber(number)) {
        *existing = std::move(copy);
    } else {
        m_byNumber[number] = m_sheets.size();
        m_sheets.push_back(std::move(copy));
    }
    // A clone of a sheet shown is shown right after it.
    auto at = std::find(m_shown.begin(), m_shown.end(), source);
    // With 1 and 3 shown, cloning 1 as 20 shows 1, 20, 3. If the source is not shown the clone
    // stays hidden, and a number already shown keeps its place.
    if (at != m_shown.end() && std::find(m_shown.begin(), m_shown.end(), number) == m_shown.end())
        m_shown.insert(at + 1, number);
    return 0;
}

// Finds the editable text or cell under a window pixel on the selected page. Needs the view
// rectangle to be set, and leaves out untouched when it returns 1.
int Document::FindElementAt(int x, int y, RptEditTarget* out) const {
    const Sheet* s = ShownSheet(m_selected);
    if (!s || m_view.isEmpty()) return 1;
    const QTransform toWindow = PageTransform(PageWidth(), PageHeight(), m_view);
    bool invertible = false;
    const QTransform toPage = toWindow.inverted(&invertible);
    if (!invertible) return 1;
    // Half a pixel is added to test the pixel's centre and not its corner.
    const QPointF p = toPage.map(QPointF(x + 0.5, y + 0.5));
    // Searched from the end, so where elements overlap the later one in the list wins.
    for (auto it = s->elements.rbegin(); it != s->elements.rend(); ++it) {
        const Element& e = *it;
        if (!e.def.editable || (e.def.kind != ElementKind::Text && e.def.kind != ElementKind::Cell)) continue;
        if (!e.def.rect.contains(p)) continue;
        // toAlignedRect rounds outwards, so the rectangle reported covers the whole element.
        const QRect r = toWindow.mapRect(e.def.rect).toAlignedRect();
        out->x = x;
        out->y = y;
        out->page = s->number;
        out->element = e.def.element;
        out->sub = e.def.sub;
        out->name = CString();
        out->subName = CString();
        out->left = r.left();
        out->top = r.top();
        out->width = r.width();
        out->height = r.height();
        out->text = FromQString(e.text);
        return 0;
    }
    return 1;
}

// Draws the shown page at this position into target, whatever page is selected. False means that
// nothing was drawn.
bool Document::Render(int index, QPainter& painter, const QRectF& target) const {
    const Sheet* s = ShownSheet(index);
    if (!s || !m_template) return false;
    RenderSheet(*m_template, *s, painter, target);
    return true;
}

}  // namespace kv::sheet
