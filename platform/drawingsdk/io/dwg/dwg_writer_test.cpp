// Saving as DWG through the format registry: files of every version read back with the kernel's
// reader, and the independent reader sees the entities the source drawing has.
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_leader.h"
#include "platform/drawingsdk/db/db_spline.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/dwg_reader.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"
#include "platform/drawingsdk/io/dwg/table_records_test_support.h"
#include "platform/drawingsdk/io/dwg/sections/preview_image.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

using Services = dwgio::testing::RecordingServices;

constexpr auto& kVersions = dwgio::testing::kSavedVersions;

std::map<std::string, std::string> EntityTypes(OdDbDatabase& db) {
    std::map<std::string, std::string> out;
    OdDbObjectPtr table = db.getBlockTableId().openObject();
    for (const OdDbObjectId& id : static_cast<OdDbBlockTable*>(table.get())->recordIds()) {
        OdDbObjectPtr record = id.openObject();
        for (const OdDbObjectId& e : static_cast<OdDbBlockTableRecord*>(record.get())->entityIds()) {
            if (OdDbObjectPtr entity = e.openObject()) out[entity->getDbHandle().ascii()] = entity->dxfName().toUtf8();
        }
    }
    return out;
}

TEST(DwgWriter, SavedFilesOfEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    std::vector<fs::path> written, sources;
    for (const char* name : {"2007/Arc.dwg", "2013/Line.dwg", "2004/Donut.dwg", "2018/Ellipse.dwg", "2000/Leader.dwg",
                             "2018/Leader.dwg"}) {
        SCOPED_TRACE(name);
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, corpus / name);
        const auto before = EntityTypes(*db);
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDwg, v);
            const fs::path file = env.tempDir() / (fs::path(name).parent_path().string() + "_" +
                                                   fs::path(name).stem().string() + "_" + odDbVersionName(v) + ".dwg");
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(stream->data().data()),
                       static_cast<std::streamsize>(stream->data().size()));
            OdDbDatabasePtr back = dbtest::ReadDrawingFile(services, file);
            EXPECT_EQ(back->originalFileVersion(), v);
            EXPECT_EQ(EntityTypes(*back), before);
            written.push_back(file);
            sources.push_back(corpus / name);
        }
    }
    OdDbDatabasePtr db = services.createDatabase(true);
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    EXPECT_THROW(db->writeFile(stream.get(), OdDb::kDwg, OdDb::vAC14), OdError);

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = dwgio::testing::ReadWithIndependentDwgReader(written);
    const auto theirs = dwgio::testing::ReadWithIndependentDwgReader(sources);
    // It raises no error flag on the real files of these versions, so none is accepted on ours.
    std::vector<fs::path> real;
    for (const char* folder : {"2000", "2004", "2007", "2010", "2013", "2018"})
        real.push_back(corpus / folder / "Arc.dwg");
    const auto reference = dwgio::testing::ReadWithIndependentDwgReader(real);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(ours[i].failure, "");
        EXPECT_EQ(ours[i].error & ~reference[i % std::size(kVersions)].error, 0u) << "error flags " << ours[i].error;
        EXPECT_EQ(ours[i].entities, theirs[i].entities);
    }
}

// The drawing saved in every version, as stem_VERSION.dwg in the folder.
std::vector<fs::path> SavedInEveryVersion(OdDbDatabase& db, const fs::path& folder, const std::string& stem) {
    std::vector<fs::path> written;
    for (OdDb::DwgVersion v : kVersions) {
        written.push_back(
            dwgio::testing::SavedToFile(db, OdDb::kDwg, v, folder / (stem + "_" + odDbVersionName(v) + ".dwg")));
    }
    return written;
}

// Multi-line texts saved in every version read in the independent reader without a flag.
TEST(DwgWriter, MultiLineTextsPassTheIndependentReaderInEveryVersion) {
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("dxf") / "caret_encoding.dxf");
    const std::vector<fs::path> written = SavedInEveryVersion(*db, env.tempDir(), "mtext");
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(written);
    for (const auto& view : views) {
        SCOPED_TRACE(view.file);
        EXPECT_EQ(view.failure, "");
        EXPECT_EQ(view.error, 0u);
        EXPECT_EQ(view.entities.count("MTEXT") ? view.entities.at("MTEXT") : 0, 61);
    }
}

