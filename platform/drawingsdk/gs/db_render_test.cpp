#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_modeler_geometry.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "platform/drawingsdk/rx/rx_variant.h"
#include "testing/samples.h"

namespace {

using dbtest::Services;

// A red line on layer L1 across x 0..1000 at y 50; with paper space current, a sheet showing
// paper 0..200 x 0..100 whose only floating viewport (paper 80..120 x 30..70) shows model
// space around (50, 50).
std::string drawing(bool paperSpace) {
    std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$TILEMODE\n70\n";
    dxf += paperSpace ? "0\n" : "1\n";
    dxf +=
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n8\nL1\n62\n1\n10\n0.0\n20\n50.0\n30\n0.0\n11\n1000.0\n21\n50.0\n31\n0.0\n";
    if (paperSpace) {
        dxf +=
            "0\nVIEWPORT\n8\n0\n67\n1\n10\n100.0\n20\n50.0\n30\n0.0\n40\n200.0\n41\n100.0\n68\n1\n69\n1\n12\n100.0\n"
            "22\n50.0\n45\n100.0\n";
        dxf +=
            "0\nVIEWPORT\n8\n0\n67\n1\n10\n100.0\n20\n50.0\n30\n0.0\n40\n40.0\n41\n40.0\n68\n2\n69\n2\n12\n50.0\n22\n"
            "50.0\n45\n40.0\n";
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

struct Picture {
    OdGsLayoutHelperPtr layout;
    OdSmartPtr<OdGiContextForDbDatabase> context;
    OdGiRasterImagePtr render() {
        layout->update();
        return OdGiRasterImage::cast(layout->properties()->getAt(L"RasterImage").get());
    }
};

// A plot shows a sheet without its paper (see paper_sheet_test.cpp for the paper).
Picture setUp(OdDbDatabase* db, int width, int height, bool zoomExtents, bool plot = false) {
    Picture p;
    p.context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    p.context->setDatabase(db);
    p.context->setPlotGeneration(plot);
    OdGsDevicePtr device = odgsCreateBitmapDevice();
    device->setBackgroundColor(ODRGB(255, 255, 255));
    device->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
    p.layout = OdDbGsManager::setupActiveLayoutViews(device, p.context);
    p.layout->onSize(OdGsDCRect(0, width, height, 0));
    if (zoomExtents) OdAbstractViewPEPtr(p.layout->viewAt(0))->zoomExtents(p.layout->viewAt(0), nullptr, 1.0);
    return p;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(DbRender, LayerOffLeavesTheBackgroundUntilSwitchedOn) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, drawing(false));
    // the line goes on a layer of its own
    OdSmartPtr<OdDbLayerTable> layers = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite).get());
    OdSmartPtr<OdDbLayerTableRecord> l1 = OdDbLayerTableRecord::createObject();
    l1->setName(L"L2");
    const OdDbObjectId l1Id = layers->add(l1);
    OdSmartPtr<OdDbBlockTableRecord> model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model && !model->entityIds().empty());
    OdSmartPtr<OdDbEntity> line = OdDbEntity::cast(model->entityIds().front().openObject(OdDb::kForWrite).get());
    line->setLayer(l1Id);

    Picture picture = setUp(db, 200, 100, true);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(100, 50) & 0xFF0000, 0xFF0000u);
    l1->setIsOff(true);
    picture.layout->invalidate();
    image = picture.render();
    for (unsigned x = 0; x < 200; x += 7) EXPECT_EQ(image->pixel(x, 50), kWhite) << x;
    l1->setIsOff(false);
    picture.layout->invalidate();
    EXPECT_NE(picture.render()->pixel(100, 50), kWhite);
}

TEST(DbRender, AnInvalidationKeepsTheListsUntilTheDrawingChangesThenShowsEveryChange) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, drawing(false));
    Picture picture = setUp(db, 200, 100, true);
    const OdGsView::Content shown = picture.layout->viewAt(0)->contents().front();
    const auto listNow = [&] { return shown.model->displayList(shown.drawable.get(), 0, picture.layout->viewAt(0)); };
    // the ink nearest a row, as 'r', 'g' or 'b', or ' ' for none (lines lie between two rows)
    const auto inkAt = [&](int x, int y) {
        const auto image = picture.render();
        char ink = ' ';
        int strongest = 60;
        for (int row = y - 2; row <= y + 2; ++row) {
            const std::uint32_t rgb = image->pixel(x, row);
            const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
            const int lead = std::max({r, g, b});
            if (lead - std::min({r, g, b}) <= strongest) continue;
            strongest = lead - std::min({r, g, b});
            ink = lead == r ? 'r' : lead == g ? 'g' : 'b';
        }
        return ink;
    };
    ASSERT_EQ(inkAt(100, 50), 'r');

    // a new size, camera or background invalidates the device without changing the drawing
    const auto drawn = listNow();
    picture.layout->invalidate();
    EXPECT_EQ(inkAt(100, 50), 'r');
    EXPECT_EQ(listNow(), drawn) << "the unchanged drawing was drawn again";

    // each kind of change shows after the next invalidation: a changed, an added and an
    // erased entity, and a step undone and redone
    OdSmartPtr<OdDbBlockTableRecord> model =
        OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    OdSmartPtr<OdDbEntity> line = OdDbEntity::cast(model->entityIds().front().openObject(OdDb::kForWrite).get());
    db->blockUndoRecording(true);
    line->setColorIndex(3);
    db->blockUndoRecording(false);
    OdSmartPtr<OdDbLine> added = OdDbLine::createObject();
    added->setStartPoint({0, -50, 0});  // 10 pixels below the first line
    added->setEndPoint({1000, -50, 0});
    const struct {
        const char* change;
        std::function<void()> make;
        char atLine, atAdded;
    } steps[] = {
        {"colour set", [] {}, 'g', ' '},
        {"undone", [&] { db->undo(); }, 'r', ' '},
        {"redone", [&] { db->redo(); }, 'g', ' '},
        {"added",
         [&] {
             model->appendOdDbEntity(added.get());
             added->setColorIndex(5);
         },
         'g', 'b'},
        {"erased", [&] { added->erase(); }, 'g', ' '},
    };
    for (const auto& step : steps) {
        step.make();
        picture.layout->invalidate();
        EXPECT_EQ(inkAt(100, 50), step.atLine) << step.change;
        EXPECT_EQ(inkAt(100, 60), step.atAdded) << step.change;
    }
}

TEST(DbRender, GradientRunsAlongItsOwnAngleNotThePatternAngle) {
    // A square from red (its colour) to blue turned a quarter (group 460, radians) while the pattern angle
    // (group 52) says nothing: the colour changes from bottom to top, not from left to right.
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$"
        "ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nHATCH\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbHatch"
        "\n10\n0.0\n20\n0.0\n30\n0.0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n"
        "92\n2\n72\n0\n73\n1\n93\n4\n10\n0.0\n20\n0.0\n10\n100.0\n20\n0.0\n10\n100.0\n20\n100.0\n10\n0.0\n20\n100.0\n"
        "97\n0\n75\n0\n76\n1\n52\n0.0\n98\n0\n450\n1\n451\n0\n452\n0\n453\n2\n460\n1.5707963267948966\n461\n0.0\n"
        "463\n0.0\n421\n16711680\n463\n1.0\n421\n255\n470\nLINEAR\n0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    Picture picture = setUp(db, 100, 100, true);
    auto image = picture.render();
    ASSERT_TRUE(image);
    const auto red = [&](unsigned x, unsigned y) { return int((image->pixel(x, y) >> 16) & 0xFF); };
    EXPECT_GT(red(50, 90) - red(50, 10), 100) << "bottom red, top blue";
    EXPECT_LT(std::abs(red(10, 50) - red(90, 50)), 30) << "no change from left to right";
}

TEST(DbRender, PaperSpaceViewportClipsModelSpace) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, drawing(true));
    Picture picture = setUp(db, 400, 200, false);
    ASSERT_EQ(picture.layout->numViews(), 2);  // the sheet and one floating viewport
    // the sheet shows paper 0..200 x 0..100: one paper unit is two pixels, y flipped
    auto image = picture.render();
    const unsigned row = 100;                   // paper y 50, where the model line passes
    EXPECT_NE(image->pixel(200, row), kWhite);  // paper x 100: inside the viewport
    EXPECT_EQ(image->pixel(100, row), kWhite);  // paper x 50: the line stops at the viewport
    EXPECT_EQ(image->pixel(300, row), kWhite);  // paper x 150: beyond it on the other side
    EXPECT_EQ(image->pixel(200, 20), kWhite);   // above the viewport
}

// A floating viewport's view follows the sheet at once: asked for right after the sheet is
// zoomed or panned (before any paint), it maps model points where the sheet now shows them.
TEST(DbRender, FloatingViewportFollowsTheSheetBeforeThePaint) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, drawing(true));
    Picture picture = setUp(db, 400, 200, false);
    ASSERT_EQ(picture.layout->numViews(), 2);
    OdGsView* sheet = picture.layout->viewAt(0);
    OdGsClientViewInfo info;
    picture.layout->viewAt(1)->clientViewInfo(info);
    const OdDbObjectId floating = info.viewportObjectId;
    // model (60, 50) lies on paper (110, 50): device (220, 100) before the zoom, (240, 100)
    // once the sheet is twice as large about its centre, (260, 100) after a pan of 5 paper units
    struct Step {
        std::function<void()> move;
        double x;
    };
    const Step steps[] = {{[] {}, 220}, {[&] { sheet->zoom(2); }, 240}, {[&] { sheet->dolly(-5, 0, 0); }, 260}};
    for (const Step& step : steps) {
        step.move();
        OdGsView* view = picture.layout->viewOf(floating);
        ASSERT_TRUE(view);
        const OdGePoint3d d = view->worldToDeviceMatrix() * OdGePoint3d(60, 50, 0);
        EXPECT_NEAR(d.x, step.x, 0.5);
        EXPECT_NEAR(d.y, 100, 0.5);
    }
}

// Model-space drawing with the given tables and entities (DXF text of each section's body).
std::string modelDrawing(const std::string& tables, const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + tables +
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Whether the colour channel at the shift (16 red, 8 green, 0 blue) clearly leads the others.
bool dominant(std::uint32_t rgb, int shift) {
    const int lead = int((rgb >> shift) & 0xFF);
    for (int other : {16, 8, 0})
        if (other != shift && lead < int((rgb >> other) & 0xFF) + 60) return false;
    return true;
}

// Pixels that are neither background nor in the margin of the given device rectangle.
int inkIn(const OdGiRasterImagePtr& image, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    int ink = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) ink += image->pixel(x, y) != kWhite;
    return ink;
}

