/*
 * Checks the three outcomes of opening a partner library: all exports resolved, one export
 * missing, and no library at all. The fixture points the program folder at the built partner
 * libraries for each test and resets it afterwards, because that setting outlives a single test.
 */
#include "platform/partners/partner_library.h"

#include <gtest/gtest.h>

#include "platform/partners/dorvel_export.h"
#include "platform/partners/kestrin_export.h"
#include "platform/partners/morvane_export.h"
#include "platform/partners/tolvane_export.h"
#include "platform/win32/program_folder.h"

namespace velmora::partners {
namespace {

class PartnerLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR); }
    void TearDown() override { win32::SetProgramFolderForTesting(""); }
};

TEST_F(PartnerLibraryTest, ResolvesEveryExportOfALibraryInTheProgramFolder) {
    PartnerLibrary library(L"dorvel.dll", {"GetExport", "FreeExport"});
    ASSERT_TRUE(library.ok());
    auto getExport = library.Export<DorvelGetExport>("GetExport");
    ASSERT_NE(getExport, nullptr);
    EXPECT_EQ(getExport()->Version(), 1);
    // A name left out of the constructor's list gives null, as lookups never go back to the
    // module.
    EXPECT_EQ(library.Export<DorvelGetExport>("NotAsked"), nullptr);
}

TEST_F(PartnerLibraryTest, ALibraryWithoutTheRootExportCountsAsMissing) {
    // GetExport comes first and resolves, so the last check proves that a later failure discards
    // it.
    PartnerLibrary library(L"dorvel.dll", {"GetExport", kMorvaneRootExport});
    EXPECT_FALSE(library.ok());
    EXPECT_EQ(library.failure(), PartnerLibrary::Failure::ExportMissing);
    EXPECT_EQ(library.missingExport(), "GetMorvaneExport");
    EXPECT_EQ(library.Export<DorvelGetExport>("GetExport"), nullptr);
}

TEST_F(PartnerLibraryTest, AnAbsentLibraryIsReportedAsMissing) {
    PartnerLibrary library(L"no-such-partner.dll", {kTolvaneRootExport});
    EXPECT_EQ(library.failure(), PartnerLibrary::Failure::LibraryMissing);
    // Loading failed before a name was looked up, so none is recorded.
    EXPECT_TRUE(library.missingExport().empty());
}

}  // namespace
}  // namespace velmora::partners
