// DllVarno: the conversion object. The plug-in only creates it at start-up and
// releases it at the end; it offers no interface.
#include "reportfill/RptInterfaces.h"

namespace kv::varno {

namespace {

class Conversion final : public IRptObject {
public:
    int QueryInterface(int, void** out) override {
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return ++m_refs; }
    int Release() override {
        const int left = --m_refs;
        if (left <= 0) delete this;
        return left;
    }
    void DeletingDestructor(unsigned flags) override {
        if (flags & 1) delete this;
        else this->~Conversion();
    }

private:
    int m_refs = 1;
};

}  // namespace
}  // namespace kv::varno

extern "C" __attribute__((visibility("default"))) IRptObject* CreateVarnoObject() { return new kv::varno::Conversion; }
