/*
 * Downloads with a single request and learns size and name from the headers of that same answer.
 * headerCallback collects the header lines, and the first body block makes localFilePrepare work
 * out total_, choose the target and open the partial file. An answer without a body gets the same
 * preparation from finishTransfer, which then checks the size and puts the file in place.
 * onXferInfo runs beside this on the downloading thread, where it watches for stops and stalls and
 * calls the listener.
 */
#include "net/curl_http_file2.h"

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
constexpr const wchar_t* kClassName = L"CCurlHttpFile2";

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CCurlHttpFile2::CCurlHttpFile2() : CCurlHttpDownload(kClassName) { CCurlHttpFile2::Init(); }

CCurlHttpFile2::CCurlHttpFile2(const std::wstring& localPath, const char* url, const char* caFile,
                               int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
    : CCurlHttpDownload(kClassName, url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    CCurlHttpFile2::Init();
    localPath_ = localPath;
}

CCurlHttpFile2::~CCurlHttpFile2() { closeAndWaitUntilIdle(); }

void CCurlHttpFile2::Init() {
    progress_ = 0;
    total_ = 0;
    written_ = 0;
    resumeOffset_ = 0;
    setResume(false);
    listener_ = nullptr;
    setUserData(0);
    toFile_ = true;
    stallValue_ = 0;
    stallTime_ = 0;
    clock_ = SteadyMilliseconds;
}

// Call it after Init, which puts the steady clock back. An empty clock also selects the steady
// clock.
void CCurlHttpFile2::setStallWatch(int64_t limitMs, Clock clock) {
    stallLimitMs_ = limitMs;
    clock_ = clock ? std::move(clock) : Clock(SteadyMilliseconds);
}

void CCurlHttpFile2::forgetPartialData() {
    if (toFile_ && !getLocalFile().empty()) PartialFile::RemoveExisting(getLocalFile());
    // The body and progress_ must go together: in memory mode curSetOptPre takes the next resume
    // offset from progress_.
    respBody().clear();
    progress_ = 0;
}

CCurlHttpBase& CCurlHttpFile2::reset() {
    // With resume, a body kept in memory is continued by the next run.
    std::string keptBody;
    if (getResume()) {
        keptBody.swap(respBody());
    } else {
        // With resume the value stays, because curSetOptPre continues a body in memory from it.
        progress_ = 0;
    }
    CCurlHttpDownload::reset();
    if (getResume()) respBody().swap(keptBody);
    headerText_.clear();
    stallValue_ = 0;
    stallTime_ = 0;
    prepared_ = false;
    bodyEnded_ = false;
    return *this;
}

bool CCurlHttpFile2::curSetOptPre() {
    if (!CCurlHttpBase::curSetOptPre()) return false;
    if (getResume()) {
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
    return setOption(CURLOPT_HEADERFUNCTION, &CCurlHttpFile2::headerCallback) && setOption(CURLOPT_HEADERDATA, this) &&
           setDownloadOptions();
}

int CCurlHttpFile2::localFileSize(const std::wstring& path) { return continuePartialOf(path) ? 0 : -1; }

uint64_t CCurlHttpFile2::onWrite(const char* data, uint64_t size, uint64_t count) {
    if (!localFilePrepare()) return kRefused;
    return storeBody(data, size, count);
}

bool CCurlHttpFile2::localFilePrepare() {
    if (prepared_) return true;
    // localFileInit reports failure by throwing. The exception is turned into an error text here,
    // so it does not pass through libcurl's C code, which calls onWrite.
    try {
        std::optional<uint64_t> length = ContentLengthOf(headerText_);
        // An answer without a body needs no length; one with a body must announce it.
        if (!length && bodyEnded_) length = 0;
        // During the transfer a block has arrived, so a missing length or a length of 0 is
        // refused. After the end, 0 is valid and gives an empty file.
        if (!length || (*length == 0 && !bodyEnded_)) return false;
        // A file is only ever made from a successful answer: an error page is not the file.
        // (libcurl itself refuses an answer that does not continue at the resume offset.)
        if (toFile_ && !answerIsSuccess(L"localFilePrepare")) return false;
        // A resumed answer announces just the rest: 600 bytes after an offset of 400 make a total
        // of 1000.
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

// Sets filePath_ in both cases, since finishTransfer commits to it. A given local path wins over
// folder_ and the server's name.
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
    return makeFolder(folder);
}

void CCurlHttpFile2::localFileInit(const std::wstring& path) {
    if (path.empty() || openPartialFile(path)) return;
    // Carries the text that openPartialFile has just set, so localFilePrepare can put it back.
    throw std::runtime_error(W2Utf8(GetErr()));
}

bool CCurlHttpFile2::finishTransfer() {
    // Must be set before localFilePrepare, or an empty answer would be refused for its length. If
    // blocks came, prepared_ is already true and this changes nothing.
    bodyEnded_ = true;
    if (!localFilePrepare()) {
        const wchar_t* text = GetErr();
        // A missing length or file name is refused without a text of its own, so a general one is
        // given.
        if (!text || !*text) {
            setErrorText(FormatWString(L"file download not finish,%s", L"CCurlHttpFile2::downloadChkFinish"));
        }
        return false;
    }
    if (!downloadChkFinish()) return false;
    return !toFile_ || file_.path().empty() || commitPartialFile(filePath_);
}

int CCurlHttpFile2::onXferInfo(int64_t, int64_t downloaded, int64_t, int64_t) {
    if (isStopped()) return 1;
    // total_ is 0 until the first body block, so waiting for the answer neither counts as a stall
    // nor reaches the listener.
    if (total_ == 0) return 0;
    noteDownloaded(downloaded);
    const int64_t now = clock_();
    // A pause is not a stall: the watch starts again after each pause and continue.
    const uint32_t pauseChanges = this->pauseChanges();
    // stallValue_ 0 means the watch has not begun. Each call with new progress notes the value and
    // the time; a call without any compares the time passed with the limit.
    if (isPaused() || pauseChanges != pauseChangesSeen_ || stallValue_ == 0 || stallValue_ != progress_) {
        pauseChangesSeen_ = pauseChanges;
        stallValue_ = progress_;
        stallTime_ = now;
    } else if (now - stallTime_ > stallLimitMs_) {
        // With a limit of 15000 ms, exactly 15000 without progress goes on and 15001 aborts.
        return 1;
    }
    return listener_ ? listener_->OnProgress(this, progress_, total_) : 0;
}

size_t CCurlHttpFile2::headerCallback(char* data, size_t size, size_t count, void* object) {
    if (data) static_cast<CCurlHttpFile2*>(object)->headerText_.append(data, size * count);
    return size * count;
}
