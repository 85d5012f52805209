#pragma once
// A second way to fetch an address when the request objects fail: one plain libcurl GET on
// the calling thread with options of its own (a fresh connection, HTTP/1.1, redirects
// followed within http and https, compressed answers accepted). Peers are verified as
// everywhere; only a 2xx answer with its whole body counts.

#include <atomic>
#include <cstdint>
#include <string>

struct PlainGetRequest {
    std::string url;
    std::string caFile;  // empty: the system's trusted certificates
    int32_t connectTimeoutMs = 0;
    int32_t sendTimeoutMs = 0;
    int32_t receiveTimeoutMs = 0;
    uint64_t memoryLimit = uint64_t{64} << 20;
};

// The body of a 2xx answer in `body`; false on any failure, on another status, and as soon as
// `cancelled` is seen set (libcurl's progress callback reads it while the transfer runs).
bool CurlPlainGet(const PlainGetRequest& request, const std::atomic<bool>& cancelled, std::string& body);
