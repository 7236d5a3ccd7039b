// DllGlossa: language texts. A language file is INI text read with the
// program's profile engine; a text the file lacks gives the caller's default.
#include <vector>

#include "platform/Profile.h"
#include "reportfill/RptInterfaces.h"
#include "sheetview/lib/RptObjects.h"

namespace kv::glossa {

namespace {

class Text final : public kv::rpt::Inner<IRptLanguageText> {
public:
    int Load(CString path) override {
        m_path = path;
        return 0;
    }
    CString* GetText(CString* out, CString section, CString key, CString def) override {
        if (m_path.IsEmpty()) {
            *out = def;
            return out;
        }
        std::vector<char16_t> buf(4096);
        const DWORD n = GetPrivateProfileStringW(section.GetString(), key.GetString(), def.GetString(), buf.data(),
                                                 static_cast<DWORD>(buf.size()), m_path.GetString());
        *out = CString(buf.data(), static_cast<int>(n));
        return out;
    }

private:
    CString m_path;
};

class LanguageObject final : public kv::rpt::Counted<LanguageObject> {
public:
    void* Offer(int id) { return id == RPT_IID_LANGUAGE_TEXT ? static_cast<IRptLanguageText*>(&m_text) : nullptr; }

private:
    Text m_text;
};

}  // namespace
}  // namespace kv::glossa

extern "C" __attribute__((visibility("default"))) IRptObject* CreateLanguageObject() {
    return new kv::glossa::LanguageObject;
}
