// Binary modeler data of solids and regions: read from inside the entity into the data store's
// records, turned into the text form the corpus's own files hold, carried through a DWG or DXF
// save of every version, and damaged data reported, never a crash.
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/modeler_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;
using testing::Group;

// Per handle of a REGION, 3DSOLID or BODY: its type, the text form of its data (lines joined by
// '\n', as the entity stores it before the change of every printable character) and the binary
// form its drawing's ACDSDATA section holds for it.
struct Solid {
    std::string type, text, binary;
};

std::string CaretDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '^' && i + 1 < s.size()) {
            ++i;
            out += s[i] == ' ' ? '^' : static_cast<char>(s[i] - 64);
        } else {
            out += s[i];
        }
    }
    return out;
}

std::map<std::string, Solid> SolidsOf(const std::vector<Group>& groups) {
    std::map<std::string, Solid> out;
    for (const auto& [handle, e] : testing::ContentsOf(groups).entities) {
        if (e.type != "REGION" && e.type != "3DSOLID" && e.type != "BODY") continue;
        Solid& s = out[handle];
        s.type = e.type;
        std::string line;
        bool open = false;
        for (const Group& g : e.groups) {
            if (g.code != 1 && g.code != 3) continue;
            if (g.code == 1 && open) s.text += FlippedModelerText(CaretDecoded(line)) + '\n', line.clear();
            line += g.value;
            open = true;
        }
        if (open) s.text += FlippedModelerText(CaretDecoded(line)) + '\n';
    }
    bool in = false;
    std::string handle;
    for (const Group& g : groups) {
        if (g.code == 2 && g.value == "ACDSDATA") in = true;
        if (!in) continue;
        if (g.code == 0 && g.value == "ENDSEC") break;
        if (g.code == 0) handle.clear();
        if (g.code == 320) handle = g.value;
        auto it = out.find(handle);
        if (g.code != 310 || it == out.end()) continue;
        for (std::size_t i = 0; i + 1 < g.value.size(); i += 2) {
            it->second.binary += static_cast<char>(std::stoi(g.value.substr(i, 2), nullptr, 16));
        }
    }
    return out;
}

