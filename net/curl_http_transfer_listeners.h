#pragma once
// Listeners of the first download class, the multipart upload and their managers.

#include <cstdint>

class CCurlHttpFile;
class CCurlHttpUpLoad;
class CCurlHttpFileMgr;
class CCurlHttpUploadMgr;
struct CCurlHttpUpLoadPart;

class CCurlHttpFileInterface {
public:
    virtual ~CCurlHttpFileInterface() = default;
    // 0 lets the transfer go on.
    virtual int OnProgress(CCurlHttpFile* download, uint64_t progress, uint64_t remoteSize) = 0;
};

class CCurlHttpUpLoadInterface {
public:
    virtual ~CCurlHttpUpLoadInterface() = default;
    // The upload goes on only when the answer equals `bytesRead`.
    virtual uint64_t OnRead(CCurlHttpUpLoadPart* part, uint64_t bytesRead) = 0;
};

class CCurlHttpFileMgrInterface {
public:
    virtual ~CCurlHttpFileMgrInterface() = default;
    virtual int OnProgress(CCurlHttpFileMgr* manager, CCurlHttpFile* download, uint64_t progress,
                           uint64_t remoteSize) = 0;
    virtual void OnFinish(CCurlHttpFileMgr* manager, CCurlHttpFile* download, bool result) = 0;
};

class CCurlHttpFileMgrInterface2 : public CCurlHttpFileMgrInterface {
public:
    // Asked before each further attempt (counted from 0); true ends the retries.
    virtual bool OnRetry(CCurlHttpFileMgr* manager, CCurlHttpFile* download, uint64_t attempt) = 0;
};

class CCurlHttpUploadMgrInterface {
public:
    virtual ~CCurlHttpUploadMgrInterface() = default;
    virtual uint64_t OnRead(CCurlHttpUploadMgr* manager, CCurlHttpUpLoadPart* part, uint64_t bytesRead) = 0;
    virtual void OnFinish(CCurlHttpUploadMgr* manager, CCurlHttpUpLoad* upload, bool result) = 0;
};

class CCurlHttpUploadMgrInterface2 : public CCurlHttpUploadMgrInterface {
public:
    virtual bool OnRetry(CCurlHttpUploadMgr* manager, CCurlHttpUpLoad* upload, uint64_t attempt) = 0;
};
