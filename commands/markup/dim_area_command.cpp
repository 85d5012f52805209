/*
 * Collects the corners of an area through one tracker that rebuilds a preview outline and fill for
 * each cursor position, then measures the result and lets a second tracker place the label. The
 * first tracker stays alive through both phases, because the second draws its twin and fill and
 * the final write takes its outline and vertices. Before each new corner the command advances the
 * moving index, and the tracker adds or moves a vertex accordingly. Leaving at a prompt returns
 * before anything is appended, since the drawing entities are written together at the end.
 */
#include "commands/markup/dim_area_command.h"

#include "commands/console/cad_console.h"
#include "commands/markup/markup_command_support.h"
#include "commands/markup/polyline_vertices.h"
#include "commands/trackers/transient_entities.h"
#include "drawing/dim_helper.h"
#include "drawing/view_transforms.h"
#include "foundation/format.h"
#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/db/db_texts.h"

namespace {

constexpr uint8_t kFillAlpha = 100;

// The closed outline through the corners and its translucent fill, rebuilt at every update;
// the corner at the moving index follows the cursor.
class DimAreaTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    explicit DimAreaTracker(OdDbDatabase* database) : database_(database), shown_(database) {}

    int addDrawables(OdGsView* view) override {
        // Shows nothing yet: the view is kept so that setValue can swap the entities in it at each
        // update.
        view_ = view;
        return 1;
    }
    void removeDrawables(OdGsView* view) override {
        hide(view);
        view_ = nullptr;
    }
    void setValue(const OdGePoint3d& point) override {
        // Must come before rebuild(), which replaces fill_ and twin_; afterwards the entities
        // still on show could no longer be reached to take them down.
        hide(view_);
        // Picked heights are dropped here, so the outline stays in the plane z = 0.
        const OdGePoint3d flat(point.x, point.y, 0.0);
        // The first update for a corner appends it and later ones move it: with one vertex and
        // moving at 1, the first move makes the second vertex and the next only shifts it.
        if (moving < vertices.size())
            vertices[moving]->setPosition(flat);
        else
            vertices.push_back(NewVertex(database_.get(), flat));
        rebuild();
        shown_.add(view_, fill_.get());
        shown_.add(view_, twin_.get());
    }
    // Drops the corner that followed the cursor when a right-click ends the outline there.
    void dropMovingCorner() {
        // With four corners placed, moving is 4. If the cursor moved, a fifth vertex sits at index
        // 4 and goes; if not, there is nothing to erase. Either way moving becomes 3, and setting
        // that corner to its own position rebuilds the outline and fill without the dropped one.
        // Needs at least one vertex left; the command calls this with moving at 2 or more.
        if (moving < vertices.size()) vertices.erase(vertices.begin() + static_cast<long>(moving));
        --moving;
        setValue(vertices[moving]->position());
    }

    // Index of the corner being placed. It equals vertices.size() until setValue first runs for
    // that corner, and must not run further ahead, since setValue appends just one vertex.
    size_t moving = 0;
    PolylineVertices vertices;
    const OdDb2dPolylinePtr& outline() const { return outline_; }
    const OdDbPolylinePtr& outlineTwin() const { return twin_; }
    const OdDbHatchPtr& fill() const { return fill_; }

private:
    void hide(OdGsView* view) {
        shown_.erase(view, fill_.get());
        shown_.erase(view, twin_.get());
    }
    void rebuild() {
        std::vector<OdGePoint2d> loop;
        for (const OdDb2dVertexPtr& vertex : vertices) loop.emplace_back(vertex->position().x, vertex->position().y);
        // The outline gets no vertices here, so the twin is built from the vertex list to have
        // something to draw and measure.
        outline_ = NewMarkupEntity<OdDb2dPolyline>(database_.get());
        outline_->setColor(MeasureColor());
        outline_->makeClosed();
        twin_ = PolylineTwin(*outline_, vertices);
        fill_ = NewMarkupEntity<OdDbHatch>(database_.get());
        fill_->setPattern(OdDbHatch::kPreDefined, L"SOLID");
        fill_->appendLoop(1, loop, {});  // external; a polyline loop
        fill_->setTransparency(OdCmTransparency(kFillAlpha));
        fill_->setColor(MeasureColor());
    }

