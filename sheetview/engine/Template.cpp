/*
 * Turns the JSON text of a report template into a Template, or into one error message that names
 * the place of the first mistake found. Control runs from LoadTemplateFile (file checks) to
 * ParseTemplate (syntax, then duplicate keys) to ReadTemplate, which reads the styles first and
 * then the pages, whose elements refer to styles by name. The Read functions each wrap a JSON
 * object in a Fields, which checks types and ranges and remembers the names asked for, so that a
 * closing NoOthers can refuse the rest. A failed check throws SchemaError, which ParseTemplate
 * turns into an empty result and a message.
 */
#include "sheetview/engine/Template.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <set>
#include <tuple>

namespace kv::sheet {

namespace {

// Bounds the page size, the element rectangles and the plot values of a chart. One unit is a tenth
// of a mm, so 100000 units are 10000 mm.
constexpr double kMaxLength = 100000;  // 10 m: no paper is larger
// Bounds that keep a broken or hostile file from taking the memory of the machine.
constexpr int kMaxTableCells = 20000;
// Counted over the whole template, with each cell of a grid as one element.
constexpr size_t kMaxElements = 100000;

// A schema failure: the message is complete, the loader only passes it on.
struct SchemaError {
    QString message;
};

// Line and column (1-based) of a byte offset.
std::pair<int, int> LineColumn(const QByteArray& bytes, qsizetype offset) {
    int line = 1, column = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// A key twice in one object is taken silently by the JSON reader (one of the
// two wins); in a template it is always a mistake, so the raw text is scanned
// for it. Runs on text the reader accepted, so strings and nesting are sound.
std::optional<QString> FindDuplicateKey(const QByteArray& bytes) {
    // Each open object has its own set, so {"a":[{"b":1},{"b":2}]} passes: the first "b" goes away
    // with its object before the second one opens.
    std::vector<std::set<QByteArray>> objects;  // keys per open object; arrays push nothing
    // Holds the open brackets of both kinds, innermost last. It tells whether a string stands
    // directly in an object or in an array, which the sets alone cannot show.
    std::vector<char> open;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes[i];
        // Strings are stepped over as a whole, so a brace or bracket inside a text does not count
        // as nesting. A backslash takes the byte after it along, so an escaped quote does not end
        // the string.
        if (c == '"') {
            const qsizetype start = i;
            ++i;
            while (i < n && bytes[i] != '"') i += bytes[i] == '\\' ? 2 : 1;
            const QByteArray raw = bytes.mid(start + 1, i - start - 1);
            ++i;
            qsizetype j = i;
            while (j < n && (bytes[j] == ' ' || bytes[j] == '\t' || bytes[j] == '\r' || bytes[j] == '\n')) ++j;
            // A string is a key when a colon follows it after optional blanks; a text value is
            // followed by a comma or a closing bracket instead. With '{' innermost, the last entry
            // of "objects" is the set of that very object.
            if (j < n && bytes[j] == ':' && !open.empty() && open.back() == '{') {
                if (!objects.back().insert(raw).second) {
                    auto [line, col] = LineColumn(bytes, start);
                    return QStringLiteral("line %1, column %2: field \"%3\" appears twice in one object")
                        .arg(line)
                        .arg(col)
                        .arg(QString::fromUtf8(raw));
                }
            }
            // The index already stands behind the closing quote, so the step at the end of the
            // loop must be left out.
            continue;
        }
        if (c == '{') {
            open.push_back('{');
            objects.emplace_back();
        } else if (c == '[') {
            open.push_back('[');
        } else if (c == '}' || c == ']') {
            if (!open.empty()) {
                // The set is dropped only for an object, because an array never added one;
                // otherwise the two stacks would drift apart.
                if (open.back() == '{') objects.pop_back();
                open.pop_back();
            }
        }
        ++i;
    }
    return std::nullopt;
}

// Reads one JSON object field by field, with the path of the object for the
// messages, and refuses fields it was not asked about.
class Fields {
public:
    // The path is stored before the check because Fail puts it in front of the message. A value of
    // another kind, null included, is refused here, so the methods below can rely on a real
    // object.
    Fields(const QJsonValue& v, QString path) : m_path(std::move(path)) {
        if (!v.isObject()) Fail(QStringLiteral("must be an object"));
        m_obj = v.toObject();
    }

