#pragma once
// Download of one address into a file (or into memory). The size and, without a local path,
// the file name come from the answer's own headers. A transfer that makes no progress for 15 s
// is aborted.

#include "net/curl_http_download.h"

#include <functional>
#include <string>

class CCurlHttpFile2;

class CCurlHttpFile2Interface {
public:
    virtual ~CCurlHttpFile2Interface() = default;
    // Called on the downloading thread; any answer but 0 aborts the transfer.
    virtual int OnProgress(CCurlHttpFile2* download, uint64_t progress, uint64_t total) = 0;
};

class CCurlHttpFile2 : public CCurlHttpDownload {
public:
    using Clock = std::function<int64_t()>;  // milliseconds of a monotonic clock

    CCurlHttpFile2();
    CCurlHttpFile2(const std::wstring& localPath, const char* url, const char* caFile, int32_t connectTimeoutMs,
                   int32_t timeoutMs, bool verbose);
    // Stops a transfer in progress and waits for its run to return; never call it on the
    // thread that is running the download (from its listener, say).
    ~CCurlHttpFile2() override;

    void Init() override;
    bool curSetOptPre() override;
    CCurlHttpBase& reset() override;
    uint64_t onWrite(const char* data, uint64_t size, uint64_t count) override;
    int onXferInfo(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) override;

    virtual void localFileInit(const std::wstring& path);
    virtual bool localFilePrepare();
    virtual int localFileSize(const std::wstring& path);

    uint64_t getTotal() const { return total_; }
    std::wstring getLocalFile() const { return localPath_.empty() ? filePath_ : localPath_; }
    void setListener(CCurlHttpFile2Interface* listener) { listener_ = listener; }
    const std::wstring& getFolder() const { return folder_; }
    void setFolder(const std::wstring& folder) { folder_ = folder; }
    bool getToFile() const { return toFile_; }
    void setToFile(bool toFile) { toFile_ = toFile; }

    // The no-progress limit and the clock it is measured on (tests replace both).
    void setStallWatch(int64_t limitMs, Clock clock);

    static size_t headerCallback(char* data, size_t size, size_t count, void* object);

protected:
    // The size check, then the partial file becomes the target.
    bool finishTransfer() override;
    void forgetPartialData() override;

private:
    bool resolveTarget();

    std::wstring filePath_;
    std::wstring localPath_;
    CCurlHttpFile2Interface* listener_ = nullptr;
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
