// Stand-in of the conversion library: the plug-in only creates and releases it.
#include "reportfill/fakes/StandinControl.h"

namespace standin {

VarnoState& Varno() {
    static VarnoState s;
    return s;
}

namespace {

class Conversion final : public IRptObject {
public:
    Conversion() { ++Varno().created; }
    int QueryInterface(int, void** out) override { *out = nullptr; return 1; }
    int AddRef() override { return 1; }
    int Release() override { DeletingDestructor(1); return 0; }
    void DeletingDestructor(unsigned flags) override {
        ++Varno().released;
        if (flags & 1) delete this;
    }
};

}  // namespace
}  // namespace standin

extern "C" IRptObject* CreateVarnoObject() { return new standin::Conversion; }
