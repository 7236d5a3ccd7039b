// The program as a user sees it on a real X server with a window manager
// (started by scripts/real-display.sh): for every family's main window, every
// chart kind with a case open and every dialog and property sheet the menus and
// view buttons open, in English and Chinese (Simplified), each window is shown,
// placed by the window manager, checked and saved as a screenshot:
// - every visible control lies inside its parent,
// - sibling controls do not overlap (group boxes aside),
// - no text is wider than its control (nor a wrapping text taller),
// - a drop-down combo box is one line high when closed,
// - a dialog lies over its owner and on the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/KvdApp.h"
#include "casefile/dialogs/OpenDataDlg.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gdi/Printing.h"
#include "platform/gui/ModalDriver.h"
#include "res/CommandIds.h"
#include "ui/KvdView.h"
#include "ui/MainFrames.h"
#include "ui/PreferenceDlgs.h"

namespace fs = std::filesystem;

namespace {

std::string U8(const QString& s) { return s.toStdString(); }

// Names a widget in failure messages, with its text cut to 40 characters and its place relative to
// the parent, for example: QPushButton #1 "OK" [10,20 75x23]. The number is left out for widgets
// without a kv_id, the text for those that have none.
std::string Describe(const QWidget* w) {
    std::ostringstream o;
    o << w->metaObject()->className();
    if (w->property("kv_id").isValid()) o << " #" << w->property("kv_id").toInt();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    if (!text.isEmpty()) o << " \"" << U8(text.left(40)) << "\"";
    const QRect g = w->geometry();
    o << " [" << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << "]";
    return o.str();
}

// The kv_id property tells the program's own controls from helper widgets that Qt puts in between;
// CheckChildren treats the two differently.
bool IsControl(const QWidget* w) { return w->property("kv_id").isValid(); }
bool IsGroupBox(const QWidget* w) {
    // The low four bits of a button style hold the button's type, so a group box built from
    // another Qt class is recognised too.
    return qobject_cast<const QGroupBox*>(w) || (w->property("kv_style").toULongLong() & 0xF) == BS_GROUPBOX;
}

// Lets the window manager map and place a window.
void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    // Events are handled throughout the wait instead of sleeping through it, because the answers
    // of the window manager arrive through the event loop.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Shows a window if needed and waits up to 3 seconds for it to be on the screen with its
// decorations. Until those are known frameGeometry equals geometry, so the difference is the sign
// to wait for; a further 60 ms lets the final position arrive. Returns false when the time runs
// out, which also happens under a window manager that adds no decorations.
bool ShowAndWait(QWidget* top) {
    if (!top->isVisible()) top->show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Mapped, with the decorations of the window manager around it.
        if (top->windowHandle() && top->windowHandle()->isExposed() && top->frameGeometry() != top->geometry()) {
            Settle(60);
            return true;
        }
        QThread::msleep(5);
    }
    return false;
}

// Checks the windows of one family in one language. Findings are non-fatal failures headed by a
// path such as "R4/en/about", so one bad window does not keep the rest from being checked and
// photographed.
class RealDisplay {
public:
    RealDisplay(std::string family, std::string language, fs::path shots)
        : m_family(std::move(family)), m_language(std::move(language)), m_shots(std::move(shots)) {}

