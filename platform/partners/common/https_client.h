#pragma once
// The small HTTP(S) client of the partner libraries and sibling programs, over libcurl: only
// http and https addresses (redirects included), peers verified against the system's trusted
// certificates (or the file named by VELMORA_CA_FILE, for a deployment behind its own
// authority), every transfer bounded by a time-out and cancellable from another thread. A
// request to an https address is never redirected to plain http.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::partners {

// The largest reply a request takes into memory: a longer one fails as soon as it passes this.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 20;

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    // Whole transfer; zero for none (downloads), then a transfer that stalls for this long fails.
    std::chrono::milliseconds timeout = std::chrono::seconds(20);
    std::chrono::seconds stallTime = std::chrono::seconds(30);
    // Set from any thread to end the transfer.
    const std::atomic<bool>* cancel = nullptr;
    // Download mode: the body goes to `sink` as it arrives instead of into the result (and is
    // not bounded by kMaxReplyBytes; the sink bounds it).
    std::function<bool(const char* data, std::size_t size)> sink;
    // First byte to ask for (a Range request); 0 for the whole resource.
    std::uint64_t resumeFrom = 0;
    // Called with the bytes received so far and the total expected (0 when unknown).
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

struct HttpResult {
    bool ok = false;  // a 2xx status with the complete body
    long status = 0;
    std::string body;
    std::string error;  // why it failed, for the user
    bool cancelled = false;
};

HttpResult PerformHttp(const HttpRequest& request);

}  // namespace velmora::partners
