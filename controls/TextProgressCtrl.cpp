#include "controls/TextProgressCtrl.h"

#include "platform/gui/PaintDC.h"

void CTextProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintBar(dc, client);
}

void CTextProgressCtrl::PaintBar(CDC& dc, const CRect& rc) {
    const int pos = GetPos();
    CString text;
    text.Format(u"%d%%", pos);
    const CSize extent = dc.GetTextExtent(text);
    dc.SetBkMode(TRANSPARENT);
    int lower = 0, upper = 0;
    GetRange(lower, upper);
    // An empty range would divide by zero: no done part then.
    int split = rc.left;
    if (upper != lower) {
        const double x = static_cast<double>(rc.right - rc.left) / static_cast<double>(upper - lower) * pos;
        split = static_cast<int>(x);
    }
    split = std::clamp(split, static_cast<int>(rc.left), static_cast<int>(rc.right));
    if (split > rc.left) dc.FillSolidRect(CRect(rc.left, rc.top, split, rc.bottom), m_clrDone);
    if (split < rc.right) dc.FillSolidRect(CRect(split, rc.top, rc.right, rc.bottom), m_clrRemain);
    dc.SetTextColor(m_clrText);
    dc.TextOut((rc.right - extent.cx - rc.left) / 2, (rc.bottom - extent.cy - rc.top) / 2, text);
}

int ParseHexText(const char16_t* text, int length) {
    if (!text || length <= 2 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X')) return -1;
    std::uint32_t value = 0;
    for (int i = 2; i < length; ++i) {
        const char16_t c = text[i];
        std::uint32_t digit = 0;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = 10 + (c - u'a');
        else if (c >= u'A' && c <= u'F') digit = 10 + (c - u'A');
        value = value * 16 + digit;
    }
    return static_cast<int>(value);
}
