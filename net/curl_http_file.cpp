/*
 * Downloads in two requests: one that reads just the headers, then the transfer itself.
 * curSetOptPre compares the announced size with any partial file and either marks the download
 * complete, gives up for lack of disk space, or sets up the transfer. onWrite opens the partial
 * file at the first body block, once the status is known, and finishTransfer checks the size and
 * puts the file in place. setTarget uses the same header request beforehand to build localPath_
 * from the server's file name.
 */
#include "net/curl_http_file.h"

#include "foundation/disk_space.h"
#include "foundation/format.h"
#include "foundation/path_forms.h"
#include "foundation/path_locations.h"
#include "foundation/text_conversion.h"
#include "foundation/url_escape.h"
#include "net/response_headers.h"

#include <limits>

namespace {

constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();
constexpr const wchar_t* kClassName = L"CCurlHttpFile";

// Gathers the header lines as libcurl hands them over. The full length is returned even when
// nothing is stored, since any other value would make libcurl fail the transfer.
size_t CollectHeader(char* data, size_t size, size_t count, void* text) {
    if (data) static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

}  // namespace

CCurlHttpFile::CCurlHttpFile() : CCurlHttpDownload(kClassName) { CCurlHttpFile::Init(); }

CCurlHttpFile::CCurlHttpFile(const std::wstring& localPath, const char* url, const char* caFile,
                             int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose)
    : CCurlHttpDownload(kClassName, url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    CCurlHttpFile::Init();
    localPath_ = localPath;
}

CCurlHttpFile::~CCurlHttpFile() { closeAndWaitUntilIdle(); }

void CCurlHttpFile::Init() {
    progress_ = 0;
    total_ = 0;
    resumeOffset_ = 0;
    written_ = 0;
    complete_ = false;
    setResume(false);
    listener_ = nullptr;
    setUserData(0);
}

bool CCurlHttpFile::setTarget(const std::string& url, const std::wstring& folder) {
    setUrl(url);
    std::string headerText;
    uint64_t size = 0;
    // The result is not needed: when the query fails, the address is still there for
    // ServerFileName to take a name from.
    queryHeaders(headerText, size);
    const std::wstring name = ServerFileName(headerText, url);
    if (name.empty()) {
        setErrorText(FormatWString(L"file name can't get,%s,%s", Utf82W(url).c_str(), L"CCurlHttpFile::setTarget"));
        return false;
    }
    std::wstring fullFolder;
    GetFullPath(folder.empty() ? std::wstring(L"./") : folder, fullFolder);
    NormalizeDirPath(fullFolder);
    if (!makeFolder(fullFolder)) return false;
    // Joined without a separator, so the folder must already end in one here.
    localPath_ = fullFolder + name;
    return true;
}
// headerText may hold lines even when the result is false, for instance after a 404, because the
// status is judged after the headers have been collected.
bool CCurlHttpFile::queryHeaders(std::string& headerText, uint64_t& size) {
    size = 0;
    if (!initCurl()) return false;
    // A handle of its own keeps these options off the handle that runs the real transfer.
    CURL* query = curl_easy_init();
    if (!query) return false;
    const std::string address = EscapeUrl(getCurUrl(), true);
    // CURLOPT_NOBODY alone would send HEAD; the custom method makes the request line say GET while
    // libcurl still reads no body. The chain ends at the first refused option, and then no request
    // is sent.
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
    // libcurl reports -1 for an unknown length. Both that and 0 end in false below, so a caller
    // that gets true has a size of at least 1.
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

void CCurlHttpFile::forgetPartialData() {
    if (!localPath_.empty()) PartialFile::RemoveExisting(localPath_);
}

CCurlHttpBase& CCurlHttpFile::reset() {
    CCurlHttpDownload::reset();
    progress_ = 0;
    complete_ = false;
    return *this;
}

bool CCurlHttpFile::localFileSize() {
    continuePartialOf(localPath_);
    return true;
}

bool CCurlHttpFile::curSetOptPre() {
    // Has to come first: the comparisons below use the offset and progress it takes from the
    // partial file.
    localFileSize();
    std::string headerText;
    uint64_t size = 0;
    if (!queryHeaders(headerText, size)) {
        // Copied now, because setErrorText below replaces the text that GetErr returns.
        const std::wstring reason = GetErr();
        setErrorText(FormatWString(L"remote file size can't get,%s,%s", Utf82W(getCurUrl()).c_str(),
                                   L"CCurlHttpFile::curSetOptPre") +
                     (reason.empty() ? L"" : L"\r\n" + reason));
        return false;
    }
    total_ = size;
    if (resumeOffset_ > size) {
        // A partial file larger than the remote file belongs to something else: start again.
        PartialFile::RemoveExisting(localPath_);
        // Back to zero, so the request asks for the whole body and the new partial file is opened
        // empty.
        resumeOffset_ = progress_ = written_ = 0;
    }
    // A partial file of 1000 bytes for a remote size of 1000 needs no transfer: transferNeeded
    // turns false and finishTransfer does the rest. Without resume progress_ is 0 here, and size
    // is at least 1, so they cannot match.
    if (!localPath_.empty() && progress_ == size) {
        complete_ = true;
        return true;
    }
    // Space is needed just for the missing bytes: 600 when 400 of 1000 are present. The
    // subtraction cannot wrap, because an offset above size was reset to 0 above.
    std::wstring fullPath;
    if (!localPath_.empty() &&
        !(GetFullPath(localPath_, fullPath) && HasDiskSpace(fullPath, size - resumeOffset_, 0))) {
        setErrorText(FormatWString(L"disk not enough space,%s,%s", localPath_.c_str(), L"CCurlHttpFile::curSetOptPre"));
        return false;
    }
    return CCurlHttpBase::curSetOptPre() && setDownloadOptions();
}

bool CCurlHttpFile::localFileInit() { return localPath_.empty() || openPartialFile(localPath_); }

uint64_t CCurlHttpFile::onWrite(const char* data, uint64_t size, uint64_t count) {
    // Waiting for the first block means the status is known before the partial file is touched, so
    // an error page never gets into it.
    if (!localPath_.empty() && !file_.isOpen() && !(answerIsSuccess(L"onWrite") && localFileInit())) return kRefused;
    return storeBody(data, size, count);
}

int CCurlHttpFile::onXferInfo(int64_t, int64_t downloaded, int64_t, int64_t) {
    if (isStopped()) return 1;
    noteDownloaded(downloaded);
    return listener_ ? listener_->OnProgress(this, progress_, total_) : 0;
}

bool CCurlHttpFile::finishTransfer() {
    // A partial file completed by an earlier run is opened only to be put in place.
    if (complete_ && !localFileInit()) return false;
    // For a complete partial file written_ already equals total_, as both were set in
    // curSetOptPre.
    if (!downloadChkFinish()) return false;
    return localPath_.empty() || commitPartialFile(localPath_);
}
