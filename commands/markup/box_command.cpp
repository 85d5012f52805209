#include "commands/markup/box_command.h"

#include <cmath>

#include "commands/markup/markup_command_support.h"
#include "commands/trackers/transient_entities.h"
#include "platform/drawingsdk/db/db_modeler_geometry.h"

namespace {

// Corners closer than this along x or y span no box.
constexpr double kShortestSide = 1e-6;
// The box is drawn as a thin slab on the corners' plane.
constexpr double kThickness = 0.001;

// Shapes the solid between the first corner and the cursor; a cursor in line with the first
// corner leaves the last box in place.
class BoxTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    BoxTracker(OdDbDatabase* database, OdDb3dSolid& box, const OdGePoint3d& first)
        : shown_(database), box_(box), first_(first) {}

    int addDrawables(OdGsView* view) override {
        shown_.add(view, &box_);
        return 1;
    }
    void removeDrawables(OdGsView* view) override { shown_.erase(view, &box_); }
    void setValue(const OdGePoint3d& point) override {
        const double dx = std::fabs(point.x - first_.x), dy = std::fabs(point.y - first_.y);
        if (dx <= kShortestSide || dy <= kShortestSide) return;
        // a corner that is no finite point makes no box either, and the solid stays as it was
        if (box_.createBox(dx, dy, kThickness) != eOk) return;
        box_.transformBy(OdGeMatrix3d::translation((point.asVector() + first_.asVector()) / 2));
    }

private:
    TransientEntities shown_;
    OdDb3dSolid& box_;
    OdGePoint3d first_;
};

}  // namespace

void ExecuteBox(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    OdDb3dSolidPtr box = NewMarkupEntity<OdDb3dSolid>(scope.database.get());

    if (!scope.running()) return;
    scope.io->putString(L"矩形：点击左键指定矩形第一个角点（按Esc键退出）");
    const OdGePoint3d first = scope.io->getPoint(OdString(), 0);
    if (!scope.running()) return;
    BoxTracker tracker(scope.database.get(), *box, first);
    scope.io->putString(L"矩形：点击左键指定矩形另一个角点（按Esc键退出）");
    tracker.setValue(scope.io->getPoint(OdString(), 0, nullptr, OdString(), &tracker));
    if (!scope.running()) return;
    // every corner given was in line with the first: the solid is still empty and no markup
    if (!box->box()) return;
    AppendMarkup(scope, box.get());
}
