#include "platform/gui/Dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <QDialog>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QAbstractButton>
#include <QLabel>
#include <cmath>
#include <mutex>

#include "platform/gui/MessageBoxes.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/QtText.h"

using kv::C;
using kv::Q;

namespace {

// The Qt side of a dialog: its keys and close box become the dialog's commands.
class DialogWidget : public QDialog {
public:
    using QDialog::QDialog;
    void Finish(int r) {
        m_finishing = true;
        QDialog::done(r);
        m_finishing = false;
    }
    void done(int r) override {
        if (m_finishing) QDialog::done(r);
        else Route(IDCANCEL);
    }
    void accept() override { Route(IDOK); }
    void reject() override { Route(IDCANCEL); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            for (QPushButton* b : findChildren<QPushButton*>())
                if (b->isDefault() && b->isEnabled() && b->isVisible()) { b->click(); return; }
            Route(IDOK);
            return;
        }
        if (e->key() == Qt::Key_Escape) { Route(IDCANCEL); return; }
        QDialog::keyPressEvent(e);
    }

private:
    void Route(int id) {
        CWnd* c = kv::WndFromWidget(this);
        if (!c) return;
        CWnd* button = c->GetDlgItem(id);
        c->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button ? reinterpret_cast<LPARAM>(button->m_hWnd) : 0);
    }
    bool m_finishing = false;
};

std::mutex g_textMutex;
std::function<CString(const CString&)> g_textLookup;

CSize DialogBaseUnits() {
    kv::EnsureApplication();
    QFontMetrics fm(QApplication::font());
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((w / 26 + 1) / 2, fm.height());
}

}  // namespace

// ---- CDialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::~CDialog() {
    if (GetQWidget() && m_ownsWidget) DestroyWindow();
}

QWidget* CDialog::CreateWidget(QWidget* parent) {
    if (m_bAsChild) return new QWidget(parent);
    auto* d = new DialogWidget(parent);
    d->setModal(true);
    d->setSizeGripEnabled(false);
    return d;
}

void CDialog::MapDialogRect(LPRECT r) const {
    const CSize base = DialogBaseUnits();
    r->left = r->left * base.cx / 4;
    r->right = r->right * base.cx / 4;
    r->top = r->top * base.cy / 8;
    r->bottom = r->bottom * base.cy / 8;
}

BOOL CDialog::BuildWindow(QWidget* parentWidget, bool asChild) {
    const kv::DialogTemplate* t = m_nIDTemplate ? kv::FindDialogTemplate(m_nIDTemplate) : nullptr;
    if (m_nIDTemplate && !t) return FALSE;
    m_bAsChild = asChild;
    m_controls.clear();
    CRect client(0, 0, t ? t->cx : 0, t ? t->cy : 0);
    MapDialogRect(client);
    const CString caption = t ? CString::FromUtf8(t->caption ? t->caption : "") : CString();
    const DWORD style = (t ? t->style : 0) | (asChild ? WS_CHILD : WS_POPUP | WS_CAPTION | WS_SYSMENU);
    if (!CreateIn(parentWidget, nullptr, style & ~WS_VISIBLE, client, 0)) return FALSE;
    if (!asChild) SetWindowText(caption);
    else GetQWidget()->setProperty("kv_text", kv::Q(caption));
    if (t) {
        for (const kv::ControlTemplate& ct : t->controls) {
            CRect r(ct.x, ct.y, ct.x + ct.cx, ct.y + ct.cy);
            MapDialogRect(r);
            auto c = kv::CreateControl(ct, GetQWidget(), CString::FromUtf8(ct.text ? ct.text : ""), r);
            if (c) m_controls.push_back(std::move(c));
        }
        GetQWidget()->resize(client.Width(), client.Height());
    }
    OnWindowBuilt();
    // A dialog opens over the window that opened it.
    if (!asChild) kv::CentreOverOwner(GetQWidget());
    return TRUE;
}