// A drawing with a few entities and no classes of its own makes small sections, which a writer
// may store as they are rather than compressed; the independent reader must read them all.
TEST(DwgWriter, SmallDrawingsPassTheIndependentReaderInEveryVersion) {
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    velmora::testing::TempEnvironment env;
    Services services;
    std::vector<fs::path> written;
    for (const char* name : {"ASCII_R12.dxf", "Minimal_DXF_AC1009.dxf"}) {
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("dxf") / name);
        const auto files = SavedInEveryVersion(*db, env.tempDir(), fs::path(name).stem().string());
        written.insert(written.end(), files.begin(), files.end());
    }
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(written);
    for (const auto& view : views) {
        SCOPED_TRACE(view.file);
        EXPECT_EQ(view.failure, "");
        EXPECT_EQ(view.error, 0u);
    }
    EXPECT_EQ(views[2].entities.count("LINE") ? views[2].entities.at("LINE") : 0, 2);
}

constexpr auto& Saved = dwgio::testing::SavedAsDwg;

OdDbDatabasePtr ReadBack(Services& services, const std::vector<std::uint8_t>& bytes) {
    OdDbDatabasePtr back = services.createDatabase(false);
    odDwgRead(*back, bytes.data(), bytes.size(), nullptr);
    return back;
}

// The image codes of a preview block, in order.
std::vector<int> PreviewImageCodes(const std::vector<std::uint8_t>& preview) {
    std::vector<int> out;
    for (std::size_t i = 0; !preview.empty() && i < preview[0] && 1 + (i + 1) * 9 <= preview.size(); ++i)
        out.push_back(preview[1 + i * 9]);
    return out;
}

// What the AC1024+ form of a table carries of its AcDbTable groups (as table_cells.py prints them):
// style, block, direction, flags, size, row heights and column widths; per cell its kind, flags,
// merging, autofit, overrides, edges, rotation, block and scale, alignment, field and its value's
// shown text.
std::vector<std::string> CarriedTableGroups(const nlohmann::json& groups) {
    static const std::set<int> kTable = {342, 343, 11, 90, 91, 92, 141, 142};
    static const std::set<int> kCell = {171, 172, 173, 174, 175, 176, 91, 178, 145, 340, 144, 170, 344, 302};
    std::vector<std::string> out;
    bool cells = false, value = false;
    for (const auto& g : groups) {
        const int code = g[0];
        cells = cells || code == 171;
        value = (value || code == 301) && code != 304;
        if (code == 302 || (!value && (cells ? kCell : kTable).count(code)))
            out.push_back(std::to_string(code) + " " + g[1].dump());
    }
    return out;
}

