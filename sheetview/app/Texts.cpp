/*
 * Chooses one language file at start-up and answers each text lookup from it. LoadTexts keeps the
 * file's path in g_file, which the section form of Text reads and the short form reaches through
 * it. Until LoadTexts has run, g_file is empty and a lookup gives the English fallback.
 */
#include "sheetview/app/Texts.h"

#include <QFileInfo>
#include <vector>

#include "platform/Profile.h"
#include "platform/gui/Dialog.h"

namespace sheetview {

namespace {

QString g_file;

CString Cs(const QString& s) { return CString::FromUtf8(s.toStdString()); }
QString Qs(const CString& s) { return QString::fromStdString(s.ToUtf8()); }

}  // namespace

void LoadTexts(const QString& appDir) {
    std::vector<char16_t> buf(256, u'\0');
    GetPrivateProfileStringW(u"START", u"Language", u"English", buf.data(), static_cast<DWORD>(buf.size()),
                             Cs(appDir + "/Cnf.start"));
    QString language = Qs(CString(buf.data()));
    // A name with a slash would lead out of the Language folder, so it counts as no name.
    if (language.isEmpty() || language.contains('/')) language = "English";
    g_file = appDir + "/Language/" + language + ".lng";
    if (!QFileInfo(g_file).isFile()) g_file = appDir + "/Language/English.lng";
    kv::SetToolkitLanguage(kv::ToolkitLocaleOf(Cs(language)));
}

QString Text(const char* key, const char* fallback) { return Text(u"Report", key, fallback); }

QString Text(const char16_t* section, const char* key, const char* fallback) {
    if (g_file.isEmpty()) return QString::fromUtf8(fallback);
    std::vector<char16_t> buf(1024, u'\0');
    GetPrivateProfileStringW(section, Cs(QString::fromLatin1(key)), u"", buf.data(), static_cast<DWORD>(buf.size()),
                             Cs(g_file));
    // A key stored with an empty value looks the same as a missing one here: both give the
    // fallback.
    QString t = Qs(CString(buf.data()));
    t.replace("++", "\n");  // a stored "++" is a line break
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace sheetview
