// Shapes, OLE frames, fields, the field list and dimension associations: DWG files of the corpus
// decode to the groups of their paired DXF; DXF and DWG drawings saved as DWG keep them with
// their handles and groups in every version written; damaged ones are kept as data.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;
using testing::Group;

const std::set<std::string> kKinds = {"SHAPE", "OLE2FRAME", "FIELD", "FIELDLIST", "DIMASSOC"};

using Services = dwgio::testing::RecordingServices;

// Groups as compared: numbers by value, binary chunks joined.
std::vector<std::pair<int, std::string>> Comparable(const std::vector<Group>& groups) {
    std::vector<std::pair<int, std::string>> out;
    for (const Group& g : groups) {
        if (g.code == 310 && !out.empty() && out.back().first == 310) {
            out.back().second += g.value;
            continue;
        }
        std::string value = g.value;
        const bool real =
            (g.code >= 10 && g.code < 60) || (g.code >= 110 && g.code < 150) || (g.code >= 1010 && g.code < 1060);
        const bool integer = (g.code >= 60 && g.code < 100) ||
                             (g.code >= 170 && g.code < 300 && g.code != 210 && g.code != 220 && g.code != 230) ||
                             (g.code >= 1060 && g.code < 1072);
        if (real) {
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", std::stod(value));
            value = text;
        } else if (integer) {
            value = std::to_string(std::stoll(value));
        }
        out.push_back({g.code, value});
    }
    return out;
}

// The kinds of a drawing by handle, from its ASCII DXF form.
std::map<std::string, testing::EntityInfo> KindsOf(const std::string& asciiDxf) {
    const testing::DrawingContents contents = testing::ContentsOf(testing::ParseAsciiDxf(asciiDxf));
    std::map<std::string, testing::EntityInfo> out;
    for (const auto* part : {&contents.entities, &contents.objects}) {
        for (const auto& [handle, info] : *part) {
            if (kKinds.count(info.type)) out[handle] = info;
        }
    }
    return out;
}

std::map<std::string, testing::EntityInfo> KindsOfDwg(const std::vector<std::uint8_t>& bytes) {
    return KindsOf(BinaryDxfToAscii(ReadDwgAsDxf(bytes.data(), bytes.size()).dxf));
}

// The shape file of the corpus drawing is not at hand: its shape is named by its number.
std::vector<std::pair<int, std::string>> WithShapeNumber(std::vector<std::pair<int, std::string>> groups,
                                                         const std::string& number) {
    for (auto& g : groups) {
        if (g.first == 2) g.second = number;
    }
    return groups;
}

