/*
 * Edits the patient, medication, diagnosis and physician data of the case whose path is in
 * g_pConfig->m_strCasePath. The sheet owns the working values: LoadFromCase fills them from the
 * file before the pages start, and each page copies its share when it is initialised. On OK the
 * sheet validates the pages, gathers their values, updates the case record if it was given one,
 * and writes the file through SaveToCase. Age and birthday on the patient page drive each other.
 * Cancel closes the sheet without gathering or writing.
 */
#include "casefile/dialogs/PatientSheet.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "casefile/CaseFormat.h"
#include "casefile/CaseRecord.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"

namespace {

CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }
const char16_t* const kPatient = kv::casefmt::kPatientSection;

// Read anew at each use, so loading and saving follow the configuration's current case. Without a
// configuration the path is empty.
CString CasePath() { return g_pConfig ? g_pConfig->m_strCasePath : CString(); }

// Reads digits up to the first other character: "12a" gives 12, an empty text 0. The check on
// 100000 stops long input before the integer can overflow; "999999999" ends at 999999, which is
// still above every limit used here.
int LeadingNumber(const CString& t) {
    int v = 0;
    for (int i = 0; i < t.GetLength() && t[i] >= u'0' && t[i] <= u'9' && v <= 100000; ++i) v = v * 10 + (t[i] - u'0');
    return v;
}

// A number field above its limit shows the limit.
void ClampField(CWnd* page, int id, int maxValue) {
    CString t;
    page->GetDlgItemText(id, t);
    // Writes only when the limit is exceeded. If that write raises another change notice, the
    // field then equals the limit and the second pass does nothing.
    if (LeadingNumber(t) > maxValue) {
        CString m;
        m.Format(u"%d", maxValue);
        page->SetDlgItemText(id, m);
    }
}

// The page controls sit a little higher for the language whose labels the
// templates were laid out too low for.
bool SpanishLayout() { return g_Language.ReadLanguageSetting() == u"Spanish"; }

// The window rectangle is in screen coordinates while MoveWindow expects the parent's, hence the
// conversion. A null control is ignored, so an ID that the page lacks does no harm.
void MoveUp(CWnd* w, int dy) {
    if (!w || !w->GetParent()) return;
    CRect r;
    w->GetWindowRect(&r);
    w->GetParent()->ScreenToClient(&r);
    w->MoveWindow(r.left, r.top - dy, r.Width(), r.Height());
}

void MoveControlsUp(CWnd* page, std::initializer_list<int> ids, int dy) {
    for (int id : ids) MoveUp(page->GetDlgItem(id), dy);
}

KvDateTime Today() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    KvDateTime t;
    t.year = now.GetYear(), t.month = now.GetMonth(), t.day = now.GetDay();
    return t;
}

}  // namespace

// ---- patient page ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropPatientInfo, CPropertyPage)
    ON_EN_CHANGE(1011, &CPropPatientInfo::OnChangeAge)
    ON_EN_CHANGE(1009, &CPropPatientInfo::OnChangeHeight)
    ON_EN_CHANGE(1010, &CPropPatientInfo::OnChangeWeight)
    ON_NOTIFY(DTN_DATETIMECHANGE, 1018, &CPropPatientInfo::OnBirthdayChange)
END_MESSAGE_MAP()

CPropPatientInfo::CPropPatientInfo() : CPropertyPage(IDD_PROP_PATIENT) {}

// The cast is unchecked: this page may only be added to a CPropSheetUserInfo.
CPropSheetUserInfo* CPropPatientInfo::Sheet() const { return static_cast<CPropSheetUserInfo*>(GetSheet()); }

