#pragma once
// The one document of the main window. It keeps no data of its own: it owns
// the device controller of the running family (the open case, uploads and
// downloads) and handles the file, settings, language, user and
// connection-method commands.
#include "platform/gui/Frame.h"

class CDeviceController;

class CKvdDoc : public CDocument {
public:
    CKvdDoc();
    ~CKvdDoc() override;

    BOOL OnNewDocument() override;
    // Before the main window closes: the readings' edits go into the case
    // file; when they cannot, the user may keep the window and the case open.
    BOOL SaveModified() override;
    void OnCloseDocument() override;
    // Writes the open case's edits back; on failure says so (with the path)
    // and returns FALSE, the edits staying in the open case.
    BOOL SaveCaseReadings();

    // Creates the controller of the family into m_pController; TRUE always
    // (the pointer stays null for a family without one).
    BOOL CreateDeviceController(int modelType);

    void OnCopyData();
    void OnDeleteData();
    void OnReportConfig();
    void OnReferenceValues();
    void OnLanguage();
    void OnFilePath();
    void OnExit();
    void OnWearing();
    void OnSwitchUser();
    void OnLinkWay();
    // The transfer commands (DocTransfer.cpp).
    void OnDownload();
    void OnUpload();

    CDeviceController* m_pController = nullptr;

protected:
    void RunSettingsSheet(int page);
    bool CaseOpen() const;
    // The readings' edits were dealt with by SaveModified for this close.
    bool m_bReadingsHandled = false;
    DECLARE_MESSAGE_MAP()
};
