#include "platform/partners/kestrin/advert_manager.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/partners/common/data_folder.h"
#include "platform/partners/common/desktop_open.h"
#include "platform/partners/common/event_lines.h"
#include "platform/win32/wide_text.h"

namespace velmora::kestrin {
namespace {

std::string Utf8(const wchar_t* text) { return text ? win32::WideToUtf8(text) : std::string(); }
std::wstring Wide(const std::string& text) { return win32::Utf8ToWide(text); }

// The events kept for the service; the oldest go first past this.
constexpr std::size_t kMaxEventFileBytes = 256 * 1024;

}  // namespace

AdvertManager::~AdvertManager() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (reporter_.joinable()) reporter_.join();
}

void AdvertManager::RegisterCallback(IBLLAdvertiseMgrInterface* callback) {
    {
        std::lock_guard lock(mutex_);
        callback_ = callback;
        if (!reporter_.joinable()) reporter_ = std::thread([this] { RunReports(); });
    }
    // The page functions are bound on the registering (UI) thread, where the web engine lives.
    if (callback) callback->BindJsFunctions();
    Report("ready");
}

void AdvertManager::SetUserId(const wchar_t* id) {
    Record(nlohmann::json{{"event", "user"}, {"id", Utf8(id)}, {"time", std::time(nullptr)}}.dump());
    Report("user");
}

void AdvertManager::HandleClick(const wchar_t* id, const wchar_t* target, const wchar_t* detail) {
    const std::string address = Utf8(target);
    Record(nlohmann::json{{"event", "click"}, {"id", Utf8(id)}, {"target", address}, {"detail", Utf8(detail)},
                          {"time", std::time(nullptr)}}
               .dump());
    partners::OpenWebAddress(address);  // anything but an http or https address is not opened
}

void AdvertManager::Report(const char* status) {
    {
        std::lock_guard lock(mutex_);
        statuses_.emplace_back(status);
    }
    changed_.notify_all();
}

void AdvertManager::RunReports() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !statuses_.empty(); });
        if (stopping_) return;
        const std::string status = statuses_.front();
        statuses_.pop_front();
        IBLLAdvertiseMgrInterface* callback = callback_;
        lock.unlock();
        if (callback) callback->OnAdStatus(Wide(status).c_str());
        lock.lock();
    }
}

void AdvertManager::Record(const std::string& line) {
    std::lock_guard lock(mutex_);
    partners::AppendEventLine(partners::DataFolder() + "kestrin_events.json", line, kMaxEventFileBytes);
}

}  // namespace velmora::kestrin
