// Stand-in of the language-text library: reads language files with the
// program's own profile engine.
#include <vector>

#include "platform/Profile.h"
#include "reportfill/fakes/StandinControl.h"

namespace standin {

// Serves language texts out of profile files and records the traffic in one process-wide state.
// CreateLanguageObject hands out a LanguageObject, whose QueryInterface yields the Text embedded
// in it. Load stores a path there, and GetText then looks its keys up in the file stored last.
GlossaState& Glossa() {
    static GlossaState s;
    return s;
}

namespace {

class Text : public IRptLanguageText {
public:
    int QueryInterface(int, void** out) override { *out = nullptr; return 1; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeletingDestructor(unsigned) override {}
    int Load(CString path) override {
        Glossa().loaded.push_back(path);
        m_path = path;
        return 0;
    }
    CString* GetText(CString* out, CString section, CString key, CString def) override {
        // The buffer bounds a text at 4096 characters; the returned count n, not a search for the
        // terminator, sets the length of the result.
        std::vector<char16_t> buf(4096);
        DWORD n = GetPrivateProfileStringW(section.GetString(), key.GetString(), def.GetString(), buf.data(),
                                           static_cast<DWORD>(buf.size()), m_path.GetString());
        *out = CString(buf.data(), static_cast<int>(n));
        Glossa().lookups.emplace_back(section, key, *out);
        return out;
    }

private:
    CString m_path;
};

class LanguageObject final : public IRptObject {
public:
    LanguageObject() { ++Glossa().created; }
    int QueryInterface(int id, void** out) override {
        // The pointer leads into this object, so it is valid only until LanguageObject::Release;
        // Text's own Release frees nothing.
        if (id == RPT_IID_LANGUAGE_TEXT) { *out = &m_text; return 0; }
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    int Release() override { DeletingDestructor(1); return 0; }
    void DeletingDestructor(unsigned flags) override {
        ++Glossa().released;
        if (flags & 1) delete this;
    }

private:
    Text m_text;
};

}  // namespace
}  // namespace standin

extern "C" IRptObject* CreateLanguageObject() { return new standin::LanguageObject; }
