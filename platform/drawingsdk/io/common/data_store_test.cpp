// Modeler data of solids and regions: the data store of AC1027+ files reads as the ACDSDATA
// section the paired DXF has, builds back into a store that reads the same, fails cleanly when
// damaged, and travels through a DWG save of every version where the version can carry it.
#include "platform/drawingsdk/io/common/data_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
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

// The ACDSDATA section split into its schemas (in order) and its records by handle, with the
// binary chunks of each record joined.
struct Acds {
    // Each entry is one item written as code=value; pairs run together. Groups that stand between
    // the section name and its first 0 group land here too, as the first entry, so comparing this
    // list also compares the section's leading values.
    std::vector<std::string> schemas;
    std::map<std::string, std::string> records;
};

// Walks the groups once, gathering the text of the current item and storing it when the next 0
// group ends it. Binary values are joined without code or separator, so the same data split into
// different chunks compares equal: "ab" then "CD" gives "ABCD", just as a single "ABCD" does. If a
// handle occurs twice, the later record replaces the earlier one.
Acds AcdsOf(const std::vector<Group>& groups) {
    Acds out;
    bool in = false, record = false;
    std::string handle, text;
    auto flush = [&] {
        if (record)
            out.records[handle] = text;
        else if (!text.empty())
            out.schemas.push_back(text);
        text.clear();
        handle.clear();
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (!in) {
            in = g.code == 2 && g.value == "ACDSDATA";
            continue;
        }
        if (g.code == 0) {
            // This must come before record changes, because flush files the text by the kind of
            // the item that just ended. ENDSEC is a 0 group as well, so the last item is stored
            // before the loop stops.
            flush();
            if (g.value == "ENDSEC") break;
            record = g.value == "ACDSRECORD";
        }
        if (g.code == 320) handle = g.value;
        std::string value = g.value;
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        if (g.code == 310) {
            // Hexadecimal digits may come in either case. The cast to unsigned char is needed
            // because std::toupper is undefined for most negative values.
            for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            text += value;
        } else {
            text += std::to_string(g.code) + "=" + value + ";";
        }
    }
    return out;
}

// Takes the DWG through the reader's binary groups and their ASCII rendering, so that it meets a
// paired DXF in the same parsed form. A warning from the reader marks the test as failed, but the
// groups are still returned.
std::vector<Group> GroupsOfDwg(const std::vector<std::uint8_t>& bytes) {
    const DwgReadResult r = ReadDwgAsDxf(bytes.data(), bytes.size());
    for (const std::string& w : r.warnings) ADD_FAILURE() << w;
    return testing::ParseAsciiDxf(BinaryDxfToAscii(r.dxf));
}

std::vector<Group> GroupsOfDxf(const fs::path& path) { return testing::ParseAsciiDxf(testing::ReadText(path)); }

std::vector<fs::path> StoreDrawings() {
    std::vector<fs::path> out;
    for (const char* folder : {"corpus/2013", "corpus/2018"}) {
        for (const auto& e : fs::directory_iterator(velmora::testing::SamplesDir(folder))) {
            if (e.path().extension() == ".dwg") out.push_back(e.path());
        }
    }
    // directory_iterator promises no order; sorting makes each run visit the drawings in the same
    // sequence.
    std::sort(out.begin(), out.end());
    return out;
}

ByteView StoreOf(DwgFile& file, const std::vector<std::uint8_t>& bytes) {
    // file refers to the vector's memory from here on, so both arguments must outlive any use of
    // the returned view.
    file.bytes = {bytes.data(), bytes.size()};
    ReadDwgLayout(file);
    return file.dataStore;
}

// Two stores can be compared by everything WriteDataStoreGroups writes for them, without a
// comparison for each field.
std::string GroupsText(const DataStore& store) {
    std::string binary;
    DxfGroupWriter w(binary);
    WriteDataStoreGroups(store, w);
    return binary;
}

