#include "net/curl_http_file2.h"

#include "foundation/folders.h"
#include "foundation/format.h"
#include "foundation/path_forms.h"
#include "foundation/path_locations.h"
#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"
#include "net/response_headers.h"

#include <chrono>
#include <limits>
#include <stdexcept>

namespace {

constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CCurlHttpFile2::CCurlHttpFile2() { CCurlHttpFile2::Init(); }

CCurlHttpFile2::CCurlHttpFile2(const std::wstring& localPath, const char* url, const char* caFile,
                               int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    CCurlHttpFile2::Init();
    localPath_ = localPath;
}

CCurlHttpFile2::~CCurlHttpFile2() { closeAndWaitUntilIdle(); }

void CCurlHttpFile2::Init() {
    progress_ = 0;
    total_ = 0;
    written_ = 0;
    resumeOffset_ = 0;
    resume_ = false;
    listener_ = nullptr;
    userData_ = 0;
    toFile_ = true;
    stallValue_ = 0;
    stallTime_ = 0;
    clock_ = SteadyMilliseconds;
}

void CCurlHttpFile2::setStallWatch(int64_t limitMs, Clock clock) {
    stallLimitMs_ = limitMs;
    clock_ = clock ? std::move(clock) : Clock(SteadyMilliseconds);
}

bool CCurlHttpFile2::perform() {
    if (isRunning()) return true;
    if (isPaused()) {
        continueDownload();
        return true;
    }
    const bool ok = CCurlHttpBase::perform();
    if (ok) return true;
    if (!resume_) {
        file_.discard();
    } else if (getLastCode() == CURLE_RANGE_ERROR) {
        // The server cannot continue the partial data: the next run starts from the beginning.
        file_.close();
        if (toFile_ && !getLocalFile().empty()) PartialFile::RemoveExisting(getLocalFile());
        respBody().clear();
        progress_ = 0;
    }
    file_.close();
    return false;
}

CCurlHttpBase& CCurlHttpFile2::reset() {
    std::string keptBody;
    if (resume_) {
        keptBody.swap(respBody());
    } else {
        progress_ = 0;
    }
    CCurlHttpBase::reset();
    if (resume_) respBody().swap(keptBody);
    total_ = 0;
    written_ = 0;
    resumeOffset_ = 0;
    clearTransferControl();
    file_.close();
    headerText_.clear();
    stallValue_ = 0;
    stallTime_ = 0;
    prepared_ = false;
    bodyEnded_ = false;
    return *this;
}

bool CCurlHttpFile2::curSetOptPre() {
    if (!CCurlHttpBase::curSetOptPre()) return false;
    if (resume_) {
        if (toFile_) {
            // Before a first run has a name from the server, only a given local path can
            // point at an earlier partial file.
            localFileSize(getLocalFile());
        } else {
            written_ = progress_;
            resumeOffset_ = written_;
        }
    }
    headerText_.clear();
    return setOption(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_)) &&
           setOption(CURLOPT_HEADERFUNCTION, &CCurlHttpFile2::headerCallback) && setOption(CURLOPT_HEADERDATA, this) &&
           setOption(CURLOPT_XFERINFOFUNCTION, &CCurlHttpFile2::progressCallback) &&
           setOption(CURLOPT_XFERINFODATA, this) && setOption(CURLOPT_NOPROGRESS, 0L) &&
           setOption(CURLOPT_TCP_KEEPALIVE, 1L) && setOption(CURLOPT_TCP_KEEPIDLE, 120L);
}

int CCurlHttpFile2::localFileSize(const std::wstring& path) {
    if (!resume_ || path.empty()) return 0;
    uint64_t size = 0;
    if (!PartialFile::ExistingSize(path, size)) return -1;
    written_ = size;
    progress_ = size;
    resumeOffset_ = size;
    return 0;
}

uint64_t CCurlHttpFile2::onWrite(const char* data, uint64_t size, uint64_t count) {
    if (!localFilePrepare()) return kRefused;
    const uint64_t n = size * count;
    if (written_ + n > total_ || written_ >= total_) return kRefused;  // more than announced
    if (!toFile_ || !file_.isOpen()) {
        if (CCurlHttpBase::onWrite(data, size, count) == kRefused) return kRefused;
    } else if (!file_.write(data, n)) {
        setErrorText(FormatWString(L"file down size is not match,%s", L"CCurlHttpFile2::onWrite"));
        return kRefused;
    }
    written_ += n;
    return n;
}