    const QString& Path() const { return m_path; }
    // Builds the dotted path of a field, for instance "pages[0].elements[2]" and "rect" give
    // "pages[0].elements[2].rect". At the top level the path is empty and the bare key is
    // returned.
    QString Sub(const QString& key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }

    // Never returns, which lets callers go on as if the check had passed and lets functions with a
    // result end on a failure.
    [[noreturn]] void Fail(const QString& what) const {
        throw SchemaError{m_path.isEmpty() ? what : m_path + QStringLiteral(": ") + what};
    }
    [[noreturn]] void FailField(const QString& key, const QString& what) const {
        throw SchemaError{Sub(key) + QStringLiteral(": ") + what};
    }

    // Asking counts as knowing the field, even when it is absent. A field holding null is present,
    // so it goes on to the type check and is refused there instead of taking the default.
    bool Has(const QString& key) {
        m_seen.insert(key);
        return m_obj.contains(key);
    }
    QJsonValue Value(const QString& key) {
        m_seen.insert(key);
        // The message carries the path of the object, not of the field, since the field does not
        // exist.
        if (!m_obj.contains(key)) Fail(QStringLiteral("field \"%1\" is missing").arg(key));
        return m_obj.value(key);
    }

    QString String(const QString& key) {
        QJsonValue v = Value(key);
        if (!v.isString()) FailField(key, QStringLiteral("must be a text"));
        return v.toString();
    }
    QString String(const QString& key, const QString& def) { return Has(key) ? String(key) : def; }

    double Number(const QString& key, double lo, double hi) {
        QJsonValue v = Value(key);
        // Whole numbers pass too, as JSON has a single number type. Both bounds are allowed
        // values.
        if (!v.isDouble() || !std::isfinite(v.toDouble())) FailField(key, QStringLiteral("must be a number"));
        double d = v.toDouble();
        if (d < lo || d > hi) FailField(key, QStringLiteral("must lie between %1 and %2").arg(lo).arg(hi));
        return d;
    }
    // The default is returned without a range check; the bounds apply to values from the template.
    double Number(const QString& key, double lo, double hi, double def) { return Has(key) ? Number(key, lo, hi) : def; }

    int Int(const QString& key, int lo, int hi) {
        QJsonValue v = Value(key);
        double d = v.toDouble();
        // 3.0 is taken as 3, while 3.5 is refused rather than rounded.
        if (!v.isDouble() || d != std::floor(d)) FailField(key, QStringLiteral("must be a whole number"));
        if (d < lo || d > hi) FailField(key, QStringLiteral("must lie between %1 and %2").arg(lo).arg(hi));
        // The range check comes first, so the value is known to lie between two ints when it is
        // converted.
        return static_cast<int>(d);
    }
    int Int(const QString& key, int lo, int hi, int def) { return Has(key) ? Int(key, lo, hi) : def; }

    bool Bool(const QString& key, bool def) {
        if (!Has(key)) return def;
        QJsonValue v = m_obj.value(key);
        if (!v.isBool()) FailField(key, QStringLiteral("must be true or false"));
        return v.toBool();
    }

