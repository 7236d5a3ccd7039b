/*
 * Declares a tabbed sheet that owns its pages as members and keeps case fields of its own beside
 * the pages' copies, so a name or an age is held twice. LoadFromCase and SaveToCase stand between
 * the sheet's fields and the case record, and the patient page has Sheet() to reach the sheet it
 * sits in. Every page and the sheet itself override OnOK, so a change to what OK does has to be
 * followed through all of them.
 */
#pragma once
// The patient data sheet: patient, medication, diagnosis and physician pages
// over the fields of the open case. OK writes them into the case file and the
// document's device controller; Cancel stores nothing.
#include "platform/DateTime.h"
#include "platform/gui/Dialog.h"

class CCaseRecord;

constexpr UINT IDD_PROP_DIAGNOSE = 160;
constexpr UINT IDD_PROP_MEDICATIONS = 161;
constexpr UINT IDD_PROP_PATIENT = 162;
constexpr UINT IDD_PROP_PHYSICIAN = 163;

// Named ahead of its definition because CPropPatientInfo::Sheet returns a pointer to it, while the
// sheet holds that page by value and so has to be defined after it.
class CPropSheetUserInfo;

class CPropPatientInfo : public CPropertyPage {
public:
    CPropPatientInfo();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnChangeAge();
    void OnChangeHeight();
    void OnChangeWeight();
    void OnBirthdayChange(NMHDR* nm, LRESULT* result);

    CString m_strName, m_strOutpatientNo, m_strRace, m_strAdmissionNo, m_strBedNo, m_strPhone, m_strDepartmentNo, m_strEmail;
    CString m_strID, m_strAddr;
    int m_nGender = 0;
    // Unsigned here but plain int in the sheet: a negative number copied across would turn into a
    // very large one.
    UINT m_nHeight = 0, m_nWeight = 0, m_nAge = 0;
    KvDateTime m_birthday;
    bool m_bBirthdayValid = true;

protected:
    CPropSheetUserInfo* Sheet() const;
    bool m_bInitialised = false;
    DECLARE_MESSAGE_MAP()
};

class CPropMedications : public CPropertyPage {
public:
    CPropMedications();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    CString m_strText;
    DECLARE_MESSAGE_MAP()
};

class CPropDiagnoseInfo : public CPropertyPage {
public:
    CPropDiagnoseInfo();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    CString m_strText;
    DECLARE_MESSAGE_MAP()
};

class CPropPhysicianInfo : public CPropertyPage {
public:
    CPropPhysicianInfo();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
};

class CPropSheetUserInfo : public CPropertySheet {
public:
    // `record`: the open case (the document's controller), or null for none.
    CPropSheetUserInfo(LPCTSTR caption, CCaseRecord* record, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropSheetUserInfo() override;

    // FALSE when the open case has no Test Count (fields stay as they are).
    BOOL LoadFromCase();
    void SaveToCase();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    // Replaces the pointer only: the field members keep the values they already hold, whichever
    // record those came from.
    void SetController(CCaseRecord* controller) { m_pController = controller; }

    // Held by value, so the pages are built before the sheet's constructor body runs and live as
    // long as the sheet. They are built in this declaration order, which need not be the order of
    // the tabs.
    CPropMedications m_pageMedications;
    CPropPatientInfo m_pagePatient;
    CPropPhysicianInfo m_pagePhysician;
    CPropDiagnoseInfo m_pageDiagnose;
    CString m_strName, m_strID, m_strAddr, m_strPhone, m_strRace;
    int m_nGender = 0;
    COleDateTime m_dtBirthday;
    int m_nHeight = 0, m_nWeight = 0, m_nAge = 0;
    CString m_strMedications, m_strClinicalInterp, m_strReferringPhys, m_strInterprettingPhys, m_strComments;
    CString m_strOutpatientNo, m_strAdmissionNo, m_strBedNo, m_strDepartmentNo, m_strEmail;

protected:
    void LayOutButtons();
    CCaseRecord* m_pController = nullptr;
    bool m_bHasTestCount = false;
    DECLARE_MESSAGE_MAP()
};
