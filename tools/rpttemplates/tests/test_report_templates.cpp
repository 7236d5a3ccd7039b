// The shipped report templates and report-language files, read from the
// application folder as the report program reads them: both templates load
// without schema errors, every element the page builders write to is there
// with the kind the builder needs, nothing overlaps, and every label of the
// templates has its text in every report language.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/CString.h"
#include "platform/Profile.h"
#include "sheetview/engine/Template.h"

namespace {

namespace fs = std::filesystem;
using kv::sheet::ChartType;
using kv::sheet::ElementDef;
using kv::sheet::ElementKind;
using kv::sheet::Template;

const fs::path kApp = KORVELD_TEST_APP_DIR;
const char* const kLanguages[] = {"English", "Chinese(Simplified)", "Chinese(Traditional,Taiwan)"};

struct Paper {
    const char* file;
    double width, height;
};
const Paper kPapers[] = {{"Report_A4.rptf", 2100, 2970}, {"Report_B5.rptf", 1760, 2500}};

const Template& Load(const char* file) {
    static std::map<std::string, Template> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
        QString error;
        auto t = kv::sheet::LoadTemplateFile(QString::fromStdString((kApp / "RptTemplate" / file).string()), &error);
        if (!t) ADD_FAILURE() << error.toStdString();
        it = cache.emplace(file, t ? *t : Template()).first;
    }
    return it->second;
}

const ElementDef* Find(const Template& t, int page, int element, int sub) {
    for (const auto& p : t.pages)
        if (p.page == page)
            for (const auto& e : p.elements)
                if (e.element == element && e.sub == sub) return &e;
    return nullptr;
}

// What a builder does with an element.
enum class Need {
    Text,   // SetText / GetText: a text or a table cell
    Cell,   // SetCellStyle as well: a table cell
    Fill,   // AddShape of kind 4: a text, cell or shape
    XY,     // a chart of each type
    Bar,
    Pie,
};

struct Use {
    std::vector<int> pages;
    int element;
    std::vector<int> subs;
    Need need;
};

