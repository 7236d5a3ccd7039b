/*
 * Fixes the binary contract for building a report: plain records describe texts, series, axes and
 * charts, and abstract interfaces take them by pointer. A caller gets an object from a factory,
 * asks it by number for the interface it needs and works through that. The document handles
 * template, page list and printing; the editor changes single elements, each addressed by an
 * RptElementKey. In records with a flags word, its bits mark which fields count as given. Field
 * order and types are as binding as the slot numbers.
 */
#pragma once
// The interfaces and records that cross between DllChartfeed, the report
// program that loads it and the report program's libraries (DllSheetor,
// DllPathwy, DllGlossa, DllVarno). Every table of virtual operations is laid
// out slot by slot: the report program calls by slot number, so unused slots
// are kept as placeholders and nothing may be reordered.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"

// ---------------------------------------------------------------------------
// Records (fields in the library's order; defaults as the plug-in constructs them)

struct RptPoint {
    double x = 0;
    double y = 0;
    // The comparison is exact in both coordinates, with no tolerance. It also lets two whole point
    // lists be compared with ==.
    friend bool operator==(const RptPoint&, const RptPoint&) = default;
};
using RptPointList = std::vector<RptPoint>;

struct RptElementKey {
    // Keys are built by position, as in {page, element, CString(), sub, CString()}, so swapping
    // two fields of the same type would still compile and address the wrong element.
    int page = 0;
    int element = 0;
    CString name;        // always empty
    int sub = 0;         // -1 addresses a whole chart element
    CString subName;     // always empty
};

struct RptCellStyle {
    // One bit covers a whole array: bit 1 stands for all six colours, bit 2 for all six values.
    int flags = 0;           // bit 0: first; bit 1: colours; bit 2: values; bit 3: extra
    int first = 0;
    std::uint32_t colours[6] = {};
    int values[6] = {};
    int extra[2] = {};
};

struct RptPenRecord {
    // These bits do not cover the nested cell style, which has its own flags word. Flags 1 with
    // width 0 is an explicit width of 0, unlike the unmarked default of -1.
    int flags = 0;                          // bit 0 width, bit 1 colour, bit 2 colour2, bit 3 value
    int width = -1;
    std::uint32_t colour = 0xFF000000u;
    std::uint32_t colour2 = 0xFF000000u;
    int value = 0;
    RptCellStyle cell;
};

struct RptFontRecord {
    // The bits add up: a title uses 7 (1 + 2 + 4) for face, size and first value. A field changed
    // without its bit is not marked as given.
    int flags = 0;               // bit 0 face, bit 1 size, bit 2 first int, bit 3 second int
    CString face = u"Times New Roman";
    double size = 6.0;
    int first = 0;
    int second = 3;              // the style value
    RptPenRecord pen;
};

struct RptParaRecord {
    // Fourth, fifth and sixth share bit 3, so they are marked together. FillContent uses 3, for
    // first and second only.
    int flags = 0;               // bit 0 first, bit 1 second, bit 2 third, bit 3 the rest
    int first = 0;
    int second = 0;
    int third = 0;
    int fourth = 0;
    int fifth = 0;
    int sixth = 0;
};

struct RptTextContent {
    RptFontRecord font;
    RptParaRecord para;
    int kind = 2;                // 2: a text
    int reserved = 0;
    CString text;
};

struct RptSeriesHeader {
    // The same header opens a series record, a series fill and the document style.
    int kind = 0;
    int number = -1;
    double width = 1.0;
    int style = 0;
    int reserved[4] = {};
};

struct RptSeriesData {
    int dataKind = 0;
    RptPointList points2;        // the second point list
    RptPointList points3;
    int seriesNo = 0;
    int value1 = 0;
    int value2 = 0;
    std::uint32_t colour = 0x80000020u;
    CString text;
};

struct RptSeriesRecord {
    RptSeriesHeader head;
    RptPenRecord pen;
    // This is the first point list; the second and third are in data. All are held by value, so
    // copying a record copies every point.
    RptPointList points;
    RptSeriesData data;
};

struct RptShapeRecord {
    int kind = 0;
    int number = 0;
    RptPointList points;
    double width = 0;
    double height = 0;
    double height2 = 0;
    std::uint32_t colour = 0;
    // The embedded series brings its own header, pen and point lists, separate from the points of
    // the shape above.
    RptSeriesRecord series;
};

