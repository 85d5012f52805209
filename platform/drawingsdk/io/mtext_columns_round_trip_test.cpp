#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

// Texts in columns saved across 2018, where the columns move between the extended data of older
// versions and the object embedded in the text: read back by us, by ezdxf and by an independent
// DWG reader.
namespace {

namespace fs = std::filesystem;

using dbtest::Services;

std::string fixed(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v + 0.0);
    return buf;
}

// One line per text in columns, in the form the ezdxf script prints.
std::string row(const OdGePoint3d& at, int type, int count, double width, double gutter, double height, bool autoHeight,
                bool reversed, const std::vector<double>& heights) {
    std::string out = fixed(at.x) + "," + fixed(at.y) + " type=" + std::to_string(type) +
                      " count=" + std::to_string(count) + " width=" + fixed(width) + " gutter=" + fixed(gutter) +
                      " height=" + fixed(height) + " auto=" + std::to_string(autoHeight ? 1 : 0) +
                      " reversed=" + std::to_string(reversed ? 1 : 0) + " heights=";
    for (double h : heights) out += fixed(h) + ";";
    return out;
}

// Every text in columns of the drawing, in model space and in blocks.
std::vector<std::string> columnRows(OdDbDatabase* db) {
    std::vector<std::string> rows;
    OdDbObjectPtr table = db->getBlockTableId().openObject();
    for (const OdDbObjectId& id : static_cast<OdDbBlockTable*>(table.get())->recordIds())
        for (const OdDbObjectId& e : OdDbBlockTableRecord::cast(id.openObject().get())->entityIds()) {
            auto text = OdDbMText::cast(e.openObject().get());
            if (!text) continue;
            const OdDbMTextColumns c = text->columns();
            if (c.type == OdDbMTextColumns::Type::kNone) continue;
            rows.push_back(row(text->location(), static_cast<int>(c.type), c.count, c.width, c.gutter, c.height,
                               c.autoHeight, c.flowReversed, c.heights));
        }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> columnRowsByEzdxf(const fs::path& file) {
    const char* script =
        "import sys, ezdxf\n"
        "f = lambda v: '%.6f' % (v + 0.0)\n"
        "for e in (e for b in ezdxf.readfile(sys.argv[1]).blocks for e in b.query('MTEXT')):\n"
        "    c = e.columns\n"
        "    if not c: continue\n"
        "    print('%s,%s type=%d count=%d width=%s gutter=%s height=%s auto=%d reversed=%d heights=%s' % (\n"
        "        f(e.dxf.insert.x), f(e.dxf.insert.y), int(c.column_type), c.count, f(c.width), f(c.gutter_width),\n"
        "        f(c.defined_height), int(c.auto_height), int(c.reversed_column_flow),\n"
        "        ''.join(f(h) + ';' for h in c.heights)))\n";
    std::istringstream lines(velmora::testing::RunCommand({"/usr/bin/python3", "-c", script, file.string()}).output);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> columnRowsByIndependentReader(const dwgio::testing::IndependentDwgView& view) {
    std::vector<std::string> rows;
    for (const auto& t : view.mtexts) {
        if (t.columnType == 0 || t.location.size() != 3) continue;
        rows.push_back(row(OdGePoint3d(t.location[0], t.location[1], t.location[2]), t.columnType, 0, t.columnWidth,
                           t.gutter, 0, t.autoHeight, t.flowReversed, t.heights));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows with a field set to a value in those that contain all of `where`.
std::vector<std::string> withField(std::vector<std::string> rows, const std::string& key, const std::string& value,
                                   const std::vector<std::string>& where = {}) {
    for (std::string& r : rows) {
        if (!std::all_of(where.begin(), where.end(), [&](const auto& w) { return r.find(w) != std::string::npos; }))
            continue;
        const std::size_t at = r.find(" " + key + "="), end = r.find(' ', at + 1);
        r.replace(at, end - at, " " + key + "=" + value);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The independent reader holds neither the count nor the defined height.
std::vector<std::string> asIndependentReaderHolds(const std::vector<std::string>& rows) {
    return withField(withField(rows, "count", "0"), "height", fixed(0));
}

// ezdxf leaves out the defined height that extended data gives columns of manual heights, as it
// does in the CAD program's own files of those versions.
std::vector<std::string> asEzdxfReads(const std::vector<std::string>& rows, OdDb::DwgVersion version) {
    return version >= OdDb::vAC32 ? rows : withField(rows, "height", fixed(0), {" type=2 ", " auto=0 "});
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Crossing {
    std::vector<std::string> sources;
    std::vector<OdDb::DwgVersion> versions;
    const char* formLeftOut;  // a marker the other form only has
};

// Drawings of 2018 saved older, and older drawings saved as 2018.
const Crossing kCrossings[] = {
    {{"columns_R2018.dxf", "mtext_columns_R2018.dxf"}, {OdDb::vAC27, OdDb::vAC15}, "Embedded Object"},
    {{"columns_R2007.dxf", "mtext_columns_R2007.dxf", "mtext_columns_R2000.dxf"},
     {OdDb::vAC32},
     "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
};

TEST(MTextColumnsRoundTrip, ColumnsSurviveSavesAcross2018InBothFormats) {
    velmora::testing::TempEnvironment env;
    Services services;
    std::vector<fs::path> dwgs;
    std::vector<std::vector<std::string>> dwgRows;
    for (const Crossing& crossing : kCrossings) {
        for (const std::string& name : crossing.sources) {
            OdDbDatabasePtr source =
                services.readFile(OdString(std::string_view((velmora::testing::SamplesDir("dxf") / name).string())));
            const std::vector<std::string> expected = columnRows(source.get());
            ASSERT_GE(expected.size(), 3u) << name;
            for (OdDb::DwgVersion version : crossing.versions)
                for (OdDb::SaveType type : {OdDb::kDwg, OdDb::kDxf}) {
                    const std::string saved =
                        name + "_" + odDbVersionName(version) + (type == OdDb::kDwg ? ".dwg" : ".dxf");
                    SCOPED_TRACE(saved);
                    const fs::path file = dwgio::testing::SavedToFile(*source, type, version, env.root() / saved);
                    OdDbDatabasePtr back = services.readFile(OdString(std::string_view(file.string())));
                    EXPECT_EQ(columnRows(back.get()), expected);
                    if (type == OdDb::kDwg) {
                        dwgs.push_back(file);
                        dwgRows.push_back(version == OdDb::vAC32 ? asIndependentReaderHolds(expected)
                                                                 : std::vector<std::string>{});
                        continue;
                    }
                    EXPECT_EQ(fileText(file).find(crossing.formLeftOut), std::string::npos);
                    EXPECT_EQ(columnRowsByEzdxf(file), asEzdxfReads(expected, version));
                }
        }
    }
    // The reader knows only the embedded form; older files must still read whole.
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(dwgs);
    ASSERT_EQ(views.size(), dwgs.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(views[i].file);
        EXPECT_EQ(views[i].failure, "");
        EXPECT_EQ(views[i].error, 0u);
        EXPECT_EQ(columnRowsByIndependentReader(views[i]), dwgRows[i]);
    }
}

}  // namespace