std::vector<int> Range(int from, int to, int step = 1) {
    std::vector<int> v;
    for (int i = from; i <= to; i += step) v.push_back(i);
    return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Statistics table of page 2: row r has the cells 10 + 9r + 1 .. + 8, the
// pulse-pressure row (r = 4) only up to + 5.
std::vector<int> StatCells() {
    std::vector<int> v;
    for (int r = 0; r < 5; ++r)
        for (int c = 1; c <= (r < 4 ? 8 : 5); ++c) v.push_back(10 + 9 * r + c);
    return v;
}

// Readings list of page 11: row r is 10r + 11 .. 10r + 20; date, time,
// systolic and diastolic cells take cell styles.
std::vector<int> ReadingCells(bool styled) {
    std::vector<int> v;
    for (int r = 0; r < 43; ++r)
        for (int c = 11; c <= 20; ++c)
            if (!styled || c == 12 || c == 13 || c == 14 || c == 16) v.push_back(10 * r + c);
    return v;
}

const std::vector<Use>& Uses() {
    static const std::vector<Use> uses = {
        // Page header, written on pages 1 to 11 by the fill loop and on 12 to 14 by the SpO2 builders.
        {Range(1, 14), 1, {2, 6, 8, 9, 10, 11, 12, 13}, Need::Text},
        // Page 1.
        {{1}, 3, {2, 4, 6, 8, 11, 14, 16, 18, 20, 22, 24, 26, 28, 30, 31}, Need::Text},
        {{1}, 4, {2}, Need::Text},
        {{1}, 13, {2, 4, 6, 7}, Need::Text},
        {{1}, 5, {2, 6, 8, 10, 12}, Need::Text},
        {{1}, 7, Range(2, 16, 2), Need::Text},
        {{1}, 6, Range(1, 6), Need::Text},
        {{1}, 8, {2, 4, 5}, Need::Text},
        {{1}, 9, {3, 5, 8, 10, 13, 15}, Need::Text},
        {{1}, 11, Range(1, 4), Need::Text},
        {{1}, 10, {2}, Need::Text},
        // Page 2.
        {{2}, 3, {2}, Need::Text},
        {{2}, 8, {2}, Need::Text},
        {{2}, 5, {2}, Need::Text},
        {{2}, 11, {2}, Need::Text},
        {{2}, 6, StatCells(), Need::Text},
        {{2}, 9, StatCells(), Need::Text},
        {{2}, 12, StatCells(), Need::Text},
        {{2}, 7, {2, 3, 5, 6}, Need::Text},
        {{2}, 10, {2, 3, 5, 6}, Need::Text},
        {{2}, 13, {2, 3, 5, 6}, Need::Text},
        // Page 3.
        {{3}, 3, {2, 4}, Need::Text},
        {{3}, 5, Range(2, 16, 2), Need::Text},
        {{3}, 7, Range(2, 12, 2), Need::Text},
        {{3}, 9, {1}, Need::Text},
        // Pages 4 and 5: the trend charts and the date line below page 5's chart.
        {{4}, 5, {-1}, Need::XY},
        {{5}, 5, {-1}, Need::XY},
        {{5}, 6, {1, 2, 4, 6}, Need::Text},
        {{5}, 6, {3}, Need::Fill},
        // Page 6.
        {{6}, 3, {1}, Need::Text},
        {{6}, 4, {-1}, Need::Bar},
        {{6}, 6, {-1}, Need::Bar},
        {{6}, 8, {-1}, Need::Bar},
        // Page 7.
        {{7}, 2, {1}, Need::Text},
        {{7}, 4, {-1}, Need::Pie},
        {{7}, 7, {-1}, Need::Pie},
        {{7}, 10, {-1}, Need::Pie},
        {{7}, 3, {2, 4, 6}, Need::Text},
        {{7}, 6, {2, 4, 6}, Need::Text},
        {{7}, 9, {2, 4, 6}, Need::Text},
        {{7}, 5, {2, 5, 8}, Need::Text},
        {{7}, 8, {2, 5, 8}, Need::Text},
        {{7}, 11, {2, 5, 8}, Need::Text},
        // Page 8.
        {{8}, 10, {-1}, Need::XY},
        {{8}, 5, {3}, Need::Text},
        {{8}, 7, {3}, Need::Text},
        {{8}, 8, {2}, Need::Text},
        {{8}, 9, {2, 3}, Need::Text},
        // Page 9.
        {{9}, 3, {2}, Need::Text},
        {{9}, 4, {2}, Need::Text},
        {{9}, 10, {2}, Need::Text},
        {{9}, 13, {2}, Need::Text},
        {{9}, 8, {-1}, Need::Bar},
        {{9}, 7, {-1}, Need::Bar},
        {{9}, 9, {-1}, Need::Bar},
        {{9}, 12, {-1}, Need::Bar},
        {{9}, 8, {1}, Need::Text},
        {{9}, 7, {1}, Need::Text},
        {{9}, 9, {1}, Need::Text},
        {{9}, 12, {1}, Need::Text},
        // Page 10.
        {{10}, 5, {2}, Need::Text},
        {{10}, 7, {2}, Need::Text},
        {{10}, 9, {2}, Need::Text},
        {{10}, 3, {-1}, Need::Bar},
        {{10}, 6, {-1}, Need::Bar},
        {{10}, 2, {-1}, Need::Bar},
        // Page 11, the readings list (its continuation sheets are clones of it).
        {{11}, 3, ReadingCells(false), Need::Text},
        {{11}, 3, ReadingCells(true), Need::Cell},
        // SpO2 pages.
        {{12, 13}, 2, {5, 8, 11, 14, 17, 20, 6, 9, 12, 15, 18, 21, 26, 29, 32, 35, 38, 41, 47, 50}, Need::Text},
        {{12, 13}, 4, {8, 10, 14, 16}, Need::Text},
        {{12}, 6, {-1}, Need::XY},
        {{12}, 8, {-1}, Need::XY},
        {{13}, 6, {-1}, Need::XY},
        {{13}, 7, {-1}, Need::XY},
        {{13}, 3, Join({Range(6, 58, 4), Range(8, 60, 4)}), Need::Text},
        {{13}, 11, {-1}, Need::XY},
        {{13}, 12, {-1}, Need::Bar},
        {{14}, 4, {-1}, Need::XY},
        {{14}, 6, {-1}, Need::XY},
    };
    return uses;
}

bool Satisfies(const ElementDef& e, Need need) {
    switch (need) {
    case Need::Text: return e.kind == ElementKind::Text || e.kind == ElementKind::Cell;
    case Need::Cell: return e.kind == ElementKind::Cell;
    case Need::Fill: return e.kind != ElementKind::Chart;
    case Need::XY: return e.kind == ElementKind::Chart && e.chart && e.chart->type == ChartType::XY;
    case Need::Bar: return e.kind == ElementKind::Chart && e.chart && e.chart->type == ChartType::Bar;
    case Need::Pie: return e.kind == ElementKind::Chart && e.chart && e.chart->type == ChartType::Pie;
    }
    return false;
}

TEST(ShippedTemplates, LoadWithoutErrorsWithEveryPage) {
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.file);
        QString error;
        auto t = kv::sheet::LoadTemplateFile(QString::fromStdString((kApp / "RptTemplate" / p.file).string()), &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(t->width, p.width);
        EXPECT_EQ(t->height, p.height);
        std::set<int> pages;
        for (const auto& page : t->pages) pages.insert(page.page);
        EXPECT_EQ(pages, std::set<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    }
}

TEST(ShippedTemplates, EveryAddressTheBuildersWriteToExistsWithItsKind) {
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.file);
        const Template& t = Load(p.file);
        int checked = 0;
        for (const Use& u : Uses())
            for (int page : u.pages)
                for (int sub : u.subs) {
                    const ElementDef* e = Find(t, page, u.element, sub);
                    ++checked;
                    if (!e) ADD_FAILURE() << "missing (" << page << ", " << u.element << ", " << sub << ")";
                    else if (!Satisfies(*e, u.need))
                        ADD_FAILURE() << "(" << page << ", " << u.element << ", " << sub << ") has the wrong kind";
                }
        EXPECT_GT(checked, 1000);
    }
}