// Tables are saved as tables in every version; from AC1024 on in the form of those versions.
// Read back from those, the real AC1027 table has every AcDbTable group of its source and a
// table with a block cell the groups that form carries, as ezdxf reads them from DXF saves; the
// independent reader sees one table in every save.
TEST(DwgWriter, TablesAreSavedAsTablesInEveryVersion) {
    velmora::testing::TempEnvironment env;
    struct Warnings : public Services {
        void warning(const char*, const OdString& message) override { said += message.toUtf8() + "\n"; }
        std::string said;
    } services;
    const fs::path sources[] = {velmora::testing::SamplesDir("dxf") / "acad_table_with_blk_ref.dxf",
                                velmora::testing::SourceTree() / "testdata/corpus/example_2013.dwg"};
    std::vector<fs::path> written, sourceDxf, backDxf, pairedSource;
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        std::map<std::string, std::string> tables;
        for (const auto& [handle, type] : EntityTypes(*db))
            if (type == "ACAD_TABLE") tables[handle] = type;
        ASSERT_EQ(tables.size(), 1u);
        sourceDxf.push_back(dwgio::testing::SavedToFile(*db, OdDb::kDxf, OdDb::vAC32,
                                                        env.tempDir() / (source.stem().string() + ".dxf")));
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.said.clear();
            const auto bytes = Saved(*db, v);
            OdDbDatabasePtr back = ReadBack(services, bytes);
            const auto types = EntityTypes(*back);
            for (const auto& [handle, type] : tables) {
                const auto it = types.find(handle);
                EXPECT_EQ(it == types.end() ? "-" : it->second, type) << handle;
            }
            EXPECT_EQ(services.said.find("ACAD_TABLE"), std::string::npos) << services.said;
            const std::string name = source.stem().string() + "_" + odDbVersionName(v);
            written.push_back(env.tempDir() / (name + ".dwg"));
            std::ofstream(written.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (v < OdDb::vAC24) continue;
            backDxf.push_back(
                dwgio::testing::SavedToFile(*back, OdDb::kDxf, OdDb::vAC32, env.tempDir() / (name + ".dxf")));
            pairedSource.push_back(sourceDxf.back());
        }
    }
    std::vector<fs::path> both = backDxf;
    both.insert(both.end(), sourceDxf.begin(), sourceDxf.end());
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/table_cells.py", both);
    ASSERT_EQ(rows.size(), both.size());
    std::map<std::string, nlohmann::json> expected;
    for (std::size_t i = backDxf.size(); i < rows.size(); ++i) expected[rows[i]["file"]] = rows[i]["tables"];
    for (std::size_t i = 0; i < backDxf.size(); ++i) {
        SCOPED_TRACE(backDxf[i].filename().string());
        const nlohmann::json& source = expected[pairedSource[i].string()];
        ASSERT_EQ(source.size(), 1u);
        const std::string handle = source.begin().key();
        ASSERT_TRUE(rows[i]["tables"].contains(handle));
        const nlohmann::json& back = rows[i]["tables"][handle];
        if (pairedSource[i].stem() == "example_2013") {
            EXPECT_EQ(back, source[handle]);
        } else {
            EXPECT_EQ(CarriedTableGroups(back), CarriedTableGroups(source[handle]));
        }
    }

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(written);
    // It flags a value out of bounds (64) in the real files with tables too: those are the reference
    // (the real AC1027 table stands in for AC1024, of which no file with a table is at hand).
    std::vector<fs::path> real;
    for (const char* name : {"2000/TS1.dwg", "example_2004.dwg", "example_2007.dwg", "example_2013.dwg",
                             "example_2013.dwg", "example_2018.dwg"}) {
        real.push_back(velmora::testing::SamplesDir("corpus") / name);
    }
    const auto reference = dwgio::testing::ReadWithIndependentDwgReader(real);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        const std::size_t version = i % std::size(kVersions);
        EXPECT_EQ(views[i].failure, "");
        const unsigned tolerated = kVersions[version] >= OdDb::vAC27 ? 64u : 0u;
        EXPECT_EQ(views[i].error & ~reference[version].error & ~tolerated, 0u) << "error flags " << views[i].error;
        const auto table = views[i].entities.find("ACAD_TABLE");
        EXPECT_EQ(table == views[i].entities.end() ? 0 : table->second, 1);
    }
}

// A spline drawn through fit points keeps them in every version, and the curve built from them
// on reading is the one the source drawing saved as control points.
TEST(DwgWriter, FitPointSplinesKeepTheirFitPointsAndShape) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / "2018/TS1.dxf");
    auto spline = [](OdDbDatabase& d) {
        const OdDbObjectId id = d.getOdDbObjectId(OdDbHandle(0x225));
        OdDbObjectPtr object = id.openObject();
        return OdSmartPtr<OdDbSpline>(dynamic_cast<OdDbSpline*>(object.get()));
    };
    const auto source = spline(*db);
    ASSERT_TRUE(source);
    ASSERT_FALSE(source->controlPoints().empty());
    ASSERT_EQ(source->fitPoints().size(), 5u);
    const OdGeNurbCurve3d saved = source->nurbs();
    for (OdDb::DwgVersion v : kVersions) {
        SCOPED_TRACE(odDbVersionName(v));
        const auto back = spline(*ReadBack(services, Saved(*db, v)));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->fitPoints(), source->fitPoints());
        const OdGeNurbCurve3d built = back->nurbs();
        for (int i = 0; i <= 20; ++i) {
            const double u = saved.endParam() * i / 20;
            EXPECT_LT(built.evalPoint(u).distanceTo(saved.evalPoint(u)), 1e-9) << u;
        }
    }
}

