#pragma once
// Helpers shared by the painting and printing sources; not for callers.
#include <memory>
#include <string>

#include <QString>

#include "platform/CString.h"
#include "platform/gdi/GdiTypes.h"

class QPrinter;

namespace kvgdi {

std::string Hex(COLORREF c);
std::string Utf8(const CString& s);
const char* PenStyleName(int style);
void CopyFaceName(LOGFONT& lf, LPCTSTR face);
// The path as it exists on disk when its components differ only in letter case.
QString ResolvePathCase(const QString& path);
// TRUE when a face name maps to an installed family (by the table or itself).
bool FaceResolves(const CString& face);
std::unique_ptr<QPrinter> MakeNamedPrinter(const CString& name);

}  // namespace kvgdi
