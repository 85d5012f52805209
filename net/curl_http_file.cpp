#include "net/curl_http_file.h"

#include "foundation/disk_space.h"
#include "foundation/folders.h"
#include "foundation/format.h"
#include "foundation/path_forms.h"
#include "foundation/path_locations.h"
#include "foundation/text_conversion.h"
#include "foundation/url_escape.h"
#include "net/response_headers.h"

#include <limits>

namespace {

constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();

size_t CollectHeader(char* data, size_t size, size_t count, void* text) {
    if (data) static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

}  // namespace

CCurlHttpFile::CCurlHttpFile() { CCurlHttpFile::Init(); }

CCurlHttpFile::CCurlHttpFile(const std::wstring& localPath, const char* url, const char* caFile,
                             int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    CCurlHttpFile::Init();
    localPath_ = localPath;
}

CCurlHttpFile::~CCurlHttpFile() { closeAndWaitUntilIdle(); }

void CCurlHttpFile::Init() {
    progress_ = 0;
    remoteSize_ = 0;
    resumeOffset_ = 0;
    complete_ = false;
    resume_ = false;
    listener_ = nullptr;
    userData_ = 0;
    written_ = 0;
}

bool CCurlHttpFile::setTarget(const std::string& url, const std::wstring& folder) {
    setUrl(url);
    std::string headerText;
    uint64_t size = 0;
    queryHeaders(headerText, size);
    const std::wstring name = ServerFileName(headerText, url);
    if (name.empty()) {
        setErrorText(FormatWString(L"file name can't get,%s,%s", Utf82W(url).c_str(), L"CCurlHttpFile::setTarget"));
        return false;
    }
    std::wstring fullFolder;
    GetFullPath(folder.empty() ? std::wstring(L"./") : folder, fullFolder);
    NormalizeDirPath(fullFolder);
    if (MakeDirectoryTree(fullFolder.c_str()) != 0) {
        setErrorText(FormatWString(L"Create Dir Err,%s", fullFolder.c_str()));
        return false;
    }
    localPath_ = fullFolder + name;
    return true;
}

bool CCurlHttpFile::queryHeaders(std::string& headerText, uint64_t& size) {
    size = 0;
    if (!initCurl()) return false;
    CURL* query = curl_easy_init();
    if (!query) return false;
    const std::string address = EscapeUrl(getCurUrl(), true);
    const bool configured = setOptionOn(query, CURLOPT_URL, address.c_str()) &&
                            setOptionOn(query, CURLOPT_CUSTOMREQUEST, "GET") &&
                            setOptionOn(query, CURLOPT_NOBODY, 1L) &&
                            // The server may send a body that is not read: the connection cannot serve the transfer.
                            setOptionOn(query, CURLOPT_FORBID_REUSE, 1L) && setSafetyOptions(query) &&
                            setOptionOn(query, CURLOPT_NOSIGNAL, 1L) &&
                            setOptionOn(query, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(getConnectTimeout())) &&
                            setOptionOn(query, CURLOPT_TIMEOUT_MS, static_cast<long>(getTimeout())) &&
                            setOptionOn(query, CURLOPT_HTTPHEADER, headerList()) &&
                            setOptionOn(query, CURLOPT_HEADERFUNCTION, &CollectHeader) &&
                            setOptionOn(query, CURLOPT_HEADERDATA, &headerText);
    const CURLcode code = configured ? transfer(query) : CURLE_FAILED_INIT;
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(query, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(query, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_easy_cleanup(query);
    if (configured && code != CURLE_OK) raiseCurlError(code);
    // Only a successful answer tells the size of the file rather than of an error page.
    if (code != CURLE_OK || status < 200 || status > 299 || length <= 0) return false;
    size = static_cast<uint64_t>(length);
    return true;
}

bool CCurlHttpFile::perform() {
    if (isRunning()) return true;
    if (isPaused()) {
        continueDownload();
        return true;
    }
    const bool ok = CCurlHttpBase::perform();
    if (ok) return true;
    if (!resume_) {
        file_.discard();
    } else if (getLastCode() == CURLE_RANGE_ERROR && !localPath_.empty()) {
        // The server cannot continue the partial data: the next run starts from the beginning.
        file_.close();
        PartialFile::RemoveExisting(localPath_);
    }
    file_.close();
    return false;
}

CCurlHttpBase& CCurlHttpFile::reset() {
    CCurlHttpBase::reset();
    progress_ = 0;
    remoteSize_ = 0;
    resumeOffset_ = 0;
    written_ = 0;
    complete_ = false;
    clearTransferControl();
    file_.close();
    return *this;
}

bool CCurlHttpFile::localFileSize() {
    uint64_t size = 0;
    if (resume_ && !localPath_.empty() && PartialFile::ExistingSize(localPath_, size)) {
        resumeOffset_ = size;
        progress_ = size;
        written_ = size;
    }
    return true;
}

bool CCurlHttpFile::curSetOptPre() {
    localFileSize();
    std::string headerText;
    uint64_t size = 0;
    if (!queryHeaders(headerText, size)) {
        const std::wstring reason = GetErr();
        setErrorText(FormatWString(L"remote file size can't get,%s,%s", Utf82W(getCurUrl()).c_str(),
                                   L"CCurlHttpFile::curSetOptPre") +
                     (reason.empty() ? L"" : L"\r\n" + reason));
        return false;
    }
    remoteSize_ = size;
    if (resumeOffset_ > size) {
        // A partial file larger than the remote file belongs to something else: start again.
        PartialFile::RemoveExisting(localPath_);
        resumeOffset_ = progress_ = written_ = 0;
    }
    if (!localPath_.empty() && progress_ == size) {
        complete_ = true;
        return true;
    }
    std::wstring fullPath;
    if (!localPath_.empty() &&
        !(GetFullPath(localPath_, fullPath) && HasDiskSpace(fullPath, size - resumeOffset_, 0))) {
        setErrorText(FormatWString(L"disk not enough space,%s,%s", localPath_.c_str(), L"CCurlHttpFile::curSetOptPre"));
        return false;
    }
    return CCurlHttpBase::curSetOptPre() &&
           setOption(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_)) &&
           setOption(CURLOPT_XFERINFOFUNCTION, &CCurlHttpFile::progressCallback) &&
           setOption(CURLOPT_XFERINFODATA, this) && setOption(CURLOPT_NOPROGRESS, 0L) &&
           setOption(CURLOPT_TCP_KEEPALIVE, 1L) && setOption(CURLOPT_TCP_KEEPIDLE, 120L);
}

bool CCurlHttpFile::localFileInit() {
    if (localPath_.empty()) return true;
    if (file_.open(localPath_, resume_ && resumeOffset_ > 0)) return true;
    setErrorText(FormatWString(L"file can't open,%s,%s", PartialFile::PathOf(localPath_).c_str(),
                               L"CCurlHttpFile::localFileInit"));
    return false;
}

uint64_t CCurlHttpFile::onWrite(const char* data, uint64_t size, uint64_t count) {
    const uint64_t n = size * count;
    if (written_ + n > remoteSize_) return kRefused;  // more than the remote size
    if (localPath_.empty()) {
        if (CCurlHttpBase::onWrite(data, size, count) == kRefused) return kRefused;
    } else {
        if (!file_.isOpen()) {
            long status = 0;
            curl_easy_getinfo(easyHandle(), CURLINFO_RESPONSE_CODE, &status);
            if (status < 200 || status > 299) {
                setErrorText(FormatWString(L"http status %d,%s", static_cast<int>(status), L"CCurlHttpFile::onWrite"));
                return kRefused;
            }
            if (!localFileInit()) return kRefused;
        }
        if (!file_.write(data, n)) {
            setErrorText(FormatWString(L"file down size is not match,%s", L"CCurlHttpFile::onWrite"));
            return kRefused;
        }
    }
    written_ += n;
    return n;
}

int CCurlHttpFile::onXferInfo(int64_t, int64_t downloaded, int64_t, int64_t) {
    if (isStopped()) return 1;
    if (downloaded > 0) progress_ = static_cast<uint64_t>(downloaded) + resumeOffset_;
    return listener_ ? listener_->OnProgress(this, progress_, remoteSize_) : 0;
}

bool CCurlHttpFile::afterPerform(CURLcode) {
    file_.close();
    return true;
}

bool CCurlHttpFile::finishTransfer() {
    // A partial file completed by an earlier run is opened only to be put in place.
    if (complete_ && !localFileInit()) return false;
    if (!downloadChkFinish()) return false;
    if (!localPath_.empty() && !file_.commit()) {
        setErrorText(FormatWString(L"file can't save,%s,%s", localPath_.c_str(), L"CCurlHttpFile::finishTransfer"));
        return false;
    }
    return true;
}

bool CCurlHttpFile::downloadChkFinish() {
    progress_ = written_;
    if (written_ == remoteSize_ && file_.close()) return true;
    setErrorText(FormatWString(L"file download not finish,%s", L"CCurlHttpFile::downloadChkFinish"));
    return false;
}

double CCurlHttpFile::getSpeed() const {
    if (!easyHandle()) return 0;
    curl_off_t speed = 0;
    curl_easy_getinfo(easyHandle(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
    return static_cast<double>(speed);
}

int CCurlHttpFile::progressCallback(void* object, curl_off_t downloadTotal, curl_off_t downloaded,
                                    curl_off_t uploadTotal, curl_off_t uploaded) {
    if (!object) return 0;
    return static_cast<CCurlHttpFile*>(object)->onXferInfo(downloadTotal, downloaded, uploadTotal, uploaded);
}