// The builders keep these template texts and append figures to them; an empty
// one would make the load texts fall back to fixed English.
TEST(ShippedTemplates, TextsTheBuildersExtendAreNotEmpty) {
    const std::tuple<int, int, int> keys[] = {{1, 6, 1}, {1, 6, 2}, {1, 8, 5}, {6, 3, 1}, {7, 2, 1}};
    for (const Paper& p : kPapers)
        for (auto [page, el, sub] : keys) {
            const ElementDef* e = Find(Load(p.file), page, el, sub);
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->text.trimmed().isEmpty()) << p.file << " (" << page << ", " << el << ", " << sub << ")";
        }
}

// Texts, cells and charts of a page never cover one another, and everything
// lies inside the paper with a margin.
TEST(ShippedTemplates, NothingOverlapsAndEverythingLiesOnThePaper) {
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.file);
        const Template& t = Load(p.file);
        const QRectF paper(0, 0, t.width, t.height);
        const QRectF inner = paper.adjusted(50, 50, -50, -50);
        for (const auto& page : t.pages) {
            std::vector<const ElementDef*> boxes;
            for (const auto& e : page.elements) {
                EXPECT_TRUE(inner.contains(e.rect)) << "page " << page.page << " (" << e.element << ", " << e.sub << ")";
                if (e.kind != ElementKind::Shape) boxes.push_back(&e);
            }
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const QRectF cut = boxes[i]->rect.intersected(boxes[j]->rect);
                    if (cut.width() > 0.5 && cut.height() > 0.5)
                        ADD_FAILURE() << "page " << page.page << ": (" << boxes[i]->element << ", " << boxes[i]->sub
                                      << ") and (" << boxes[j]->element << ", " << boxes[j]->sub << ") overlap";
                }
        }
    }
}

// Printed at 100 %, no text is smaller than 6 pt, and every text box is at
// least one line of its font high.
TEST(ShippedTemplates, TextsAreLegibleAndFitTheirBoxes) {
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.file);
        const Template& t = Load(p.file);
        for (const auto& page : t.pages)
            for (const auto& e : page.elements) {
                if (e.kind != ElementKind::Text && e.kind != ElementKind::Cell) continue;
                const auto& s = t.StyleOf(e.style);
                EXPECT_GE(s.size, 6.0) << "page " << page.page << " (" << e.element << ", " << e.sub << ")";
                const double lineHeight = s.size * 3.528 * 1.2;  // tenths of a mm
                EXPECT_GE(e.rect.height() + 0.5, lineHeight)
                    << "page " << page.page << " (" << e.element << ", " << e.sub << ") style " << e.style.toStdString();
            }
    }
}

// ---------------------------------------------------------------------------
// Report-language files.

std::u16string Read(const fs::path& file, const char16_t* section, const char16_t* key) {
    std::vector<char16_t> buf(4096);
    const CString path = CString::FromUtf8(file.string());
    DWORD n = GetPrivateProfileStringW(section, key, u"", buf.data(), static_cast<DWORD>(buf.size()), path.GetString());
    return std::u16string(buf.data(), n);
}

std::vector<std::u16string> Names(const fs::path& file, const char16_t* section, DWORD size) {
    std::vector<char16_t> buf(size);
    const CString path = CString::FromUtf8(file.string());
    DWORD n = GetPrivateProfileStringW(section, nullptr, u"", buf.data(), size, path.GetString());
    EXPECT_LT(n + 2, size) << "the list does not fit the plug-in's buffer";
    std::vector<std::u16string> out;
    size_t at = 0;
    while (at < n && buf[at] != 0) {
        const std::u16string name(buf.data() + at);
        out.push_back(name);
        at += name.size() + 1;
    }
    return out;
}

fs::path Rlng(const char* language) { return kApp / "Language" / (std::string(language) + ".rlng"); }