TEST(ShapeOleField, CorpusDrawingsDecodeToThePairedDxfGroups) {
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    struct Case {
        const char* drawing;
        std::map<std::string, int> kinds;
    };
    const Case cases[] = {
        {"2000/TS1", {{"OLE2FRAME", 1}, {"FIELD", 4}, {"FIELDLIST", 1}, {"DIMASSOC", 2}}},
        {"2000/entities-2d", {{"SHAPE", 1}}},
        {"2000/entities-3d", {{"SHAPE", 1}}},
        {"example_2000", {{"DIMASSOC", 8}}},
        {"example_2004", {{"DIMASSOC", 8}}},
        {"example_2007", {{"DIMASSOC", 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        const auto ours = KindsOfDwg(testing::ReadBytes(corpus / (std::string(c.drawing) + ".dwg")));
        const auto theirs = KindsOf(testing::ReadText(corpus / (std::string(c.drawing) + ".dxf")));
        std::map<std::string, int> counted;
        for (const auto& [handle, info] : theirs) ++counted[info.type];
        EXPECT_EQ(counted, c.kinds);
        for (const auto& [handle, info] : theirs) {
            auto it = ours.find(handle);
            if (it == ours.end()) {
                ADD_FAILURE() << info.type << " " << handle << " is missing";
                continue;
            }
            EXPECT_EQ(it->second.type, info.type) << handle;
            const auto expected = Comparable(info.groups);
            EXPECT_EQ(Comparable(it->second.groups),
                      info.type == "SHAPE" ? WithShapeNumber(expected, "#131") : expected)
                << handle;
        }
    }
}

// One line per dimension association: its flags and, per point reference up to the first with a
// last point (whose own reference follows it), the object snap, the objects it names, their
// subentity type and marker, and the external reference paths.
std::string AssociationLine(const std::vector<Group>& groups) {
    std::ostringstream out;
    std::vector<std::vector<Group>> references;
    bool own = false;
    for (const Group& g : groups) {
        if (g.code == 100) own = g.value == "AcDbDimAssoc";
        if (!own) continue;
        if (g.code == 90) out << "flags=" << std::stoi(g.value);
        if (g.code == 1) references.emplace_back();
        if (!references.empty()) references.back().push_back(g);
    }
    bool lastPoint = false;
    for (const auto& reference : references) {
        if (lastPoint) break;
        int mains = 0, paths = 0, osnap = 0, subentity = 0, marker = 0;
        for (const Group& g : reference) {
            if (g.code == 72) osnap = std::stoi(g.value);
            if (g.code == 331) ++mains;
            if (g.code == 73) subentity = std::stoi(g.value);
            if (g.code == 91) marker = std::stoi(g.value);
            if (g.code == 301) ++paths;
            if (g.code == 75) lastPoint = std::stoi(g.value) != 0;
        }
        out << " osnap=" << osnap << " " << mains << "/" << subentity << "/" << marker << "/" << paths;
    }
    return out.str();
}

// Later files of the corpus hold dimension associations too, some naming objects in external
// references or at intersections; all of them decode there, as the independent reader sees them.
TEST(ShapeOleField, DimensionAssociationsOfLaterVersionsDecode) {
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    struct Case {
        const char* file;
        std::size_t associations;
    };
    const Case cases[] = {{"2018/Dynblocks.dwg", 12}, {"2013/gh44-error.dwg", 68}};
    std::vector<fs::path> files;
    std::vector<std::map<std::string, std::string>> ours;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = testing::ReadBytes(corpus / c.file);
        const auto kinds = KindsOf(BinaryDxfToAscii(ReadDwgAsDxf(bytes.data(), bytes.size()).dxf));
        EXPECT_EQ(kinds.size(), c.associations);
        files.push_back(corpus / c.file);
        ours.emplace_back();
        for (const auto& [handle, info] : kinds) ours.back()[handle] = AssociationLine(info.groups);
    }

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto rows = dwgio::testing::IndependentScriptRows("dwg_dim_assoc_values.mjs", files, "associations");
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        std::map<std::string, std::string> theirs;
        for (const auto& a : rows[i]) {
            std::ostringstream line;
            line << "flags=" << a["flags"].get<int>();
            for (const auto& r : a["references"]) {
                line << " osnap=" << r["osnap_type"].get<int>() << " " << r["num_xrefs"].get<int>() << "/"
                     << r["main_subent_type"].get<int>() << "/" << r["main_gsmarker"].get<int>() << "/"
                     << r["num_xrefpaths"].get<int>();
            }
            theirs[a["handle"].get<std::string>()] = line.str();
        }
        EXPECT_EQ(ours[i], theirs);
    }
}

constexpr auto& Saved = dwgio::testing::SavedAsDwg;

// Field values take another form from AC1021 on; what both forms hold is compared across them.
std::vector<std::pair<int, std::string>> FormNeutral(const testing::EntityInfo& info) {
    auto groups = Comparable(info.groups);
    if (info.type != "FIELD") return groups;
    std::erase_if(groups, [](const auto& g) {
        return g.first != 1 && g.first != 2 && g.first != 6 && g.first != 7 && g.first != 140 && g.first != 301 &&
               g.first != 98 && g.first != 330 && g.first != 331 && g.first != 360;
    });
    return groups;
}

void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

constexpr auto& kVersions = dwgio::testing::kSavedVersions;

TEST(ShapeOleField, DrawingsSavedAsDwgKeepThemInEveryVersion) {
    velmora::testing::TempEnvironment env;
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    // The shape's DXF name needs its shape file to be saved: the DWG source keeps its number.
    struct Case {
        const char* source;
        bool valueForm;  // its fields hold their values in the form of AC1021 and later
        bool peerChecked;
    };
    const Case cases[] = {{"2000/TS1.dxf", false, true},
                          {"2018/TS1.dxf", true, false},
                          {"2000/entities-2d.dwg", false, true},
                          {"2013/gh44-error.dwg", true, true}};
    // Each drawing the independent reader sees is saved once more without these kinds: it may
    // raise no flag on ours that it does not raise there.
    std::vector<fs::path> withKinds, withoutKinds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view((corpus / c.source).string())));
        const bool fromDwg = fs::path(c.source).extension() == ".dwg";
        const auto source =
            fromDwg ? KindsOfDwg(testing::ReadBytes(corpus / c.source)) : KindsOf(testing::ReadText(corpus / c.source));
        ASSERT_FALSE(source.empty());
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            const auto bytes = Saved(*db, v);
            const auto back = KindsOfDwg(bytes);
            // AC1021 leaves out OLE frames larger than a page of its objects section (as TS1's).
            const bool frameLeftOut = v == OdDb::vAC21 && std::string(c.source).find("TS1") != std::string::npos;
            EXPECT_EQ(back.size() + (frameLeftOut ? 1 : 0), source.size());
            const bool sameForm = (v >= OdDb::vAC21) == c.valueForm;
            for (const auto& [handle, info] : source) {
                if (frameLeftOut && info.type == "OLE2FRAME") continue;
                auto it = back.find(handle);
                ASSERT_NE(it, back.end()) << info.type << " " << handle;
                EXPECT_EQ(it->second.type, info.type);
                if (sameForm) {
                    EXPECT_EQ(Comparable(it->second.groups), Comparable(info.groups)) << handle;
                } else {
                    EXPECT_EQ(FormNeutral(it->second), FormNeutral(info)) << handle;
                }
            }
            if (!c.peerChecked) continue;
            withKinds.push_back(env.tempDir() /
                                (fs::path(c.source).stem().string() + "_" + odDbVersionName(v) + ".dwg"));
            WriteFile(withKinds.back(), bytes);
        }
        if (!c.peerChecked) continue;
        for (const auto& [handle, info] : source) {
            if (OdDbObjectPtr o =
                    db->getOdDbObjectId(OdDbHandle(std::stoull(handle, nullptr, 16))).openObject(OdDb::kForWrite))
                o->erase();
        }
        for (OdDb::DwgVersion v : kVersions) {
            withoutKinds.push_back(env.tempDir() /
                                   (fs::path(c.source).stem().string() + "_" + odDbVersionName(v) + "_without.dwg"));
            WriteFile(withoutKinds.back(), Saved(*db, v));
        }
    }

    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::ReadWithIndependentDwgReader(withKinds);
    const auto reference = testing::ReadWithIndependentDwgReader(withoutKinds);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::string name = withKinds[i].stem().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(ours[i].failure, "");
        // It reads the external reference paths of dimension associations from the data where
        // AC1021 and later files keep texts apart, and finds a value out of bounds (64) then, as
        // it does in the CAD program's own file.
        const bool pathsApart = name.starts_with("gh44") && !name.ends_with("AC1015") && !name.ends_with("AC1018");
        EXPECT_EQ(ours[i].error & ~reference[i].error & ~(pathsApart ? 64u : 0u), 0u)
            << "error flags " << ours[i].error;
        auto entities = ours[i].entities;
        for (const auto& [kind, count] : reference[i].entities) entities[kind] -= count;
        std::erase_if(entities, [](const auto& e) { return e.second == 0; });
        // The dimension associations are objects; TS1's frame is left out of AC1021.
        if (name == "TS1_AC1021" || name.starts_with("gh44")) {
            EXPECT_TRUE(entities.empty());
        } else {
            EXPECT_EQ(entities, (std::map<std::string, int>{{name.starts_with("TS1") ? "OLE2FRAME" : "SHAPE", 1}}));
        }
    }
}