// Fields at their defaults, which DXF groups leave out, keep them through saves of every version:
// the fit tolerance the twin of TS1 gives its spline, the annotation box a leader of AC1024 has
// (it is not in such files).
TEST(DwgWriter, FieldsAtTheirDefaultsKeepThemInEverySave) {
    struct Case {
        const char* drawing;
        std::uint64_t handle;
        const OdDbField& field;
    };
    const Case cases[] = {
        {"2018/TS1.dxf", 0x225, dwgio::Field<OdDbSpline, "fit_tolerance">},
        {"2010/Leader.dwg", 0x72E, dwgio::Field<OdDbLeader, "text_height">},
        {"2010/Leader.dwg", 0x72E, dwgio::Field<OdDbLeader, "text_width">},
    };
    Services services;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawing) + " " + c.field.name);
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / c.drawing);
        auto valueIn = [&](OdDbDatabase& d) {
            OdDbObjectPtr object = d.getOdDbObjectId(OdDbHandle(c.handle)).openObject();
            return object ? odDbFieldText(object.get(), c.field) : std::string("missing");
        };
        const std::string before = valueIn(*db);
        ASSERT_NE(before, "missing");
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            EXPECT_EQ(valueIn(*ReadBack(services, Saved(*db, v))), before);
        }
    }
}

// A vertical text style stays vertical, and a shape file stays one, in every version.
TEST(DwgWriter, TextStylesKeepTheirVerticalAndShapeFileFlags) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(
        OdString(std::string_view((velmora::testing::SamplesDir("dxf") / "text_stacked_shx_font.dxf").string())));
    auto flagsOf = [](OdDbDatabase& d) {
        std::map<std::string, int> out;
        OdDbObjectPtr table = d.getTextStyleTableId().openObject();
        for (const OdDbObjectId& id : static_cast<OdDbSymbolTable*>(table.get())->recordIds()) {
            OdDbObjectPtr record = id.openObject();
            const auto* style = static_cast<const OdDbTextStyleTableRecord*>(record.get());
            out[style->getName().toUtf8() + "|" + style->fileName().toUtf8()] =
                (style->isShapeFile() ? 1 : 0) | (style->isVertical() ? 4 : 0);
        }
        return out;
    };
    const auto before = flagsOf(*db);
    ASSERT_EQ(before.at("Stacked|txt"), 4);
    for (OdDb::DwgVersion v : kVersions) {
        SCOPED_TRACE(odDbVersionName(v));
        EXPECT_EQ(flagsOf(*ReadBack(services, Saved(*db, v))), before);
    }
}

