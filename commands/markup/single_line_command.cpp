/*
 * Asks for two points and writes the line between them, with a tracker showing it during the
 * second request.
 */
#include "commands/markup/single_line_command.h"

#include "commands/markup/line_tracker.h"
#include "commands/markup/markup_command_support.h"

void ExecuteSingleLine(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    scope.io->putString(L"线段：点击左键指定线段的起点（按Esc键退出）");
    const OdGePoint3d start = scope.io->getPoint(OdString(), 0);
    if (!scope.running()) return;

    OdDbLinePtr line = NewMarkupEntity<OdDbLine>(scope.database.get());
    line->setNormal(GetMarkupNormal(scope.database));
    line->setStartPoint(start);
    line->setEndPoint(start);
    LineTracker tracker(scope.database.get(), line);
    scope.io->putString(L"线段：点击左键指定线段的终点（按Esc键退出）");
    line->setEndPoint(scope.io->getPoint(OdString(), 0, nullptr, OdString(), &tracker));
    // Esc still yields a point, so the end point is already set by now; only this check keeps the
    // cancelled line out of the drawing.
    if (!scope.running()) return;
    AppendMarkup(scope, line.get());
}
