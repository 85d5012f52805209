#include "commands/markup/circle_command.h"

#include "commands/markup/markup_command_support.h"
#include "commands/trackers/tracker_geometry.h"
#include "commands/trackers/transient_entities.h"
#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/gs/gs_view.h"

namespace {

// Measured from the centre with a rubber band; an empty answer goes back to the command.
constexpr int kRadiusInput = static_cast<int>(0x80000084u);
constexpr double kLabelPixels = 10.0;

// Sizes the circle to the distance from its centre and writes the radius, in the drawing's
// own units, on a label along it.
class RadiusTracker : public OdStaticRxObject<OdEdRealTracker> {
public:
    RadiusTracker(OdDbDatabase* database, OdDbCircle& circle, OdDbText& label, const OdUnitsFormatter& units)
        : shown_(database), circle_(circle), label_(label), units_(units) {}

    int addDrawables(OdGsView* view) override {
        shown_.add(view, &circle_);
        shown_.add(view, &label_);
        if (view) label_.setHeight(kLabelPixels / pixelsPerUnit(*view));
        return 1;
    }
    void removeDrawables(OdGsView* view) override {
        shown_.erase(view, &circle_);
        shown_.erase(view, &label_);
    }
    void setValue(double radius) override {
        circle_.setRadius(radius);
        label_.setTextString(units_.formatLinear(circle_.radius()));
        OdGeExtents3d extents;
        const double width = label_.getGeomExtents(extents) == eOk ? extents.maxPoint().x - extents.minPoint().x : 0.0;
        label_.setPosition(circle_.center() + OdGeVector3d::kXAxis * (0.5 * (circle_.radius() - width)));
    }

private:
    TransientEntities shown_;
    OdDbCircle& circle_;
    OdDbText& label_;
    const OdUnitsFormatter& units_;
};

}  // namespace

void ExecuteCircle(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    OdDbCirclePtr circle = NewMarkupEntity<OdDbCircle>(scope.database.get());
    circle->setNormal(GetMarkupNormal(scope.database));
    OdDbTextPtr label = OdDbText::createObject();
    label->setDatabaseDefaults(scope.database.get());
    label->setNormal(circle->normal());
    OdCmColor labelColor;
    labelColor.setRGB(0, 200, 0);
    label->setColor(labelColor);

    if (!scope.running()) return;
    scope.io->putString(L"圆形：点击左键指定圆心位置（按Esc键退出）");
    circle->setCenter(scope.io->getPoint(OdString(), 0));
    if (!scope.running()) return;
    {
        RadiusTracker tracker(scope.database.get(), *circle, *label, scope.context->formatter());
        scope.io->putString(L"圆形：点击左键指定圆的半径（按Esc键退出）");
        // the circle keeps the radius the tracker was last given, which includes the answer
        scope.io->getDist(OdString(), kRadiusInput, 1.0, OdString(), &tracker);
    }
    if (!scope.running()) return;
    AppendMarkup(scope, circle.get());
}
