#pragma once
// What the two download classes share: the body goes into a partial file beside the target (or
// into memory), never beyond the size the server announced; resume continues such a partial
// file; the partial file replaces the target only once every announced byte has arrived. Stop,
// pause and continue may come from another thread.

#include "net/curl_http_base.h"
#include "net/partial_file.h"

#include <atomic>
#include <string>

// A derived class's destructor calls closeAndWaitUntilIdle first, while the parts that a
// running transfer calls back into still exist.
class CCurlHttpDownload : public CCurlHttpBase {
public:
    bool perform() override;
    bool afterPerform(CURLcode code) override;
    CCurlHttpBase& reset() override;
    virtual int onXferInfo(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) = 0;

    void setStop(bool stop) { requestStop(stop); }
    bool isStopped() const { return stopRequested(); }
    bool pauseDownload() { return requestPause(); }
    bool continueDownload() { return requestContinue(); }
    uint64_t getProgress() const { return progress_; }
    bool getResume() const { return resume_; }
    void setResume(bool resume) { resume_ = resume; }
    uint64_t getUserData() const { return userData_; }
    void setUserData(uint64_t value) { userData_ = value; }
    double getSpeed() const;

    static int progressCallback(void* object, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                                curl_off_t uploaded);

protected:
    // `className` names the class in error texts.
    explicit CCurlHttpDownload(const wchar_t* className);
    CCurlHttpDownload(const wchar_t* className, const char* url, const char* caFile, int32_t connectTimeoutMs,
                      int32_t timeoutMs, bool verbose);

    // After a failed run whose partial data the server cannot continue: the next run starts from
    // the beginning.
    virtual void forgetPartialData() = 0;

    // With resume, continues the partial file of `target` left by an earlier run; false when
    // there is one whose size cannot be read.
    bool continuePartialOf(const std::wstring& target);
    // Resume offset, progress reports and keep-alive of the transfer.
    bool setDownloadOptions();
    // Appends to the partial file when it is open, else to the body in memory; refuses bytes
    // beyond the announced total.
    uint64_t storeBody(const char* data, uint64_t size, uint64_t count);
    // False, with the error text, unless the answer's status is 2xx.
    bool answerIsSuccess(const wchar_t* function);
    bool openPartialFile(const std::wstring& target);
    // Makes the folder (and its parents) when missing.
    bool makeFolder(const std::wstring& folder);
    // Counts the progress from the bytes libcurl reports for this run.
    void noteDownloaded(int64_t downloaded);
    // The size check that ends every transfer.
    bool downloadChkFinish();
    // The partial file becomes `target`.
    bool commitPartialFile(const std::wstring& target);

    std::wstring where(const wchar_t* function) const { return className_ + L"::" + function; }

    std::atomic<uint64_t> progress_{0};
    std::atomic<uint64_t> total_{0};
    uint64_t written_ = 0;
    uint64_t resumeOffset_ = 0;
    PartialFile file_;

private:
    std::wstring className_;
    bool resume_ = false;
    uint64_t userData_ = 0;
};