namespace {

// How much wider the dialog must become for every control's text to fit in
// its own font (language texts, CJK among them, may be wider than the
// fallback texts the template was laid out for).
double WidthFactor(QWidget* dialog) {
    double factor = 1.0;
    for (QWidget* c : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden() && c->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        QString text;
        int extra = 0;
        bool wraps = false;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            text = b->text();
            extra = qobject_cast<QPushButton*>(c) ? 10 : 22;  // frame, or the check mark
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            if (!l->pixmap().isNull()) continue;
            text = l->text();
            wraps = l->wordWrap();
        } else {
            continue;
        }
        text.remove(QLatin1Char('&'));
        if (text.isEmpty() || c->width() <= 0) continue;
        const QFontMetrics fm(c->font());
        if (wraps && c->height() >= 2 * fm.height()) {
            // A wrapping label fits when its lines fit its height.
            const QRect need = fm.boundingRect(QRect(0, 0, c->width(), 100000), Qt::TextWordWrap, text);
            if (need.height() <= c->height()) continue;
            factor = std::max(factor, static_cast<double>(need.height()) / c->height());
            continue;
        }
        // A label's text wraps a little before its advance reaches the width.
        const int need = fm.horizontalAdvance(text) + extra + (qobject_cast<QLabel*>(c) ? 3 : 0);
        if (need > c->width()) factor = std::max(factor, static_cast<double>(need) / c->width());
    }
    return std::min(factor, 2.0);
}

void WidenDialog(QWidget* dialog) {
    const double f = WidthFactor(dialog);
    if (f <= 1.0) return;
    for (QWidget* c : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = c->geometry();
        const int left = static_cast<int>(std::lround(g.left() * f));
        const int right = static_cast<int>(std::lround((g.left() + g.width()) * f));
        c->setGeometry(left, g.top(), right - left, g.height());
    }
    dialog->resize(static_cast<int>(std::lround(dialog->width() * f)), dialog->height());
}

}  // namespace

void CDialog::InitDialogNow() {
    QWidget* w = GetQWidget();
    const QPoint placed = w ? w->pos() : QPoint();
    SendMessage(WM_INITDIALOG, 0, 0);
    w = GetQWidget();
    if (!w || m_bAsChild) return;
    // After OnInitDialog the controls hold their language texts.
    if (!dynamic_cast<CPropertySheet*>(this)) WidenDialog(w);
    // Centred again for its final size, unless OnInitDialog placed it itself.
    if (w->pos() == placed) kv::CentreOverOwner(w);
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
    if (msg == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, w, l, result);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    try {
        DoDataExchange(&dx);
    } catch (const kv::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_bEnded = true;
    if (m_bInLoop) {
        if (auto* d = dynamic_cast<DialogWidget*>(GetQWidget())) d->Finish(result);
    } else if (!m_bAsChild && GetQWidget() && !kv::ModalDriver::Current()) {
        GetQWidget()->hide();  // a modeless dialog
    }
}

INT_PTR CDialog::RunModalLoop() {
    auto* d = dynamic_cast<DialogWidget*>(GetQWidget());
    if (!d) return -1;
    m_bInLoop = true;
    d->exec();
    m_bInLoop = false;
    return m_nModalResult;
}

INT_PTR CDialog::DoModal() {
    kv::EnsureApplication();
    if (!kv::IsUiThread()) {
        INT_PTR r = -1;
        kv::RunOnUiThread([&] { r = DoModal(); });
        return r;
    }
    m_bEnded = false;
    m_nModalResult = -1;
    QWidget* parent = m_pParentWnd ? m_pParentWnd->GetQWidget() : nullptr;
    if (!parent) if (CWnd* main = AfxGetMainWnd()) parent = main->GetQWidget();
    if (parent) parent = parent->window();
    if (!BuildWindow(parent, false)) return -1;
    INT_PTR r;
    if (kv::ModalDriver* driver = kv::ModalDriver::Current()) {
        r = driver->RunModal(*this, dynamic_cast<CPropertySheet*>(this) != nullptr);
    } else if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Headless without a driver nobody could answer: say so instead of hanging.
        std::fprintf(stderr, "modal dialog %u \"%s\" shown headless without a test driver\n", m_nIDTemplate, GetWindowText().ToUtf8().c_str());
        r = IDCANCEL;
    } else {
        InitDialogNow();
        r = m_bEnded ? m_nModalResult : RunModalLoop();
    }
    DestroyWindow();
    m_controls.clear();
    return r;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    m_bEnded = false;
    QWidget* pw = parent ? parent->GetQWidget() : nullptr;
    if (!BuildWindow(pw ? pw->window() : nullptr, false)) return FALSE;
    if (auto* d = dynamic_cast<QDialog*>(GetQWidget())) d->setModal(false);
    InitDialogNow();
    const kv::DialogTemplate* t = kv::FindDialogTemplate(templateId);
    if (t && (t->style & WS_VISIBLE) && !kv::ModalDriver::Current()) GetQWidget()->show();
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* ctl) {
    if (ctl) ctl->SetFocus();
}

