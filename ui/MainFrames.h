#pragma once
// The main window: one frame class per device family. A frame builds its
// toolbar, menu bar and status bar with their language texts, covers the
// screen, and opens a finished download when WM_OPENDATA arrives. It handles
// no commands itself.
#include <vector>

#include "platform/gui/Frame.h"
#include "res/CommandIds.h"
#include "ui/TransferDialogs.h"  // WM_OPENDATA

// One toolbar button: its command and the language key ("Global Setting") of its text.
struct FrameButton {
    UINT command;
    const char16_t* key;
};

// A renaming of a top-level menu entry: by position, or by the command id it carries.
struct TopMenuText {
    bool byCommand;
    UINT positionOrCommand;
    const char16_t* section;
    const char16_t* key;
};

// What a family's frame is made of.
struct FrameFamily {
    UINT menuId;
    UINT bitmapId;  // toolbar strip res/Toolbar<id>.png
    std::vector<FrameButton> buttons;
    std::vector<TopMenuText> topTexts;
};

// The design every family frame shares.
class CMainFrameFamily : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    // Toolbar texts and a fresh menu bar with its texts.
    virtual void ApplyTexts();
    // Status panes: widths from the screen, texts from the language table; TRUE.
    BOOL ApplyStatusTexts();
    // The title of the shown case (patient and case) in the status bar's
    // message pane, which is always visible; an empty title brings back the
    // idle text.
    void SetCaseTitle(const CString& title);
    CString GetCaseTitle() const { return m_strCaseTitle; }

    LRESULT OnOpenData(WPARAM, LPARAM);

    // The family this frame shows (its menu, toolbar, texts).
    virtual const FrameFamily& Family() const = 0;

    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void ApplyFamilyTexts(const FrameFamily& family);
    void PlaceOnScreen();

    CImageList m_imageList;  // the toolbar's images, for the frame's lifetime
    CString m_strCaseTitle;
    DECLARE_MESSAGE_MAP()
};

class CMainFrameR4 : public CMainFrameFamily {
public:
    const FrameFamily& Family() const override;
    // Tool tips of the toolbar buttons: the button's text, at most 80 characters.
    BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
    static CString ToolTipFor(UINT command);

protected:
    DECLARE_MESSAGE_MAP()
};

class CMainFrameHV9 : public CMainFrameFamily {
public:
    const FrameFamily& Family() const override;
};

// Families TQ7 (2) and ZW42X (7).
class CMainFrameTQ7 : public CMainFrameFamily {
public:
    const FrameFamily& Family() const override;
    void ApplyTexts() override;
    void ApplyTextsZW42X();
};

class CMainFrameR2X : public CMainFrameFamily {
public:
    const FrameFamily& Family() const override;
};

class CMainFrameR2 : public CMainFrameFamily {
public:
    const FrameFamily& Family() const override;
};

// The plain frame of a build for a family outside 1 to 7.
class CMainFrame : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    LRESULT OnOpenData(WPARAM, LPARAM) { return 1; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    DECLARE_MESSAGE_MAP()
};

// The families' descriptions (also for tests).
const FrameFamily& FamilyR4();
const FrameFamily& FamilyHV9();
const FrameFamily& FamilyTQ7();
const FrameFamily& FamilyZW42X();
const FrameFamily& FamilyR2X();
const FrameFamily& FamilyR2();
