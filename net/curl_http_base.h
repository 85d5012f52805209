#pragma once
// A synchronous HTTP request over one libcurl easy handle: configure, run() on the calling
// thread, then read the body or the error text. Any complete response is a success, whatever
// its status; the request never retries and never follows redirects.

#include "foundation/unite_base.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CCurlHttpBase : public CUniteBase {
public:
    static constexpr uint64_t kDefaultMemoryLimit = uint64_t{256} << 20;

    CCurlHttpBase();
    CCurlHttpBase(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose);
    ~CCurlHttpBase() override;
    CCurlHttpBase(const CCurlHttpBase&) = delete;
    CCurlHttpBase& operator=(const CCurlHttpBase&) = delete;

    void Init() override;

    virtual bool prepare();
    virtual bool run();
    virtual bool perform();
    virtual bool cleanup(bool keep);
    virtual bool curSetOptPre();
    virtual bool curSetOptMethod();
    virtual bool curSetOptLast();
    virtual bool afterPerform(CURLcode code);
    virtual bool freeHeaders();
    virtual bool addHeader(const char* line);
    virtual CCurlHttpBase& reset();
    virtual bool initCurl();
    virtual bool addDefaultHeaders();
    virtual int onDebug(CURL* handle, curl_infotype kind, const char* data, uint64_t size);
    virtual uint64_t onWrite(const char* data, uint64_t size, uint64_t count);

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    const std::string& getUrlOverride() const { return urlOverride_; }
    void setUrlOverride(const std::string& url) { urlOverride_ = url; }
    const std::string& getCurUrl() const { return urlOverride_.empty() ? url_ : urlOverride_; }
    const std::string& getCaFile() const { return caFile_; }
    void setCaFile(const std::string& caFile) { caFile_ = caFile; }
    const std::string& getProxy() const { return proxy_; }
    void setProxy(const std::string& proxy) { proxy_ = proxy; }
    int32_t getConnectTimeout() const { return connectTimeoutMs_; }
    void setConnectTimeout(int32_t ms) { connectTimeoutMs_ = ms; }
    int32_t getTimeout() const { return timeoutMs_; }
    void setTimeout(int32_t ms) { timeoutMs_ = ms; }
    // The most body bytes a run keeps in memory; a larger body fails the run.
    uint64_t getMemoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(uint64_t bytes) { memoryLimit_ = bytes; }
    bool getVerbose() const { return verbose_; }
    void setVerbose(bool verbose) { verbose_ = verbose; }

    // The body, followed by a zero byte; valid until the next run or destruction.
    const char* getRespData() const { return respData_.c_str(); }
    uint64_t getRespSize() const { return respData_.size(); }
    void takeRespData(std::string& target);

    bool isDone() const { return done_; }
    bool isActive() const { return busy_ || running_; }
    void setBusy(bool busy);
    // An owner's stop flag that ends every transfer of this object while it is set (a run's
    // start does not clear it); the owner wakes the transfer with a stop request.
    void setOwnerStop(const std::atomic<bool>* flag) { ownerStop_ = flag; }
    // Asked on the transfer's thread while a transfer runs (at least every quarter second);
    // its first false ends the transfer as a stop does.
    void setStillWanted(std::function<bool()> question) { stillWanted_ = std::move(question); }
    int32_t getLastCode() const { return lastCode_; }

    static size_t writeCallback(char* data, size_t size, size_t count, void* object);
    static int debugCallback(CURL* handle, curl_infotype kind, char* data, size_t size, void* object);

protected:
    CURL* easyHandle() const { return curl_; }
    curl_slist* headerList() const { return headers_; }
    std::string& respBody() { return respData_; }
    bool isRunning() const { return running_; }

    void setErrorText(const std::wstring& text);
    // Stores the code as last result and makes libcurl's text the error text, after a text that
    // a step of this run already left, joined by "\r\n".
    void raiseCurlError(CURLcode code);

    // Sets one option; a failure is raised as the error of the current step.
    template <class T>
    bool setOption(CURLoption option, T value) {
        return setOptionOn(curl_, option, value);
    }
    template <class T>
    bool setOptionOn(CURL* handle, CURLoption option, T value) {
        const CURLcode code = curl_easy_setopt(handle, option, value);
        if (code == CURLE_OK) return true;
        raiseCurlError(code);
        return false;
    }
    // The options every handle of this object gets: certificate checks and allowed schemes.
    bool setSafetyOptions(CURL* handle);

    // Runs one transfer of `handle` to its end on the calling thread. A stop or pause asked
    // for from another thread wakes it at once; a stop ends it as libcurl's callback abort.
    CURLcode transfer(CURL* handle);

    // Stop and pause of the running transfer, for the classes that offer them; any thread.
    void requestStop(bool stop);
    bool stopRequested() const { return stop_; }
    bool requestPause();
    bool requestContinue();
    bool isPaused() const { return paused_; }
    // Counts pauses and continues, so a watch over the transfer can tell that one happened.
    uint32_t pauseChanges() const { return pauseChanges_; }
    // Clears a pause left by an earlier run. A stop is cleared only where a run begins, so a
    // stop that comes while the run sets itself up is kept.
    void clearTransferControl();

    // False when the run has nothing to transfer (the option steps found the work done).
    virtual bool transferNeeded() const { return true; }

    // After a transfer without libcurl error whose afterPerform agreed: the last word on success.
    virtual bool finishTransfer() { return true; }

    // For destructors of derived classes (never called on the thread that runs the object):
    // ends the transfer in progress and any run that is only starting, then blocks until no run
    // of this object is in progress.
    void closeAndWaitUntilIdle();

private:
    CURL* curl_ = nullptr;
    curl_slist* headers_ = nullptr;
    int32_t connectTimeoutMs_ = 0;
    int32_t timeoutMs_ = 0;
    bool verbose_ = false;
    uint64_t memoryLimit_ = kDefaultMemoryLimit;
    std::string url_;
    std::string urlOverride_;
    std::string caFile_;
    std::string respData_;
    std::string proxy_;
    std::atomic<bool> running_{false};
    bool done_ = false;
    std::atomic<bool> busy_{false};
    int32_t lastCode_ = 0;

    // The transfer engine of this object; it also keeps the connections between runs.
    std::atomic<CURLM*> multi_{nullptr};
    std::atomic<bool> stop_{false};
    std::atomic<bool> closing_{false};  // set for good by the destructor
    std::atomic<const std::atomic<bool>*> ownerStop_{nullptr};
    std::function<bool()> stillWanted_;
    std::atomic<bool> paused_{false};
    std::atomic<uint32_t> pauseChanges_{0};
    bool pauseApplied_ = false;  // the pause state last handed to libcurl (transfer thread only)
    std::mutex idleMutex_;
    std::condition_variable idleChanged_;
};
