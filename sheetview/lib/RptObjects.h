#pragma once
// The two shapes the report program's objects take. An interface that lives
// inside the object handing it out has no count of its own: the caller counts
// and releases the owner. An owner is counted, starts with the one reference
// its factory hands out, and offers its interfaces by id.
#include "reportfill/RptInterfaces.h"

namespace kv::rpt {

template <class Interface>
class Inner : public Interface {
public:
    int QueryInterface(int, void** out) override {
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeletingDestructor(unsigned) override {}
};

// Self is the final class; it may define `void* Offer(int id)` to hand out
// its interfaces (none by default).
template <class Self>
class Counted : public IRptObject {
public:
    int QueryInterface(int id, void** out) override {
        *out = static_cast<Self*>(this)->Offer(id);
        return *out ? 0 : 1;
    }
    int AddRef() override { return ++m_refs; }
    int Release() override {
        const int left = --m_refs;
        if (left <= 0) delete static_cast<Self*>(this);
        return left;
    }
    void DeletingDestructor(unsigned flags) override {
        if (flags & 1) delete static_cast<Self*>(this);
        else static_cast<Self*>(this)->~Self();
    }
    void* Offer(int) { return nullptr; }

private:
    int m_refs = 1;
};

}  // namespace kv::rpt
