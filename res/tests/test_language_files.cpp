// The shipped language files against the program's sources: every key the code
// asks for is in every language, every language has the same keys, and no
// Chinese text is the English one left untranslated. The files are read as the
// program reads them (the built, merged .lng through the profile functions),
// the keys from the string literals of the sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;

using Dictionary = std::map<std::string, std::map<std::string, std::string>>;

const char* const kLanguages[] = {"English", "Chinese(Simplified)", "Chinese(Traditional,Taiwan)"};
const std::set<std::string> kSections = {"Global Setting", "Menu Setting",  "Dialog Setting", "Message Setting",
                                         "Case Setting",   "ZuvezOvev",     "Title",          "Report"};

// Splits a run of NUL-terminated names ended by an empty one.
std::vector<std::u16string> Names(const std::u16string& buf, DWORD n) {
    std::vector<std::u16string> out;
    size_t at = 0;
    while (at < n && buf[at] != 0) {
        const size_t end = buf.find(char16_t(0), at);
        out.emplace_back(buf.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

Dictionary Load(const std::string& language) {
    const CString path = CString::FromUtf8(std::string(KORVELD_TEST_APP_DIR) + "/Language/" + language + ".lng");
    Dictionary d;
    std::u16string sections(65536, 0);
    const DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", sections.data(), DWORD(sections.size()), path);
    for (const auto& section : Names(sections, n)) {
        std::u16string keys(65536, 0);
        const DWORD k = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys.data(), DWORD(keys.size()), path);
        auto& map = d[CString(section.c_str()).ToUtf8()];
        for (const auto& key : Names(keys, k)) {
            std::u16string value(1024, 0);
            const DWORD v = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value.data(),
                                                     DWORD(value.size()), path);
            map[CString(key.c_str()).ToUtf8()] = CString(value.substr(0, v).c_str()).ToUtf8();
        }
    }
    return d;
}

const Dictionary& Files(const std::string& language) {
    static std::map<std::string, Dictionary> cache;
    auto it = cache.find(language);
    if (it == cache.end()) it = cache.emplace(language, Load(language)).first;
    return it->second;
}

bool Has(const Dictionary& d, const std::string& section, const std::string& key) {
    auto s = d.find(section);
    return s != d.end() && s->second.count(key) != 0;
}

// String literals of a source text in order, comments skipped; each with a flag
// telling whether only a comma (and blanks) stands between it and the one before,
// so that u"Section", u"IDS_KEY" pairs can be told from keys alone.
struct Literal {
    std::string text;
    bool follows = false;
    int line = 0;
};

std::vector<Literal> Literals(const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    bool commaOnly = false;  // since the last literal only blanks and one comma
    int commas = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            ++line;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) line += src[i++] == '\n';
            ++i;
            continue;
        }
        if (c == '\'') {  // character literal
            ++i;
            while (i < src.size() && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            commaOnly = false;
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            while (i < src.size() && src[i] != '"') {
                if (src[i] == '\\' && i + 1 < src.size()) text += src[i++];
                text += src[i++];
            }
            out.push_back({text, commaOnly && commas == 1, line});
            commaOnly = true;
            commas = 0;
            continue;
        }
        if (c == ',') {
            ++commas;
        } else if (!isspace(static_cast<unsigned char>(c)) && !(c == 'u' && i + 1 < src.size() && src[i + 1] == '"') &&
                   !(c == 'L' && i + 1 < src.size() && src[i + 1] == '"')) {
            commaOnly = false;
        }
    }
    return out;
}

struct Use {
    std::string section;  // empty when the key stands alone
    std::string key;      // may end in a %d pattern
    std::string where;
};

std::vector<Use> KeysOfTheSources() {
    std::vector<Use> uses;
    const fs::path root = KORVELD_SOURCE_DIR;
    const std::regex key("^IDS_[A-Za-z0-9_]+(%d)?$");
    for (const char* dir : {"app", "casefile", "charts", "config", "device", "ui", "res", "platform", "sheetview"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (rel.find("/tests/") != std::string::npos || rel.find("/bench/") != std::string::npos) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            const auto lits = Literals(ss.str());
            for (size_t i = 0; i < lits.size(); ++i) {
                if (!std::regex_match(lits[i].text, key)) continue;
                Use u{"", lits[i].text, rel + ":" + std::to_string(lits[i].line)};
                if (i > 0 && lits[i].follows && kSections.count(lits[i - 1].text)) u.section = lits[i - 1].text;
                uses.push_back(u);
            }
        }
    }
    return uses;
}

