// Element setters and value formatters.
#include "reportfill/tests/FillerFixture.h"

using namespace rftest;

// Writes values through the element setters and checks the text and style that reach the cell,
// then checks the formatters, which return text without writing. The setters and formatters do not
// agree on small values, so each has its own expectations. The last test follows the heart rate
// unit from the start file to the language file.
class SetterTest : public FillerTest {};

TEST_F(SetterTest, NumbersAndTheirMissingForms) {
    struct Case { const char* what; std::function<void()> write; const char16_t* text; };
    const Case cases[] = {
        {"float 0.05", [&] { filler.SetElementFloat(1, 2, 3, 0.05f, CString()); }, u"<0.1"},
        {"float -0.05", [&] { filler.SetElementFloat(1, 2, 3, -0.05f, CString()); }, u"<0.1"},
        {"float 0.00005", [&] { filler.SetElementFloat(1, 2, 3, 0.00005f, CString()); }, u"--"},
        {"float 12.34 mmHg", [&] { filler.SetElementFloat(1, 2, 3, 12.34f, u"mmHg"); }, u"12.3mmHg"},
        {"int 0 %", [&] { filler.SetElementInt(1, 2, 3, 0, u"%"); }, u"--%"},
        {"int -3", [&] { filler.SetElementInt(1, 2, 3, -3, u"kg"); }, u"-3kg"},
        {"double -7.5", [&] { filler.SetElementDouble(1, 2, 3, -7.5, CString()); }, u"-7.5"},
        {"double 0.1", [&] { filler.SetElementDouble(1, 2, 3, 0.1, CString()); }, u"0.1"},
        {"8-bit", [&] { filler.SetElementTextA(1, 2, 3, "a/b 1"); }, u"a/b 1"},
    };
    for (const Case& c : cases) {
        // The cases share one cell, so each must be read back before the next one overwrites it.
        c.write();
        EXPECT_EQ(Text(1, 2, 3), c.text) << c.what;
    }
}

TEST_F(SetterTest, TextStyleAndTitleStyle) {
    // The last three arguments are the two paragraph settings and the font size, as the checks on
    // para and size show.
    filler.SetElementText(4, 5, 6, u"x", 0, 1, 10);
    const auto& c = standin::Sheetor().log.back();
    EXPECT_EQ(c.key.page, 4);
    EXPECT_EQ(c.key.element, 5);
    EXPECT_EQ(c.key.sub, 6);
    EXPECT_TRUE(c.key.name.IsEmpty());
    EXPECT_EQ(c.content.font.flags, 0);
    EXPECT_EQ(c.content.font.face, u"Times New Roman");
    EXPECT_DOUBLE_EQ(c.content.font.size, 10.0);
    EXPECT_EQ(c.content.font.second, 3);
    EXPECT_EQ(c.content.font.pen.flags, 1);
    EXPECT_EQ(c.content.font.pen.width, 0);
    EXPECT_EQ(c.content.para.flags, 3);
    EXPECT_EQ(c.content.para.first, 0);
    EXPECT_EQ(c.content.para.second, 1);
    EXPECT_EQ(c.content.kind, 2);

    filler.SetElementTitleA(2, 1, 13, "Report", 0, 1, 10);
    // Fetched again because the title call added its own entry to the log. It was given the same
    // last arguments as the text call, yet a title gets size 14 and a first paragraph setting of
    // 1.
    const auto& t = standin::Sheetor().log.back();
    EXPECT_EQ(t.content.font.flags, 7);
    EXPECT_EQ(t.content.font.face, u"新宋体");
    EXPECT_DOUBLE_EQ(t.content.font.size, 14.0);
    EXPECT_EQ(t.content.font.first, 1);
    EXPECT_EQ(t.content.para.first, 1);
    EXPECT_EQ(t.content.para.second, 1);
    EXPECT_EQ(t.content.text, u"Report");
}

TEST_F(SetterTest, GetElementTextReadsTheTemplate) {
    // A cell without template text reads as empty here.
    EXPECT_TRUE(filler.GetElementText(RptElementKey{1, 6, CString(), 1, CString()}).IsEmpty());
    TemplateText(1, 6, 1, u"Day load");
    EXPECT_EQ(filler.GetElementText(RptElementKey{1, 6, CString(), 1, CString()}), u"Day load");
}

TEST_F(SetterTest, Formatters) {
    EXPECT_EQ(filler.FormatFloatPair(128.4f, 79.0f, u"mmHg"), u"128.4/79.0mmHg");
    // A pair has no "<0.1" form: 0.05 becomes "--", whereas SetElementFloat would write "<0.1".
    EXPECT_EQ(filler.FormatFloatPair(0.0f, 0.05f, u"mmHg"), u"--/--mmHg");
    EXPECT_EQ(filler.FormatIntPair(140, 90, u"mmHg"), u"140/90mmHg");
    // Each half is judged on its own, so a missing first value leaves the 80 in place.
    EXPECT_EQ(filler.FormatIntPair(0, 80, u""), u"--/80");
    EXPECT_EQ(filler.FormatFloat(97.44f), u"97.4");
    EXPECT_EQ(filler.FormatIntUnit(140, u"mmHg"), u"140mmHg");
    EXPECT_EQ(filler.FormatInt(-3), u"-3");
    // This formatter prints zero as a number and has no placeholder form.
    EXPECT_EQ(filler.FormatDoubleUnit(0.0, u"%"), u"0.0%");
    CStrFormatter f;
    EXPECT_EQ(f.Format("%04d/%02d", 7, 3), "0007/03");
    // Longer output is cut to 1023 characters.
    EXPECT_EQ(f.Format("%s", std::string(3000, 'x').c_str()).size(), 1023u);
}

TEST_F(SetterTest, HeartRateLabelFromTheLanguageFile) {
    EXPECT_EQ(filler.GetHeartRateLabel(), u"BPM");
    WriteText(host / "Cnf.start", "[START]\nLanguage=Deutsch\n");
    WriteText(host / "Language" / "Deutsch.lng", "[Menu Setting]\nIDS_HEART_RATE=S/min\n");
    kv::FlushProfileCache();
    // Taken before the call, so the difference shows that one lookup releases exactly one language
    // object.
    const int released = standin::Glossa().released;
    EXPECT_EQ(filler.GetHeartRateLabel(), u"S/min");
    EXPECT_EQ(standin::Glossa().released, released + 1);
    EXPECT_EQ(standin::Glossa().loaded.back(), Cs(host / "Language" / "Deutsch.lng"));
}
