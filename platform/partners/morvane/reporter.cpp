/*
 * Queues usage records in memory and in a file, and posts them as one signed batch from a worker
 * thread. Send appends a record, saves and wakes Run; Run hands the queue to PostQueue and pauses
 * after a failure. One mutex guards the queue, the app key and id, and the running flag, and is
 * released during the HTTP request. ReloadQueue replaces the queue in memory, and every save
 * rewrites the whole file, so it must come before the first Send for earlier records to be kept.
 */
#include "platform/partners/morvane/reporter.h"

#include <openssl/rand.h>

#include <ctime>
#include <vector>

#include "platform/partners/common/atomic_file.h"
#include "platform/partners/common/bounded_json.h"
#include "platform/partners/common/https_client.h"
#include "platform/partners/morvane/url_rules.h"

namespace velmora::morvane {
namespace {

constexpr auto kRetryPause = std::chrono::seconds(60);
constexpr std::size_t kMaxQueued = 1000;  // the oldest records go first when the service stays away
// A usage record is small; text beyond this is no record and is not queued.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;
// The queue and the record add two levels to the nesting of a record's data.
constexpr int kMaxRecordDepth = partners::kKeptFileBounds.depth - 2;

std::string NewSessionId() {
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, sizeof bytes);
    return HexDigits(bytes, sizeof bytes);
}

std::string QueuePath(const Context& context) { return context.state.folder() + "morvane_reports.json"; }

}  // namespace

Reporter::Reporter(Context& context) : context_(context), sessionId_(NewSessionId()) {}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined first.
Reporter::~Reporter() { Stop(); }

void Reporter::ReloadQueue() {
    const nlohmann::json saved =
        partners::ReadKeptJsonFile(QueuePath(context_), [](const nlohmann::json& value) { return value.is_array(); });
    std::lock_guard lock(mutex_);
    queue_.clear();
    if (saved.is_array()) {
        for (const auto& record : saved) queue_.push_back(record);
    }
}

void Reporter::SaveQueue() {
    // The newest records that fit the file's bound; older ones are dropped.
    std::vector<std::string> kept;
    // Each record counts as its text plus a comma, one byte more than needed in total: texts of 10
    // and 20 bytes count as 3 + 11 + 21 = 35, while the file has 34.
    std::size_t bytes = 3;  // "[]\n"
    for (auto record = queue_.rbegin(); record != queue_.rend(); ++record) {
        std::string text = record->dump();
        bytes += text.size() + 1;
        if (bytes > partners::kKeptFileBounds.bytes) break;
        kept.push_back(std::move(text));
    }
    // Memory drops the same old records as the file, so both hold the same queue.
    queue_.erase(queue_.begin(), queue_.end() - static_cast<std::ptrdiff_t>(kept.size()));
    std::string file = "[";
    for (auto text = kept.rbegin(); text != kept.rend(); ++text) {
        if (file.size() > 1) file += ',';
        file += *text;
    }
    partners::WriteFileAtomically(QueuePath(context_), file + "]\n");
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
    // Cleared before the thread exists; left set by an earlier Stop, it would cancel the new
    // thread's posts.
    cancelPost_ = false;
    thread_ = std::thread([this] { Run(); });
}

void Reporter::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        // Changed under the mutex, so Run cannot miss the notification between its check and its
        // wait. The lock is released before the join because Run needs it to finish.
        running_ = false;
    }
    cancelPost_ = true;  // a post under way ends now; its records stay queued
    changed_.notify_all();
    thread_.join();
}

void Reporter::Send(const wchar_t* kind, const wchar_t* json) {
    const std::string text = Utf8(json);
    if (text.size() > kMaxRecordBytes) return;
    nlohmann::json data = partners::ParseBoundedJson(text, {kMaxRecordBytes, kMaxRecordDepth});
    // Text that does not parse is sent as a JSON string instead of being lost.
    if (data.is_discarded()) data = text;
    nlohmann::json record = {{"kind", Utf8(kind)}, {"data", std::move(data)},
                             {"time", static_cast<std::int64_t>(std::time(nullptr))}};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(record));
        // The queue's size could not show a new record: at 1000 records one is added and one
        // dropped.
        ++sends_;
        while (queue_.size() > kMaxQueued) queue_.pop_front();
        SaveQueue();
    }
    changed_.notify_all();
}

void Reporter::Run() {
    std::unique_lock lock(mutex_);
    while (running_) {
        if (queue_.empty()) {
            // No predicate is needed, since the loop checks running_ and the queue again after
            // every wake-up, spurious ones included.
            changed_.wait(lock);
            continue;
        }
        if (PostQueue(lock)) continue;
        // After a failure: again after the pause, at the next record, or not at all when stopped.
        const std::uint64_t sent = sends_;
        changed_.wait_for(lock, kRetryPause, [&] { return !running_ || sends_ != sent; });
    }
}

// The lock is held on entry and on return, but not during the request, so Send and Stop need not
// wait for the network.
bool Reporter::PostQueue(std::unique_lock<std::mutex>& lock) {
    const std::size_t count = queue_.size();
    nlohmann::json records = nlohmann::json::array();
    for (const auto& record : queue_) records.push_back(record);
    const nlohmann::json body = {{"app_id", appId_}, {"session_id", sessionId_}, {"records", std::move(records)}};
    partners::HttpRequest request;
    request.url = context_.serviceBase() + "report";
    request.method = "POST";
    request.body = body.dump();
    // The signature covers the exact bytes sent, so the body is serialized once and not changed
    // afterwards.
    request.headers = {"Content-Type: application/json", "X-Velmora-Signature: " + HmacSha256Hex(appKey_, request.body)};
    request.cancel = &cancelPost_;

    lock.unlock();
    const partners::HttpResult result = partners::PerformHttp(request);
    lock.lock();
    if (!result.ok) return false;
    for (std::size_t i = 0; i < count && !queue_.empty(); ++i) queue_.pop_front();
    SaveQueue();
    return true;
}

}  // namespace velmora::morvane
