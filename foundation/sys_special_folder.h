#pragma once
// The special folders by their CSIDL value, in folder form (ending with '/'); empty when the
// system has no path for one.

#include <string>

class CSysSpecialFolder {
public:
    virtual ~CSysSpecialFolder() = default;

    static std::wstring GetSpecialFolder(int csidl);
    static std::wstring GetCommonAppDataDir();
    static std::wstring GetAppDataDir();
    static std::wstring GetDesktopDir();
    static std::wstring GetUserDesktopDir();
    static std::wstring GetCommonDesktopDir();
    static std::wstring GetFavoritesDir();
    static std::wstring GetFontsDir();
    static std::wstring GetMusicDir();
    static std::wstring GetPicturesDir();
    static std::wstring GetVideosDir();
    static std::wstring GetProfileDir();
    static std::wstring GetProgramFilesDir();
    static std::wstring GetProgramsDir();
    static std::wstring GetCommonProgramsDir();
    static std::wstring GetRecentDir();
    static std::wstring GetStartupDir();
    static std::wstring GetWindowsDir();
    // The documents folder; when none is registered, the profile folder followed by "Documents"
    // (no trailing separator).
    static std::wstring GetDocumentsDir();
    // The downloads folder exactly as the system gives it (no trailing separator).
    static std::wstring GetDownloadsDir();
};

// The common application-data folder, under which the data folder keeps every setting file.
std::wstring GetCommonAppDataDir();