bool CCurlHttpFile2::localFilePrepare() {
    if (prepared_) return true;
    try {
        std::optional<uint64_t> length = ContentLengthOf(headerText_);
        // An answer without a body needs no length; one with a body must announce it.
        if (!length && bodyEnded_) length = 0;
        if (!length || (*length == 0 && !bodyEnded_)) return false;
        if (!checkStatus()) return false;
        total_ = *length + resumeOffset_;
        if (toFile_) {
            if (!resolveTarget()) return false;
            localFileInit(filePath_);
        }
        prepared_ = true;
        return true;
    } catch (const std::exception& e) {
        setErrorText(ExceptionWhatUtf8ToW(e));
        return false;
    }
}

bool CCurlHttpFile2::checkStatus() {
    // A file is only ever made from a successful answer: an error page is not the file.
    // (libcurl itself refuses an answer that does not continue at the resume offset.)
    long status = 0;
    curl_easy_getinfo(easyHandle(), CURLINFO_RESPONSE_CODE, &status);
    if (!toFile_ || (status >= 200 && status <= 299)) return true;
    setErrorText(FormatWString(L"http status %d,%s", static_cast<int>(status), L"CCurlHttpFile2::localFilePrepare"));
    return false;
}

bool CCurlHttpFile2::resolveTarget() {
    std::wstring folder;
    if (localPath_.empty()) {
        const std::wstring name = ServerFileName(headerText_, getUrl());
        if (name.empty()) return false;
        GetFullPath(folder_.empty() ? std::wstring(L"./") : folder_, folder);
        NormalizeDirPath(folder);
        filePath_ = folder + name;
    } else {
        folder = GetDirOfPath(localPath_);
        filePath_ = localPath_;
    }
    if (!folder.empty() && MakeDirectoryTree(folder.c_str()) != 0) {
        setErrorText(FormatWString(L"Create Dir Err,%s", folder.c_str()));
        return false;
    }
    return true;
}

void CCurlHttpFile2::localFileInit(const std::wstring& path) {
    if (path.empty()) return;
    // Append only when continuing a partial file; otherwise it starts empty.
    if (!file_.open(path, resume_ && resumeOffset_ > 0)) {
        throw std::runtime_error(W2Utf8(FormatWString(L"file can't open,%s,%s", PartialFile::PathOf(path).c_str(),
                                                      L"CCurlHttpFile2::localFileInit")));
    }
}

bool CCurlHttpFile2::afterPerform(CURLcode) {
    file_.close();
    return true;
}

bool CCurlHttpFile2::finishTransfer() {
    bodyEnded_ = true;
    if (!localFilePrepare()) {
        const wchar_t* text = GetErr();
        if (!text || !*text) {
            setErrorText(FormatWString(L"file download not finish,%s", L"CCurlHttpFile2::downloadChkFinish"));
        }
        return false;
    }
    if (!downloadChkFinish()) return false;
    if (toFile_ && !file_.path().empty() && !file_.commit()) {
        setErrorText(FormatWString(L"file can't save,%s,%s", filePath_.c_str(), L"CCurlHttpFile2::finishTransfer"));
        return false;
    }
    return true;
}

bool CCurlHttpFile2::downloadChkFinish() {
    progress_ = written_;
    if (written_ == total_ && file_.close()) return true;
    setErrorText(FormatWString(L"file download not finish,%s", L"CCurlHttpFile2::downloadChkFinish"));
    return false;
}

int CCurlHttpFile2::onXferInfo(int64_t, int64_t downloaded, int64_t, int64_t) {
    if (isStopped()) return 1;
    if (total_ == 0) return 0;
    if (downloaded > 0) progress_ = static_cast<uint64_t>(downloaded) + resumeOffset_;
    const int64_t now = clock_();
    // A pause is not a stall: the watch starts again after each pause and continue.
    const uint32_t pauseChanges = this->pauseChanges();
    if (isPaused() || pauseChanges != pauseChangesSeen_ || stallValue_ == 0 || stallValue_ != progress_) {
        pauseChangesSeen_ = pauseChanges;
        stallValue_ = progress_;
        stallTime_ = now;
    } else if (now - stallTime_ > stallLimitMs_) {
        return 1;
    }
    return listener_ ? listener_->OnProgress(this, progress_, total_) : 0;
}

double CCurlHttpFile2::getSpeed() const {
    if (!easyHandle()) return 0;
    curl_off_t speed = 0;
    curl_easy_getinfo(easyHandle(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
    return static_cast<double>(speed);
}

size_t CCurlHttpFile2::headerCallback(char* data, size_t size, size_t count, void* object) {
    if (data) static_cast<CCurlHttpFile2*>(object)->headerText_.append(data, size * count);
    return size * count;
}

int CCurlHttpFile2::progressCallback(void* object, curl_off_t downloadTotal, curl_off_t downloaded,
                                     curl_off_t uploadTotal, curl_off_t uploaded) {
    if (!object) return 0;
    return static_cast<CCurlHttpFile2*>(object)->onXferInfo(downloadTotal, downloaded, uploadTotal, uploaded);
}