void CPropPatientInfo::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, 1050, m_strID);
    DDX_Text(dx, 1052, m_strAddr);
    DDX_CBIndex(dx, 1022, m_nGender);
    DDX_Text(dx, 1009, m_nHeight);
    // The limits 250, 200 and 150 are the ones the change handlers clamp to while the user types;
    // change them in both places.
    DDV_MinMaxUInt(dx, m_nHeight, 0, 250);
    DDX_Text(dx, 1010, m_nWeight);
    DDV_MinMaxUInt(dx, m_nWeight, 0, 200);
    DDX_Text(dx, 1011, m_nAge);
    DDV_MinMaxUInt(dx, m_nAge, 0, 150);
    const struct { int id; CString* s; } texts[] = {{1051, &m_strName}, {1054, &m_strOutpatientNo}, {1006, &m_strRace},
                                                   {1055, &m_strAdmissionNo}, {1056, &m_strBedNo}, {1053, &m_strPhone},
                                                   {1058, &m_strDepartmentNo}, {1059, &m_strEmail}};
    for (const auto& t : texts) {
        DDX_Text(dx, t.id, *t.s);
        DDV_MaxChars(dx, *t.s, 30);
    }
    // The picker is exchanged by hand because it can be empty. Saving records whether it holds a
    // date, and loading passes null to show it without one.
    auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(1018));
    if (picker) {
        if (dx->m_bSaveAndValidate) m_bBirthdayValid = picker->GetTime(m_birthday) == GDT_VALID;
        else picker->SetTime(m_bBirthdayValid ? &m_birthday : nullptr);
    }
}

BOOL CPropPatientInfo::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(1018));
    if (picker) picker->SetFormat(u"yyyy-MM-dd");
    auto* gender = static_cast<CComboBox*>(GetDlgItem(1022));
    if (gender) {
        // The order matters: index 0 is man and 1 is woman, and that index is what the case file
        // stores as Gender.
        gender->AddString(Text(u"Global Setting", u"IDS_MAN"));
        gender->AddString(Text(u"Global Setting", u"IDS_WOMAN"));
        gender->SetCurSel(0);
    }
    const struct { int id; int limit; } limits[] = {{1050, 11}, {1051, 30}, {1052, 80}, {1053, 30}, {1006, 30}, {1054, 30},
                                                    {1055, 30}, {1056, 30}, {1058, 30}, {1059, 30}};
    for (const auto& l : limits)
        if (auto* e = static_cast<CEdit*>(GetDlgItem(l.id))) e->LimitText(l.limit);
    // Copies from the sheet, which has already read the case. Without a sheet the page keeps its
    // own defaults.
    if (CPropSheetUserInfo* s = Sheet()) {
        m_strID = s->m_strID, m_strName = s->m_strName, m_strAddr = s->m_strAddr, m_strPhone = s->m_strPhone;
        m_strRace = s->m_strRace, m_strOutpatientNo = s->m_strOutpatientNo, m_strAdmissionNo = s->m_strAdmissionNo;
        m_strBedNo = s->m_strBedNo, m_strDepartmentNo = s->m_strDepartmentNo, m_strEmail = s->m_strEmail;
        // The box has just two entries, so any other stored number is brought to the nearer one.
        m_nGender = std::clamp(s->m_nGender, 0, 1);
        // Negative numbers become 0 before the cast; -1 would otherwise turn into a huge unsigned
        // value and fail the range check.
        m_nHeight = static_cast<UINT>(std::max(0, s->m_nHeight));
        m_nWeight = static_cast<UINT>(std::max(0, s->m_nWeight));
        m_nAge = static_cast<UINT>(std::max(0, s->m_nAge));
        // The file is asked again because the sheet cannot tell: for the marker "-1--1--1",
        // meaning no birthday, LoadFromCase still builds a date from the age and today's month and
        // day.
        CIniFile ini(CasePath());
        if (ini.GetString(kPatient, u"Birthday", CString()).CompareNoCase(u"-1--1--1") == 0) {
            m_bBirthdayValid = false;
        } else if (s->m_dtBirthday.GetStatus() == COleDateTime::valid) {
            m_birthday = KvDateTime{s->m_dtBirthday.GetYear(), s->m_dtBirthday.GetMonth(), s->m_dtBirthday.GetDay()};
        } else {
            m_birthday = Today();
        }
    }
    // Has to follow the copying above, as it moves the members into the controls. m_bInitialised
    // is still false, so change notices raised here are ignored.
    UpdateData(FALSE);
    const struct { int id; const char16_t* section; const char16_t* key; } labels[] = {
        {1057, u"Message Setting", u"IDS_PATIENTS_ID"},    {1072, u"Message Setting", u"IDS_PATIENTS_NAMES"},
        {1073, u"Message Setting", u"IDS_PATIENT_ADDRESS"}, {1074, u"Message Setting", u"IDS_PATIENT_PHONE"},
        {1075, u"Message Setting", u"IDS_PATIENT_NATION"},  {1076, u"Message Setting", u"IDS_PATIENT_SEX"},
        {1077, u"Message Setting", u"IDS_BIRTH_DATE"},      {1078, u"Message Setting", u"IDS_PATIENT_HEIGHT"},
        {1079, u"Message Setting", u"IDS_PATIENT_WEIGHT"},  {1080, u"Global Setting", u"IDS_AGE"},
        {1081, u"Global Setting", u"IDS_OUTPATIENTNO"},     {1082, u"Global Setting", u"IDS_ADMISSIONNO"},
        {1083, u"Global Setting", u"IDS_BEDNO"},            {1084, u"Global Setting", u"IDS_DEPARTMENTNO"},
        {1085, u"Global Setting", u"IDS_EMAIL"},
    };
    for (const auto& l : labels) SetDlgItemText(l.id, Text(l.section, l.key));
    SetWindowText(Text(u"Message Setting", u"IDS_PATIENT_INFOR"));
    if (SpanishLayout()) {
        // The children are gathered first and moved afterwards. All shift by the same 6 pixels,
        // which keeps their spacing.
        std::vector<CWnd*> controls;
        for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) controls.push_back(c);
        for (CWnd* c : controls) MoveUp(c, 6);
    }
    // From now on the change handlers treat notices as input from the user.
    m_bInitialised = true;
    return TRUE;
}