    QColor Colour(const QString& key) {
        QString s = String(key);
        // QColor::fromString also understands colour names and shorter forms. The pattern narrows
        // the input to six or eight hex digits, so "red" or "#F00" is refused.
        static const QRegularExpression re(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
        if (!re.match(s).hasMatch()) FailField(key, QStringLiteral("must be a colour \"#RRGGBB\" or \"#AARRGGBB\""));
        return QColor::fromString(s);
    }
    std::optional<QColor> OptColour(const QString& key) {
        if (!Has(key)) return std::nullopt;
        return Colour(key);
    }

    QJsonArray Array(const QString& key) {
        QJsonValue v = Value(key);
        if (!v.isArray()) FailField(key, QStringLiteral("must be a list"));
        return v.toArray();
    }

    // One of the given words.
    int Choice(const QString& key, std::initializer_list<const char16_t*> words, int def) {
        // Returns the position of the word in the list, and callers cast that to an enum. The
        // order of the words must therefore match the order of the enum values; with "left",
        // "centre", "right" the text "right" gives 2. An absent field gives the default unchanged,
        // and callers pass -1 to recognise that case.
        if (!Has(key)) return def;
        QString s = String(key);
        int i = 0;
        QStringList all;
        for (const char16_t* w : words) {
            if (s == QString::fromUtf16(w)) return i;
            all << QStringLiteral("\"%1\"").arg(QString::fromUtf16(w));
            ++i;
        }
        // Reached when no word matched; the words collected on the way make up the message. The
        // function needs no return here because FailField always throws.
        FailField(key, QStringLiteral("must be one of %1").arg(all.join(QStringLiteral(", "))));
    }

    // Numbers of a list of a fixed length.
    std::vector<double> Numbers(const QString& key, int count, double lo, double hi) {
        QJsonArray a = Array(key);
        // The length must match exactly, so callers may index the result up to count - 1 without a
        // check of their own.
        if (a.size() != count) FailField(key, QStringLiteral("must hold %1 numbers").arg(count));
        std::vector<double> out;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a[i].isDouble() || !std::isfinite(a[i].toDouble()))
                FailField(key, QStringLiteral("item %1 must be a number").arg(i));
            double d = a[i].toDouble();
            if (d < lo || d > hi) FailField(key, QStringLiteral("item %1 must lie between %2 and %3").arg(i).arg(lo).arg(hi));
            out.push_back(d);
        }
        return out;
    }

    // Gives the whole object to callers whose keys are free names, such as styles or series. They
    // go through each key themselves, so they do not need NoOthers.
    QJsonObject Object() const { return m_obj; }

    // Every field present must have been asked for.
    void NoOthers() const {
        // Must run after the last read of the object, since a field not asked for by then is
        // reported as unknown. This is how a misspelt optional field is noticed instead of quietly
        // falling back to its default.
        for (auto it = m_obj.begin(); it != m_obj.end(); ++it)
            if (!m_seen.count(it.key())) Fail(QStringLiteral("unknown field \"%1\"").arg(it.key()));
    }

private:
    QString m_path;
    QJsonObject m_obj;
    // Filled by Has and Value. The other readers go through one of these two, so a new reader that
    // uses m_obj directly must also record its key.
    std::set<QString> m_seen;
};

Style ReadStyle(const QJsonValue& v, const QString& path) {
    Fields f(v, path);
    Style s;
    // Absent fields keep the values a new Style starts with, where no other default is given here.
    s.font = f.String(QStringLiteral("font"), s.font);
    if (s.font.isEmpty()) f.FailField(QStringLiteral("font"), QStringLiteral("must not be empty"));
    s.size = f.Number(QStringLiteral("size"), 0.5, 200, s.size);
    s.bold = f.Bool(QStringLiteral("bold"), false);
    s.italic = f.Bool(QStringLiteral("italic"), false);
    if (f.Has(QStringLiteral("colour"))) s.colour = f.Colour(QStringLiteral("colour"));
    s.fill = f.OptColour(QStringLiteral("fill"));
    s.border = f.Number(QStringLiteral("border"), 0, 100, 0);
    if (f.Has(QStringLiteral("borderColour"))) s.borderColour = f.Colour(QStringLiteral("borderColour"));
    s.align = static_cast<HAlign>(f.Choice(QStringLiteral("align"), {u"left", u"centre", u"right"}, 0));
    // The default is 1, so a style without "valign" is centred vertically, while "align" falls
    // back to left.
    s.valign = static_cast<VAlign>(f.Choice(QStringLiteral("valign"), {u"top", u"middle", u"bottom"}, 1));
    s.wrap = f.Bool(QStringLiteral("wrap"), true);
    s.padding = f.Number(QStringLiteral("padding"), 0, 1000, s.padding);
    f.NoOthers();
    return s;
}

AxisDef ReadAxis(const QJsonValue& v, const QString& path, bool visibleByDefault) {
    Fields f(v, path);
    AxisDef a;
    constexpr double big = 1e12;
    a.start = f.Number(QStringLiteral("start"), -big, big, a.start);
    a.end = f.Number(QStringLiteral("end"), -big, big, a.end);
    // Follows the smaller end of the axis, so it works for a reversed axis too: start 100 and end
    // 0 give a first label at 0. Both ends must be read before this line.
    a.firstLabel = f.Number(QStringLiteral("firstLabel"), -big, big, std::min(a.start, a.end));
    a.labelStep = f.Number(QStringLiteral("labelStep"), 0, big, a.labelStep);
    a.ticks = f.Int(QStringLiteral("ticks"), 0, 10000, a.ticks);
    a.labelEvery = f.Int(QStringLiteral("labelEvery"), 1, 10000, a.labelEvery);
    // Defaults to the tick count just read, so "ticks" has to come first.
    a.labelCount = f.Int(QStringLiteral("labelCount"), 0, 10000, a.ticks);
    if (f.Has(QStringLiteral("labels"))) {
        QJsonArray l = f.Array(QStringLiteral("labels"));
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (!l[i].isString()) f.FailField(QStringLiteral("labels"), QStringLiteral("item %1 must be a text").arg(i));
            a.labels << l[i].toString();
        }
    }
    a.title = f.String(QStringLiteral("title"), QString());
    a.grid = f.Bool(QStringLiteral("grid"), false);
    a.visible = f.Bool(QStringLiteral("visible"), visibleByDefault);
    f.NoOthers();
    return a;
}

