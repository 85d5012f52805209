#include "foundation/dorvel_export_mgr.h"

#include <gtest/gtest.h>

#include "foundation/debug_str.h"
#include "platform/win32/program_folder.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

TEST(DorvelExportMgrTest, LoadsOnceHandsOutTheInterfaceAndUnregisters) {
    velmora::win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR);
    {
        CDorvelExportMgr manager;
        EXPECT_EQ(ShareCode::SingletonCls<CDorvelExportMgr>::Instance(), &manager);
        DorvelModule* module = manager.GetModule();
        EXPECT_EQ(manager.GetModule(), module);
        ASSERT_NE(manager.GetExportInterface(), nullptr);
        EXPECT_EQ(manager.GetExportInterface()->Version(), 1);
        ASSERT_NE(manager.GetFirstComponent(), nullptr);
        EXPECT_STREQ(manager.GetFirstComponent()->Name(), L"first");
        EXPECT_STREQ(manager.GetSecondComponent()->Name(), L"second");
    }
    EXPECT_EQ(ShareCode::SingletonCls<CDorvelExportMgr>::Instance(), nullptr);
    velmora::win32::SetProgramFolderForTesting("");
}

TEST(DorvelExportMgrTest, ManagerThatNeverLoadedLeavesTheLibraryAlone) {
    velmora::testing::TempEnvironment environment;
    velmora::win32::SetProgramFolderForTesting(environment.root().string());  // no library there
    { CDorvelExportMgr manager; }
    velmora::win32::SetProgramFolderForTesting("");
}

TEST(DorvelExportMgrTest, MissingLibraryEndsTheProcessAfterItsMessage) {
    velmora::testing::TempEnvironment environment;
    velmora::testing::ChildProcess loaded({"dorvel", VELMORA_PARTNER_DIR});
    EXPECT_EQ(loaded.ReadLine(), "first first");
    EXPECT_EQ(loaded.Wait(), 0);
    velmora::testing::ChildProcess missing({"dorvel", environment.root().string()});
    EXPECT_EQ(missing.ReadLine(), "box can't load dorvel / Tip");
    EXPECT_EQ(missing.ReadLine(), std::nullopt);
    EXPECT_EQ(missing.Wait(), 255);
}

TEST(DebugStrTest, FlagFollowsTheConstructorUntilInit) {
    CDebugStr off(false);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_TRUE(off.Flush());
    EXPECT_FALSE(off.IsEnabled());
    off.Init();
    EXPECT_TRUE(off.IsEnabled());
    EXPECT_TRUE(CDebugStr().IsEnabled());
}

}  // namespace
