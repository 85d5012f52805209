/*
 * Checks CCadView::HighlightEntity on a drawing with nested blocks, first through the highlight
 * paths kept in the graphics model and then through the pixels of the rendered frame. The fixture
 * builds the drawing in memory, opens a real view window and attaches the console, so each test
 * starts with a device that is set up. Entities are passed by opening their stored ids, and a path
 * names the top-level entity expected to light up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "drawing/cad_console_base.h"
#include "drawing/cad_view.h"
#include "drawing/drawing_test_support.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/gs/gs_layout_helper.h"
#include "platform/drawingsdk/window/window_device.h"
#include "platform/win32/test_window.h"

namespace {

using velmora::win32::testing::PumpPending;

OdDbLinePtr Line(double x0, double y0, double x1, double y1) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(x0, y0, 0));
    line->setEndPoint(OdGePoint3d(x1, y1, 0));
    return line;
}

// Model space holds a line and a reference to block Outer, which holds a reference to block
// Inner, which holds a line.
class CadViewHighlightTest : public drawing_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(console.GetCadData()->NewDrawing());
        OdDbDatabasePtr db = console.GetCadData()->GetDatabase();
        auto blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());
        auto block = [&](const wchar_t* name) {
            OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
            record->setName(name);
            blocks->add(record.get());
            return record;
        };
        auto reference = [](const OdDbBlockTableRecordPtr& of, double x, double y) {
            OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
            r->setBlockTableRecord(of->objectId());
            r->setPosition(OdGePoint3d(x, y, 0));
            return r;
        };
        OdDbBlockTableRecordPtr inner = block(L"Inner"), outer = block(L"Outer");
        auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
        // Inner's line runs from (0,0) to (40,0). Its reference in Outer shifts it by 10, and
        // Outer's reference adds nothing, so it shows at y = 10, clear of the model line at y =
        // 40.
        innerLine = inner->appendOdDbEntity(Line(0, 0, 40, 0).get());
        outer->appendOdDbEntity(reference(inner, 0, 10).get());
        outerReference = model->appendOdDbEntity(reference(outer, 0, 0).get());
        modelLine = model->appendOdDbEntity(Line(0, 40, 40, 40).get());

        // Visible and with a size, so AttachConsole can set the device up at once.
        ASSERT_TRUE(view.Create(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 150}));
        view.AttachConsole(&console);
        PumpPending();
        ASSERT_TRUE(view.IsSetUp());
    }
    void TearDown() override {
        // Also runs when an assertion stopped SetUp early; with no console attached the call
        // returns without touching a device.
        view.AttachConsole(nullptr);
        HostTest::TearDown();
    }

    OdGsModel& Model() { return *static_cast<OdGsLayoutHelper*>(view.GetRender().GetDevice())->gsModel(); }
    OdGsWindowDevice& Device() {
        return *static_cast<OdGsWindowDevice*>(
            static_cast<OdGsLayoutHelper*>(view.GetRender().GetDevice())->underlyingDevice());
    }
    // Updates the renderer directly, so the frame includes the latest highlight without waiting
    // for a posted paint.
    OdGiRasterImagePtr Frame() {
        view.GetRender().Update();
        return Device().lastFrame();
    }
    static OdDbEntityPtr Open(const OdDbObjectId& id) { return OdDbEntityPtr(OdDbEntity::cast(id.openObject().get())); }
    static OdGsModel::HighlightPath PathOf(const OdDbObjectId& id) { return {id.getHandle()}; }

    CCadConsoleBase console;
    CCadView view;
    OdDbObjectId innerLine, outerReference, modelLine;
};

// Counts the pixels that differ. Both images must have the same size, because the loops take their
// bounds from the first alone.
int Differences(const OdGiRasterImagePtr& a, const OdGiRasterImagePtr& b) {
    int n = 0;
    for (unsigned y = 0; y < a->pixelHeight(); ++y)
        for (unsigned x = 0; x < a->pixelWidth(); ++x) n += a->pixel(x, y) != b->pixel(x, y);
    return n;
}

TEST_F(CadViewHighlightTest, AnEntityOfANestedBlockIsShownThroughItsReferenceInTheSpace) {
    view.HighlightEntity(Open(innerLine), true);
    // The inner line's block is referenced only inside Outer, so the search through indirect
    // references has to end at Outer's reference, the one that lies in model space.
    EXPECT_TRUE(Model().isHighlighted(PathOf(outerReference)));
    EXPECT_FALSE(Model().isHighlighted(PathOf(innerLine)));

    view.HighlightEntity(Open(modelLine), true);
    EXPECT_TRUE(Model().isHighlighted(PathOf(modelLine)));

    // Switching off must resolve to the same reference as switching on, or its path would stay in
    // the set checked below.
    view.HighlightEntity(Open(innerLine), false);
    view.HighlightEntity(Open(modelLine), false);
    EXPECT_TRUE(Model().highlighted().empty());
}

TEST_F(CadViewHighlightTest, HighlightingRedrawsNothingAndUnhighlightingRestoresThePixels) {
    // Fits the drawing into the window so that the line covers pixels to compare; no repaint is
    // requested because Frame updates by itself.
    view.ZoomExtents(false);
    const OdGiRasterImagePtr plain = Frame();
    view.HighlightEntity(Open(modelLine), true);
    const OdGiRasterImagePtr lit = Frame();
    // The highlight must reach the picture with no redraw counted, while the pixel comparison
    // proves that it really shows.
    EXPECT_EQ(Device().lastRefreshes().redrawn, 0);
    EXPECT_GT(Differences(plain, lit), 10);

    view.HighlightEntity(Open(modelLine), false);
    const OdGiRasterImagePtr back = Frame();
    EXPECT_EQ(Device().lastRefreshes().redrawn, 0);
    EXPECT_EQ(Differences(plain, back), 0);
}

}  // namespace