SeriesStyle ReadSeries(const QJsonValue& v, const QString& path) {
    Fields f(v, path);
    SeriesStyle s;
    if (f.Has(QStringLiteral("colour"))) s.colour = f.Colour(QStringLiteral("colour"));
    s.width = f.Number(QStringLiteral("width"), 0, 200, s.width);
    s.line = static_cast<LineForm>(f.Choice(QStringLiteral("line"), {u"solid", u"dash", u"dot", u"none"}, 0));
    s.marker = static_cast<Marker>(
        f.Choice(QStringLiteral("marker"), {u"none", u"circle", u"square", u"triangle", u"cross"}, 0));
    s.markerSize = f.Number(QStringLiteral("markerSize"), 0, 500, s.markerSize);
    s.fill = f.OptColour(QStringLiteral("fill"));
    f.NoOthers();
    return s;
}

// Keys of the series and shapes tables: a number or one of the given words.
void CheckStyleKey(const Fields& f, const QString& table, const QString& key, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (key == QLatin1String(w)) return;
    bool ok = false;
    // The key must be a whole decimal number: "12" passes, "1.5" and "12a" do not.
    key.toInt(&ok);
    if (!ok) f.FailField(table, QStringLiteral("\"%1\" is neither a number nor a known name").arg(key));
}

