#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_modeler_geometry.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/db/db_vertex.h"
#include "platform/drawingsdk/db/dxf_caret_notation.h"
#include "platform/drawingsdk/io/common/data_store.h"
#include "platform/drawingsdk/io/common/modeler_data.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

// A markup drawing as the viewer's markup and measuring commands make it, saved in every
// version of both formats and read back.
namespace {

namespace fs = std::filesystem;

using dbtest::Services;

OdDbDatabasePtr markupDrawing(Services& services) {
    OdDbDatabasePtr db = services.createDatabase();
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    OdCmColor green;
    green.setRGB(0, 255, 0);

    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    dim->setDatabaseDefaults(db.get());
    dim->setXLine1Point(OdGePoint3d(0, 0, 0));
    dim->setXLine2Point(OdGePoint3d(30, 0, 0));
    dim->setDimLinePoint(OdGePoint3d(15, 5, 0));
    dim->useDefaultTextPosition();
    dim->setDimensionText(L"30.00");
    dim->setColor(green);
    model->appendOdDbEntity(dim.get());

    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setDatabaseDefaults(db.get());
    hatch->setSolidFill();
    hatch->appendLoop(3, {{40, 0}, {60, 0}, {60, 20}, {40, 20}}, {});
    hatch->setTransparency(OdCmTransparency(uint8_t(127)));
    hatch->setColor(green);
    model->appendOdDbEntity(hatch.get());

    OdDbMTextPtr text = OdDbMText::createObject();
    text->setDatabaseDefaults(db.get());
    text->setLocation(OdGePoint3d(40, 30, 0));
    text->setTextHeight(2.5);
    text->setContents(L"Area: 400.00\\PPerimeter: 80.00");
    model->appendOdDbEntity(text.get());

    OdDb2dPolylinePtr outline = OdDb2dPolyline::createObject();
    outline->setDatabaseDefaults(db.get());
    model->appendOdDbEntity(outline.get());
    for (auto [x, y, bulge] : {std::tuple{0.0, 40.0, 0.0}, {10.0, 40.0, 1.0}, {10.0, 50.0, 0.0}, {0.0, 50.0, 0.0}}) {
        OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
        vertex->setPosition(OdGePoint3d(x, y, 0));
        vertex->setBulge(bulge);
        outline->appendVertex(vertex.get());
    }
    outline->makeClosed();

    // The box command's solid for the corners (0, 60) and (10, 64).
    OdDb3dSolidPtr box = OdDb3dSolid::createObject();
    box->setDatabaseDefaults(db.get());
    box->createBox(10, 4, 0.001);
    box->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 62, 0)));
    model->appendOdDbEntity(box.get());
    return db;
}

// A solid's modeler data in its text form: from the box it was built as (in the layout of the
// form its file carries), from the text it carries, or from the binary form the drawing's data
// store keeps for it.
std::string modelerText(OdDb3dSolid& solid, bool binary) {
    if (solid.box())
        return odDbModelerText(
            solid.box()->modelerData(binary ? OdDbBoxBrep::kBinaryLayout : OdDbBoxBrep::kTextLayout));
    std::string text, line;
    bool open = false;
    for (const OdDbKeptGroup& g : solid.keptGroups()) {
        if (g.code != 1 && g.code != 3) continue;
        if (g.code == 1 && open) text += odDbCaretDecoded(line) + '\n', line.clear();
        line += g.text;
        open = true;
    }
    if (open) return odDbFlippedModelerText(text + odDbCaretDecoded(line) + '\n');
    for (const auto& section : solid.database()->keptSections()) {
        if (section.name != "ACDSDATA") continue;
        for (const dwgio::DsRecord& r : dwgio::DataStoreFromGroups(section.groups).records)
            if (r.handle == solid.objectId().getHandle().value()) return dwgio::ModelerTextFromBinary(r.data);
    }
    return "none";
}

std::string rounded(double v) {
    std::ostringstream out;
    out << std::round(v * 1000) / 1000 + 0.0;
    return out.str();
}
std::string rounded(const OdGePoint3d& p) { return rounded(p.x) + "," + rounded(p.y) + "," + rounded(p.z); }