TEST(DataStore, ReadsAsTheSectionThePairedDxfHas) {
    int compared = 0;
    for (const fs::path& path : StoreDrawings()) {
        fs::path dxf = path;
        dxf.replace_extension(".dxf");
        if (!fs::exists(dxf)) continue;
        SCOPED_TRACE(path.string());
        const Acds theirs = AcdsOf(GroupsOfDxf(dxf));
        // A DXF without the section yields no entries at all; such a pair has nothing to compare
        // and does not count towards the minimum below.
        if (theirs.schemas.empty()) continue;
        const Acds ours = AcdsOf(GroupsOfDwg(testing::ReadBytes(path)));
        EXPECT_EQ(ours.schemas, theirs.schemas);
        // Equal sizes together with the lookup of each expected handle prove that both sides have
        // the same set of handles. The assertion stops the test here, so an extra record cannot go
        // unnoticed.
        ASSERT_EQ(ours.records.size(), theirs.records.size());
        for (const auto& [handle, record] : theirs.records) {
            auto it = ours.records.find(handle);
            ASSERT_NE(it, ours.records.end()) << handle;
            // This DXF was saved with a newer preview of model space than its DWG has.
            if (path.filename() == "gh109_1.dwg" && handle == "22") continue;
            EXPECT_EQ(it->second, record) << handle;
        }
        ++compared;
    }
    // The loop skips drawings without a usable pair, so without this floor the test would also
    // pass when it compared nothing.
    EXPECT_GE(compared, 5);
}

TEST(DataStore, BuildsAStoreThatReadsTheSame) {
    for (const fs::path& path : StoreDrawings()) {
        SCOPED_TRACE(path.string());
        const auto bytes = testing::ReadBytes(path);
        DwgFile file;
        const ByteView view = StoreOf(file, bytes);
        ASSERT_FALSE(view.empty());
        DataStore store = ParseDataStore(view.data, view.size);
        const std::vector<std::uint8_t> built = BuildDataStore(store);
        const DataStore back = ParseDataStore(built.data(), built.size());
        EXPECT_EQ(back.variant, 8u);  // the layout written here
        // The built store carries 8 whatever the source had, and the groups include that value.
        // Copying it over leaves the schemas and records as what the text comparison judges.
        store.variant = back.variant;
        EXPECT_TRUE(GroupsText(back) == GroupsText(store));
        // Building again from the store just read must give identical bytes, so a second round
        // trip changes nothing.
        EXPECT_TRUE(built == BuildDataStore(back));
    }
}

TEST(DataStore, DamagedStoresFailCleanly) {
    DataStore store;
    store.schemas.push_back({"S", {}, {{"AcDbDs::ID", 0, 10, 0, 0, {}, {}}, {"Data", 0, 15, 0, 0, {}, {}}}});
    // The record points at schema 0, the one added above, and its 300 bytes give the loops below a
    // payload to cut and damage.
    store.records.push_back({0, 0x2A, std::string(300, 'x')});
    const std::vector<std::uint8_t> good = BuildDataStore(store);
    // The undamaged bytes must read first; otherwise the exceptions expected below would prove
    // nothing about the damage.
    ASSERT_EQ(ParseDataStore(good.data(), good.size()).records.size(), 1u);
    struct Damage {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets into the header: signature, segment index offset, segment count, schema index.
    for (const Damage& d :
         {Damage{"signature", 0, 0}, Damage{"segment index", 26, 0x7F}, Damage{"segment count", 35, 0x7F},
          Damage{"schema index segment", 36, 0x55}, Damage{"data index segment", 40, 0x55}}) {
        SCOPED_TRACE(d.what);
        std::vector<std::uint8_t> bad = good;
        // Each case changes one byte in a fresh copy, so the failures do not add up. These
        // positions must be rejected, unlike those in the loops below, where a successful read is
        // accepted too.
        bad[d.at] = d.value;
        EXPECT_THROW(ParseDataStore(bad.data(), bad.size()), DwgReadError);
    }
    // Every truncation and every single damaged byte either reads or fails with the reader's error.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        // The length starts at 0, so an empty section is tried as well. An exception of another
        // type is not caught here and fails the test.
        try {
            ParseDataStore(good.data(), n);
        } catch (const DwgReadError&) {}
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::vector<std::uint8_t> bad = good;
        // XOR with a nonzero value changes any byte, 0x00 to 0xA5 for instance, so no position is
        // tested undamaged by accident.
        bad[i] ^= 0xA5;
        try {
            ParseDataStore(bad.data(), bad.size());
        } catch (const DwgReadError&) {}
    }
}

using Services = dwgio::testing::RecordingServices;

