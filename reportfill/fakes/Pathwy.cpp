// Stand-in of the folder library.
#include "platform/Files.h"
#include "reportfill/fakes/StandinControl.h"

namespace standin {

// Creates folders and answers a base folder taken from one process-wide state. CreatePathwyObject
// returns a FolderObject that lends out its embedded Folder through QueryInterface, so the lent
// pointer ends with its owner.
PathwyState& Pathwy() {
    static PathwyState s;
    return s;
}

namespace {

class Folder : public IRptFolder {
public:
    int QueryInterface(int, void** out) override { *out = nullptr; return 1; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeletingDestructor(unsigned) override {}
    int CreateFolder(CString path) override {
        // The path is recorded before the attempt, so createdFolders also lists folders whose
        // creation failed.
        Pathwy().createdFolders.push_back(path);
        return CreateDirectoryW(path.GetString()) ? 0 : 1;
    }
    CString* GetBaseFolder(CString* out) override {
        *out = Pathwy().baseFolder;
        return out;
    }
};

class FolderObject final : public IRptObject {
public:
    FolderObject() { ++Pathwy().created; }
    int QueryInterface(int id, void** out) override {
        if (id == RPT_IID_FOLDER) { *out = &m_folder; return 0; }
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    // AddRef counts nothing, so the first Release destroys the object however many references were
    // taken.
    int Release() override { DeletingDestructor(1); return 0; }
    void DeletingDestructor(unsigned flags) override {
        ++Pathwy().released;
        if (flags & 1) delete this;
    }

private:
    Folder m_folder;
};

}  // namespace
}  // namespace standin

extern "C" IRptObject* CreatePathwyObject() { return new standin::FolderObject; }
