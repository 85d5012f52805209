#pragma once
// The segment that follows the cursor while a line's end is chosen, shown together with the
// segments already fixed.

#include <vector>

#include "commands/trackers/transient_entities.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/ed/ed_trackers.h"

class LineTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    LineTracker(OdDbDatabase* database, OdDbLinePtr current, std::vector<OdDbEntityPtr> finished = {})
        : shown_(database), current_(std::move(current)), finished_(std::move(finished)) {}

    int addDrawables(OdGsView* view) override;
    void removeDrawables(OdGsView* view) override;
    void setValue(const OdGePoint3d& point) override { current_->setEndPoint(point); }

private:
    TransientEntities shown_;
    OdDbLinePtr current_;
    std::vector<OdDbEntityPtr> finished_;
};
