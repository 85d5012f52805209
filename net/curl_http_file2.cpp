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
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string NativePath(const std::wstring& path) {
    return W2Utf8(path);
}

}  // namespace

CCurlHttpFile2::CCurlHttpFile2() {
    CCurlHttpFile2::Init();
}

CCurlHttpFile2::CCurlHttpFile2(const std::wstring& localPath, const char* url, const char* caFile,
                               int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    CCurlHttpFile2::Init();
    localPath_ = localPath;
}

CCurlHttpFile2::~CCurlHttpFile2() {
    setStop(true);
    continueDownload();
    waitUntilIdle();
    closeFile();
}

void CCurlHttpFile2::Init() {
    progress_ = 0;
    total_ = 0;
    written_ = 0;
    resumeOffset_ = 0;
    stop_ = false;
    resume_ = false;
    paused_ = false;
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

std::wstring CCurlHttpFile2::PartPathOf(const std::wstring& target) {
    return target + L".part";
}

bool CCurlHttpFile2::perform() {
    if (isRunning()) return true;
    if (paused_) {
        continueDownload();
        return true;
    }
    const bool ok = CCurlHttpBase::perform();
    closeFile();
    // A partial file is worth keeping only for a later resume, and only while the server can
    // continue it: after a refused range the next run starts from the beginning.
    if (!ok && resume_ && getLastCode() == CURLE_RANGE_ERROR) {
        if (toFile_ && !getLocalFile().empty()) partPath_ = PartPathOf(getLocalFile());
        respBody().clear();
        progress_ = 0;
        discardPartial();
    }
    if (!ok && !resume_) discardPartial();
    return ok;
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
    stop_ = false;
    closeFile();
    headerText_.clear();
    paused_ = false;
    pauseApplied_ = false;
    stallValue_ = 0;
    stallTime_ = 0;
    prepared_ = false;
    bodyEnded_ = false;
    writeFailed_ = false;
    partPath_.clear();
    return *this;
}

bool CCurlHttpFile2::curSetOptPre() {
    if (!CCurlHttpBase::curSetOptPre()) return false;
    if (resume_) {
        if (toFile_) {
            // Before the first run resolves a name from the server, only a given local path
            // can point at an earlier partial file.
            const std::wstring target = getLocalFile();
            if (!target.empty()) localFileSize(PartPathOf(target));
        } else {
            written_ = progress_;
            resumeOffset_ = written_;
        }
    }
    headerText_.clear();
    return setOption(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_)) &&
           setOption(CURLOPT_HEADERFUNCTION, &CCurlHttpFile2::headerCallback) &&
           setOption(CURLOPT_HEADERDATA, this) &&
           setOption(CURLOPT_XFERINFOFUNCTION, &CCurlHttpFile2::progressCallback) &&
           setOption(CURLOPT_XFERINFODATA, this) &&
           setOption(CURLOPT_NOPROGRESS, 0L) &&
           setOption(CURLOPT_TCP_KEEPALIVE, 1L) &&
           setOption(CURLOPT_TCP_KEEPIDLE, 120L);
}

