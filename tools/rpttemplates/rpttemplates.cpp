// Writes the two report templates, Report_A4.rptf and Report_B5.rptf, from one
// layout. The layout is drawn on A4 in tenths of a millimetre; the B5 file is
// the same layout scaled to 176 x 250 mm, fonts and line widths with it, so
// both papers print the same report.
//   rpttemplates OUTDIR
//
// The element numbers are the ones the report plug-in's page builders write
// to; texts of labels are English defaults, replaced by the report-language
// file (Language/<language>.rlng) when the report opens.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A rectangle by its top left corner and size, in A4 layout units. Page functions do not scale it
// themselves; Sheet::Rect does that when the element is written.
struct R {
    int x, y, w, h;
};

// Makes a JSON string literal: quote, backslash and line feed are escaped, so a"b becomes "a\"b".
// Other bytes are copied as they are, which lets the UTF-8 of the dashes in the texts through, but
// also means that a text must not hold other control characters.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Writes 3 as 3 and 2.5 as 2.5. One decimal is enough because the callers pass results of Len and
// Pt, which are multiples of one half. The program sets no locale, so the decimal sign is the
// point that JSON needs.
std::string Num(double v) {
    char buf[32];
    if (std::fabs(v - std::round(v)) < 1e-9) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
    else std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Collects one template as pieces of JSON text, styles and pages apart, and joins them in Json.
// Elements are appended to the page begun last, so the order is BeginPage, elements, EndPage for
// each page, and Json at the end. Layout numbers come in as A4 units and are scaled here, which
// lets the page functions serve both papers unchanged.
class Sheet {
public:
    // Both scales are 1 for 2100 x 2970. For 1760 x 2500 they are about 0.838 across and 0.842
    // down, and the smaller one serves for fonts and line widths, so that text does not outgrow
    // its box in either direction.
    Sheet(int width, int height) : m_sx(width / 2100.0), m_sy(height / 2970.0), m_width(width), m_height(height) {
        m_sf = std::min(m_sx, m_sy);
    }

    // Positions scale edge by edge, so that neighbours stay neighbours.
    int SX(int v) const { return static_cast<int>(std::lround(v * m_sx)); }
    // Takes the vertical scale, which on B5 differs slightly from the one across, so x and y
    // values must not be exchanged between the two functions.
    int SY(int v) const { return static_cast<int>(std::lround(v * m_sy)); }
    // Lengths that are not positions (margins, line widths).
    double Len(double v) const { return std::round(v * m_sf * 2) / 2; }
    // Rounds to half points and never goes below 6. On B5 8.5 pt becomes 7, and 7 pt becomes 6.
    double Pt(double pt) const { return std::max(6.0, std::round(pt * m_sf * 2) / 2); }

    // Width and height are differences of scaled edges, not scaled lengths. On B5 a column from
    // 560 to 730 runs from 469 to 612 and is 143 wide. Scaled alone, its 170 would give 142 and
    // leave a gap of one before the next column.
    std::string Rect(const R& r) const {
        const int x = SX(r.x), y = SY(r.y);
        return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(SX(r.x + r.w) - x) + ", " +
               std::to_string(SY(r.y + r.h) - y) + "]";
    }

    // The body holds the members without the outer braces. Names are not compared with earlier
    // ones, so a name used twice would be written twice.
    void Style(const std::string& name, const std::string& body) { m_styles.push_back(Quote(name) + ": {" + body + "}"); }

    // Leaves the page's element list open, to be closed by EndPage, and resets m_first so that the
    // new page does not start with a comma.
    void BeginPage(int page) {
        m_pages.push_back("    {\"page\": " + std::to_string(page) + ", \"elements\": [\n");
        m_first = true;
    }
    void EndPage() { m_pages.back() += "\n    ]}"; }

    // Appends to the last page, so a page must have been begun; back() on an empty vector is
    // undefined. The comma is put in front of an element instead of behind it, because only then
    // is it known that another one follows.
    void Element(const std::string& body) {
        std::string& p = m_pages.back();
        if (!m_first) p += ",\n";
        m_first = false;
        p += "      {" + body + "}";
    }

    // An empty text leaves the "text" member out altogether. The page functions use that for the
    // value fields, which have no default of their own.
    void Text(int el, int sub, R r, const std::string& style, const std::string& text = std::string(), const char* kind = "text") {
        std::string b = "\"element\": " + std::to_string(el) + ", \"sub\": " + std::to_string(sub) + ", \"kind\": \"" + kind +
                        "\", \"rect\": " + Rect(r) + ", \"style\": " + Quote(style);
        if (!text.empty()) b += ", \"text\": " + Quote(text);
        Element(b);
    }
    // Differs from Text only in the kind that is written.
    void Cell(int el, int sub, R r, const std::string& style, const std::string& text = std::string()) {
        Text(el, sub, r, style, text, "cell");
    }
    // Carries no text member. The layout uses the shapes rect, hline and ellipse.
    void Shape(int el, int sub, R r, const std::string& style, const char* shape = "rect") {
        Element("\"element\": " + std::to_string(el) + ", \"sub\": " + std::to_string(sub) + ", \"kind\": \"shape\", \"shape\": \"" +
                shape + "\", \"rect\": " + Rect(r) + ", \"style\": " + Quote(style));
    }
    // A table whose cell (r, c) is sub firstSub + r * rowStep + c * colStep.
    void Grid(int el, R r, int rows, const std::vector<int>& columns, int firstSub, int rowStep, int colStep,
              const std::string& style, const std::vector<std::string>& texts = {}) {
        // Column widths are taken from scaled edges, as in Rect. Their sum is then SX(right edge)
        // - SX(left edge), exactly the width of the grid's rectangle, on both papers.
        std::string cols;
        int at = r.x;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int a = SX(at), b = SX(at + columns[i]);
            cols += (i ? ", " : "") + std::to_string(b - a);
            at += columns[i];
        }
        // The width written is the sum of the columns, at - r.x. The width in r is not used, so
        // the columns alone decide how wide a table gets.
        std::string b = "\"element\": " + std::to_string(el) + ", \"kind\": \"grid\", \"rect\": " +
                        Rect(R{r.x, r.y, at - r.x, r.h}) + ", \"rows\": " + std::to_string(rows) + ", \"columns\": [" + cols +
                        "], \"firstSub\": " + std::to_string(firstSub) + ", \"rowStep\": " + std::to_string(rowStep) +
                        ", \"colStep\": " + std::to_string(colStep) + ", \"style\": " + Quote(style);
        // Texts are listed row by row: with 8 columns the text of row 4, column 5 has index 4 * 8
        // + 5 = 37. An empty string keeps the place of a cell without a text, so the later ones do
        // not shift.
        if (!texts.empty()) {
            b += ", \"texts\": [";
            for (size_t i = 0; i < texts.size(); ++i) b += (i ? ", " : "") + Quote(texts[i]);
            b += "]";
        }
        Element(b);
    }
    // The sub number is always -1, which leaves the numbers from 1 up free for texts with the same
    // element number, as on the histogram page. The chart argument is a list of members without
    // the outer braces.
    void Chart(int el, R r, const std::string& chart) {
        Element("\"element\": " + std::to_string(el) + ", \"sub\": -1, \"kind\": \"chart\", \"rect\": " + Rect(r) +
                ",\n       \"chart\": {" + chart + "}");
    }

    // Joins the collected pieces, with commas between entries but not after the last, which JSON
    // forbids. A page not yet closed by EndPage would leave its brackets open in the result. The
    // page size is that of the target paper, in the same units as the scaled rectangles.
    std::string Json() const {
        std::ostringstream o;
        o << "{\n  \"format\": \"korveld-report-template\",\n  \"version\": 1,\n  \"pageSize\": [" << m_width << ", "
          << m_height << "],\n  \"styles\": {\n";
        for (size_t i = 0; i < m_styles.size(); ++i) o << "    " << m_styles[i] << (i + 1 < m_styles.size() ? ",\n" : "\n");
        o << "  },\n  \"pages\": [\n";
        for (size_t i = 0; i < m_pages.size(); ++i) o << m_pages[i] << (i + 1 < m_pages.size() ? ",\n" : "\n");
        o << "  ]\n}\n";
        return o.str();
    }

private:
    // Set once by the constructor: the scales across and down, and the smaller of the two.
    double m_sx, m_sy, m_sf;
    int m_width, m_height;
    std::vector<std::string> m_styles;
    std::vector<std::string> m_pages;
    // True until the page being written has its first element.
    bool m_first = true;
};

// ---------------------------------------------------------------------------
// The layout (A4, tenths of a millimetre).