    // Checks a top-level window (frame or dialog) and saves its picture.
    void CheckWindow(QWidget* top, const std::string& name, QWidget* owner) {
        // Counted before the wait, so a window that never appears is still in the total.
        ++m_windows;
        const std::string where = m_family + "/" + m_language + "/" + name;
        if (!ShowAndWait(top)) {
            ADD_FAILURE() << where << ": never shown by the window manager";
            return;
        }
        QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
        const QRect frame = top->frameGeometry();
        if (owner) {
            // The owner may be a child widget, so its top-level window is taken. Only the centre
            // of the dialog has to lie over it; a dialog larger than its owner passes.
            const QRect over = owner->window()->frameGeometry();
            if (!over.contains(frame.center()))
                ADD_FAILURE() << where << ": not over its owner (dialog " << frame.x() << "," << frame.y() << " "
                              << frame.width() << "x" << frame.height() << ", owner " << over.x() << "," << over.y()
                              << " " << over.width() << "x" << over.height() << ")";
        }
        // A main window covers the screen with its side borders just outside it.
        const QSize decoration = frame.size() - top->size();
        // How far a window may reach over the screen's edge. A dialog gets 2 px. For a main window
        // with SM_CXFRAME 4 and decorations adding 2x24 in all, it is 4 + 24 / 2 + 2 = 18 px.
        const int slack = owner ? 2 : GetSystemMetrics(SM_CXFRAME) + std::max(decoration.width(), decoration.height()) / 2 + 2;
        if (screen && !screen->geometry().adjusted(-slack, -slack, slack, slack).contains(frame))
            ADD_FAILURE() << where << ": leaves the screen (" << frame.x() << "," << frame.y() << " " << frame.width()
                          << "x" << frame.height() << ")";
        CheckChildren(top, where);
        // Taken even when checks failed, so that the picture shows what the messages describe.
        Shot(top, name);
    }

    // The controls of a child window (the view) without a window of their own.
    void CheckArea(QWidget* area, QWidget* top, const std::string& name) {
        ++m_windows;
        // The view lives in the frame's window, which is already mapped, so a short wait for the
        // repaint is enough. The picture is of the whole frame, the checks only of the area.
        Settle(40);
        CheckChildren(area, m_family + "/" + m_language + "/" + name);
        Shot(top, name);
    }

    int Windows() const { return m_windows; }

private:
    // Walks the widget tree downwards. Each level compares the geometry of the visible children
    // with the parent's own rectangle, both in the parent's coordinates. Hidden children and
    // children that are windows of their own are left out.
    void CheckChildren(QWidget* parent, const std::string& where) {
        std::vector<QWidget*> kids;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && c->isVisible()) kids.push_back(c);
        const QRect inside = parent->rect();
        for (QWidget* c : kids) {
            if (!IsControl(c)) {
                // The holder itself is not measured, but its children are, against the holder's
                // rectangle.
                CheckChildren(c, where);  // a holder of Qt's own (a sheet's page area, a scroll area)
                continue;
            }
            // One pixel over on each side is tolerated.
            if (!inside.adjusted(-1, -1, 1, 1).contains(c->geometry()))
                ADD_FAILURE() << where << ": " << Describe(c) << " outside its parent " << Describe(parent);
            CheckText(c, where);
            CheckChildren(c, where);
        }
        // Starting j behind i compares each pair of siblings once and no control with itself.
        for (size_t i = 0; i < kids.size(); ++i)
            for (size_t j = i + 1; j < kids.size(); ++j) {
                QWidget* a = kids[i];
                QWidget* b = kids[j];
                if (!IsControl(a) || !IsControl(b) || IsGroupBox(a) || IsGroupBox(b)) continue;
                const QRect both = a->geometry().intersected(b->geometry());
                // A shared edge of one pixel is allowed. Two controls 50 px wide at x = 0 and x =
                // 49 share one column and pass; at x = 48 they share two, and fail if they also
                // share at least two rows.
                if (both.width() > 1 && both.height() > 1)
                    ADD_FAILURE() << where << ": " << Describe(a) << " overlaps " << Describe(b);
            }
    }

    // Measures the text with the control's own font. Labels and buttons are compared with the room
    // they have, drop-down boxes with their height; other kinds, such as edit fields and lists,
    // return unchecked.
    void CheckText(QWidget* c, const std::string& where) {
        const QFontMetrics fm(c->font());
        if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // The low two bits hold the combo box kind. A simple one shows its list permanently
            // and may be tall; the others must not exceed the height Qt wants for the closed box.
            const DWORD kind = static_cast<DWORD>(c->property("kv_style").toULongLong()) & 3;
            if (kind != CBS_SIMPLE && c->height() > combo->sizeHint().height())
                ADD_FAILURE() << where << ": drop-down " << Describe(c) << " is taller than one line ("
                              << combo->sizeHint().height() << ")";
            return;
        }
        QString text;
        int need = 0;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            // A label that carries a picture, or nothing at all, has no text to measure.
            if (!l->pixmap().isNull() || l->text().isEmpty()) return;
            text = l->text();
            // The ampersand marks the access key and takes no room on the screen.
            text.remove(QLatin1Char('&'));
            if (l->wordWrap()) {
                // Wraps the text at the label's present width with practically unlimited height;
                // the height of the result is what the lines need.
                const QRect r = fm.boundingRect(QRect(0, 0, c->width(), 100000), Qt::TextWordWrap, text);
                if (r.height() > c->height() + 1)
                    ADD_FAILURE() << where << ": text of " << Describe(c) << " needs " << r.height() << " px of height";
                return;
            }
            need = fm.horizontalAdvance(text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            text = b->text();
            text.remove(QLatin1Char('&'));
            if (text.isEmpty()) return;
            // Check boxes and radio buttons need room for their indicator as well, which the size
            // hint includes. For a push button 6 px are added to the text: a text of 60 px needs
            // 66, which passes at a width of 65 and fails at 64.
            if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) need = b->sizeHint().width();
            else need = fm.horizontalAdvance(text) + 6;
        } else {
            return;
        }
        if (need > c->width() + 1) ADD_FAILURE() << where << ": text of " << Describe(c) << " needs " << need << " px";
    }

    void Shot(QWidget* top, const std::string& name) {
        QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect f = top->frameGeometry();
        // Window 0 stands for the whole screen, so the title bar and borders are in the picture,
        // and so is whatever lies on top.
        const QPixmap p = screen->grabWindow(0, f.x(), f.y(), f.width(), f.height());
        std::string file = m_family + "_" + m_language + "_" + name + ".png";
        // Characters that are awkward in file names become underscores; a slash would otherwise
        // name a folder. The about box of R4 in English ends up in R4_en_about.png.
        for (char& ch : file)
            if (ch == ' ' || ch == '(' || ch == ')' || ch == '/' || ch == ',') ch = '_';
        p.save(QString::fromStdString((m_shots / file).string()));
    }

    std::string m_family;
    std::string m_language;
    fs::path m_shots;
    int m_windows = 0;
};