TEST(DbRender, EveryTiledViewportShowsItsOwnRegion) {
    // left tile: model 0..100 around (50, 50); right tile: model 1000..1100 around (1050, 50)
    const std::string tables =
        "0\nTABLE\n2\nVPORT\n70\n2\n"
        "0\nVPORT\n2\n*Active\n70\n0\n10\n0.0\n20\n0.0\n11\n0.5\n21\n1.0\n12\n50.0\n22\n50.0\n40\n100.0\n41\n1.0\n"
        "0\nVPORT\n2\n*Active\n70\n0\n10\n0.5\n20\n0.0\n11\n1.0\n21\n1.0\n12\n1050.0\n22\n50.0\n40\n100.0\n41\n1.0\n"
        "0\nENDTAB\n";
    const std::string entities =
        "0\nCIRCLE\n8\n0\n62\n1\n10\n50.0\n20\n50.0\n30\n0.0\n40\n30.0\n"
        "0\nLINE\n8\n0\n62\n3\n10\n1000.0\n20\n50.0\n30\n0.0\n11\n1100.0\n21\n50.0\n31\n0.0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(tables, entities));
    Picture picture = setUp(db, 200, 100, false);
    ASSERT_EQ(picture.layout->numViews(), 2);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_TRUE(dominant(image->pixel(20, 50), 16));  // red: the circle's left side, x 20
    EXPECT_TRUE(dominant(image->pixel(150, 50), 8));  // green: the line in the right tile
    EXPECT_EQ(inkIn(image, 105, 5, 195, 45), 0);      // the circle does not show on the right
    EXPECT_EQ(inkIn(image, 5, 45, 15, 55), 0);        // nor the line on the left
}

// Tables where model space shows x 0..200, y 0..100 at one unit per pixel of a 200 x 100
// picture, with a dimension style "D" drawing lines red, extension lines green, texts blue.
std::string onePixelPerUnitTables() {
    return "0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*Active\n70\n0\n12\n100.0\n22\n50.0\n40\n100.0\n41\n2."
           "0\n0\nENDTAB\n"
           "0\nTABLE\n2\nDIMSTYLE\n70\n1\n0\nDIMSTYLE\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n2\nD\n"
           "70\n0\n3\n<> mm\n41\n12.0\n42\n2.0\n44\n3.0\n140\n10.0\n78\n8\n176\n1\n177\n3\n178\n5\n271\n1\n0\nENDTAB\n";
}

// Pixel (x, y) of a picture whose model y runs up from its bottom row.
std::uint32_t modelPixel(const OdGiRasterImagePtr& image, int x, int y) {
    return image->pixel(unsigned(x), unsigned(int(image->pixelHeight()) - 1 - y));
}

// Pixels of a colour family (by leading channel) inside and outside a model-space box.
std::pair<int, int> colouredInAndOut(const OdGiRasterImagePtr& image, int shift, int x0, int y0, int x1, int y1) {
    int in = 0, out = 0;
    for (int y = 0; y < int(image->pixelHeight()); ++y)
        for (int x = 0; x < int(image->pixelWidth()); ++x)
            if (dominant(modelPixel(image, x, y), shift)) ++(x >= x0 && x <= x1 && y >= y0 && y <= y1 ? in : out);
    return {in, out};
}

TEST(DbRender, LinearDimensionWithoutBlockDrawsFromItsData) {
    const std::string entities =
        "0\nDIMENSION\n8\n0\n100\nAcDbEntity\n100\nAcDbDimension\n3\nD\n10\n180.0\n20\n60.0\n30\n0.0\n"
        "11\n100.0\n21\n75.0\n31\n0.0\n70\n0\n100\nAcDbAlignedDimension\n13\n20.0\n23\n20.0\n33\n0.0\n"
        "14\n180.0\n24\n20.0\n34\n0.0\n100\nAcDbRotatedDimension\n50\n0.0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), entities));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_TRUE(dominant(modelPixel(image, 100, 60), 16) ||
                dominant(modelPixel(image, 100, 59), 16));   // dimension line
    EXPECT_TRUE(dominant(modelPixel(image, 30, 61), 16));    // the arrowhead at x 20 is wider than the line
    EXPECT_FALSE(dominant(modelPixel(image, 100, 61), 16));  // where only the line runs
    EXPECT_TRUE(dominant(modelPixel(image, 19, 40), 8) || dominant(modelPixel(image, 20, 40), 8));  // extension line
    EXPECT_EQ(inkIn(image, 0, 100 - 21, 200, 100 - 0), 0);  // it starts DIMEXO above the measured point
    // "160 mm": blue, around the text position only
    const auto [in, out] = colouredInAndOut(image, 0, 50, 65, 150, 85);
    EXPECT_GT(in, 30);
    EXPECT_EQ(out, 0);
}

// A box built in code shows its edges as the plan view sees them, wherever its transforms took it.
TEST(DbRender, BuiltBoxShowsItsEdgesWhereItsTransformsPutThem) {
    struct Case {
        const char* name;
        OdGeMatrix3d xform;
        std::vector<std::pair<int, int>> inked, clear;  // model pixels
    };
    const OdGeMatrix3d toCentre = OdGeMatrix3d::translation(OdGeVector3d(100, 50, 0));
    const Case cases[] = {
        // 100 x 60 in plan: a rectangle from (50, 20) to (150, 80), empty inside
        {"flat", toCentre, {{50, 50}, {150, 50}, {100, 20}, {100, 80}}, {{100, 50}, {70, 35}, {130, 65}}},
        // stood up about x: only its 100 long edges at y 50 show
        {"upright",
         toCentre * OdGeMatrix3d::rotation(std::acos(-1.0) / 2, OdGeVector3d::kXAxis),
         {{60, 50}, {100, 50}, {140, 50}},
         {{100, 20}, {100, 80}, {50, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services services;
        OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), ""));
        OdDb3dSolidPtr box = OdDb3dSolid::createObject();
        box->setDatabaseDefaults(db.get());
        box->setColorIndex(1);
        ASSERT_EQ(box->createBox(100, 60, 0.001), eOk);
        ASSERT_EQ(box->transformBy(c.xform), eOk);
        OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get())
            ->appendOdDbEntity(box.get());
        Picture picture = setUp(db, 200, 100, false);
        auto image = picture.render();
        ASSERT_TRUE(image);
        auto redNear = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dominant(modelPixel(image, x + dx, y + dy), 16)) return true;
            return false;
        };
        for (auto [x, y] : c.inked) EXPECT_TRUE(redNear(x, y)) << x << "," << y;
        for (auto [x, y] : c.clear) EXPECT_FALSE(redNear(x, y)) << x << "," << y;
    }
}

TEST(DbRender, EveryDimensionKindDrawsWithoutBlock) {
    const std::string head = "0\nDIMENSION\n8\n0\n100\nAcDbEntity\n100\nAcDbDimension\n3\nD\n";
    struct Case {
        const char* name;
        std::string body;
        int lineX, lineY;  // a point of the dimension's red geometry
    } cases[] = {
        {"aligned",
         "10\n40.0\n20\n80.0\n30\n0.0\n70\n1\n100\nAcDbAlignedDimension\n13\n20.0\n23\n20.0\n33\n0.0\n14\n80.0\n24\n20."
         "0\n34\n0.0\n",
         60, 80},
        {"radius",
         "10\n100.0\n20\n50.0\n30\n0.0\n70\n4\n100\nAcDbRadialDimension\n15\n140.0\n25\n50.0\n35\n0.0\n40\n0.0\n", 120,
         50},
        {"diameter",
         "10\n60.0\n20\n50.0\n30\n0.0\n70\n3\n100\nAcDbDiametricDimension\n15\n140.0\n25\n50.0\n35\n0.0\n40\n0.0\n",
         100, 50},
        {"angle of three points",
         "10\n150.0\n20\n50.0\n30\n0.0\n70\n5\n100\nAcDb3PointAngularDimension\n13\n100.0\n23\n10.0\n33\n0.0\n"
         "14\n100.0\n24\n90.0\n34\n0.0\n15\n100.0\n25\n50.0\n35\n0.0\n",
         135, 85},  // on the arc, clear of the text at its middle
        {"angle of two lines",
         "10\n100.0\n20\n90.0\n30\n0.0\n70\n2\n100\nAcDb2LineAngularDimension\n13\n10.0\n23\n10.0\n33\n0.0\n"
         "14\n190.0\n24\n10.0\n34\n0.0\n15\n100.0\n25\n10.0\n35\n0.0\n16\n150.0\n26\n60.0\n36\n0.0\n",
         170, 10},
    };
    Services services;
    for (const auto& c : cases) {
        OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), head + c.body));
        Picture picture = setUp(db, 200, 100, false);
        auto image = picture.render();
        ASSERT_TRUE(image) << c.name;
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) red = red || dominant(modelPixel(image, c.lineX + dx, c.lineY + dy), 16);
        EXPECT_TRUE(red) << c.name;
        EXPECT_GT(colouredInAndOut(image, 0, 0, 0, 200, 100).first, 20) << c.name;  // its text
    }
}

TEST(DbRender, DimensionWhoseBlockHasNoTextGetsItsMeasurementDrawn) {
    // the block holds the dimension line only, as some programs save it; the text ("60 mm",
    // blue) comes from the dimension's data, horizontal as the style's DIMTIH says
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + onePixelPerUnitTables() +
        "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0.0\n20\n0.0\n30\n0.0\n"
        "0\nLINE\n8\n0\n62\n1\n10\n20.0\n20\n20.0\n30\n0.0\n11\n80.0\n21\n80.0\n31\n0.0\n0\nENDBLK\n"
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nDIMENSION\n8\n0\n100\nAcDbEntity\n100\nAcDbDimension\n2\n*D1\n3\nD\n10\n80.0\n20\n80.0\n30\n0.0\n"
        "11\n130.0\n21\n50.0\n31\n0.0\n70\n33\n1\n\n100\nAcDbAlignedDimension\n13\n20.0\n23\n20.0\n33\n0.0\n"
        "14\n80.0\n24\n80.0\n34\n0.0\n0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_TRUE(dominant(modelPixel(image, 50, 50), 16));  // the block's line
    const auto [in, out] = colouredInAndOut(image, 0, 95, 42, 170, 58);
    EXPECT_GT(in, 30);
    EXPECT_EQ(out, 0);  // one horizontal row of text, nothing along the slanted line
    EXPECT_EQ(colouredInAndOut(image, 16, 0, 0, 200, 100).second, 0);  // and no second dimension line
}