std::vector<Group> GroupsOfDwg(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* warnings = nullptr) {
    const DwgReadResult r = ReadDwgAsDxf(bytes.data(), bytes.size());
    if (warnings) *warnings = r.warnings;
    return testing::ParseAsciiDxf(BinaryDxfToAscii(r.dxf));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

// A drawing of 2004 whose solid and regions hold binary data inside the entity, next to the DXF
// the same program wrote with the text form of the same data.
TEST(ModelerData, BinaryInsideTheEntityReadsAndTurnsIntoTheTextTheCorpusHas) {
    std::vector<std::string> warnings;
    const auto ours = SolidsOf(GroupsOfDwg(testing::ReadBytes(Corpus() / "example_2004.dwg"), &warnings));
    for (const std::string& w : warnings) EXPECT_EQ(w.find("modeler"), std::string::npos) << w;
    const auto theirs = SolidsOf(testing::ParseAsciiDxf(testing::ReadText(Corpus() / "example_2004.dxf")));
    ASSERT_EQ(ours.size(), 3u);
    ASSERT_EQ(theirs.size(), ours.size());
    for (const auto& [handle, solid] : ours) {
        SCOPED_TRACE(handle);
        const Solid& their = theirs.at(handle);
        EXPECT_EQ(solid.type, their.type);
        EXPECT_TRUE(solid.text.empty());
        ASSERT_TRUE(IsBinaryModelerData(solid.binary));
        const auto converted = Lines(ModelerTextFromBinary(solid.binary));
        const auto expected = Lines(their.text);
        ASSERT_EQ(converted.size(), expected.size());
        // Their writer left the date out of the header's strings; everything else is the same.
        for (std::size_t i = 0; i < converted.size(); ++i) {
            if (i == 1)
                EXPECT_EQ(converted[i].substr(0, converted[i].rfind(" 24 ")),
                          expected[i].substr(0, expected[i].rfind(" 0")));
            else
                EXPECT_EQ(converted[i], expected[i]) << "line " << i;
        }
    }
}

using Services = dwgio::testing::RecordingServices;

// Solids with binary data (inside the entity of a 2004 file, in the data store of a 2018 one)
// saved in every version: the data comes back binary where the version can hold it (inside the
// entity from AC1021 on, in the data store from AC1027 on) and as its text form before.
TEST(ModelerData, SolidsKeepTheirDataInEveryVersion) {
    velmora::testing::TempEnvironment env;
    constexpr auto& kVersions = dwgio::testing::kSavedVersions;
    std::vector<fs::path> written;
    std::vector<std::map<std::string, int>> expectedCounts;
    for (const char* name : {"example_2004.dwg", "2018/TS1.dxf"}) {
        SCOPED_TRACE(name);
        const fs::path source = Corpus() / name;
        const auto original = SolidsOf(source.extension() == ".dxf" ? testing::ParseAsciiDxf(testing::ReadText(source))
                                                                    : GroupsOfDwg(testing::ReadBytes(source)));
        ASSERT_GE(original.size(), 2u);
        std::map<std::string, int> counts;
        for (const auto& [handle, solid] : original) ++counts[solid.type];
        Services services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDwg, v);
            for (const std::string& w : services.warnings) EXPECT_EQ(w.find("modeler data"), std::string::npos) << w;
            const auto back = SolidsOf(GroupsOfDwg(stream->data()));
            ASSERT_EQ(back.size(), original.size());
            for (const auto& [handle, solid] : original) {
                SCOPED_TRACE(handle);
                const Solid& b = back.at(handle);
                EXPECT_EQ(b.type, solid.type);
                if (v >= OdDb::vAC21) {
                    EXPECT_TRUE(b.binary == solid.binary);
                    EXPECT_EQ(b.text, "");
                } else {
                    EXPECT_EQ(b.binary, "");
                    EXPECT_EQ(b.text, ModelerTextFromBinary(solid.binary));
                }
            }
            written.push_back(env.tempDir() / (fs::path(name).stem().string() + "_" + odDbVersionName(v) + ".dwg"));
            std::ofstream(written.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(stream->data().data()),
                       static_cast<std::streamsize>(stream->data().size()));
            expectedCounts.push_back(counts);
        }
    }

    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = testing::ReadWithIndependentDwgReader(written);
    // Its flags on real files of each version (with solids, dimensions and leaders) are the reference.
    std::vector<fs::path> real;
    for (const char* file : {"2000/TS1.dwg", "example_2004.dwg", "example_2007.dwg", "2010/Leader.dwg",
                             "2013/Leader.dwg", "2018/Leader.dwg"}) {
        real.push_back(Corpus() / file);
    }
    const auto reference = testing::ReadWithIndependentDwgReader(real);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        // From AC1027 on it flags a value out of bounds (64) in these drawings' other content
        // (their tables) whether their solids are there or not, and from AC1021 on a class it does
        // not handle (4) in their table contents, as in the program's own files with tables.
        const OdDb::DwgVersion version = kVersions[i % std::size(kVersions)];
        const unsigned tolerated = (version >= OdDb::vAC27 ? 64u : 0u) | (version >= OdDb::vAC21 ? 4u : 0u);
        EXPECT_EQ(views[i].error & ~reference[i % std::size(kVersions)].error & ~tolerated, 0u)
            << "error flags " << views[i].error;
        for (const auto& [type, count] : expectedCounts[i]) EXPECT_EQ(views[i].entities.at(type), count) << type;
    }
}

// DXF carries the same: the text form before AC1027, the ACDSDATA section from then on.
TEST(ModelerData, DxfOfEveryVersionKeepsTheData) {
    for (const char* name : {"example_2004.dwg", "2018/TS1.dxf"}) {
        SCOPED_TRACE(name);
        const fs::path source = Corpus() / name;
        const auto original = SolidsOf(source.extension() == ".dxf" ? testing::ParseAsciiDxf(testing::ReadText(source))
                                                                    : GroupsOfDwg(testing::ReadBytes(source)));
        Services services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC24, OdDb::vAC32}) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDxf, v);
            EXPECT_EQ(services.warnings, std::vector<std::string>());
            const auto& bytes = stream->data();
            const auto back = SolidsOf(testing::ParseAsciiDxf(std::string(bytes.begin(), bytes.end())));
            ASSERT_EQ(back.size(), original.size());
            for (const auto& [handle, solid] : original) {
                const Solid& b = back.at(handle);
                if (v >= OdDb::vAC27)
                    EXPECT_TRUE(b.binary == solid.binary && b.text.empty()) << handle;
                else
                    EXPECT_EQ(b.text, ModelerTextFromBinary(solid.binary)) << handle;
            }
        }
    }
}

std::string SampleBinary() {
    const auto solids = SolidsOf(testing::ParseAsciiDxf(testing::ReadText(Corpus() / "2018/TS1.dxf")));
    return solids.at("227").binary;
}

