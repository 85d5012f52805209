#pragma once
// Upload of local files as the parts of a multipart form (POST), read from the files while
// the transfer runs; stop ends one from any thread.

#include "net/curl_http_base.h"
#include "net/curl_http_transfer_listeners.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct CCurlHttpUpLoadPart {
    ~CCurlHttpUpLoadPart();

    FILE* file = nullptr;  // opened "rb", owned
    std::wstring filePath;
    std::wstring fieldName;
    uint64_t fileSize = 0;
    uint64_t position = 0;
    CCurlHttpUpLoad* upload = nullptr;
};

class CCurlHttpUpLoad : public CCurlHttpBase {
public:
    CCurlHttpUpLoad();
    CCurlHttpUpLoad(const char* url, const char* caFile, int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose);
    // Stops a transfer in progress and waits for its run to return (not on that run's thread).
    ~CCurlHttpUpLoad() override;

    void Init() override;
    bool curSetOptMethod() override;
    bool afterPerform(CURLcode code) override;
    CCurlHttpBase& reset() override;
    bool initCurl() override;

    // Adds the file as a part named `fieldName`, sent with its file name.
    bool addFile(const std::wstring& fieldName, const std::wstring& filePath);
    void clearParts();
    size_t getPartCount() const { return parts_.size(); }

    CCurlHttpUpLoadInterface* getListener() const { return listener_; }
    void setListener(CCurlHttpUpLoadInterface* listener) { listener_ = listener; }
    uint64_t getUserData() const { return userData_; }
    void setUserData(uint64_t value) { userData_ = value; }
    bool isStopped() const { return stopRequested(); }
    void setStop(bool stop) { requestStop(stop); }

    static size_t readCallback(char* buffer, size_t size, size_t count, void* part);
    static int seekCallback(void* part, curl_off_t offset, int origin);
    static void freeCallback(void* part);

private:
    void freeMime();

    curl_mime* mime_ = nullptr;
    std::vector<std::unique_ptr<CCurlHttpUpLoadPart>> parts_;
    CCurlHttpUpLoadInterface* listener_ = nullptr;
    uint64_t userData_ = 0;
};