struct RptScatterData {
    int value0 = 0;
    int value1 = 0;
    RptPointList points;
    int markerKind = 0;
    int seriesNo = 0;
    RptPenRecord pen;
    std::uint32_t colour = 0x80000020u;
    CString text;
};

struct RptFillRegion {
    RptPointList polygon;
    int mark = 0;
};

struct RptSeriesFill {
    RptSeriesHeader head;
    // One header serves any number of regions, each a polygon of its own with its own mark.
    std::vector<RptFillRegion> regions;
};

struct RptAxisRecord {
    // GetAxes fills the same record type that SetAxis takes, so axes can be read, altered in part
    // and written back.
    int flags = 0;
    double start = 0;
    double end = 0;
    int afterEnd = 0;
    double firstLabel = 0;
    double labelStep = 0;
    double afterStep = 0;
    RptSeriesRecord series;
    int ints[7] = {};            // [0] first count, [4] tick multiplier, [5] second count
    RptFontRecord font;
    int block[5] = {};
    int value368 = 0;
    int value372 = 0;
    std::vector<CString> labels;
    int value388 = 0;
};

struct RptChartData {
    // Bar charts and pie charts share this record; the editor operation it is passed to decides
    // which is drawn.
    int value0 = 0;
    int value1 = 0;
    int value2 = 0;
    std::uint32_t colour = 0x80000020u;
    CString text;
    int colorIndex = 0;
    int labelSize = 0;
    int showLabels = 0;
    double fullScale = 0;
    std::vector<CString> labels;
    // Nothing in the type ties the lengths of labels, values and third together; the code that
    // fills them has to.
    std::vector<double> values;
    std::vector<double> third;
    RptFontRecord font;
    RptParaRecord para;
    RptPenRecord pen;
    RptSeriesRecord series;
};

struct RptDocStyle {
    int flags = 0;
    RptSeriesHeader series;
    RptPenRecord pen;
    RptFontRecord font;
    RptParaRecord para;
};

struct RptPageList {
    int one = 1;
    // Page numbers of the template, in the order LoadTemplate adds them: with pages 1 and 2 on and
    // page 12 of kind 1 the list is 1, 2, 15.
    std::vector<int> pages;
};

// The draw-parameter block is a plain byte record: its offsets are fixed.
struct RptDrawParams {
    // The number in a field name is its byte offset. The doubles sit at 8, 48 and 80, all
    // multiples of 8, so no hidden padding arises.
    std::int32_t v0 = 283;
    std::int32_t v4 = 3;
    double v8 = 4.0;
    std::int32_t v16[3] = {};
    // Holds the four bytes between the end of v16 at 28 and the start of rect at 32. Taking it out
    // would shift rect.
    std::int32_t unset28 = 0;
    std::int32_t rect[4] = {};   // left, top, right, bottom
    double v48 = 1.0;
    std::int32_t v56[4] = {};
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    double v80 = 1.0;
    std::int32_t v88 = 0;
    std::uint32_t colour = 0xC0C0C0u;
};
// These checks stop the build if an added, removed or resized field moves the offsets. The last
// one pins the end: colour takes bytes 92 to 95 of 96.
static_assert(sizeof(RptDrawParams) == 96);
static_assert(offsetof(RptDrawParams, rect) == 32);
static_assert(offsetof(RptDrawParams, offsetX) == 72);
static_assert(offsetof(RptDrawParams, colour) == 92);

struct RptImageExport {
    int number = 0;
    int value = 0;
    int format = 0;
    int minus1 = -1;
    int minus2 = -1;
    CString path;
};

struct RptEditTarget {
    int x = 0;
    int y = 0;
    // Page, element, name, sub and subName follow the order of RptElementKey, so a found element
    // can be turned into a key field by field.
    int page = 0;
    int element = 0;
    CString name;
    int sub = 0;
    CString subName;
    int unset28 = 0;
    unsigned char library[64] = {};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int value112 = 0;
    CString text;
};

struct RptIntPair {
    int first = 0;
    int second = 0;
};

// ---------------------------------------------------------------------------
// Interfaces