ChartDef ReadChart(const QJsonValue& v, const QString& path, const std::map<QString, Style>& styles) {
    Fields f(v, path);
    ChartDef c;
    // The type has no default. An absent one gives -1 for a moment, and the next line then throws
    // before that value is used.
    c.type = static_cast<ChartType>(f.Choice(QStringLiteral("type"), {u"xy", u"bar", u"pie"}, -1));
    if (!f.Has(QStringLiteral("type"))) f.Value(QStringLiteral("type"));  // reports it missing
    if (f.Has(QStringLiteral("plot"))) {
        auto m = f.Numbers(QStringLiteral("plot"), 4, 0, kMaxLength);
        // Numbers has refused a list of any other length, so exactly four values are copied.
        std::copy(m.begin(), m.end(), c.plot);
    }
    static const char* kAxes[4] = {"left", "right", "top", "bottom"};
    // Left and bottom axes are shown unless the chart is a pie; right and top start hidden. This
    // depends on the type, which must be read before the axes.
    for (int i = 0; i < 4; ++i) c.axes[i].visible = (i == 0 || i == 3) && c.type != ChartType::Pie;
    if (f.Has(QStringLiteral("axes"))) {
        Fields a(f.Value(QStringLiteral("axes")), f.Sub(QStringLiteral("axes")));
        for (int i = 0; i < 4; ++i) {
            QString k = QString::fromLatin1(kAxes[i]);
            // An axis given in the template replaces the prepared one as a whole, so the same
            // visibility rule is passed on as its default. A right axis that only sets "title"
            // stays hidden until "visible" is true.
            if (a.Has(k)) c.axes[i] = ReadAxis(a.Value(k), a.Sub(k), (i == 0 || i == 3) && c.type != ChartType::Pie);
        }
        a.NoOthers();
    }
    if (f.Has(QStringLiteral("series"))) {
        Fields s(f.Value(QStringLiteral("series")), f.Sub(QStringLiteral("series")));
        QJsonObject o = s.Object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            CheckStyleKey(f, QStringLiteral("series"), it.key(), {"default", "marks", "grid", "ticks"});
            c.series[it.key()] = ReadSeries(s.Value(it.key()), s.Sub(it.key()));
        }
    }
    if (f.Has(QStringLiteral("shapes"))) {
        Fields s(f.Value(QStringLiteral("shapes")), f.Sub(QStringLiteral("shapes")));
        QJsonObject o = s.Object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            CheckStyleKey(f, QStringLiteral("shapes"), it.key(), {"default"});
            Fields one(s.Value(it.key()), s.Sub(it.key()));
            ShapeStyle st;
            st.fill = one.OptColour(QStringLiteral("fill"));
            // Fill and colour stay empty when not given, so "not set" can be told from any real
            // colour.
            st.colour = one.OptColour(QStringLiteral("colour"));
            one.NoOthers();
            c.shapes[it.key()] = st;
        }
    }
    if (f.Has(QStringLiteral("colours"))) {
        QJsonArray a = f.Array(QStringLiteral("colours"));
        static const QRegularExpression re(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a[i].isString() || !re.match(a[i].toString()).hasMatch())
                f.FailField(QStringLiteral("colours"), QStringLiteral("item %1 must be a colour \"#RRGGBB\"").arg(i));
            c.colours.push_back(QColor::fromString(a[i].toString()));
        }
    }
    c.fillRegions = f.Int(QStringLiteral("fillRegions"), 0, 10, c.fillRegions);
    c.labelStyle = f.String(QStringLiteral("labelStyle"), QString());
    // An empty name means that no label style was chosen. Any other name must already be in the
    // styles, so a misspelt one fails at loading.
    if (!c.labelStyle.isEmpty() && !styles.count(c.labelStyle))
        f.FailField(QStringLiteral("labelStyle"), QStringLiteral("no style \"%1\" in \"styles\"").arg(c.labelStyle));
    f.NoOthers();
    return c;
}

QRectF ReadRect(Fields& f) {
    auto r = f.Numbers(QStringLiteral("rect"), 4, -kMaxLength, kMaxLength);
    // The left and top edge may be negative, but an empty rectangle is refused. ReadGrid divides
    // this width and height among its cells, and they stay above 0 that way.
    if (r[2] <= 0 || r[3] <= 0) f.FailField(QStringLiteral("rect"), QStringLiteral("width and height must be above 0"));
    return QRectF(r[0], r[1], r[2], r[3]);
}

QString ReadStyleName(Fields& f, const std::map<QString, Style>& styles) {
    // An element without "style" uses "default", which ReadTemplate puts into the map before
    // reading any element.
    QString name = f.String(QStringLiteral("style"), QStringLiteral("default"));
    if (!styles.count(name)) f.FailField(QStringLiteral("style"), QStringLiteral("no style \"%1\" in \"styles\"").arg(name));
    return name;
}