// Keeps the birthday in step with a typed age by changing the year alone. In 2024, an age of 30
// turns 1990-05-10 into 1994-05-10.
void CPropPatientInfo::OnChangeAge() {
    if (!m_bInitialised) return;
    ClampField(this, 1011, 150);
    CString t;
    GetDlgItemText(1011, t);
    const int age = LeadingNumber(t);
    m_nAge = static_cast<UINT>(age);
    if (auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(1018))) {
        KvDateTime d;
        // An empty picker stays empty: typing an age does not invent a birthday.
        if (picker->GetTime(d) == GDT_VALID) {
            d.year = Today().year - age;
            picker->SetTime(&d);
            m_birthday = d;
        }
    }
}

void CPropPatientInfo::OnChangeHeight() {
    if (m_bInitialised) ClampField(this, 1009, 250);
}

void CPropPatientInfo::OnChangeWeight() {
    if (m_bInitialised) ClampField(this, 1010, 200);
}

// The counterpart of OnChangeAge: works out the age from the chosen date and writes it to the age
// field.
void CPropPatientInfo::OnBirthdayChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    if (!m_bInitialised) return;
    auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(1018));
    if (!picker) return;
    KvDateTime d;
    // Only the flag changes when the picker is emptied; the age stays as entered. On OK the sheet
    // then stores the birthday as absent.
    if (picker->GetTime(d) != GDT_VALID) {
        m_bBirthdayValid = false;
        return;
    }
    // Nobody is older than the age field allows nor born in the future; the
    // picker shows the date the age was worked out from.
    const KvDateTime today = Today();
    // In 2024 any year up to 1874 becomes 1874-01-01. With both bounds applied, the subtraction
    // below stays between 0 and 150 and cannot wrap as an unsigned value.
    if (d.year <= today.year - 150) {
        d = KvDateTime{today.year - 150, 1, 1};
        picker->SetTime(&d);
    } else if (d.year > today.year) {
        d = today;
        picker->SetTime(&d);
    }
    m_birthday = KvDateTime{d.year, d.month, d.day};
    m_bBirthdayValid = true;
    // A difference of calendar years, without regard to month and day. OnChangeAge uses the same
    // rule backwards, so the two fields agree.
    m_nAge = static_cast<UINT>(today.year - d.year);
    CString age;
    age.Format(u"%u", m_nAge);
    // If this raises the age field's change notice, OnChangeAge arrives at the same year and the
    // date stays put.
    SetDlgItemText(1011, age);
}

void CPropPatientInfo::OnOK() { CPropertyPage::OnOK(); }
void CPropPatientInfo::OnCancel() { CPropertyPage::OnCancel(); }

