/*
 * Runs the program from entry to exit and keeps its settings and recent-file list in an INI file.
 * AfxWinMain needs a CWinApp that already exists, because the constructor is what fills the
 * pointer AfxGetApp returns. It then calls InitInstance and, if that succeeds, Run; on both paths
 * ExitInstance writes the recent files back. The profile methods each open their own QSettings on
 * GetProfilePath(), so a path set through SetProfilePath applies from the next call on.
 */
#include "platform/gui/App.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/gui/MessageBoxes.h"
#include "platform/gui/QtText.h"

using kv::C;
using kv::Q;

namespace {
CWinApp* g_app = nullptr;

QString Key(LPCTSTR section, LPCTSTR entry) {
    // Sections and entries are stored under their own names; "/" would nest groups.
    QString s = Q(section), e = Q(entry);
    // A section "View" with the entry "a/b" becomes the key "View/a_b", so exactly one separator
    // stays in the key.
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    e.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('/') + e;
}
}  // namespace

CWinApp::CWinApp(LPCTSTR appName) {
    g_app = this;
    m_pszAppName = appName ? appName : u"Korveld";
    kv::SetAppName(m_pszAppName);
}

namespace kv {
void ReleaseDocTemplates(CWinApp* app);  // with the frames
}

CWinApp::~CWinApp() {
    kv::ReleaseDocTemplates(this);
    ReleasePrinterSelection();
    // Cleared only while it still points here, since a CWinApp constructed later takes the pointer
    // over.
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run() {
    kv::EnsureApplication();
    if (!m_pMainWnd || !m_pMainWnd->GetQWidget()) return ExitInstance();
    // The loop ends when the main widget is destroyed, not when it is merely hidden. Qt's own quit
    // on the last closed window is turned off below so that the two rules don't compete.
    QObject::connect(m_pMainWnd->GetQWidget(), &QObject::destroyed, qApp, [] { QCoreApplication::quit(); });
    qApp->setQuitOnLastWindowClosed(false);
    QApplication::exec();
    return ExitInstance();
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, info);
}

void CWinApp::SetRegistryKey(LPCTSTR key) { m_pszRegistryKey = key; }

void CWinApp::SetProfilePath(const CString& path) { m_profilePath = path; }

CString CWinApp::GetProfilePath() const {
    if (!m_profilePath.IsEmpty()) return m_profilePath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return C(base + QStringLiteral("/Korveld/profile.ini"));
}

// A null entry removes the section and a null value removes just that entry. sync() comes before
// status() so that a failed write shows in the result.
BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    QSettings s(Q(GetProfilePath()), QSettings::IniFormat);
    if (!entry) s.remove(Q(section));
    else if (!value) s.remove(Key(section, entry));
    else s.setValue(Key(section, entry), Q(value));
    s.sync();
    return s.status() == QSettings::NoError;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    QSettings s(Q(GetProfilePath()), QSettings::IniFormat);
    const QVariant v = s.value(Key(section, entry));
    return v.isValid() ? C(v.toString()) : CString(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    CString t;
    t.Format(u"%d", value);
    return WriteProfileString(section, entry, t);
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    QSettings s(Q(GetProfilePath()), QSettings::IniFormat);
    bool ok = false;
    // Read as text, so a missing or non-numeric entry fails the conversion and gives the default.
    // A negative value wraps in the UINT result: -1 comes back as 4294967295.
    const int v = s.value(Key(section, entry)).toString().trimmed().toInt(&ok);
    return static_cast<UINT>(ok ? v : defaultValue);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) {
    QSettings s(Q(GetProfilePath()), QSettings::IniFormat);
    // Stored as hexadecimal text so the file stays readable and editable.
    s.setValue(Key(section, entry), QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(bytes)).toHex()));
    s.sync();
    return s.status() == QSettings::NoError;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
    *data = nullptr;
    *bytes = 0;
    QSettings s(Q(GetProfilePath()), QSettings::IniFormat);
    const QVariant v = s.value(Key(section, entry));
    if (!v.isValid()) return FALSE;
    const QString hex = v.toString();
    // Two digits make one byte, as in "0aff" for 0A FF. The text is checked first because fromHex
    // skips characters it doesn't know instead of failing.
    if (hex.size() % 2 != 0) return FALSE;
    for (QChar ch : hex)
        if (!ch.isDigit() && !(ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f'))) return FALSE;
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    *bytes = static_cast<UINT>(raw.size());
    *data = new BYTE[raw.size() > 0 ? raw.size() : 1];
    std::copy(raw.begin(), raw.end(), *data);
    return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT maxMru) {
    m_maxMru = maxMru;
    m_recent.clear();
    for (UINT i = 1; i <= maxMru; ++i) {
        CString entry;
        entry.Format(u"File%u", i);
        CString path = GetProfileString(u"Recent File List", entry, u"");
        // Gaps close up: with only File1 and File3 stored, the list gets two entries, and the next
        // save writes them as File1 and File2.
        if (!path.IsEmpty()) m_recent.push_back(path);
    }
}

void CWinApp::AddToRecentFileList(LPCTSTR path) {
    if (m_maxMru == 0 || !path || !*path) return;
    // Copied before the erase, as path may point into an entry of m_recent.
    CString p(path);
    std::erase_if(m_recent, [&](const CString& r) { return r == p; });
    m_recent.insert(m_recent.begin(), p);
    if (m_recent.size() > m_maxMru) m_recent.resize(m_maxMru);
}

void CWinApp::SaveStdProfileSettings() {
    // Without an earlier LoadStdProfileSettings the limit is 0 and the stored list is left alone,
    // even when InitInstance fails early.
    if (m_maxMru == 0) return;
    for (UINT i = 1; i <= m_maxMru; ++i) {
        CString entry;
        entry.Format(u"File%u", i);
        if (i <= m_recent.size()) WriteProfileString(u"Recent File List", entry, m_recent[i - 1]);
        else WriteProfileString(u"Recent File List", entry, nullptr);
    }
}

int kv::AfxWinMain(int argc, char** argv) {
    // QApplication keeps a reference to this int, so it must live as long as the application
    // object.
    static int s_argc = argc;
    QApplication qtApp(s_argc, argv);
    kv::EnsureApplication();
    kv::InstallGuiMessageBoxes();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    for (int i = 1; i < argc; ++i) app->m_args.push_back(CString::FromUtf8(argv[i]));
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
