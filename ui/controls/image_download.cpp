/*
 * Carries out one picture load on a worker thread, with retries and with cancellation from another
 * thread. Each attempt reads a local file or tries two fetchers in turn, puts the decoded picture
 * into the shared holder and posts a message to the host window. The cancel flag is checked
 * between the steps, and a mutex guards the pointer through which Stop reaches a running request.
 */
#include "ui/controls/image_download.h"

#include "foundation/text_conversion.h"
#include "net/curl_http_checked_query.h"
#include "net/curl_plain_get.h"
#include "platform/soui/attribute_text.h"
#include "platform/win32/win32.h"
#include "ui/controls/async_bitmap.h"

namespace SOUI {

namespace {
constexpr std::wstring_view kFilePrefix = L"file:///";
}

CLoadFile::CLoadFile(std::wstring url, UrlOrigin origin, HWND host, std::shared_ptr<CASyncBitmap> holder,
                     LPARAM owner_token, ImageFetchLimits limits)
    : url_(std::move(url)),
      origin_(origin),
      host_(host),
      holder_(std::move(holder)),
      owner_token_(owner_token),
      limits_(std::move(limits)) {}

std::optional<std::wstring> CLoadFile::LocalPath(const std::wstring& url) {
    if (url.size() < kFilePrefix.size() || !EqualsNoCase(std::wstring_view(url).substr(0, kFilePrefix.size()), kFilePrefix))
        return std::nullopt;
    // "file:///tmp/a.png" names "/tmp/a.png": the third slash begins the path.
    return url.substr(kFilePrefix.size() - 1);
}

int CLoadFile::Run() {
    // The first success ends the loop with 1. The result is 0 when all attempts fail, when the
    // load is cancelled before one succeeds, or when the limit is 0 or less.
    for (int attempt = 0; attempt < limits_.attempts && !cancelled_; ++attempt) {
        if (LoadOnce()) return 1;
    }
    return 0;
}

bool CLoadFile::Stop() {
    // The flag is set before the lock is taken: a request not yet registered then sees it in
    // FetchWithHttpClient, and a registered one is cancelled through the pointer.
    cancelled_ = true;
    std::lock_guard lock(query_mutex_);
    if (query_) query_->cancel();
    return true;
}

bool CLoadFile::LoadOnce() {
    bool loaded;
    if (const auto path = LocalPath(url_)) {
        // A local file only where a layout named it: an address from elsewhere must not read
        // the user's files.
        loaded = origin_ == UrlOrigin::kLayout && LoadLocal(*path);
    } else {
        loaded = FetchWithHttpClient() || (!cancelled_ && FetchPlain());
    }
    // Posting does not make the worker wait for the window's thread, which may itself be waiting
    // to join this worker.
    if (loaded && !cancelled_ && host_ && ::IsWindow(host_)) ::PostMessageW(host_, WM_IMAGE_LOADED, 0, owner_token_);
    return loaded;
}

bool CLoadFile::LoadLocal(const std::wstring& path) {
    if (!holder_->LoadFromFile(path)) return false;
    holder_->AddBits(CASyncBitmap::kPictureStored);
    return true;
}

bool CLoadFile::FetchWithHttpClient() {
    if (url_.empty()) return false;
    const std::string address = W2Utf8(url_);
    CCurlHttpCheckedQuery query(address.c_str(), limits_.ca_file.c_str(), limits_.connect_ms, limits_.receive_ms,
                                cancelled_);
    {
        std::lock_guard lock(query_mutex_);
        // Checked under the lock that Stop takes, so a cancel cannot slip in between this check
        // and the registration.
        if (cancelled_) return false;
        query_ = &query;
    }
    const bool fetched = query.run();
    {
        // The pointer is cleared before `query` goes out of scope; the lock also makes a cancel in
        // progress finish first.
        std::lock_guard lock(query_mutex_);
        query_ = nullptr;
    }
    return fetched && StoreBody(query.getRespData(), query.getRespSize());
}

bool CLoadFile::FetchPlain() {
    if (url_.empty()) return false;
    PlainGetRequest request;
    request.url = W2Utf8(url_);
    request.caFile = limits_.ca_file;
    request.connectTimeoutMs = limits_.connect_ms;
    request.sendTimeoutMs = limits_.send_ms;
    request.receiveTimeoutMs = limits_.receive_ms;
    std::string body;
    return CurlPlainGet(request, cancelled_, body) && StoreBody(body.data(), body.size());
}

bool CLoadFile::StoreBody(const char* bytes, std::size_t length) {
    // A body that does not decode counts as a failed fetch, so a page sent with status 200 still
    // leads to the plain fetcher or the next attempt.
    if (!holder_->LoadFromMemory(bytes, length) || cancelled_) return false;
    holder_->AddBits(CASyncBitmap::kPictureStored);
    return true;
}

}  // namespace SOUI