#define KV_RPT_SLOT(n) virtual int Slot##n() { return 0; }

// Slots 0 to 2 of every object and interface.
class IRptUnknown {
public:
    // Callers in this program take 0 as success and also test the pointer. The cast to void** is
    // unchecked, so the id must belong to the pointer type that is passed.
    virtual int QueryInterface(int id, void** out) = 0;  // 0
    virtual int AddRef() = 0;                            // 1
    virtual int Release() = 0;                           // 2
protected:
    // Not virtual, because a virtual destructor would add slots and push all later operations out
    // of place. Being protected, it also rules out delete through an interface pointer.
    ~IRptUnknown() = default;
};

// A factory's object: slot 3 is the deleting destructor (frees when bit 0 is set).
class IRptObject : public IRptUnknown {
public:
    // Lets the library that made the object free it with its own allocator, as an ordinary slot
    // rather than a C++ destructor.
    virtual void DeletingDestructor(unsigned flags) = 0;  // 3
protected:
    ~IRptObject() = default;
};

// Derives from IRptUnknown and not from IRptObject, so slot 3 is OpenTemplate here. Changing the
// base would move every operation down by one.
class IRptDocument : public IRptUnknown {
public:
    virtual int OpenTemplate(CString path) = 0;                  // 3
    virtual int SetPageList(const RptPageList* list) = 0;        // 4
    virtual int ApplyPageList() = 0;                             // 5
    virtual int GetDefaultStyle(RptDocStyle* style) = 0;         // 6
    virtual int SetDefaultStyle(const RptDocStyle* style) = 0;   // 7
    // The placeholder takes no arguments and returns 0; it is there to hold slot 8 so that
    // SetDrawParams stays at 9.
    KV_RPT_SLOT(8)
    virtual int SetDrawParams(const void* params) = 0;           // 9
    virtual int SetEditState(int state) = 0;                     // 10
    virtual int Refresh() = 0;                                   // 11
    virtual int SelectPage(int page) = 0;                        // 12
    virtual int PrintPages(int a, int b) = 0;                    // 13
    virtual int GetPageSize(RptIntPair* out) = 0;                // 14
    KV_RPT_SLOT(15)
    virtual int GetPagePosition(RptIntPair* out) = 0;            // 16
    virtual int GetDocumentValue() = 0;                          // 17
    KV_RPT_SLOT(18)
    KV_RPT_SLOT(19)
    virtual RECT* GetPageRect(RECT* out, std::intptr_t a, int b) = 0;  // 20
    // Printing works on a separate object with its own Release, not on the document itself.
    virtual IRptObject* CreatePrintDocument() = 0;               // 21
    virtual int ExportImages(const RptImageExport* request) = 0; // 22
protected:
    ~IRptDocument() = default;
};

