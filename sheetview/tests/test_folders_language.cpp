// DllPathwy's folders and DllGlossa's language texts, as the plug-in uses them.
#include <QDir>
#include <QFileInfo>

#include <fstream>

#include "platform/Profile.h"
#include "sheetview/tests/SheetFixture.h"

namespace {

using namespace svtest;

TEST(Folders, BaseFolderIsTheProgramsFolderUnlessSetAndFoldersAreMade) {
    IRptObject* obj = CreatePathwyObject();
    IRptFolder* folder = nullptr;
    ASSERT_EQ(obj->QueryInterface(RPT_IID_FOLDER, reinterpret_cast<void**>(&folder)), 0);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_NE(obj->QueryInterface(RPT_IID_DOCUMENT, &none), 0);
    EXPECT_EQ(none, nullptr);

    CString base;
    EXPECT_EQ(folder->GetBaseFolder(&base), &base);
    const QString exeDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    EXPECT_EQ(Qs(base), exeDir);

    kvtest::TempDir dir("svfolder");
    const QString root = QString::fromStdString(dir.path().string());
    {
        struct Restore {
            ~Restore() { kv::rpt::SetBaseFolder(QString()); }
        } restore;
        kv::rpt::SetBaseFolder(root + QStringLiteral("//"));
        folder->GetBaseFolder(&base);
        EXPECT_EQ(Qs(base), root);  // never with a trailing separator
    }

    const QString nested = root + QStringLiteral("/PrintImage/2026");
    EXPECT_EQ(folder->CreateFolder(Cs(nested)), 0);
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(folder->CreateFolder(Cs(nested)), 0);  // already there
    EXPECT_NE(folder->CreateFolder(CString()), 0);
    obj->Release();
}

TEST(LanguageTexts, TextsComeFromTheFileLoadedElseTheDefault) {
    kvtest::TempDir dir("svlang");
    {
        std::ofstream f(dir.Native("English.lng"), std::ios::binary);
        f << "[Menu Setting]\r\nIDS_HEART_RATE=bpm\r\n[Report]\r\nHour=h\r\n";
    }
    kv::FlushProfileCache();
    IRptObject* obj = CreateLanguageObject();
    IRptLanguageText* text = nullptr;
    ASSERT_EQ(obj->QueryInterface(RPT_IID_LANGUAGE_TEXT, reinterpret_cast<void**>(&text)), 0);
    CString out;
    // Nothing loaded yet: the default.
    EXPECT_EQ(text->GetText(&out, u"Menu Setting", u"IDS_HEART_RATE", u"BPM"), &out);
    EXPECT_EQ(out, CString(u"BPM"));
    text->Load(dir.File("English.lng"));
    text->GetText(&out, u"Menu Setting", u"IDS_HEART_RATE", u"BPM");
    EXPECT_EQ(out, CString(u"bpm"));
    text->GetText(&out, u"Report", u"Min", u"M");
    EXPECT_EQ(out, CString(u"M"));
    text->Load(dir.File("Missing.lng"));
    text->GetText(&out, u"Report", u"Hour", u"H");
    EXPECT_EQ(out, CString(u"H"));
    // Each use has an object of its own.
    IRptObject* second = CreateLanguageObject();
    EXPECT_NE(second, obj);
    second->Release();
    obj->Release();

    IRptObject* varno = CreateVarnoObject();
    ASSERT_NE(varno, nullptr);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_NE(varno->QueryInterface(RPT_IID_DOCUMENT, &none), 0);
    EXPECT_EQ(none, nullptr);
    varno->Release();
}

}  // namespace
