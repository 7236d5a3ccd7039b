/*
 * Fills the pages of a report template with a recording's values through the element editor.
 * LoadTemplate has to come first: it stores the editor, reads the exchange files into m_data,
 * opens the template with the list of switched-on pages and applies the language texts. FillPages
 * then writes the header lines and runs the builder of each page that is on. The element setters
 * build a text in m_content and its address in m_key and hand both to the editor in one call, so a
 * later call overwrites them. Without an editor no text reaches the report, yet the setters still
 * return 1.
 */
#include "reportfill/ReportFiller.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "config/IniFile.h"
#include "config/TextConvert.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Profile.h"

namespace {

void DebugPath(const CString& path) { OutputDebugStringW((path + u"\r\n").GetString()); }

// Decimal number at the start of a text (blanks, an optional sign, digits); 0 without digits.
int LeadingInt(const CString& s) {
    int i = 0, n = s.GetLength();
    while (i < n && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool neg = false;
    // The sign is consumed whether it is plus or minus, but only a minus sets neg. A sign with no
    // digit after it gives 0.
    if (i < n && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
    // The digit loop stops once v has reached 100000000000, so v stays below 10^12 and cannot
    // overflow before the clamp. "-99999999999999" therefore ends as INT32_MIN instead of wrapping
    // round.
    long long v = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9' && v < 100000000000LL) v = v * 10 + (s[i++] - u'0');
    v = neg ? -v : v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// The NUL-separated names of a profile list.
std::vector<CString> SplitList(const std::vector<char16_t>& buf, DWORD n) {
    std::vector<CString> out;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (buf[i] == 0) {
            // Two NULs in a row enclose an empty name, which is dropped.
            if (i > start) out.push_back(CString(buf.data() + start, static_cast<int>(i - start)));
            start = i + 1;
        }
    }
    // A last name whose NUL lies outside the count is still pending here. "A", NUL, "BC" with n =
    // 4 leaves start at 2 and adds "BC"; with n = 5 the loop has already taken it.
    if (start < n) out.push_back(CString(buf.data() + start, static_cast<int>(n - start)));
    return out;
}

CString CnfLanguage(const CString& dir) {
    CIniFile ini(dir + u"/Cnf.start");
    return ini.GetString(u"START", u"Language", u"English");
}

}  // namespace

std::string CStrFormatter::Format(const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return std::string();
    // vsnprintf returns the length the whole text would need, not the length stored. A
    // 2000-character result must be cut to the 1023 characters in buf, or the string would be
    // built from memory past its end.
    return std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

CString GetModuleDirectory() {
    std::vector<char16_t> buf(4096);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    CString path(buf.data(), static_cast<int>(n));
    // The result has no trailing slash, so callers start what they append with one. A path without
    // any slash gives an empty string.
    int cut = path.ReverseFind(u'/');
    return cut >= 0 ? path.Left(cut) : CString();
}

CReportFiller::CReportFiller(CRptChartfeedObject* owner) : m_pOwner(owner) {}

// The six lists own the point lists they hold by raw pointer. The editor and the document are only
// borrowed and are left alone.
CReportFiller::~CReportFiller() {
    FreeSeries(m_asleepBands);
    FreeSeries(m_readingBars);
    FreeSeries(m_spo2Stretches);
    FreeSeries(m_pulseStretches);
    FreeSeries(m_spo2Marks);
    FreeSeries(m_pulseMarks);
}

void CReportFiller::FreeSeries(std::vector<RptPointList*>& lists) {
    for (RptPointList* l : lists) delete l;
    // Emptying the list after the deletes lets it be filled again and keeps a second call from
    // deleting the same pointers twice.
    lists.clear();
}

BOOL CReportFiller::LoadTemplate(IRptElementEditor* editor, IRptDocument* document, double scaleX, double scaleY) {
    m_pEditor = editor;
    m_dScaleX = scaleX;
    m_dScaleY = scaleY;

    CString base;
    IRptFolder* folder = nullptr;
    if (IRptObject* f = RptFolderObject(); f && f->QueryInterface(RPT_IID_FOLDER, reinterpret_cast<void**>(&folder)) == 0 && folder)
        folder->GetBaseFolder(&base);
    DebugPath(base);

    CString dataDir = base + u"/KvdStart/";
    DebugPath(dataDir);
    m_data.LoadFromFiles(dataDir);

    const ReportHeader& h = m_data.Header;
    RptPageList list;
    for (int p = 1; p <= 11; ++p) {
        // Pages count from 1 and PageOn from 0, so page 4 is switched by PageOn[3]. When pages 4
        // and 5 are combined, page 4 stays out of the list even if its switch is on.
        if (p == 4 && h.Pages45Combined) continue;
        if (h.PageOn[p - 1]) list.pages.push_back(p);
    }
    if (h.Page12On) {
        // The kinds do not follow page order: kind 1 selects page 15, kind 2 page 13. This table
        // must agree with the switch in FillPages, or a page would be listed and another one
        // filled. A kind outside 0 to 3 adds no page here and fills none there.
        static const int kPage12[4] = {12, 15, 13, 14};
        if (h.Page12Kind >= 0 && h.Page12Kind <= 3) list.pages.push_back(kPage12[h.Page12Kind]);
    }

    // Any type outside 0 to 7 becomes 8, so later tests on the type meet only 0 to 8.
    m_nDeviceType = (h.DeviceType >= 0 && h.DeviceType <= 7) ? h.DeviceType : 8;

    CString cnf = base + u"/Cnf.start";
    DebugPath(cnf);
    CIniFile ini(cnf);
    CString language = ini.GetString(u"START", u"Language", u"English");
    int paper = ini.GetInt(u"START", u"PaperSize", 10);

    // Five paper numbers choose the B5 template. Every other value, including the default 10,
    // falls back to A4.
    bool b5 = paper == 13 || paper == 34 || paper == 62 || paper == 65 || paper == 80;
    CString templ = base + u"/RptTemplate/" + (b5 ? u"Report_B5.rptf" : u"Report_A4.rptf");
    DebugPath(templ);
    m_pDocument = document;
    m_pageList = list;
    // The template is opened before its page list is set, and the list is set before it is
    // applied. The filler keeps its own copy in m_pageList even when there is no document.
    if (document) {
        document->OpenTemplate(templ);
        document->SetPageList(&list);
        document->ApplyPageList();
    }

    m_strLanguageFile = base + u"/language/" + language + u".rlng";
    DebugPath(m_strLanguageFile);
    // The language texts go into the elements of the template, so they are applied after it has
    // been opened.
    return LoadReportLanguage(m_strLanguageFile);
}

BOOL CReportFiller::LoadReportLanguage(const CString& path) {
    RptTextContent content;
    // Flag value 4 is bit 2 alone: only font.first is marked as given, while face, size and the
    // style value are left unmarked.
    content.font.flags = 4;
    content.font.first = 1;
    content.font.second = 3;
    content.kind = 2;

    std::vector<char16_t> sections(2048), keys(2048), value(512);
    // A null section name asks for the list of sections, and a null key name below for the keys of
    // one section. Names that do not fit into 2048 characters are cut off, as are values beyond
    // 511.
    DWORD ns = GetPrivateProfileStringW(nullptr, nullptr, u"", sections.data(), 2048, path.GetString());
    for (const CString& section : SplitList(sections, ns)) {
        DWORD nk = GetPrivateProfileStringW(section.GetString(), nullptr, u"", keys.data(), 2048, path.GetString());
        for (const CString& key : SplitList(keys, nk)) {
            DWORD nv = GetPrivateProfileStringW(section.GetString(), key.GetString(), u"", value.data(), 512,
                                                path.GetString());
            content.text = CString(value.data(), static_cast<int>(nv));
            // A key reads "element.sub" or just "sub". In section "5", the key "3.12" addresses
            // page 5, element 3, sub 12, and the key "12" addresses element 0, sub 12.
            int dot = key.Find(u'.');
            int element = dot >= 0 ? LeadingInt(key.Left(dot)) : 0;
            int sub = dot >= 0 ? LeadingInt(key.Mid(dot + 1)) : LeadingInt(key);
            if (!m_pEditor) continue;
            // Texts under Title are common to all pages and are written to each of 1 to 15. Any
            // other section name is read as a page number, so a name without leading digits
            // addresses page 0.
            if (section.CompareNoCase(u"Title") == 0) {
                for (int page = 1; page <= 15; ++page) {
                    RptElementKey k{page, element, CString(), sub, CString()};
                    m_pEditor->SetText(&k, &content);
                }
            } else {
                RptElementKey k{LeadingInt(section), element, CString(), sub, CString()};
                m_pEditor->SetText(&k, &content);
            }
        }
    }
    // The result does not tell whether the file was found or any text was set.
    return TRUE;
}

void CReportFiller::WriteHeader(int p, const CString& hourText, const CString& minuteText) {
    const ReportHeader& h = m_data.Header;
    CStrFormatter f;
    SetElementText(p, 1, 2, h.PatientName);
    SetElementText(p, 1, 6, h.PatientID);
    SetElementTitleA(p, 1, 13, WideStringToAnsi(h.ReportTitle));
    const ReportTime& b = h.TestBegin;
    SetElementTextA(p, 1, 8, f.Format("%04d/%02d/%02d %02d:%02d:%02d", b.Year, b.Month, b.Day, b.Hour, b.Minute, 0));
    // Only these device types show an end time and a duration, for example "8H30M" with the
    // default unit letters. For the others subs 9 to 12 are blanked, including 9 and 11, which the
    // first branch leaves as they are.
    if (m_nDeviceType == 2 || m_nDeviceType == 3 || m_nDeviceType == 4 || m_nDeviceType == 7) {
        const ReportTime& e = h.TestEnd;
        SetElementTextA(p, 1, 10, f.Format("%04d/%02d/%02d %02d:%02d:%02d", e.Year, e.Month, e.Day, e.Hour, e.Minute, 0));
        CString d;
        d.Format(u"%d%s%d%s", h.DurationHours, hourText, h.DurationMinutes, minuteText);
        SetElementText(p, 1, 12, d);
    } else {
        for (int sub = 9; sub <= 12; ++sub) SetElementText(p, 1, sub, CString());
    }
}

BOOL CReportFiller::FillPages() {
    // An exception from any builder ends the filling and turns into FALSE. Texts already handed to
    // the editor stay there.
    try {
        CString d = GetModuleDirectory();
        CString cnf = d + u"/Cnf.start";
        DebugPath(cnf);
        CString language = CnfLanguage(d);
        CString rptLanguage = d + u"/RptLanguage/" + language + u".lng";
        DebugPath(rptLanguage);
        CIniFile lng(rptLanguage);
        CString minuteText = lng.GetString(u"Report", u"Min", u"M");
        CString hourText = lng.GetString(u"Report", u"Hour", u"H");

        // The header goes to pages 1 to 11 whether they are switched on or not; pages 12 to 15 get
        // none from this loop.
        for (int p = 1; p <= 11; ++p) WriteHeader(p, hourText, minuteText);

        const ReportHeader& h = m_data.Header;
        if (h.PageOn[0]) FillPage1();
        if (h.PageOn[1]) FillPage2();
        if (h.PageOn[2]) FillPage3();
        if (h.PageOn[3]) FillPage4();
        if (h.PageOn[4]) FillPage5();
        if (h.PageOn[5]) FillPage6();
        if (h.PageOn[6]) FillPage7();
        if (h.PageOn[7]) FillPage8();
        if (h.PageOn[8]) FillPage9();
        if (h.PageOn[9]) FillPage10();
        if (h.PageOn[10]) FillPage11();
        if (h.Page12On) {
            switch (h.Page12Kind) {
            case 0: FillPage12(); break;
            case 1: FillPage15(); break;
            case 2: FillPage13(); break;
            case 3: FillPage14(); break;
            default: break;
            }
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Element setters

void CReportFiller::SetKey(int page, int element, int sub) {
    m_key = RptElementKey{page, element, CString(), sub, CString()};
}

void CReportFiller::FillContent(const CString& text, int para1, int para2, int points) {
    // Starting from a fresh record keeps the settings of an earlier title out of a plain text.
    // Font flags 0 mark no font field as given; the pen width is marked by bit 0, and para flags 3
    // mark the first two paragraph values.
    m_content = RptTextContent();
    m_content.font.flags = 0;
    m_content.font.face = u"Times New Roman";
    m_content.font.size = points;
    m_content.font.first = 0;
    m_content.font.pen.flags = 1;
    m_content.font.pen.width = 0;
    m_content.para.flags = 3;
    m_content.para.first = para1;
    m_content.para.second = para2;
    m_content.kind = 2;
    m_content.text = text;
}

int CReportFiller::SetElementText(int page, int element, int sub, const CString& text, int para1, int para2, int points) {
    FillContent(text, para1, para2, points);
    SetKey(page, element, sub);
    if (m_pEditor) m_pEditor->SetText(&m_key, &m_content);
    return 1;
}

int CReportFiller::SetElementTextA(int page, int element, int sub, const std::string& text, int para1, int para2, int points) {
    return SetElementText(page, element, sub, AnsiToWide(text), para1, para2, points);
}

int CReportFiller::SetElementInt(int page, int element, int sub, int value, const CString& suffix, int para1, int para2, int points) {
    CString t;
    // Zero counts as no value here and shows as "--", still followed by the suffix. FormatInt
    // prints it as "0".
    if (value == 0) t = u"--";
    else t.Format(u"%d", value);
    return SetElementText(page, element, sub, t + suffix, para1, para2, points);
}

namespace {
CString SmallValueText(double v) {
    // The size decides, not the sign: 0 gives "--", 0.04 and -0.04 both give "<0.1", and 12.34
    // gives "12.3".
    double m = std::fabs(v);
    if (m < 0.0001) return u"--";
    if (m < 0.1) return u"<0.1";
    CString t;
    t.Format(u"%.1f", v);
    return t;
}
}  // namespace

int CReportFiller::SetElementFloat(int page, int element, int sub, float value, const CString& suffix, int para1, int para2, int points) {
    return SetElementText(page, element, sub, SmallValueText(value) + suffix, para1, para2, points);
}

int CReportFiller::SetElementDouble(int page, int element, int sub, double value, const CString& suffix, int para1, int para2, int points) {
    return SetElementText(page, element, sub, SmallValueText(value) + suffix, para1, para2, points);
}

int CReportFiller::SetElementTitleA(int page, int element, int sub, const std::string& text, int, int, int) {
    // The last three parameters are ignored: a title is always 14 points with both paragraph
    // values 1. FillContent resets the whole record, so the title font must be set after it; flags
    // 7 mark face, size and first value.
    FillContent(AnsiToWide(text), 1, 1, 14);
    m_content.font.flags = 7;
    m_content.font.face = u"新宋体";
    m_content.font.size = 14.0;
    m_content.font.first = 1;
    SetKey(page, element, sub);
    if (m_pEditor) m_pEditor->SetText(&m_key, &m_content);
    return 1;
}

CString CReportFiller::GetElementText(RptElementKey key) {
    RptTextContent content;
    if (m_pEditor) m_pEditor->GetText(&key, &content);
    return content.text;
}

CString CReportFiller::GetHeartRateLabel() {
    CString d = GetModuleDirectory();
    CString language = CnfLanguage(d);
    CString path = d + u"/Language/" + language + u".lng";
    DebugPath(path);
    { CIniFile create(path); }
    // This default remains if the language object or its text interface cannot be had.
    CString text = u"BPM";
    if (IRptObject* obj = CreateLanguageObject()) {
        IRptLanguageText* lt = nullptr;
        if (obj->QueryInterface(RPT_IID_LANGUAGE_TEXT, reinterpret_cast<void**>(&lt)) == 0 && lt) {
            lt->Load(path);
            lt->GetText(&text, u"Menu Setting", u"IDS_HEART_RATE", u"BPM");
        }
        obj->Release();
    }
    return text;
}

// ---------------------------------------------------------------------------
// Formatters

CString CReportFiller::FormatFloatPair(float first, float second, CString unit) {
    try {
        auto one = [](float v) {
            // Unlike SmallValueText there is no "<0.1" step: anything below 0.1 in size becomes
            // "--". The pair 120.5 and 0 gives "120.5/--" with the unit once at the end.
            if (std::fabs(v) < 0.1f) return CString(u"--");
            CString t;
            t.Format(u"%.1f", v);
            return t;
        };
        return one(first) + u"/" + one(second) + unit;
    } catch (...) {
        return CString();
    }
}

CString CReportFiller::FormatIntPair(int first, int second, CString unit) {
    try {
        auto one = [](int v) {
            if (v == 0) return CString(u"--");
            CString t;
            t.Format(u"%d", v);
            return t;
        };
        return one(first) + u"/" + one(second) + unit;
    } catch (...) {
        return CString();
    }
}

CString CReportFiller::FormatInt(int value) {
    CString t;
    t.Format(u"%d", value);
    return t;
}

CString CReportFiller::FormatFloat(float value) {
    CString t;
    t.Format(u"%.1f", static_cast<double>(value));
    return t;
}

CString CReportFiller::FormatIntUnit(int value, CString unit) {
    CString t;
    t.Format(u"%d%s", value, unit);
    return t;
}

CString CReportFiller::FormatDoubleUnit(double value, CString unit) {
    CString t;
    t.Format(u"%.1f%s", value, unit);
    return t;
}
