/*
 * Checks and unpacks a command's context, and writes finished markup to the active space. A group
 * ends in AppendMarkup like a single entity, so the idle flag is set last either way, and an error
 * on the way there leaves it untouched.
 */
#include "commands/markup/markup_command_support.h"

#include "commands/markup/group_block.h"
#include "drawing/active_space.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

MarkupCommandScope::MarkupCommandScope(OdEdCommandContext* commandContext)
    : context(ExDbCommandContext::cast(commandContext)) {
    // The cast gives null for a context of another class, so this has to come before the first use
    // of it.
    if (!context) throw OdError(eNotThatKindOfClass, OdString(L"the command was not run by a drawing's console"));
    io = OdDbUserIO::cast(context->userIO());
    if (!io) throw OdError(eNotThatKindOfClass, OdString(L"the command's input cannot give drawing objects"));
    database = context->database();
}

OdCmColor MeasureColor() {
    OdCmColor color;
    color.setRGB(0, 255, 0);
    return color;
}

void AppendMarkup(MarkupCommandScope& scope, OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::cast(GetActiveSpaceId(scope.database.get()).openObject(OdDb::kForWrite).get());
    UndoStep step(scope.database.get());
    space->appendOdDbEntity(entity);
    scope.context->SetIdle(true);
}

void AppendMarkupGroup(MarkupCommandScope& scope, const std::vector<OdDbEntityPtr>& entities,
                       const std::function<void()>& afterFiling) {
    // Opened before the block is made, so that its definition belongs to the step; the UndoStep in
    // AppendMarkup nests inside this one.
    UndoStep step(scope.database.get());
    OdDbEntityPtr reference = MakeGroupBlock(entities, scope.database);
    if (afterFiling) afterFiling();
    reference->setLayer(GetMarkupLayer(scope.database));
    AppendMarkup(scope, reference.get());
}