// ---- data exchange ---------------------------------------------------------------

void kv::SetFrameworkTextLookup(std::function<CString(const CString&)> lookup) {
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_textLookup = std::move(lookup);
}

CString kv::LookupFrameworkText(const CString& key) {
    std::lock_guard<std::mutex> lock(g_textMutex);
    return g_textLookup ? g_textLookup(key) : CString();
}

CString kv::ToolkitLocaleOf(const CString& languageName) {
    if (languageName.CompareNoCase(u"Chinese(Simplified)") == 0) return u"zh_CN";
    if (languageName.CompareNoCase(u"Chinese(Traditional,Taiwan)") == 0) return u"zh_TW";
    return CString();
}

void kv::SetToolkitLanguage(const CString& locale) {
    kv::EnsureApplication();
    static QTranslator* current = nullptr;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    if (locale.IsEmpty()) return;
    auto* t = new QTranslator;
    if (t->load(QStringLiteral("qtbase_") + Q(locale), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        current = t;
    } else {
        delete t;
    }
}

CString kv::FrameworkText(const CString& key, const CString& a1, const CString& a2) {
    CString text;
    {
        std::lock_guard<std::mutex> lock(g_textMutex);
        if (g_textLookup) text = g_textLookup(key);
    }
    if (text.IsEmpty()) {
        if (key == u"AFX_IDP_PARSE_INT") text = u"Please enter an integer.";
        else if (key == u"AFX_IDP_PARSE_UINT") text = u"Please enter a positive integer.";
        else if (key == u"AFX_IDP_PARSE_REAL") text = u"Please enter a number.";
        else if (key == u"AFX_IDP_PARSE_INT_RANGE") text = u"Please enter an integer between %1 and %2.";
        else if (key == u"AFX_IDP_PARSE_REAL_RANGE") text = u"Please enter a number between %1 and %2.";
        else if (key == u"AFX_IDP_PARSE_STRING_SIZE") text = u"Please enter no more than %1 characters.";
        else text = key;
    }
    text.Replace(u"%1", a1);
    text.Replace(u"%2", a2);
    return text;
}

CWnd* CDataExchange::PrepareCtrl(int id) {
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
    CWnd* c = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return c;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_pDlgWnd) {
        if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            c->SetFocus();
            if (m_bEditLastControl) if (auto* e = dynamic_cast<CEdit*>(c)) e->SetSel(0, -1);
        }
    }
    throw kv::DataExchangeFailure{};
}

namespace {
void Refuse(CDataExchange* dx, const CString& text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

template <class T>
void TextInteger(CDataExchange* dx, int id, T& value, bool isSigned) {
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c) return;
    if (!dx->m_bSaveAndValidate) {
        CString s;
        if (isSigned) s.Format(u"%lld", static_cast<long long>(value));
        else s.Format(u"%llu", static_cast<unsigned long long>(value));
        c->SetWindowText(s);
        return;
    }
    bool ok = false;
    const QString text = Q(c->GetWindowText()).trimmed();
    const long long v = text.toLongLong(&ok);
    if (!ok || (!isSigned && v < 0) || v < static_cast<long long>(std::numeric_limits<T>::min()) || v > static_cast<long long>(std::numeric_limits<T>::max()))
        Refuse(dx, kv::FrameworkText(isSigned ? u"AFX_IDP_PARSE_INT" : u"AFX_IDP_PARSE_UINT"));
    value = static_cast<T>(v);
}

template <class T>
void TextReal(CDataExchange* dx, int id, T& value) {
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c) return;
    if (!dx->m_bSaveAndValidate) {
        CString s;
        s.Format(u"%.*g", std::is_same_v<T, float> ? 7 : 15, static_cast<double>(value));
        c->SetWindowText(s);
        return;
    }
    bool ok = false;
    const double v = Q(c->GetWindowText()).trimmed().toDouble(&ok);
    if (!ok) Refuse(dx, kv::FrameworkText(u"AFX_IDP_PARSE_REAL"));
    value = static_cast<T>(v);
}

