// A paper-space layout shown on a screen or in a picture lies on its sheet of paper: the paper
// of its plot settings, turned as they plot it, white with a shadow on the background, whole
// when the view is zoomed to its extents, with colour 7 drawn dark on it. A plot shows no
// sheet. The drawing (testdata dxf/paper_sheets.dxf): the empty sheet "Empty" (A3 landscape,
// current when read) and the sheet "Content" (A4 portrait paper plotted a quarter turn) with a
// colour-7 frame and text and a viewport onto a red circle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "testing/samples.h"

namespace {

using dbtest::Services;

constexpr ODCOLORREF kBlack = ODRGB(0, 0, 0);

struct Shown {
    OdGsLayoutHelperPtr layout;
    OdGiRasterImagePtr image;
};

// The drawing's layout of that name (the current one when empty) on a black background, as the
// viewer's window sets its device up, then zoomed to its extents when asked.
Shown show(OdDbDatabase* db, const wchar_t* layoutName, int width, int height, bool zoomExtents, bool plot = false) {
    if (*layoutName) db->setCurrentLayout(layoutName);
    OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    context->setDatabase(db);
    context->setPlotGeneration(plot);
    OdGsDevicePtr device = odgsCreateBitmapDevice();
    device->setBackgroundColor(kBlack);
    device->setLogicalPalette(odcmAcadPalette(device->getBackgroundColor()), 256);
    Shown shown;
    shown.layout = OdDbGsManager::setupActiveLayoutViews(device, context);
    shown.layout->onSize(OdGsDCRect(0, width, height, 0));
    if (zoomExtents) OdAbstractViewPEPtr(shown.layout->viewAt(0))->zoomExtents(shown.layout->viewAt(0), nullptr, 1.02);
    shown.layout->update();
    shown.image = OdGiRasterImage::cast(shown.layout->properties()->getAt(L"RasterImage").get());
    return shown;
}

int channel(std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }
bool white(std::uint32_t pixel) { return channel(pixel, 0) > 240 && channel(pixel, 8) > 240 && channel(pixel, 16) > 240; }
bool dark(std::uint32_t pixel) { return channel(pixel, 0) < 100 && channel(pixel, 8) < 100 && channel(pixel, 16) < 100; }

// The box of the white pixels: where the sheet shows.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long count = 0;
    bool valid() const { return right >= left && bottom >= top; }
    double width() const { return right - left + 1; }
    double height() const { return bottom - top + 1; }
};
Box whiteBox(const OdGiRasterImage& image) {
    Box box;
    for (unsigned y = 0; y < image.pixelHeight(); ++y)
        for (unsigned x = 0; x < image.pixelWidth(); ++x)
            if (white(image.pixel(x, y))) {
                box.left = std::min(box.left, int(x));
                box.right = std::max(box.right, int(x));
                box.top = std::min(box.top, int(y));
                box.bottom = std::max(box.bottom, int(y));
                ++box.count;
            }
    return box;
}

OdDbDatabasePtr readSheets(Services& services) {
    return dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("dxf") / "paper_sheets.dxf");
}

TEST(PaperSheet, AnEmptyLayoutShowsItsWholeSheetWithAShadowOnTheBackground) {
    Services services;
    OdDbDatabasePtr db = readSheets(services);
    ASSERT_FALSE(db->tileMode()) << "the drawing opens on its empty sheet";
    // as the layout is set up (placed by its overall viewport), and zoomed to its extents
    for (bool zoom : {false, true}) {
        SCOPED_TRACE(zoom ? "zoomed to the extents" : "as set up");
        const Shown shown = show(db, L"", 400, 300, zoom);
        ASSERT_TRUE(shown.image);
        const Box sheet = whiteBox(*shown.image);
        ASSERT_TRUE(sheet.valid()) << "no sheet shows";
        // the whole A3 sheet, landscape, with the background round it
        EXPECT_NEAR(sheet.width() / sheet.height(), 420.0 / 297.0, 0.03);
        EXPECT_GT(sheet.left, 0);
        EXPECT_GT(sheet.top, 0);
        EXPECT_LT(sheet.right, 399);
        EXPECT_LT(sheet.bottom, 299);
        EXPECT_GT(sheet.width(), 300);
        EXPECT_EQ(sheet.count, long(sheet.width() * sheet.height())) << "the sheet is white all over";
        EXPECT_EQ(shown.image->pixel(0, 0), kBlack);
        EXPECT_EQ(shown.image->pixel(399, 299), kBlack);
        // the shadow falls right of the sheet and below it, grey on black
        for (const auto& [x, y] : {std::pair{sheet.right + 2, (sheet.top + sheet.bottom) / 2},
                                   std::pair{(sheet.left + sheet.right) / 2, sheet.bottom + 2}}) {
            const std::uint32_t shadow = shown.image->pixel(unsigned(x), unsigned(y));
            EXPECT_NE(shadow, kBlack) << x << "," << y;
            EXPECT_FALSE(white(shadow)) << x << "," << y;
            EXPECT_EQ(channel(shadow, 0), channel(shadow, 16)) << "grey";
        }
    }
}

TEST(PaperSheet, TheSheetTurnsAsItIsPlottedAndColour7IsDrawnDarkOnIt) {
    Services services;
    OdDbDatabasePtr db = readSheets(services);
    // as the layout is set up: placed by its overall viewport, which shows the whole sheet
    const Shown shown = show(db, L"Content", 600, 400, false);
    ASSERT_TRUE(shown.image);
    const Box sheet = whiteBox(*shown.image);
    ASSERT_TRUE(sheet.valid()) << "no sheet shows";
    // A4 portrait paper plotted a quarter turn: 297 wide, 210 high
    EXPECT_NEAR(sheet.width() / sheet.height(), 297.0 / 210.0, 0.03);
    // the frame and the text in colour 7 are dark on the white sheet
    long darkOnSheet = 0, red = 0;
    for (int y = sheet.top + 3; y < sheet.bottom - 3; ++y)
        for (int x = sheet.left + 3; x < sheet.right - 3; ++x) {
            const std::uint32_t p = shown.image->pixel(unsigned(x), unsigned(y));
            darkOnSheet += dark(p);
            red += channel(p, 16) > channel(p, 8) + 80 && channel(p, 16) > channel(p, 0) + 80;  // 0xRRGGBB
        }
    EXPECT_GT(darkOnSheet, 1000) << "colour 7 does not show on the sheet";
    EXPECT_GT(red, 100) << "the viewport's red circle does not show";
    // the layout device says what its content lies on; the window's palette and borders follow it
    EXPECT_EQ(shown.layout->getBackgroundColor(), OdGsView::kPaperColor);
}

TEST(PaperSheet, APlotAndTheModelShowNoSheet) {
    Services services;
    OdDbDatabasePtr db = readSheets(services);
    const Shown plotted = show(db, L"", 400, 300, true, true);
    ASSERT_TRUE(plotted.image);
    EXPECT_FALSE(whiteBox(*plotted.image).valid()) << "a plot is the paper itself";
    EXPECT_EQ(plotted.layout->getBackgroundColor(), kBlack);
    const Shown model = show(db, L"Model", 400, 300, true);
    ASSERT_TRUE(model.image);
    EXPECT_EQ(model.layout->getBackgroundColor(), kBlack);
    EXPECT_EQ(model.image->pixel(0, 0), kBlack);
    EXPECT_FALSE(model.layout->viewAt(0)->hasPaper());
}

}  // namespace
