#pragma once
// The application object: start-up and shut-down hooks, the main window, the
// message-box caption and the application profile (a file of ours in the
// user's configuration folder: $XDG_CONFIG_HOME/Korveld/profile.ini, else
// ~/.config/Korveld/profile.ini) with the recent-file list.
#include <memory>
#include <vector>

#include "platform/GlobalMemory.h"
#include "platform/gui/Wnd.h"

class CDocTemplate;
class CDocument;
struct PRINTDLG;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // Runs the event loop until the main window closes; returns ExitInstance's code.
    virtual int Run();
    virtual BOOL OnIdle(LONG count) { return FALSE; }

    CWnd* m_pMainWnd = nullptr;
    const char16_t* m_pszAppName = nullptr;
    const char16_t* m_pszProfileName = nullptr;
    const char16_t* m_pszRegistryKey = nullptr;
    int m_nCmdShow = SW_SHOW;

    // The profile; sections and entries as the callers name them.
    void SetRegistryKey(LPCTSTR key);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes);
    // A copy of the stored bytes in *data (new[]; the caller delete[]s it); FALSE when absent.
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes);
    CString GetProfilePath() const;
    // Profile file used instead of the user's (tests).
    void SetProfilePath(const CString& path);

    // Recent files: "Recent File List", "File1".."FileN".
    void LoadStdProfileSettings(UINT maxMru = 4);
    virtual void AddToRecentFileList(LPCTSTR path);
    std::vector<CString> GetRecentFiles() const { return m_recent; }

    void SaveStdProfileSettings();

    // The single-document shell (defined with the frames).
    void AddDocTemplate(CDocTemplate* tmpl);  // the application owns it
    virtual void OnFileNew();
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    void ParseCommandLine(class CCommandLineInfo& info);
    BOOL ProcessShellCommand(class CCommandLineInfo& info);
    // Program arguments after the program name (set by the program's entry).
    std::vector<CString> m_args;

    // The printer selection that printing and print preview use. The
    // application owns its blocks; a new selection frees the old ones once.
    void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld = TRUE);
    // The selection (the default printer's settings when none was made yet);
    // FALSE without any printer. The blocks stay the application's.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pd);
    // The framework's print setup (57606).
    void OnFilePrintSetup();
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    HICON LoadIcon(UINT) const { return nullptr; }

private:
    void ReleasePrinterSelection();
    std::vector<CString> m_recent;
    UINT m_maxMru = 0;
    CString m_profilePath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Cursor shapes for SetCursor (Qt::CursorShape + 1).
#define IDC_ARROW 1
#define IDC_IBEAM 5
#define IDC_WAIT 4
#define IDC_CROSS 3
#define IDC_HAND 14
#define IDC_SIZEWE 7
#define IDC_SIZENS 6

// What the command line asks for: a file name opens it, nothing makes a new document.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing } m_nShellCommand = FileNew;
    CString m_strFileName;
};

namespace kv {
// The program's entry: makes the Qt application, runs InitInstance and the event loop.
int AfxWinMain(int argc, char** argv);
}
