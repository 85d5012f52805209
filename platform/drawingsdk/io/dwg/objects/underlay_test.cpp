// PDF underlays and their definition: read from DWG as the groups of their DXF twin, saved from
// DWG and DXF in every version and read back the same by this reader and the independent one,
// and framed where ezdxf places their clip boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_underlay.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kKinds = {"PDFUNDERLAY", "PDFDEFINITION"};

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

std::vector<std::string> TwinGroups() {
    return testing::WithoutEntityGroups(testing::KindGroups(testing::ReadText(Corpus() / "2004/Underlay.dxf"), kKinds));
}

// The twin's writer gives each underlay an empty graphics stream the drawing does not hold.
TEST(PdfUnderlays, DecodedGroupsEqualTheTwin) {
    const auto twin = TwinGroups();
    ASSERT_GT(twin.size(), 60u);
    EXPECT_EQ(testing::WithoutEntityGroups(
                  testing::KindGroupsOfDwg(testing::ReadBytes(Corpus() / "2004/Underlay.dwg"), kKinds)),
              twin);
}

// Saved from the DWG and from its twin in every version, the definition and the three underlays
// read back as the twin holds them, and the independent reader finds them in each file.
TEST(PdfUnderlays, SavedFromDwgAndDxfInEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = TwinGroups();
    std::vector<fs::path> written;
    testing::ForEachSave(
        {Corpus() / "2004/Underlay.dwg", Corpus() / "2004/Underlay.dxf"}, env.tempDir(),
        [&](const testing::SavedDrawing& save) {
            const fs::path& file = save.file;
            EXPECT_EQ(save.said.find("PDF"), std::string::npos) << save.said;
            EXPECT_EQ(testing::WithoutEntityGroups(testing::KindGroupsOfDwg(testing::ReadBytes(file), kKinds)), twin);
            written.push_back(file);
        });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto counts = testing::IndependentKindCounts(written, kKinds);
    ASSERT_EQ(counts.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(counts[i].value("PDFUNDERLAY", 0), 3);
        EXPECT_EQ(counts[i].value("PDFDEFINITION", 0), 1);
    }
    for (const auto& view : testing::ReadWithIndependentDwgReader(written)) EXPECT_EQ(view.failure, "") << view.file;
}

// The frame an underlay is drawn with when its PDF file is missing lies where ezdxf places the
// twin's clip boundary, scaled, rotated and moved to the insertion point.
TEST(PdfUnderlays, FramesLieOnTheTwinsClipBoundaries) {
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_underlay_frames.py",
        {Corpus() / "2004/Underlay.dxf"});
    ASSERT_EQ(rows.size(), 1u);
    const auto& frames = rows[0]["frames"];
    ASSERT_EQ(frames.size(), 3u);
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / "2004/Underlay.dwg");
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    int compared = 0;
    for (const OdDbObjectId& id : model->entityIds()) {
        auto underlay = OdDbPdfReference::cast(id.openObject().get());
        ASSERT_TRUE(underlay);
        const std::string handle = underlay->getDbHandle().ascii();
        SCOPED_TRACE(handle);
        ASSERT_TRUE(frames.contains(handle));
        const auto& expected = frames[handle];
        const std::vector<OdGePoint3d> frame = underlay->clipFrame();
        ASSERT_EQ(frame.size(), expected.size());
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const auto& q = expected[i];
            EXPECT_LT(frame[i].distanceTo(OdGePoint3d(q[0].get<double>(), q[1].get<double>(), q[2].get<double>())),
                      1e-9)
                << "at vertex " << i;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 3);
}

}  // namespace
}  // namespace dwgio
