/*
 * Carries the steps that turn a response body into a finished file or a body in memory. A resumed
 * run first takes its offset from the partial file, then storeBody adds each block and counts it
 * in written_, and downloadChkFinish compares that count with total_ before commitPartialFile may
 * replace the target. The derived class sets total_ before the first block is stored, since a
 * block that would pass it is refused. When a run fails, perform decides whether the partial file
 * is dropped or kept for a later resume.
 */
#include "net/curl_http_download.h"

#include "foundation/folders.h"
#include "foundation/format.h"

#include <limits>

namespace {

// No block can have this length, so returning it tells the caller that the write failed.
constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();

}  // namespace

CCurlHttpDownload::CCurlHttpDownload(const wchar_t* className) : className_(className) {}

CCurlHttpDownload::CCurlHttpDownload(const wchar_t* className, const char* url, const char* caFile,
                                     int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose), className_(className) {}

bool CCurlHttpDownload::perform() {
    // A call during a run starts nothing new, and on a paused transfer it acts as continue. True
    // here says nothing about how the transfer will end.
    if (isRunning()) return true;
    if (isPaused()) {
        continueDownload();
        return true;
    }
    if (CCurlHttpBase::perform()) return true;
    if (!resume_) {
        // Without resume nobody will continue these bytes, so the partial file goes too.
        file_.discard();
    } else if (getLastCode() == CURLE_RANGE_ERROR) {
        // Closed first, because forgetPartialData may delete this very file by its path.
        file_.close();
        forgetPartialData();
    }
    file_.close();
    return false;
}

bool CCurlHttpDownload::afterPerform(CURLcode) {
    file_.close();
    return true;
}

CCurlHttpBase& CCurlHttpDownload::reset() {
    CCurlHttpBase::reset();
    total_ = 0;
    written_ = 0;
    resumeOffset_ = 0;
    clearTransferControl();
    file_.close();
    return *this;
}

bool CCurlHttpDownload::continuePartialOf(const std::wstring& target) {
    if (!resume_ || target.empty()) return true;
    uint64_t size = 0;
    // A partial file of 400 bytes sets all three counters to 400, so the request starts at byte
    // 400 and storeBody counts on from there.
    if (!PartialFile::ExistingSize(target, size)) return false;
    written_ = size;
    progress_ = size;
    resumeOffset_ = size;
    return true;
}

bool CCurlHttpDownload::setDownloadOptions() {
    // Offset 0 asks for the whole body. libcurl makes no progress calls until CURLOPT_NOPROGRESS
    // is set to 0, and stop and pause handling rely on those calls.
    return setOption(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_)) &&
           setOption(CURLOPT_XFERINFOFUNCTION, &CCurlHttpDownload::progressCallback) &&
           setOption(CURLOPT_XFERINFODATA, this) && setOption(CURLOPT_NOPROGRESS, 0L) &&
           setOption(CURLOPT_TCP_KEEPALIVE, 1L) && setOption(CURLOPT_TCP_KEEPIDLE, 120L);
}

uint64_t CCurlHttpDownload::storeBody(const char* data, uint64_t size, uint64_t count) {
    const uint64_t n = size * count;
    // With 900 of 1000 bytes stored, a block of 200 is refused whole; nothing of it is written.
    if (written_ + n > total_) return kRefused;  // more than announced
    if (!file_.isOpen()) {
        if (CCurlHttpBase::onWrite(data, size, count) == kRefused) return kRefused;
    } else if (!file_.write(data, n)) {
        setErrorText(FormatWString(L"file down size is not match,%s", where(L"onWrite").c_str()));
        return kRefused;
    }
    written_ += n;
    return n;
}

bool CCurlHttpDownload::answerIsSuccess(const wchar_t* function) {
    long status = 0;
    curl_easy_getinfo(easyHandle(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status <= 299) return true;
    setErrorText(FormatWString(L"http status %d,%s", static_cast<int>(status), where(function).c_str()));
    return false;
}

bool CCurlHttpDownload::openPartialFile(const std::wstring& target) {
    // Append only when continuing a partial file; otherwise it starts empty.
    if (file_.open(target, resume_ && resumeOffset_ > 0)) return true;
    setErrorText(
        FormatWString(L"file can't open,%s,%s", PartialFile::PathOf(target).c_str(), where(L"localFileInit").c_str()));
    return false;
}

bool CCurlHttpDownload::makeFolder(const std::wstring& folder) {
    if (folder.empty() || MakeDirectoryTree(folder.c_str()) == 0) return true;
    setErrorText(FormatWString(L"Create Dir Err,%s", folder.c_str()));
    return false;
}

void CCurlHttpDownload::noteDownloaded(int64_t downloaded) {
    // libcurl counts from the start of this run: 100 new bytes after a resume at 400 give 500. A
    // report of 0 leaves the progress as it was.
    if (downloaded > 0) progress_ = static_cast<uint64_t>(downloaded) + resumeOffset_;
}

bool CCurlHttpDownload::downloadChkFinish() {
    progress_ = written_;
    // This close also covers a file that finishTransfer opened after afterPerform had already run.
    if (written_ == total_ && file_.close()) return true;
    setErrorText(FormatWString(L"file download not finish,%s", where(L"downloadChkFinish").c_str()));
    return false;
}

bool CCurlHttpDownload::commitPartialFile(const std::wstring& target) {
    if (file_.commit()) return true;
    setErrorText(FormatWString(L"file can't save,%s,%s", target.c_str(), where(L"finishTransfer").c_str()));
    return false;
}

double CCurlHttpDownload::getSpeed() const {
    if (!easyHandle()) return 0;
    curl_off_t speed = 0;
    curl_easy_getinfo(easyHandle(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
    return static_cast<double>(speed);
}

int CCurlHttpDownload::progressCallback(void* object, curl_off_t downloadTotal, curl_off_t downloaded,
                                        curl_off_t uploadTotal, curl_off_t uploaded) {
    // libcurl takes a plain function pointer, so the object travels as CURLOPT_XFERINFODATA. A
    // non-zero result aborts the transfer.
    if (!object) return 0;
    return static_cast<CCurlHttpDownload*>(object)->onXferInfo(downloadTotal, downloaded, uploadTotal, uploaded);
}
