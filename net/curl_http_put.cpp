/*
 * Uploads one plain file: setFile opens it and notes its size, curSetOptMethod hands both to
 * libcurl, and afterPerform keeps the response status. Without a successful setFile,
 * curSetOptMethod refuses the run.
 */
#include "net/curl_http_put.h"

#include "foundation/format.h"
#include "foundation/text_conversion.h"

#include <sys/stat.h>

#include <cerrno>

CCurlHttpPut::CCurlHttpPut(const std::string& url, const std::string& caFile, int32_t connectTimeoutMs,
                           int32_t timeoutMs, int32_t stallTimeoutMs)
    : CCurlHttpBase(url.c_str(), caFile.c_str(), connectTimeoutMs, timeoutMs, false), stallTimeoutMs_(stallTimeoutMs) {}

// Waits here because file_, which a transfer reads from, is destroyed after this body.
CCurlHttpPut::~CCurlHttpPut() { closeAndWaitUntilIdle(); }

bool CCurlHttpPut::setFile(const std::wstring& path) {
    file_.reset(std::fopen(W2Utf8(path).c_str(), "rb"));
    struct stat info {};
    // Saved before later calls can change errno.
    int error = errno;
    if (file_ && (fstat(fileno(file_.get()), &info) != 0 || !S_ISREG(info.st_mode))) {
        error = EISDIR;  // only a plain file's bytes are sent
        file_.reset();
    }
    if (!file_) {
        setErrorText(FormatWString(L"Err:open,%d,", error) + path);
        return false;
    }
    size_ = static_cast<curl_off_t>(info.st_size);
    return true;
}

bool CCurlHttpPut::curSetOptMethod() {
    if (!file_) {
        setErrorText(L"Err:no file to send");
        return false;
    }
    // A repeated run must send the file from its first byte.
    std::rewind(file_.get());
    status_ = 0;
    // libcurl counts in whole seconds: 2500 ms gives 2, and anything under 1000 gives 0, which
    // turns the stall check off.
    const long stallSeconds = getTimeout() == 0 ? stallTimeoutMs_ / 1000 : 0;
    return setOption(CURLOPT_URL, getCurUrl().c_str()) && setOption(CURLOPT_UPLOAD, 1L) &&
           setOption(CURLOPT_INFILESIZE_LARGE, size_) && setOption(CURLOPT_READDATA, file_.get()) &&
           setOption(CURLOPT_LOW_SPEED_LIMIT, stallSeconds > 0 ? 1L : 0L) &&
           setOption(CURLOPT_LOW_SPEED_TIME, stallSeconds);
}

bool CCurlHttpPut::afterPerform(CURLcode code) {
    if (code == CURLE_OK) curl_easy_getinfo(easyHandle(), CURLINFO_RESPONSE_CODE, &status_);
    return true;
}
