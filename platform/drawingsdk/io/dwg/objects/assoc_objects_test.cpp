// Associative actions, their bodies, parameters and dependencies, networks, the manager of their
// subentity names and the evaluation graph: read from DWG with the groups of their DXF twins in
// the versions the corpus confirms; saved from DWG and DXF in those versions and read back the
// same by this reader and the independent one, left out with a warning elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

const std::vector<std::string> kGraph = {"ACAD_EVALUATION_GRAPH"};
const std::vector<std::string> kConstraintNetwork = {"ACDBASSOCGEOMDEPENDENCY", "ACDBASSOCNETWORK"};
const std::vector<std::string> kSurfaceNetwork = {"ACDBASSOCACTION", "ACDBASSOCDEPENDENCY", "ACDBASSOCNETWORK",
                                                  "ACDBASSOCPERSSUBENTMANAGER"};
const std::vector<std::string> kConstraintGroup = {"ACDBASSOC2DCONSTRAINTGROUP"};
const std::vector<std::string> kSurfaceActions = {
    "ACDBASSOCEDGEACTIONPARAM",       "ACDBASSOCEXTRUDEDSURFACEACTIONBODY", "ACDBASSOCLOFTEDSURFACEACTIONBODY",
    "ACDBASSOCPATHACTIONPARAM",       "ACDBASSOCPLANESURFACEACTIONBODY",    "ACDBASSOCREVOLVEDSURFACEACTIONBODY",
    "ACDBASSOCSWEPTSURFACEACTIONBODY"};
const std::vector<std::string> kAssociations = {"ACDBASSOCACTION",
                                                "ACDBASSOCALIGNEDDIMACTIONBODY",
                                                "ACDBASSOCDEPENDENCY",
                                                "ACDBASSOCGEOMDEPENDENCY",
                                                "ACDBASSOCNETWORK",
                                                "ACDBASSOCOSNAPPOINTREFACTIONPARAM",
                                                "ACDBASSOCPERSSUBENTMANAGER",
                                                "ACDBASSOCVERTEXACTIONPARAM"};

std::vector<std::string> AllKinds() {
    std::vector<std::string> all = kAssociations;
    all.insert(all.end(), kGraph.begin(), kGraph.end());
    return all;
}

TEST(AssocObjects, DecodedGroupsEqualTheTwins) {
    struct Pair {
        const char* dwg;
        // DXF files before AC1021 hold no graph, R14 drawings have no twin: the twin of a later
        // save of the drawing has their values.
        const char* twin;
        const std::vector<std::string>& kinds;
    };
    const Pair pairs[] = {
        {"example_r14.dwg", "example_2000.dxf", kAssociations},
        {"example_r14.dwg", "example_2007.dxf", kGraph},
        {"example_2000.dwg", "example_2000.dxf", kAssociations},
        {"example_2000.dwg", "example_2007.dxf", kGraph},
        {"example_2004.dwg", "example_2004.dxf", kAssociations},
        {"example_2004.dwg", "example_2007.dxf", kGraph},
        {"example_2007.dwg", "example_2007.dxf", kAssociations},
        {"example_2007.dwg", "example_2007.dxf", kGraph},
        {"example_2013.dwg", "example_2013.dxf", kAssociations},
        {"example_2013.dwg", "example_2013.dxf", kGraph},
        {"example_2018.dwg", "example_2018.dxf", kAssociations},
        {"example_2018.dwg", "example_2018.dxf", kGraph},
        {"2000/TS1.dwg", "2018/TS1.dxf", kGraph},
        {"r14/Constraints.dwg", "2000/Constraints.dxf", kConstraintNetwork},
        {"2000/Constraints.dwg", "2000/Constraints.dxf", kConstraintNetwork},
        {"2004/Constraints.dwg", "2004/Constraints.dxf", kConstraintNetwork},
        {"2007/Constraints.dwg", "2007/Constraints.dxf", kConstraintNetwork},
        {"2010/Constraints.dwg", "2010/Constraints.dxf", kConstraintNetwork},
        {"2013/Constraints.dwg", "2013/Constraints.dxf", kConstraintNetwork},
        {"2004/Surface.dwg", "2004/Surface.dxf", kSurfaceNetwork},
        {"2004/Surface.dwg", "2004/Surface.dxf", kSurfaceActions},
        {"r14/Constraints.dwg", "2000/Constraints.dxf", kConstraintGroup},
        {"2000/Constraints.dwg", "2000/Constraints.dxf", kConstraintGroup},
        {"2004/Constraints.dwg", "2004/Constraints.dxf", kConstraintGroup},
        {"2007/Constraints.dwg", "2007/Constraints.dxf", kConstraintGroup},
        {"2010/Constraints.dwg", "2010/Constraints.dxf", kConstraintGroup},
        {"2013/Constraints.dwg", "2013/Constraints.dxf", kConstraintGroup},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.dwg) + " against " + p.twin);
        const auto twin = testing::KindGroups(testing::ReadText(Corpus() / p.twin), p.kinds);
        ASSERT_FALSE(twin.empty());
        EXPECT_EQ(testing::KindGroupsOfDwg(testing::ReadBytes(Corpus() / p.dwg), p.kinds), twin);
    }
}

