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
    void OnCloseDocument() override;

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
    DECLARE_MESSAGE_MAP()
};
