#pragma once
// The main view. While no case is shown it paints the program's logo.
#include "platform/gui/Frame.h"

class CKvdDoc;

class CKvdView : public CScrollView {
public:
    CKvdView();
    ~CKvdView() override;

    CKvdDoc* GetDocument() const;

    // Sets the view's own labels again from the language table.
    virtual void ReloadTexts();
    // Rebuilds the reference bands from the thresholds (reset) and repaints.
    virtual void UpdateBandTexts(BOOL reset);
    // Opens a case chosen by the user (menu command, finished download).
    virtual void OnOpenData();

protected:
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    // The logo, centred in the client area.
    void DrawLogo(CDC* dc);

    DECLARE_MESSAGE_MAP()
};
