#pragma once
// POST of a text body (a UTF-8 JSON text or a URL-encoded form), sent unchanged up to its
// first zero byte.

#include "net/curl_http_base.h"

class CCurlHttpPost : public CCurlHttpBase {
public:
    CCurlHttpPost() = default;
    CCurlHttpPost(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
        : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {}
    ~CCurlHttpPost() override = default;

    // libcurl reads the text during the transfer: it must stay unchanged until run() returns.
    void setPostData(const std::string& text) { postData_ = text; }

    bool curSetOptMethod() override;

private:
    std::string postData_;
};
