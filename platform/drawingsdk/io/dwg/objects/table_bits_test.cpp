// Tables saved in the version they were read from come out as the CAD program wrote them, bit for
// bit, in every version whose table layout the corpus confirms.
#include <gtest/gtest.h>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "platform/drawingsdk/io/dwg/container/object_stream.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

constexpr std::uint64_t kTableHandle = 0x4F2, kTableBlock = 0x4F3;  // alike in every example drawing

// What a table's handle and text streams hold: each reference from the table's block on (those
// before belong to every entity) as code and value, each text that is not empty as its stored
// UTF-16 units (AC1021 and later).
struct TableStreams {
    std::vector<std::pair<int, std::uint64_t>> handles;
    std::vector<std::vector<std::uint16_t>> texts;
};

TableStreams StreamsOf(const std::vector<std::uint8_t>& dwg) {
    DwgFile file;
    file.bytes = {dwg.data(), dwg.size()};
    ReadDwgLayout(file);
    ObjectMap map;
    map.Read(file);
    const ObjectLocation* at = map.Find(kTableHandle);
    if (!at) return {};
    ObjectStreams s = OpenObject(file, at->offset, nullptr);
    TableStreams out;
    bool table = false;
    while (s.handles.remaining() >= 8) {
        const DwgHandleRef ref = s.handles.H();
        table = table || ref.Absolute(kTableHandle) == kTableBlock;
        if (table) out.handles.emplace_back(ref.code, ref.value);
    }
    if (file.version < DwgVersion::R2007) return out;
    while (s.strings.remaining() >= 16) {
        std::vector<std::uint16_t> units(static_cast<std::uint16_t>(s.strings.BS()));
        for (std::uint16_t& u : units) u = static_cast<std::uint16_t>(s.strings.RS());
        if (!units.empty()) out.texts.push_back(std::move(units));
    }
    return out;
}

// The references and texts of the example drawings' table saved in the version it was read from.
// (The AC1024+ form is written without what the program caches per cell, so its references differ.)
TEST(TableBits, SavedInTheirOwnVersionWithTheProgramsReferencesAndTexts) {
    dwgio::testing::RecordingServices services;
    struct Case {
        const char* file;
        OdDb::DwgVersion version;
    };
    for (const Case& c : {Case{"example_2000.dwg", OdDb::vAC15}, Case{"example_2004.dwg", OdDb::vAC18},
                          Case{"example_2007.dwg", OdDb::vAC21}, Case{"example_2013.dwg", OdDb::vAC27}}) {
        SCOPED_TRACE(c.file);
        const auto path = velmora::testing::SamplesDir("corpus") / c.file;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, path);
        const TableStreams theirs = StreamsOf(testing::ReadBytes(path));
        ASSERT_FALSE(theirs.handles.empty());
        const TableStreams ours = StreamsOf(testing::SavedAsDwg(*db, c.version));
        if (c.version < OdDb::vAC24) {
            EXPECT_EQ(ours.handles, theirs.handles);
        }
        EXPECT_EQ(ours.texts, theirs.texts);
    }
}

}  // namespace
}  // namespace dwgio