// One test parameter. The name goes into test names, messages and pictures, and caseFile must be
// among the files that SetUp puts into the data folder. asksForUser has to agree with the switch
// at the end of CKvdApp::InitInstance, or the queued answer does not match what opens.
struct Family {
    int model;
    const char* name;
    const char* caseFile;
    bool asksForUser;
};

// Gives each test an application folder of its own under /tmp, so that settings and cases written
// by the program do not touch the source tree.
class RealDisplayTest : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        // Other Qt platforms, such as offscreen, have no window manager, and the checks of
        // position and decorations would mean nothing there.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through scripts/real-display.sh";
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kv-real-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Links are enough for these two folders, and remove_all in TearDown deletes the links
        // without following them.
        fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / "Language", dir / "Language");
        fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / "res", dir / "res");
        fs::create_directory(dir / "data");
        const fs::path data = fs::path(KORVELD_SOURCE_DIR) / "casefile" / "tests" / "data";
        fs::copy_file(fs::path(KORVELD_SOURCE_DIR) / "ui" / "tests" / "data" / "r4_day.kvc", dir / "data" / "r4_day.kvc");
        for (const char* f : {"hv9_case.kvc", "r2.kvc"}) fs::copy_file(data / f, dir / "data" / f);
        {
            // The R4 day as an R4Y recorder writes it.
            std::ifstream in(fs::path(KORVELD_SOURCE_DIR) / "ui" / "tests" / "data" / "r4_day.kvc", std::ios::binary);
            std::string kvc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The search text is 7 characters long, the count used in the replacement. The
            // assertion stops the test if the case file no longer contains it, instead of writing
            // a case of the wrong family.
            const size_t at = kvc.find("Type=R4");
            ASSERT_NE(at, std::string::npos);
            kvc.replace(at, 7, "Type=R4Y");
            std::ofstream(dir / "data" / "r4y_day.kvc", std::ios::binary) << kvc;
        }
        WriteOximetryCase(data);
        // Lies in the build folder and not in the temporary one, so the pictures outlast TearDown.
        shots = fs::path(KORVELD_BINARY_DIR) / "real-display";
        fs::create_directories(shots);
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        qputenv("KORVELD_APP_DIR", QByteArray::fromStdString(dir.string()));  // pictures of res/
        g_strConfigPath.Empty();
        // The family is a global that the tests of one process share; TearDown puts it back.
        savedModel = g_nModelType;
        // Fixed printers so that print setup shows its dialog on any machine.
        SetPrinterListOverride(std::vector<PrinterInfo>{{u"Ward-Laser", u"Laser 4000", u"ward", DMPAPER_A4, true}});
    }
    void TearDown() override {
        SetPrinterListOverride(std::nullopt);
        ClearAppPrinterSelection();
        g_nModelType = savedModel;
        SetAppDirectoryOverride(CString());
        // With an error code the deletion does not throw, so leftovers in /tmp cannot fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The TQ7 case with an hour of SpO2 samples, one a second.
    void WriteOximetryCase(const fs::path& data) {
        std::ifstream in(data / "tq7.kvc", std::ios::binary);
        std::string kvc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = kvc.find("DataCount=4");
        ASSERT_NE(at, std::string::npos);
        // The count replaces 11 characters and has to equal the number of records written by the
        // loop below.
        kvc.replace(at, 11, "DataCount=3600");
        std::ofstream(dir / "data" / "tq7.kvc", std::ios::binary) << kvc;
        std::string spo;
        for (int i = 0; i < 3600; ++i) {
            char rec[16];
            // Twelve hexadecimal digits: two values of two digits, then the sample's index in
            // eight. The first runs through 90 to 98 and the second through 65 to 84. Index 7
            // gives 90 + 1 = 91 and 65 + 1 = 66, hence "5B4200000007".
            std::snprintf(rec, sizeof rec, "%02X%02X%08X", 90 + (i / 7) % 9, 65 + (i / 5) % 20, i);
            // A zero byte after each digit makes the text UTF-16 with the low byte first: 24 bytes
            // a record, 86400 for the hour.
            for (const char* p = rec; *p; ++p) spo += *p, spo += '\0';
        }
        std::ofstream(dir / "data" / "tq7.SPO", std::ios::binary) << spo;
    }

    void RunFamily(const Family& f, const std::string& language);

    fs::path dir;
    fs::path shots;
    int savedModel = 5;
};

