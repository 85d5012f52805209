#pragma once
// The first download class: learns the remote size (and, for setTarget, the file name) with a
// header-only request before the transfer, and skips a transfer whose partial file is already
// complete. An empty local path keeps the body in memory.

#include "net/curl_http_download.h"
#include "net/curl_http_transfer_listeners.h"

#include <string>

class CCurlHttpFile : public CCurlHttpDownload {
public:
    CCurlHttpFile();
    CCurlHttpFile(const std::wstring& localPath, const char* url, const char* caFile, int32_t connectTimeoutMs,
                  int32_t timeoutMs, bool verbose);
    // Stops a transfer in progress and waits for its run to return (not on that run's thread).
    ~CCurlHttpFile() override;

    void Init() override;
    bool curSetOptPre() override;
    CCurlHttpBase& reset() override;
    uint64_t onWrite(const char* data, uint64_t size, uint64_t count) override;
    int onXferInfo(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) override;

    virtual bool localFileInit();
    virtual bool localFileSize();

    // Sets the address and resolves the local path: the server's file name in `folder`
    // (the current folder when empty), which is made when missing.
    bool setTarget(const std::string& url, const std::wstring& folder);
    const std::wstring& getLocalPath() const { return localPath_; }
    void setLocalPath(const std::wstring& path) { localPath_ = path; }

    uint64_t getRemoteSize() const { return total_; }
    void setListener(CCurlHttpFileInterface* listener) { listener_ = listener; }

protected:
    bool transferNeeded() const override { return !complete_; }
    bool finishTransfer() override;
    void forgetPartialData() override;

private:
    // A header-only request for the address: true with the header lines of a 2xx answer.
    bool queryHeaders(std::string& headerText, uint64_t& size);

    std::wstring localPath_;
    bool complete_ = false;
    CCurlHttpFileInterface* listener_ = nullptr;
};
