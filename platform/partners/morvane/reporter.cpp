#include "platform/partners/morvane/reporter.h"

#include <openssl/rand.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/partners/common/atomic_file.h"
#include "platform/partners/common/https_client.h"
#include "platform/partners/morvane/url_rules.h"

namespace velmora::morvane {
namespace {

constexpr auto kRetryPause = std::chrono::seconds(60);
constexpr std::size_t kMaxQueued = 1000;  // the oldest records go first when the service stays away

std::string NewSessionId() {
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, sizeof bytes);
    return HexDigits(bytes, sizeof bytes);
}

std::string QueuePath(const Context& context) { return context.state.folder() + "morvane_reports.json"; }

}  // namespace

Reporter::Reporter(Context& context) : context_(context), sessionId_(NewSessionId()) {}

Reporter::~Reporter() { Stop(); }

void Reporter::ReloadQueue() {
    std::ifstream file(QueuePath(context_));
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json saved = nlohmann::json::parse(text.str(), nullptr, false);
    std::lock_guard lock(mutex_);
    queue_.clear();
    if (saved.is_array()) {
        for (const auto& record : saved) queue_.push_back(record);
    }
}

void Reporter::SaveQueue() const {
    nlohmann::json records = nlohmann::json::array();
    for (const auto& record : queue_) records.push_back(record);
    partners::WriteFileAtomically(QueuePath(context_), records.dump() + "\n");
}

void Reporter::SetAppKey(const wchar_t* key) {
    std::lock_guard lock(mutex_);
    appKey_ = Utf8(key);
}

void Reporter::SetAppId(const wchar_t* id) {
    std::lock_guard lock(mutex_);
    appId_ = Utf8(id);
}

void Reporter::Start() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
}

void Reporter::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    changed_.notify_all();
    thread_.join();
}

void Reporter::Send(const wchar_t* kind, const wchar_t* json) {
    nlohmann::json data = nlohmann::json::parse(Utf8(json), nullptr, false);
    if (data.is_discarded()) data = Utf8(json);
    nlohmann::json record = {{"kind", Utf8(kind)}, {"data", std::move(data)},
                             {"time", static_cast<std::int64_t>(std::time(nullptr))}};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(record));
        while (queue_.size() > kMaxQueued) queue_.pop_front();
        SaveQueue();
    }
    changed_.notify_all();
}

void Reporter::Run() {
    std::unique_lock lock(mutex_);
    while (running_) {
        if (queue_.empty()) {
            changed_.wait(lock);
            continue;
        }
        if (!PostQueue(lock)) changed_.wait_for(lock, kRetryPause);
    }
}

bool Reporter::PostQueue(std::unique_lock<std::mutex>& lock) {
    const std::size_t count = queue_.size();
    nlohmann::json records = nlohmann::json::array();
    for (const auto& record : queue_) records.push_back(record);
    const nlohmann::json body = {{"app_id", appId_}, {"session_id", sessionId_}, {"records", std::move(records)}};
    partners::HttpRequest request;
    request.url = context_.serviceBase() + "report";
    request.method = "POST";
    request.body = body.dump();
    request.headers = {"Content-Type: application/json", "X-Velmora-Signature: " + HmacSha256Hex(appKey_, request.body)};
    request.cancel = &context_.cancel;

    lock.unlock();
    const partners::HttpResult result = partners::PerformHttp(request);
    lock.lock();
    if (!result.ok) return false;
    for (std::size_t i = 0; i < count && !queue_.empty(); ++i) queue_.pop_front();
    SaveQueue();
    return true;
}

}  // namespace velmora::morvane
