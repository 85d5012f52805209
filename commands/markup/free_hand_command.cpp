/*
 * Draws a polyline from a button press, the cursor moves and the release, and files it in the
 * active space. The tracker gathers the vertices and shows a temporary twin that is rebuilt at
 * each new point, while the real polyline is appended only when both points are in. The running
 * state is asked again after each request, so a cancelled run returns before the polyline is
 * written.
 */
#include "commands/markup/free_hand_command.h"

#include "commands/console/cad_console.h"
#include "commands/markup/markup_command_support.h"
#include "commands/markup/polyline_vertices.h"
#include "commands/trackers/transient_entities.h"
#include "drawing/active_space.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

// Every cursor position handed over becomes the polyline's next vertex.
class PolylineTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    PolylineTracker(OdDbDatabase* database, OdDb2dPolylinePtr polyline)
        : database_(database), shown_(database), polyline_(std::move(polyline)) {}

    int addDrawables(OdGsView* view) override {
        view_ = view;
        showTwin();
        return 1;
    }
    void removeDrawables(OdGsView* view) override {
        shown_.erase(view, twin_.get());
        view_ = nullptr;
    }
    // The command also calls this itself for the press, before a view is attached, so view_ is
    // still null then.
    void setValue(const OdGePoint3d& point) override {
        vertices_.push_back(NewVertex(database_, point));
        // The old twin must leave the view before showTwin() replaces the pointer to it.
        shown_.erase(view_, twin_.get());
        showTwin();
    }
    const PolylineVertices& vertices() const { return vertices_; }

private:
    void showTwin() {
        twin_ = PolylineTwin(*polyline_, vertices_);
        shown_.add(view_, twin_.get());
    }

    OdDbDatabase* database_;
    TransientEntities shown_;
    OdDb2dPolylinePtr polyline_;
    // Kept apart from polyline_, which gets them from FileVertices after the release.
    PolylineVertices vertices_;
    OdDbPolylinePtr twin_;
    OdGsView* view_ = nullptr;
};

}  // namespace

void ExecuteFreeHand(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    OdDb2dPolylinePtr polyline = NewMarkupEntity<OdDb2dPolyline>(scope.database.get());
    PolylineTracker tracker(scope.database.get(), polyline);
    if (!scope.running()) return;
    scope.io->putString(L"自由线条：指定起点，长按左键开始绘制（按Esc键退出）");
    tracker.setValue(scope.io->getPoint(OdString(), CCadConsole::kPickOnPress));
    if (!scope.running()) return;
    scope.io->putString(L"自由线条：移动鼠标进行绘制，松开左键结束绘制（按Esc键退出）");
    // The tracker receives the moves only; the release is what getPoint returns and is added here
    // as the last vertex.
    tracker.setValue(scope.io->getPoint(OdString(), CCadConsole::kPickOnRelease, nullptr, OdString(), &tracker));
    // From here on the press and the release are both in the list, so index 1 exists even if the
    // cursor never moved.
    if (!scope.running()) return;

    // the second vertex bends the first stroke slightly, as the viewer has always drawn it
    tracker.vertices()[1]->setBulge(0.2);
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::cast(GetActiveSpaceId(scope.database.get()).openObject(OdDb::kForWrite).get());
    // Stays open until the function returns, so the polyline, its vertices and its thickness are
    // undone together.
    UndoStep step(scope.database.get());
    space->appendOdDbEntity(polyline.get());
    FileVertices(*polyline, tracker.vertices());
    polyline->setThickness(2.0);
    scope.context->SetIdle(true);
}
