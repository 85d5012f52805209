#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/rx/rx_variant.h"

namespace {

using dbtest::Services;

// Model space saved in the south-west isometric view (looking from (-1, -1, 1)), centred at
// (2, 3) of the view's plane with 10 units of height in a 2:1 window. It holds a 3D polyline
// that climbs in z, and a block whose line rises 2 units, inserted at (5, 0, 1) turned by 90°.
const char* kIsometricDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$TILEMODE\n70\n1\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n70\n1\n"
    "0\nVPORT\n2\n*Active\n70\n0\n10\n0.0\n20\n0.0\n11\n1.0\n21\n1.0\n12\n2.0\n22\n3.0\n"
    "16\n-1.0\n26\n-1.0\n36\n1.0\n17\n0.0\n27\n0.0\n37\n0.0\n40\n10.0\n41\n2.0\n50\n0.0\n51\n0.0\n"
    "0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nRISE\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\nRISE\n"
    "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n3.0\n21\n0.0\n31\n2.0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nPOLYLINE\n8\n0\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n8\n"
    "0\nVERTEX\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n70\n32\n"
    "0\nVERTEX\n8\n0\n10\n4.0\n20\n0.0\n30\n0.0\n70\n32\n"
    "0\nVERTEX\n8\n0\n10\n4.0\n20\n4.0\n30\n3.0\n70\n32\n"
    "0\nVERTEX\n8\n0\n10\n0.0\n20\n4.0\n30\n5.0\n70\n32\n"
    "0\nSEQEND\n8\n0\n"
    "0\nINSERT\n8\n0\n2\nRISE\n10\n5.0\n20\n0.0\n30\n1.0\n50\n90.0\n"
    "0\nENDSEC\n0\nEOF\n";

constexpr int kWidth = 400, kHeight = 200;

// Where a world point shows in the window: projected onto the view's plane by hand (x along
// (1, -1, 0), y along (1, 1, 2)), then 20 pixels a unit about the saved centre (2, 3).
OdGePoint2d expectedPixel(const OdGePoint3d& p) {
    const double x = (p.x - p.y) / std::sqrt(2.0), y = (p.x + p.y + 2 * p.z) / std::sqrt(6.0);
    const double scale = kHeight / 10.0;
    return {kWidth / 2.0 + (x - 2) * scale, kHeight / 2.0 - (y - 3) * scale};
}

struct Picture {
    OdSmartPtr<OdGiContextForDbDatabase> context;
    OdGsLayoutHelperPtr layout;
    OdGiRasterImagePtr image;

    explicit Picture(OdDbDatabase* db) {
        context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
        context->setDatabase(db);
        OdGsDevicePtr device = odgsCreateBitmapDevice();
        device->setBackgroundColor(ODRGB(0, 0, 0));
        device->setLogicalPalette(odcmAcadPalette(ODRGB(0, 0, 0)), 256);
        layout = OdDbGsManager::setupActiveLayoutViews(device, context);
        layout->onSize(OdGsDCRect(0, kWidth, kHeight, 0));
    }
    void render() {
        layout->update();
        image = OdGiRasterImage::cast(layout->properties()->getAt(L"RasterImage").get());
    }
    // Whether anything is drawn within a pixel of the point.
    bool drawnNear(const OdGePoint2d& at) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = int(std::floor(at.x)) + dx, y = int(std::floor(at.y)) + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const std::uint32_t rgb = image->pixel(unsigned(x), unsigned(y)) & 0xFFFFFF;
                if ((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) > 150) return true;
            }
        return false;
    }
};

const std::vector<OdGePoint3d> kCorners = {{0, 0, 0}, {4, 0, 0}, {4, 4, 3}, {0, 4, 5}};
// the block's line from (0,0,0) to (3,0,2), turned by 90° and moved to (5, 0, 1)
const std::vector<OdGePoint3d> kBlockLineEnds = {{5, 0, 1}, {5, 3, 3}};