// ---- text pages -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropMedications, CPropertyPage)
END_MESSAGE_MAP()
CPropMedications::CPropMedications() : CPropertyPage(IDD_PROP_MEDICATIONS) {}
void CPropMedications::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, 1074, m_strText);
    // The text is limited when the page is validated, so the sheet's OnOK stops here if it exceeds
    // 256 characters.
    DDV_MaxChars(dx, m_strText, 256);
}
BOOL CPropMedications::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The sheet's text goes into the member first, then UpdateData shows it. In the other order
    // the field would show the member's old content.
    if (auto* s = static_cast<CPropSheetUserInfo*>(GetSheet())) m_strText = s->m_strMedications;
    UpdateData(FALSE);
    SetWindowText(Text(u"Message Setting", u"IDS_MEDICINE_INFO"));
    if (SpanishLayout()) MoveControlsUp(this, {1074}, 10);
    return TRUE;
}
void CPropMedications::OnOK() { CPropertyPage::OnOK(); }

BEGIN_MESSAGE_MAP(CPropDiagnoseInfo, CPropertyPage)
END_MESSAGE_MAP()
CPropDiagnoseInfo::CPropDiagnoseInfo() : CPropertyPage(IDD_PROP_DIAGNOSE) {}
void CPropDiagnoseInfo::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, 1073, m_strText);
    DDV_MaxChars(dx, m_strText, 512);
}
BOOL CPropDiagnoseInfo::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // This page's text is the sheet's clinical interpretation, stored in the case under "Clinical
    // Interp"; OnOK carries it back the same way.
    if (auto* s = static_cast<CPropSheetUserInfo*>(GetSheet())) m_strText = s->m_strClinicalInterp;
    UpdateData(FALSE);
    SetWindowText(Text(u"Message Setting", u"IDS_DIAGLOSE_INFOR"));
    if (SpanishLayout()) MoveControlsUp(this, {1073}, 8);
    return TRUE;
}
void CPropDiagnoseInfo::OnOK() { CPropertyPage::OnOK(); }
void CPropDiagnoseInfo::OnCancel() { CPropertyPage::OnCancel(); }

BEGIN_MESSAGE_MAP(CPropPhysicianInfo, CPropertyPage)
END_MESSAGE_MAP()
CPropPhysicianInfo::CPropPhysicianInfo() : CPropertyPage(IDD_PROP_PHYSICIAN) {}
// Unlike the other pages, this one has no members for its texts. They go straight into the
// controls, and the sheet's OnOK reads them back by the same IDs 1075 to 1077.
BOOL CPropPhysicianInfo::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (auto* s = static_cast<CPropSheetUserInfo*>(GetSheet())) {
        SetDlgItemText(1075, s->m_strReferringPhys);
        SetDlgItemText(1076, s->m_strInterprettingPhys);
        SetDlgItemText(1077, s->m_strComments);
    }
    // With no text exchange on this page, the length limits are set on the edit fields themselves.
    for (int id : {1075, 1076}) if (auto* e = static_cast<CEdit*>(GetDlgItem(id))) e->LimitText(30);
    if (auto* e = static_cast<CEdit*>(GetDlgItem(1077))) e->LimitText(256);
    SetDlgItemText(1080, Text(u"Message Setting", u"IDS_ASSISITANT_DOCTOR"));
    SetDlgItemText(1081, Text(u"Message Setting", u"IDS_PRIMARY_DOCTOR"));
    SetDlgItemText(1082, Text(u"Message Setting", u"IDS_DOCTOR_DIAGNOSE"));
    SetWindowText(Text(u"Message Setting", u"IDS_DOCTOR_INFOR"));
    // Labels and fields move together by the same amount, so each label stays beside its field.
    if (SpanishLayout()) MoveControlsUp(this, {1080, 1081, 1082, 1075, 1076, 1077}, 10);
    return TRUE;
}
void CPropPhysicianInfo::OnOK() { CPropertyPage::OnOK(); }
void CPropPhysicianInfo::OnCancel() { CPropertyPage::OnCancel(); }

// ---- sheet ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropSheetUserInfo, CPropertySheet)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CPropSheetUserInfo::CPropSheetUserInfo(LPCTSTR caption, CCaseRecord* record, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), m_pController(record) {
    // Leaves out the Apply button, so changes are taken over only through OK. The flag has to be
    // set before the sheet is created.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order of the pages fixes their indices: OnInitDialog names the tabs from a list in this
    // same order and opens page 0.
    AddPage(&m_pagePatient);
    AddPage(&m_pageMedications);
    AddPage(&m_pageDiagnose);
    AddPage(&m_pagePhysician);
}

CPropSheetUserInfo::~CPropSheetUserInfo() = default;

