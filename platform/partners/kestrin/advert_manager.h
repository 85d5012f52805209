#pragma once
// The advert manager: binds the page's functions when the viewer's bridge registers, reports
// the advert status to it from a thread of its own, and records the user and the clicks in
// "kestrin_events.json" in the data folder (one JSON object a line; the user's alone, the oldest
// lines dropped past 256 KiB). A click on an advert
// whose target is a web address opens it in the browser.
//
// Status texts are fixed words, safe inside the bridge's script: "ready" once the callback is
// registered, "user" after each change of user.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/partners/kestrin_export.h"

namespace velmora::kestrin {

class AdvertManager final : public IBLLAdvertiseMgr {
public:
    AdvertManager() = default;
    ~AdvertManager();

    void HandleClick(const wchar_t* id, const wchar_t* target, const wchar_t* detail) override;
    void RegisterCallback(IBLLAdvertiseMgrInterface* callback) override;
    void SetUserId(const wchar_t* id) override;

private:
    void Report(const char* status);
    void RunReports();
    void Record(const std::string& line);

    std::mutex mutex_;
    std::condition_variable changed_;
    IBLLAdvertiseMgrInterface* callback_ = nullptr;
    std::deque<std::string> statuses_;
    bool stopping_ = false;
    std::thread reporter_;
};

}  // namespace velmora::kestrin
