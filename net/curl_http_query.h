#pragma once
// GET of an address; the body comes back in memory.

#include "net/curl_http_base.h"

class CCurlHttpQuery : public CCurlHttpBase {
public:
    CCurlHttpQuery() = default;
    CCurlHttpQuery(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
        : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {}
    ~CCurlHttpQuery() override = default;
};