constexpr int L = 150;       // left margin
// With the left margin of 150 the text ends at 1950, which leaves the same 150 on the right of a
// 2100 wide page.
constexpr int W = 1800;      // text width
// The header box ends at 225 + 150 = 375, so page contents start 35 below it.
constexpr int Body = 410;    // first line below the page header
// Form rows are placed by multiples of this value, so changing it moves the rows but not the
// headings set at fixed heights further down. Those would have to be moved by hand.
constexpr int RowH = 55;     // one line of a form or table

const char* const kFont = "Noto Sans CJK SC";
const char* const kInk = "#1A1A1A";
const char* const kAccent = "#1F4E79";
const char* const kRule = "#8EA9C8";
const char* const kHeadFill = "#DCE6F1";
const char* const kLabelFill = "#F2F5F9";

// Colours shared by charts and their legends.
const char* const kSys = "#C62828";
const char* const kDia = "#1565C0";
const char* const kPulse = "#2E7D32";
const char* const kLimit = "#6D4C41";
// Used for the asleep band in the trend chart and for the legend's swatch, so that the two agree.
const char* const kAsleepBand = "#33607D8B";
const char* const kAbove = "#E53935";
const char* const kWithin = "#43A047";
const char* const kBelow = "#1E88E5";
const char* const kBar = "#4F81BD";
const char* const kAwakeDot = "#EF6C00";
const char* const kAsleepDot = "#3949AB";
const char* const kSpO2 = "#1565C0";
const char* const kEventMark = "#D32F2F";

// Defines the styles that elements name. Nothing compares the names in the page functions with
// this list, so a misspelt name goes into the file without a message. Sizes pass through the
// sheet's Pt and Len, which is why the styles are built anew for each paper.
void Styles(Sheet& s) {
    // Fits only at the start of a body, since it begins without a comma, while border and pad
    // bring their own in front. A style without a font therefore opens with a fill or a colour and
    // adds the border after it.
    auto font = [&](double pt) { return "\"font\": \"" + std::string(kFont) + "\", \"size\": " + Num(s.Pt(pt)); };
    auto border = [&](double w, const char* colour) {
        return ", \"border\": " + Num(s.Len(w)) + ", \"borderColour\": \"" + colour + "\"";
    };
    // The usual cell padding: 12 on A4 and 10 on B5. Narrow tables use 8 instead, to leave more
    // room for their figures.
    const std::string pad = ", \"padding\": " + Num(s.Len(12));
    s.Style("default", font(8.5) + ", \"colour\": \"" + kInk + "\", \"valign\": \"middle\"" + pad);
    s.Style("title", font(15) + ", \"bold\": true, \"colour\": \"" + kAccent + "\", \"align\": \"centre\"");
    s.Style("headerBox", std::string("\"fill\": \"") + kLabelFill + "\"" + border(3, kRule));
    s.Style("headerLabel", font(8.5) + ", \"colour\": \"#44546A\"" + pad);
    s.Style("headerValue", font(9) + ", \"colour\": \"" + kInk + "\"" + pad);
    s.Style("heading", font(10.5) + ", \"bold\": true, \"colour\": \"#FFFFFF\", \"fill\": \"" + kAccent + "\"" +
                           ", \"padding\": " + Num(s.Len(20)));
    s.Style("subheading", font(9.5) + ", \"bold\": true, \"colour\": \"" + kAccent + "\", \"valign\": \"bottom\"" + pad);
    s.Style("label", font(8.5) + ", \"colour\": \"#44546A\", \"fill\": \"" + kLabelFill + "\"" + border(2, kRule) + pad);
    s.Style("value", font(8.5) + ", \"colour\": \"" + kInk + "\"" + border(2, kRule) + pad);
    // Figures stand centred under centred column heads; free texts keep to the left.
    s.Style("th", font(8) + ", \"colour\": \"" + kAccent + "\", \"fill\": \"" + kHeadFill + "\", \"align\": \"centre\"" +
                      border(2, kRule) + pad);
    s.Style("rowhead", font(8) + ", \"colour\": \"#44546A\", \"fill\": \"" + kLabelFill + "\"" + border(2, kRule) + pad);
    s.Style("td", font(8) + ", \"colour\": \"" + kInk + "\", \"align\": \"centre\"" + border(2, kRule) + pad);
    s.Style("tdLeft", font(8) + ", \"colour\": \"" + kInk + "\"" + border(2, kRule) + pad);
    s.Style("tdSmall", font(7.5) + ", \"colour\": \"" + kInk + "\", \"align\": \"centre\"" + border(2, kRule) +
                           ", \"padding\": " + Num(s.Len(8)));
    // The readings list: no cell frames, so that the rows a page does not need stay blank.
    s.Style("tdList", font(7.5) + ", \"colour\": \"" + kInk + "\", \"align\": \"centre\", \"padding\": " + Num(s.Len(8)));
    s.Style("tdListLeft", font(7.5) + ", \"colour\": \"" + kInk + "\", \"padding\": " + Num(s.Len(8)));
    s.Style("thSmall", font(7.5) + ", \"colour\": \"" + kAccent + "\", \"fill\": \"" + kHeadFill + "\", \"align\": \"centre\"" +
                           border(2, kRule) + ", \"padding\": " + Num(s.Len(8)));
    s.Style("thSmallLeft", font(7.5) + ", \"colour\": \"" + kAccent + "\", \"fill\": \"" + kHeadFill + "\"" + border(2, kRule) +
                               ", \"padding\": " + Num(s.Len(8)));
    s.Style("note", font(7.5) + ", \"italic\": true, \"colour\": \"#595959\"" + pad);
    s.Style("caption", font(9) + ", \"bold\": true, \"colour\": \"" + kInk + "\"" + pad);
    s.Style("plain", font(8.5) + ", \"colour\": \"" + kInk + "\"" + pad);
    s.Style("plainRight", font(8.5) + ", \"colour\": \"" + kInk + "\", \"align\": \"right\"" + pad);
    s.Style("axisTitle", font(7.5) + ", \"colour\": \"#44546A\"" + pad);
    s.Style("chartLabel", font(7) + ", \"colour\": \"#333333\"");
    s.Style("box", font(9) + ", \"colour\": \"" + kInk + "\", \"valign\": \"top\"" + border(2, kRule) +
                       ", \"padding\": " + Num(s.Len(25)));
    s.Style("rule", std::string("\"colour\": \"") + kAccent + "\"" + border(4, kAccent));
    s.Style("signLine", std::string("\"colour\": \"#404040\"") + border(3, "#404040"));
    // Small filled boxes and dots for legends, all with the same thin grey frame.
    auto swatch = [&](const char* name, const char* colour) {
        s.Style(name, std::string("\"fill\": \"") + colour + "\"" + border(1, "#7F7F7F"));
    };
    // Without a frame: when pages 4 and 5 are combined the plug-in paints it white, and it is gone.
    s.Style("swatchAsleep", std::string("\"fill\": \"") + kAsleepBand + "\", \"colour\": \"#00FFFFFF\"");
    swatch("swatchNight", "#BFBFBF");
    swatch("swatchHigh", "#FF6363");
    swatch("swatchAbove", kAbove);
    swatch("swatchWithin", kWithin);
    swatch("swatchBelow", kBelow);
    swatch("swatchBar", kBar);
    swatch("dotAwake", kAwakeDot);
    swatch("dotAsleep", kAsleepDot);
    // Legend strokes take the colour constants of the chart series they explain, so a colour
    // changed above changes in both places.
    auto line = [&](const char* name, const char* colour) {
        s.Style(name, std::string("\"colour\": \"") + colour + "\"" + border(6, colour));
    };
    line("lineSys", kSys);
    line("lineDia", kDia);
    line("linePulse", kPulse);
    line("lineLimit", kLimit);
}

// Patient and recording header of every page: element 1.
void Header(Sheet& s) {
    // The fields of element 1: a value has the sub number of its label plus 1, for instance 5 for
    // "Patient ID:" and 6 for the ID itself. The title is 13 and the box 20.
    s.Text(1, 13, R{L, 110, W, 100}, "title", "Ambulatory Blood Pressure Report");
    s.Shape(1, 20, R{L, 225, W, 150}, "headerBox");
    // Two rows of 60, at 237 and 307, lie inside the box that runs from 225 to 375.
    const int y1 = 237, y2 = 307, h = 60;
    s.Text(1, 1, R{170, y1, 250, h}, "headerLabel", "Patient name:");
    s.Text(1, 2, R{420, y1, 700, h}, "headerValue");
    s.Text(1, 5, R{1150, y1, 230, h}, "headerLabel", "Patient ID:");
    s.Text(1, 6, R{1380, y1, 550, h}, "headerValue");
    s.Text(1, 7, R{170, y2, 250, h}, "headerLabel", "Test begin:");
    // Label and value meet edge to edge: the label runs from 170 to 420 and the value starts at
    // 420. The last value of each row ends at 1930, 20 inside the box.
    s.Text(1, 8, R{420, y2, 400, h}, "headerValue");
    s.Text(1, 9, R{830, y2, 200, h}, "headerLabel", "Test end:");
    s.Text(1, 10, R{1030, y2, 400, h}, "headerValue");
    s.Text(1, 11, R{1440, y2, 200, h}, "headerLabel", "Duration:");
    s.Text(1, 12, R{1640, y2, 290, h}, "headerValue");
}