CString Num(long long v) {
    CString s;
    s.Format(u"%lld", v);
    return s;
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c) return;
    if (dx->m_bSaveAndValidate) value = c->GetWindowText();
    else c->SetWindowText(value);
}
void DDX_Text(CDataExchange* dx, int id, int& value) { TextInteger(dx, id, value, true); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { TextInteger(dx, id, value, false); }
void DDX_Text(CDataExchange* dx, int id, long& value) { TextInteger(dx, id, value, true); }
void DDX_Text(CDataExchange* dx, int id, short& value) { TextInteger(dx, id, value, true); }
void DDX_Text(CDataExchange* dx, int id, BYTE& value) { TextInteger(dx, id, value, false); }
void DDX_Text(CDataExchange* dx, int id, double& value) { TextReal(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, float& value) { TextReal(dx, id, value); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
    auto* b = dynamic_cast<CButton*>(dx->PrepareCtrl(id));
    if (!b) return;
    if (dx->m_bSaveAndValidate) value = b->GetCheck();
    else b->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    CWnd* first = dx->PrepareCtrl(id);
    if (!first || !first->GetQWidget() || !first->GetQWidget()->parentWidget()) return;
    // The group: this radio button and the following ones up to the next WS_GROUP.
    const auto kids = first->GetQWidget()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int i = static_cast<int>(kids.indexOf(first->GetQWidget()));
    std::vector<CButton*> group;
    for (int k = i; k < kids.size(); ++k) {
        if (k > i && (kids[k]->property("kv_style").toULongLong() & WS_GROUP)) break;
        auto* b = dynamic_cast<CButton*>(kv::WndFromWidget(kids[k]));
        const DWORD type = static_cast<DWORD>(kids[k]->property("kv_style").toULongLong()) & BS_TYPEMASK;
        if (b && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) group.push_back(b);
    }
    if (dx->m_bSaveAndValidate) {
        value = -1;
        for (size_t k = 0; k < group.size(); ++k)
            if (group[k]->GetCheck()) { value = static_cast<int>(k); break; }
    } else {
        for (size_t k = 0; k < group.size(); ++k) group[k]->SetCheck(static_cast<int>(k) == value ? 1 : 0);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;
    if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd)) dx->Fail();
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    auto* c = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
    if (!c) return;
    if (dx->m_bSaveAndValidate) index = c->GetCurSel();
    else c->SetCurSel(index);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (dx->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars) Refuse(dx, kv::FrameworkText(u"AFX_IDP_PARSE_STRING_SIZE", Num(maxChars)));
    } else if (auto* e = dynamic_cast<CEdit*>(dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl))) {
        e->LimitText(maxChars);
    } else if (auto* c = dynamic_cast<CComboBox*>(dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl))) {
        c->LimitText(maxChars);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
    if (dx->m_bSaveAndValidate && (value < minVal || value > maxVal))
        Refuse(dx, kv::FrameworkText(u"AFX_IDP_PARSE_INT_RANGE", Num(minVal), Num(maxVal)));
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal) {
    if (dx->m_bSaveAndValidate && (value < minVal || value > maxVal))
        Refuse(dx, kv::FrameworkText(u"AFX_IDP_PARSE_INT_RANGE", Num(minVal), Num(maxVal)));
}

// ---- property sheets -------------------------------------------------------------

CString CPropertyPage::GetCaption() const {
    if (m_psp.pszTitle) return CString(m_psp.pszTitle);
    const kv::DialogTemplate* t = kv::FindDialogTemplate(m_nIDTemplate);
    return t && t->caption ? CString::FromUtf8(t->caption) : CString();
}

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage) : m_strCaption(caption) {
    m_pParentWnd = parent;
    m_psh.nStartPage = selectPage;
}