// The given groups of each REGION, 3DSOLID and BODY by handle, after its type.
std::map<std::string, std::string> ModelerEntities(const std::vector<Group>& groups, const std::vector<int>& codes) {
    std::map<std::string, std::string> out;
    for (const auto& [handle, e] : testing::ContentsOf(groups).entities) {
        if (e.type != "REGION" && e.type != "3DSOLID" && e.type != "BODY") continue;
        // The entry is made before the groups are filtered, so an entity without any of the wanted
        // codes still appears, as "REGION:" for example, and its loss would show in a comparison.
        std::string& s = out[handle];
        s = e.type + ":";
        for (const Group& g : e.groups) {
            if (std::find(codes.begin(), codes.end(), g.code) == codes.end()) continue;
            const std::size_t first = g.value.find_first_not_of(' ');
            // A blank value has no first character to start from, and substr would throw for npos,
            // so it becomes an empty string. Otherwise the padding goes: a 70 group with "     1"
            // gives "70=1;".
            s += std::to_string(g.code) + "=" + (first == std::string::npos ? std::string() : g.value.substr(first)) +
                 ";";
        }
    }
    return out;
}

// Text modeler data saved in each version and read back stays whole (binary data is the
// business of the modeler data tests).
TEST(DataStore, TextModelerDataTravelsThroughEveryVersion) {
    velmora::testing::TempEnvironment env;
    constexpr auto& kVersions = dwgio::testing::kSavedVersions;
    const fs::path source = velmora::testing::SamplesDir("corpus") / "2000/TS1.dwg";
    const auto paired = GroupsOfDwg(testing::ReadBytes(source));
    const auto expected = ModelerEntities(paired, {70, 1, 3});
    // Pins the sample to its two modeler entities, so that the comparisons below cannot hold
    // between two empty maps.
    ASSERT_EQ(expected.size(), 2u);
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view(source.string())));
    std::vector<fs::path> written;
    for (OdDb::DwgVersion v : kVersions) {
        SCOPED_TRACE(odDbVersionName(v));
        // The same services object sees every save, so the list is emptied to tie each warning to
        // the version being written.
        services.warnings.clear();
        OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
        db->writeFile(stream.get(), OdDb::kDwg, v);
        const auto groups = GroupsOfDwg(stream->data());
        EXPECT_EQ(ModelerEntities(groups, {70, 1, 3}), expected);
        // Text data stays in the groups of its entity. A record in the data store would mean that
        // the save had moved or copied it there.
        EXPECT_TRUE(AcdsOf(groups).records.empty());
        for (const std::string& w : services.warnings) EXPECT_EQ(w.find("modeler data"), std::string::npos) << w;
        written.push_back(env.tempDir() / (std::string("TS1_") + odDbVersionName(v) + ".dwg"));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the other reader opens it.
        std::ofstream(written.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(stream->data().data()),
                   static_cast<std::streamsize>(stream->data().size()));
    }

    // The skip stands after the loop so that the checks made with this library's own reader run
    // even where the independent one is not installed.
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = testing::ReadWithIndependentDwgReader(written);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        // It opens every file and sees the solid and the region (the other kinds are the
        // writer's tests' business).
        EXPECT_EQ(views[i].entities.at("3DSOLID"), 1);
        EXPECT_EQ(views[i].entities.at("REGION"), 1);
    }
}

TEST(DataStore, ErasedSolidsLeaveTheirDataBehind) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view((velmora::testing::SamplesDir("corpus") / "2018/TS1.dxf").string())));
    OdDbObjectPtr region = db->getOdDbObjectId(OdDbHandle(0x227)).openObject();
    ASSERT_TRUE(region);
    region->erase();
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), OdDb::kDwg, OdDb::vAC32);
    // The saved file is read back and searched by handle: the erased region's record must be gone,
    // while that of the entity left in place must remain. The second check keeps an empty store
    // from passing.
    const Acds store = AcdsOf(GroupsOfDwg(stream->data()));
    EXPECT_EQ(store.records.count("227"), 0u);
    EXPECT_EQ(store.records.count("21D"), 1u);
}

// DXF of the other release with a data store keeps it too.
TEST(DataStore, TravelsBetweenTheReleasesThatHaveIt) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    const fs::path source = velmora::testing::SamplesDir("corpus") / "2018/TS1.dxf";
    db->readFile(OdString(std::string_view(source.string())));
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), OdDb::kDxf, OdDb::vAC27);
    const std::string text(stream->data().begin(), stream->data().end());
    // This compares the records alone, by handle and content; the schemas and leading values of
    // the two sections are not part of the test.
    EXPECT_EQ(AcdsOf(testing::ParseAsciiDxf(text)).records, AcdsOf(GroupsOfDxf(source)).records);
}

}  // namespace
}  // namespace dwgio
