#pragma once
// PUT of a local file's bytes to an address, read from the file while the transfer runs. The
// address is sent as given: a signed upload address must reach the server byte for byte.

#include "net/curl_http_base.h"

#include <cstdio>
#include <memory>
#include <string>

class CCurlHttpPut : public CCurlHttpBase {
public:
    // With no total time-out (0), a transfer on which nothing has moved for `stallTimeoutMs`
    // ends as timed out.
    CCurlHttpPut(const std::string& url, const std::string& caFile, int32_t connectTimeoutMs, int32_t timeoutMs,
                 int32_t stallTimeoutMs);
    ~CCurlHttpPut() override;

    // False when the file cannot be read; the error text then names it.
    bool setFile(const std::wstring& path);

    bool curSetOptMethod() override;
    bool afterPerform(CURLcode code) override;

    // The status of the last complete response, 0 before one.
    long responseStatus() const { return status_; }

private:
    std::unique_ptr<FILE, int (*)(FILE*)> file_{nullptr, &std::fclose};
    curl_off_t size_ = 0;
    int32_t stallTimeoutMs_;
    long status_ = 0;
};