TEST(DbRender, ConstructionLinesAloneAreShownAroundTheirBasePoints) {
    // a ray up from (100, 50) and a horizontal construction line through it, nothing else
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nRAY\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbRay\n10\n100.0\n20\n50.0\n30\n0.0\n11\n0.0\n21\n1.0\n31\n0.0\n"
        "0\nXLINE\n100\nAcDbEntity\n8\n0\n62\n3\n100\nAcDbXline\n10\n100.0\n20\n50.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0."
        "0\n0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    Picture picture = setUp(db, 100, 100, true);
    auto image = picture.render();
    ASSERT_TRUE(image);
    auto near = [&](unsigned x, unsigned y, int shift) {
        return dominant(image->pixel(x, y), shift) || dominant(image->pixel(x - 1, y), shift) ||
               dominant(image->pixel(x, y - 1), shift);
    };
    EXPECT_TRUE(near(50, 20, 16));   // the ray, above its base point
    EXPECT_FALSE(near(50, 80, 16));  // and not below it
    EXPECT_TRUE(near(10, 50, 8));    // the construction line runs both ways
    EXPECT_TRUE(near(90, 50, 8));
}

TEST(DbRender, AttributeDefinitionOnItsOwnShowsItsTagNotItsDefault) {
    // tag "T", default "WWWWWWWW", 20 units high from (10, 40): the tag ends well before x 60
    const std::string entities =
        "0\nATTDEF\n100\nAcDbEntity\n8\n0\n62\n5\n100\nAcDbText\n10\n10.0\n20\n40.0\n30\n0.0\n40\n20.0\n"
        "1\nWWWWWWWW\n100\nAcDbAttributeDefinition\n3\nPrompt\n2\nT\n70\n0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), entities));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    const auto [in, out] = colouredInAndOut(image, 0, 5, 35, 40, 65);
    EXPECT_GT(in, 20);
    EXPECT_EQ(out, 0);
}

TEST(DbRender, HeavyLineweightIsAFewPixelsOnScreenAndItsTrueWidthInPlots) {
    // a horizontal red line of 2.11 mm at y 50; a plot at 96 dpi makes that 8 pixels
    const std::string entities =
        "0\nLINE\n100\nAcDbEntity\n8\n0\n62\n1\n370\n211\n100\nAcDbLine\n10\n20.0\n20\n50.0\n30\n0.0\n"
        "11\n180.0\n21\n50.0\n31\n0.0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), entities));
    Picture picture = setUp(db, 200, 100, false);
    picture.layout->setLineweightDisplay(true);
    auto thickness = [&] {
        auto image = picture.render();
        int rows = 0;
        for (int y = 0; y < 100; ++y) rows += dominant(modelPixel(image, 100, y), 16);
        return rows;
    };
    const int screen = thickness();
    EXPECT_GE(screen, 3);
    EXPECT_LE(screen, 5);
    picture.context->setPlotGeneration(true);
    picture.layout->invalidate();
    EXPECT_GE(thickness(), 7);
}

TEST(DbRender, ImageWhoseFileIsMissingShowsOnlyTheFrameTheDrawingAsksFor) {
    // a red image of 160 x 60 units from (20, 20) whose file is not there
    auto drawingWithFrames = [](const char* frameSetting) {
        std::string objects = "0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n3\nACAD_IMAGE_VARS\n350\nD\n";
        if (frameSetting)
            objects += std::string("0\nRASTERVARIABLES\n5\nD\n330\nC\n100\nAcDbRasterVariables\n90\n0\n70\n") +
                       frameSetting + "\n71\n1\n72\n5\n";
        objects +=
            "0\nIMAGEDEF\n5\nE\n330\nC\n100\nAcDbRasterImageDef\n90\n0\n1\n/nonexistent/missing.png\n10\n100.0\n"
            "20\n50.0\n11\n1.0\n21\n1.0\n280\n1\n281\n0\n";
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" +
               onePixelPerUnitTables() +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nIMAGE\n5\nF\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbRasterImage"
               "\n"
               "90\n0\n10\n20.0\n20\n20.0\n30\n0.0\n11\n1.6\n21\n0.0\n31\n0.0\n12\n0.0\n22\n1.2\n32\n0.0\n13\n100.0\n"
               "23\n50.0\n340\nE\n70\n1\n280\n0\n281\n50\n282\n50\n283\n0\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n" +
               objects + "0\nENDSEC\n0\nEOF\n";
    };
    Services services;
    const struct {
        const char* setting;
        bool frame;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"2", true}};
    for (const auto& c : cases) {
        OdDbDatabasePtr db = dbtest::ReadDxfText(services, drawingWithFrames(c.setting));
        Picture picture = setUp(db, 200, 100, false);
        auto image = picture.render();
        ASSERT_TRUE(image);
        EXPECT_EQ(colouredInAndOut(image, 16, 0, 0, 200, 100).first > 100, c.frame)
            << (c.setting ? c.setting : "no setting");
        EXPECT_EQ(inkIn(image, 30, 30, 170, 70), 0) << "nothing inside the frame";
    }
}

TEST(DbRender, WipeoutAsDrawingsWriteItMasksWhatIsDrawnBeforeIt) {
    // a red line along y 50, then a wipeout over 50..150 x 30..70 whose groups follow the
    // wipeout's own subclass marker only, as drawings write them
    const std::string entities =
        "0\nLINE\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbLine\n10\n0.0\n20\n50.0\n30\n0.0\n11\n200.0\n21\n50.0\n31\n0."
        "0\n0\nWIPEOUT\n100\nAcDbEntity\n8\n0\n100\nAcDbWipeout\n90\n0\n10\n50.0\n20\n30.0\n30\n0.0\n11\n100.0\n21\n0."
        "0\n"
        "31\n0.0\n12\n0.0\n22\n40.0\n32\n0.0\n13\n1.0\n23\n1."
        "0\n340\n0\n70\n7\n280\n1\n281\n50\n282\n50\n283\n0\n71\n1\n"
        "91\n2\n14\n-0.5\n24\n0.5\n14\n0.5\n24\n-0.5\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), entities));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_TRUE(dominant(modelPixel(image, 20, 50), 16) || dominant(modelPixel(image, 20, 49), 16));
    EXPECT_TRUE(dominant(modelPixel(image, 180, 50), 16) || dominant(modelPixel(image, 180, 49), 16));
    EXPECT_EQ(colouredInAndOut(image, 16, 55, 0, 145, 100).first, 0);  // masked
}

TEST(DbRender, DrawOrderTableSendsAWipeoutBehindTheLineItWouldMask) {
    // as above, but model space's draw order table gives the wipeout (handle 101) a place
    // before the line (handle 100): the line shows across it
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + onePixelPerUnitTables() +
        "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n70\n1\n0\nBLOCK_RECORD\n5\n1F\n102\n{ACAD_XDICTIONARY\n360\nA0\n102\n}\n"
        "100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n5\n100\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbLine\n10\n0.0\n20\n50.0\n30\n0.0\n11\n200.0\n21\n50."
        "0\n31\n0.0\n0\nWIPEOUT\n5\n101\n100\nAcDbEntity\n8\n0\n100\nAcDbWipeout\n90\n0\n10\n50.0\n20\n30.0\n30\n0.0\n"
        "11\n100.0\n21\n0.0\n31\n0.0\n12\n0.0\n22\n40.0\n32\n0.0\n13\n1.0\n23\n1.0\n340\n0\n70\n7\n280\n1\n281\n50\n"
        "282\n50\n283\n0\n71\n1\n91\n2\n14\n-0.5\n24\n0.5\n14\n0.5\n24\n-0.5\n0\nENDSEC\n"
        "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n"
        "0\nDICTIONARY\n5\nA0\n330\n1F\n100\nAcDbDictionary\n3\nACAD_SORTENTS\n350\nA1\n"
        "0\nSORTENTSTABLE\n5\nA1\n330\nA0\n100\nAcDbSortentsTable\n330\n1F\n331\n101\n5\n50\n0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_TRUE(dominant(modelPixel(image, 100, 50), 16) || dominant(modelPixel(image, 100, 49), 16));
}

TEST(DbRender, MultilineDrawsItsStyleElementsFillAndCaps) {
    // a style of two red elements 10 either side, filled green, with square caps at both ends;
    // the multiline runs from (20, 50) to (180, 50)
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" + onePixelPerUnitTables() +
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nMLINE\n5\n100\n100\nAcDbEntity\n8\n0\n100\nAcDbMline\n2\nS\n340\nE\n"
        "40\n1.0\n70\n1\n71\n1\n72\n2\n73\n2\n10\n20.0\n20\n50.0\n30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n"
        "11\n20.0\n21\n50.0\n31\n0.0\n12\n1.0\n22\n0.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.0\n"
        "74\n2\n41\n10.0\n41\n0.0\n75\n0\n74\n2\n41\n-10.0\n41\n0.0\n75\n0\n"
        "11\n180.0\n21\n50.0\n31\n0.0\n12\n1.0\n22\n0.0\n32\n0.0\n13\n0.0\n23\n1.0\n33\n0.0\n"
        "74\n2\n41\n10.0\n41\n0.0\n75\n0\n74\n2\n41\n-10.0\n41\n0.0\n75\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n3\nACAD_MLINESTYLE\n350\nD\n"
        "0\nDICTIONARY\n5\nD\n330\nC\n100\nAcDbDictionary\n3\nS\n350\nE\n"
        "0\nMLINESTYLE\n5\nE\n330\nD\n100\nAcDbMlineStyle\n2\nS\n70\n273\n3\n\n62\n3\n51\n90.0\n52\n90.0\n71\n2\n"
        "49\n10.0\n62\n1\n6\nBYLAYER\n49\n-10.0\n62\n1\n6\nBYLAYER\n0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    auto redNear = [&](int x, int y) {
        return dominant(modelPixel(image, x, y), 16) || dominant(modelPixel(image, x, y - 1), 16) ||
               dominant(modelPixel(image, x - 1, y), 16);
    };
    EXPECT_TRUE(redNear(100, 60));                         // upper element
    EXPECT_TRUE(redNear(100, 40));                         // lower element
    EXPECT_FALSE(redNear(100, 50));                        // no centre line
    EXPECT_TRUE(dominant(modelPixel(image, 100, 50), 8));  // the fill between them
    // the caps, in the multiline's own colour (black here) across the fill's edge
    auto capNear = [&](int x, int y) {
        for (int dx = -1; dx <= 0; ++dx)
            if (((modelPixel(image, x + dx, y) >> 8) & 0xFF) < 200) return true;
        return false;
    };
    EXPECT_TRUE(capNear(20, 50));
    EXPECT_TRUE(capNear(180, 50));
    EXPECT_EQ(inkIn(image, 0, 0, 200, 100 - 65), 0);  // nothing beyond the elements
}