class IRptElementEditor : public IRptObject {
public:
    // IRptObject already fills slots 0 to 3, so the count starts at 4. An operation that becomes
    // needed must replace its placeholder in place, never be inserted beside it.
    KV_RPT_SLOT(4) KV_RPT_SLOT(5) KV_RPT_SLOT(6) KV_RPT_SLOT(7) KV_RPT_SLOT(8) KV_RPT_SLOT(9)
    KV_RPT_SLOT(10) KV_RPT_SLOT(11) KV_RPT_SLOT(12) KV_RPT_SLOT(13) KV_RPT_SLOT(14) KV_RPT_SLOT(15)
    KV_RPT_SLOT(16) KV_RPT_SLOT(17) KV_RPT_SLOT(18) KV_RPT_SLOT(19) KV_RPT_SLOT(20) KV_RPT_SLOT(21)
    KV_RPT_SLOT(22) KV_RPT_SLOT(23) KV_RPT_SLOT(24)
    virtual int FindElementAt(int x, int y, RptEditTarget* out) = 0;                       // 25
    virtual int InitSeries(const RptElementKey* key, const RptSeriesRecord* series) = 0;  // 26
    KV_RPT_SLOT(27) KV_RPT_SLOT(28) KV_RPT_SLOT(29) KV_RPT_SLOT(30) KV_RPT_SLOT(31) KV_RPT_SLOT(32)
    KV_RPT_SLOT(33) KV_RPT_SLOT(34) KV_RPT_SLOT(35) KV_RPT_SLOT(36) KV_RPT_SLOT(37) KV_RPT_SLOT(38)
    KV_RPT_SLOT(39) KV_RPT_SLOT(40)
    virtual int SetCellStyle(const RptElementKey* key, const RptCellStyle* style) = 0;    // 41
    virtual int SetText(const RptElementKey* key, const RptTextContent* content) = 0;     // 42
    KV_RPT_SLOT(43)
    virtual int SetAxis(const RptElementKey* key, const RptAxisRecord* axes) = 0;        // 44
    virtual int AddSeries(const RptElementKey* key, const RptSeriesRecord* series) = 0;  // 45
    KV_RPT_SLOT(46) KV_RPT_SLOT(47) KV_RPT_SLOT(48)
    virtual int AddShape(const RptElementKey* key, const RptShapeRecord* shape) = 0;     // 49
    virtual int AddScatterSeries(const RptElementKey* key, const RptScatterData* s) = 0; // 50
    KV_RPT_SLOT(51) KV_RPT_SLOT(52) KV_RPT_SLOT(53)
    virtual int SetSeriesFill(const RptElementKey* key, const RptSeriesFill* fill) = 0;  // 54
    KV_RPT_SLOT(55)
    virtual int SetBarChart(const RptElementKey* key, const RptChartData* chart) = 0;    // 56
    virtual int SetPieChart(const RptElementKey* key, const RptChartData* chart) = 0;    // 57
    KV_RPT_SLOT(58) KV_RPT_SLOT(59) KV_RPT_SLOT(60)
    virtual int GetText(const RptElementKey* key, RptTextContent* out) = 0;              // 61
    KV_RPT_SLOT(62)
    virtual int GetAxes(const RptElementKey* key, RptAxisRecord* axes) = 0;              // 63
    virtual int ResetSeries(const RptElementKey* key, const RptSeriesRecord* series) = 0;// 64
    KV_RPT_SLOT(65) KV_RPT_SLOT(66) KV_RPT_SLOT(67) KV_RPT_SLOT(68) KV_RPT_SLOT(69) KV_RPT_SLOT(70)
    KV_RPT_SLOT(71) KV_RPT_SLOT(72)
    virtual int GetSeriesFill(const RptElementKey* key, RptSeriesFill* fill) = 0;        // 73
    KV_RPT_SLOT(74) KV_RPT_SLOT(75) KV_RPT_SLOT(76) KV_RPT_SLOT(77) KV_RPT_SLOT(78)
    virtual int ClonePage(int sourcePage, int newPage) = 0;                              // 79
protected:
    ~IRptElementEditor() = default;
};

class IRptFolder : public IRptObject {
public:
    virtual int CreateFolder(CString path) = 0;        // 4
    // GetBaseFolder and the language GetText write into a string supplied by the caller, which
    // keeps the caller's default if the call is never made.
    KV_RPT_SLOT(5) KV_RPT_SLOT(6)
    virtual CString* GetBaseFolder(CString* out) = 0;  // 7
protected:
    ~IRptFolder() = default;
};

class IRptLanguageText : public IRptObject {
public:
    // Call this before GetText, as GetHeartRateLabel does; the path selects the file whose texts
    // are wanted.
    virtual int Load(CString path) = 0;  // 4
    KV_RPT_SLOT(5) KV_RPT_SLOT(6)
    virtual CString* GetText(CString* out, CString section, CString key, CString defaultText) = 0;  // 7
protected:
    ~IRptLanguageText() = default;
};

// Interface ids.
constexpr int RPT_IID_DOCUMENT = 17;
// The ids belong to QueryInterface and are not slot numbers; each must stay paired with its
// interface.
constexpr int RPT_IID_EDITOR = 18;
constexpr int RPT_IID_FOLDER = 3;
constexpr int RPT_IID_LANGUAGE_TEXT = 5;

// The factories of the report program's libraries, linked by name.
extern "C" {
// Each factory hands back a general object. The caller tests it for null, queries the interface it
// wants and calls Release on the object when finished, as GetHeartRateLabel shows.
IRptObject* CreateSheetorObject();
IRptObject* CreatePathwyObject();
IRptObject* CreateLanguageObject();
IRptObject* CreateVarnoObject();
}