// Fills the sheet from the case file. Returns FALSE without touching the fields when the case has
// no test count, and m_bHasTestCount then keeps SaveToCase from writing.
BOOL CPropSheetUserInfo::LoadFromCase() {
    CIniFile ini(CasePath());
    const CString count = ini.GetString(kPatient, kv::casefmt::key::TestCount, kv::casefmt::kNoString);
    m_bHasTestCount = count != u"no string";
    if (!m_bHasTestCount) return FALSE;
    // Data about the person comes from the patient section. Medications, physicians, comments and
    // the hospital numbers come from this test section.
    const CString test = kv::casefmt::TestSection(count);
    m_strID = ini.GetString(kPatient, u"ID", CString());
    m_strName = ini.GetString(kPatient, u"Name", CString());
    m_strAddr = ini.GetString(kPatient, u"Addr", CString());
    m_nGender = ini.GetInt(kPatient, u"Gender", 0);
    m_strRace = ini.GetString(kPatient, u"Race", CString());
    m_nHeight = ini.GetInt(kPatient, u"Height", 0);
    m_nWeight = ini.GetInt(kPatient, u"Weight", 0);
    m_nAge = ini.GetInt(kPatient, u"Age", 0);
    const CString birthday = ini.GetString(kPatient, u"Birthday", CString());
    m_strPhone = ini.GetString(kPatient, u"Phone", CString());
    m_strMedications = ini.GetString(test, u"Medications", CString());
    m_strReferringPhys = ini.GetString(test, u"ReferringPhys", CString());
    m_strInterprettingPhys = ini.GetString(test, u"InterprettingPhys", CString());
    m_strComments = ini.GetString(test, u"Comments", CString());
    m_strClinicalInterp = ini.GetString(test, u"Clinical Interp", CString());
    m_strOutpatientNo = ini.GetString(test, u"OutpatientNo", CString());
    m_strAdmissionNo = ini.GetString(test, u"AdmissionNo", CString());
    m_strBedNo = ini.GetString(test, u"BedNo", CString());
    m_strDepartmentNo = ini.GetString(test, u"DepartmentNo", CString());
    m_strEmail = ini.GetString(test, u"Email", CString());

    const KvDateTime today = Today();
    // Today's month and day stand in when the case holds no birthday.
    int month = today.month, day = today.day;
    if (!birthday.IsEmpty()) {
        int y = 0, m = 0, d = 0;
        std::sscanf(birthday.ToUtf8().c_str(), "%d-%d-%d", &y, &m, &d);
        // Values outside the calendar fall back to today's, which covers the -1 parts of the "no
        // birthday" marker.
        month = (m > 12 || m < 0) ? today.month : m;
        day = (d > 31 || d < 0) ? today.day : d;
    }
    // The year is derived from the age, and only month and day come from the stored birthday. With
    // age 30 in 2024, "1994-5-10" gives 10 May 1994. An age of 0 gives the current year.
    const int year = m_nAge > 0 ? today.year - m_nAge : today.year;
    m_dtBirthday = COleDateTime(year, month, day, 0, 0, 0);
    return TRUE;
}

// Writes the sheet's fields under the same sections and keys that LoadFromCase reads. A key
// changed in one of them must change in the other, or the value is lost at the next opening.
void CPropSheetUserInfo::SaveToCase() {
    // A case without Test Count has no test section to write into: storing
    // the sheet's empty fields would only replace what the file holds.
    if (!m_bHasTestCount) return;
    CIniFile ini(CasePath());
    const CString test =
        kv::casefmt::TestSection(ini.GetString(kPatient, kv::casefmt::key::TestCount, kv::casefmt::kNoString));
    CIniFile::Batch b(ini);
    b.WriteString(kPatient, u"ID", m_strID);
    b.WriteString(kPatient, u"Name", m_strName);
    b.WriteString(kPatient, u"Addr", m_strAddr);
    b.WriteInt(kPatient, u"Gender", m_nGender);
    CString birthday;
    // A date is written without leading zeros, such as 1994-5-10. Any other status yields the
    // marker that the patient page recognises as no birthday.
    if (m_dtBirthday.GetStatus() == COleDateTime::valid)
        birthday.Format(u"%d-%d-%d", m_dtBirthday.GetYear(), m_dtBirthday.GetMonth(), m_dtBirthday.GetDay());
    else
        birthday = u"-1--1--1";
    b.WriteString(kPatient, u"Birthday", birthday);
    b.WriteString(kPatient, u"Race", m_strRace);
    b.WriteInt(kPatient, u"Height", m_nHeight);
    b.WriteInt(kPatient, u"Weight", m_nWeight);
    b.WriteInt(kPatient, u"Age", m_nAge);
    b.WriteString(kPatient, u"Phone", m_strPhone);
    b.WriteString(test, u"Medications", m_strMedications);
    b.WriteString(test, u"ReferringPhys", m_strReferringPhys);
    b.WriteString(test, u"InterprettingPhys", m_strInterprettingPhys);
    b.WriteString(test, u"Comments", m_strComments);
    b.WriteString(test, u"Clinical Interp", m_strClinicalInterp);
    b.WriteString(test, u"OutpatientNo", m_strOutpatientNo);
    b.WriteString(test, u"AdmissionNo", m_strAdmissionNo);
    b.WriteString(test, u"BedNo", m_strBedNo);
    b.WriteString(test, u"DepartmentNo", m_strDepartmentNo);
    b.WriteString(test, u"Email", m_strEmail);
}

