#pragma once
// Where every dialog test starts: the R4 program's application folder in
// English. A scratch folder with the built Language/ linked, the
// configuration loaded from it and the language read; all put back, and the
// folder removed, at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gui/Wnd.h"
#include "tests/support/KvTestSupport.h"

class EnglishR4Test : public ::testing::Test {
protected:
    // Call with ASSERT_NO_FATAL_FAILURE from SetUp; tag names the folder.
    void StartApp(const char* tag) {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir(tag);
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, "Language");
        std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=English\n";
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        g_pConfig = CreateConfigManager(MODEL_R4);
        ASSERT_TRUE(g_pConfig->LoadConfig());
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
    }
    void TearDown() override {
        delete g_pConfig;
        g_pConfig = nullptr;
        SetAppDirectoryOverride(CString());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
};
