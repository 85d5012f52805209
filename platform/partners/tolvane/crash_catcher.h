#pragma once
// The dump-catch manager: signal handlers for the fatal signals, run on an alternate stack, that
// write one crash record into the data folder's "crash" subfolder with async-signal-safe calls
// only, call the registered observers (for a second at most), and then let the process end with
// the signal.

#include <atomic>
#include <string>

#include "platform/partners/tolvane_export.h"

namespace velmora::tolvane {

class CrashCatcher final : public IBLLDumpCatchMgr {
public:
    static CrashCatcher& Instance();

    void RegisterObserver(CDumpCatchObserverBase* observer) override;

    // Runs inside the signal handler.
    void Catch(int signal, void* address, void* context);

private:
    CrashCatcher() = default;
    void Install();
    int WriteRecord(int signal, void* address, char* path, std::size_t pathSize) const;

    static constexpr int kMaxObservers = 8;
    std::atomic<CDumpCatchObserverBase*> observers_[kMaxObservers] = {};
    std::atomic<bool> installed_{false};
    // Prepared when the handlers are installed, read by the handler.
    std::string folder_;
    std::string program_;
    std::string version_;
};

}  // namespace velmora::tolvane
