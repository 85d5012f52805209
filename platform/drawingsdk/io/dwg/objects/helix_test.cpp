// Helices: read from DWG of every version with the helix fields of their DXF twin, saved from DWG
// and DXF in every version and read back the same by this reader and the independent one, and
// drawn on the twin's curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/ge/ge_curves.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHelix = {"HELIX"};

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

std::vector<std::string> TwinGroups() {
    return testing::WithoutEntityGroups(testing::KindGroups(testing::ReadText(Corpus() / "2007/Helix.dxf"), kHelix));
}

std::vector<std::string> DwgGroups(const std::vector<std::uint8_t>& bytes) {
    return testing::WithoutEntityGroups(testing::KindGroupsOfDwg(bytes, kHelix));
}

// The groups a spline's fit leaves alone: its kind, degree and flags, and the helix's own fields
// but for the release numbers of the program that wrote them. The twin's writer, a later release,
// fitted the helix's spline anew (48 knots where the drawings hold 56, or 31 in AC1032).
std::vector<std::string> FitFreeGroups(const std::vector<std::string>& groups) {
    std::vector<std::string> out;
    bool helix = false;
    for (const std::string& g : groups) {
        helix = helix || g == "100=AcDbHelix";
        const bool kept = helix ? !g.starts_with("90=") && !g.starts_with("91=")
                                : g.starts_with("HELIX") || g.starts_with("100=") || g.starts_with("70=") ||
                                      g.starts_with("71=") || g.starts_with("74=");
        if (kept) out.push_back(g);
    }
    return out;
}

// Every version's drawing holds the one helix of the AC1021 twin, with the same helix fields and
// a spline of the same kind.
TEST(Helix, DecodedFieldsEqualTheTwinInEveryVersion) {
    const auto twin = FitFreeGroups(TwinGroups());
    ASSERT_EQ(twin.size(), 20u) << ::testing::PrintToString(twin);
    for (const char* folder : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(FitFreeGroups(DwgGroups(testing::ReadBytes(Corpus() / folder / "Helix.dwg"))), twin);
    }
}

// Saved from the DWG and from its twin in every version, the helix reads back as the source holds
// it, and the independent reader finds it in each file.
TEST(Helix, SavedFromDwgAndDxfInEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = TwinGroups(), decoded = DwgGroups(testing::ReadBytes(Corpus() / "2007/Helix.dwg"));
    ASSERT_GT(twin.size(), 100u);
    ASSERT_GT(decoded.size(), 100u);
    std::vector<fs::path> written;
    testing::ForEachSave({Corpus() / "2007/Helix.dwg", Corpus() / "2007/Helix.dxf"}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) {
                             EXPECT_EQ(save.said.find("HELIX"), std::string::npos) << save.said;
                             EXPECT_EQ(DwgGroups(testing::ReadBytes(save.file)),
                                       save.source.extension() == ".dxf" ? twin : decoded);
                             written.push_back(save.file);
                         });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto counts = testing::IndependentKindCounts(written, kHelix);
    ASSERT_EQ(counts.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(counts[i].value("HELIX", 0), 1) << written[i].filename().string();
    for (const auto& view : testing::ReadWithIndependentDwgReader(written)) EXPECT_EQ(view.failure, "") << view.file;
}

double DistanceToPolyline(const OdGePoint3d& p, const std::vector<OdGePoint3d>& line) {
    double best = HUGE_VAL;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const OdGeVector3d d = line[i + 1] - line[i];
        const double length2 = d.dotProduct(d);
        const double t = length2 > 0 ? std::clamp((p - line[i]).dotProduct(d) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, p.distanceTo(line[i] + d * t));
    }
    return best;
}

// The curve a helix is drawn as, its spline as this reader keeps it, read from each version's
// drawing and from a save that carries no graphics, lies on the twin's curve as ezdxf flattens
// it: within the 0.05 units two of the program's fits of this helix (radius 6.8) differ by.
TEST(Helix, IsDrawnOnTheTwinsCurve) {
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_helix_points.py",
        {"0.0001", Corpus() / "2007/Helix.dxf"});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0]["helices"].size(), 1u);
    std::vector<OdGePoint3d> twin;
    for (const auto& q : rows[0]["helices"][0])
        twin.emplace_back(q[0].get<double>(), q[1].get<double>(), q[2].get<double>());
    ASSERT_GT(twin.size(), 1000u);

    velmora::testing::TempEnvironment env;
    testing::RecordingServices services;
    std::vector<fs::path> files;
    for (const char* folder : {"2000", "2004", "2007", "2010", "2013", "2018"})
        files.push_back(Corpus() / folder / "Helix.dwg");
    OdDbDatabasePtr source = dbtest::ReadDrawingFile(services, Corpus() / "2000/Helix.dwg");
    files.push_back(testing::SavedToFile(*source, OdDb::kDwg, OdDb::vAC32, env.tempDir() / "saved.dwg"));
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
        auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
        ASSERT_TRUE(model);
        ASSERT_EQ(model->entityIds().size(), 1u);
        auto helix = OdDbProxyEntity::cast(model->entityIds().front().openObject().get());
        ASSERT_TRUE(helix);
        int degree = 0;
        std::vector<double> knots, weights;
        std::vector<OdGePoint3d> controls;
        ASSERT_TRUE(helix->helixSpline(degree, knots, controls, weights));
        const OdGeNurbCurve3d curve(degree, knots, controls, weights);
        constexpr int kSamples = 200;
        double worst = 0;
        for (int i = 0; i < kSamples; ++i) {
            const double t = curve.startParam() + (curve.endParam() - curve.startParam()) * i / (kSamples - 1);
            worst = std::max(worst, DistanceToPolyline(curve.evalPoint(t), twin));
        }
        EXPECT_LT(worst, 0.05);
    }
}

}  // namespace
}  // namespace dwgio
