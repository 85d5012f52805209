#include "foundation/sys_special_folder.h"

#include "foundation/path_forms.h"
#include "platform/win32/shell_folders.h"

std::wstring CSysSpecialFolder::GetSpecialFolder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE) &&
        FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return {};
    }
    std::wstring folder = buffer;
    NormalizeDirPath(folder);
    return folder;
}

std::wstring CSysSpecialFolder::GetCommonAppDataDir() { return GetSpecialFolder(CSIDL_COMMON_APPDATA); }
std::wstring CSysSpecialFolder::GetAppDataDir() { return GetSpecialFolder(CSIDL_APPDATA); }
std::wstring CSysSpecialFolder::GetDesktopDir() { return GetSpecialFolder(CSIDL_DESKTOP); }
std::wstring CSysSpecialFolder::GetUserDesktopDir() { return GetSpecialFolder(CSIDL_DESKTOPDIRECTORY); }
std::wstring CSysSpecialFolder::GetCommonDesktopDir() { return GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }
std::wstring CSysSpecialFolder::GetFavoritesDir() { return GetSpecialFolder(CSIDL_FAVORITES); }
std::wstring CSysSpecialFolder::GetFontsDir() { return GetSpecialFolder(CSIDL_FONTS); }
std::wstring CSysSpecialFolder::GetMusicDir() { return GetSpecialFolder(CSIDL_MYMUSIC); }
std::wstring CSysSpecialFolder::GetPicturesDir() { return GetSpecialFolder(CSIDL_MYPICTURES); }
std::wstring CSysSpecialFolder::GetVideosDir() { return GetSpecialFolder(CSIDL_MYVIDEO); }
std::wstring CSysSpecialFolder::GetProfileDir() { return GetSpecialFolder(CSIDL_PROFILE); }
std::wstring CSysSpecialFolder::GetProgramFilesDir() { return GetSpecialFolder(CSIDL_PROGRAM_FILES); }
std::wstring CSysSpecialFolder::GetProgramsDir() { return GetSpecialFolder(CSIDL_PROGRAMS); }
std::wstring CSysSpecialFolder::GetCommonProgramsDir() { return GetSpecialFolder(CSIDL_COMMON_PROGRAMS); }
std::wstring CSysSpecialFolder::GetRecentDir() { return GetSpecialFolder(CSIDL_RECENT); }
std::wstring CSysSpecialFolder::GetStartupDir() { return GetSpecialFolder(CSIDL_STARTUP); }
std::wstring CSysSpecialFolder::GetWindowsDir() { return GetSpecialFolder(CSIDL_WINDOWS); }

std::wstring CSysSpecialFolder::GetDocumentsDir() {
    const std::wstring documents = GetSpecialFolder(CSIDL_PERSONAL);
    if (!documents.empty()) return documents;
    const std::wstring profile = GetProfileDir();
    return profile.empty() ? std::wstring() : profile + L"Documents";
}

std::wstring CSysSpecialFolder::GetDownloadsDir() {
    wchar_t* path = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path))) return {};
    std::wstring folder = path ? path : L"";
    CoTaskMemFree(path);
    return folder;
}

std::wstring GetCommonAppDataDir() { return CSysSpecialFolder::GetCommonAppDataDir(); }