// Saved views, coordinate systems and dimension styles keep every group through a DXF save and
// DWG saves of every version, compared with the DXF the drawing was paired with or read from.
TEST(DwgWriter, ViewUcsAndDimensionStyleRecordsSurviveEverySave) {
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    const fs::path ucs = velmora::testing::SamplesDir("dxf") / "duplicate_handles.dxf";  // an R13 file
    struct Source {
        fs::path drawing, twin;
        std::set<std::string> kinds;
    };
    const Source sources[] = {
        {corpus / "example_2000.dwg", corpus / "example_2000.dxf", {"VIEW", "DIMSTYLE"}},
        {corpus / "example_2007.dwg", corpus / "example_2007.dxf", {"VIEW", "DIMSTYLE"}},
        {corpus / "2018/LiveSection1.dwg", corpus / "2018/LiveSection1.dxf", {"VIEW", "DIMSTYLE"}},
        {ucs, ucs, {"UCS"}},
    };
    auto records = [](OdDbDatabase& db) {
        return dwgio::testing::TableRecords(dwgio::testing::ParseAsciiDxf(dwgio::testing::DxfOf(db)));
    };
    std::map<std::string, int> seen;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.drawing.string());
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view(source.drawing.string())));
        const auto theirs =
            dwgio::testing::TableRecords(dwgio::testing::ParseAsciiDxf(dwgio::testing::ReadText(source.twin)));
        for (const auto& [handle, record] : theirs) seen[record.type] += source.kinds.count(record.type);
        for (const std::string& difference : dwgio::testing::TableRecordDifferences(theirs, records(*db), source.kinds))
            ADD_FAILURE() << "DXF: " << difference;
        // a view's camera flag and visual style came with AC1021
        auto before2007 = theirs;
        for (auto& [handle, record] : before2007) {
            if (record.type == "VIEW")
                std::erase_if(record.groups, [](const auto& g) { return g.code == 73 || g.code == 348; });
        }
        for (OdDb::DwgVersion v : kVersions) {
            OdDbDatabasePtr back = ReadBack(services, Saved(*db, v));
            for (const std::string& difference : dwgio::testing::TableRecordDifferences(
                     v < OdDb::vAC21 ? before2007 : theirs, records(*back), source.kinds))
                ADD_FAILURE() << odDbVersionName(v) << ": " << difference;
        }
    }
    EXPECT_EQ(seen["UCS"], 1);
    EXPECT_EQ(seen["VIEW"], 3);
    EXPECT_GE(seen["DIMSTYLE"], 4);
}

// The ISO-25 style of a metric drawing keeps its text and arrow sizes and its decimals when the
// drawing is saved as DXF and as DWG of every version.
TEST(DwgWriter, MetricDimensionStyleKeepsItsSizesInEverySave) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / "example_2000.dwg");
    auto iso25 = [](OdDbDatabase& d) {
        OdDbObjectPtr table = d.getDimStyleTableId().openObject();
        for (const OdDbObjectId& id : static_cast<OdDbSymbolTable*>(table.get())->recordIds()) {
            OdDbObjectPtr record = id.openObject();
            const auto* style = static_cast<const OdDbDimStyleTableRecord*>(record.get());
            if (style->getName() == L"ISO-25")
                return std::to_string(style->dimtxt()) + " " + std::to_string(style->dimasz()) + " " +
                       std::to_string(style->dimdec());
        }
        return std::string("none");
    };
    const std::string expected = "2.500000 2.500000 2";
    EXPECT_EQ(iso25(*db), expected);
    OdDbDatabasePtr fromDxf = dbtest::ReadDxfText(services, dwgio::testing::DxfOf(*db));
    EXPECT_EQ(iso25(*fromDxf), expected);
    for (OdDb::DwgVersion v : kVersions)
        EXPECT_EQ(iso25(*ReadBack(services, Saved(*db, v))), expected) << odDbVersionName(v);
}

// A drawing whose only dimension style is ISO-25 gains no Standard style by being read: its DXF
// holds the twin's styles, and the independent reader finds as many objects in its save of the
// drawing's own version as in the drawing.
TEST(DwgWriter, ADrawingWithoutAStandardDimensionStyleGainsNone) {
    velmora::testing::TempEnvironment env;
    Services services;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, corpus / "example_2000.dwg");
    auto dimensionStyles = [](const std::string& dxf) {
        std::set<std::string> handles;
        for (const auto& [handle, record] : dwgio::testing::TableRecords(dwgio::testing::ParseAsciiDxf(dxf)))
            if (record.type == "DIMSTYLE") handles.insert(handle);
        return handles;
    };
    const auto twin = dimensionStyles(dwgio::testing::ReadText(corpus / "example_2000.dxf"));
    ASSERT_EQ(twin.size(), 1u);
    EXPECT_EQ(dimensionStyles(dwgio::testing::DxfOf(*db)), twin);
    const fs::path saved =
        dwgio::testing::SavedToFile(*db, OdDb::kDwg, OdDb::vAC15, env.tempDir() / "example_2000.dwg");
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader({corpus / "example_2000.dwg", saved});
    ASSERT_GT(views[0].objects, 0u);
    EXPECT_EQ(views[1].objects, views[0].objects);
}