TEST(ModelerData, DamagedBinaryDataFailsCleanly) {
    const std::string good = SampleBinary();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(good.data());
    ASSERT_EQ(BinaryModelerDataSize(bytes, good.size()), good.size());
    struct Damage {
        const char* what;
        std::string data;
        const char* says;
    };
    std::string unknownTag = good, logicalOutOfPlace = good, lineBreak = good;
    lineBreak[good.find("unknown") + 3] = '\n';
    unknownTag[good.find("point") - 2] = 0x7F;
    // A logical where a vertex has none.
    logicalOutOfPlace[good.find("vertex") + 6] = 0x0A;
    for (const Damage& d : {Damage{"not binary data", "ACIS TextFile..", "does not start"},
                            Damage{"no end mark", good.substr(0, good.rfind("End") - 2), "truncated or damaged"},
                            Damage{"header cut short", good.substr(0, 40), "truncated or damaged"},
                            Damage{"a value of an unknown kind", unknownTag, "value of kind 127"},
                            Damage{"a logical out of place", logicalOutOfPlace, "\"vertex\" record"},
                            Damage{"a line break in a text", lineBreak, "characters its text form cannot carry"}}) {
        SCOPED_TRACE(d.what);
        try {
            ModelerTextFromBinary(d.data);
            ADD_FAILURE() << "converted";
        } catch (const DwgReadError& e) {
            EXPECT_NE(std::string(e.what()).find(d.says), std::string::npos) << e.what();
        }
    }
    // Every truncation and every damaged byte either converts or fails with the reader's error.
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        for (const std::string& data : {good.substr(0, i), bad}) {
            try {
                BinaryModelerDataSize(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
                ModelerTextFromBinary(data);
            } catch (const DwgReadError&) {}
        }
    }
}

// A solid whose data cannot be carried is named and written without it; the others travel.
TEST(ModelerData, SaveNamesTheSolidWhoseDataCannotTravel) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / "2018/TS1.dxf");
    for (auto& section : db->keptSections()) {
        if (section.name != "ACDSDATA") continue;
        // The region's record loses its last chunk, which holds the end mark.
        bool region = false;
        for (std::size_t i = 0; i < section.groups.size(); ++i) {
            if (section.groups[i].code == 320) region = section.groups[i].text == "227";
            if (region && section.groups[i].code == 310 &&
                (i + 1 == section.groups.size() || section.groups[i + 1].code != 310)) {
                section.groups[i].text.resize(section.groups[i].text.size() / 2 & ~std::size_t(1));
            }
        }
    }
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC24}) {
        SCOPED_TRACE(odDbVersionName(v));
        services.warnings.clear();
        OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
        db->writeFile(stream.get(), OdDb::kDwg, v);
        const auto named = std::count_if(services.warnings.begin(), services.warnings.end(), [](const std::string& w) {
            return w.starts_with("the modeler data of REGION 227 left out: DWG ");
        });
        EXPECT_EQ(named, 1);
        for (const std::string& w : services.warnings) EXPECT_EQ(w.find("binary modeler data"), std::string::npos) << w;
        const auto back = SolidsOf(GroupsOfDwg(stream->data()));
        ASSERT_EQ(back.size(), 2u);
        EXPECT_TRUE(back.at("227").text.empty() && back.at("227").binary.empty());
        EXPECT_FALSE(back.at("21D").text.empty() && back.at("21D").binary.empty());
    }
}

// Data with values whose text form is not known here (named values of spline curves and
// attributes) travels binary inside the entity in AC1018, as the CAD program's own AC1018 files
// have it; AC1015 has no binary form, and the save names each solid it leaves without data.
TEST(ModelerData, DataWithoutATextFormTravelsBinaryFromAC1018On) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    const fs::path source = Corpus() / "2007/ATMOS-DC22S.dwg";
    db->readFile(OdString(std::string_view(source.string())));
    const auto original = SolidsOf(GroupsOfDwg(testing::ReadBytes(source)));
    std::size_t textless = 0;
    for (const auto& [handle, solid] : original) {
        try {
            ModelerTextFromBinary(solid.binary);
        } catch (const DwgReadError&) {
            ++textless;
        }
    }
    ASSERT_GT(textless, 0u);
    ASSERT_LT(textless, original.size());
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18}) {
        SCOPED_TRACE(odDbVersionName(v));
        services.warnings.clear();
        OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
        db->writeFile(stream.get(), OdDb::kDwg, v);
        const auto back = SolidsOf(GroupsOfDwg(stream->data()));
        ASSERT_EQ(back.size(), original.size());
        std::size_t empty = 0;
        for (const auto& [handle, solid] : original) {
            const Solid& b = back.at(handle);
            if (b.text.empty() && b.binary.empty())
                ++empty;
            else if (b.text.empty())
                EXPECT_TRUE(b.binary == solid.binary) << handle;
            else
                EXPECT_EQ(b.text, ModelerTextFromBinary(solid.binary)) << handle;
        }
        const auto named = std::count_if(services.warnings.begin(), services.warnings.end(), [](const std::string& w) {
            return w.starts_with("the modeler data of 3DSOLID ") &&
                   w.find(" left out: DWG AC1015 cannot hold it") != std::string::npos;
        });
        EXPECT_EQ(empty, v == OdDb::vAC15 ? textless : 0u);
        EXPECT_EQ(static_cast<std::size_t>(named), empty);
    }
}

}  // namespace
}  // namespace dwgio
