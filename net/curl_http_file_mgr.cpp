/*
 * Turns a URL and a destination into a queued download. Each add method takes a request object
 * from the queue base, sets what is special to its case and passes it to queueTo, which resolves
 * the target and enqueues it. Time-outs are not set at that point but in beforeTransfer.
 */
#include "net/curl_http_file_mgr.h"

#include "foundation/text_conversion.h"

namespace {
constexpr const char* kCannotMake = "can't new CCurlHttpFile";
}

CCurlHttpFileMgr::~CCurlHttpFileMgr() { shutdown(); }

int CCurlHttpFileMgr::OnProgress(CCurlHttpFile* download, uint64_t progress, uint64_t remoteSize) {
    return withListener([&](CCurlHttpFileMgrInterface* listener) {
        return listener ? listener->OnProgress(this, download, progress, remoteSize) : 0;
    });
}

// An add with an empty folder leaves the path untouched, so a path kept from the last download
// would become the target of the next one.
void CCurlHttpFileMgr::recycle(CCurlHttpFile& download) { download.setLocalPath(std::wstring()); }

CCurlHttpFile* CCurlHttpFileMgr::queueTo(std::shared_ptr<CCurlHttpFile> download, const std::string& url,
                                         const std::wstring& folder, uint64_t userData) {
    download->setUserData(userData);
    // An empty folder keeps the path the object already has: the caller's from addDownloadTo, none
    // from addDownload.
    if (!folder.empty() && !download->setTarget(url, folder)) return nullptr;
    // Taken before the move, which gives the object's ownership away.
    CCurlHttpFile* queued = download.get();
    enqueue(std::move(download));
    return queued;
}

CCurlHttpFile* CCurlHttpFileMgr::addDownload(const std::string& url, const std::wstring& folder, uint64_t userData) {
    return queueTo(takeObject(url, kCannotMake), url, folder, userData);
}

CCurlHttpFile* CCurlHttpFileMgr::addDownloadWithHeader(const std::string& url, const std::wstring& folder,
                                                       const std::wstring& headerLine, uint64_t userData) {
    std::shared_ptr<CCurlHttpFile> download = takeObject(url, kCannotMake);
    // Headers left from an earlier use of a pooled object must not go out with this one.
    download->freeHeaders();
    download->addHeader(W2Utf8(headerLine).c_str());
    return queueTo(std::move(download), url, folder, userData);
}

CCurlHttpFile* CCurlHttpFileMgr::addDownloadTo(const std::string& url, const std::wstring& localPath,
                                               uint64_t userData) {
    std::shared_ptr<CCurlHttpFile> download = takeObject(url, kCannotMake);
    download->setLocalPath(localPath);
    return queueTo(std::move(download), url, std::wstring(), userData);
}

void CCurlHttpFileMgr::beforeTransfer(CCurlHttpFile& download) {
    if (connectTimeoutMs_ != 0) download.setConnectTimeout(connectTimeoutMs_);
    if (timeoutMs_ != 0) download.setTimeout(timeoutMs_);
}