CPropertySheet::CPropertySheet(UINT, CWnd* parent, UINT selectPage) {
    m_pParentWnd = parent;
    m_psh.nStartPage = selectPage;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (GetQWidget()) {
        if (auto* bar = m_tabs ? qobject_cast<QTabBar*>(m_tabs->GetQWidget()) : nullptr) bar->addTab(Q(page->GetCaption()));
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

int CPropertySheet::GetActiveIndex() const {
    return GetQWidget() ? m_active : static_cast<int>(m_psh.nStartPage);
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page) return i;
    return -1;
}

CTabCtrl* CPropertySheet::GetTabControl() const { return m_tabs.get(); }

void CPropertySheet::SetTitle(LPCTSTR title, UINT) {
    m_strCaption = title;
    if (GetQWidget()) SetWindowText(title);
}

QWidget* CPropertySheet::CreateWidget(QWidget* parent) {
    auto* d = new DialogWidget(parent);
    d->setModal(true);
    return d;
}

namespace {
constexpr int kTabHeight = 28;
constexpr int kMargin = 7;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 80;
}  // namespace

void CPropertySheet::OnWindowBuilt() {
    QWidget* w = GetQWidget();
    SetWindowText(m_strCaption);
    // The sheet's size: the largest page template.
    int pw = 200, ph = 120;
    for (CPropertyPage* p : m_pages) {
        if (const kv::DialogTemplate* t = kv::FindDialogTemplate(p->GetTemplateId())) {
            CRect r(0, 0, t->cx, t->cy);
            MapDialogRect(r);
            pw = std::max(pw, r.Width());
            ph = std::max(ph, r.Height());
        }
    }
    m_tabs = std::make_unique<CTabCtrl>();
    auto* bar = new QTabBar(w);
    bar->setGeometry(kMargin, kMargin, pw, kTabHeight);
    m_tabs->AttachWidget(bar, 0x3020, WS_CHILD | WS_VISIBLE);
    for (CPropertyPage* p : m_pages) bar->addTab(Q(p->GetCaption()));
    QObject::connect(bar, &QTabBar::currentChanged, w, [this](int index) {
        if (m_switching) return;
        SetActivePage(index);
    });
    const int by = kMargin + kTabHeight + ph + kMargin;
    struct B { int id; const char16_t* text; bool visible; };
    const B buttons[] = {{IDOK, u"OK", true}, {IDCANCEL, u"Cancel", true}, {static_cast<int>(ID_APPLY_NOW), u"Apply", !(m_psh.dwFlags & PSH_NOAPPLYNOW)}};
    int x = kMargin + pw;
    m_buttons.clear();
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        if (!it->visible) continue;
        x -= kButtonWidth;
        auto b = std::make_unique<CButton>();
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (it->id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b->CreateIn(w, it->text, style, CRect(x, by, x + kButtonWidth, by + kButtonHeight), static_cast<UINT>(it->id));
        m_buttons.push_back(std::move(b));
        x -= kMargin;
    }
    w->resize(pw + 2 * kMargin, by + kButtonHeight + kMargin);
    m_active = -1;
}

BOOL CPropertySheet::CreatePage(int index) {
    CPropertyPage* p = GetPage(index);
    if (!p) return FALSE;
    if (p->GetSafeHwnd()) return TRUE;
    p->m_pSheet = this;
    if (!p->BuildWindow(GetQWidget(), true)) return FALSE;
    p->GetQWidget()->move(kMargin, kMargin + kTabHeight);
    p->InitDialogNow();
    FitPage(p);
    return TRUE;
}

void CPropertySheet::FitPage(CPropertyPage* page) {
    // A page's language texts may be wider than its template's: the page
    // widens as a dialog does, and the sheet with it.
    QWidget* pw = page->GetQWidget();
    QWidget* w = GetQWidget();
    auto* bar = m_tabs ? m_tabs->GetQWidget() : nullptr;
    if (!pw || !w || !bar) return;
    WidenDialog(pw);
    const int grow = pw->width() - bar->width();
    if (grow <= 0) return;
    bar->resize(bar->width() + grow, bar->height());
    for (auto& b : m_buttons)
        if (QWidget* bw = b->GetQWidget()) bw->move(bw->x() + grow, bw->y());
    w->resize(w->width() + grow, w->height());
    if (!w->isVisible()) kv::CentreOverOwner(w);
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (!GetQWidget()) {
        if (index < 0 || index >= GetPageCount()) return FALSE;
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index < 0 || index >= GetPageCount()) return FALSE;
    auto* bar = m_tabs ? qobject_cast<QTabBar*>(m_tabs->GetQWidget()) : nullptr;
    if (index == m_active) return TRUE;
    if (CPropertyPage* old = GetPage(m_active)) {
        if (!old->OnKillActive()) {
            m_switching = true;
            if (bar) bar->setCurrentIndex(m_active);
            m_switching = false;
            return FALSE;
        }
        old->ShowWindow(SW_HIDE);
    }
    if (!CreatePage(index)) return FALSE;
    m_active = index;
    m_switching = true;
    if (bar) bar->setCurrentIndex(index);
    m_switching = false;
    CPropertyPage* p = GetPage(index);
    p->ShowWindow(SW_SHOW);
    p->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    int start = static_cast<int>(m_psh.nStartPage);
    if (start < 0 || start >= GetPageCount()) start = 0;
    SetActivePage(start);
    return TRUE;
}

BOOL CPropertySheet::PressButton(int button) {
    CWnd* b = GetDlgItem(button);
    SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), b ? reinterpret_cast<LPARAM>(b->m_hWnd) : 0);
    return TRUE;
}