TEST(DbRender, SplineLeaderCurvesThroughItsVertices) {
    // path type 1 through (20, 20), (100, 80), (180, 20): the straight path would cross (60, 50)
    const std::string entities =
        "0\nLEADER\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbLeader\n3\nD\n71\n0\n72\n1\n73\n3\n76\n3\n"
        "10\n20.0\n20\n20.0\n30\n0.0\n10\n100.0\n20\n80.0\n30\n0.0\n10\n180.0\n20\n20.0\n30\n0.0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), entities));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    int lowest = 100;  // where the path crosses x 60
    for (int y = 99; y >= 0; --y)
        if (dominant(modelPixel(image, 60, y), 16)) lowest = y;
    EXPECT_GT(lowest, 55);
    EXPECT_LT(lowest, 100);
    EXPECT_TRUE(dominant(modelPixel(image, 100, 79), 16) || dominant(modelPixel(image, 100, 80), 16));
}

TEST(DbRender, ToleranceDrawsItsRowsOfBoxedCellsAndSymbols) {
    // style F: text 10 high, gap 5 (rows 20 high), frames red, text blue; the first row's left
    // middle at (20, 60): position symbol | diameter 1 | A, then a second row with 10
    const std::string tables =
        "0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*Active\n70\n0\n12\n100.0\n22\n50.0\n40\n100.0\n41\n2.0\n"
        "0\nENDTAB\n0\nTABLE\n2\nDIMSTYLE\n70\n1\n0\nDIMSTYLE\n100\nAcDbSymbolTableRecord\n100\n"
        "AcDbDimStyleTableRecord\n2\nF\n70\n0\n140\n10.0\n147\n5.0\n176\n1\n178\n5\n0\nENDTAB\n";
    const std::string entities =
        "0\nTOLERANCE\n100\nAcDbEntity\n8\n0\n100\nAcDbFcf\n3\nF\n10\n20.0\n20\n60.0\n30\n0.0\n"
        "1\n{\\Fgdt;j}%%v{\\Fgdt;n}1%%vA%%v%%v^J10\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(tables, entities));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    auto near = [&](int x, int y, int shift) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dominant(modelPixel(image, x + dx, y + dy), shift)) return true;
        return false;
    };
    // where red (frame) runs start along a row or a column of the picture
    auto redRuns = [&](int x0, int y0, int dx, int dy, int steps) {
        std::vector<int> starts;
        bool inRun = false;
        for (int i = 0; i < steps; ++i) {
            const bool red = dominant(modelPixel(image, x0 + i * dx, y0 + i * dy), 16);
            if (red && !inRun) starts.push_back(i);
            inRun = red;
        }
        return starts;
    };
    // first row: its left side, two separators and its right side; the empty cells add none
    const std::vector<int> across = redRuns(10, 60, 1, 0, 150);
    ASSERT_EQ(across.size(), 4u);
    EXPECT_NEAR(across[0] + 10, 20, 1);
    EXPECT_NEAR(across[1] + 10, 40, 1);  // the symbol's cell is a row high and wide
    const int thirdCell = across[2] + 10, rightSide = across[3] + 10;
    EXPECT_GT(thirdCell, 55);  // room for the diameter symbol and "1"
    EXPECT_NEAR(rightSide - thirdCell, 20, 1);
    // second row: one cell, under the first row's left part
    const std::vector<int> second = redRuns(10, 35, 1, 0, 150);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[0] + 10, 20, 1);
    EXPECT_LT(second[1] + 10, thirdCell);
    // the rows' tops and bottoms: y 70, 50 (shared) and 30
    const std::vector<int> down = redRuns(30, 90, 0, -1, 80);
    ASSERT_EQ(down.size(), 3u);
    EXPECT_NEAR(90 - down[0], 70, 1);
    EXPECT_NEAR(90 - down[1], 50, 1);
    EXPECT_NEAR(90 - down[2], 30, 1);
    EXPECT_TRUE(near(30, 64, 0));  // the position symbol's cross, in the text colour
    EXPECT_TRUE(near(26, 60, 0));
    EXPECT_GT(colouredInAndOut(image, 0, thirdCell + 2, 53, rightSide - 2, 67).first, 10);  // the "A"
    const auto [redIn, redOut] = colouredInAndOut(image, 16, 18, 28, rightSide + 2, 72);
    EXPECT_GT(redIn, 150);
    EXPECT_EQ(redOut, 0);
    EXPECT_EQ(inkIn(image, unsigned(rightSide + 3), 0, 200, 100), 0);
}

// A graphics stream of records (type, then little-endian values) as hex for group 310.
std::string graphicsHex(const std::vector<std::pair<std::uint32_t, std::vector<double>>>& records) {
    std::string bytes;
    auto u32 = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    std::string body;
    std::swap(bytes, body);
    for (const auto& [type, values] : records) {
        u32(std::uint32_t(8 + values.size() * 8));
        u32(type);
        for (double v : values) bytes.append(reinterpret_cast<const char*>(&v), 8);
    }
    std::swap(bytes, body);
    u32(std::uint32_t(8 + body.size()));
    u32(std::uint32_t(records.size()));
    bytes += body;
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return std::to_string(bytes.size()) + "\n310\n" + hex;
}

TEST(DbRender, ProxyGraphicsAreDrawnAndDamagedStreamsAreSafe) {
    // a circle of radius 30 around (100, 50), red
    const std::string circle = graphicsHex({{2, {100, 50, 0, 30, 0, 0, 1}}});
    const std::string proxy = "0\nACAD_PROXY_ENTITY\n100\nAcDbEntity\n8\n0\n62\n1\n92\n" + circle +
                              "\n100\nAcDbProxyEntity\n90\n498\n91\n500\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), proxy));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    EXPECT_TRUE(dominant(modelPixel(image, 130, 50), 16) || dominant(modelPixel(image, 129, 50), 16));
    EXPECT_TRUE(dominant(modelPixel(image, 100, 80), 16) || dominant(modelPixel(image, 100, 79), 16));
    EXPECT_EQ(modelPixel(image, 100, 50), kWhite);
    // a helix, kept as a proxy without graphics, draws its spline (here a straight one)
    const std::string helix =
        "0\nHELIX\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbSpline\n70\n0\n71\n1\n72\n4\n73\n2\n74\n0\n"
        "40\n0.0\n40\n0.0\n40\n1.0\n40\n1.0\n10\n20.0\n20\n20.0\n30\n0.0\n10\n180.0\n20\n80.0\n30\n0.0\n"
        "100\nAcDbHelix\n90\n29\n91\n63\n10\n100.0\n20\n50.0\n30\n0.0\n40\n5.0\n41\n3.0\n";
    OdDbDatabasePtr helixDb = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), helix));
    auto helixImage = setUp(helixDb, 200, 100, false).render();
    EXPECT_TRUE(dominant(modelPixel(helixImage, 100, 50), 16) || dominant(modelPixel(helixImage, 100, 49), 16));
    // record sizes and counts that lie, truncated data, and huge counts draw nothing and never hang
    const std::string bad[] = {
        "16\n310\n10000000FFFFFFFF0000000002000000",                  // a record longer than the stream
        "24\n310\n18000000010000001000000006000000FFFFFF7F00000000",  // a polyline of 2^31 points
        "40\n310\n2800000001000000200000000900000001000000000000000000F03F000000000000F03F",  // cut shell
    };
    for (const auto& stream : bad) {
        OdDbDatabasePtr broken = dbtest::ReadDxfText(
            services, modelDrawing(onePixelPerUnitTables(), "0\nACAD_PROXY_ENTITY\n100\nAcDbEntity\n8\n0\n92\n" +
                                                                stream + "\n100\nAcDbProxyEntity\n90\n498\n"));
        Picture p = setUp(broken, 64, 48, true);
        EXPECT_TRUE(p.render()) << stream;
    }
}

// An arc through three points that stands upright on the plan, as surfaces' saved graphics hold
// them, is drawn where it lies: a stroke from its first point to its last, framed by zoom-extents
// like any other; it used to be drawn as a circle a hundred times its size.
TEST(DbRender, ProxyArcsThroughThreePointsOutOfThePlanKeepTheirPlace) {
    // from (100, 20) down to z -30 and back up at (100, 80), all but upright
    const std::string arc = graphicsHex({{5, {100, 20, 0, 100.5, 50, -30, 100, 80, 0, 0}}});
    const std::string proxy = "0\nACAD_PROXY_ENTITY\n100\nAcDbEntity\n8\n0\n62\n1\n92\n" + arc +
                              "\n100\nAcDbProxyEntity\n90\n498\n91\n500\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), proxy));
    auto image = setUp(db, 200, 100, true).render();
    ASSERT_TRUE(image);
    // framed on its 60 units of height, the stroke runs through the middle of the picture
    const auto [redIn, redOut] = colouredInAndOut(image, 16, 95, 0, 106, 99);
    EXPECT_GT(redIn, 80);
    EXPECT_EQ(redOut, 0);

    // Seen from aside, a flat arc of 60 units whose centre lies 1000 units away is framed by the
    // arc alone, not by its centre.
    const std::string sideView = "0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*Active\n70\n0\n12\n0.0\n22\n0.0\n"
                                 "16\n1.0\n26\n-1.0\n36\n1.0\n40\n100.0\n41\n2.0\n0\nENDTAB\n";
    const std::string flatArc = graphicsHex({{4, {0, -1000, 0, 1000, 0, 0, 1, 0, 1, 0, 0.06, 0}}});
    OdDbDatabasePtr side = dbtest::ReadDxfText(
        services, modelDrawing(sideView, "0\nACAD_PROXY_ENTITY\n100\nAcDbEntity\n8\n0\n62\n1\n92\n" + flatArc +
                                             "\n100\nAcDbProxyEntity\n90\n498\n91\n500\n"));
    auto sideImage = setUp(side, 200, 100, true).render();
    ASSERT_TRUE(sideImage);
    int left = 200, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (dominant(modelPixel(sideImage, x, y), 16)) left = std::min(left, x), right = std::max(right, x);
    EXPECT_GT(right - left, 100);
}

