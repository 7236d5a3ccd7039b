#pragma once
// What the report program (and its tests) use of the report-document library
// beyond the slot interfaces: how many pages the filled document shows, how
// large they are, and the one function that paints a page, for the screen,
// the printer, PDF files and page images alike.
//
// CreateSheetorObject() hands out one process-wide library object (counted:
// each call takes a reference, each Release drops one), so the host and the
// plug-in see the same document through QueryInterface(RPT_IID_DOCUMENT).
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "reportfill/RptInterfaces.h"

class QPainter;

namespace kv::sheet {
class Document;
}

namespace kv::rpt {

int PageCount(IRptDocument* doc);
// The template sheet number of shown page `index` (0-based); 0 when there is none.
int PageNumber(IRptDocument* doc, int index);
// The paper size of the template in millimetres (empty without a template).
QSizeF PageSizeMm(IRptDocument* doc);
// Paints shown page `index` into `target` (painter coordinates), scaled to fit
// with its aspect kept. False when there is no such page.
bool RenderPage(IRptDocument* doc, int index, QPainter& painter, const QRectF& target);
// Why the last OpenTemplate failed; empty after a template loaded.
QString LastError(IRptDocument* doc);
// The current text of an element; a null QString when the element does not exist or holds no text.
QString ElementText(IRptDocument* doc, int page, int element, int sub);
// The folder DllPathwy names as the base folder; empty (the default) is the
// folder of the running program. Exported by libDllPathwy.so.
void SetBaseFolder(const QString& folder);
// The model behind a document of this library, for inspection; null for another library's document.
const kv::sheet::Document* Model(IRptDocument* doc);

}  // namespace kv::rpt