// Whether the key (or, for a "%d" key, one of its numbered keys) is in the file.
bool Provides(const Dictionary& d, const Use& u) {
    const bool numbered = u.key.size() > 2 && u.key.compare(u.key.size() - 2, 2, "%d") == 0;
    const std::string stem = numbered ? u.key.substr(0, u.key.size() - 2) : u.key;
    for (const auto& [section, keys] : d) {
        if (!u.section.empty() && section != u.section) continue;
        if (!numbered && keys.count(stem)) return true;
        if (numbered)
            for (const auto& [k, v] : keys)
                if (k.size() > stem.size() && k.compare(0, stem.size(), stem) == 0 &&
                    std::all_of(k.begin() + stem.size(), k.end(), [](char c) { return isdigit(c); }))
                    return true;
    }
    return false;
}

// Words: a run of two or more letters with a small letter in it, so numbers,
// units in capitals and codes ("USB", "CAP") do not count, "Bluetooth" does.
bool IsWords(const std::string& text) {
    static const std::regex words("[A-Za-z]*[a-z][A-Za-z]*");
    static const std::set<std::string> units = {"mmHg", "bpm", "cm", "kg", "min", "sec", "SpO2", "Korveld", "Sheetview"};
    for (auto it = std::sregex_iterator(text.begin(), text.end(), words); it != std::sregex_iterator(); ++it) {
        const std::string w = it->str();
        if (w.size() >= 2 && !units.count(w)) return true;
    }
    return false;
}

TEST(LanguageFiles, EveryKeyTheProgramAsksForIsInEveryLanguage) {
    const auto uses = KeysOfTheSources();
    ASSERT_GT(uses.size(), 300u) << "the scan of the sources found too few keys to be trusted";
    for (const char* language : kLanguages) {
        const Dictionary& d = Files(language);
        ASSERT_FALSE(d.empty()) << language << ".lng is missing or empty";
        for (const auto& u : uses)
            EXPECT_TRUE(Provides(d, u)) << language << ".lng lacks " << (u.section.empty() ? "" : "[" + u.section + "] ")
                                        << u.key << ", asked for at " << u.where;
    }
}

TEST(LanguageFiles, EveryLanguageHasTheSameSectionsAndKeys) {
    std::set<std::pair<std::string, std::string>> all;
    for (const char* language : kLanguages)
        for (const auto& [section, keys] : Files(language))
            for (const auto& [key, text] : keys) all.insert({section, key});
    for (const char* language : kLanguages)
        for (const auto& [section, key] : all)
            EXPECT_TRUE(Has(Files(language), section, key)) << language << ".lng lacks [" << section << "] " << key;
}

TEST(LanguageFiles, ChineseTextsAreTranslated) {
    const Dictionary& english = Files("English");
    for (const char* language : {"Chinese(Simplified)", "Chinese(Traditional,Taiwan)"}) {
        const Dictionary& chinese = Files(language);
        for (const auto& [section, keys] : english)
            for (const auto& [key, text] : keys) {
                auto s = chinese.find(section);
                if (s == chinese.end() || !s->second.count(key)) continue;  // reported by the key test
                const std::string& translated = s->second.at(key);
                if (IsWords(text)) {
                    EXPECT_NE(translated, text) << language << " [" << section << "] " << key << " is still English";
                }
                EXPECT_FALSE(translated.empty() && !text.empty()) << language << " [" << section << "] " << key
                                                                  << " is empty";
            }
    }
}

TEST(LanguageFiles, TheWordTestTellsWordsFromUnitsAndCodes) {
    struct Case {
        const char* text;
        bool words;
    };
    const Case cases[] = {{"Bluetooth", true},      {"OK", false},      {"USB", false},     {"BP[mmHg]", false},
                          {"Sys%", true},           {"24 hours", true}, {"12", false},      {"bpm", false},
                          {"*=0/0(0.0%),125;No.,50", true}};
    for (const auto& c : cases) EXPECT_EQ(IsWords(c.text), c.words) << c.text;
}

}  // namespace