// A PDF underlay whose file is missing shows the frame of its clip boundary, placed by its scale,
// rotation and insertion point; one shown whole, or switched off, shows nothing.
TEST(DbRender, PdfUnderlayWithoutItsFileDrawsTheFrameOfItsClipBoundary) {
    // corners (0, 0) and (40, 20), twice the size, turned a right angle, at (120, 10): the
    // frame runs over x 80..120, y 10..90
    auto underlay = [](int flags) {
        return "0\nPDFUNDERLAY\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbUnderlayReference\n10\n120.0\n20\n10.0\n"
               "30\n0.0\n41\n2.0\n42\n2.0\n43\n2.0\n50\n90.0\n280\n" +
               std::to_string(flags) + "\n281\n100\n282\n0\n11\n0.0\n21\n0.0\n11\n40.0\n21\n20.0\n";
    };
    struct Case {
        int flags;
        bool framed;
    };
    for (const Case c : {Case{3, true}, Case{2, false}, Case{1, false}}) {
        SCOPED_TRACE(c.flags);
        Services services;
        OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), underlay(c.flags)));
        auto image = setUp(db, 200, 100, false).render();
        ASSERT_TRUE(image);
        auto red = [&](int x, int y) {
            return dominant(modelPixel(image, x, y), 16) || dominant(modelPixel(image, x, y - 1), 16) ||
                   dominant(modelPixel(image, x - 1, y), 16);
        };
        for (const auto& [x, y] : {std::pair{100, 10}, {120, 50}, {100, 90}, {80, 50}}) EXPECT_EQ(red(x, y), c.framed);
        const auto [in, out] = colouredInAndOut(image, 16, 78, 8, 122, 92);
        EXPECT_EQ(in > 100, c.framed);
        EXPECT_EQ(out, 0);
        EXPECT_EQ(modelPixel(image, 100, 50), kWhite);
    }
}

// A section plane shows its section line and its back line, unfilled between them.
TEST(DbRender, SectionDrawsItsSectionLineAndBackLine) {
    const std::string section =
        "0\nSECTIONOBJECT\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbSection\n90\n2\n91\n0\n1\nS\n10\n0.0\n20\n0.0\n"
        "30\n1.0\n40\n5.0\n41\n5.0\n70\n70\n62\n9\n92\n2\n11\n20.0\n21\n20.0\n31\n0.0\n11\n180.0\n21\n20.0\n"
        "31\n0.0\n93\n2\n12\n20.0\n22\n80.0\n32\n0.0\n12\n180.0\n22\n80.0\n32\n0.0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), section));
    auto image = setUp(db, 200, 100, false).render();
    ASSERT_TRUE(image);
    auto red = [&](int x, int y) {
        return dominant(modelPixel(image, x, y), 16) || dominant(modelPixel(image, x, y - 1), 16) ||
               dominant(modelPixel(image, x, y + 1), 16);
    };
    for (const int x : {30, 100, 170}) {
        EXPECT_TRUE(red(x, 20)) << x;
        EXPECT_TRUE(red(x, 80)) << x;
    }
    EXPECT_EQ(modelPixel(image, 100, 50), kWhite);
    EXPECT_EQ(colouredInAndOut(image, 16, 18, 17, 182, 83).second, 0);
}

TEST(DbRender, MultileaderDrawsItsLeaderArrowLandingAndText) {
    // a leader from (30, 20) to (120, 55), a landing to (128, 55), "NOTE" in blue at (130, 60)
    const std::string mleader =
        "0\nMULTILEADER\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n40\n1.0\n"
        "10\n120.0\n20\n55.0\n30\n0.0\n41\n8.0\n140\n6.0\n145\n2.0\n290\n1\n304\nNOTE\n11\n0.0\n21\n0.0\n31\n1.0\n"
        "12\n130.0\n22\n60.0\n32\n0.0\n13\n1.0\n23\n0.0\n33\n0.0\n42\n0.0\n43\n0.0\n90\n-1023410171\n171\n1\n296\n0\n"
        "302\nLEADER{\n290\n1\n291\n1\n10\n120.0\n20\n55.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n90\n0\n40\n8.0\n"
        "304\nLEADER_LINE{\n10\n30.0\n20\n20.0\n30\n0.0\n91\n0\n305\n}\n303\n}\n301\n}\n"
        "170\n1\n91\n-1056964608\n291\n1\n41\n8.0\n42\n6.0\n172\n2\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), mleader));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    bool line = false, landing = false;
    for (int dy = -1; dy <= 1; ++dy) {
        line = line || dominant(modelPixel(image, 75, 37 + dy), 16);
        landing = landing || dominant(modelPixel(image, 125, 55 + dy), 16);
    }
    EXPECT_TRUE(line);
    EXPECT_TRUE(landing);
    // the arrowhead at (30, 20) is wider than the line beside it
    const OdGeVector2d along = OdGeVector2d(90, 35).normal(), across = along.perpVector();
    const OdGePoint2d beside = OdGePoint2d(30, 20) + along * 5.5 + across * 0.8;
    EXPECT_TRUE(dominant(modelPixel(image, int(beside.x), int(beside.y)), 16));
    const auto [in, out] = colouredInAndOut(image, 0, 128, 48, 200, 62);
    EXPECT_GT(in, 20);
    EXPECT_EQ(out, 0);
}

TEST(DbRender, BlockThatInsertsItselfEndsAndShowsItsLine) {
    const std::string dxf =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nLOOP\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\nLOOP\n"
        "0\nLINE\n8\n0\n62\n1\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n0.0\n31\n0.0\n"
        "0\nINSERT\n8\n0\n2\nLOOP\n10\n0.0\n20\n10.0\n30\n0.0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nLOOP\n10\n0.0\n20\n0.0\n30\n0.0\n0\nENDSEC\n0\nEOF\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    Picture picture = setUp(db, 200, 100, true);
    auto image = picture.render();
    ASSERT_TRUE(image);
    int drawn = 0;
    for (unsigned y = 0; y < 100; ++y) drawn += image->pixel(100, y) != kWhite;
    EXPECT_GT(drawn, 0);
}

// Pixels that differ between two pictures of the same size.
int differingPixels(const OdGiRasterImagePtr& a, const OdGiRasterImagePtr& b) {
    int differ = 0;
    for (unsigned y = 0; y < a->pixelHeight(); ++y)
        for (unsigned x = 0; x < a->pixelWidth(); ++x) differ += a->pixel(x, y) != b->pixel(x, y);
    return differ;
}

// The drawing saved as DWG of the version and read back, pictured over its extents.
OdGiRasterImagePtr pictureSavedAs(Services& services, OdDbDatabase* db, OdDb::DwgVersion version) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), OdDb::kDwg, version);
    stream->rewind();
    OdDbDatabasePtr back = services.createDatabase(false);
    back->readFile(stream.get());
    return setUp(back, 400, 300, true).render();
}

OdDbDatabasePtr readSample(Services& services, const char* name) {
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("dxf") / name);
    return db;
}

// A table saved as DWG of any version, the AC1024+ form included, draws through the block it
// had and looks as read from its DXF file, whose texts leave their (standard) style unnamed.
TEST(DbRender, TableSavedAsDwgLooksTheSameInEveryVersion) {
    Services services;
    OdDbDatabasePtr db = readSample(services, "acad_table_with_blk_ref.dxf");
    const OdGiRasterImagePtr reference = setUp(db, 400, 300, true).render();
    ASSERT_TRUE(reference);
    ASSERT_GT(inkIn(reference, 0, 0, 400, 300), 1000);
    for (OdDb::DwgVersion version : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC24, OdDb::vAC27, OdDb::vAC32}) {
        SCOPED_TRACE(odDbVersionName(version));
        const OdGiRasterImagePtr saved = pictureSavedAs(services, db, version);
        ASSERT_TRUE(saved);
        EXPECT_EQ(differingPixels(reference, saved), 0);
    }
}

// Texts in static and dynamic columns keep their columns through DWG files on both sides of 2018,
// which hold them in an object embedded in the text from then on and in extended data before:
// laid out as one tall column they would look otherwise.
TEST(DbRender, ColumnTextsSavedAsDwgLookAsFromTheirDxf) {
    struct Case {
        const char* name;
        std::vector<OdDb::DwgVersion> versions;
    };
    const Case cases[] = {{"columns_R2018.dxf", {OdDb::vAC32, OdDb::vAC27, OdDb::vAC15}},
                          {"mtext_columns_R2018.dxf", {OdDb::vAC32, OdDb::vAC27, OdDb::vAC15}},
                          {"columns_R2007.dxf", {OdDb::vAC32}},
                          {"mtext_columns_R2007.dxf", {OdDb::vAC32}}};
    Services services;
    for (const Case& c : cases) {
        OdDbDatabasePtr db = readSample(services, c.name);
        const OdGiRasterImagePtr reference = setUp(db, 400, 300, true).render();
        ASSERT_TRUE(reference);
        ASSERT_GT(inkIn(reference, 0, 0, 400, 300), 500);
        for (OdDb::DwgVersion version : c.versions) {
            SCOPED_TRACE(std::string(c.name) + " " + odDbVersionName(version));
            const OdGiRasterImagePtr saved = pictureSavedAs(services, db, version);
            ASSERT_TRUE(saved);
            EXPECT_EQ(differingPixels(reference, saved), 0);
        }
    }
}

// A text in columns is boxed by its whole frame, as ezdxf sums it: all columns with their gutters,
// as tall as its defined height or its tallest column, so that zoom-extents shows every column.
TEST(DbRender, ColumnTextsAreBoxedByTheirWholeFrame) {
    Services services;
    OdDbDatabasePtr db = readSample(services, "mtext_columns_R2018.dxf");
    struct Frame {
        double left, width, height;
    };
    // Static columns 100 high, dynamic 50 high, dynamic with manual heights 20, 30 and the rest.
    const Frame frames[] = {{0, 62, 100}, {67, 62, 50}, {134, 62, 30}};
    int n = 0;
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        OdSmartPtr<OdDbEntity> entity = it->entity();
        auto text = OdDbMText::cast(entity.get());
        if (!text) continue;
        ASSERT_LT(n, 3);
        const Frame& f = frames[n++];
        OdGeExtents3d e;
        ASSERT_EQ(text->getGeomExtents(e), eOk);
        EXPECT_NEAR(e.minPoint().x, f.left, 1e-9);
        EXPECT_NEAR(e.maxPoint().x, f.left + f.width, 1e-9);
        EXPECT_NEAR(e.minPoint().y, -f.height, 1e-9);
        EXPECT_NEAR(e.maxPoint().y, 0, 1e-9);
    }
    EXPECT_EQ(n, 3);
}

