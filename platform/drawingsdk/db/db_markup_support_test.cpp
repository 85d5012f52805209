/*
 * Checks hatch loops, text style fonts, dimension kinds and text places, viewports and polyline
 * areas through the public calls that change and then query them. The hatch, style and dimension
 * tests work on objects outside a database. The viewport and area tests create one through
 * Services, which is declared first so that it outlives the database made from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_vertex.h"
#include "platform/drawingsdk/db/db_viewport.h"

// What the markup and measuring commands ask of the database beyond reading drawings.
namespace {

using dbtest::Services;

TEST(DbMarkupSupport, HatchLoopsAreAppendedAfterTheOnesThereAre) {
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->appendLoop(1, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {});
    hatch->appendLoop(0, {{1, 1}, {3, 1}}, {1.0, 0.0});
    std::vector<OdDbHatchLoop> loops = hatch->loops();
    ASSERT_EQ(loops.size(), 2u);
    // Loops come back with 2 added to the type passed in, the DXF bit for a polyline boundary: 1
    // becomes 3 and 0 becomes 2.
    EXPECT_EQ(loops[0].type, 3);
    EXPECT_EQ(loops[0].vertices.size(), 4u);
    // An empty bulge list is filled up with one zero for each vertex, so all four edges are
    // straight.
    EXPECT_EQ(loops[0].bulges, std::vector<double>(4, 0.0));
    EXPECT_EQ(loops[1].type, 2);
    EXPECT_EQ(loops[1].bulges, (std::vector<double>{1.0, 0.0}));
    OdGeExtents3d extents;
    ASSERT_EQ(hatch->getGeomExtents(extents), eOk);
    // The second loop's bulge of 1 is a half circle of radius 1 around (2, 1). It reaches down to
    // y = 0 but stays inside the square, so the square alone sets the corner.
    EXPECT_EQ(extents.maxPoint(), OdGePoint3d(4, 4, 0));
}

TEST(DbMarkupSupport, TextStylesNameTrueTypeFontsWithTheirFlags) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    OdString typeface;
    // These start at values the later checks do not expect for italic, charset and pitch, so a
    // getFont that left them alone would fail.
    bool bold = true, italic = true;
    int charset = -1, pitch = -1;
    EXPECT_FALSE(style->getFont(typeface, bold, italic, charset, pitch));
    style->setFont(L"Song", true, false, 134, 2);
    ASSERT_TRUE(style->getFont(typeface, bold, italic, charset, pitch));
    EXPECT_EQ(typeface, OdString(L"Song"));
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 134);
    EXPECT_EQ(pitch, 2);
    EXPECT_EQ(style->fontFamily(), OdString(L"Song"));
    // Both flags swap compared with the first call, which shows that a second setFont clears old
    // flags as well as setting new ones.
    style->setFont(L"Serif", false, true, 0, 0);
    ASSERT_TRUE(style->getFont(typeface, bold, italic, charset, pitch));
    EXPECT_EQ(typeface, OdString(L"Serif"));
    EXPECT_TRUE(italic && !bold);
}

// The mask keeps the low four bits, which hold the kind; DXF uses higher bits of the same number
// for flags, such as 128 for text placed by the user.
TEST(DbMarkupSupport, NewDimensionsCarryTheKindOfTheirClass) {
    // Files know a dimension's kind only from these bits; a new aligned dimension saved as
    // kind 0 comes back rotated.
    EXPECT_EQ(OdDbRotatedDimension::createObject()->dimensionType() & 0x0F, 0);
    EXPECT_EQ(OdDbAlignedDimension::createObject()->dimensionType() & 0x0F, 1);
    EXPECT_EQ(OdDb2LineAngularDimension::createObject()->dimensionType() & 0x0F, 2);
    EXPECT_EQ(OdDbDiametricDimension::createObject()->dimensionType() & 0x0F, 3);
    EXPECT_EQ(OdDbRadialDimension::createObject()->dimensionType() & 0x0F, 4);
    EXPECT_EQ(OdDb3PointAngularDimension::createObject()->dimensionType() & 0x0F, 5);
    EXPECT_EQ(OdDbOrdinateDimension::createObject()->dimensionType() & 0x0F, 6);
}

TEST(DbMarkupSupport, DimensionTextGoesBackToItsDefaultPlace) {
    OdSmartPtr<OdDbAlignedDimension> dim = OdDbAlignedDimension::createObject();
    // Moves the text away first, so that the reset has something to undo.
    dim->setTextPosition(OdGePoint3d(5, 5, 0));
    dim->useDefaultTextPosition();
    EXPECT_TRUE(dim->isUsingDefaultTextPosition());
    EXPECT_EQ(dim->textPosition(), OdGePoint3d::kOrigin);
}

TEST(DbMarkupSupport, ActiveAndOverallViewports) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    OdDbObjectId active = db->activeViewportId();
    ASSERT_FALSE(active.isNull());
    EXPECT_EQ(OdDbSymbolTableRecord::cast(active.openObject().get())->getName(), OdString(L"*Active"));

    OdSmartPtr<OdDbLayout> model = OdDbLayout::cast(db->findLayoutNamed(L"Model").openObject().get());
    // The model layout has no overall viewport, so its id is null.
    EXPECT_TRUE(model->overallVportId().isNull());
    OdSmartPtr<OdDbLayout> sheet = OdDbLayout::cast(db->findLayoutNamed(L"Layout1").openObject().get());
    auto paper = OdDbBlockTableRecord::cast(db->getPaperSpaceId().openObject(OdDb::kForWrite).get());
    OdSmartPtr<OdDbViewport> overall = OdDbViewport::createObject(), inner = OdDbViewport::createObject();
    // The order of these two appends matters: the first viewport in the paper space block is the
    // sheet's overall one, and the second does not replace it.
    OdDbObjectId overallId = paper->appendOdDbEntity(overall.get());
    paper->appendOdDbEntity(inner.get());
    EXPECT_EQ(sheet->overallVportId(), overallId);
}

TEST(DbMarkupSupport, PolylineAreasAreExactFarFromTheOrigin) {
    // A 10 x 10 square at (1000, 1000) with a half circle out of its right side, as a measured
    // outline is; sampling the arc would be off in the second decimal.
    const double expected = 100 + std::acos(-1.0) * 25 / 2;
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    OdDb2dPolylinePtr heavy = OdDb2dPolyline::createObject();
    model->appendOdDbEntity(heavy.get());
    OdDbPolylinePtr light = OdDbPolyline::createObject();
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. It belongs
    // to the edge that starts at its vertex, here from (1010, 1000) up to (1010, 1010), and being
    // positive on a counterclockwise outline it swells outwards. The radius is 5, which adds about
    // 39.27 to the square's 100.
    for (auto [x, y, bulge] :
         {std::tuple{1000.0, 1000.0, 0.0}, {1010.0, 1000.0, 1.0}, {1010.0, 1010.0, 0.0}, {1000.0, 1010.0, 0.0}}) {
        OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
        vertex->setPosition(OdGePoint3d(x, y, 0));
        vertex->setBulge(bulge);
        heavy->appendVertex(vertex.get());
        light->addVertexAt(light->numVerts(), OdGePoint2d(x, y), bulge);
    }
    heavy->makeClosed();
    light->setClosed(true);
    double area = 0;
    ASSERT_EQ(heavy->getArea(area), eOk);
    // Products of coordinates near 1000 are about 1e6, where neighbouring doubles lie about 1e-10
    // apart, so this tolerance leaves room for only a few rounding steps.
    EXPECT_NEAR(area, expected, 1e-9);
    ASSERT_EQ(light->getArea(area), eOk);
    EXPECT_NEAR(area, expected, 1e-9);
}

}  // namespace
