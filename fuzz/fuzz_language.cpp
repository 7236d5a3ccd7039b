// The language loader on any language file: load it whole, then look texts up.
#include <sys/stat.h>

#include <cstdint>

#include "config/Language.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs its lambda on the first input only, so the app directory and the
    // Language folder are in place before any file is written into it. The result of mkdir is
    // ignored, so a folder that already exists does no harm.
    static const bool ready = [] {
        SetLanguageAppDirectoryProvider([] { return CString::FromUtf8(fuzz::ScratchDir()); });
        std::string lang = fuzz::ScratchDir() + "/Language";
        mkdir(lang.c_str(), 0700);
        return true;
    }();
    (void)ready;
    fuzz::WriteFile("Language/English.lng", std::string_view(reinterpret_cast<const char*>(data), size));
    const fuzz::FreshProfileCache fresh;
    BuildLanguageList(CString::FromUtf8(fuzz::ScratchDir() + "/Language"));
    CLanguage language;
    // The name is the stem of the file written above, English.lng.
    language.SetLanguage(u"English");
    language.LoadLanguageFile();
    language.Translate(u"Global Setting", u"IDS_SYS_ERROR");
    language.Translate(u"Message Setting", u"");
    return 0;
}