// Groups keep their description, flags and members in every version, as the drawing's twin has them.
TEST(DwgWriter, GroupsKeepTheirDescriptionFlagsAndMembersInEverySave) {
    Services services;
    auto groups = [](const std::vector<dwgio::testing::Group>& all) {
        std::map<std::string, std::vector<std::string>> out;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].code != 0 || all[i].value != "GROUP") continue;
            std::string handle;
            std::vector<std::string> values;
            for (std::size_t k = i + 1; k < all.size() && all[k].code != 0; ++k) {
                const int code = all[k].code;
                if (code == 5) handle = all[k].value;
                const std::string& value = all[k].value;
                if (code == 300 || code == 70 || code == 71 || code == 340)
                    values.push_back(std::to_string(code) + "=" +
                                     value.substr(std::min(value.find_first_not_of(' '), value.size())));
            }
            out[handle] = values;
        }
        return out;
    };
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    const auto twin = groups(dwgio::testing::ParseAsciiDxf(dwgio::testing::ReadText(corpus / "example_2000.dxf")));
    ASSERT_EQ(twin.size(), 1u);
    ASSERT_EQ(twin.begin()->second.size(), 10u);  // description, two flags, seven members
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, corpus / "example_2000.dwg");
    for (OdDb::DwgVersion v : kVersions) {
        EXPECT_EQ(groups(dwgio::testing::ParseAsciiDxf(dwgio::testing::DxfOf(*ReadBack(services, Saved(*db, v))))),
                  twin)
            << odDbVersionName(v);
    }
}

// A drawing's thumbnail (a bitmap in R2000 files and DXF, a PNG image in later files) is saved
// with it, as a bitmap up to AC1024 and a PNG image from AC1027 on, and read back the same here
// and in the independent reader, which sees every object of the files.
TEST(DwgWriter, ThumbnailIsSavedInEveryVersion) {
    velmora::testing::TempEnvironment env;
    Services services;
    std::vector<fs::path> written;
    std::vector<int> codes;
    std::vector<std::size_t> objects;
    for (const char* name : {"corpus/2000/Arc.dwg", "corpus/2013/Arc.dwg", "dxf/groups.dxf"}) {
        SCOPED_TRACE(name);
        const fs::path path =
            velmora::testing::SamplesDir(fs::path(name).parent_path().string().c_str()) / fs::path(name).filename();
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, path);
        const std::string bitmap = dwgio::ThumbnailBitmap(*db);
        ASSERT_GT(bitmap.size(), 1000u);
        const std::string png = dwgio::PngFromBitmap(bitmap);
        ASSERT_FALSE(png.empty());
        const std::string viaPng = dwgio::BitmapFromPng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
        for (OdDb::DwgVersion v : kVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            const std::vector<std::uint8_t> bytes = Saved(*db, v);
            const int code = v >= OdDb::vAC27 ? 6 : 2;
            const dwgio::DwgReadResult file = dwgio::ReadDwgAsDxf(bytes.data(), bytes.size());
            EXPECT_EQ(PreviewImageCodes(file.preview), (std::vector<int>{1, code}));
            EXPECT_TRUE(dwgio::ThumbnailBitmap(*ReadBack(services, bytes)) ==
                        (code == 6 ? viaPng : dwgio::SmallPreviewBitmap(bitmap)));
            written.push_back(env.tempDir() /
                              (fs::path(name).stem().string() + std::to_string(written.size()) + ".dwg"));
            std::ofstream(written.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            codes.push_back(code);
            objects.push_back(file.statistics.objects);
        }
    }
    // A drawing without one gets an empty preview block.
    OdDbDatabasePtr empty = services.createDatabase(true);
    const std::vector<std::uint8_t> bytes = Saved(*empty, OdDb::vAC15);
    EXPECT_EQ(PreviewImageCodes(dwgio::ReadDwgAsDxf(bytes.data(), bytes.size()).preview), std::vector<int>{});

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(written);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(views[i].objects, objects[i]);
        EXPECT_EQ(views[i].previewType, codes[i]);
        EXPECT_GT(views[i].previewSize, 100u);
    }
}