    OdDbDatabasePtr database_;
    TransientEntities shown_;
    OdDb2dPolylinePtr outline_;
    OdDbPolylinePtr twin_;  // the outline as shown and measured until its vertices are filed
    OdDbHatchPtr fill_;
    OdGsView* view_ = nullptr;
};

// Moves the label with the cursor, shown with the outline and fill it describes.
class AreaTextTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    AreaTextTracker(OdDbDatabase* database, OdDbMTextPtr label, const DimAreaTracker& area)
        : shown_(database), label_(std::move(label)), area_(area) {}

    int addDrawables(OdGsView* view) override {
        // The text height is the diagonal of a 10 by 10 screen square, about 14.1 screen units,
        // converted to drawing units when the label is attached to the view.
        if (view) label_->setTextHeight(ScreenToWorld(*view, 10, 10).distanceTo(ScreenToWorld(*view, 0, 0)));
        shown_.add(view, label_.get());
        shown_.add(view, area_.outlineTwin().get());
        shown_.add(view, area_.fill().get());
        return 1;
    }
    void removeDrawables(OdGsView* view) override {
        shown_.erase(view, label_.get());
        shown_.erase(view, area_.outlineTwin().get());
        shown_.erase(view, area_.fill().get());
    }
    void setValue(const OdGePoint3d& point) override { label_->setLocation(point); }

private:
    TransientEntities shown_;
    OdDbMTextPtr label_;
    // A reference, so the area tracker must outlive this one and must not be rebuilt while its
    // twin and fill are on show here.
    const DimAreaTracker& area_;
};

}  // namespace

void ExecuteDimArea(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    DimAreaTracker area(scope.database.get());
    scope.io->putString(L"测面积：点击左键选择边界起点（按Esc键退出）");
    // With moving at 0 and no vertices yet, this stores the first corner.
    area.setValue(scope.io->getPoint(OdString(), 0));
    if (!scope.running()) return;
    scope.io->putString(L"测面积：继续指定下一个点（按Esc键退出）");
    area.moving = 1;
    // The answer is set again after tracking, because a click without a move before it has not
    // reached the tracker.
    area.setValue(scope.io->getPoint(OdString(), 0, nullptr, OdString(), &area));
    for (;;) {
        if (!scope.running()) return;
        // Cannot be the first two corners' way out: their prompts do not pass the option that lets
        // a right-click finish.
        if (scope.idle()) break;
        ++area.moving;
        scope.io->putString(L"测面积：继续指定下一个点，右键完成（按Esc键退出）");
        const OdGePoint3d corner =
            scope.io->getPoint(OdString(), CCadConsole::kRightClickFinishes, nullptr, OdString(), &area);
        if (scope.idle())
            area.dropMovingCorner();  // the right-click itself adds no corner
        else
            area.setValue(corner);
    }
    // The right-click that ended the outline set this flag; it is cleared so that it does not
    // carry over into placing the label.
    scope.context->SetIdle(false);

    const CDimHelper& measure = CDimHelper::Instance();
    // Both loop branches end in setValue, so the vertices and the twin agree by the time they are
    // measured.
    const std::wstring perimeter = measure.PerimeterText(area.vertices);
    const std::wstring areaText = measure.AreaText(OdSmartPtr<OdDbCurve>(area.outlineTwin().get()));
    OdDbMTextPtr label = NewMarkupEntity<OdDbMText>(scope.database.get());
    label->setTextStyle(GetMarkupTextStyle(scope.database));
    label->setColor(MeasureColor());
    label->setContents(FormatWString(L"面积: %s\r\n周长: %s", areaText.c_str(), perimeter.c_str()));

    AreaTextTracker placing(scope.database.get(), label, area);
    scope.io->putString(L"测面积：移动以确定文字标注的位置，点击左键完成标注（按Esc键退出）");
    label->setLocation(scope.io->getPoint(OdString(), 0, nullptr, OdString(), &placing));
    if (!scope.running()) return;

    OdDb2dPolylinePtr outline = area.outline();
    // the vertices are filed once the outline is in the drawing
    AppendMarkupGroup(scope,
                      {OdDbEntityPtr(outline.get()), OdDbEntityPtr(area.fill().get()), OdDbEntityPtr(label.get())},
                      [&] { FileVertices(*outline, area.vertices); });
}