// A full-width band 65 high. Contents that follow a heading at Body can start at 475 or lower.
void Heading(Sheet& s, int el, int sub, int y, const std::string& text) { s.Text(el, sub, R{L, y, W, 65}, "heading", text); }

// Makes a JSON array of strings; an empty vector gives [].
std::string Quoted(const std::vector<std::string>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Quote(v[i]);
    return out + "]";
}

// The four plot margins go through Len and so shrink by one common factor: 120, 40, 40, 130 become
// 100.5, 33.5, 33.5, 109 on B5.
std::string Plot(Sheet& s, int l, int t, int r, int b) {
    return "\"plot\": [" + Num(s.Len(l)) + ", " + Num(s.Len(t)) + ", " + Num(s.Len(r)) + ", " + Num(s.Len(b)) + "]";
}

// Returns a whole object with its braces, unlike the bodies handed to Style. The marker size is
// left out when it is 0, the default for series without markers. A width of 0 with line "none"
// describes a series of points only.
std::string SeriesStyle(Sheet& s, const char* colour, double width, const char* line = "solid", const char* marker = "none",
                        double markerSize = 0) {
    std::string b = "{\"colour\": \"" + std::string(colour) + "\", \"width\": " + Num(s.Len(width)) + ", \"line\": \"" + line +
                    "\", \"marker\": \"" + marker + "\"";
    if (markerSize > 0) b += ", \"markerSize\": " + Num(s.Len(markerSize));
    return b + "}";
}

// ---------------------------------------------------------------------------

void Page1(Sheet& s) {
    Heading(s, 2, 1, Body, "Patient information");
    // Label and value pairs, three to a line.
    struct Field { int row, col, label, value; const char* text; };
    const Field fields[] = {
        {0, 0, 5, 6, "Name"},           {0, 1, 1, 2, "Patient ID"},     {0, 2, 7, 8, "Sex"},
        {1, 0, 21, 22, "Date of birth"}, {1, 1, 3, 4, "Age"},            {1, 2, 17, 18, "Race"},
        {2, 0, 10, 11, "Height"},        {2, 1, 13, 14, "Weight"},       {2, 2, 25, 26, "Phone"},
        {3, 0, 15, 16, "Outpatient no."}, {3, 1, 19, 20, "Admission no."}, {3, 2, 23, 24, "Bed no."},
        {4, 0, 27, 28, "Department"},
    };
    // A label of 270 and a value of 330 make 600, so three pairs fill the text width of 1800.
    const int y0 = 490, lw = 270, vw = 330;
    for (const Field& f : fields) {
        // Weight, at row 2 and column 1, gets x = 150 + 600 = 750 and y = 490 + 2 * 55 = 600.
        const int x = L + f.col * (lw + vw), y = y0 + f.row * RowH;
        s.Cell(3, f.label, R{x, y, lw, RowH}, "label", f.text);
        s.Cell(3, f.value, R{x + lw, y, vw, RowH}, "value");
    }
    // Shares the row of Department. Its value takes what is left of the line, 1800 - 540 - 330 =
    // 930, and so ends at the right margin like the wide rows below.
    s.Cell(3, 29, R{L + lw + vw, y0 + 4 * RowH, lw, RowH}, "label", "E-mail");
    s.Cell(3, 30, R{L + 2 * lw + vw, y0 + 4 * RowH, W - 2 * lw - vw, RowH}, "value");
    s.Cell(3, 32, R{L, y0 + 5 * RowH, lw, RowH}, "label", "Address");
    s.Cell(3, 31, R{L + lw, y0 + 5 * RowH, W - lw, RowH}, "value");
    // Two rows high, from 820 to 930, which leaves 30 before the next heading.
    s.Cell(4, 1, R{L, y0 + 6 * RowH, lw, 2 * RowH}, "label", "Medications");
    s.Cell(4, 2, R{L + lw, y0 + 6 * RowH, W - lw, 2 * RowH}, "value");

    Heading(s, 12, 1, 960, "Blood pressure summary");
    // Two columns of 880 with 40 between them; the right one starts at 1070. Blocks that stand
    // side by side use the same heights, 1035, 1345 and 1720.
    const int colW = 880, right = L + W - colW;
    // Left column: means, then extremes.
    s.Text(5, 15, R{L, 1035, colW, 60}, "subheading", "Mean blood pressure");
    s.Cell(5, 13, R{L, 1100, 260, RowH}, "th", "Period");
    s.Cell(5, 3, R{L + 260, 1100, 310, RowH}, "th", "Mean SYS/DIA");
    s.Cell(5, 4, R{L + 570, 1100, 310, RowH}, "th", "Threshold SYS/DIA");
    // Sub numbers of label, mean and threshold for each row. They follow no common step, so they
    // are listed and not computed as in the two tables below.
    const int meanRows[3][3] = {{1, 2, 14}, {5, 6, 8}, {9, 10, 12}};
    const char* periods[3] = {"24 hours", "Awake", "Asleep"};
    for (int r = 0; r < 3; ++r) {
        const int y = 1100 + (r + 1) * RowH;
        s.Cell(5, meanRows[r][0], R{L, y, 260, RowH}, "rowhead", periods[r]);
        s.Cell(5, meanRows[r][1], R{L + 260, y, 310, RowH}, "td");
        // The 24-hour row shows a dash for the threshold. The other two rows pass an empty text
        // and so get no default.
        s.Cell(5, meanRows[r][2], R{L + 570, y, 310, RowH}, "td", r == 0 ? "–" : "");
    }
    s.Text(7, 17, R{L, 1345, colW, 60}, "subheading", "Extreme readings");
    s.Cell(7, 20, R{L, 1410, 330, RowH}, "th");
    s.Cell(7, 18, R{L + 330, 1410, 220, RowH}, "th", "Value");
    s.Cell(7, 19, R{L + 550, 1410, 330, RowH}, "th", "Date and time");
    const char* extremes[4] = {"Highest systolic", "Lowest systolic", "Highest diastolic", "Lowest diastolic"};
    for (int r = 0; r < 4; ++r) {
        // Four numbers are set aside for each row, so base is 1, 5, 9, 13. Base + 2 is not used
        // here: the value is base + 1 and the date and time base + 3. The last row ends at 16,
        // just below the 17 of the subheading.
        const int y = 1410 + (r + 1) * RowH, base = 1 + 4 * r;
        s.Cell(7, base, R{L, y, 330, RowH}, "rowhead", extremes[r]);
        s.Cell(7, base + 1, R{L + 330, y, 220, RowH}, "td");
        s.Cell(7, base + 3, R{L + 550, y, 330, RowH}, "td");
    }
    s.Text(9, 16, R{L, 1720, colW, 60}, "subheading", "Variability (coefficient of variation)");
    s.Cell(9, 20, R{L, 1785, 260, RowH}, "th");
    s.Cell(9, 18, R{L + 260, 1785, 310, RowH}, "th", "Systolic");
    s.Cell(9, 19, R{L + 570, 1785, 310, RowH}, "th", "Diastolic");
    for (int r = 0; r < 3; ++r) {
        // Steps of five: base is 1, 6, 11, with systolic at base + 2 and diastolic at base + 4.
        // The last figure is 15 and the subheading takes 16.
        const int y = 1785 + (r + 1) * RowH, base = 1 + 5 * r;
        s.Cell(9, base, R{L, y, 260, RowH}, "rowhead", periods[r]);
        s.Cell(9, base + 2, R{L + 260, y, 310, RowH}, "td");
        s.Cell(9, base + 4, R{L + 570, y, 310, RowH}, "td");
    }

    // Right column: loads, night dip, stiffness index.
    s.Text(6, 7, R{right, 1035, colW, 60}, "subheading", "Blood pressure load");
    s.Cell(6, 8, R{right, 1100, 440, RowH}, "th", "Awake");
    s.Cell(6, 9, R{right + 440, 1100, 440, RowH}, "th", "Asleep");
    // The two rows of figures count across: 3 and 4, then 5 and 6, awake on the left and asleep on
    // the right.
    s.Cell(6, 3, R{right, 1100 + RowH, 440, RowH}, "td");
    s.Cell(6, 4, R{right + 440, 1100 + RowH, 440, RowH}, "td");
    s.Cell(6, 5, R{right, 1100 + 2 * RowH, 440, RowH}, "td");
    s.Cell(6, 6, R{right + 440, 1100 + 2 * RowH, 440, RowH}, "td");
    s.Text(6, 1, R{right, 1100 + 3 * RowH, 440, RowH}, "note", "Normal\u00A0");
    s.Text(6, 2, R{right + 440, 1100 + 3 * RowH, 440, RowH}, "note", "Normal\u00A0");

    s.Text(8, 6, R{right, 1345, colW, 60}, "subheading", "Nocturnal dip");
    s.Cell(8, 1, R{right, 1410, 440, RowH}, "rowhead", "Systolic");
    s.Cell(8, 2, R{right + 440, 1410, 440, RowH}, "td");
    s.Cell(8, 3, R{right, 1410 + RowH, 440, RowH}, "rowhead", "Diastolic");
    s.Cell(8, 4, R{right + 440, 1410 + RowH, 440, RowH}, "td");
    s.Text(8, 5, R{right, 1410 + 2 * RowH, colW, RowH}, "note", "Normal range\u00A0");

    s.Text(10, 3, R{right, 1720, colW, 60}, "subheading", "Arterial stiffness");
    s.Cell(10, 1, R{right, 1785, 580, RowH}, "rowhead", "AASI (1 − slope of DIA on SYS)");
    s.Cell(10, 2, R{right + 580, 1785, 300, RowH}, "td");
    // Written empty by the fill; kept for templates that show the hourly indexes.
    for (int sub = 1; sub <= 4; ++sub) s.Text(11, sub, R{right + (sub - 1) * 220, 1785 + 2 * RowH, 220, RowH}, "plain");

    Heading(s, 14, 1, 2030, "Physician");
    // The four widths 400, 500, 400 and 500 add up to the text width. This form is element 13,
    // while its heading above is element 14.
    s.Cell(13, 1, R{L, 2110, 400, RowH}, "label", "Interpreting physician");
    s.Cell(13, 2, R{L + 400, 2110, 500, RowH}, "value");
    s.Cell(13, 3, R{L + 900, 2110, 400, RowH}, "label", "Referring physician");
    s.Cell(13, 4, R{L + 1300, 2110, 500, RowH}, "value");
    s.Cell(13, 5, R{L, 2110 + RowH, 400, RowH}, "label", "Report date");
    s.Cell(13, 6, R{L + 400, 2110 + RowH, 500, RowH}, "value");
    s.Text(13, 8, R{L, 2250, W, 60}, "subheading", "Comments");
    s.Text(13, 7, R{L, 2315, W, 520}, "box");
}

