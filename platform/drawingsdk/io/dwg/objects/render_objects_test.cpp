// Cell style maps and render objects: decoded from the corpus into the very groups the paired DXF
// holds, and saved from DXF in every version so that both readers take them back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

const char* const kKinds[] = {"CELLSTYLEMAP"};

class Services : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString& message) override { said += message.toUtf8() + "\n"; }
    std::string said;
};

// The object's groups as text, without handles where `withHandles` is false (the owner's
// reactors and dictionary links are handles too).
std::vector<std::string> GroupsOf(const testing::EntityInfo& o, bool withHandles) {
    std::vector<std::string> out;
    for (const testing::Group& g : o.groups) {
        if (g.code >= 1000) break;
        if (!withHandles && (g.code == 5 || g.code == 102 || g.code == 330 || g.code == 360)) continue;
        std::string v = g.value;
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        // Numbers as numbers: writers differ in how they print them.
        char* end = nullptr;
        const double number = std::strtod(v.c_str(), &end);
        if (!v.empty() && *end == '\0' && g.code != 5 && !(g.code >= 300 && g.code < 370)) {
            char text[32];
            std::snprintf(text, sizeof text, "%.10g", number);
            v = text;
        }
        out.push_back(std::to_string(g.code) + "=" + v);
    }
    return out;
}

std::vector<const testing::EntityInfo*> OfKind(const testing::DrawingContents& c, const std::string& kind) {
    std::vector<const testing::EntityInfo*> out;
    for (const auto& [handle, o] : c.objects) {
        if (o.type == kind) out.push_back(&o);
    }
    for (const auto& [handle, e] : c.entities) {
        if (e.type == kind) out.push_back(&e);
    }
    return out;
}

// The same objects by handle; a DXF writer gives a drawing's single object of a kind a handle of
// its own at times, so a single one is compared whatever its handle.
void ExpectSameObjects(const testing::DrawingContents& theirs, const testing::DrawingContents& ours,
                       const std::string& kind, int& compared) {
    const auto expected = OfKind(theirs, kind), actual = OfKind(ours, kind);
    for (const testing::EntityInfo* e : expected) {
        const std::string handle = e->groups.front().value;
        const testing::EntityInfo* match = nullptr;
        for (const testing::EntityInfo* a : actual) {
            if (a->groups.front().value == handle) match = a;
        }
        const bool sameHandle = match != nullptr;
        if (!match && expected.size() == 1 && actual.size() == 1) match = actual.front();
        if (!match) {
            ADD_FAILURE() << kind << " " << handle << " is missing";
            continue;
        }
        EXPECT_EQ(GroupsOf(*match, sameHandle), GroupsOf(*e, sameHandle)) << kind << " " << handle;
        ++compared;
    }
}

// Whether a drawing holds objects of a kind: decoded, or kept as data under the kind's class.
bool Holds(const std::vector<testing::Group>& groups, const testing::DrawingContents& c, const std::string& kind) {
    if (!OfKind(c, kind).empty()) return true;
    int number = 500, classNumber = -1;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code == 0 && groups[i].value == "CLASS" && groups[i + 1].code == 1) {
            if (groups[i + 1].value == kind) classNumber = number;
            ++number;
        }
    }
    for (const auto* kept : {&c.objects, &c.entities}) {
        for (const auto& [handle, o] : *kept) {
            for (const testing::Group& g : o.groups) {
                if (g.code == 91 && (o.type == "ACAD_PROXY_OBJECT" || o.type == "ACAD_PROXY_ENTITY") &&
                    std::atoi(g.value.c_str()) == classNumber)
                    return true;
            }
        }
    }
    return false;
}

// Drawings of AC1024 and later hold no cell style map (their DXF files still show one): only
// those that hold a kind are compared.
TEST(RenderObjects, DecodedGroupsEqualThePairedDxfs) {
    std::map<std::string, int> compared;
    for (const auto& entry : fs::recursive_directory_iterator(velmora::testing::SamplesDir("corpus"))) {
        if (entry.path().extension() != ".dwg") continue;
        fs::path dxf = entry.path();
        dxf.replace_extension(".dxf");
        if (!fs::exists(dxf)) continue;
        const auto theirs = testing::ContentsOf(testing::ParseAsciiDxf(testing::ReadText(dxf)));
        bool holds = false;
        for (const char* kind : kKinds) holds = holds || !OfKind(theirs, kind).empty();
        if (!holds) continue;
        SCOPED_TRACE(entry.path().string());
        const auto bytes = testing::ReadBytes(entry.path());
        const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
        const auto groups = testing::ParseAsciiDxf(BinaryDxfToAscii(read.dxf));
        const auto ours = testing::ContentsOf(groups);
        for (const char* kind : kKinds) {
            if (Holds(groups, ours, kind)) ExpectSameObjects(theirs, ours, kind, compared[kind]);
        }
    }
    EXPECT_GE(compared["CELLSTYLEMAP"], 20);
}

// Every kind saved from the DXF of a drawing in every version reads back with its handle and
// groups, and the independent reader raises no error flag the real files of the version lack.
TEST(RenderObjects, SavedFromDxfInEveryVersionReadBackInBothReaders) {
    struct Case {
        const char* dxf;
        const char* kind;
        const char* dwg;  // the drawing's DWG: flags the independent reader raises there are no fault of ours
    };
    static const Case kCases[] = {{"2018/Leader.dxf", "CELLSTYLEMAP", "2018/Leader.dwg"},
                                  {"2000/TS1.dxf", "CELLSTYLEMAP", "2000/TS1.dwg"}};
    constexpr OdDb::DwgVersion kVersions[] = {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21,
                                              OdDb::vAC24, OdDb::vAC27, OdDb::vAC32};
    velmora::testing::TempEnvironment env;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    std::vector<fs::path> written, sources;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dxf);
        const auto theirs = testing::ContentsOf(testing::ParseAsciiDxf(testing::ReadText(corpus / c.dxf)));
        ASSERT_FALSE(OfKind(theirs, c.kind).empty());
        Services services;
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view((corpus / c.dxf).string())));
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.said.clear();
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDwg, v);
            EXPECT_EQ(services.said.find(c.kind), std::string::npos) << services.said;
            const std::vector<std::uint8_t>& bytes = stream->data();
            const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
            const auto ours = testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(read.dxf)));
            int compared = 0;
            ExpectSameObjects(theirs, ours, c.kind, compared);
            EXPECT_GT(compared, 0);
            const fs::path file =
                env.tempDir() / (fs::path(c.dxf).stem().string() + "_" + c.kind + "_" + odDbVersionName(v) + ".dwg");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            written.push_back(file);
            sources.push_back(corpus / c.dwg);
        }
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> real;
    for (const char* folder : {"2000", "2004", "2007", "2010", "2013", "2018"})
        real.push_back(corpus / folder / "Leader.dwg");
    const auto reference = testing::ReadWithIndependentDwgReader(real);
    const auto views = testing::ReadWithIndependentDwgReader(written);
    const auto theirs = testing::ReadWithIndependentDwgReader(sources);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        EXPECT_EQ(views[i].error & ~reference[i % std::size(kVersions)].error & ~theirs[i].error, 0u)
            << "error flags " << views[i].error;
    }
}

}  // namespace
}  // namespace dwgio