// A multi-line text on a plane seen from below (extrusion -z) saved without a direction vector
// runs from its location along the world's x axis, where ezdxf places it, instead of landing
// mirrored on the other side of its location over its neighbours.
TEST(DbRender, TextSeenFromBelowWithoutDirectionRunsFromItsLocationAlongX) {
    const char* name = "mtext_extrusion_down_without_direction.dxf";
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/ezdxf_mtext_boxes.py",
        {velmora::testing::SamplesDir("dxf") / name});
    ASSERT_EQ(rows.size(), 1u);
    // the text stands at the centre of the drawing's symmetric frame; ezdxf boxes it right of there
    EXPECT_EQ(rows[0]["insert"], nlohmann::json::parse("[0.0, 0.0]"));
    EXPECT_NEAR(rows[0]["box"][0].get<double>(), 0.0, 1e-6);
    EXPECT_GT(rows[0]["box"][2].get<double>(), 200.0);

    Services services;
    const OdGiRasterImagePtr picture = setUp(readSample(services, name), 400, 200, true).render();
    ASSERT_TRUE(picture);
    EXPECT_GT(inkIn(picture, 201, 5, 395, 195), 200);
    EXPECT_EQ(inkIn(picture, 5, 5, 199, 195), 0);
}

// Texts hung from crosses at x 50, 150, 250 and 350 (y 50), one "L" per way of facing, each
// top-left aligned at the cross: multi-line texts with a direction, multi-line texts without one,
// single-line texts and attributes. A text's y axis is its plane's normal across its x axis, so
// on a plane seen from below (extrusion -z) running +x it rises upside down, running -x it hangs
// mirrored left of the cross. In every quadrant the L's stem stands against the cross's vertical
// line and its foot lies away from the horizontal one; ezdxf puts each text in the same quadrant.
TEST(DbRender, TextsOnPlanesSeenFromBelowLieMirroredWhereTheirPlanePutsThem) {
    const char* name = "texts_seen_from_below.dxf";
    enum Quadrant { kUpperLeft, kUpperRight, kLowerLeft, kLowerRight };
    struct Column {
        const char* kind;
        int x;
        std::vector<Quadrant> filled;
    };
    const Column columns[] = {
        {"MTEXT", 50, {kLowerRight, kUpperLeft, kUpperRight, kLowerLeft}},  // +z, +z turned, -z, -z running -x
        {"MTEXT", 150, {kLowerRight, kUpperRight}},                          // +z and -z without a direction
        {"TEXT", 250, {kLowerRight, kUpperLeft, kUpperRight, kLowerLeft}},
        {"ATTRIB", 350, {kLowerRight, kUpperLeft, kUpperRight, kLowerLeft}},
    };
    auto sides = [](Quadrant q) { return std::pair<int, int>{q == kUpperLeft || q == kLowerLeft ? -1 : 1,
                                                             q == kUpperLeft || q == kUpperRight ? 1 : -1}; };

    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/ezdxf_boxes.py",
        {velmora::testing::SamplesDir("dxf") / name});
    std::size_t row = 0;
    for (const Column& column : columns) {
        if (std::string(column.kind) == "ATTRIB") break;  // ezdxf boxes the reference as a whole
        for (Quadrant q : column.filled) {
            while (row < rows.size() && rows[row]["type"] != column.kind) ++row;
            ASSERT_LT(row, rows.size()) << column.x;
            const auto& box = rows[row++]["box"];
            const auto [sx, sy] = sides(q);
            EXPECT_NEAR((box[0].get<double>() + box[2].get<double>()) / 2, column.x + sx * 11.35, 1.0) << column.x;
            EXPECT_NEAR((box[1].get<double>() + box[3].get<double>()) / 2, 50 + sy * 20.0, 1.0) << column.x;
        }
    }

    Services services;
    const OdGiRasterImagePtr image = setUp(readSample(services, name), 400, 100, false).render();
    ASSERT_TRUE(image);
    for (const Column& column : columns)
        for (Quadrant q : {kUpperLeft, kUpperRight, kLowerLeft, kLowerRight}) {
            const auto [sx, sy] = sides(q);
            // black ink of the quadrant (the cross is grey), by distance from the cross's lines
            int ink = 0, minAcross = 1000, maxAcross = 0, minUp = 1000, maxUp = 0;
            double sumAcross = 0, sumUp = 0;
            for (int across = 2; across < 48; ++across)
                for (int up = 2; up < 48; ++up) {
                    const std::uint32_t p = modelPixel(image, column.x + sx * across, 50 + sy * up);
                    if (((p >> 16) & 0xFF) > 80 || ((p >> 8) & 0xFF) > 80 || (p & 0xFF) > 80) continue;
                    ++ink;
                    sumAcross += across;
                    sumUp += up;
                    minAcross = std::min(minAcross, across), maxAcross = std::max(maxAcross, across);
                    minUp = std::min(minUp, up), maxUp = std::max(maxUp, up);
                }
            const bool filled =
                std::find(column.filled.begin(), column.filled.end(), q) != column.filled.end();
            SCOPED_TRACE(std::string(column.kind) + " at x " + std::to_string(column.x) + ", quadrant " +
                         std::to_string(int(q)));
            if (!filled) {
                EXPECT_EQ(ink, 0);
                continue;
            }
            ASSERT_GT(ink, 40);
            EXPECT_LT(sumAcross / ink, (minAcross + maxAcross) / 2.0) << "the stem against the vertical line";
            EXPECT_GT(sumUp / ink, (minUp + maxUp) / 2.0) << "the foot away from the horizontal line";
        }
}

// Four red hatches a hundred units apart, each an outer square 0..90 with an island 15..75: the
// first three hold a further island 30..60 and are of the island styles normal, outer and ignore;
// the fourth, normal, has text boxes, one inside its island's hole and one in its fill.
TEST(DbRender, HatchIslandStylesAndTextBoxesChooseWhatIsFilled) {
    struct Probe {
        int x, y;
        bool filled;
        const char* what;
    };
    const Probe probes[] = {
        {7, 45, true, "normal: outer ring"},         {22, 45, false, "normal: island"},
        {45, 45, true, "normal: inner island"},      {107, 45, true, "outer: outer ring"},
        {122, 45, false, "outer: island"},           {145, 45, false, "outer: inner island"},
        {207, 45, true, "ignore: outer ring"},       {222, 45, true, "ignore: island"},
        {245, 45, true, "ignore: inner island"},     {307, 80, true, "text boxes: outer ring"},
        {307, 45, false, "text boxes: box in fill"}, {322, 30, false, "text boxes: hole"},
        {345, 45, false, "text boxes: box in hole"},
    };
    Services services;
    const OdGiRasterImagePtr image = setUp(readSample(services, "hatch_island_styles.dxf"), 400, 100, false).render();
    ASSERT_TRUE(image);
    for (const Probe& p : probes) EXPECT_EQ(dominant(modelPixel(image, p.x, p.y + 5), 16), p.filled) << p.what;
}

// A sheet with two viewports of one size side by side: the left one plain, the right one clipped
// by the ellipse inscribed in its rectangle. The left one's frame bounds the ink on the left; on
// the right only the ellipse shows, so the rectangle's corners there stay blank. Plotted: the
// ink is the sheet's content alone, without its paper.
TEST(DbRender, ViewportClippedByAnEntityShowsOnlyItsOutline) {
    Services services;
    const OdGiRasterImagePtr image =
        setUp(readSample(services, "viewport_clipped_by_ellipse.dxf"), 400, 200, true, true).render();
    ASSERT_TRUE(image);
    int left = 400, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (image->pixel(unsigned(x), unsigned(y)) != kWhite)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    ASSERT_LT(left, right);
    auto inkNear = [&](int x, int y) {
        return inkIn(image, unsigned(std::max(0, x - 3)), unsigned(std::max(0, y - 3)), unsigned(std::min(400, x + 4)),
                     unsigned(std::min(200, y + 4)));
    };
    EXPECT_GT(inkNear(left, top), 0);
    EXPECT_GT(inkNear(left, bottom), 0);
    EXPECT_EQ(inkNear(right, top), 0);
    EXPECT_EQ(inkNear(right, bottom), 0);
    EXPECT_GT(inkNear(right, (top + bottom) / 2), 0);  // the ellipse's end
}

// Zoom to extents of references turned and unevenly scaled, mirrored, and nested (turned and
// scaled at both levels) frames what they draw: as much blank on the left as on the right and
// above as below, the drawing reaching the picture's margin in one direction.
TEST(DbRender, ZoomExtentsOfTurnedReferencesFramesWhatTheyDraw) {
    Services services;
    const OdGiRasterImagePtr image = setUp(readSample(services, "turned_inserts.dxf"), 400, 300, true).render();
    ASSERT_TRUE(image);
    int left = 400, right = 400, top = 300, bottom = 300;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (image->pixel(unsigned(x), unsigned(y)) != kWhite)
                left = std::min(left, x), right = std::min(right, 399 - x), top = std::min(top, y),
                bottom = std::min(bottom, 299 - y);
    ASSERT_LT(left, 400);
    EXPECT_NEAR(left, right, 2);
    EXPECT_NEAR(top, bottom, 2);
    EXPECT_LE(std::min(left, top), 6);
}

