#pragma once
// Background multipart uploads: queued, each run on a thread of its own with retries,
// reported to one listener; finished request objects are kept for reuse.

#include "net/curl_http_upload.h"
#include "net/transfer_queue.h"

#include <map>
#include <string>

class CCurlHttpUploadMgr : public CCurlHttpUpLoadInterface,
                           public CTransferQueue<CCurlHttpUploadMgr, CCurlHttpUpLoad, CCurlHttpUploadMgrInterface,
                                                 CCurlHttpUploadMgrInterface2> {
public:
    CCurlHttpUploadMgr() = default;
    ~CCurlHttpUploadMgr() override;

    uint64_t OnRead(CCurlHttpUpLoadPart* part, uint64_t bytesRead) override;

    // Queues an upload of the files (form field name → path, sent in field-name order); null
    // when a file cannot be opened. A std::exception when no request object can be made.
    CCurlHttpUpLoad* addUpload(const std::string& url, const std::map<std::wstring, std::wstring>& files,
                               uint64_t userData);

    // Makes a pooled object fit for its next upload.
    void recycle(CCurlHttpUpLoad& upload) { upload.clearParts(); }
};
