// DllPathwy: the report program's folders. The base folder is the folder of
// the running program (the application folder, where Sheetview lives beside
// KvdStart, Cnf.start and the templates) unless the host set another.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "reportfill/RptInterfaces.h"
#include "sheetview/lib/RptObjects.h"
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

class Folder final : public kv::rpt::Inner<IRptFolder> {
public:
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

class FolderObject final : public kv::rpt::Counted<FolderObject> {
public:
    void* Offer(int id) { return id == RPT_IID_FOLDER ? static_cast<IRptFolder*>(&m_folder) : nullptr; }

private:
    Folder m_folder;
};

}  // namespace
}  // namespace kv::pathwy

namespace kv::rpt {
void SetBaseFolder(const QString& folder) { kv::pathwy::g_base = folder; }
}  // namespace kv::rpt

extern "C" __attribute__((visibility("default"))) IRptObject* CreatePathwyObject() {
    return new kv::pathwy::FolderObject;
}