void StatTable(Sheet& s, int y, int countEl, const char* countText, int table, int limits, const char* sysText,
               const char* diaText) {
    // One period's block: count line, statistics table and threshold line. The three int
    // parameters countEl, table and limits are the element numbers it writes to. From y to its
    // lower edge it takes 70 + 60 + 5 * 55 + 12 + 55 = 472, and the caller sets the blocks 530
    // apart.
    s.Text(countEl, 1, R{L, y, 560, 60}, "subheading", countText);
    s.Text(countEl, 2, R{L + 560, y, 400, 60}, "subheading");
    const std::vector<int> cols = {410, 170, 150, 170, 150, 190, 190, 170, 200};
    const int top = y + 70;
    // Three grids share one element and one numbering of nine to a row: the heads are 1 to 9, row
    // r has its label at 10 + 9r and its figures from 11 + 9r. The last cell is 11 + 36 + 7 = 54.
    // Labels and figures are separate grids because they differ in style.
    s.Grid(table, R{L, top, W, 60}, 1, cols, 1, 9, 1, "th",
           {"", "Highest", "Time", "Lowest", "Time", "Mean", "SD", "SE", "CV"});
    s.Grid(table, R{L, top + 60, 410, 5 * RowH}, 5, {410}, 10, 9, 1, "rowhead",
           {"Systolic (mmHg)", "Diastolic (mmHg)", "Pulse rate (bpm)", "Mean pressure (mmHg)", "Pulse pressure (mmHg)"});
    // The pulse-pressure row has no SD, SE and CV.
    std::vector<std::string> cells(40);
    // Rows of 8 cells: the fifth row starts at index 32, and its columns 5, 6 and 7 are the
    // indexes 37 to 39.
    cells[37] = cells[38] = cells[39] = "–";
    s.Grid(table, R{L + 410, top + 60, W - 410, 5 * RowH}, 5, std::vector<int>(cols.begin() + 1, cols.end()), 11, 9, 1, "td",
           cells);
    const int ly = top + 60 + 5 * RowH + 12;
    // The left half uses subs 1 to 3 and the right half 4 to 6. The "Load" labels came to be 7 and
    // 8, outside that pattern, so they are numbered by half and not by b. The widths 425 + 245 +
    // 100 + 130 fill each half of 900.
    for (int half = 0; half < 2; ++half) {
        const int x = L + half * 900, b = half * 3;
        s.Cell(limits, 1 + b, R{x, ly, 425, RowH}, "rowhead", half ? diaText : sysText);
        s.Cell(limits, 2 + b, R{x + 425, ly, 245, RowH}, "td");
        s.Cell(limits, 7 + half, R{x + 670, ly, 100, RowH}, "rowhead", "Load");
        s.Cell(limits, 3 + b, R{x + 770, ly, 130, RowH}, "td");
    }
}

void Page2(Sheet& s) {
    Heading(s, 2, 1, Body, "Blood pressure statistics");
    s.Cell(3, 1, R{L, 495, 560, RowH}, "label", "Valid readings / all readings");
    s.Cell(3, 2, R{L + 560, 495, 400, RowH}, "value");
    // The element numbers do not rise down the page: the second block has its count in element 5,
    // but its table in 9 and its limits in 10. They must be kept as they are when blocks are
    // moved.
    StatTable(s, 590, 8, "24 hours, readings:", 6, 7, "SYS threshold awake/asleep", "DIA threshold awake/asleep");
    StatTable(s, 1120, 5, "Awake period, readings:", 9, 10, "SYS threshold", "DIA threshold");
    StatTable(s, 1650, 11, "Asleep period, readings:", 12, 13, "SYS threshold", "DIA threshold");
    s.Text(4, 1, R{L, 2190, W, 110}, "note",
           "SD: standard deviation; SE: standard error of the mean; CV: coefficient of variation (SD divided by the mean). "
           "Load: share of readings above the threshold.");
}

void Page3(Sheet& s) {
    Heading(s, 2, 1, Body, "Awake and asleep summary");
    s.Cell(3, 1, R{L, 495, 400, RowH}, "label", "Test duration");
    s.Cell(3, 2, R{L + 400, 495, 500, RowH}, "value");
    s.Cell(3, 3, R{L + 900, 495, 400, RowH}, "label", "Valid readings");
    s.Cell(3, 4, R{L + 1300, 495, 500, RowH}, "value");

    s.Text(4, 1, R{L, 590, W, 60}, "subheading", "Thresholds and blood pressure load");
    const std::vector<int> c5 = {400, 350, 350, 350, 350};
    // The heads are numbered 17 to 21, after the cells of both rows, which end at 16. With a
    // single row the row step has no effect.
    s.Grid(5, R{L, 660, W, 60}, 1, c5, 17, 5, 1, "th", {"Period", "SYS threshold", "SYS load", "DIA threshold", "DIA load"});
    // Row labels are 1 and 9. The figures start at 2 and go up by two, giving 2, 4, 6, 8 for awake
    // and 10, 12, 14, 16 for asleep.
    s.Grid(5, R{L, 720, 400, 2 * 60}, 2, {400}, 1, 8, 1, "rowhead", {"Awake", "Asleep"});
    s.Grid(5, R{L + 400, 720, 1400, 2 * 60}, 2, {350, 350, 350, 350}, 2, 8, 2, "td");

    s.Text(6, 1, R{L, 900, W, 60}, "subheading", "Mean values");
    // The same scheme with six numbers to a row: labels 1 and 7, figures 2, 4, 6 and 8, 10, 12,
    // heads from 13. The widths 467, 467 and 466 make up 1400 exactly.
    s.Grid(7, R{L, 970, W, 60}, 1, {400, 467, 467, 466}, 13, 4, 1, "th",
           {"Period", "Mean SYS/DIA", "Mean pulse pressure", "Mean pulse rate"});
    s.Grid(7, R{L, 1030, 400, 2 * 60}, 2, {400}, 1, 6, 1, "rowhead", {"Awake", "Asleep"});
    s.Grid(7, R{L + 400, 1030, 1400, 2 * 60}, 2, {467, 467, 466}, 2, 6, 2, "td");

    s.Text(9, 2, R{L, 1210, W, 60}, "subheading", "Clinical interpretation");
    s.Text(9, 1, R{L, 1275, W, 1000}, "box");
    s.Text(10, 1, R{L, 2420, 420, 70}, "plain", "Physician's signature:");
    s.Shape(10, 2, R{L + 430, 2480, 700, 5}, "signLine", "hline");
    s.Text(10, 3, R{L + 1230, 2420, 150, 70}, "plain", "Date:");
    s.Shape(10, 4, R{L + 1390, 2480, 410, 5}, "signLine", "hline");
}

