#pragma once
// What every markup and measuring command does around its own steps: reach the context's
// flags, input and drawing, make entities that look like markup, and write a result as one
// undo step.

#include <functional>
#include <vector>

#include "commands/input/ex_db_command_context.h"
#include "commands/markup/markup_placement.h"
#include "platform/drawingsdk/db/db_entity.h"

// The sides of the context a command works with; an SDK error when the context is not the
// console's.
struct MarkupCommandScope {
    explicit MarkupCommandScope(OdEdCommandContext* commandContext);

    bool running() const { return context->IsRunning(); }
    bool idle() const { return context->IsIdle(); }

    ExDbCommandContextPtr context;
    OdDbUserIOPtr io;
    OdDbDatabasePtr database;
};

// Changes between construction and destruction form one undo step, also when an error ends
// the command between them.
class UndoStep {
public:
    explicit UndoStep(OdDbDatabase* database) : database_(database) { database_->blockUndoRecording(true); }
    ~UndoStep() { database_->blockUndoRecording(false); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    OdDbDatabase* database_;
};

// The green that measures and area fills are drawn in.
OdCmColor MeasureColor();

// An entity with the database defaults on the markup layer.
template <class Entity>
OdSmartPtr<Entity> NewMarkupEntity(OdDbDatabase* database) {
    OdSmartPtr<Entity> entity = Entity::createObject();
    entity->setDatabaseDefaults(database);
    entity->setLayer(GetMarkupLayer(database));
    return entity;
}

// Appends the entity to the active space in one undo step and sets the idle flag, which tells
// the console that the drawing changed.
void AppendMarkup(MarkupCommandScope& scope, OdDbEntity* entity);

// Appends the entities as one group block reference on the markup layer, the block's
// definition in the same undo step, so an undo leaves no block behind. `afterFiling` runs once
// the entities are in the block.
void AppendMarkupGroup(MarkupCommandScope& scope, const std::vector<OdDbEntityPtr>& entities,
                       const std::function<void()>& afterFiling = {});
