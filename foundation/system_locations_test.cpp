#include "foundation/path_locations.h"
#include "foundation/sys_special_folder.h"

#include "foundation/native_path.h"
#include "testing/temp_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::wstring FolderForm(const std::filesystem::path& folder) { return WidePath(folder) + L"/"; }

TEST(SystemLocations, SpecialFoldersFollowTheUserFolderVariables) {
    velmora::testing::TempEnvironment env;
    EXPECT_EQ(GetCommonAppDataDir(), FolderForm(env.dataHome()));
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppDataDir(), FolderForm(env.dataHome()));
    EXPECT_EQ(CSysSpecialFolder::GetAppDataDir(), FolderForm(env.configHome()));
    EXPECT_EQ(CSysSpecialFolder::GetProfileDir(), FolderForm(env.home()));
    EXPECT_EQ(GetLocalAppDataDir(), FolderForm(env.cacheHome()));
    EXPECT_EQ(GetTempDir(), FolderForm(env.tempDir()));

    const std::filesystem::path documents = env.home() / "我的文档";
    const std::filesystem::path downloads = env.home() / "下载";
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);
    EXPECT_EQ(CSysSpecialFolder::GetDocumentsDir(), FolderForm(documents));
    EXPECT_EQ(CSysSpecialFolder::GetDownloadsDir(), WidePath(downloads));  // no trailing separator
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DOWNLOAD_DIR");

    for (const std::wstring& folder : {CSysSpecialFolder::GetDesktopDir(), CSysSpecialFolder::GetUserDesktopDir(),
                                       CSysSpecialFolder::GetPicturesDir(), CSysSpecialFolder::GetFontsDir()}) {
        if (!folder.empty()) {
            EXPECT_EQ(folder.back(), L'/') << folder;
        }
    }
    EXPECT_EQ(CSysSpecialFolder::GetSpecialFolder(0x7F), L"");  // no such folder
}

TEST(SystemLocations, ProgramFileAndFolder) {
    std::wstring path, folder;
    ASSERT_TRUE(GetModuleFilePath(path));
    ASSERT_TRUE(GetModuleDir(folder));
    EXPECT_EQ(path.rfind(L'/'), folder.size() - 1);
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
    EXPECT_EQ(GetModuleDir(), folder);
    EXPECT_EQ(WidePath(std::filesystem::canonical("/proc/self/exe")), path);
}

}  // namespace
