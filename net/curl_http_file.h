#pragma once
// The first download class: learns the remote size (and, for setTarget, the file name) with a
// header-only request before the transfer, and skips a transfer whose partial file is already
// complete. Like CCurlHttpFile2 it writes a partial file that replaces the target only once
// a 2xx answer has delivered the whole remote size.

#include "net/curl_http_base.h"
#include "net/curl_http_transfer_listeners.h"
#include "net/partial_file.h"

#include <atomic>
#include <string>

class CCurlHttpFile : public CCurlHttpBase {
public:
    CCurlHttpFile();
    CCurlHttpFile(const std::wstring& localPath, const char* url, const char* caFile, int32_t connectTimeoutMs,
                  int32_t timeoutMs, bool verbose);
    // Stops a transfer in progress and waits for its run to return (not on that run's thread).
    ~CCurlHttpFile() override;

    void Init() override;
    bool perform() override;
    bool curSetOptPre() override;
    bool afterPerform(CURLcode code) override;
    CCurlHttpBase& reset() override;
    uint64_t onWrite(const char* data, uint64_t size, uint64_t count) override;

    virtual bool localFileInit();
    virtual bool localFileSize();
    virtual int onXferInfo(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded);

    // Sets the address and resolves the local path: the server's file name in `folder`
    // (the current folder when empty), which is made when missing.
    bool setTarget(const std::string& url, const std::wstring& folder);
    const std::wstring& getLocalPath() const { return localPath_; }
    void setLocalPath(const std::wstring& path) { localPath_ = path; }

    void setStop(bool stop) { requestStop(stop); }
    bool isStopped() const { return stopRequested(); }
    bool pauseDownload() { return requestPause(); }
    bool continueDownload() { return requestContinue(); }
    uint64_t getProgress() const { return progress_; }
    uint64_t getRemoteSize() const { return remoteSize_; }
    bool getResume() const { return resume_; }
    void setResume(bool resume) { resume_ = resume; }
    void setListener(CCurlHttpFileInterface* listener) { listener_ = listener; }
    uint64_t getUserData() const { return userData_; }
    void setUserData(uint64_t value) { userData_ = value; }
    double getSpeed() const;

    static int progressCallback(void* object, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                                curl_off_t uploaded);

protected:
    bool transferNeeded() const override { return !complete_; }
    bool finishTransfer() override;
    bool downloadChkFinish();

private:
    // A header-only request for the address: true with the header lines of a 2xx answer.
    bool queryHeaders(std::string& headerText, uint64_t& size);

    std::atomic<uint64_t> progress_{0};
    std::atomic<uint64_t> remoteSize_{0};
    uint64_t resumeOffset_ = 0;
    std::wstring localPath_;
    PartialFile file_;
    bool complete_ = false;
    bool resume_ = false;
    CCurlHttpFileInterface* listener_ = nullptr;
    uint64_t userData_ = 0;
    uint64_t written_ = 0;
};