// A text and a circle on a plane seen from below (extrusion -z) stand where their object
// coordinates lie in the world, mirrored in x as ezdxf places them: the text reads backwards
// from its insertion point, the stem of its "L" next to that point.
TEST(DbRender, EntitiesSeenFromBelowStandMirroredThroughTheirPlane) {
    const auto fixture = velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata";
    const auto rows =
        velmora::testing::EzdxfRows(fixture / "ezdxf_boxes.py", {fixture / "entities_seen_from_below.dxf"});
    ASSERT_EQ(rows.size(), 2u);
    const auto& text = rows[0]["box"];
    const auto& circle = rows[1]["box"];
    ASSERT_NEAR(text[2].get<double>(), 120.0, 1e-6);  // the insertion point at world x 120
    ASSERT_LT(text[0].get<double>(), 100.0);
    ASSERT_EQ(circle, nlohmann::json::parse("[30.0, 30.0, 70.0, 70.0]"));

    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, fixture / "entities_seen_from_below.dxf");
    Picture picture = setUp(db, 200, 100, false);
    const OdGiRasterImagePtr image = picture.render();
    ASSERT_TRUE(image);
    auto column = [&](int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += dominant(modelPixel(image, x, y), 0);
        return n;
    };
    // the stem at most a side bearing left of x 120, from the baseline (y 30) up; the foot alone
    // further left
    int stem = 0;
    for (int x = 108; x <= 121; ++x) stem = std::max(stem, column(x, 32, 65));
    EXPECT_GT(stem, 25);
    EXPECT_LT(column(int(text[0].get<double>()) + 4, 32, 65), 10);
    EXPECT_EQ(inkIn(image, 124, 0, 200, 100), 0) << "nothing right of the insertion point";
    // the circle through (30, 50) and (70, 50)
    for (int x : {30, 70})
        EXPECT_TRUE(dominant(modelPixel(image, x, 50), 16) ||
                    dominant(modelPixel(image, x + (x < 50 ? 1 : -1), 50), 16))
            << x;
}

// A text written top to bottom (flow direction 3) at (50, 90), top left attached: its first line,
// red, stacks its five letters downwards from there in a tall narrow column; its second line,
// blue, is the next column, as the columns of the sample drawings' own frames stand: right of the
// first, from the same top.
TEST(DbRender, TextWrittenTopToBottomStacksItsLettersInColumns) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(
        services, velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/mtext_top_to_bottom.dxf");
    const OdGiRasterImagePtr image = setUp(db, 300, 200, true).render();
    ASSERT_TRUE(image);
    struct Box {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    };
    auto inkOf = [&](int shift) {
        Box b;
        for (unsigned y = 0; y < 200; ++y)
            for (unsigned x = 0; x < 300; ++x)
                if (dominant(image->pixel(x, y), shift))
                    b.left = std::min(b.left, int(x)), b.right = std::max(b.right, int(x)),
                    b.top = std::min(b.top, int(y)), b.bottom = std::max(b.bottom, int(y));
        return b;
    };
    const Box first = inkOf(16), second = inkOf(0);
    ASSERT_GE(first.right, first.left);
    ASSERT_GE(second.right, second.left);
    const int firstHeight = first.bottom - first.top, firstWidth = first.right - first.left;
    const int secondHeight = second.bottom - second.top, secondWidth = second.right - second.left;
    EXPECT_GT(firstHeight, 4 * firstWidth) << "five letters stacked in a narrow column";
    EXPECT_GT(secondHeight, 2 * secondWidth) << "three letters stacked";
    EXPECT_GT(firstHeight, secondHeight * 4 / 3);
    EXPECT_GT(second.left, first.right) << "the second column right of the first";
    EXPECT_LT(second.left - first.right, 2 * firstWidth) << "the next column, not far beyond";
    EXPECT_NEAR(second.top, first.top, 4) << "both columns start at the top";
}

// A camera east of the origin looking west (screen x = world y, screen y = world z, the view's
// depth = world x) with front and back clipping planes 90 and 110 units away: only what lies
// between world x -10 and 10 is drawn. Each drawing holds lines that cross, lie before or lie
// behind that slab, directly and through two references of one block; the clipped picture must
// equal the picture of a drawing of only the parts in the slab, and a plan view ignores clipping.
TEST(DbRender, DepthClippingDrawsOnlyWhatLiesBetweenTheFrontAndBackPlanes) {
    auto line = [](const OdGePoint3d& a, const OdGePoint3d& b) {
        auto n = [](double v) { return std::to_string(v) + "\n"; };
        return "0\nLINE\n8\n0\n62\n1\n10\n" + n(a.x) + "20\n" + n(a.y) + "30\n" + n(a.z) + "11\n" + n(b.x) +
               "21\n" + n(b.y) + "31\n" + n(b.z);
    };
    auto insert = [](double x, double z) {
        return "0\nINSERT\n8\n0\n2\nB\n10\n" + std::to_string(x) + "\n20\n0.0\n30\n" + std::to_string(z) + "\n";
    };
    auto dxf = [](const std::string& block, const std::string& entities) {
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n"
               "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\nB\n" +
               block + "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    };
    const std::string clipped = dxf(line({-20, -20, 0}, {20, 20, 0}),
                                    line({0, -50, 0}, {0, 50, 0}) +              // within
                                        line({-20, -50, 8}, {-20, 50, 8}) +      // behind
                                        line({20, -50, -20}, {20, 50, -20}) +    // before
                                        line({-20, -40, -30}, {20, 40, -30}) +   // crossing both
                                        "0\nCIRCLE\n8\n0\n62\n1\n10\n30.0\n20\n40.0\n30\n25.0\n40\n5.0\n" +
                                        insert(15, 20) + insert(-15, -10));
    // the same drawing cut by hand: the block runs from (-5, -20) to (35, 20) and from (-35, -20)
    // to (5, 20) in x and y
    const std::string cut =
        dxf("", line({0, -50, 0}, {0, 50, 0}) + line({-10, -20, -30}, {10, 20, -30}) +
                    line({-5, -20, 20}, {10, -5, 20}) + line({-10, 5, -10}, {5, 20, -10}));

    Services services;
    auto render = [&](const std::string& text, bool clip, bool plan) {
        OdDbDatabasePtr db = dbtest::ReadDxfText(services, text);
        Picture picture = setUp(db, 240, 120, false);
        OdGsView* view = picture.layout->viewAt(0);
        if (plan)
            view->setView({0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 120, 60);
        else
            view->setView({100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 120, 60);
        view->setFrontClip(90);
        view->setBackClip(110);
        view->enableFrontClip(clip);
        view->enableBackClip(clip);
        return picture.render();
    };
    auto differing = [](const OdGiRasterImagePtr& a, const OdGiRasterImagePtr& b) {
        int n = 0;
        for (unsigned y = 0; y < 120; ++y)
            for (unsigned x = 0; x < 240; ++x) {
                const std::uint32_t p = a->pixel(x, y), q = b->pixel(x, y);
                for (int shift : {0, 8, 16}) n += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24;
            }
        return n;
    };
    const OdGiRasterImagePtr shown = render(clipped, true, false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(differing(shown, render(cut, false, false)), 0);
    EXPECT_GT(differing(shown, render(clipped, false, false)), 100) << "the clipping cuts something";
    EXPECT_EQ(differing(render(clipped, true, true), render(clipped, false, true)), 0);
}

// Static columns of a 2013 drawing: the text of the second and third column stands in texts of
// their own, as wide as all columns; each is wrapped in its column as ezdxf places it, and the
// masks are in the text's fill colour (light grey), not the window's.
TEST(DbRender, StaticColumnsOfOlderDrawingsWrapInTheirFramesOverTheirFillColour) {
    const char* name = "mtext_framed_columns.dxf";
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/ezdxf_mtext_columns.py",
        {velmora::testing::SamplesDir("dxf") / name});
    ASSERT_EQ(rows.size(), 2u);
    const nlohmann::json& statics = rows[0];
    ASSERT_EQ(statics["type"], 1);
    ASSERT_EQ(statics["inserts"].size(), 3u);
    const double width = statics["width"].get<double>();
    const auto fill = statics["fill_rgb"].get<std::uint32_t>();
    ASSERT_EQ(fill, 0xC8C8C8u);

    Services services;
    Picture picture = setUp(readSample(services, name), 700, 1040, false);
    // ten pixels a unit over x -2..68, y -102..2
    picture.layout->viewAt(0)->setView(OdGePoint3d(33, -50, 1), OdGePoint3d(33, -50, 0), OdGeVector3d::kYAxis, 70,
                                       104);
    const OdGiRasterImagePtr image = picture.render();
    ASSERT_TRUE(image);
    auto px = [](double x) { return unsigned(std::lround((x + 2) * 10)); };
    auto py = [](double y) { return unsigned(std::lround((2 - y) * 10)); };
    // dark pixels: glyphs and frames, not the mask
    auto dark = [&](double x0, double y0, double x1, double y1) {
        int n = 0;
        for (unsigned y = py(y1); y < py(y0); ++y)
            for (unsigned x = px(x0); x < px(x1); ++x) n += (image->pixel(x, y) & 0xFF) < 0x80;
        return n;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double left = statics["inserts"][i][0].get<double>();
        // text within the column, between its frame lines
        EXPECT_GT(dark(left + 0.2, -30, left + width - 0.2, -0.2), 500);
        // nothing in the gutter after it (frames stand half a unit off the column)
        EXPECT_EQ(dark(left + width + 0.7, -99, left + width + 1.3, -0.7), 0);
        EXPECT_EQ(image->pixel(px(left + width / 2), py(-80)), fill) << "the mask below the text";
    }
    EXPECT_EQ(image->pixel(px(21), py(-80)), kWhite) << "the gutter between the masks";
}

// A framed text of a 2013 drawing keeps its frame as a polyline sized by the program that saved
// it, with its own font; here the text runs longer (ezdxf breaks it into the same lines). The
// frame follows the text as laid out: one frame, half a unit off all its lines, the last too.
TEST(DbRender, TextFrameEnclosesAllTheLinesAsLaidOut) {
    const char* name = "mtext_text_frame.dxf";
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/text/testdata/ezdxf_mtext_lines.py",
        {velmora::testing::SamplesDir("dxf") / name});
    ASSERT_EQ(rows.size(), 1u);
    const auto& lines = rows[0]["lines"];
    ASSERT_GE(lines.size(), 30u);
    const double firstBaseline = lines.front()[3].get<double>(), lastBaseline = lines.back()[3].get<double>();
    ASSERT_LT(lastBaseline, -50.0) << "below the saved polyline's bottom (-47.97)";

    Services services;
    Picture picture = setUp(readSample(services, name), 400, 700, false);
    // ten pixels a unit over x 8..48, y -61..9
    picture.layout->viewAt(0)->setView(OdGePoint3d(28, -26, 1), OdGePoint3d(28, -26, 0), OdGeVector3d::kYAxis, 40,
                                       70);
    const OdGiRasterImagePtr image = picture.render();
    ASSERT_TRUE(image);
    auto py = [](double y) { return unsigned(std::lround((9 - y) * 10)); };
    auto ux = [](unsigned x) { return 8 + x / 10.0; };
    auto uy = [](unsigned y) { return 9 - y / 10.0; };
    // rows crossed by a line over the whole text width: the frame's top and bottom edges
    std::vector<double> edges;
    for (unsigned y = 0; y < 700; ++y) {
        unsigned inked = 0;
        for (unsigned x = 50; x < 340; ++x) inked += image->pixel(x, y) != kWhite;
        if (inked > 280 && (edges.empty() || uy(y) < edges.back() - 0.3)) edges.push_back(uy(y));
    }
    ASSERT_EQ(edges.size(), 2u) << "one frame, and no saved polyline across the text";
    EXPECT_NEAR(edges[0], firstBaseline + 1.5, 0.6) << "half a unit above the first line's capitals";
    EXPECT_LT(edges[1], lastBaseline - 0.3) << "below the last line's descenders";
    EXPECT_GT(edges[1], lastBaseline - 3.0);
    // every glyph inside the frame
    for (unsigned y = 0; y < 700; ++y)
        for (unsigned x = 0; x < 400; ++x)
            if (image->pixel(x, y) != kWhite) {
                ASSERT_LE(uy(y), edges[0] + 0.2) << ux(x);
                ASSERT_GE(uy(y), edges[1] - 0.2) << ux(x);
            }
    unsigned lastLineInk = 0;  // "amet." on the last line
    for (unsigned y = py(lastBaseline + 0.7); y < py(lastBaseline); ++y)
        for (unsigned x = 40; x < 90; ++x) lastLineInk += image->pixel(x, y) != kWhite;
    EXPECT_GT(lastLineInk, 50u);
}

// A mesh of two quadrilaterals side by side shows the outlines of its faces, their shared edge
// too, and nothing inside them.
TEST(DbRender, MeshShowsTheOutlinesOfItsFaces) {
    std::string mesh = "0\nMESH\n8\n0\n62\n1\n100\nAcDbEntity\n100\nAcDbSubDMesh\n71\n2\n72\n0\n91\n0\n92\n6\n";
    for (const char* xy : {"20\n20\n20", "100\n20\n20", "180\n20\n20", "20\n20\n80", "100\n20\n80", "180\n20\n80"})
        mesh += std::string("10\n") + xy + "\n30\n0\n";
    mesh += "93\n10\n";
    for (int v : {4, 0, 1, 4, 3, 4, 1, 2, 5, 4}) mesh += "90\n" + std::to_string(v) + "\n";
    mesh += "94\n0\n95\n0\n90\n0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), mesh));
    Picture picture = setUp(db, 200, 100, false);
    auto image = picture.render();
    ASSERT_TRUE(image);
    for (int x : {20, 100, 180}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(dominant(modelPixel(image, x, 50), 16) || dominant(modelPixel(image, x - 1, 50), 16));
    }
    EXPECT_TRUE(dominant(modelPixel(image, 60, 20), 16) || dominant(modelPixel(image, 60, 19), 16));
    EXPECT_EQ(inkIn(image, 25, 100 - 75, 95, 100 - 25), 0);
    EXPECT_EQ(inkIn(image, 105, 100 - 75, 175, 100 - 25), 0);
}

// A donut (a closed polyline of two half circles, one unit wide or without width) seen close up
// keeps its round edges: at a hundred pixels a unit its ring lies between radius 9.5 and 10.5,
// or on radius 10, to a pixel, also halfway between the points a drawing-wide tessellation
// would have put on it.
TEST(DbRender, DonutStaysRoundWhenZoomedIn) {
    Services services;
    for (const char* width : {"1.0", "0.0"}) {
        const std::string donut =
            std::string("0\nLWPOLYLINE\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbPolyline\n90\n2\n70\n1\n43\n") + width +
            "\n10\n-10.0\n20\n0.0\n42\n1.0\n10\n10.0\n20\n0.0\n42\n1.0\n";
        OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), donut));
        const double half = std::stod(width) / 2;
        for (double degrees : {85.0, 87.5, 90.0}) {
            SCOPED_TRACE(std::string(width) + " wide at " + std::to_string(degrees));
            const double a = degrees * M_PI / 180, cx = 10 * std::cos(a), cy = 10 * std::sin(a);
            Picture picture = setUp(db, 200, 100, false);
            picture.layout->viewAt(0)->setView(OdGePoint3d(cx, cy, 1), OdGePoint3d(cx, cy, 0), OdGeVector3d::kYAxis, 2,
                                               1);
            const OdGiRasterImagePtr image = picture.render();
            ASSERT_TRUE(image);
            auto red = [&](double radius) {
                const double x = radius * std::cos(a), y = radius * std::sin(a);
                const auto px = unsigned(std::lround((x - cx + 1) * 100)),
                           py = unsigned(std::lround((cy + 0.5 - y) * 100));
                return dominant(image->pixel(px, py), 16);
            };
            if (half > 0) {
                EXPECT_TRUE(red(10 + half - 0.02)) << "two pixels inside the outer edge";
                EXPECT_TRUE(red(10 - half + 0.02)) << "two pixels inside the inner edge";
            } else {
                EXPECT_TRUE(red(10) || red(10.01) || red(9.99)) << "on the ring";
            }
            EXPECT_FALSE(red(10 + half + 0.02)) << "two pixels outside the outer edge";
            EXPECT_FALSE(red(10 - half - 0.02)) << "two pixels inside the hole";
        }
    }
}

