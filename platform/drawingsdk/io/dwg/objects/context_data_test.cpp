// Object context data (an annotative object's placement per annotation scale) travels from DXF
// and DWG to DWG of every version with its handle and groups; damaged ones are kept as data.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_reader.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

using Services = dwgio::testing::RecordingServices;

constexpr auto& kVersions = dwgio::testing::kSavedVersions;

bool IsContextData(const OdDbObject& o) {
    const std::string name = o.dxfName().toUtf8();
    return name.starts_with("ACDB_") && name.ends_with("OBJECTCONTEXTDATA_CLASS");
}

// Every context data object's groups, by handle.
std::map<std::uint64_t, ObjectGroups> ContextData(OdDbDatabase& db) {
    std::map<std::uint64_t, ObjectGroups> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        if (id.isErased()) return;
        OdDbObjectPtr o = id.openObject();
        if (o && IsContextData(*o)) out[o->getDbHandle().value()] = CaptureGroups(o.get(), OdDb::vAC32);
    });
    return out;
}

void ExpectSameGroups(const ObjectGroups& actual, const ObjectGroups& expected) {
    ASSERT_EQ(actual.groups.size(), expected.groups.size());
    for (std::size_t i = 0; i < actual.groups.size(); ++i) {
        const CapturedGroup& a = actual.groups[i];
        const CapturedGroup& e = expected.groups[i];
        SCOPED_TRACE("group " + std::to_string(i) + " code " + std::to_string(e.code));
        EXPECT_EQ(a.code, e.code);
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.integer, e.integer);
        EXPECT_NEAR(a.real, e.real, 1e-9 * (1 + std::fabs(e.real)));
    }
}

// Drawings holding context data: leaders in DXF of every version, and a DWG with hundreds of
// multiline texts (with and without columns), attributes and aligned dimensions at two scales.
struct Source {
    fs::path file;
    std::map<std::string, int> kinds;  // context data objects by kind
    bool large = false;                // saved in one version of each layout only, to stay quick
};

std::vector<Source> Sources() {
    std::vector<Source> out;
    for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
        out.push_back({velmora::testing::SamplesDir("corpus") / year / "Leader.dxf",
                       {{"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", 1}}});
    }
    out.push_back({velmora::testing::SamplesDir("corpus") / "2013/gh44-error.dwg",
                   {{"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", 595},
                    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", 31},
                    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", 81},
                    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", 6}},
                   true});
    return out;
}

std::map<std::string, int> Kinds(const std::map<std::uint64_t, ObjectGroups>& objects) {
    std::map<std::string, int> out;
    for (const auto& [handle, groups] : objects) ++out[groups.groups.at(0).text];
    return out;
}

TEST(DwgContextData, SavedInEveryVersionKeepHandlesAndGroups) {
    velmora::testing::TempEnvironment env;
    Services services;
    std::vector<fs::path> written, sourceOf;
    std::vector<std::size_t> versionOf;
    for (const auto& [source, kinds, large] : Sources()) {
        SCOPED_TRACE(source.string());
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view(source.string())));
        const auto before = ContextData(*db);
        // Read from DWG, every one is decoded, none kept as data.
        ASSERT_EQ(Kinds(before), kinds);
        for (std::size_t v = 0; v < std::size(kVersions); ++v) {
            if (large && kVersions[v] != OdDb::vAC15 && kVersions[v] != OdDb::vAC21 && kVersions[v] != OdDb::vAC27)
                continue;
            SCOPED_TRACE(odDbVersionName(kVersions[v]));
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDwg, kVersions[v]);
            const fs::path file =
                env.tempDir() / (source.parent_path().filename().string() + "_" + source.stem().string() + "_" +
                                 odDbVersionName(kVersions[v]) + ".dwg");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(stream->data().data()),
                       static_cast<std::streamsize>(stream->data().size()));
            OdDbDatabasePtr back = services.createDatabase(false);
            back->readFile(OdString(std::string_view(file.string())));
            const auto after = ContextData(*back);
            ASSERT_EQ(after.size(), before.size());
            for (const auto& [handle, groups] : before) {
                auto it = after.find(handle);
                ASSERT_NE(it, after.end()) << std::hex << handle;
                ExpectSameGroups(it->second, groups);
            }
            written.push_back(file);
            sourceOf.push_back(source);
            versionOf.push_back(v);
        }
    }

    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    // The independent reader raises no flag on our files that it does not raise on real ones of
    // the version, or on the source drawing where that is a DWG.
    std::vector<fs::path> real;
    for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"})
        real.push_back(velmora::testing::SamplesDir("corpus") / year / "Leader.dwg");
    const auto reference = testing::ReadWithIndependentDwgReader(real);
    std::map<fs::path, unsigned> sourceFlags;
    for (const auto& [source, kinds, large] : Sources()) {
        if (source.extension() == ".dwg")
            sourceFlags[source] = testing::ReadWithIndependentDwgReader({source}).at(0).error;
    }
    const auto ours = testing::ReadWithIndependentDwgReader(written);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(ours[i].failure, "");
        const unsigned tolerated = reference[versionOf[i]].error | sourceFlags[sourceOf[i]];
        EXPECT_EQ(ours[i].error & ~tolerated, 0u) << "error flags " << ours[i].error;
    }
}

// The type of the object with the handle in the reader's output, or empty.
std::string TypeOf(const DwgReadResult& r, const std::string& handle) {
    const auto contents = testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(r.dxf)));
    auto it = contents.objects.find(handle);
    return it == contents.objects.end() ? std::string() : it->second.type;
}

TEST(DwgContextData, DamagedObjectsAreKeptAsData) {
    const auto original = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / "2000/Leader.dwg");
    DwgFile file;
    file.bytes = {original.data(), original.size()};
    ReadDwgLayout(file);
    ObjectMap map;
    map.Read(file);
    const ObjectLocation* at = map.Find(0x783);
    ASSERT_NE(at, nullptr);
    const std::size_t start = static_cast<std::size_t>(file.objects.data - original.data()) + at->offset;
    const std::size_t size = original[start];  // one byte of size: the object is short
    ASSERT_EQ(TypeOf(ReadDwgAsDxf(original.data(), original.size()), "783"), "ACDB_LEADEROBJECTCONTEXTDATA_CLASS");
    int kept = 0;
    // Damage each byte of the object's own fields in turn (the common data before them and the
    // handles after them are every object's, kept or lost the same way).
    for (std::size_t i = 12; i + 8 < size; ++i) {
        auto bytes = original;
        bytes[start + 1 + i] ^= 0xFF;
        const DwgReadResult r = ReadDwgAsDxf(bytes.data(), bytes.size());
        const std::string type = TypeOf(r, "783");
        EXPECT_TRUE(type == "ACDB_LEADEROBJECTCONTEXTDATA_CLASS" || type == "ACAD_PROXY_OBJECT") << i << " " << type;
        if (type == "ACAD_PROXY_OBJECT") ++kept;
    }
    EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace dwgio
