#include "mainwindow/viewer_page/recent_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/testing/recording_host.h"
#include "testing/temp_environment.h"

namespace {

// A recent file is forgotten only when it is gone, never because one attempt failed.
TEST(OpenRecentEntry, ForgetsOnlyFilesThatAreGone) {
    velmora::testing::TempEnvironment env;
    const std::wstring present = Utf82W((env.tempDir() / "locked.dwg").string());
    const std::wstring gone = Utf82W((env.tempDir() / "moved.dwg").string());
    const std::wstring opens = Utf82W((env.tempDir() / "plan.dwg").string());
    std::ofstream(W2Utf8(present)) << "not a drawing";
    std::ofstream(W2Utf8(opens)) << "a drawing";
    RecordingHost host;
    host.recent = {opens, present, gone};
    host.openFile = [&](const std::wstring& path) { return path == opens; };
    CMdlFuntion module(host, Utf82W(env.tempDir().string()) + L"/");
    for (const std::wstring& path : {opens, present, gone}) OpenRecentEntry(module, host, path);
    EXPECT_EQ(host.opened, (std::vector<std::wstring>{opens, present, gone}));
    EXPECT_EQ(host.recent, (std::vector<std::wstring>{opens, present}));
}

// Five rows high up to five entries, ten beyond; past ten the text leaves the scroll bar room.
TEST(RecentListSizeFor, GrowsPastFiveEntriesAndMakesRoomForTheScrollBarPastTen) {
    const struct {
        size_t entries;
        int height, textWidth;
    } cases[] = {{0, 140, 221}, {5, 140, 221}, {6, 280, 221}, {10, 280, 221}, {11, 280, 214}};
    for (const auto& c : cases) {
        const RecentListSize size = RecentListSizeFor(c.entries);
        EXPECT_EQ(size.height, c.height) << c.entries;
        EXPECT_EQ(size.textWidth, c.textWidth) << c.entries;
    }
}

}  // namespace
