#include "app/core/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/wide_text.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::win32::Utf8ToWide;

std::wstring FolderText(const fs::path& path) { return Utf8ToWide(path.string()) + L"/"; }

TEST(DataFolderTest, IsMadeInTheCommonFolderAndMadeAgainAfterItWasDeleted) {
    velmora::testing::TempEnvironment environment;
    const std::wstring expected = FolderText(environment.dataHome() / "Velmora");
    EXPECT_EQ(GetCommonAppDataFolder(), Utf8ToWide(environment.dataHome().string()));
    EXPECT_EQ(GetDataFolder(), expected);
    EXPECT_EQ(GetDataFolder(), expected);
    EXPECT_TRUE(fs::is_directory(environment.dataHome() / "Velmora"));
    EXPECT_EQ(GetConfigIniPath(), expected + L"config.ini");

    fs::remove_all(environment.dataHome() / "Velmora");
    EXPECT_EQ(GetConfigIniPath(), expected + L"config.ini");
    EXPECT_TRUE(fs::is_directory(environment.dataHome() / "Velmora"));
    EXPECT_EQ(TakeDataFolderNotice(), L"");
}

TEST(DataFolderTest, FolderThatCannotBeMadeMovesToTheUsersOwnFolderWithOneNotice) {
    velmora::testing::TempEnvironment environment;
    fs::create_directories(environment.dataHome());
    std::ofstream(environment.dataHome() / "Velmora") << "a file in the way";

    const std::wstring own = FolderText(environment.configHome() / "Velmora");
    EXPECT_EQ(GetDataFolder(), own);
    EXPECT_TRUE(fs::is_directory(environment.configHome() / "Velmora"));
    EXPECT_EQ(GetConfigIniPath(), own + L"config.ini");

    const std::wstring notice = TakeDataFolderNotice();
    EXPECT_NE(notice.find(FolderText(environment.dataHome() / "Velmora")), std::wstring::npos) << notice;
    EXPECT_NE(notice.find(own), std::wstring::npos) << notice;
    EXPECT_EQ(TakeDataFolderNotice(), L"");  // said once, however often the folder is asked for
}

}  // namespace
