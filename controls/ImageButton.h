#pragma once
// The flat owner-drawn push button of the main view: an icon and/or a
// caption, colours that change while the mouse is over it or it is pressed,
// a raised or sunken frame, a disabled look and a tool tip. CButtonNew is a
// plain button class of its own name.
#include <memory>

#include "platform/gui/Controls.h"

enum ImageButtonColor : BYTE {
    BTNST_COLOR_BK_IN = 0,    // active (hovered or pressed) background
    BTNST_COLOR_FG_IN = 1,    // active text
    BTNST_COLOR_BK_OUT = 2,   // idle background
    BTNST_COLOR_FG_OUT = 3,   // idle text
    BTNST_COLOR_BK_FOCUS = 4, // stored, not drawn
    BTNST_COLOR_FG_FOCUS = 5,
    BTNST_MAX_COLORS = 6,
};

constexpr int BTNST_OK = 0, BTNST_INVALIDRESOURCE = 1, BTNST_INVALIDINDEX = 3, BTNST_BADPARAM = 5;

class CImageButton : public CButton {
public:
    CImageButton();
    ~CImageButton() override;

    void SetIcons(UINT activeIconId, UINT idleIconId);
    int SetIcons(HICON active, HICON idle);
    int SetStateColor(BYTE slot, COLORREF colour, BOOL repaint = TRUE);
    int ShadeStateColor(BYTE slot, short offset, BOOL repaint = TRUE);
    int SetDefaultStateColors(BOOL repaint = TRUE);
    void SetToolTip(LPCTSTR text, BOOL activate = TRUE);

    COLORREF GetStateColor(BYTE slot) const { return slot < BTNST_MAX_COLORS ? m_colours[slot] : 0; }
    bool IsHovered() const { return m_bHover; }
    bool HasIcon() const { return m_active.icon != nullptr; }
    CToolTipCtrl* GetToolTip() const { return m_tip.get(); }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    virtual void DrawButtonBackground(CDC* dc, const CRect& rc, bool active);
    virtual void DrawButtonBorder(CDC* dc, const CRect& rc, bool pressed, bool hovered);
    void PreSubclassWindow() override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* next) override;
    void OnCancelMode() override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnEnable(BOOL enable) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnReflectedClick() { return FALSE; }  // the parent hears the click too

    void EndHover();
    void EnsureToolTip();
    void FreeImages();

    struct Icon {
        HICON icon = nullptr;
        int width = 0;
        int height = 0;
    };
    bool m_bHover = false;
    bool m_bWasDefault = false;
    Icon m_active, m_idle;
    COLORREF m_colours[BTNST_MAX_COLORS] = {};
    std::unique_ptr<CToolTipCtrl> m_tip;

    DECLARE_MESSAGE_MAP()
};

class CButtonNew : public CButton {
public:
    CButtonNew() = default;
    ~CButtonNew() override = default;
    static constexpr const char* kClassName = "CButtonNew";
    DECLARE_MESSAGE_MAP()
};