BOOL CPropSheetUserInfo::OnInitDialog() {
    // Must come before the base class call, since pages copy the sheet's fields when they are
    // initialised. The result is not needed here: the sheet opens even for a case without tests,
    // and m_bHasTestCount remembers it.
    LoadFromCase();
    const BOOL result = CPropertySheet::OnInitDialog();
    // Needs the buttons' windows, so it follows the base class call.
    LayOutButtons();
    SetDlgItemText(IDOK, Text(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, Text(u"Message Setting", u"IDS_CANCEL"));
    // The tabs carry the templates' captions until they are given the
    // language's page names.
    if (CTabCtrl* tab = GetTabControl()) {
        const char16_t* const keys[] = {u"IDS_PATIENT_INFOR", u"IDS_MEDICINE_INFO", u"IDS_DIAGLOSE_INFOR",
                                        u"IDS_DOCTOR_INFOR"};
        // Bounded by the tabs present and by the four names, so neither runs out first.
        for (int i = 0; i < tab->GetItemCount() && i < 4; ++i) {
            CString text = Text(u"Message Setting", keys[i]);
            TCITEM item;
            item.mask = TCIF_TEXT;
            // The item takes a writable pointer, so the string lends its buffer until SetItem is
            // done and takes it back with ReleaseBuffer.
            item.pszText = text.GetBuffer();
            tab->SetItem(i, &item);
            text.ReleaseBuffer();
        }
    }
    SetTitle(Text(u"Dialog Setting", u"IDS_SET_PAT_CONFIGURATION"));
    SetActivePage(0);
    return result;
}

// OK and Cancel 20 pixels wider, each centred in its half of the sheet and
// drawn 40 pixels towards the middle; tops and bottoms stay.
void CPropSheetUserInfo::LayOutButtons() {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    // The two buttons are placed as a pair; if one is absent, both stay where they are.
    if (!ok || !cancel) return;
    CRect sheet, okRect, cancelRect;
    GetWindowRect(&sheet);
    ok->GetWindowRect(&okRect);
    cancel->GetWindowRect(&cancelRect);
    const int half = sheet.Width() / 2;
    const int okWidth = okRect.Width() + 20, cancelWidth = cancelRect.Width() + 20;
    // For a sheet 400 wide at left 100 and buttons 80 wide, half is 200 and the new width 100. OK
    // then runs from 190 to 290 and Cancel from 310 to 410, in screen coordinates.
    CRect newOk(sheet.left + 40 + (half - okWidth) / 2, okRect.top, 0, okRect.bottom);
    newOk.right = newOk.left + okWidth;
    CRect newCancel(sheet.left + half + (half - cancelWidth) / 2 - 40, cancelRect.top, 0, cancelRect.bottom);
    newCancel.right = newCancel.left + cancelWidth;
    // MoveWindow expects coordinates relative to the sheet, so the screen rectangles are converted
    // just before use.
    ScreenToClient(&newOk);
    ScreenToClient(&newCancel);
    ok->MoveWindow(&newOk);
    cancel->MoveWindow(&newCancel);
}

void CPropSheetUserInfo::OnSize(UINT type, int cx, int cy) {
    CPropertySheet::OnSize(type, cx, cy);
    // Size notices can arrive while the sheet is still being created, before this page has a
    // window to move.
    if (!m_pageMedications.GetSafeHwnd()) return;
    // 5 pixels in from the sheet's edge, under the tabs, so the page never
    // covers them.
    int top = 5;
    if (CTabCtrl* tab = GetTabControl(); tab && tab->GetSafeHwnd()) {
        CRect t;
        tab->GetWindowRect(&t);
        ScreenToClient(&t);
        // With the tabs ending at 30 in the sheet's own coordinates, the page starts at 35.
        // Without a tab control the margin of 5 remains.
        top = t.bottom + 5;
    }
    CRect client;
    // The page is moved with the size of its own client area; the sheet's new size does not enter
    // into it.
    m_pageMedications.GetClientRect(&client);
    m_pageMedications.MoveWindow(5, top, client.Width(), client.Height());
}

void CPropSheetUserInfo::OnOK() {
    // Pages move their controls into their members (with validation); a page
    // never shown keeps the sheet's values.
    CPropertySheet* base = this;
    // All pages are checked before any value is gathered. The first one that fails is brought to
    // the front and the sheet stays open, with its fields, the record and the file unchanged.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = GetPage(i);
        if (p && p->IsWindow() && !p->UpdateData(TRUE)) {
            SetActivePage(i);
            return;
        }
    }
    (void)base;
    // The window test matters: a page that was never created has not copied the sheet's values,
    // and its blank members would wipe them out.
    if (m_pagePatient.IsWindow()) {
        const CPropPatientInfo& p = m_pagePatient;
        m_strID = p.m_strID, m_strName = p.m_strName, m_strAddr = p.m_strAddr, m_strPhone = p.m_strPhone;
        m_strRace = p.m_strRace, m_strOutpatientNo = p.m_strOutpatientNo, m_strAdmissionNo = p.m_strAdmissionNo;
        m_strBedNo = p.m_strBedNo, m_strDepartmentNo = p.m_strDepartmentNo, m_strEmail = p.m_strEmail;
        m_nGender = p.m_nGender;
        m_nHeight = static_cast<int>(p.m_nHeight), m_nWeight = static_cast<int>(p.m_nWeight), m_nAge = static_cast<int>(p.m_nAge);
        // A null status is how an emptied picker reaches SaveToCase, which then writes the "no
        // birthday" marker.
        if (p.m_bBirthdayValid) m_dtBirthday = COleDateTime(p.m_birthday.year, p.m_birthday.month, p.m_birthday.day, 0, 0, 0);
        else m_dtBirthday.SetStatus(COleDateTime::null);
    }
    if (m_pageMedications.IsWindow()) m_strMedications = m_pageMedications.m_strText;
    if (m_pageDiagnose.IsWindow()) m_strClinicalInterp = m_pageDiagnose.m_strText;
    if (m_pagePhysician.IsWindow()) {
        // These texts exist only in the controls, so they must be fetched while the page's window
        // is still there.
        m_pagePhysician.GetDlgItemText(1075, m_strReferringPhys);
        m_pagePhysician.GetDlgItemText(1076, m_strInterprettingPhys);
        m_pagePhysician.GetDlgItemText(1077, m_strComments);
    }
    // The record is optional. When given, it receives the same values as the file, so what is held
    // in memory matches what is saved. It is updated even for a case without a test count, where
    // SaveToCase returns early.
    if (m_pController) {
        CCaseRecord& c = *m_pController;
        c.header.Name = m_strName;
        c.header.ID = m_strID;
        c.address = m_strAddr, c.phone = m_strPhone, c.race = m_strRace, c.gender = m_nGender;
        c.birthday = m_dtBirthday;
        c.height = m_nHeight, c.weight = m_nWeight, c.age = m_nAge;
        c.medications = m_strMedications, c.clinicalInterp = m_strClinicalInterp, c.referringPhys = m_strReferringPhys;
        c.interpretingPhys = m_strInterprettingPhys, c.comments = m_strComments;
        c.outpatientNo = m_strOutpatientNo, c.admissionNo = m_strAdmissionNo, c.bedNo = m_strBedNo;
        c.departmentNo = m_strDepartmentNo, c.email = m_strEmail;
    }
    SaveToCase();
    // Comes last, after the page controls have been read and the file written.
    EndDialog(IDOK);
}

// The edits live in the pages and their controls until OnOK gathers them, so ending here leaves
// the record and the file as they were.
void CPropSheetUserInfo::OnCancel() { EndDialog(IDCANCEL); }
