#pragma once
// Conversions between the layer's UTF-16 strings and Qt's (internal to the GUI layer).
#include <QString>

#include "platform/CString.h"

namespace kv {
inline QString Q(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }
inline QString Q(const char16_t* s) { return QString::fromUtf16(s ? s : u""); }
inline CString C(const QString& s) { return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()))); }
}  // namespace kv