// Chart body for the trend pages. The value axis names its upper end first, 200 down to 0. It has
// 21 ticks 10 apart, every second one labelled, which gives 0, 20, ... 200, or 11 labels. tick
// count and label count have to be changed together: (21 - 1) / 2 + 1 = 11.
std::string TrendChart(Sheet& s) {
    const std::string plot = Plot(s, 120, 40, 40, 130);
    std::string c = "\"type\": \"xy\", " + plot + ", \"labelStyle\": \"chartLabel\",\n         \"axes\": {";
    c += "\"left\": {\"start\": 200, \"end\": 0, \"firstLabel\": 0, \"labelStep\": 10, \"ticks\": 21, \"labelEvery\": 2, "
         "\"labelCount\": 11, \"grid\": true}, ";
    // The builder sets the time axis; along the reading number (pages 4 and 5
    // combined) it sets only the range, and these ticks count the readings.
    c += "\"bottom\": {\"start\": 0, \"end\": 1440, \"firstLabel\": 0, \"labelStep\": 10, \"ticks\": 101, \"labelEvery\": 2, "
         "\"labelCount\": 51, \"grid\": true}},\n         \"series\": {";
    c += "\"1\": " + SeriesStyle(s, kSys, 5, "solid", "circle", 10) + ", ";
    c += "\"2\": " + SeriesStyle(s, kDia, 5, "solid", "circle", 10) + ", ";
    c += "\"3\": " + SeriesStyle(s, kPulse, 4, "solid", "triangle", 9) + ",\n           ";
    // The fills of series 4 and 5 end in the six digits of kAbove and kWithin, written out here
    // with two more in front. A change of those constants does not reach them.
    c += "\"4\": {\"fill\": \"#73E53935\"}, \"5\": {\"fill\": \"#4D43A047\"}, \"6\": {\"fill\": \"#73FB8C00\"}, "
         "\"7\": {\"fill\": \"#4D26A69A\"},\n           ";
    c += "\"8\": " + SeriesStyle(s, kLimit, 4, "dash") + ", \"9\": " + SeriesStyle(s, kLimit, 4, "dash") + ", ";
    // Per-reading bars (series 11 and up) and the builder's own grid and tick lines.
    c += "\"default\": " + SeriesStyle(s, "#7F93B2", 9) + ", \"grid\": " + SeriesStyle(s, "#D5DCE6", 2) +
         ", \"ticks\": " + SeriesStyle(s, "#D5DCE6", 2) + "},\n         ";
    // The asleep band has the colour of the "swatchAsleep" legend box under the chart.
    c += "\"shapes\": {\"6\": {\"fill\": \"" + std::string(kAsleepBand) + "\"}}, \"fillRegions\": 2";
    return c;
}

// Pages 4 and 5 have the same layout and the same element numbers and differ only in the heading.
// Which series are drawn is not decided here.
void TrendPage(Sheet& s, const char* heading) {
    Heading(s, 2, 1, Body, heading);
    s.Text(3, 1, R{L, 490, 500, 55}, "axisTitle", "mmHg / bpm");
    // Legend.
    const char* names[4] = {"Systolic", "Diastolic", "Pulse rate", "Threshold"};
    const char* lines[4] = {"lineSys", "lineDia", "linePulse", "lineLimit"};
    // Four legend entries of 275 each, starting at 850, end exactly at the right margin of 1950.
    // The stroke of an entry is sub 11 + i and its name 1 + i.
    for (int i = 0; i < 4; ++i) {
        const int x = 850 + i * 275;
        s.Shape(7, 11 + i, R{x, 515, 70, 6}, lines[i], "hline");
        s.Text(7, 1 + i, R{x + 80, 490, 195, 55}, "plain", names[i]);
    }
    s.Chart(5, R{L, 550, W, 2120}, TrendChart(s));
    // The chart ends at 550 + 2120 = 2670, so the line of notes under it starts 20 lower.
    const int y = 2690;
    // Subs 1 and 6 have no default text; they stand at the two ends of the line, the second set to
    // the right.
    s.Text(6, 1, R{L, y, 450, 60}, "plain");
    s.Text(6, 2, R{700, y, 200, 60}, "plainRight", "Shaded:");
    s.Shape(6, 3, R{910, y + 10, 110, 40}, "swatchAsleep");
    s.Text(6, 4, R{1030, y, 420, 60}, "plain", "asleep period");
    s.Text(6, 6, R{1500, y, 450, 60}, "plainRight");
}

// Bars stand side by side across the plot, one slot each. Category labels sit
// under the middle of a slot (ticks at 0.5, 1.5, ...); class boundaries of a
// histogram under the slot edges (ticks at 0, 1, ...).
struct BarAxis {
    // One text for each labelled tick, not for each slot: the number of labels is written out from
    // the size of this list.
    std::vector<std::string> labels;
    int slots;
    // True puts the ticks on the slot edges, one more than there are slots; false puts one under
    // the middle of each slot.
    bool edges;
    int labelEvery;
};

// range 0: the bars scale to the highest one (their value labels say how high).
std::string BarChart(Sheet& s, const BarAxis& a, const std::vector<const char*>& colours, int range, int bottom = 90) {
    // A value axis needs room for its figures, hence 110 on the left; without one 40 is enough.
    std::string c = "\"type\": \"bar\", " + Plot(s, range ? 110 : 40, 90, 30, bottom) +
                    ", \"labelStyle\": \"chartLabel\", \"colours\": [";
    for (size_t i = 0; i < colours.size(); ++i) c += (i ? ", \"" : "\"") + std::string(colours[i]) + "\"";
    c += "],\n         \"axes\": {";
    // Ticks are 10 apart and every second one is labelled: a range of 100 gives 11 ticks and the 6
    // labels 0 to 100. The range should be a multiple of 20, or the integer divisions drop the top
    // label.
    if (range)
        c += "\"left\": {\"start\": " + std::to_string(range) + ", \"end\": 0, \"firstLabel\": 0, \"labelStep\": 10, \"ticks\": " +
             std::to_string(range / 10 + 1) + ", \"labelEvery\": 2, \"labelCount\": " + std::to_string(range / 20 + 1) +
             ", \"grid\": true}, ";
    else
        c += "\"left\": {\"start\": 0, \"end\": 0, \"ticks\": 0}, ";
    // 36 slots have 37 edges but 36 middles.
    const int ticks = a.edges ? a.slots + 1 : a.slots;
    // This axis counts slots, not pressures: it runs from 0 to the number of slots in steps of 1.
    // What a reader sees under the bars comes from the list of labels.
    c += "\"bottom\": {\"start\": 0, \"end\": " + std::to_string(a.slots) + ", \"firstLabel\": " + (a.edges ? "0" : "0.5") +
         ", \"labelStep\": 1, \"ticks\": " + std::to_string(ticks) + ", \"labelEvery\": " + std::to_string(a.labelEvery) +
         ", \"labelCount\": " + std::to_string(a.labels.size()) + ", \"labels\": " + Quoted(a.labels) + "}}";
    return c;
}

// Class starts under the bars: first, first + step, ...
BarAxis Classes(int first, int step, int count) {
    // Every slot is labelled. The step may be negative: 95, -5, 14 gives 95, 90, ... 30.
    BarAxis a{{}, count, false, 1};
    for (int i = 0; i < count; ++i) a.labels.push_back(std::to_string(first + i * step));
    return a;
}

