#include "platform/win32/shell_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/win32/wide_text.h"
#include "testing/temp_environment.h"

namespace velmora::win32 {
namespace {

std::string FolderOf(int csidl) {
    wchar_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << csidl;
    return WideToUtf8(path);
}

TEST(ShellFoldersTest, FoldersFollowTheXdgVariables) {
    testing::TempEnvironment environment;
    EXPECT_EQ(FolderOf(CSIDL_COMMON_APPDATA), environment.dataHome().string());
    EXPECT_EQ(FolderOf(CSIDL_LOCAL_APPDATA), environment.cacheHome().string());
    EXPECT_EQ(FolderOf(CSIDL_APPDATA), environment.configHome().string());
    EXPECT_EQ(FolderOf(CSIDL_PROFILE), environment.home().string());
    EXPECT_EQ(FolderOf(CSIDL_DESKTOP), (environment.home() / "Desktop").string());
    EXPECT_EQ(FolderOf(CSIDL_PERSONAL), (environment.home() / "Documents").string());

    std::ofstream(environment.configHome() / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"/srv/downloads\"\n";
    EXPECT_EQ(FolderOf(CSIDL_DESKTOPDIRECTORY), (environment.home() / "桌面").string());
    wchar_t* downloads = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &downloads), S_OK);
    EXPECT_STREQ(downloads, L"/srv/downloads");
    CoTaskMemFree(downloads);

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(FolderOf(CSIDL_COMMON_APPDATA), (environment.home() / ".local/share").string());
}

TEST(ShellFoldersTest, EveryFolderTheSystemAsksForIsNonEmpty) {
    testing::TempEnvironment environment;
    for (int csidl : {CSIDL_DESKTOP, CSIDL_PROGRAMS, CSIDL_PERSONAL, CSIDL_FAVORITES, CSIDL_STARTUP, CSIDL_RECENT,
                      CSIDL_MYMUSIC, CSIDL_MYVIDEO, CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS, CSIDL_COMMON_PROGRAMS,
                      CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA,
                      CSIDL_WINDOWS, CSIDL_PROGRAM_FILES, CSIDL_MYPICTURES, CSIDL_PROFILE}) {
        EXPECT_FALSE(FolderOf(csidl).empty()) << csidl;
    }
    wchar_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x3F, nullptr, 0, path), E_INVALIDARG);
}

TEST(ShellFoldersTest, CreateFlagMakesTheFolderAndItemListsCarryThePath) {
    testing::TempEnvironment environment;
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_FONTS, TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(WideToUtf8(path)));
    PIDLIST_ABSOLUTE list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &list), S_OK);
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(WideToUtf8(path), environment.configHome().string());
    ILFree(list);
}

}  // namespace
}  // namespace velmora::win32
