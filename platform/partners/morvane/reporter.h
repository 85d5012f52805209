#pragma once
// Usage records: Send queues a record at once (in memory and in "morvane_reports.json" in the
// data folder, so records not yet delivered survive a restart; a damaged file is set aside as
// "morvane_reports.json.bad"); while started, a thread of the
// reporter posts the queue to the service ("report" under the service base address) and drops
// what the service accepted. A failed post is tried again after a pause, or at the next Send.
// Stop ends a post under way at once; records it did not deliver stay queued.
//
// Wire form: POST, body {"app_id": ..., "session_id": ..., "records": [{"kind", "data",
// "time"}, ...]}, header "X-Velmora-Signature: " + HMAC-SHA256 of the body keyed with the app
// key (the key itself never leaves the machine).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/partners/morvane/context.h"
#include "platform/partners/morvane/wide_slot.h"
#include "platform/partners/morvane_export.h"

namespace velmora::morvane {

class Reporter final : public IMorvaneReporter {
public:
    explicit Reporter(Context& context);
    ~Reporter();

    void Start() override;
    void Stop() override;
    void Send(const wchar_t* kind, const wchar_t* json) override;
    const wchar_t* GetSessionId() override { return sessionSlot_.Keep(sessionId_); }
    void SetAppKey(const wchar_t* key) override;
    void SetAppId(const wchar_t* id) override;
    void SetOption(int option) override { option_ = option; }

    // Reads the queue kept in the state's folder (after the folder changed).
    void ReloadQueue();

private:
    void Run();
    bool PostQueue(std::unique_lock<std::mutex>& lock);
    void SaveQueue();

    Context& context_;
    const std::string sessionId_;
    WideSlot sessionSlot_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<nlohmann::json> queue_;
    std::string appKey_, appId_;
    std::uint64_t sends_ = 0;  // records queued so far; a new one ends the pause after a failure
    int option_ = 0;
    bool running_ = false;
    std::atomic<bool> cancelPost_{false};  // set by Stop
    std::thread thread_;
};

}  // namespace velmora::morvane