// Class boundaries under the bar edges, every `every`-th one labelled.
BarAxis Boundaries(int first, int step, int count, int every) {
    // The loop includes count, because count slots have count + 1 edges. With 60, 5, 36, 4 it
    // yields 60, 80, ... 240, ten labels for edges 0, 4, ... 36. The last edge gets a label only
    // if count is a multiple of every.
    BarAxis a{{}, count, true, every};
    for (int i = 0; i <= count; i += every) a.labels.push_back(std::to_string(first + i * step));
    return a;
}

void Page6(Sheet& s) {
    s.Text(3, 1, R{L, Body, W, 65}, "heading", "Frequency distribution\u00A0");
    const int h = 740;
    const std::pair<int, const char*> captions[3] = {{5, "Systolic pressure (mmHg)"}, {7, "Diastolic pressure (mmHg)"},
                                                     {9, "Pulse rate (bpm)"}};
    const int charts[3] = {4, 6, 8};
    // Systolic classes start at 90 and run to 210, the 13th class start. The other two start at 50
    // and run to 180.
    const int counts[3] = {13, 14, 14};
    for (int i = 0; i < 3; ++i) {
        // Blocks of 740 with 70 between them start at 495, 1305 and 2115, and the last ends at
        // 2855.
        const int y = 495 + i * (h + 70);
        s.Text(captions[i].first, 1, R{L, y, W, 60}, "caption", captions[i].second);
        // Range 0: no value axis is drawn, and the plot uses the narrow left margin.
        s.Chart(charts[i], R{L, y + 60, W, h - 60}, BarChart(s, Classes(i == 0 ? 90 : 50, 10, counts[i]), {kBar}, 0));
    }
}

// The colours are listed as above, within, below, the order in which Page7 sets out its legend.
// Changing one order calls for changing the other.
std::string PieChart(Sheet& s) {
    return "\"type\": \"pie\", " + Plot(s, 40, 40, 40, 40) + ", \"labelStyle\": \"chartLabel\", \"colours\": [\"" + kAbove +
           "\", \"" + kWithin + "\", \"" + kBelow + "\"]";
}

void Page7(Sheet& s) {
    s.Text(2, 1, R{L, Body, W, 65}, "heading", "Readings relative to the reference band\u00A0");
    // For each block the element numbers of the pie, of the value table and of the legend, in that
    // order. They are not in rising order within a block.
    const int blocks[3][3] = {{4, 3, 5}, {7, 6, 8}, {10, 9, 11}};
    const char* names[3] = {"Systolic pressure", "Diastolic pressure", "Pulse rate"};
    const int h = 760;
    for (int b = 0; b < 3; ++b) {
        // Blocks start 800 apart, at 500, 1300 and 2100, and the last ends at 2860.
        const int y = 500 + b * (h + 40), pie = blocks[b][0], values = blocks[b][1], band = blocks[b][2];
        // The caption and the rule are subs 7 and 8 of the value table's element, behind its six
        // cells.
        s.Text(values, 7, R{L, y, W, 60}, "caption", names[b]);
        s.Shape(values, 8, R{L, y + 62, W, 4}, "rule", "hline");
        s.Chart(pie, R{L, y + 80, 760, h - 90}, PieChart(s));
        const int x = L + 820;
        s.Cell(values, 1, R{x, y + 120, 300, RowH}, "rowhead", "Highest");
        s.Cell(values, 2, R{x + 300, y + 120, 680, RowH}, "td");
        s.Cell(values, 3, R{x, y + 120 + RowH, 300, RowH}, "rowhead", "Lowest");
        s.Cell(values, 4, R{x + 300, y + 120 + RowH, 680, RowH}, "td");
        s.Cell(values, 5, R{x, y + 120 + 2 * RowH, 300, RowH}, "rowhead", "Mean");
        s.Cell(values, 6, R{x + 300, y + 120 + 2 * RowH, 680, RowH}, "td");
        const int ly = y + 380;
        const char* legend[3] = {"Above", "Within", "At or below"};
        const char* swatches[3] = {"swatchAbove", "swatchWithin", "swatchBelow"};
        for (int i = 0; i < 3; ++i) {
            const int yy = ly + i * RowH;
            // Three numbers to a legend entry: text 1 + 3i, figure 2 + 3i, swatch 3 + 3i. For
            // "Within" these are 4, 5 and 6.
            s.Shape(band, 3 + 3 * i, R{x + 10, yy + 12, 60, 32}, swatches[i]);
            s.Text(band, 1 + 3 * i, R{x + 90, yy, 300, RowH}, "plain", legend[i]);
            s.Text(band, 2 + 3 * i, R{x + 390, yy, 400, RowH}, "plain");
        }
    }
}

void Page8(Sheet& s) {
    Heading(s, 2, 1, Body, "Correlation of systolic and diastolic pressure");
    std::string c = "\"type\": \"xy\", " + Plot(s, 120, 40, 50, 110) + ", \"labelStyle\": \"chartLabel\",\n         \"axes\": {";
    c += "\"left\": {\"start\": 200, \"end\": 0, \"firstLabel\": 0, \"labelStep\": 10, \"ticks\": 21, \"labelEvery\": 2, "
         "\"labelCount\": 11, \"grid\": true}, ";
    // Here every fifth of the 26 ticks is labelled: 0, 50, ... 250, which makes (26 - 1) / 5 + 1 =
    // 6 labels.
    c += "\"bottom\": {\"start\": 0, \"end\": 250, \"firstLabel\": 0, \"labelStep\": 10, \"ticks\": 26, \"labelEvery\": 5, "
         "\"labelCount\": 6, \"grid\": true}},\n         \"series\": {";
    // Readings are single points: line "none" with a circle as marker, in the colours of the
    // legend dots above the chart. Series 3 and 4 are the reverse, lines without markers, the
    // second one dashed.
    c += "\"1\": " + SeriesStyle(s, kAwakeDot, 0, "none", "circle", 14) + ", ";
    c += "\"2\": " + SeriesStyle(s, kAsleepDot, 0, "none", "circle", 14) + ", ";
    c += "\"3\": " + SeriesStyle(s, "#B71C1C", 5) + ", ";
    c += "\"4\": " + SeriesStyle(s, "#0D47A1", 5, "dash") + "}";
    s.Text(6, 2, R{L, 495, 600, 55}, "axisTitle", "Diastolic (mmHg)");
    s.Shape(3, 2, R{1230, 510, 32, 32}, "dotAwake", "ellipse");
    s.Text(3, 1, R{1275, 495, 300, 55}, "plain", "Awake readings");
    s.Shape(4, 2, R{1600, 510, 32, 32}, "dotAsleep", "ellipse");
    s.Text(4, 1, R{1645, 495, 305, 55}, "plain", "Asleep readings");
    s.Chart(10, R{L, 550, W, 1600}, c);
    s.Text(6, 1, R{L + W - 600, 2150, 600, 55}, "axisTitle", "Systolic (mmHg)");
    s.Shape(6, 3, R{L, 2230, W, 4}, "rule", "hline");
    const int y = 2260, lw = 560;
    s.Cell(5, 1, R{L, y, lw, RowH}, "rowhead", "Regression of DIA on SYS:");
    // In elements 5 and 7 the result is sub 3, while element 8 takes it at sub 2. These numbers
    // are easily mistaken when rows are copied.
    s.Cell(5, 3, R{L + lw, y, W - lw, RowH}, "tdLeft");
    s.Cell(7, 1, R{L, y + RowH, lw, RowH}, "rowhead", "Regression of SYS on DIA:");
    s.Cell(7, 3, R{L + lw, y + RowH, W - lw, RowH}, "tdLeft");
    s.Cell(8, 1, R{L, y + 2 * RowH, lw, RowH}, "rowhead", "Centre (SYS, DIA):");
    s.Cell(8, 2, R{L + lw, y + 2 * RowH, W - lw, RowH}, "tdLeft");
    s.Cell(9, 1, R{L, y + 3 * RowH, lw, RowH}, "rowhead", "Correlation:");
    // The correlation row has two result cells, so the 1240 beside the label are split into halves
    // of 620.
    s.Cell(9, 2, R{L + lw, y + 3 * RowH, (W - lw) / 2, RowH}, "tdLeft");
    s.Cell(9, 3, R{L + lw + (W - lw) / 2, y + 3 * RowH, (W - lw) / 2, RowH}, "tdLeft");
}

