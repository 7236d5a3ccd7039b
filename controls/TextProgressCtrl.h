#pragma once
// The transfer dialog's progress bar: the done part and the rest in two flat
// colours, the position written in the middle as a percentage. And the
// parser of "0x"-prefixed hexadecimal fields of reading lines.
#include "platform/gui/Controls.h"

class CDC;

class CTextProgressCtrl : public CProgressCtrl {
public:
    CTextProgressCtrl() = default;
    COLORREF m_clrText = RGB(0, 0, 255);
    COLORREF m_clrDone = RGB(100, 255, 100);
    COLORREF m_clrRemain = RGB(255, 255, 255);

    // Paints the bar into `dc` over `client` (the paint handler's work).
    void PaintBar(CDC& dc, const CRect& client);

protected:
    void OnPaint() override;
};

// The value of a "0x" / "0X" prefixed hexadecimal text of exactly `length`
// characters (prefix included); -1 without the prefix or with length <= 2.
// Characters that are no hexadecimal digit count as 0; the value wraps at 32 bits.
int ParseHexText(const char16_t* text, int length);
