#pragma once
// Dialogs from templates, data exchange, property sheets and the file dialog.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
    ~CDialog() override;

    // Runs the dialog modally (through the test driver when one is installed).
    virtual INT_PTR DoModal();
    // Modeless: creates the dialog's window (shown when its template says so).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx) {}
    // Controls <-> members; FALSE (dialog stays as it is) when a check refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void GotoDlgCtrl(CWnd* ctl);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    bool IsEnded() const { return m_bEnded; }
    int GetModalResult() const { return m_nModalResult; }
    // Sizes of a dialog unit of this dialog's font, in pixels (x per 4, y per 8 units).
    void MapDialogRect(LPRECT r) const;

    // Builds the window and its controls (for DoModal, Create and the driver).
    BOOL BuildWindow(QWidget* parentWidget, bool asChild);
    // Sends WM_INITDIALOG (OnInitDialog) once the window is built.
    void InitDialogNow();

protected:
    BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
    void OnClose() override { OnCancel(); }
    QWidget* CreateWidget(QWidget* parent) override;
    BOOL PreTranslateMessage(MSG* msg) override { return FALSE; }
    // Pages and sheets place extra widgets around the template's controls.
    virtual void OnWindowBuilt() {}
    INT_PTR RunModalLoop();

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    bool m_bEnded = false;
    int m_nModalResult = -1;
    bool m_bInLoop = false;
    bool m_bAsChild = false;
    std::vector<std::unique_ptr<CWnd>> m_controls;  // the controls' own objects

    DECLARE_MESSAGE_MAP()
};

// ---- data exchange ----------------------------------------------------------------
class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dlg) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // Refuses the exchange: focus goes back to the last control.
    [[noreturn]] void Fail();
};

namespace kv {
struct DataExchangeFailure {};
// Framework texts of the refusal messages ("AFX_IDP_PARSE_INT",
// "AFX_IDP_PARSE_INT_RANGE", "AFX_IDP_PARSE_UINT", "AFX_IDP_PARSE_REAL",
// "AFX_IDP_PARSE_REAL_RANGE", "AFX_IDP_PARSE_STRING_SIZE"); %1 and %2 are the
// limits. The application points this at its language table; an empty answer
// keeps the built-in English text.
void SetFrameworkTextLookup(std::function<CString(const CString& key)> lookup);
// The lookup's text for a key, or an empty text when there is none.
CString LookupFrameworkText(const CString& key);
// The toolkit's own texts (file dialogs, edit menus) in a language given as a
// locale name such as "zh_TW"; an empty name or one without a catalogue
// leaves them in English.
void SetToolkitLanguage(const CString& locale);
// The locale of the toolkit's texts for one of the program's language names:
// "zh_CN" for "Chinese(Simplified)", "zh_TW" for "Chinese(Traditional,Taiwan)"
// (in any letter case), empty (English) for the rest.
CString ToolkitLocaleOf(const CString& languageName);
CString FrameworkText(const CString& key, const CString& arg1 = CString(), const CString& arg2 = CString());
}  // namespace kv

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal);

// ---- property sheets ------------------------------------------------------------
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr UINT ID_APPLY_NOW = 0x3021;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    CPropertyPage() = default;
    explicit CPropertyPage(UINT templateId, UINT captionId = 0) : CDialog(templateId, nullptr) {}
    // Activation: OnSetActive when shown; OnKillActive when left (FALSE keeps it).
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // The sheet's OK: FALSE keeps the sheet open on this page.
    virtual BOOL OnApply() { OnOK(); return TRUE; }
    void OnOK() override {}
    void OnCancel() override {}
    virtual void OnReset() { OnCancel(); }
    void SetModified(BOOL changed = TRUE) { m_bModified = changed != 0; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetCaption() const;

    struct PageHeader {
        DWORD dwFlags = 0;
        const char16_t* pszTitle = nullptr;
    } m_psp;

protected:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bModified = false;
};

class CPropertySheet : public CDialog {
public:
    CPropertySheet() = default;
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageIndex(CPropertyPage* page) const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR title, UINT style = 0);
    BOOL PressButton(int button);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // The sheet's OK: the active page lets go, then every created page's
    // OnApply in page order; any refusal keeps the sheet open on that page.
    void OnOK() override;
    void OnCancel() override;

    struct SheetHeader {
        DWORD dwFlags = 0;
        UINT nStartPage = 0;
        const char16_t* pszCaption = nullptr;
    } m_psh;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWindowBuilt() override;
    BOOL CreatePage(int index);
    void FitPage(CPropertyPage* page);

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    int m_active = -1;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::vector<std::unique_ptr<CButton>> m_buttons;
    bool m_switching = false;

    DECLARE_MESSAGE_MAP()
};

// ---- file dialog -----------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000;

// Open and save dialog; DoModal may be called from any thread (the dialog runs
// on the UI thread while the caller waits).
class CFileDialog {
public:
    CFileDialog(BOOL open, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr, DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    bool IsOpenDialog() const { return m_bOpen; }
    CString GetDefExt() const { return m_defExt; }
    CString GetInitialName() const { return m_initial; }
    CString GetFilter() const { return m_filter; }
    // The test driver's answer.
    void SetPathName(const CString& path) { m_path = path; }

    struct {
        DWORD Flags = 0;
        const char16_t* lpstrInitialDir = nullptr;
        const char16_t* lpstrTitle = nullptr;
    } m_ofn;

private:
    BOOL m_bOpen;
    CString m_defExt, m_initial, m_filter, m_path;
};