void CPropertySheet::OnOK() {
    if (CPropertyPage* active = GetActivePage(); active && active->GetSafeHwnd() && !active->OnKillActive()) return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = GetPage(i);
        if (!p->GetSafeHwnd()) continue;
        if (!p->OnApply()) {
            SetActivePage(i);
            return;
        }
    }
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd()) p->OnReset();
    EndDialog(IDCANCEL);
}

INT_PTR CPropertySheet::DoModal() {
    const INT_PTR r = CDialog::DoModal();
    for (CPropertyPage* p : m_pages) {
        p->m_controls.clear();
        p->m_bEnded = false;
    }
    m_tabs.reset();
    m_buttons.clear();
    m_active = -1;
    return r;
}

// ---- CFileDialog -------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL open, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*)
    : m_bOpen(open), m_defExt(defExt), m_initial(fileName), m_filter(filter) {
    m_ofn.Flags = flags;
    m_path = m_initial;
}

INT_PTR CFileDialog::DoModal() {
    INT_PTR result = IDCANCEL;
    kv::RunOnUiThread([&] {
        if (kv::ModalDriver* d = kv::ModalDriver::Current()) {
            result = d->AnswerFileDialog(*this);
            return;
        }
        kv::EnsureApplication();
        // "Text (*.txt)|*.txt|All (*.*)|*.*||" becomes Qt's ";;" list.
        QStringList parts = Q(m_filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QStringList filters;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString pat = parts[i + 1];
            pat.replace(QLatin1Char(';'), QLatin1Char(' ')).replace(QStringLiteral("*.*"), QStringLiteral("*"));
            filters << parts[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + pat + QLatin1Char(')');
        }
        QFileDialog dlg(nullptr, m_ofn.lpstrTitle ? Q(m_ofn.lpstrTitle) : QString(),
                        m_ofn.lpstrInitialDir ? Q(m_ofn.lpstrInitialDir) : QString(), filters.join(QStringLiteral(";;")));
        dlg.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(m_bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!m_defExt.IsEmpty()) dlg.setDefaultSuffix(Q(m_defExt));
        if (!m_initial.IsEmpty()) dlg.selectFile(Q(m_initial));
        if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            m_path = C(dlg.selectedFiles().front());
            result = IDOK;
        }
    });
    return result;
}

CString CFileDialog::GetFileName() const {
    const int i = m_path.ReverseFind(u'/');
    return i < 0 ? m_path : m_path.Mid(i + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int i = name.ReverseFind(u'.');
    return i < 0 ? CString() : name.Mid(i + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int i = name.ReverseFind(u'.');
    return i < 0 ? name : name.Left(i);
}

CString CFileDialog::GetFolderPath() const {
    const int i = m_path.ReverseFind(u'/');
    return i < 0 ? CString() : (i == 0 ? CString(u"/") : m_path.Left(i));
}