// The kinds a save of the version keeps: AC1024 keeps what AC1021 and AC1027 share. AC1027 and
// AC1032 number the class of a subentity name, and no pair shows the number of the simple name the
// drawings of the AC1021 program hold: that dependency is left out.
std::vector<std::string> ExampleKindsKeptIn(const std::string& source, OdDb::DwgVersion v) {
    std::vector<std::string> kept = AllKinds();
    if (v >= OdDb::vAC27 && source == "example_2007.dwg") std::erase(kept, "ACDBASSOCGEOMDEPENDENCY");
    return kept;
}

struct SavedSource {
    std::string file;
    std::vector<std::string> kinds;
    std::vector<std::string> (*keptIn)(const std::string& source, OdDb::DwgVersion v);
};

// Surface actions' bodies and parameters are kept in AC1018 alone, constraint groups up to AC1027.
std::vector<std::string> SurfaceActionsKeptIn(const std::string&, OdDb::DwgVersion v) {
    return v == OdDb::vAC18 ? kSurfaceActions : std::vector<std::string>{};
}
std::vector<std::string> ConstraintGroupsKeptIn(const std::string&, OdDb::DwgVersion v) {
    return v == OdDb::vAC32 ? std::vector<std::string>{} : kConstraintGroup;
}

// DWG->DWG and DXF->DWG saves keep them in the confirmed versions and say which they leave out
// elsewhere, where no object points at what they left out; both readers read them back as in the source.
TEST(AssocObjects, SavedFromDwgAndDxfReadBackInBothReaders) {
    const SavedSource sources[] = {
        {"example_2013.dwg", AllKinds(), ExampleKindsKeptIn},
        {"example_2013.dxf", AllKinds(), ExampleKindsKeptIn},
        {"example_2007.dwg", AllKinds(), ExampleKindsKeptIn},
        {"2004/Surface.dwg", kSurfaceActions, SurfaceActionsKeptIn},
        {"2004/Surface.dxf", kSurfaceActions, SurfaceActionsKeptIn},
        {"2000/Constraints.dwg", kConstraintGroup, ConstraintGroupsKeptIn},
        {"2010/Constraints.dwg", kConstraintGroup, ConstraintGroupsKeptIn},
        {"2013/Constraints.dxf", kConstraintGroup, ConstraintGroupsKeptIn},
    };
    std::vector<std::string> everyKind = AllKinds();
    everyKind.insert(everyKind.end(), kSurfaceActions.begin(), kSurfaceActions.end());
    everyKind.insert(everyKind.end(), kConstraintGroup.begin(), kConstraintGroup.end());
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> files, dwgSources;
    std::vector<std::vector<std::string>> kept;
    for (const SavedSource& source : sources) {
        SCOPED_TRACE(source.file);
        const fs::path path = Corpus() / source.file;
        const std::string name = path.filename().string();
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, path);
        const auto sourceGroups = [&](const std::vector<std::string>& kinds) {
            return path.extension() == ".dxf" ? testing::KindGroups(testing::ReadText(path), kinds)
                                              : testing::KindGroupsOfDwg(testing::ReadBytes(path), kinds);
        };
        for (OdDb::DwgVersion v : testing::kSavedVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            const fs::path file = testing::SavedAsDwgFile(*db, v, env.tempDir(), path);
            const std::string said = testing::AllSaid(services.warnings);
            const auto keptKinds = source.keptIn(name, v);
            for (const std::string& kind : source.kinds) {
                const bool isKept = std::ranges::find(keptKinds, kind) != keptKinds.end();
                EXPECT_EQ(said.find(" " + kind + " left out") == std::string::npos, isKept) << kind << "\n" << said;
            }
            const std::vector<std::uint8_t> saved = testing::ReadBytes(file);
            const std::set<std::string> handles = testing::HeldHandles(saved);
            const auto savedGroups = testing::KindGroupsOfDwg(saved, everyKind);
            EXPECT_EQ(testing::WithReferencesOnlyAmong(savedGroups, handles), savedGroups);
            if (keptKinds.empty()) continue;
            EXPECT_EQ(testing::KindGroupsOfDwg(saved, keptKinds),
                      testing::WithReferencesOnlyAmong(sourceGroups(keptKinds), handles));
            files.push_back(file);
            dwgSources.push_back(path.parent_path() / (path.stem().string() + ".dwg"));
            kept.push_back(keptKinds);
        }
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentKindCounts(files, everyKind),
               theirs = testing::IndependentKindCounts(dwgSources, everyKind);
    const auto views = testing::ReadWithIndependentDwgReader(files),
               sourceViews = testing::ReadWithIndependentDwgReader(dwgSources);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), dwgSources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        EXPECT_EQ(views[i].error & ~sourceViews[i].error, 0u) << "error flags " << views[i].error;
        for (const std::string& kind : kept[i]) {
            ASSERT_TRUE(theirs[i].contains(kind)) << theirs[i].dump();
            EXPECT_EQ(ours[i].value(kind, 0), theirs[i][kind].get<int>()) << kind << " " << ours[i].dump();
        }
    }
}