int CCurlHttpFile2::localFileSize(const std::wstring& path) {
    if (!resume_ || path.empty()) return 0;
    struct stat info {};
    if (::stat(NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    written_ = static_cast<uint64_t>(info.st_size);
    progress_ = written_;
    resumeOffset_ = written_;
    return 0;
}

uint64_t CCurlHttpFile2::onWrite(const char* data, uint64_t size, uint64_t count) {
    if (!localFilePrepare()) return kRefused;
    const uint64_t n = size * count;
    if (written_ + n > total_ || written_ >= total_) return kRefused;  // more than announced
    if (!toFile_ || !file_) {
        respBody().reserve(total_);
        if (CCurlHttpBase::onWrite(data, size, count) == kRefused) return kRefused;
    } else if (std::fwrite(data, size, count, file_.get()) != count) {
        writeFailed_ = true;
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
        if (!checkResponse(*length)) return false;
        if (toFile_) {
            if (!resolveTarget()) return false;
            localFileInit(PartPathOf(filePath_));
        }
        prepared_ = true;
        return true;
    } catch (const std::exception& e) {
        setErrorText(ExceptionWhatUtf8ToW(e));
        return false;
    }
}

bool CCurlHttpFile2::checkResponse(uint64_t contentLength) {
    // libcurl itself refuses an answer that does not continue at the resume offset.
    long status = 0;
    curl_easy_getinfo(easyHandle(), CURLINFO_RESPONSE_CODE, &status);
    // A file is only ever made from a successful answer; an error page is not the file.
    if (toFile_ && (status < 200 || status > 299)) {
        setErrorText(FormatWString(L"http status %d,%s", static_cast<int>(status),
                                   L"CCurlHttpFile2::localFilePrepare"));
        return false;
    }
    total_ = contentLength + resumeOffset_;
    return true;
}

bool CCurlHttpFile2::resolveTarget() {
    if (localPath_.empty()) {
        const std::wstring name = ServerFileName(headerText_, getUrl());
        if (name.empty()) return false;
        std::wstring folder;
        GetFullPath(folder_.empty() ? std::wstring(L"./") : folder_, folder);
        NormalizeDirPath(folder);
        if (MakeDirectoryTree(folder.c_str()) != 0) {
            setErrorText(FormatWString(L"Create Dir Err,%s", folder.c_str()));
            return false;
        }
        filePath_ = folder + name;
        return true;
    }
    const std::wstring folder = GetDirOfPath(localPath_);
    if (!folder.empty() && MakeDirectoryTree(folder.c_str()) != 0) {
        setErrorText(FormatWString(L"Create Dir Err,%s", folder.c_str()));
        return false;
    }
    filePath_ = localPath_;
    return true;
}

void CCurlHttpFile2::localFileInit(const std::wstring& path) {
    if (path.empty()) return;
    // Append only when continuing a partial file; otherwise the file starts empty.
    FILE* file = std::fopen(NativePath(path).c_str(), resume_ && resumeOffset_ > 0 ? "ab" : "wb");
    if (!file) {
        throw std::runtime_error(
            W2Utf8(FormatWString(L"file can't open,%s,%s", path.c_str(), L"CCurlHttpFile2::localFileInit")));
    }
    file_.reset(file, [this](FILE* f) {
        const bool flushed = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        if (std::fclose(f) != 0 || !flushed) writeFailed_ = true;
    });
    partPath_ = path;
}

void CCurlHttpFile2::closeFile() {
    file_.reset();
}

bool CCurlHttpFile2::afterPerform(CURLcode) {
    closeFile();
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
    closeFile();
    return downloadChkFinish() && commitFile();
}

bool CCurlHttpFile2::downloadChkFinish() {
    progress_ = written_;
    if (written_ == total_ && !writeFailed_) return true;
    setErrorText(FormatWString(L"file download not finish,%s", L"CCurlHttpFile2::downloadChkFinish"));
    return false;
}

bool CCurlHttpFile2::commitFile() {
    if (!toFile_ || partPath_.empty()) return true;
    if (std::rename(NativePath(partPath_).c_str(), NativePath(filePath_).c_str()) != 0) {
        setErrorText(FormatWString(L"file can't rename,%s,%s", filePath_.c_str(), L"CCurlHttpFile2::commitFile"));
        return false;
    }
    partPath_.clear();
    return true;
}

void CCurlHttpFile2::discardPartial() {
    if (partPath_.empty()) return;
    std::remove(NativePath(partPath_).c_str());
    partPath_.clear();
}

int CCurlHttpFile2::onXferInfo(int64_t, int64_t downloaded, int64_t, int64_t) {
    if (stop_) return 1;
    if (total_ == 0) return 0;
    if (downloaded > 0) progress_ = static_cast<uint64_t>(downloaded) + resumeOffset_;
    const int64_t now = clock_();
    // A paused transfer is not stalled: the watch starts again when it continues.
    const uint32_t pauses = pauseChanges_;
    if (paused_ || pauses != pausesSeen_ || stallValue_ == 0 || stallValue_ != progress_) {
        pausesSeen_ = pauses;
        stallValue_ = progress_;
        stallTime_ = now;
    } else if (now - stallTime_ > stallLimitMs_) {
        return 1;
    }
    return listener_ ? listener_->OnProgress(this, progress_, total_) : 0;
}

void CCurlHttpFile2::setStop(bool stop) {
    stop_ = stop;
    if (stop) wakeTransfer();
}

bool CCurlHttpFile2::pauseDownload() {
    if (!isRunning() || !easyHandle()) return false;
    paused_ = true;
    ++pauseChanges_;
    wakeTransfer();
    return true;
}

bool CCurlHttpFile2::continueDownload() {
    if (!isRunning()) return false;
    if (!paused_) return true;
    if (!easyHandle()) return false;
    paused_ = false;
    ++pauseChanges_;
    wakeTransfer();
    return true;
}

void CCurlHttpFile2::onTransferWake() {
    // libcurl's pause is applied on the transfer's own thread, where the handle is used.
    const bool wanted = paused_;
    if (wanted == pauseApplied_) return;
    const CURLcode code = curl_easy_pause(easyHandle(), wanted ? CURLPAUSE_RECV : CURLPAUSE_CONT);
    if (code == CURLE_OK) pauseApplied_ = wanted;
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
