/*
 * Draws a push button itself and tracks whether the mouse is over it. PreSubclassWindow switches
 * the window to owner drawing, which is what brings paint requests to DrawItem. The mouse, focus,
 * cancel, activation and enable handlers maintain m_bHover and invalidate the button when it
 * changes; DrawItem then picks colours, icon and frame from that flag and the item state. Icons
 * belong to the button once SetIcons has been called, and the tool tip is created on first need.
 */
#include "controls/ImageButton.h"

#include "platform/gui/PaintDC.h"

constexpr UINT WA_INACTIVE = 0;

BEGIN_MESSAGE_MAP(CImageButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CImageButton::OnReflectedClick)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CButtonNew, CButton)
END_MESSAGE_MAP()

CImageButton::CImageButton() { SetDefaultStateColors(FALSE); }

CImageButton::~CImageButton() { FreeImages(); }

// Resetting both slots after destroying the handles makes a second call harmless, which SetIcons
// and the destructor rely on.
void CImageButton::FreeImages() {
    if (m_active.icon) DestroyIcon(m_active.icon);
    if (m_idle.icon) DestroyIcon(m_idle.icon);
    m_active = Icon{};
    m_idle = Icon{};
}

// The default-button type is recorded first, because the next step overwrites it. The button type
// is a value within the BS_TYPEMASK bits rather than a separate flag, so the old one is cleared
// before BS_OWNERDRAW goes in.
void CImageButton::PreSubclassWindow() {
    const UINT type = GetButtonStyle() & BS_TYPEMASK;
    m_bWasDefault = type == BS_DEFPUSHBUTTON;
    SetButtonStyle((GetButtonStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CImageButton::SetIcons(UINT activeIconId, UINT idleIconId) {
    HICON active = activeIconId ? kv::LoadIconResource(activeIconId) : nullptr;
    HICON idle = idleIconId ? kv::LoadIconResource(idleIconId) : nullptr;
    SetIcons(active, idle);
}

// Takes ownership of both handles, also on failure. They must differ from each other and from the
// ones currently held, because the held ones are destroyed first. A null handle is no error and
// leaves its slot empty.
int CImageButton::SetIcons(HICON active, HICON idle) {
    FreeImages();
    auto take = [](HICON h, Icon& into) {
        if (!h) return true;
        ICONINFO info;
        if (!GetIconInfo(h, &info)) return false;
        into.icon = h;
        // An icon's hotspot is its centre, so doubling it gives the size: a hotspot of 16 means 32
        // pixels.
        into.width = static_cast<int>(info.xHotspot * 2);
        into.height = static_cast<int>(info.yHotspot * 2);
        return true;
    };
    // If the active icon fails, the idle one is not even tried and neither is stored, so both are
    // destroyed directly. If just the idle one fails, the active one is already stored and
    // FreeImages destroys it; the comparisons keep it from being destroyed twice.
    if (!take(active, m_active) || !take(idle, m_idle)) {
        // One unreadable icon drops them all; the button shows its caption.
        if (m_active.icon != active && active) DestroyIcon(active);
        if (m_idle.icon != idle && idle) DestroyIcon(idle);
        FreeImages();
        return BTNST_INVALIDRESOURCE;
    }
    Invalidate();
    return BTNST_OK;
}

int CImageButton::SetStateColor(BYTE slot, COLORREF colour, BOOL repaint) {
    if (slot >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
    m_colours[slot] = colour;
    if (repaint) Invalidate();
    return BTNST_OK;
}

// Lightens or darkens one colour by the same amount in all three channels. With (250, 100, 10) and
// offset 20 the red channel has 5 left, so the result is (255, 105, 15); with offset -20 the blue
// channel limits the step to -10, giving (240, 90, 0). A colour with a channel at 255 cannot be
// lightened at all.
int CImageButton::ShadeStateColor(BYTE slot, short offset, BOOL repaint) {
    if (slot >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
    if (offset < -255 || offset > 255) return BTNST_BADPARAM;
    const COLORREF c = m_colours[slot];
    const int ch[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    int used = offset;
    for (int v : ch) {
        // Each channel allows the offset or what it has left to its limit; the
        // smallest movement keeps every channel in 0..255 and the hue unchanged.
        const int allowed = offset > 0 ? (v + offset > 255 ? 255 - v : offset) : (v + offset < 0 ? -v : offset);
        used = offset > 0 ? std::min(used, allowed) : std::max(used, allowed);
    }
    m_colours[slot] = RGB(ch[0] + used, ch[1] + used, ch[2] + used);
    if (repaint) Invalidate();
    return BTNST_OK;
}

int CImageButton::SetDefaultStateColors(BOOL repaint) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
    // Even slots are backgrounds and odd slots are texts.
    m_colours[0] = m_colours[2] = m_colours[4] = face;
    m_colours[1] = m_colours[3] = m_colours[5] = text;
    if (repaint) Invalidate();
    return BTNST_OK;
}

// The tip starts inactive, so a button whose SetToolTip was not called shows nothing.
void CImageButton::EnsureToolTip() {
    if (m_tip) return;
    m_tip = std::make_unique<CToolTipCtrl>();
    m_tip->Create(this);
    m_tip->Activate(FALSE);
    m_tip->SetMaxTipWidth(400);
}

// The tool is registered once under id 1; later calls replace its text. Null text is ignored, so
// hiding a tip takes activate = FALSE.
void CImageButton::SetToolTip(LPCTSTR text, BOOL activate) {
    if (!text) return;
    EnsureToolTip();
    if (m_tip->GetToolCount() == 0) m_tip->AddTool(this, text, nullptr, 1);
    m_tip->UpdateTipText(text, this, 1);
    m_tip->Activate(activate);
}

BOOL CImageButton::PreTranslateMessage(MSG* msg) {
    EnsureToolTip();
    // The tip control sees the message before normal handling, as it needs the mouse messages to
    // time its appearance.
    m_tip->RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

// The shared way out of the hover state; it repaints just when the state really changes.
void CImageButton::EndHover() {
    if (!m_bHover) return;
    m_bHover = false;
    Invalidate();
}

void CImageButton::OnMouseMove(UINT flags, CPoint pt) {
    CButton::OnMouseMove(flags, pt);
    // Dragging in from outside with the button held does not hover.
    if ((flags & MK_LBUTTON) && !m_bHover) return;
    CRect rc;
    GetClientRect(&rc);
    if (rc.PtInRect(pt)) {
        // Repainting on entry alone avoids a redraw for each mouse move inside the button.
        if (!m_bHover) {
            m_bHover = true;
            Invalidate();
        }
        return;
    }
    EndHover();
}

void CImageButton::OnMouseLeave() {
    CButton::OnMouseLeave();
    EndHover();
}

// Hover ends here even if the pointer is still over the button; the next move inside it without
// the left button held starts it again.
void CImageButton::OnKillFocus(CWnd* next) {
    CButton::OnKillFocus(next);
    EndHover();
}

void CImageButton::OnCancelMode() {
    CButton::OnCancelMode();
    EndHover();
}

void CImageButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE) EndHover();
}

void CImageButton::OnEnable(BOOL enable) {
    CButton::OnEnable(enable);
    if (!enable) {
        // A disabled window gets no keyboard input, so focus moves on. GetNextDlgTabItem can
        // return this same button when there is no other tab stop, hence the comparison and the
        // fallback to the parent.
        if (GetFocus() == this) {
            CWnd* parent = GetParent();
            CWnd* next = parent ? parent->GetNextDlgTabItem(this) : nullptr;
            if (next && next != this) next->SetFocus();
            else if (parent) parent->SetFocus();
        }
        EndHover();
    }
}

void CImageButton::OnLButtonDblClk(UINT flags, CPoint pt) {
    // Quick clicks all count: a double click presses the button again.
    CButton::OnLButtonDown(flags, pt);
}

void CImageButton::DrawButtonBackground(CDC* dc, const CRect& rc, bool active) {
    dc->FillSolidRect(&rc, m_colours[active ? BTNST_COLOR_BK_IN : BTNST_COLOR_BK_OUT]);
}

// Pressed wins over hovered. Swapping the two colours turns the raised frame into a sunken one; an
// idle button has no frame.
void CImageButton::DrawButtonBorder(CDC* dc, const CRect& rc, bool pressed, bool hovered) {
    if (pressed) dc->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (hovered) dc->Draw3dRect(&rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT di) {
    CDC* dc = di ? di->pDC : nullptr;
    if (!dc) return;
    const bool pressed = di->itemState & ODS_SELECTED;
    const bool disabled = di->itemState & ODS_DISABLED;
    // A button pressed without hover, as from the keyboard, also gets the active look.
    const bool active = m_bHover || pressed;
    dc->SetBkMode(TRANSPARENT);
    const CRect item(di->rcItem);
    DrawButtonBackground(dc, item, active);
    DrawButtonBorder(dc, item, pressed, m_bHover);

    const CString caption = GetWindowText();
    CRect captionRect = item;
    // An idle icon alone is not drawn; the active icon is required and also stands in for a
    // missing idle one.
    if (m_active.icon) {
        const Icon& icon = (active || !m_idle.icon) ? m_active : m_idle;
        CPoint at;
        if (caption.IsEmpty()) at.x = item.left + (item.Width() - icon.width) / 2;
        else {
            at.x = item.left + 3;
            // Keeps the caption clear of the icon: a 32-pixel icon moves the text area 35 pixels
            // to the right.
            captionRect.left += icon.width + 3;
        }
        at.y = item.top + (item.Height() - icon.height) / 2;
        if (pressed) at.Offset(1, 1);
        DrawIconState(dc, at, icon.icon, disabled ? DSS_DISABLED : DSS_NORMAL);
    }
    if (caption.IsEmpty()) return;
    if (pressed) captionRect.OffsetRect(1, 1);
    // The measured block, moved to the middle of the caption area.
    CRect measured = captionRect;
    // DT_CALCRECT measures without drawing. DrawText has no vertical centring for wrapped text, so
    // the block is moved by half the spare space: 50 pixels of text in an 80-pixel area shift by
    // 15.
    dc->DrawText(caption, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    measured.OffsetRect((captionRect.Width() - measured.Width()) / 2, (captionRect.Height() - measured.Height()) / 2);
    captionRect = measured;
    if (disabled) {
        // The highlight copy, one pixel down and right, must be drawn first so that the
        // shadow-coloured text lies over it and looks engraved.
        CRect embossed = captionRect;
        embossed.OffsetRect(1, 1);
        dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(caption, &embossed, DT_WORDBREAK | DT_CENTER);
        dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        dc->DrawText(caption, &captionRect, DT_WORDBREAK | DT_CENTER);
    } else {
        dc->SetTextColor(m_colours[active ? BTNST_COLOR_FG_IN : BTNST_COLOR_FG_OUT]);
        dc->DrawText(caption, &captionRect, DT_WORDBREAK | DT_CENTER);
    }
}
