// DllVarno: the conversion object. The plug-in only creates it at start-up and
// releases it at the end; it offers no interface.
#include "reportfill/RptInterfaces.h"
#include "sheetview/lib/RptObjects.h"

namespace kv::varno {

namespace {

class Conversion final : public kv::rpt::Counted<Conversion> {};

}  // namespace
}  // namespace kv::varno

extern "C" __attribute__((visibility("default"))) IRptObject* CreateVarnoObject() { return new kv::varno::Conversion; }