// A table: cells numbered by row and column.
void ReadGrid(Fields& f, const std::map<QString, Style>& styles, std::vector<ElementDef>& out) {
    const int element = f.Int(QStringLiteral("element"), 0, 1000000);
    const QRectF rect = ReadRect(f);
    const int rows = f.Int(QStringLiteral("rows"), 1, 10000);
    std::vector<double> widths;
    if (f.Has(QStringLiteral("columns"))) {
        QJsonArray a = f.Array(QStringLiteral("columns"));
        if (a.isEmpty()) f.FailField(QStringLiteral("columns"), QStringLiteral("must not be empty"));
        double sum = 0;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a[i].isDouble() || !(a[i].toDouble() > 0) || !std::isfinite(a[i].toDouble()))
                f.FailField(QStringLiteral("columns"), QStringLiteral("item %1 must be a width above 0").arg(i));
            widths.push_back(a[i].toDouble());
            sum += widths.back();
        }
        // The half unit leaves room for rounding in the widths. A sum below the width of "rect" is
        // accepted, and the columns then end before its right edge.
        if (sum > rect.width() + 0.5)
            f.FailField(QStringLiteral("columns"), QStringLiteral("the widths add up to more than the width of \"rect\""));
        // Has also marks the field as known, so the user gets this message and not the one about
        // an unknown field.
        if (f.Has(QStringLiteral("columnCount"))) f.Fail(QStringLiteral("give \"columns\" or \"columnCount\", not both"));
    } else if (f.Has(QStringLiteral("columnCount"))) {
        const int n = f.Int(QStringLiteral("columnCount"), 1, 1000);
        // Equal columns: a width of 1000 and a count of 4 give four columns of 250.
        widths.assign(static_cast<size_t>(n), rect.width() / n);
    } else {
        f.Fail(QStringLiteral("field \"columns\" or \"columnCount\" is missing"));
    }
    const int cols = static_cast<int>(widths.size());
    // Multiplied as long long because the "columns" list has no length limit of its own, so the
    // product could exceed an int. The check comes before any cell is created.
    if (static_cast<long long>(rows) * cols > kMaxTableCells)
        f.Fail(QStringLiteral("a table may hold at most %1 cells").arg(kMaxTableCells));
    const int firstSub = f.Int(QStringLiteral("firstSub"), 0, 100000000);
    // With the default steps the cells are numbered without gaps, row after row. With firstSub 10
    // and three columns, the cell at row 1, column 2 gets 10 + 1 * 3 + 2 * 1 = 15.
    const int rowStep = f.Int(QStringLiteral("rowStep"), 0, 100000, cols);
    const int colStep = f.Int(QStringLiteral("colStep"), 0, 100000, 1);
    const QString style = ReadStyleName(f, styles);
    const bool editable = f.Bool(QStringLiteral("editable"), true);
    QStringList texts;
    if (f.Has(QStringLiteral("texts"))) {
        QJsonArray a = f.Array(QStringLiteral("texts"));
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!a[i].isString()) f.FailField(QStringLiteral("texts"), QStringLiteral("item %1 must be a text").arg(i));
            texts << a[i].toString();
        }
        if (texts.size() > static_cast<qsizetype>(rows) * cols)
            f.FailField(QStringLiteral("texts"), QStringLiteral("holds more texts than the table has cells"));
    }
    const double h = rect.height() / rows;
    for (int r = 0; r < rows; ++r) {
        double x = rect.left();
        for (int c = 0; c < cols; ++c) {
            ElementDef e;
            e.element = element;
            // The limits above keep this within a 32-bit int. The largest case is one row of 20000
            // columns with colStep 100000: 100000000 + 19999 * 100000 = 2099900000. Steps that
            // give two cells the same number are refused later by the key check in ReadTemplate.
            e.sub = firstSub + r * rowStep + c * colStep;
            e.kind = ElementKind::Cell;
            e.rect = QRectF(x, rect.top() + r * h, widths[static_cast<size_t>(c)], h);
            e.style = style;
            e.editable = editable;
            const qsizetype i = static_cast<qsizetype>(r) * cols + c;
            // Texts fill the table row by row. A shorter list is allowed, and the remaining cells
            // keep the text of a new element.
            if (i < texts.size()) e.text = texts[i];
            out.push_back(std::move(e));
            x += widths[static_cast<size_t>(c)];
        }
    }
}

