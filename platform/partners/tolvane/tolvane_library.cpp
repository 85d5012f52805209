// The crash catcher's one export.

#include "platform/partners/tolvane/crash_catcher.h"

namespace {

class ExportInterface final : public IBLLDumpCatchMgrExportInterface {
public:
    // Each call returns the same process-wide instance.
    IBLLDumpCatchMgr* GetDumpCatchMgr() override { return &velmora::tolvane::CrashCatcher::Instance(); }
};

}  // namespace

// C linkage keeps the name unmangled and default visibility exports it, so dlsym finds it. The
// caller must not delete the result.
extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgrExportInterface* getBLLDumpCatchMgrExportInterface() {
    static ExportInterface exportInterface;
    return &exportInterface;
}