// A drawing read with a large PNG thumbnail goes to the versions that carry a bitmap with a small
// 8-bit one, not with its pixels at full size and depth; the independent reader finds it.
TEST(DwgWriter, BitmapPreviewsAreSmallAndEightBit) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db =
        dbtest::ReadDrawingFile(services, velmora::testing::SourceTree() / "testdata/corpus/example_2018.dwg");
    ASSERT_GT(dwgio::ThumbnailBitmap(*db).size(), 200'000u);  // the PNG image as 24-bit pixels
    const auto le = [](const std::string& b, std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
        return v;
    };
    std::vector<fs::path> written;
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC24}) {
        SCOPED_TRACE(odDbVersionName(v));
        const std::vector<std::uint8_t> bytes = Saved(*db, v);
        const std::string kept = dwgio::ThumbnailBitmap(*ReadBack(services, bytes));
        ASSERT_GT(kept.size(), 40u);
        EXPECT_EQ(le(kept, 14, 2), 8u);  // bits a pixel
        EXPECT_LE(le(kept, 4, 4), 256u);
        EXPECT_LE(le(kept, 8, 4), 192u);
        EXPECT_LE(kept.size(), 40u + 1024u + 256u * 192u);
        // The drawing's look survives: the preview decodes as a picture.
        EXPECT_FALSE(dwgio::PngFromBitmap(kept).empty());
        written.push_back(env.tempDir() / (std::string(odDbVersionName(v)) + ".dwg"));
        std::ofstream(written.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    for (const auto& view : dwgio::testing::ReadWithIndependentDwgReader(written)) {
        SCOPED_TRACE(view.file);
        EXPECT_EQ(view.failure, "");
        EXPECT_EQ(view.previewType, 2);
        EXPECT_GT(view.previewSize, 1000u);
        EXPECT_LE(view.previewSize, 60'000u);
    }
}

TEST(DwgWriter, PreviewImagesConvertBetweenPngAndBitmap) {
    // A 2x1 PNG: red and blue pixels.
    const std::vector<std::uint8_t> png = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0x00, 0x04, 0xFF, 0x01, 0x07, 0x00, 0x01, 0xFF,
        0x3D, 0x7D, 0x8C, 0x49, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const std::string bmp = dwgio::BitmapFromPng(png.data(), png.size());
    ASSERT_EQ(bmp.size(), 40u + 8u);  // one row of two pixels, padded to four bytes
    EXPECT_EQ(bmp.substr(40), std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8));
    const std::string again = dwgio::PngFromBitmap(bmp);
    EXPECT_EQ(dwgio::BitmapFromPng(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()), bmp);
    EXPECT_EQ(dwgio::PngFromBitmap(bmp.substr(0, 30)), "");
    std::vector<std::uint8_t> damaged = png;
    damaged[45] ^= 0xFF;  // in the compressed pixels
    EXPECT_EQ(dwgio::BitmapFromPng(damaged.data(), damaged.size()), "");
    EXPECT_EQ(dwgio::BitmapFromPng(png.data() + 1, png.size() - 1), "");
}

// The drawing's properties as the record in the named object dictionary holds them.
std::vector<std::string> DrawingProperties(OdDbDatabase& db) {
    OdDbObjectPtr root = db.getNamedObjectsDictionaryId().openObject();
    OdDbObjectPtr record =
        root ? static_cast<OdDbDictionary*>(root.get())->getAt(L"DWGPROPS").openObject() : OdDbObjectPtr();
    std::vector<std::string> out;
    if (!record || !record->isKindOf(OdDbXrecord::desc())) return out;
    for (const OdDbKeptGroup& g : static_cast<OdDbXrecord*>(record.get())->data()) {
        // Times are kept to the millisecond.
        out.push_back(std::to_string(g.code) + "=" +
                      (g.type == OdDxfType::kDouble ? std::to_string(std::llround(g.real * 86400000.0)) : g.text));
    }
    return out;
}

TEST(DwgWriter, DrawingPropertiesAreSavedInEveryVersion) {
    std::string dxf =
        "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n3\nDWGPROPS\n350\n1F\n"
        "0\nXRECORD\n5\n1F\n330\nC\n100\nAcDbXrecord\n280\n1\n1\nDWGPROPS COOKIE\n"
        "2\nGrundriss Süd\n3\nErdgeschoss\n4\nJ. Müller\n6\nzweite Fassung\n7\nWand; Tür\n8\nPlaner\n9\nB\n";
    // Twelve custom properties: ten in groups of their own, two after the count.
    for (int i = 0; i < 10; ++i)
        dxf += std::to_string(300 + i) + "\nFeld" + std::to_string(i) + "=Wert " + std::to_string(i) + "\n";
    dxf +=
        "40\n0.0421875\n41\n2458202.3552083\n42\n2460001.5\n1\nhttps://example.org/"
        "plans\n90\n2\n1\nFeld10=Wert=10\n1\nFeld11=\n";
    dxf += "0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    odDxfRead(*db, reinterpret_cast<const std::uint8_t*>(dxf.data()), dxf.size(), nullptr);
    const std::vector<std::string> properties = DrawingProperties(*db);
    ASSERT_EQ(properties.size(), 26u);
    for (OdDb::DwgVersion v : kVersions) {
        SCOPED_TRACE(odDbVersionName(v));
        const std::vector<std::uint8_t> bytes = Saved(*db, v);
        const dwgio::DwgReadResult file = dwgio::ReadDwgAsDxf(bytes.data(), bytes.size());
        // From AC1018 on they are in the summary info only.
        EXPECT_EQ(file.summaryInfo.size() > 100, v >= OdDb::vAC18);
        OdDbDatabasePtr back = ReadBack(services, bytes);
        EXPECT_EQ(DrawingProperties(*back), properties);
        // Saved again from what was read, they stay the same.
        EXPECT_EQ(DrawingProperties(*ReadBack(services, Saved(*back, v))), properties);
    }
    // A drawing read from a later file keeps them when saved as AC1015.
    OdDbDatabasePtr later = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / "2018/Leader.dwg");
    const auto laterProperties = DrawingProperties(*later);
    ASSERT_FALSE(laterProperties.empty());
    EXPECT_EQ(DrawingProperties(*ReadBack(services, Saved(*later, OdDb::vAC15))), laterProperties);
}

