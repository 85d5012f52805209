#pragma once
// Background downloads: queued, each run on a thread of its own with retries, reported to
// one listener; finished request objects are kept for reuse.

#include "net/curl_http_file.h"
#include "net/transfer_queue.h"

#include <string>

class CCurlHttpFileMgr
    : public CCurlHttpFileInterface,
      public CTransferQueue<CCurlHttpFileMgr, CCurlHttpFile, CCurlHttpFileMgrInterface, CCurlHttpFileMgrInterface2> {
public:
    CCurlHttpFileMgr() = default;
    ~CCurlHttpFileMgr() override;

    int OnProgress(CCurlHttpFile* download, uint64_t progress, uint64_t remoteSize) override;

    // Queues a download into `folder` under the server's file name (into memory when the
    // folder is empty); null when the name or the folder cannot be had. A std::exception
    // when no request object can be made.
    CCurlHttpFile* addDownload(const std::string& url, const std::wstring& folder, uint64_t userData);
    CCurlHttpFile* addDownloadWithHeader(const std::string& url, const std::wstring& folder,
                                         const std::wstring& headerLine, uint64_t userData);
    CCurlHttpFile* addDownloadTo(const std::string& url, const std::wstring& localPath, uint64_t userData);

    // Time-outs given to every download; 0 keeps the object's own.
    void setConnectTimeout(int32_t ms) { connectTimeoutMs_ = ms; }
    int32_t getConnectTimeout() const { return connectTimeoutMs_; }
    void setTimeout(int32_t ms) { timeoutMs_ = ms; }
    int32_t getTimeout() const { return timeoutMs_; }

    // Makes a pooled object fit for its next download.
    void recycle(CCurlHttpFile& download);

protected:
    void beforeTransfer(CCurlHttpFile& download) override;

private:
    CCurlHttpFile* queueTo(std::shared_ptr<CCurlHttpFile> download, const std::string& url, const std::wstring& folder,
                           uint64_t userData);

    std::atomic<int32_t> connectTimeoutMs_{0};
    std::atomic<int32_t> timeoutMs_{0};
};