void ReadElement(const QJsonValue& v, const QString& path, const std::map<QString, Style>& styles,
                 std::vector<ElementDef>& out) {
    Fields f(v, path);
    const int kind = f.Choice(QStringLiteral("kind"), {u"text", u"cell", u"chart", u"shape", u"grid"}, -1);
    if (kind < 0) f.Value(QStringLiteral("kind"));  // reports it missing
    // A grid is not an element kind of its own: it is expanded into plain cells here. It must
    // leave before the cast to ElementKind below, which covers the first four words only.
    if (kind == 4) {
        ReadGrid(f, styles, out);
        // ReadGrid asked for its fields through this same Fields object, so the check for unknown
        // ones belongs here, after it.
        f.NoOthers();
        return;
    }
    ElementDef e;
    e.kind = static_cast<ElementKind>(kind);
    e.element = f.Int(QStringLiteral("element"), 0, 1000000);
    e.sub = f.Int(QStringLiteral("sub"), -1, 100000000);
    e.rect = ReadRect(f);
    e.style = ReadStyleName(f, styles);
    const bool takesText = e.kind == ElementKind::Text || e.kind == ElementKind::Cell;
    if (f.Has(QStringLiteral("text"))) {
        if (!takesText) f.FailField(QStringLiteral("text"), QStringLiteral("only texts and cells have a text"));
        e.text = f.String(QStringLiteral("text"));
    }
    // Read for each kind, so the field is accepted everywhere, but charts and shapes set it back
    // to false below.
    e.editable = f.Bool(QStringLiteral("editable"), takesText);
    if (e.kind == ElementKind::Chart) {
        // A chart takes sub -1, so the key check in ReadTemplate allows one chart at most per
        // element number on a page.
        if (e.sub != -1) f.FailField(QStringLiteral("sub"), QStringLiteral("a chart is addressed by sub -1"));
        e.chart = ReadChart(f.Value(QStringLiteral("chart")), f.Sub(QStringLiteral("chart")), styles);
        e.editable = false;
    } else if (f.Has(QStringLiteral("chart"))) {
        f.FailField(QStringLiteral("chart"), QStringLiteral("only an element of kind \"chart\" has a chart"));
    }
    if (e.kind == ElementKind::Shape) {
        e.shape = static_cast<ShapeForm>(
            f.Choice(QStringLiteral("shape"), {u"rect", u"ellipse", u"hline", u"vline"}, 0));
        e.editable = false;
    } else if (f.Has(QStringLiteral("shape"))) {
        f.FailField(QStringLiteral("shape"), QStringLiteral("only an element of kind \"shape\" has a shape"));
    }
    f.NoOthers();
    out.push_back(std::move(e));
}

