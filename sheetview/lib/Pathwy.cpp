// DllPathwy: the report program's folders. The base folder is the folder of
// the running program (the application folder, where Sheetview lives beside
// KvdStart, Cnf.start and the templates) unless the host set another.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "reportfill/RptInterfaces.h"
#include "sheetview/SheetApi.h"

namespace kv::pathwy {

namespace {

QString g_base;

QString ToQ(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }
CString FromQ(const QString& s) { return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size())); }

QString ProgramFolder() {
    // No application object is needed: the program's own file names its folder.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

class Folder final : public IRptFolder {
public:
    int QueryInterface(int, void** out) override {
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeletingDestructor(unsigned) override {}
    int CreateFolder(CString path) override {
        const QString p = ToQ(path);
        if (p.isEmpty()) return 1;
        return QDir().mkpath(p) ? 0 : 1;
    }
    CString* GetBaseFolder(CString* out) override {
        QString base = g_base.isEmpty() ? ProgramFolder() : g_base;
        while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
        *out = FromQ(base);
        return out;
    }
};

class FolderObject final : public IRptObject {
public:
    int QueryInterface(int id, void** out) override {
        if (id == RPT_IID_FOLDER) {
            *out = static_cast<IRptFolder*>(&m_folder);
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
        else this->~FolderObject();
    }

private:
    Folder m_folder;
    int m_refs = 1;
};

}  // namespace
}  // namespace kv::pathwy

namespace kv::rpt {
void SetBaseFolder(const QString& folder) { kv::pathwy::g_base = folder; }
}  // namespace kv::rpt

extern "C" __attribute__((visibility("default"))) IRptObject* CreatePathwyObject() {
    return new kv::pathwy::FolderObject;
}