// A wide arc segment ends square across its end, as its outline does, not rounded beyond it.
TEST(DbRender, WideArcEndsSquare) {
    // half a circle of radius 50 below the line y 50, from x 50 to 150, ten units wide
    const std::string arc =
        "0\nLWPOLYLINE\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbPolyline\n90\n2\n70\n0\n43\n10.0\n"
        "10\n50.0\n20\n50.0\n42\n1.0\n10\n150.0\n20\n50.0\n";
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, modelDrawing(onePixelPerUnitTables(), arc));
    const OdGiRasterImagePtr image = setUp(db, 200, 100, false).render();
    ASSERT_TRUE(image);
    for (int x : {50, 150}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(dominant(modelPixel(image, x, 46), 16)) << "the arc just before its end";
        EXPECT_FALSE(dominant(modelPixel(image, x, 53), 16)) << "nothing beyond its end";
    }
}

// A helix seen close up at its narrowest turn runs through the points ezdxf evaluates on its
// spline, to a pixel, also between the points a tessellation by its whole size would have made.
TEST(DbRender, HelixStaysOnItsCurveWhenZoomedIn) {
    const auto file = velmora::testing::SamplesDir("corpus") / "2007/Helix.dxf";
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/ezdxf_helix_points.py", {file});
    ASSERT_EQ(rows.size(), 1u);
    const auto& points = rows[0]["points"];
    ASSERT_GT(points.size(), 1000u);
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    // 5000 pixels a unit around a point of the first turn
    const double cx = points[2000][0].get<double>(), cy = points[2000][1].get<double>();
    Picture picture = setUp(db, 200, 200, false);
    picture.layout->viewAt(0)->setView(OdGePoint3d(cx, cy, 1), OdGePoint3d(cx, cy, 0), OdGeVector3d::kYAxis, 0.04,
                                       0.04);
    const OdGiRasterImagePtr image = picture.render();
    ASSERT_TRUE(image);
    int checked = 0;
    for (const auto& p : points) {
        const long x = std::lround((p[0].get<double>() - cx + 0.02) * 5000),
                   y = std::lround((cy + 0.02 - p[1].get<double>()) * 5000);
        if (x < 5 || y < 5 || x > 195 || y > 195) continue;
        ++checked;
        int ink = 0;
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx) ink += image->pixel(unsigned(x + dx), unsigned(y + dy)) != kWhite;
        EXPECT_GT(ink, 0) << "no curve at pixel " << x << ", " << y;
    }
    EXPECT_GT(checked, 20);
}

// Texts of Chinese and Latin letters in a serif style (Times New Roman) and a sans one (Arial):
// the serif style's Chinese comes from the face of the drawing's Ming style, the sans style's
// from that of its Hei style, as the styles' own fonts are found (testdata/make_cjk_looks.py).
TEST(DbRender, ChineseOfAStyleTakesTheLookOfItsLatinFace) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(
        services, velmora::testing::SourceTree() / "platform/drawingsdk/gs/testdata/cjk_looks.dxf");
    auto context = std::make_shared<OdGsDbDrawContext>(db.get());
    std::map<std::string, const OdFontSet*> fonts;  // by style name
    OdSmartPtr<OdDbBlockTableRecord> model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    for (const OdDbObjectId& id : model->entityIds()) {
        OdSmartPtr<OdDbText> text = OdDbText::cast(id.openObject().get());
        if (!text) continue;
        OdSmartPtr<OdDbTextStyleTableRecord> style =
            OdDbTextStyleTableRecord::cast(text->textStyle().openObject().get());
        ASSERT_TRUE(style);
        fonts[style->getName().toUtf8()] = &context->textStyle(text->textStyle()).fonts;
    }
    ASSERT_EQ(fonts.size(), 4u);
    auto chineseFace = [&](const char* style) {
        const OdGlyph* g = fonts[style]->glyph(U'中');
        return g && g->font && g->font->faceInfo()
                   ? g->font->faceInfo()->file + "#" + std::to_string(g->font->faceInfo()->faceIndex)
                   : std::string();
    };
    ASSERT_TRUE(fonts["MING"]->primary->glyph(U'中')) << "the Ming style draws with a CJK face of its own";
    ASSERT_TRUE(fonts["HEI"]->primary->glyph(U'中'));
    ASSERT_NE(chineseFace("MING"), chineseFace("HEI"));
    EXPECT_EQ(chineseFace("SERIF"), chineseFace("MING"));
    EXPECT_EQ(chineseFace("SANS"), chineseFace("HEI"));
    EXPECT_EQ(fonts["SERIF"]->look(), OdFontLook::kSerif);
    EXPECT_EQ(fonts["SANS"]->look(), OdFontLook::kSans);
}

TEST(DbRender, EverySampleDrawingRendersOrFailsCleanly) {
    Services services;
    int rendered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(velmora::testing::SamplesDir("dxf"))) {
        if (entry.path().extension() != ".dxf") continue;
        OdDbDatabasePtr db = services.createDatabase(false);
        try {
            db->readFile(OdString(std::string_view(entry.path().string())));
        } catch (const OdError&) {
            continue;  // damaged samples are the reader's business
        }
        Picture picture = setUp(db, 64, 48, true);
        EXPECT_TRUE(picture.render()) << entry.path();
        ++rendered;
    }
    EXPECT_GT(rendered, 40);
}

}  // namespace