// Dialog commands of the menus (sheets marked) and what each needs.
struct Command {
    UINT id;
    const char* name;
    bool sheet;
};
// One list serves all families; RunFamily skips what a family does not offer. The name becomes
// part of the picture's file name, so it has to be unique here.
const Command kCommands[] = {
    {ID_COPY_DATA, "copy", false},        {ID_DELETE_DATA, "delete", false},
    {ID_LINK_WAY, "link-way", false},     {ID_SWITCH_USER, "switch-user", false},
    {ID_FILE_PATH, "settings-paths", true}, {ID_REPORT_CONFIG, "settings-report", true},
    {ID_REFERENCE_VALUES, "settings-reference", true}, {ID_EDIT_BP_DATA, "readings", false},
    {ID_PATIENT_DATA, "patient", true},   {ID_SLEEP_PERIOD, "sleep-period", false},
    {ID_STATISTICS, "statistics", false}, {ID_WEARING, "wearing", false},
    {ID_APP_ABOUT, "about", false},       {ID_LANGUAGE, "language", false},
    {ID_CONFIG_INFO, "config-info", false},  // a toolbar button only
};

// Starts the program in one language, visits its windows and shuts it down. A modal dialog holds
// up the code that opens it, so its answer is always queued with the driver before the command,
// click or start that brings it up.
void RealDisplayTest::RunFamily(const Family& f, const std::string& language) {
    // Has to be written before InitInstance, which loads it. Opening the stream empties the file,
    // so the settings saved by the previous language's run are gone.
    std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=" << language << "\n";
    std::error_code ec;
    // The previous run recorded its language here; the new one starts without it.
    fs::remove(dir / "Cnf.start", ec);
    RealDisplay check(f.name, language == "English" ? "en" : "zh-CN", shots);
    kv::ModalDriver driver([](const std::string& m) { ADD_FAILURE() << m; });
    g_nModelType = f.model;
    // Looks the main window up at each call, because it does not exist yet when the lambda is
    // made. Without one the result is null, and CheckWindow then leaves out the check against an
    // owner.
    auto ownerOf = [] { return AfxGetMainWnd() ? AfxGetMainWnd()->GetQWidget() : nullptr; };
    auto dialog = [&](const std::string& name) {
        // Name and ownerOf are copied into the handler, which runs after this call has returned.
        // Only check is held by reference; it lives until the end of RunFamily.
        return [&check, name, ownerOf](CDialog& d) {
            check.CheckWindow(d.GetQWidget(), name, ownerOf());
            // Cancelling leaves the settings as they were for the windows that follow.
            d.EndDialog(IDCANCEL);
        };
    };
    auto sheet = [&](const std::string& name) {
        return [&check, name, ownerOf](CDialog& d) {
            auto& s = static_cast<CPropertySheet&>(d);
            // Only the active page is visible, so each page is brought up, checked and
            // photographed in turn, as "patient-0", "patient-1" and so on.
            for (int i = 0; i < s.GetPageCount(); ++i) {
                s.SetActivePage(i);
                check.CheckWindow(s.GetQWidget(), name + "-" + std::to_string(i), ownerOf());
            }
            d.EndDialog(IDCANCEL);
        };
    };
    // The user dialog runs inside InitInstance, so its answer must be waiting by then.
    if (f.asksForUser) driver.ExpectDialog(IDD_USER_NAME, dialog("user"));
    auto app = std::make_unique<CKvdApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrameFamily*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    check.CheckWindow(frame->GetQWidget(), "frame", nullptr);

    driver.ExpectDialog(IDD_OPEN_DATA, [&](CDialog& d) {
        check.CheckWindow(d.GetQWidget(), "open-data", ownerOf());
        auto& dlg = static_cast<COpenDataDlg&>(d);
        // The case is found by its file name in column 3, whatever its place in the list.
        for (int i = 0; i < dlg.CaseList().GetItemCount(); ++i)
            if (dlg.CaseList().GetItemText(i, 3) == CString::FromUtf8(f.caseFile)) dlg.CaseList().ClickItem(i);
        kv::ClickDlgButton(&dlg, COpenDataDlg::IDC_CONFIRM);
    });
    ASSERT_TRUE(frame->InvokeMenuCommand(ID_OPEN_DATA));
    // Without an open case the charts below would be checked without data.
    ASSERT_TRUE(g_pConfig && g_pConfig->m_bCaseShown) << f.caseFile;
    auto* view = dynamic_cast<CKvdView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    struct Kind { UINT id; const char* name; };
    const Kind kinds[] = {{ID_SHOW_TREND, "trend"}, {ID_SHOW_SPO2_TREND, "spo2-trend"}, {ID_SHOW_HISTOGRAM, "histogram"},
                          {ID_SHOW_PIE, "pie"}, {ID_SHOW_CORRELATION, "correlation"}};
    // Only these two families are taken through the SpO2 trend; R4 and R4Y are spared the
    // correlation chart.
    const bool oximetry = f.model == MODEL_TQ7 || f.model == MODEL_ZW42X;
    for (const Kind& k : kinds) {
        if (k.id == ID_SHOW_SPO2_TREND && !oximetry) continue;
        if (k.id == ID_SHOW_CORRELATION && (f.model == MODEL_R4 || f.model == MODEL_R4Y)) continue;
        // SendMessage returns after the command has run, so the new chart is already chosen when
        // UpdateWindow paints it.
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(k.id, 0), 0);
        view->UpdateWindow();
        check.CheckArea(view->GetQWidget(), frame->GetQWidget(), std::string("view-") + k.name);
        if (k.id == ID_SHOW_SPO2_TREND) {
            driver.ExpectDialog(267, dialog("spo2-parameters"));
            static_cast<CButton*>(view->GetDlgItem(CKvdView::IDC_SPO2_PARAM))->Click();
            driver.ExpectDialog(191, dialog("spo2-window"));
            static_cast<CButton*>(view->GetDlgItem(CKvdView::IDC_TREND_WINDOW + 3))->Click();
        }
    }
    for (const Command& c : kCommands) {
        CToolBar& bar = frame->m_wndToolBar;
        const int button = bar.CommandToIndex(c.id);
        // A command counts as offered when either the menu or the toolbar has it enabled. The menu
        // is preferred below; the button serves commands such as ID_CONFIG_INFO that have no menu
        // item.
        const bool onBar = button >= 0 && bar.IsButtonEnabled(button);
        if (!frame->IsMenuItemEnabled(c.id) && !onBar) continue;  // not this family's
        if (c.sheet) driver.ExpectSheet(sheet(c.name));
        else driver.ExpectDialog(0, dialog(c.name));
        if (frame->IsMenuItemEnabled(c.id)) frame->InvokeMenuCommand(c.id);
        else bar.ClickButton(button);
        // An answer still pending means that the command opened no dialog.
        EXPECT_EQ(driver.Pending(), 0u) << c.name;
        while (driver.Pending()) driver.PumpUntil([] { return true; }, 1);
    }
    // Print setup is the painting layer's own dialog: checked while it runs.
    QTimer::singleShot(0, [&] {
        // Runs from the event loop of the dialog that the command below opens, since that command
        // does not return before the dialog closes. Waits for it in up to 200 steps of 10 ms,
        // about 2 seconds.
        for (int i = 0; i < 200 && !QApplication::activeModalWidget(); ++i) Settle(10);
        if (QWidget* m = QApplication::activeModalWidget()) {
            check.CheckWindow(m, "print-setup", frame->GetQWidget());
            // Closing the dialog is what lets InvokeMenuCommand return.
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        } else {
            ADD_FAILURE() << "print setup showed no dialog";
        }
    });
    frame->InvokeMenuCommand(ID_FILE_PRINT_SETUP);
    // Guards against a run that skips nearly everything. For R4 the frame, the open-data dialog,
    // three charts and print setup make 6, so at least three windows of the command list must be
    // added; each page of a sheet counts.
    EXPECT_GT(check.Windows(), 8);
    // Saves and frees the configuration, so that the next language starts with a new manager.
    app->ExitInstance();
    app.reset();
}