// A subentity name of a class whose fields no pair shows cannot be written: saves leave its
// dependency out and say so rather than write fields they do not know.
TEST(AssocObjects, ADependencyOnAnUnknownSubentityNameIsLeftOut) {
    velmora::testing::TempEnvironment env;
    std::string text = testing::ReadText(Corpus() / "example_2013.dxf");
    const std::string known = "AcDbAssocAsmBasedEntityPersSubentId";
    ASSERT_NE(text.find(known), std::string::npos);
    text.replace(text.find(known), known.size(), "AcDbAssocEdgePersSubentId");
    const fs::path source = env.tempDir() / "unknown_subentity_name.dxf";
    std::ofstream(source, std::ios::binary) << text;
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC27}) {
        SCOPED_TRACE(odDbVersionName(v));
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        const fs::path file = testing::SavedToFile(*db, OdDb::kDwg, v, env.tempDir() / "saved.dwg");
        const std::string said = testing::AllSaid(services.warnings);
        EXPECT_NE(said.find("1 ACDBASSOCGEOMDEPENDENCY left out"), std::string::npos) << said;
        EXPECT_EQ(said.find("ACDBASSOCDEPENDENCY left out"), std::string::npos) << said;
        EXPECT_TRUE(testing::KindGroupsOfDwg(testing::ReadBytes(file), {"ACDBASSOCGEOMDEPENDENCY"}).empty());
        EXPECT_FALSE(testing::KindGroupsOfDwg(testing::ReadBytes(file), {"ACDBASSOCDEPENDENCY"}).empty());
    }
}

// A damaged drawing whose action owns the network that owns it is saved, the cycle kept.
TEST(AssocObjects, ACycleOfOwnersIsSaved) {
    velmora::testing::TempEnvironment env;
    std::string text = testing::ReadText(Corpus() / "example_2013.dxf");
    const std::size_t action = text.find("ACDBASSOCACTION\r\n  5\r\n391\r\n");
    ASSERT_NE(action, std::string::npos);
    const std::string body = "360\r\n392\r\n";
    const std::size_t at = text.find(body, action);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, body.size(), "360\r\n38E\r\n");
    const fs::path source = env.tempDir() / "owner_cycle.dxf";
    std::ofstream(source, std::ios::binary) << text;
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
    const fs::path file = testing::SavedToFile(*db, OdDb::kDwg, OdDb::vAC27, env.tempDir() / "saved.dwg");
    const auto actions = testing::KindGroupsOfDwg(testing::ReadBytes(file), {"ACDBASSOCACTION"});
    EXPECT_NE(std::ranges::find(actions, "360=38E"), actions.end());
}

}  // namespace
}  // namespace dwgio
