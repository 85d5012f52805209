/*
 * afterPerform saves the status and finishTransfer judges it, so a transfer that libcurl completed
 * still fails on, say, 404, with the status in the error text.
 */
#include "net/curl_http_checked_query.h"

#include "foundation/format.h"

CCurlHttpCheckedQuery::CCurlHttpCheckedQuery(const char* url, const char* caFile, int32_t connectTimeoutMs,
                                             int32_t timeoutMs, const std::atomic<bool>& cancelled)
    : CCurlHttpQuery(url, caFile, connectTimeoutMs, timeoutMs, false) {
    setOwnerStop(&cancelled);
}

bool CCurlHttpCheckedQuery::afterPerform(CURLcode code) {
    // Cleared first, so a failed transfer cannot be judged by the status of an earlier run.
    status_ = 0;
    if (code == CURLE_OK) curl_easy_getinfo(easyHandle(), CURLINFO_RESPONSE_CODE, &status_);
    return true;
}

bool CCurlHttpCheckedQuery::finishTransfer() {
    if (status_ >= 200 && status_ <= 299) return true;
    setErrorText(FormatWString(L"http status %d", static_cast<int>(status_)));
    return false;
}