TEST_P(RealDisplayTest, EveryWindowIsLaidOutAsItsTemplateSaysInEnglishAndChinese) {
    // Both languages share one temporary folder. A fatal assertion leaves only RunFamily, so
    // Chinese is still tried after English has failed.
    for (const char* language : {"English", "Chinese(Simplified)"}) {
        SCOPED_TRACE(language);
        RunFamily(GetParam(), language);
    }
}

// ZW42X borrows the TQ7 case and R2X the one of R2. The last argument names the tests after the
// family instead of numbering them; such names must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Families, RealDisplayTest,
                         ::testing::Values(Family{MODEL_R4, "R4", "r4_day.kvc", false},
                                           Family{MODEL_R4Y, "R4Y", "r4y_day.kvc", false},
                                           Family{MODEL_HV9, "HV9", "hv9_case.kvc", false},
                                           Family{MODEL_TQ7, "TQ7", "tq7.kvc", true},
                                           Family{MODEL_ZW42X, "ZW42X", "tq7.kvc", true},
                                           Family{MODEL_R2X, "R2X", "r2.kvc", true},
                                           Family{MODEL_R2, "R2", "r2.kvc", true}),
                         [](const ::testing::TestParamInfo<Family>& i) { return std::string(i.param.name); });

}  // namespace