// What the markup entities of model space show and measure; colours and transparency only
// where the version stores them.
std::string dump(OdDbDatabase* db, bool trueColors, bool binaryModeler) {
    std::ostringstream out;
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        OdSmartPtr<OdDbEntity> e = it->entity();
        out << e->isA()->name().toUtf8() << " layer=" << e->layer().toUtf8();
        if (trueColors)
            out << " color=" << e->entityColor().rgb() << "/" << int(e->entityColor().colorMethod())
                << " alpha=" << e->transparency().serializeOut();
        if (auto dim = OdDbAlignedDimension::cast(e.get())) {
            out << " x1=" << rounded(dim->xLine1Point()) << " x2=" << rounded(dim->xLine2Point())
                << " line=" << rounded(dim->dimLinePoint()) << " text=" << dim->dimensionText().toUtf8();
        } else if (auto hatch = OdDbHatch::cast(e.get())) {
            out << " solid=" << hatch->isSolidFill();
            for (const OdDbHatchLoop& loop : hatch->loops()) {
                out << " loop" << loop.type << ":";
                for (const OdGePoint2d& v : loop.vertices) out << " " << rounded(v.x) << "," << rounded(v.y);
            }
        } else if (auto text = OdDbMText::cast(e.get())) {
            out << " at=" << rounded(text->location()) << " h=" << rounded(text->textHeight())
                << " text=" << text->contents().toUtf8();
        } else if (auto outline = OdDb2dPolyline::cast(e.get())) {
            double area = 0;
            outline->getArea(area);
            out << " closed=" << outline->isClosed() << " area=" << rounded(area);
            for (OdDbObjectIteratorPtr v = outline->vertexIterator(); !v->done(); v->step()) {
                auto vertex = OdDbVertex::cast(v->objectId().openObject().get());
                out << " " << rounded(vertex->position()) << "/" << rounded(vertex->bulge());
            }
        } else if (auto solid = OdDb3dSolid::cast(e.get())) {
            out << " modeler=" << modelerText(*solid, binaryModeler);
        }
        out << "\n";
    }
    return out.str();
}

// Each file's solids as ezdxf's own modeler reader sees them: the form of their data and the
// sorted corners of their meshes.
std::vector<nlohmann::json> solidsByEzdxf(const std::vector<fs::path>& files) {
    return velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/testdata/ezdxf_solids.py", files);
}

TEST(MarkupRoundTrip, EveryVersionOfBothFormatsReadsBackWhatTheCommandsMade) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr original = markupDrawing(services);
    OdDbDatabasePtr empty = services.createDatabase();
    ASSERT_NE(dump(original.get(), true, false).find("area=" + rounded(100 + std::acos(-1.0) * 25 / 2)),
              std::string::npos);

    // Each markup DWG is followed by the same version without markup: the reader's error flags
    // on any drawing of that version are not the markup's.
    std::vector<fs::path> dwgs;
    std::vector<OdDb::DwgVersion> dwgVersions;
    std::vector<fs::path> dxfs;
    for (OdDb::DwgVersion version : dwgio::testing::kSavedVersions)
        for (OdDb::SaveType type : {OdDb::kDwg, OdDb::kDxf}) {
            const std::string name = odDbVersionName(version) + std::string(type == OdDb::kDwg ? ".dwg" : ".dxf");
            SCOPED_TRACE(name);
            const fs::path file =
                dwgio::testing::SavedToFile(*original, type, version, env.root() / ("markup_" + name));
            OdDbDatabasePtr back = services.readFile(OdString(std::string_view(file.string())));
            // True colours and transparency came with AC1018.
            const bool trueColors = version >= OdDb::vAC18;
            const bool binaryModeler = version >= OdDb::vAC27;
            EXPECT_EQ(dump(back.get(), trueColors, binaryModeler), dump(original.get(), trueColors, binaryModeler));
            if (type != OdDb::kDwg) {
                dxfs.push_back(file);
                continue;
            }
            dwgs.push_back(file);
            dwgs.push_back(dwgio::testing::SavedToFile(*empty, type, version, env.root() / ("empty_" + name)));
            dwgVersions.push_back(version);
        }

    // ezdxf finds the box in each DXF: text data up to R2010, binary data in the data store after.
    const std::vector<nlohmann::json> rows = solidsByEzdxf(dxfs);
    ASSERT_EQ(rows.size(), dxfs.size());
    const nlohmann::json corners = nlohmann::json::parse(
        "[[0,60,-0.0005],[0,60,0.0005],[0,64,-0.0005],[0,64,0.0005],"
        "[10,60,-0.0005],[10,60,0.0005],[10,64,-0.0005],[10,64,0.0005]]");
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]["file"].get<std::string>());
        EXPECT_EQ(rows[i]["error"], "");
        ASSERT_EQ(rows[i]["solids"].size(), 1u);
        EXPECT_EQ(rows[i]["solids"][0]["binary"], i >= 4);  // R2013 and R2018
        EXPECT_EQ(rows[i]["solids"][0]["corners"], corners);
    }

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(dwgs);
    ASSERT_EQ(views.size(), dwgs.size());
    for (size_t i = 0; i < views.size(); i += 2) {
        const auto &markup = views[i], &plain = views[i + 1];
        SCOPED_TRACE(markup.file);
        EXPECT_EQ(markup.failure, "");
        // The reader does not understand the MTEXT the writer makes for AC1032 (a corpus MTEXT
        // saved again shows the same flag); that belongs to the DWG writer's MTEXT, not to markup.
        const unsigned mtextAC1032 = dwgVersions[i / 2] == OdDb::vAC32 ? 64u : 0u;
        EXPECT_EQ(markup.error & ~plain.error & ~mtextAC1032, 0u) << "error flags " << markup.error;
        for (const char* kind : {"DIMENSION_ALIGNED", "HATCH", "MTEXT", "POLYLINE_2D", "3DSOLID"}) {
            auto found = markup.entities.find(kind);
            EXPECT_EQ(found == markup.entities.end() ? 0 : found->second, 1) << kind;
        }
    }
}

}  // namespace