// A count of each object (the first bit-coded long of its own data) gets an invalid code: the
// object stays, kept as data.
TEST(ShapeOleField, DamagedObjectsAreKeptAsData) {
    const auto bytes = testing::ReadBytes(velmora::testing::SamplesDir("corpus") / "2000/TS1.dwg");
    DwgFile file;
    file.bytes = {bytes.data(), bytes.size()};
    ReadDwgLayout(file);
    ObjectMap map;
    map.Read(file);
    const std::size_t objectsAt = static_cast<std::size_t>(file.objects.data - bytes.data());
    struct Case {
        std::uint64_t handle;
        const char* kind;
        std::size_t bit;  // where the long's code is, from the object's type on
        bool entity;
    };
    const Case cases[] = {{0x255, "OLE2FRAME", 1170, true},
                          {0x14E, "FIELD", 274, false},
                          {0x150, "FIELDLIST", 86, false},
                          {0x1FB, "DIMASSOC", 86, false}};
    auto broken = bytes;
    for (const Case& c : cases) {
        const ObjectLocation* at = map.Find(c.handle);
        ASSERT_NE(at, nullptr) << c.kind;
        // The object's size comes first: 15 bits a word, words while the top bit is set.
        std::size_t head = objectsAt + static_cast<std::size_t>(at->offset);
        while (bytes[head + 1] & 0x80) head += 2;
        head += 2;
        broken[head + c.bit / 8] |= static_cast<std::uint8_t>(0xC0 >> (c.bit % 8));
    }
    const DwgReadResult result = ReadDwgAsDxf(broken.data(), broken.size());
    const testing::DrawingContents contents = testing::ContentsOf(testing::ParseAsciiDxf(BinaryDxfToAscii(result.dxf)));
    for (const Case& c : cases) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(c.handle));
        const auto& part = c.entity ? contents.entities : contents.objects;
        auto it = part.find(hex);
        ASSERT_NE(it, part.end()) << c.kind;
        EXPECT_EQ(it->second.type, c.entity ? "ACAD_PROXY_ENTITY" : "ACAD_PROXY_OBJECT") << c.kind;
    }
}

}  // namespace
}  // namespace dwgio