Template ReadTemplate(const QJsonDocument& doc, const QString& name) {
    // The empty path makes messages about top-level fields start with the field name itself.
    Fields top(doc.object(), QString());
    Template t;
    t.name = name;
    const QString format = top.String(QStringLiteral("format"));
    if (format != QLatin1String("korveld-report-template"))
        top.FailField(QStringLiteral("format"), QStringLiteral("must be \"korveld-report-template\""));
    // Called for its check alone: a missing version, or one other than 1, ends the loading.
    top.Int(QStringLiteral("version"), 1, 1);
    auto size = top.Numbers(QStringLiteral("pageSize"), 2, 1, kMaxLength);
    t.width = size[0];
    t.height = size[1];

    // Put in first so that the name "default" exists even in a template without styles. A style of
    // that name in the template replaces it as a whole; fields left out there come from a new
    // Style, not from other styles.
    t.styles[QStringLiteral("default")] = Style();
    if (top.Has(QStringLiteral("styles"))) {
        Fields s(top.Value(QStringLiteral("styles")), QStringLiteral("styles"));
        QJsonObject o = s.Object();
        for (auto it = o.begin(); it != o.end(); ++it) t.styles[it.key()] = ReadStyle(s.Value(it.key()), s.Sub(it.key()));
    }

    QJsonArray pages = top.Array(QStringLiteral("pages"));
    std::set<int> seenPages;
    size_t total = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString path = QStringLiteral("pages[%1]").arg(i);
        Fields p(pages[i], path);
        PageDef page;
        page.page = p.Int(QStringLiteral("page"), 1, 15);
        if (!seenPages.insert(page.page).second)
            p.FailField(QStringLiteral("page"), QStringLiteral("page %1 is given twice").arg(page.page));
        if (p.Has(QStringLiteral("background"))) page.background = p.Colour(QStringLiteral("background"));
        QJsonArray els = p.Array(QStringLiteral("elements"));
        // Maps element and sub to the path that gave them. It starts empty for each page, so the
        // same pair may be used again on another page.
        std::map<std::pair<int, int>, QString> keys;
        for (qsizetype j = 0; j < els.size(); ++j) {
            const QString epath = QStringLiteral("%1.elements[%2]").arg(path).arg(j);
            // One entry of the list can add many elements when it is a grid. The old size marks
            // where the new ones begin, for both the count and the key check.
            const size_t before = page.elements.size();
            ReadElement(els[j], epath, t.styles, page.elements);
            total += page.elements.size() - before;
            // Checked after each entry, and a grid adds at most 20000 cells, so the count can pass
            // the limit by no more than one grid before loading stops.
            if (total > kMaxElements)
                throw SchemaError{QStringLiteral("%1: the template holds more than %2 elements").arg(epath).arg(kMaxElements)};
            for (size_t k = before; k < page.elements.size(); ++k) {
                const ElementDef& e = page.elements[k];
                // emplace leaves an existing entry alone, so on a clash the iterator points to the
                // earlier owner and the message can name both places. If the steps of a grid
                // repeat a number, both paths are the same.
                auto [it, fresh] = keys.emplace(std::pair{e.element, e.sub}, epath);
                if (!fresh)
                    throw SchemaError{QStringLiteral("%1: element %2 sub %3 of page %4 is already given by %5")
                                          .arg(epath)
                                          .arg(e.element)
                                          .arg(e.sub)
                                          .arg(page.page)
                                          .arg(it->second)};
            }
        }
        p.NoOthers();
        t.pages.push_back(std::move(page));
    }
    top.NoOthers();
    return t;
}

}  // namespace

const Style& Template::StyleOf(const QString& name) const {
    // Looks for the name, then for "default", then takes a built-in Style, so callers get a usable
    // style for an unknown name too. The reference points into this template or to the static
    // object, so it must not outlive the template.
    auto it = styles.find(name);
    if (it != styles.end()) return it->second;
    static const Style fallback;
    auto d = styles.find(QStringLiteral("default"));
    return d != styles.end() ? d->second : fallback;
}

std::optional<Template> ParseTemplate(const QByteArray& bytes, const QString& fileName, QString* error) {
    auto fail = [&](const QString& what) -> std::optional<Template> {
        // The error pointer may be null, in which case the caller learns only that parsing failed.
        // On success the text is left untouched.
        if (error) *error = fileName + QStringLiteral(": ") + what;
        return std::nullopt;
    };
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        auto [line, col] = LineColumn(bytes, pe.offset);
        return fail(QStringLiteral("line %1, column %2: %3").arg(line).arg(col).arg(pe.errorString()));
    }
    if (!doc.isObject()) return fail(QStringLiteral("the file must hold one JSON object"));
    // Has to work on the raw bytes, since the parsed document no longer holds both values of a
    // repeated key. It comes after the syntax check because the scan relies on well-formed text.
    if (auto dup = FindDuplicateKey(bytes)) return fail(*dup);
    try {
        return ReadTemplate(doc, fileName);
    } catch (const SchemaError& e) {
        return fail(e.message);
    }
}

std::optional<Template> LoadTemplateFile(const QString& path, QString* error) {
    // Messages and the name of the template use the file name without its folder; the full path
    // appears only when the file is missing.
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        if (error) *error = QStringLiteral("%1: the template file is missing (%2)").arg(name, path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: the template file cannot be read (%2)").arg(name, file.errorString());
        return std::nullopt;
    }
    constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // Compared before reading, so an oversized file is refused without being loaded into memory. A
    // file of exactly 64 MB is still accepted.
    if (file.size() > kMaxBytes) {
        if (error) *error = QStringLiteral("%1: the template file is larger than 64 MB").arg(name);
        return std::nullopt;
    }
    return ParseTemplate(file.readAll(), name, error);
}

}  // namespace kv::sheet
