// The advert library as the viewer's bridge uses it: the real libKestrin.so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/partners/kestrin_export.h"
#include "platform/partners/partner_library.h"
#include "platform/win32/program_folder.h"
#include "testing/temp_environment.h"

namespace velmora::kestrin {
namespace {

// Plays the viewer's bridge: notes what the library calls and on which thread.
class RecordingBridge final : public IBLLAdvertiseMgrInterface {
public:
    void OnAdStatus(const wchar_t* status) override {
        std::lock_guard lock(mutex_);
        statuses_.emplace_back(status);
        statusThreads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    bool BindJsFunctions() override {
        bindThreads_.push_back(std::this_thread::get_id());
        return true;
    }
    // The statuses once `count` have arrived (or what came within the cap).
    std::vector<std::wstring> WaitForStatuses(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return statuses_.size() >= count; });
        return statuses_;
    }

    std::vector<std::thread::id> bindThreads_;
    std::vector<std::thread::id> statusThreads_;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::wstring> statuses_;
};

// The partner libraries' build folder as the program folder, before the library is opened.
struct BuildFolderAsProgramFolder {
    BuildFolderAsProgramFolder() { win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR); }
    ~BuildFolderAsProgramFolder() { win32::SetProgramFolderForTesting(""); }
};

class KestrinTest : public ::testing::Test {
protected:
    velmora::testing::TempEnvironment environment_;
    BuildFolderAsProgramFolder folder_;
    partners::PartnerLibrary library_{L"kestrin.dll",
                                      {"getBLLAdvertiseMgrDLL", "getBLLAdvertiseMgrDLL2", "releaseBLLAdvertiseMgrDLL",
                                       "releaseBLLAdvertiseMgrDLL2"}};
};

TEST_F(KestrinTest, BindsThePageOnTheCallersThreadAndReportsStatusFromItsOwn) {
    ASSERT_TRUE(library_.ok());
    IBLLAdvertiseMgr* manager = library_.Export<GetBLLAdvertiseMgrFn>("getBLLAdvertiseMgrDLL")();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(library_.Export<GetBLLAdvertiseMgrFn>("getBLLAdvertiseMgrDLL")(), manager);
    RecordingBridge bridge;
    manager->RegisterCallback(&bridge);
    EXPECT_EQ(bridge.bindThreads_, std::vector<std::thread::id>{std::this_thread::get_id()});
    manager->SetUserId(L"u42");
    EXPECT_EQ(bridge.WaitForStatuses(2), (std::vector<std::wstring>{L"ready", L"user"}));
    for (const auto& thread : bridge.statusThreads_) EXPECT_NE(thread, std::this_thread::get_id());

    manager->HandleClick(L"ad-7", L"not-a-web-address", L"banner");
    library_.Export<ReleaseBLLAdvertiseMgrFn>("releaseBLLAdvertiseMgrDLL")();

    std::ifstream events(environment_.dataHome() / "Velmora/kestrin_events.json");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(events, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "user");
    EXPECT_EQ(lines[0]["id"], "u42");
    EXPECT_EQ(lines[1]["event"], "click");
    EXPECT_EQ(lines[1]["id"], "ad-7");
    EXPECT_EQ(lines[1]["target"], "not-a-web-address");
    EXPECT_EQ(lines[1]["detail"], "banner");
}

TEST_F(KestrinTest, TheSecondFactoryMakesSeparateManagersThatOnlyItsReleaseEnds) {
    ASSERT_TRUE(library_.ok());
    IBLLAdvertiseMgr* main = library_.Export<GetBLLAdvertiseMgrFn>("getBLLAdvertiseMgrDLL")();
    IBLLAdvertiseMgr* second = library_.Export<GetBLLAdvertiseMgr2Fn>("getBLLAdvertiseMgrDLL2")();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, main);
    auto release2 = library_.Export<ReleaseBLLAdvertiseMgr2Fn>("releaseBLLAdvertiseMgrDLL2");
    release2(main);  // not one of its own: left alone
    RecordingBridge bridge;
    main->RegisterCallback(&bridge);
    EXPECT_EQ(bridge.WaitForStatuses(1), std::vector<std::wstring>{L"ready"});
    release2(second);
    library_.Export<ReleaseBLLAdvertiseMgrFn>("releaseBLLAdvertiseMgrDLL")();
}

}  // namespace
}  // namespace velmora::kestrin
