#pragma once
// GET of an address whose answer counts only with a 2xx status. A cancel from another thread
// ends the transfer at once, and a cancel flag set before the run keeps it from starting.

#include "net/curl_http_query.h"

#include <atomic>

class CCurlHttpCheckedQuery : public CCurlHttpQuery {
public:
    CCurlHttpCheckedQuery(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs,
                          const std::atomic<bool>& cancelled);

    // Any thread; the run in progress ends as a transfer abort.
    void cancel() { requestStop(true); }

protected:
    bool afterPerform(CURLcode code) override;
    bool finishTransfer() override;

private:
    long status_ = 0;
};
