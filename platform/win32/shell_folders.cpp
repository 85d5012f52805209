#include "platform/win32/shell_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/win32/program_folder.h"
#include "platform/win32/user_folders.h"
#include "platform/win32/wide_text.h"

using namespace velmora::win32;

struct ITEMIDLIST {
    std::wstring path;
};

namespace {

std::optional<std::string> FolderOf(int csidl) {
    switch (csidl & ~CSIDL_FLAG_MASK) {
        case CSIDL_DESKTOP:
        case CSIDL_DESKTOPDIRECTORY:
        case CSIDL_COMMON_DESKTOPDIRECTORY: return XdgUserFolder("DESKTOP", "Desktop");
        case CSIDL_PERSONAL: return XdgUserFolder("DOCUMENTS", "Documents");
        case CSIDL_MYMUSIC: return XdgUserFolder("MUSIC", "Music");
        case CSIDL_MYVIDEO: return XdgUserFolder("VIDEOS", "Videos");
        case CSIDL_MYPICTURES: return XdgUserFolder("PICTURES", "Pictures");
        case CSIDL_APPDATA: return XdgBaseFolder(XdgBase::Config);
        case CSIDL_LOCAL_APPDATA: return XdgBaseFolder(XdgBase::Cache);
        case CSIDL_COMMON_APPDATA: return XdgBaseFolder(XdgBase::Data);
        case CSIDL_PROGRAMS:
        case CSIDL_COMMON_PROGRAMS: return XdgBaseFolder(XdgBase::Data) + "/applications";
        case CSIDL_STARTUP: return XdgBaseFolder(XdgBase::Config) + "/autostart";
        case CSIDL_RECENT: return XdgBaseFolder(XdgBase::Data) + "/recent";
        case CSIDL_FONTS: return XdgBaseFolder(XdgBase::Data) + "/fonts";
        case CSIDL_FAVORITES:
        case CSIDL_PROFILE: return HomeFolder();
        case CSIDL_PROGRAM_FILES: {
            std::string folder = ProgramFolder();
            const auto slash = folder.find_last_of('/');
            return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
        }
        case CSIDL_WINDOWS: return std::string("/");
        default: return std::nullopt;
    }
}

HRESULT CopyOut(const std::string& folder, bool create, LPWSTR path) {
    if (create) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return E_FAIL;
    }
    const std::wstring wide = Utf8ToWide(folder);
    if (wide.size() >= MAX_PATH) return E_FAIL;
    std::wmemcpy(path, wide.c_str(), wide.size() + 1);
    return S_OK;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    path[0] = 0;
    const auto folder = FolderOf(csidl);
    if (!folder) return E_INVALIDARG;
    return CopyOut(*folder, (csidl & CSIDL_FLAG_CREATE) != 0, path);
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create) {
    return SUCCEEDED(SHGetFolderPathW(owner, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path));
}

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, PIDLIST_ABSOLUTE* list) {
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    const auto folder = FolderOf(csidl);
    if (!folder) return E_INVALIDARG;
    *list = new ITEMIDLIST{Utf8ToWide(*folder)};
    return S_OK;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
    if (!list || !path || list->path.size() >= MAX_PATH) return FALSE;
    std::wmemcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE list) { delete list; }

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE, LPWSTR* path) {
    if (!path) return E_INVALIDARG;
    *path = nullptr;
    if (std::memcmp(&id, &FOLDERID_Downloads, sizeof(GUID)) != 0) return E_INVALIDARG;
    const std::string folder = XdgUserFolder("DOWNLOAD", "Downloads");
    if (flags & KF_FLAG_CREATE) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return E_FAIL;
    }
    const std::wstring wide = Utf8ToWide(folder);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::wmemcpy(copy, wide.c_str(), wide.size() + 1);
    *path = copy;
    return S_OK;
}

LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

void CoTaskMemFree(LPVOID block) { std::free(block); }
