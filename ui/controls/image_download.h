#pragma once
// CLoadFile: one picture load of an image window, run by the window's task manager. It makes up
// to `attempts` attempts while it is not cancelled; an attempt reads a local file (addresses
// "file:///…", only where the address came from a layout) or fetches the address with the
// HTTP client and, when that fails, with the plain fetcher. A stored picture is announced to
// the host window with WM_IMAGE_LOADED and the owner's token, never a pointer, so the message
// finds the window only while it lives.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/task.h"
#include "platform/win32/base_types.h"

class CCurlHttpCheckedQuery;

namespace SOUI {

class CASyncBitmap;

constexpr UINT WM_IMAGE_LOADED = 11025;

struct ImageFetchLimits {
    int connect_ms = 3000;
    int send_ms = 3000;
    int receive_ms = 3000;  // also the whole-request limit of the HTTP client
    int attempts = 3;
    std::string ca_file;  // empty: the system's trusted certificates
};

enum class UrlOrigin { kLayout, kData };

class CLoadFile : public ITask {
public:
    CLoadFile(std::wstring url, UrlOrigin origin, HWND host, std::shared_ptr<CASyncBitmap> holder, LPARAM owner_token,
              ImageFetchLimits limits);

    int Run() override;
    // Any thread: the transfer in progress ends at once and no further attempt starts.
    bool Stop() override;

    // The path of a "file:///" address (prefix in any case, taken off once), or nothing.
    static std::optional<std::wstring> LocalPath(const std::wstring& url);

protected:
    virtual bool LoadOnce();

private:
    bool LoadLocal(const std::wstring& path);
    bool FetchWithHttpClient();
    bool FetchPlain();
    bool StoreBody(const char* bytes, std::size_t length);

    const std::wstring url_;
    const UrlOrigin origin_;
    const HWND host_;
    std::atomic<bool> cancelled_{false};
    const std::shared_ptr<CASyncBitmap> holder_;
    const LPARAM owner_token_;
    const ImageFetchLimits limits_;

    std::mutex query_mutex_;
    CCurlHttpCheckedQuery* query_ = nullptr;  // the HTTP client's request while it runs
};

}  // namespace SOUI
