/*
 * Checks the choice and removal of output names against a real temporary folder. Choosing a name
 * also creates it, so repeated requests within a test find the earlier answers taken without any
 * further set-up.
 */
#include "convert/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "foundation/text_conversion.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

class OutputFilesTest : public ::testing::Test {
protected:
    std::wstring Folder() const { return Utf82W(env_.tempDir().string()); }
    velmora::testing::TempEnvironment env_;
};

TEST_F(OutputFilesTest, ATakenNameGetsTheNextNumberBeforeTheExtension) {
    const struct {
        const wchar_t* asked;
        std::vector<const wchar_t*> chosen;
    } cases[] = {
        {L"plan.png", {L"plan.png", L"plan(1).png", L"plan(2).png"}},
        {L"site.rev2.jpg", {L"site.rev2.jpg", L"site.rev2(1).jpg"}},
        {L"图纸.pdf", {L"图纸.pdf", L"图纸(1).pdf"}},
    };
    for (const auto& c : cases) {
        // The same name is asked for each time and nothing is deleted in between. Only the last
        // dot starts the extension, so site.rev2.jpg becomes site.rev2(1).jpg.
        for (const wchar_t* expected : c.chosen) {
            const std::wstring path = MakeUniqueFilePath(Folder() + L"/" + c.asked);
            EXPECT_EQ(path, Folder() + L"/" + expected);
            // The name is taken at once: the file exists, empty.
            EXPECT_TRUE(fs::is_regular_file(W2Utf8(path)));
            EXPECT_EQ(fs::file_size(W2Utf8(path)), 0u);
        }
    }
}

TEST_F(OutputFilesTest, AFolderOfTheSameNameCountsAsTaken) {
    fs::create_directory(env_.tempDir() / "plan.dwg");
    EXPECT_EQ(MakeUniqueFilePath(Folder() + L"/plan.dwg"), Folder() + L"/plan(1).dwg");
}

TEST_F(OutputFilesTest, TwoThreadsNeverChooseTheSameName) {
    constexpr int kEach = 40;
    std::vector<std::wstring> first, second;
    const auto take = [&](std::vector<std::wstring>& chosen) {
        for (int i = 0; i < kEach; ++i) chosen.push_back(MakeUniqueFilePath(Folder() + L"/plan.png"));
    };
    std::thread a(take, std::ref(first)), b(take, std::ref(second));
    a.join();
    b.join();
    std::set<std::wstring> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // 40 names from each thread must make 80 different ones; a name given out twice would shrink
    // the set.
    EXPECT_EQ(all.size(), 2u * kEach);
    EXPECT_EQ(std::distance(fs::directory_iterator(env_.tempDir()), fs::directory_iterator()), 2 * kEach);
}

TEST_F(OutputFilesTest, RemovingASplitFolderKeepsWhatTheRunDidNotWrite) {
    const fs::path folder = env_.tempDir() / "plan";
    fs::create_directory(folder);
    for (const char* name : {"1.dwg", "2.dwg", "mine.txt"}) std::ofstream(folder / name) << "x";
    const std::wstring base = Utf82W(folder.string()) + L"/";
    // The two listed files go, but the folder itself stays because mine.txt still keeps it from
    // being empty.
    DeleteFolderTree(base, {base + L"1.dwg", base + L"2.dwg"});
    EXPECT_TRUE(fs::exists(folder / "mine.txt"));
    EXPECT_FALSE(fs::exists(folder / "1.dwg"));
    fs::remove(folder / "mine.txt");
    // With no files listed, only the removal of the now empty folder is left to do.
    DeleteFolderTree(base, {});
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