// AC1015 files carry a second file header after the handle map. The independent reader checks
// its place and CRC: files as written pass, copies with either damaged do not.
TEST(DwgWriter, SecondFileHeaderOfR2000PassesTheIndependentReadersChecks) {
    velmora::testing::TempEnvironment env;
    Services services;
    static constexpr std::uint8_t kSentinel[16] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                                   0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};
    auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path file = env.tempDir() / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    };
    std::vector<fs::path> intact, damaged;
    for (const char* name : {"2000/Arc.dwg", "2018/Line.dwg"}) {
        SCOPED_TRACE(name);
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / name);
        std::vector<std::uint8_t> bytes = Saved(*db, OdDb::vAC15);
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(kSentinel), std::end(kSentinel));
        ASSERT_NE(at, bytes.end());
        const std::size_t offset = static_cast<std::size_t>(at - bytes.begin());
        const std::string stem = fs::path(name).stem().string() + "_" + fs::path(name).parent_path().string();
        intact.push_back(write(stem + ".dwg", bytes));
        std::vector<std::uint8_t> moved = bytes;
        moved[offset + 20] ^= 0x40;  // in the address of itself
        damaged.push_back(write(stem + "_moved.dwg", moved));
        std::vector<std::uint8_t> corrupt = bytes;
        corrupt[offset + 20 + 40] ^= 0x01;  // among the section locators
        damaged.push_back(write(stem + "_corrupt.dwg", corrupt));
    }
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> all = intact;
    all.insert(all.end(), damaged.begin(), damaged.end());
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(all);
    ASSERT_EQ(views.size(), all.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(all[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        if (i < intact.size())
            EXPECT_EQ(views[i].error, 0u);
        else
            EXPECT_NE(views[i].error, 0u);
    }
}

}  // namespace
