#include "commands/markup/erase_command.h"

#include "commands/console/cad_console.h"
#include "commands/markup/markup_command_support.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

void Highlight(const OdDbObjectId& id, bool on) {
    if (OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get())) entity->highlight(on);
}

// Keeps the markup entity under the cursor highlighted as the candidate.
class SelectTracker : public OdStaticRxObject<OdEdPointTracker> {
public:
    SelectTracker(OdDbDatabase* database, const OdDbObjectId& markupLayer)
        : database_(database), markupLayer_(markupLayer) {}
    ~SelectTracker() override { dropCandidate(); }

    int addDrawables(OdGsView*) override { return 1; }
    void removeDrawables(OdGsView*) override {}
    void setValue(const OdGePoint3d& point) override {
        dropCandidate();
        OdDbSelectionSetPtr found =
            OdDbSelectionSet::select(database_->activeViewportId(), {point}, OdDbVisualSelection::kPoint);
        // the last markup entity the pick found wins
        for (OdDbSelectionSetIteratorPtr it = found->newIterator(); !it->done(); it->next()) {
            OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject().get());
            if (entity && entity->layerId() == markupLayer_) candidate_ = it->objectId();
        }
        if (!candidate_.isNull()) Highlight(candidate_, true);
    }

    const OdDbObjectId& candidate() const { return candidate_; }
    void dropCandidate() {
        if (!candidate_.isNull()) Highlight(candidate_, false);
        candidate_ = OdDbObjectId();
    }

private:
    OdDbDatabasePtr database_;
    OdDbObjectId candidate_;
    OdDbObjectId markupLayer_;
};

// True when the entity was erased; an entity on a locked layer stays.
bool EraseUnlessLocked(const OdDbObjectId& id) {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
    if (!entity) return false;
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject().get());
    if (layer && layer->isLocked()) return false;
    entity->erase(true);
    return true;
}

}  // namespace

void ExecuteEraseMarkup(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    const OdDbObjectId markupLayer = GetMarkupLayer(scope.database);
    bool erasedAny = false;
    {
        UndoStep step(scope.database.get());
        while (scope.running() && !scope.idle()) {
            SelectTracker tracker(scope.database.get(), markupLayer);
            scope.io->putString(L"删除标记：点击左键删除标注（按Esc键退出）");
            scope.io->getPoint(OdString(), CCadConsole::kRightClickFinishes, nullptr, OdString(), &tracker);
            // a right-click or Esc ends the command without erasing what was under the cursor
            if (scope.idle() || !scope.running()) break;
            const OdDbObjectId candidate = tracker.candidate();
            tracker.dropCandidate();  // also when it stays: a locked one must not stay lit
            if (!candidate.isNull() && EraseUnlessLocked(candidate)) erasedAny = true;
        }
    }
    // the console marks the drawing modified by the idle flag: only when something went
    scope.context->SetIdle(erasedAny);
}
