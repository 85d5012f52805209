#pragma once
// Download of one address into a file (or into memory). The body is written to a partial
// file beside the target and renamed over the target only when the server answered 2xx and
// every announced byte arrived; resume continues such a partial file. A transfer that makes
// no progress for 15 s is aborted; stop, pause and continue may come from another thread.

#include "net/curl_http_base.h"
#include "net/partial_file.h"

#include <atomic>
#include <functional>
#include <string>

class CCurlHttpFile2;

class CCurlHttpFile2Interface {
public:
    virtual ~CCurlHttpFile2Interface() = default;
    // Called on the downloading thread; any answer but 0 aborts the transfer.
    virtual int OnProgress(CCurlHttpFile2* download, uint64_t progress, uint64_t total) = 0;
};

class CCurlHttpFile2 : public CCurlHttpBase {
public:
    using Clock = std::function<int64_t()>;  // milliseconds of a monotonic clock

    CCurlHttpFile2();
    CCurlHttpFile2(const std::wstring& localPath, const char* url, const char* caFile, int32_t connectTimeoutMs,
                   int32_t timeoutMs, bool verbose);
    // Stops a transfer in progress and waits for its run to return; never call it on the
    // thread that is running the download (from its listener, say).
    ~CCurlHttpFile2() override;

    void Init() override;
    bool perform() override;
    bool curSetOptPre() override;
    bool afterPerform(CURLcode code) override;
    CCurlHttpBase& reset() override;
    uint64_t onWrite(const char* data, uint64_t size, uint64_t count) override;

    virtual void localFileInit(const std::wstring& path);
    virtual bool localFilePrepare();
    virtual int localFileSize(const std::wstring& path);
    virtual int onXferInfo(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded);

    void setStop(bool stop) { requestStop(stop); }
    bool isStopped() const { return stopRequested(); }
    bool pauseDownload() { return requestPause(); }
    bool continueDownload() { return requestContinue(); }

    uint64_t getProgress() const { return progress_; }
    uint64_t getTotal() const { return total_; }
    std::wstring getLocalFile() const { return localPath_.empty() ? filePath_ : localPath_; }
    bool getResume() const { return resume_; }
    void setResume(bool resume) { resume_ = resume; }
    void setListener(CCurlHttpFile2Interface* listener) { listener_ = listener; }
    uint64_t getUserData() const { return userData_; }
    void setUserData(uint64_t value) { userData_ = value; }
    const std::wstring& getFolder() const { return folder_; }
    void setFolder(const std::wstring& folder) { folder_ = folder; }
    bool getToFile() const { return toFile_; }
    void setToFile(bool toFile) { toFile_ = toFile; }
    double getSpeed() const;

    // The no-progress limit and the clock it is measured on (tests replace both).
    void setStallWatch(int64_t limitMs, Clock clock);

    static size_t headerCallback(char* data, size_t size, size_t count, void* object);
    static int progressCallback(void* object, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                                curl_off_t uploaded);

protected:
    // The size check, then the partial file becomes the target.
    bool finishTransfer() override;
    bool downloadChkFinish();

private:
    bool resolveTarget();
    bool checkStatus();

    uint64_t resumeOffset_ = 0;
    uint64_t written_ = 0;
    std::wstring filePath_;
    bool resume_ = false;
    std::atomic<uint64_t> progress_{0};
    std::atomic<uint64_t> total_{0};
    std::wstring localPath_;
    PartialFile file_;
    CCurlHttpFile2Interface* listener_ = nullptr;
    uint64_t userData_ = 0;
    std::string headerText_;
    std::wstring folder_;
    bool toFile_ = true;
    uint64_t stallValue_ = 0;
    int64_t stallTime_ = 0;

    int64_t stallLimitMs_ = 15000;
    Clock clock_;
    uint32_t pauseChangesSeen_ = 0;
    bool prepared_ = false;   // the first body block (or the end of an empty body) was seen
    bool bodyEnded_ = false;  // the transfer is over: no further body block comes
};
