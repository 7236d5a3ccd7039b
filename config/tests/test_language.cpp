/*
 * Checks how language files are listed, chosen, loaded and looked up, and that the English file
 * has the texts the program asks for. BuildLanguageList fills the global g_LanguageList from a
 * folder, SetLanguage picks a path from that list and stores the setting in QelConfig.ini, and
 * LoadLanguageFile then reads that path into the dictionary used by Translate. The fixture points
 * the application directory at a temporary folder, so both the setting and the language files stay
 * inside it. The last tests scan source files for Translate calls and look each literal pair up in
 * the built file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "config/IniFile.h"
#include "config/Language.h"
#include "platform/CodePage.h"
#include "platform/fakes/DebugCapture.h"
#include "platform/Profile.h"
#include "platform/tests/ProfileTestUtil.h"

namespace {

class Language : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The lambda keeps its own copy of the path instead of a pointer to the fixture, because
        // the provider stays registered after this function returns.
        std::string dir = m_dir;
        SetLanguageAppDirectoryProvider([dir] { return CString::FromUtf8(dir); });
        std::filesystem::create_directory(Native("Language"));
        m_savedCp = kv::GetAnsiCodePage();
        kv::SetAnsiCodePage(1252);
    }
    void TearDown() override {
        // Provider, list and code page outlive a test, so each is reset here to keep one test from
        // affecting the next.
        SetLanguageAppDirectoryProvider(nullptr);
        g_LanguageList.clear();
        kv::SetAnsiCodePage(m_savedCp);
        TempDirTest::TearDown();
    }
    void Touch(const std::string& name, const std::string& text = "") {
        // Creates missing parent folders too, so a nested name such as Language/Old/German.lng
        // works; folders that exist already are no error.
        std::filesystem::create_directories(std::filesystem::path(Native(name)).parent_path());
        WriteRaw(name, text);
    }
    std::vector<CString> Names() {
        // Starts from a new vector because GetLanguageNames appends.
        std::vector<CString> names;
        GetLanguageNames(names);
        return names;
    }
    // Opens the file anew on each call, so it sees what is on disk. The default "<unset>" tells a
    // missing setting from a stored empty one.
    CString Setting() { return CIniFile(Path("QelConfig.ini")).GetString(u"Previous Config", u"Language", u"<unset>"); }
    UINT m_savedCp = 1252;
};

TEST_F(Language, ListIsEveryFileNameBeforeItsFirstDot) {
    for (const char* f : {"Language/English.lng", "Language/Chinese(Simplified).lng", "Language/readme.txt",
                          "Language/English.old", "Language/noext", "Language/Chinese(Traditional,Taiwan).lng",
                          "Language/Old/German.lng", "Language/.hidden/French.lng"})
        Touch(f);
    // The folder is found whatever the case it is asked for in.
    EXPECT_EQ(BuildLanguageList(Path("language")), 1);
    // The empty name comes from "noext", which has no dot to cut at. English.lng and English.old
    // give one entry between them, German is found in a sub-folder, and French is left out because
    // its folder name starts with a dot.
    const std::vector<CString> expect = {u"", u"Chinese(Simplified)", u"Chinese(Traditional,Taiwan)", u"English",
                                         u"German", u"readme"};
    EXPECT_EQ(Names(), expect);
    // Appends without emptying the list first.
    std::vector<CString> names = {u"first"};
    // The return value counts the names added, not the size of the vector: 6 added to the 1
    // already there makes 7.
    EXPECT_EQ(GetLanguageNames(names), 6);
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), u"first");

    // A rebuild replaces the list; a missing folder leaves it empty.
    EXPECT_EQ(BuildLanguageList(Path("nowhere")), 1);
    EXPECT_TRUE(Names().empty());
    // An empty list adds nothing, and the return value is 0.
    EXPECT_EQ(GetLanguageNames(names), 0);
}

TEST_F(Language, CollectsSubFolderFilesInFinderOrder) {
    for (const char* f : {"Language/b.lng", "Language/Old/German.lng", "Language/Old/Deeper/x.lng", "Language/z.lng",
                          "Language/.git/config"})
        Touch(f);
    std::filesystem::create_directory_symlink(Native("Language"), Native("Language/Loop"));
    // Unlike GetLanguageNames, CollectFileNames drops what the vector held, and it does so on
    // failure as well.
    std::vector<CString> names = {u"stale"};
    EXPECT_TRUE(CollectFileNames(Path("Language"), names));
    // Sub-folder files come where the sub-folder stands; a link to a folder is
    // not entered (a link back up would never end) and is no file either.
    EXPECT_EQ(names, (std::vector<CString>{u"b.lng", u"x.lng", u"German.lng", u"z.lng"}));
    EXPECT_FALSE(CollectFileNames(Path("missing"), names));
    EXPECT_TRUE(names.empty());
}

TEST_F(Language, SetLanguagePicksTheListedFileAndStoresTheNameAsGiven) {
    Touch("Language/English.lng");
    Touch("Language/Chinese(Simplified).lng");
    BuildLanguageList(Path("Language"));
    // A name matches a listed file in any case, and the path then uses the file's own spelling. An
    // unknown name falls back to English.lng but is stored as given; only the empty name is stored
    // as "English".
    const struct {
        CString given;
        const char* file;
        CString stored;
    } cases[] = {
        {u"english", "Language/English.lng", u"english"},
        {u"CHINESE(SIMPLIFIED)", "Language/Chinese(Simplified).lng", u"CHINESE(SIMPLIFIED)"},
        {u"Klingon", "Language/English.lng", u"Klingon"},
        {u"", "Language/English.lng", u"English"},
    };
    CLanguage lang;
    for (const auto& c : cases) {
        lang.SetLanguage(c.given);
        EXPECT_EQ(lang.GetLanguageFilePath(), Path(c.file));
        EXPECT_EQ(lang.GetLanguageFolder(), Path("Language"));
        EXPECT_EQ(Setting(), c.stored);
    }
    // Without a list every name falls back to English.
    g_LanguageList.clear();
    lang.SetLanguage(u"Chinese(Simplified)");
    EXPECT_EQ(lang.GetLanguageFilePath(), Path("Language/English.lng"));
}

TEST_F(Language, ReadLanguageSettingRenamesOldValuesAndWritesBack) {
    // Two old names are replaced, whatever their case. "ChineseSimplified" is not one of them and
    // passes unchanged, as does a name with no language file. With no setting the result is
    // English, and that is written back too.
    const struct {
        const char* stored;  // null: no setting yet
        CString read;
    } cases[] = {
        {"chinesesimp", u"Chinese(Simplified)"},
        {"CHINESETRAD", u"Chinese(Traditional,Taiwan)"},
        {"ChineseSimplified", u"ChineseSimplified"},
        {"Deutsch", u"Deutsch"},
        {nullptr, u"English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // For the null case the file exists but is empty.
        WriteRaw("QelConfig.ini", c.stored ? std::string("[Previous Config]\r\nLanguage=") + c.stored + "\r\n" : "");
        CLanguage lang;
        EXPECT_EQ(lang.ReadLanguageSetting(), c.read);
        EXPECT_EQ(Setting(), c.read);
    }
}

TEST_F(Language, LoadsTheWholeFileAndLooksUpExactly) {
    // Longer than a loaded value may be: the lookup below expects only the first 511 of the 600
    // characters.
    std::string longValue(600, 'x');
    Touch("Language/English.lng",
          "[Global Setting]\r\nIDS_SYS_ERROR=System error\r\nIDS_TWO=one++two\r\nIDS_LONG=" + longValue +
              "\r\n[global menu]\r\nIDS_X=lower\r\n[Title]\r\nIDS_TITLE_RPT=Report\r\n");
    BuildLanguageList(Path("Language"));
    CLanguage lang;
    EXPECT_EQ(lang.Translate(u"Global Setting", u"IDS_SYS_ERROR"), u"");  // nothing loaded yet
    lang.SetLanguage(u"English");
    // Capture starts after SetLanguage and stops right after the load, so the lines counted come
    // from the load alone: 5 keys with a value each make 10.
    kv::DebugCapture capture;
    ASSERT_TRUE(lang.LoadLanguageFile());
    capture.Stop();
    const std::vector<CString> debug = capture.Lines();
    ASSERT_EQ(debug.size(), 10u);  // each key, then its value
    EXPECT_EQ(debug[0], u"IDS_SYS_ERROR");
    EXPECT_EQ(debug[1], u"System error");
    EXPECT_EQ(debug[9], u"Report");
    // Translate compares section and key exactly, unlike CIniFile, which ignores case. A pair that
    // is not found gives an empty text, not an error.
    const struct {
        CString section, key, text;
    } cases[] = {
        {u"Global Setting", u"IDS_SYS_ERROR", u"System error"},
        {u"Global Setting", u"IDS_TWO", u"one++two"},  // raw, no line break
        {u"Global Setting", u"IDS_LONG", CString(std::u16string(511, u'x'))},
        {u"Title", u"IDS_TITLE_RPT", u"Report"},
        {u"global setting", u"IDS_SYS_ERROR", u""},
        {u"Global Setting", u"ids_sys_error", u""},
        {u"Global Menu", u"IDS_X", u""},  // the file spells it in lower case
        {u"global menu", u"IDS_X", u"lower"},
        {u"Global Setting", u"IDS_NONE", u""},
        {u"No Section", u"IDS_SYS_ERROR", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(lang.Translate(c.section, c.key), c.text) << c.section.ToUtf8() << "/" << c.key.ToUtf8();

    // A reload replaces the whole dictionary; a missing file empties it and succeeds.
    Touch("Language/English.lng", "[Title]\r\nIDS_TITLE_RPT=Bericht\r\n");
    // The path chosen by the earlier SetLanguage is still in force, so a reload needs no new
    // choice.
    ASSERT_TRUE(lang.LoadLanguageFile());
    EXPECT_EQ(lang.Translate(u"Title", u"IDS_TITLE_RPT"), u"Bericht");
    EXPECT_EQ(lang.Translate(u"Global Setting", u"IDS_SYS_ERROR"), u"");
    std::filesystem::remove(Native("Language/English.lng"));
    EXPECT_TRUE(lang.LoadLanguageFile());
    EXPECT_EQ(lang.Translate(u"Title", u"IDS_TITLE_RPT"), u"");
}

TEST_F(Language, LoadsTheBuiltUtf16Files) {
    const std::filesystem::path built = std::filesystem::path(KORVELD_TEST_APP_DIR) / "Language";
    for (const char* name : {"English.lng", "Chinese(Simplified).lng"})
        std::filesystem::copy_file(built / name, Native(std::string("Language/") + name));
    EXPECT_EQ(ReadRaw("Language/English.lng").substr(0, 2), "\xFF\xFE");
    // Must follow the copying, since the list is taken from the folder as it is now.
    BuildLanguageList(Path("Language"));
    CLanguage lang;
    lang.SetLanguage(u"Chinese(Simplified)");
    ASSERT_TRUE(lang.LoadLanguageFile());
    EXPECT_FALSE(lang.Translate(u"Global Setting", u"IDS_LOAD_LANGUAGE").IsEmpty());
    // This only selects the file; the Chinese texts stay loaded until the next LoadLanguageFile.
    lang.SetLanguage(u"English");
    ASSERT_TRUE(lang.LoadLanguageFile());
    EXPECT_EQ(lang.Translate(u"Global Setting", u"IDS_SYS_ERROR"), u"System error");
}

// The (section, key) of every Translate call with two literal arguments in the
// program's folders under `root` (tests excluded) that `lngFile` lacks.
std::set<std::string> MissingTexts(const std::filesystem::path& root, const CString& lngFile, size_t& calls) {
    // Matches a string literal with an optional u or L prefix and captures the text between the
    // quotes. An escaped quote inside does not end the match. The backslash before the last quote
    // is needed because a bracket followed directly by a quote would end this raw string.
    const std::string lit = R"((?:u|L)?"((?:[^"\\]|\\.)*)\")";
    // Two captures for each argument, one for the bare literal and one for the _T form. The whole
    // pattern therefore has groups 1 and 2 for the section, 3 and 4 for the key.
    const std::string arg = "\\s*(?:" + lit + "|_T\\(\\s*" + lit + "\\s*\\))\\s*";
    // The comma and closing bracket must follow the literals directly, so a call that passes a
    // variable is not matched.
    const std::regex call("\\bTranslate\\s*\\(" + arg + "," + arg + "\\)");
    std::set<std::string> missing;
    calls = 0;
    for (const char* folder : {"app", "config", "casefile", "device", "ui", "charts", "reportfill"}) {
        // The sample tree used by the scanner test need not contain every folder.
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
            // The path is taken relative to root because the sample tree itself lies below
            // config/tests; with the full path, all its files would be skipped.
            if (std::filesystem::relative(p, root).string().find("/tests/") != std::string::npos) continue;
            std::ifstream in(p);
            std::stringstream ss;
            ss << in.rdbuf();
            // Needs a name of its own: the regex iterator points into this string, and a temporary
            // would be gone before the loop ran.
            const std::string text = ss.str();
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const auto& m = *it;
                // Only one of the two forms can have matched, so the other group is empty.
                std::string section = m[1].matched ? m[1].str() : m[2].str();
                std::string key = m[3].matched ? m[3].str() : m[4].str();
                ++calls;
                char16_t buf[8];
                // The default is a control character that serves as a marker: getting exactly it
                // back means the key is absent. Eight characters are enough, since a longer text
                // is merely cut and still differs from the marker.
                DWORD n = GetPrivateProfileStringW(CString::FromUtf8(section), CString::FromUtf8(key), u"\x1", buf, 8,
                                                   lngFile);
                // The set keeps a pair once however often it is asked for, while calls counts
                // every match.
                if (n == 1 && buf[0] == u'\x1') missing.insert("[" + section + "] " + key);
            }
        }
    }
    return missing;
}

CString BuiltEnglish() {
    return CString::FromUtf8((std::filesystem::path(KORVELD_TEST_APP_DIR) / "Language/English.lng").string());
}

TEST(LanguageFiles, ScannerFindsLiteralCallsMissingFromTheFile) {
    size_t calls = 0;
    auto missing = MissingTexts(std::filesystem::path(KORVELD_SOURCE_DIR) / "config/tests/data/lngscan", BuiltEnglish(), calls);
    // Fixed numbers from a known sample show that the pattern does find calls; otherwise the next
    // test could pass by matching nothing.
    EXPECT_EQ(calls, 4u);
    EXPECT_EQ(missing, (std::set<std::string>{"[Dialog Setting] IDS_NOT_IN_ANY_FILE", "[Menu Setting] IDS_ALSO_MISSING"}));
}

// Every Translate call with a literal section and key must find its text in the
// built English.lng, so that no window shows an empty label.
TEST(LanguageFiles, EnglishHasEveryKeyTheCodeAsksFor) {
    // Checked first, because without the file every lookup would return the marker and the report
    // would list every text as missing.
    ASSERT_TRUE(std::filesystem::exists(BuiltEnglish().ToUtf8()));
    size_t calls = 0;
    auto missing = MissingTexts(KORVELD_SOURCE_DIR, BuiltEnglish(), calls);
    std::string report;
    for (const auto& m : missing) report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts of " << calls << " calls missing from English.lng:" << report;
}

}  // namespace