TEST(SavedView, IsometricViewShowsTheDrawingWhereTheProjectionPutsIt) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, kIsometricDrawing);
    Picture picture(db.get());
    picture.render();
    ASSERT_TRUE(picture.image);
    for (const auto& points : {kCorners, kBlockLineEnds})
        for (const OdGePoint3d& p : points) {
            const OdGePoint2d at = expectedPixel(p);
            EXPECT_TRUE(picture.drawnNear(at))
                << "(" << p.x << ", " << p.y << ", " << p.z << ") at " << at.x << ", " << at.y;
            // the view's own matrix agrees with the picture
            const OdGePoint3d device = picture.layout->viewAt(0)->worldToDeviceMatrix() * p;
            EXPECT_NEAR(device.x, at.x, 1e-6);
            EXPECT_NEAR(device.y, at.y, 1e-6);
        }
    // and nothing where nothing projects
    EXPECT_FALSE(picture.drawnNear(expectedPixel({2, 2, 6})));
}

TEST(SavedView, ZoomExtentsFitsTheProjectedDrawingAndPickingFindsItThere) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, kIsometricDrawing);
    Picture picture(db.get());
    OdGsView* view = picture.layout->viewAt(0);
    ASSERT_TRUE(view->zoomExtents(1.0));
    // the projected extents: x from the corner (0, 4, 5) to (5, 0, 1), y from the origin to (0, 4, 5)
    EXPECT_NEAR(view->fieldWidth(), 9 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(view->fieldHeight(), 14 / std::sqrt(6.0), 1e-9);
    picture.render();
    ASSERT_TRUE(picture.image);
    const OdGePoint3d top = view->worldToDeviceMatrix() * OdGePoint3d(0, 4, 5);
    EXPECT_NEAR(top.y, 0.0, 1e-6);
    EXPECT_TRUE(picture.drawnNear({top.x, top.y + 1}));

    struct Count : OdGsSelectionReactor {
        std::vector<std::uint64_t> ids;
        bool selected(const OdGiPathNode& node, const OdGsView&) override {
            ids.push_back(node.persistentDrawableId());
            return true;
        }
    } found;
    const OdGePoint3d corner = view->worldToDeviceMatrix() * OdGePoint3d(4, 4, 3);
    const OdGePoint2d at(corner.x, corner.y);
    view->select(&at, 1, &found, OdGsView::kPoint, 3.0);
    EXPECT_EQ(found.ids.size(), 1u);
}

// An old drawing that saved no viewport: two lines far from the origin, 10 by 4 units apart.
TEST(SavedView, ADrawingWithoutASavedViewportOpensOnTheWholeOfIt) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(
        services,
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n8\n0\n10\n100.0\n20\n50.0\n11\n110.0\n21\n50.0\n"
        "0\nLINE\n8\n0\n10\n100.0\n20\n54.0\n11\n110.0\n21\n54.0\n0\nENDSEC\n0\nEOF\n");
    Picture picture(db.get());
    picture.render();
    ASSERT_TRUE(picture.image);
    OdGsView* view = picture.layout->viewAt(0);
    for (const OdGePoint3d& p : {OdGePoint3d(100, 50, 0), OdGePoint3d(110, 50, 0), OdGePoint3d(105, 54, 0)}) {
        const OdGePoint3d device = view->worldToDeviceMatrix() * p;
        EXPECT_GT(device.x, 0);
        EXPECT_LT(device.x, kWidth);
        EXPECT_GT(device.y, 0);
        EXPECT_LT(device.y, kHeight);
        EXPECT_TRUE(picture.drawnNear({device.x, device.y})) << p.x << ", " << p.y;
    }
    // framed as a zoom to the extents frames it: the lines' 10 units fill most of the width
    const OdGePoint3d left = view->worldToDeviceMatrix() * OdGePoint3d(100, 50, 0);
    const OdGePoint3d right = view->worldToDeviceMatrix() * OdGePoint3d(110, 50, 0);
    EXPECT_GT(right.x - left.x, kWidth * 0.9);
}

}  // namespace