void Page9(Sheet& s) {
    Heading(s, 2, 1, Body, "Blood pressure histograms (classes of 5 mmHg, % of readings)");
    // Ties a panel's caption and chart element to its place in the two-by-two arrangement; first
    // is the lowest class boundary.
    struct Panel { int caption, chart, col, row; const char* text; int first; };
    const Panel panels[4] = {{3, 8, 0, 0, "Awake systolic", 60},
                             {4, 7, 1, 0, "Awake diastolic", 40},
                             {10, 9, 0, 1, "Asleep systolic", 60},
                             {13, 12, 1, 1, "Asleep diastolic", 40}};
    const int cw = 880, ch = 1100;
    for (const Panel& p : panels) {
        // Panels start at x 150 or 1070 and at y 500 or 1660.
        const int x = L + p.col * (cw + 40), y = 500 + p.row * (ch + 60);
        s.Text(p.caption, 1, R{x, y, 560, 60}, "caption", p.text);
        s.Text(p.caption, 2, R{x + 560, y, cw - 560, 60}, "plainRight");
        // 36 classes of 5 cover 60 to 240 for systolic and 40 to 220 for diastolic values. The
        // range of 100 gives each panel a percentage axis of the same height, so the four can be
        // compared by eye.
        s.Chart(p.chart, R{x, y + 60, cw, ch - 140}, BarChart(s, Boundaries(p.first, 5, 36, 4), {kBar, kBar, kAbove}, 100));
        // Shares the chart's element number; the chart itself is sub -1, so sub 1 is free. The
        // chart ends at y + 1020 and this line starts 5 below it.
        s.Text(p.chart, 1, R{x, y + ch - 75, cw, 60}, "note");
    }
    // The panels end at 500 + 2 * 1160 - 60 = 2760, and the legend starts 50 lower, at 2810.
    const int ly = 500 + 2 * (ch + 60) - 10;
    s.Shape(5, 1, R{L, ly + 12, 60, 32}, "swatchBar");
    s.Text(5, 2, R{L + 70, ly, 700, 55}, "note", "Below the threshold");
    s.Shape(5, 3, R{L + 800, ly + 12, 60, 32}, "swatchAbove");
    s.Text(5, 4, R{L + 870, ly, 700, 55}, "note", "At or above the threshold");
}

void Page10(Sheet& s) {
    Heading(s, 4, 1, Body, "Pulse rate, mean pressure and pulse pressure histograms (% of readings)");
    const int h = 740;
    const int captions[3] = {5, 7, 9};
    const int charts[3] = {3, 6, 2};
    const char* names[3] = {"Pulse rate (bpm)", "Mean pressure (mmHg)", "Pulse pressure (mmHg)"};
    for (int i = 0; i < 3; ++i) {
        const int y = 495 + i * (h + 70);
        s.Text(captions[i], 1, R{L, y, 1200, 60}, "caption", names[i]);
        s.Text(captions[i], 2, R{L + 1200, y, W - 1200, 60}, "plainRight");
        // One scale for the three charts: 36 classes of 5 from 20 to 200, with every fourth
        // boundary labelled.
        s.Chart(charts[i], R{L, y + 60, W, h - 60}, BarChart(s, Boundaries(20, 5, 36, 4), {kBar}, 100));
    }
}

void Page11(Sheet& s) {
    Heading(s, 2, 1, Body, "Blood pressure readings");
    // The nine widths add up to 1130, the value of figures. The two must be changed together,
    // since the comment column begins at L + figures.
    const std::vector<int> cols = {110, 230, 130, 110, 110, 110, 110, 110, 110};
    const int figures = 1130, comment = W - figures;
    // Ten numbers to a row: the heads are 1 to 9 and "Comment" is 10.
    s.Grid(3, R{L, 490, figures, 65}, 1, cols, 1, 10, 1, "thSmall", {"No.", "Date", "Time", "SYS", "MAP", "DIA", "PP", "PR", "Code"});
    s.Cell(3, 10, R{L + figures, 490, comment, 65}, "thSmallLeft", "Comment");
    s.Shape(4, 5, R{L, 553, W, 4}, "rule", "hline");
    // 43 rows of 52. Row r has its figures from 11 + 10r and its comment at 20 + 10r, so the last
    // row ends at 20 + 420 = 440. The comments are a grid of their own because they are set to the
    // left.
    s.Grid(3, R{L, 560, figures, 43 * 52}, 43, cols, 11, 10, 1, "tdList");
    s.Grid(3, R{L + figures, 560, comment, 43 * 52}, 43, {comment}, 20, 10, 1, "tdListLeft");
    // The list ends at 560 + 2236 = 2796; the legend follows 15 below it.
    const int y = 560 + 43 * 52 + 15;
    s.Shape(4, 1, R{L, y + 12, 60, 32}, "swatchNight");
    s.Text(4, 2, R{L + 70, y, 500, 55}, "note", "Asleep");
    s.Shape(4, 3, R{L + 600, y + 12, 60, 32}, "swatchHigh");
    s.Text(4, 4, R{L + 670, y, 600, 55}, "note", "Above threshold");
}

// SpO2 pages: statistics (element 2) and criteria (element 4) on pages 12 and 13.
void SpO2Statistics(Sheet& s, int y) {
    // Draws the block that pages 12 and 13 share, at a height the page chooses.
    s.Text(2, 53, R{L, y, W, 60}, "subheading", "Event statistics");
    const std::vector<int> cols(6, 250);
    const int top = y + 65, headH = 80, rowH = 50;
    s.Cell(2, 1, R{L, top, 300, headH}, "thSmall");
    // Here the numbers run down the columns, three to each: head 4 + 3c, SpO2 figure 5 + 3c, pulse
    // figure 6 + 3c. That is why the column step is 3 and the row step 1. The row labels take 2
    // and 3, and the last figure is 21.
    s.Grid(2, R{L + 300, top, 1500, headH}, 1, cols, 4, 1, 3, "thSmall",
           {"Events", "Total time (min)", "Mean duration (s)", "Events per hour", "Invalid samples", "Events per valid hour"});
    s.Grid(2, R{L, top + headH, 300, 2 * rowH}, 2, {300}, 2, 1, 1, "rowhead", {"SpO2 events", "Pulse-rate events"});
    s.Grid(2, R{L + 300, top + headH, 1500, 2 * rowH}, 2, cols, 5, 1, 3, "tdSmall");
    // Further figures: label at sub - 1, value at sub, two to a line.
    const std::pair<int, const char*> more[8] = {{26, "Baseline SpO2 (%)"},        {29, "Low samples in events"},
                                                 {32, "Deep events"},               {35, "Lowest SpO2 (%)"},
                                                 {38, "Mean event low SpO2 (%)"},   {41, "Mean deep-event low SpO2 (%)"},
                                                 {47, "Mean pulse rate (bpm)"},     {50, "Lowest pulse rate (bpm)"}};
    // The pairs begin 260 below y and take four rows of 50. With y at 490 they end at 950, 20
    // above the criteria block.
    const int my = top + headH + 2 * rowH + 15;
    for (int i = 0; i < 8; ++i) {
        // Entry 3 goes into the right half, i % 2 = 1, of the second row, i / 2 = 1.
        const int x = L + (i % 2) * 900, yy = my + (i / 2) * rowH;
        s.Cell(2, more[i].first - 1, R{x, yy, 650, rowH}, "rowhead", more[i].second);
        s.Cell(2, more[i].first, R{x + 650, yy, 250, rowH}, "tdSmall");
    }
}

void SpO2Criteria(Sheet& s, int y) {
    s.Text(4, 1, R{L, y, W, 60}, "subheading", "Event criteria");
    for (int r = 0; r < 2; ++r) {
        // Five numbers to a line, 7 to 11 and 13 to 17: text, limit, text, duration, unit. The
        // line reads as one sentence with two gaps to fill in.
        const int yy = y + 60 + r * 55, b = r == 0 ? 7 : 13;
        s.Text(4, b, R{L, yy, 700, 55}, "plain", r == 0 ? "SpO2 event: drop of at least" : "Pulse-rate event: change of at least");
        // The cells are 47 high in lines of 55, so that their frames do not touch those of the
        // next line.
        s.Cell(4, b + 1, R{L + 700, yy + 4, 110, 47}, "tdSmall");
        s.Text(4, b + 2, R{L + 820, yy, 340, 55}, "plain", r == 0 ? "% for at least" : "bpm for at least");
        s.Cell(4, b + 3, R{L + 1160, yy + 4, 110, 47}, "tdSmall");
        s.Text(4, b + 4, R{L + 1280, yy, 120, 55}, "plain", "s");
    }
}

