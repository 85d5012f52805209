/*
 * Turns the feature control frames of a drawing into plain text, one line a frame, so that
 * drawings from different files compare as strings. The first test checks that text against known
 * values for corpus files; the second builds one frame in memory, takes its text as the expected
 * value and compares each saved and reread copy with it. Each DXF also goes through ezdxf inside
 * the save loop, while the DWG paths are collected and handed to the independent reader in one
 * call at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_fcf.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

// Feature control frames read from the corpus in both formats, and saved in every version of
// both and read back, by us, by ezdxf and by an independent DWG reader.
namespace {

namespace fs = std::filesystem;

using dbtest::Services;

std::string rounded(double v) {
    // Twelve significant digits are needed because a stream's default of six would print 9682.617
    // as 9682.62. Adding 0.0 turns a negative zero into plain zero: -0.0002 rounds to -0, which
    // would otherwise print as "-0" and differ from "0".
    std::ostringstream out;
    out.precision(12);
    out << std::round(v * 1000) / 1000 + 0.0;
    return out.str();
}
std::string rounded(const OdGePoint3d& p) { return rounded(p.x) + "," + rounded(p.y) + "," + rounded(p.z); }
std::string rounded(const OdGeVector3d& v) { return rounded(v.x) + "," + rounded(v.y) + "," + rounded(v.z); }

// Every frame of model space: text, location, direction, normal, style name and text height.
std::string frames(OdDbDatabase* db) {
    std::ostringstream out;
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        auto fcf = OdDbFcf::cast(it->entity().get());
        if (!fcf) continue;
        auto style = OdDbDimStyleTableRecord::cast(fcf->dimensionStyle().openObject().get());
        // A style that does not open as a dimension style prints as "?", so it shows up as a text
        // mismatch instead of a null dereference.
        out << fcf->text().toUtf8() << " at=" << rounded(fcf->location()) << " dir=" << rounded(fcf->direction())
            << " normal=" << rounded(fcf->normal()) << " style=" << (style ? style->getName().toUtf8() : "?")
            << " h=" << rounded(fcf->dimtxt()) << "\n";
    }
    return out.str();
}

TEST(FcfRoundTrip, CorpusFramesReadTheSameFromDxfAndDwg) {
    // Both strings are only the start of a frame's line: this one stops before the style, the next
    // one before the height. The rest is checked separately in the loop.
    const std::string example = "{\\Fgdt;r}%%v1%%v2%%v%%v%%v^J10 at=9682.617,2086.095,0 dir=1,0,0 normal=0,0,1";
    const std::string leader = "{\\Fgdt;j}%%v1%%v%%v%%v%%v at=20.049,16.8,0 dir=1,0,0 normal=0,0,1 style=Standard";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"corpus/example_2000.dxf", example}, {"corpus/example_2000.dwg", example},
        {"corpus/example_2004.dwg", example}, {"corpus/example_2007.dwg", example},
        {"corpus/2010/Leader.dxf", leader},   {"corpus/2010/Leader.dwg", leader},
    };
    Services services;
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        OdDbDatabasePtr db =
            services.readFile(OdString(std::string_view((velmora::testing::SamplesDir() / file).string())));
        const std::string found = frames(db.get());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" check.
        EXPECT_EQ(found.rfind(expected, 0), 0u) << found;
        // Each frame ends in one newline, so this count fails on a second frame that the prefix
        // check would let through.
        EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 1);
        // example_*: ISO-25, text 2.5 high; Leader: Standard, 0.18
        EXPECT_NE(found.find(expected == example ? "style=ISO-25 h=2.5" : " h=0.18"), std::string::npos) << found;
    }
}

// Each frame's text, location and direction as ezdxf reads them.
std::vector<std::string> readWithEzdxf(const fs::path& file) {
    const char* script =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace().query('TOLERANCE'):\n"
        "    d = e.dxf\n"
        "    print(d.content, d.dimstyle, '%g,%g' % (d.insert.x, d.insert.y), '%g,%g' % (d.x_axis_vector.x, "
        "d.x_axis_vector.y))\n";
    // With -c, the argument after the script text becomes sys.argv[1], the file to read.
    std::istringstream lines(velmora::testing::RunCommand({"/usr/bin/python3", "-c", script, file.string()}).output);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

TEST(FcfRoundTrip, EveryVersionOfBothFormatsKeepsTheFrame) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr original = services.createDatabase();
    {
        auto model = OdDbBlockTableRecord::cast(original->getModelSpaceId().openObject(OdDb::kForWrite).get());
        OdSmartPtr<OdDbFcf> fcf = OdDbFcf::createObject();
        fcf->setDatabaseDefaults(original.get());
        auto styles = OdDbDimStyleTable::cast(original->getDimStyleTableId().openObject().get());
        fcf->setDimensionStyle(styles->getAt(L"Standard"));
        fcf->setText(L"{\\Fgdt;n}%%v0.5{\\Fgdt;m}%%vA^J{\\Fgdt;b}%%v1");
        fcf->setLocation(OdGePoint3d(10, 20, 0));
        // Pointing along Y, unlike the corpus frames, makes a direction that comes back as 1,0,0
        // fail the comparison.
        fcf->setDirection(OdGeVector3d(0, 1, 0));
        model->appendOdDbEntity(fcf.get());
    }
    const std::string expected = frames(original.get());
    // Without this check an empty dump of the original would equal an empty dump of every file
    // read back, and the loop would pass with no frame at all.
    ASSERT_NE(expected.find("dir=0,1,0 normal=0,0,1 style=Standard"), std::string::npos) << expected;

    std::vector<fs::path> dwgs;
    for (OdDb::DwgVersion version : dwgio::testing::kSavedVersions)
        for (OdDb::SaveType type : {OdDb::kDwg, OdDb::kDxf}) {
            const std::string name = odDbVersionName(version) + std::string(type == OdDb::kDwg ? ".dwg" : ".dxf");
            SCOPED_TRACE(name);
            const fs::path file = dwgio::testing::SavedToFile(*original, type, version, env.root() / name);
            OdDbDatabasePtr back = services.readFile(OdString(std::string_view(file.string())));
            EXPECT_EQ(frames(back.get()), expected);
            if (type == OdDb::kDwg) {
                dwgs.push_back(file);
                continue;
            }
            const std::vector<std::string> rows = readWithEzdxf(file);
            // Stops the test before rows[0] is read from an empty vector.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], "{\\Fgdt;n}%%v0.5{\\Fgdt;m}%%vA^J{\\Fgdt;b}%%v1 Standard 10,20 0,1");
        }

    // Skipping only here lets the checks in the loop above run even where the independent reader
    // is not installed.
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    for (const auto& view : dwgio::testing::ReadWithIndependentDwgReader(dwgs)) {
        SCOPED_TRACE(view.file);
        EXPECT_EQ(view.failure, "");
        auto found = view.entities.find("TOLERANCE");
        EXPECT_EQ(found == view.entities.end() ? 0 : found->second, 1);
    }
}

}  // namespace
