/*
 * Turns a URL and a set of files into one queued upload, and hands read progress to the listener
 * under the queue's listener lock.
 */
#include "net/curl_http_upload_mgr.h"

// The transfer threads call back into this object, so they are joined while it is still whole.
CCurlHttpUploadMgr::~CCurlHttpUploadMgr() { shutdown(); }

uint64_t CCurlHttpUploadMgr::OnRead(CCurlHttpUpLoadPart* part, uint64_t bytesRead) {
    return withListener([&](CCurlHttpUploadMgrInterface* listener) {
        // With no listener the count is echoed back, which counts as agreement.
        return listener ? listener->OnRead(this, part, bytesRead) : bytesRead;
    });
}

CCurlHttpUpLoad* CCurlHttpUploadMgr::addUpload(const std::string& url,
                                               const std::map<std::wstring, std::wstring>& files, uint64_t userData) {
    std::shared_ptr<CCurlHttpUpLoad> upload = takeObject(url, "can't new CCurlHttpUpLoad");
    for (const auto& [field, path] : files) {
        if (!upload->addFile(field, path)) {
            upload->clearParts();
            return nullptr;
        }
    }
    upload->setUserData(userData);
    // Taken before the move below empties the shared pointer.
    CCurlHttpUpLoad* queued = upload.get();
    enqueue(std::move(upload));
    return queued;
}