// Chart body for one trend. The distance from low to high must be a multiple of 10, as ticks are
// 10 apart: 70 to 100 gives 4 ticks and 50 to 120 gives 8, each of them labelled. The time axis
// starts out without ticks.
std::string SpO2Trend(Sheet& s, int low, int high, const char* colour) {
    // The builder sets the value axis and the time axis; the event marks lie
    // just above the top of the value axis, inside the plot's top margin.
    std::string c = "\"type\": \"xy\", " + Plot(s, 110, 70, 40, 70) + ", \"labelStyle\": \"chartLabel\",\n         \"axes\": {";
    c += "\"left\": {\"start\": " + std::to_string(high) + ", \"end\": " + std::to_string(low) + ", \"firstLabel\": " +
         std::to_string(low) + ", \"labelStep\": 10, \"ticks\": " + std::to_string((high - low) / 10 + 1) +
         ", \"labelEvery\": 1, \"labelCount\": " + std::to_string((high - low) / 10 + 1) + ", \"grid\": true}, ";
    c += "\"bottom\": {\"start\": 0, \"end\": 3600, \"ticks\": 0, \"grid\": true}},\n         \"series\": {";
    c += "\"default\": " + SeriesStyle(s, colour, 2.5) + ", \"marks\": " + SeriesStyle(s, kEventMark, 12) + "}";
    return c;
}

// Puts two charts under each other. h is the height of one with its caption, so the pair takes 2h
// + 20: 820 makes 1660 and 470 makes 960. The last four arguments are element numbers in the order
// caption, chart, caption, chart.
void SpO2Trends(Sheet& s, int y, int h, int spo2Caption, int spo2Chart, int pulseCaption, int pulseChart) {
    s.Text(spo2Caption, 1, R{L, y, W, 55}, "caption", "SpO2 trend (%)");
    s.Chart(spo2Chart, R{L, y + 55, W, h - 55}, SpO2Trend(s, 70, 100, kSpO2));
    s.Text(pulseCaption, 1, R{L, y + h + 20, W, 55}, "caption", "Pulse-rate trend (bpm)");
    s.Chart(pulseChart, R{L, y + h + 75, W, h - 55}, SpO2Trend(s, 50, 120, kPulse));
}

void Page12(Sheet& s) {
    Heading(s, 3, 1, Body, "SpO2 and pulse-rate report");
    SpO2Statistics(s, 490);
    SpO2Criteria(s, 970);
    SpO2Trends(s, 1160, 820, 5, 6, 7, 8);
}

void Page13(Sheet& s) {
    Heading(s, 13, 1, Body, "SpO2 and pulse-rate report");
    SpO2Statistics(s, 490);
    SpO2Criteria(s, 970);
    // The pulse caption is element 8 and its chart 7, the other way round than on page 12. With h
    // at 470 the trends end at 2120, just above the tables.
    SpO2Trends(s, 1160, 470, 5, 6, 8, 7);
    // Events by nadir and the level distribution.
    const int y = 2140;
    const std::vector<int> cols = {170, 130, 170, 170};
    s.Grid(3, R{L, y, 640, 80}, 1, cols, 1, 1, 1, "thSmall", {"SpO2 nadir (%)", "Events", "SpO2 level (%)", "Time at level (%)"});
    std::vector<std::string> rows;
    // Fourteen rows of four texts, in step with the grid's columns. The first row is 95–99 and
    // 100, the last 30–34 and 35. The empty strings hold the places of the two columns of figures.
    for (int i = 0; i < 14; ++i) {
        rows.push_back(std::to_string(95 - 5 * i) + "–" + std::to_string(99 - 5 * i));
        rows.push_back("");
        rows.push_back(std::to_string(100 - 5 * i));
        rows.push_back("");
    }
    // The rows end 80 + 14 * 44 = 696 below y. The chart in the right column uses the same 696 to
    // end level with them, so the two numbers belong together.
    s.Grid(3, R{L, y + 80, 640, 14 * 44}, 14, cols, 5, 4, 1, "tdSmall", rows);
    const int cx = L + 680, cw = W - 680, ch = 330;
    s.Text(9, 1, R{cx, y, cw, 50}, "caption", "Cumulative SpO2 distribution (%)");
    std::string curve = "\"type\": \"xy\", " + Plot(s, 100, 30, 30, 70) + ", \"labelStyle\": \"chartLabel\",\n         \"axes\": {";
    curve += "\"left\": {\"start\": 100, \"end\": 0, \"firstLabel\": 0, \"labelStep\": 25, \"ticks\": 5, \"labelEvery\": 1, "
             "\"labelCount\": 5, \"grid\": true}, ";
    // The level falls from left to right, 100 to 35. Labels are counted from 40 upwards, seven of
    // them up to 100, so the end at 35 has none.
    curve += "\"bottom\": {\"start\": 100, \"end\": 35, \"firstLabel\": 40, \"labelStep\": 10, \"ticks\": 7, "
             "\"labelEvery\": 1, \"labelCount\": 7, \"grid\": true}},\n         \"series\": {\"1\": " +
             SeriesStyle(s, kSpO2, 5) + "}";
    s.Chart(11, R{cx, y + 50, cw, ch - 50}, curve);
    s.Text(10, 1, R{cx, y + ch + 10, cw, 50}, "caption", "SpO2 events by nadir");
    // The bars stand for the same classes, in the same order, as the first column of the table:
    // 95, 90, ... 30.
    s.Chart(12, R{cx, y + ch + 60, cw, 696 - ch - 60}, BarChart(s, Classes(95, -5, 14), {kSpO2}, 0, 70));
}

void Page14(Sheet& s) {
    Heading(s, 2, 1, Body, "SpO2 and pulse-rate trends");
    // No tables here, so each chart gets 1150 and the pair fills the page from 500 to 2820.
    SpO2Trends(s, 500, 1150, 3, 4, 5, 6);
}

void Page15(Sheet& s) {
    // Nothing fills this page: its header is a form written by hand.
    const R values[5] = {{420, 285, 700, 4}, {1380, 285, 550, 4}, {420, 355, 400, 4}, {1030, 355, 400, 4}, {1640, 355, 290, 4}};
    // Each rule has the left edge and width of a value field in Header and lies near its lower
    // edge, so header labels and writing lines match. They must follow if those fields are moved.
    // Subs 21 to 25 are free in element 1.
    for (int i = 0; i < 5; ++i) s.Shape(1, 21 + i, values[i], "signLine", "hline");
    Heading(s, 2, 1, Body, "Physician's notes");
    s.Text(3, 1, R{L, 500, W, 2050}, "box");
    s.Text(4, 1, R{L, 2640, 420, 70}, "plain", "Signature:");
    s.Shape(4, 2, R{L + 430, 2700, 700, 5}, "signLine", "hline");
    s.Text(4, 3, R{L + 1230, 2640, 150, 70}, "plain", "Date:");
    s.Shape(4, 4, R{L + 1390, 2700, 410, 5}, "signLine", "hline");
}

// Draws the whole report for one paper size and returns it as text. Element 1 belongs to the
// header that goes on every page, so page functions number their own elements from 2; only page 15
// adds to it.
std::string Build(int width, int height) {
    Sheet s(width, height);
    Styles(s);
    // The table holds plain function pointers. The two lambdas capture nothing and so convert to
    // them, and each fixes the heading for one of the trend pages.
    void (*const pages[15])(Sheet&) = {Page1,  Page2,  Page3,  [](Sheet& t) { TrendPage(t, "Blood pressure trend with load areas"); },
                                       [](Sheet& t) { TrendPage(t, "Blood pressure trend with reading bars"); },
                                       Page6,  Page7,  Page8,  Page9,  Page10, Page11, Page12, Page13, Page14, Page15};
    // Page numbers in the file start at 1, the table at 0. The calls keep to the order that Sheet
    // needs: begin, elements, end.
    for (int p = 1; p <= 15; ++p) {
        s.BeginPage(p);
        Header(s);
        pages[p - 1](s);
        s.EndPage();
    }
    return s.Json();
}

bool Write(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as written on every platform. An existing file is emptied first,
    // and a missing directory is not created but makes the open fail.
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o << text;
    // Closing before the check matters: text still in the buffer is written out here, so a full
    // disk may show only now. A failed open also leaves the stream in the failed state and is
    // caught by the same test.
    o.close();
    if (!o) std::cerr << "rpttemplates: cannot write " << path << "\n";
    return static_cast<bool>(o);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rpttemplates OUTDIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    // The second file is built and written only if the first one succeeded. The sizes are in
    // tenths of a millimetre, 1760 x 2500 for B5. The exit code is 0 for success, 1 for a failed
    // write and 2 for wrong usage.
    const bool ok = Write(dir + "/Report_A4.rptf", Build(2100, 2970)) && Write(dir + "/Report_B5.rptf", Build(1760, 2500));
    return ok ? 0 : 1;
}