// (page, element, sub) -> text, every "Title" key repeated on pages 1 to 15;
// read with the plug-in's buffer sizes.
std::map<std::tuple<int, int, int>, std::u16string> Texts(const char* language) {
    std::map<std::tuple<int, int, int>, std::u16string> out;
    const fs::path file = Rlng(language);
    for (const auto& section : Names(file, nullptr, 2048))
        for (const auto& key : Names(file, section.c_str(), 2048)) {
            const std::u16string value = Read(file, section.c_str(), key.c_str());
            EXPECT_LT(value.size(), 511u);
            const auto dot = key.find(u'.');
            EXPECT_NE(dot, std::u16string::npos) << QString::fromStdU16String(key).toStdString();
            const int el = std::stoi(QString::fromStdU16String(key.substr(0, dot)).toStdString());
            const int sub = std::stoi(QString::fromStdU16String(key.substr(dot + 1)).toStdString());
            if (section == u"Title") {
                for (int p = 1; p <= 15; ++p) out[{p, el, sub}] = value;
            } else {
                out[{std::stoi(QString::fromStdU16String(section).toStdString()), el, sub}] = value;
            }
        }
    return out;
}

TEST(ReportLanguage, FilesAreUtf16AndChineseReadsBack) {
    for (const fs::path& f : {Rlng("English"), Rlng("Chinese(Simplified)"), Rlng("Chinese(Traditional,Taiwan)"),
                              kApp / "RptLanguage" / "English.lng", kApp / "RptLanguage" / "Chinese(Simplified).lng",
                              kApp / "RptLanguage" / "Chinese(Traditional,Taiwan).lng"}) {
        std::ifstream in(f, std::ios::binary);
        char bom[2] = {};
        in.read(bom, 2);
        EXPECT_TRUE(in && bom[0] == '\xFF' && bom[1] == '\xFE') << f;
    }
    // The plug-in asks for "language/" in lower case; the file is in "Language/".
    EXPECT_EQ(Read(kApp / "language" / "Chinese(Simplified).rlng", u"Title", u"1.1"), u"姓名：");
    EXPECT_EQ(Read(Rlng("Chinese(Traditional,Taiwan)"), u"11", u"3.10"), u"備註");
    EXPECT_EQ(Read(Rlng("English"), u"1", u"6.1"), u"Normal\u00A0");
    EXPECT_EQ(Read(kApp / "RptLanguage" / "English.lng", u"Report", u"Hour"), u"h");
    EXPECT_EQ(Read(kApp / "RptLanguage" / "Chinese(Simplified).lng", u"Report", u"Min"), u"分钟");
    EXPECT_EQ(Read(kApp / "RptLanguage" / "Chinese(Traditional,Taiwan).lng", u"Report", u"Hour"), u"小時");
}

// Every label of the templates (a default text with a letter in it) is given by
// every language, the English file says what the templates say, and no key
// addresses something that is not a text of both templates.
TEST(ReportLanguage, EveryLabelIsTranslatedAndEveryKeyIsALabel) {
    const auto english = Texts("English");
    for (const Paper& p : kPapers) {
        SCOPED_TRACE(p.file);
        const Template& t = Load(p.file);
        std::set<std::tuple<int, int, int>> labels;
        for (const auto& page : t.pages)
            for (const auto& e : page.elements) {
                if (e.kind != ElementKind::Text && e.kind != ElementKind::Cell) continue;
                if (e.element == 1 && e.sub == 13) continue;  // the report title is the user's
                if (std::none_of(e.text.begin(), e.text.end(), [](QChar c) { return c.isLetter(); })) continue;
                labels.insert({page.page, e.element, e.sub});
                auto it = english.find({page.page, e.element, e.sub});
                if (it == english.end()) ADD_FAILURE() << "no English text for " << e.text.toStdString();
                else EXPECT_EQ(QString::fromStdU16String(it->second), e.text);
            }
        for (const char* language : kLanguages) {
            const auto texts = Texts(language);
            for (const auto& key : labels) EXPECT_TRUE(texts.count(key)) << language << " lacks a label";
            for (const auto& [key, text] : texts) {
                auto [page, el, sub] = key;
                const ElementDef* e = Find(t, page, el, sub);
                EXPECT_TRUE(e && (e->kind == ElementKind::Text || e->kind == ElementKind::Cell))
                    << language << ": (" << page << ", " << el << ", " << sub << ") is not a text";
                EXPECT_FALSE(text.empty()) << language;
            }
            if (std::string(language) == "English") continue;
            for (const auto& [key, text] : texts) {
                auto it = english.find(key);
                // Abbreviations of units may stay; a whole English label may not.
                if (it != english.end() && it->second.size() > 4) {
                    EXPECT_NE(text, it->second) << language << " leaves an English label";
                }
            }
        }
    }
}

}  // namespace
