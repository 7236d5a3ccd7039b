#pragma once
// Stand-ins of the report program's libraries, for the tests of the plug-in:
// they record every call with the records passed and keep enough state to
// answer (template texts, axes, fill regions, folders, language texts).
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "reportfill/RptInterfaces.h"

namespace standin {

struct Call {
    std::string op;
    RptElementKey key;
    int a = 0, b = 0;
    CString text;
    RptTextContent content;
    RptSeriesRecord series;
    RptShapeRecord shape;
    RptScatterData scatter;
    RptSeriesFill fill;
    RptChartData chart;
    std::vector<RptAxisRecord> axes;
    RptCellStyle cell;
    RptPageList pages;
    RptImageExport exportRequest;
    RptDrawParams draw;
    const void* pointer = nullptr;
    bool printDocument = false;  // the call went to a print document
};

struct SheetorState {
    std::vector<Call> log;
    std::map<std::tuple<int, int, int>, CString> texts;  // the template's texts
    bool hasDocument = true;
    bool hasEditor = true;
    bool printHasDocument = true;
    int findResult = 1;
    RptEditTarget findTarget;
    RptAxisRecord axisTemplate;  // what GetAxes answers for every axis
    int fillRegions = 2;
    RECT pageRect{10, 20, 610, 820};
    RptIntPair pageSize{595, 842};
    RptIntPair pagePosition{3, 4};
    int documentValue = 7;
    int selectResult = 0;
    int printResult = 0;
    int exportResult = 0;
    int setTextResult = 0;
    int liveObjects = 0;      // library and print documents not yet released
    int printDocsCreated = 0;
};

SheetorState& Sheetor();
void ResetSheetor();
// The calls named `op`, in order.
std::vector<Call> CallsOf(const std::string& op);

struct PathwyState {
    CString baseFolder;
    std::vector<CString> createdFolders;
    int created = 0, released = 0;
};
PathwyState& Pathwy();

struct GlossaState {
    std::vector<CString> loaded;
    std::vector<std::tuple<CString, CString, CString>> lookups;  // section, key, result
    int created = 0, released = 0;
};
GlossaState& Glossa();

struct VarnoState {
    int created = 0, released = 0;
};
VarnoState& Varno();

}  // namespace standin
