// DllGlossa: language texts. A language file is INI text read with the
// program's profile engine; a text the file lacks gives the caller's default.
#include <vector>

#include "platform/Profile.h"
#include "reportfill/RptInterfaces.h"

namespace kv::glossa {

namespace {

class Text final : public IRptLanguageText {
public:
    int QueryInterface(int, void** out) override {
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeletingDestructor(unsigned) override {}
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

class LanguageObject final : public IRptObject {
public:
    int QueryInterface(int id, void** out) override {
        if (id == RPT_IID_LANGUAGE_TEXT) {
            *out = static_cast<IRptLanguageText*>(&m_text);
            return 0;
        }
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return ++m_refs; }
    int Release() override {
        const int left = --m_refs;
        if (left <= 0) delete this;
        return left;
    }
    void DeletingDestructor(unsigned flags) override {
        if (flags & 1) delete this;
        else this->~LanguageObject();
    }

private:
    Text m_text;
    int m_refs = 1;
};

}  // namespace
}  // namespace kv::glossa

extern "C" __attribute__((visibility("default"))) IRptObject* CreateLanguageObject() {
    return new kv::glossa::LanguageObject;
}
