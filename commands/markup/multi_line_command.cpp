/*
 * Chains clicked points into line segments and writes them as one group on a right-click. Esc also
 * ends the loop, but nothing is written then.
 */
#include "commands/markup/multi_line_command.h"

#include "commands/console/cad_console.h"
#include "commands/markup/line_tracker.h"
#include "commands/markup/markup_command_support.h"

void ExecuteMultiLine(OdEdCommandContext* commandContext) {
    MarkupCommandScope scope(commandContext);
    std::vector<OdDbEntityPtr> finished;
    scope.io->putString(L"折线：点击左键指定起点（按Esc键退出）");
    OdGePoint3d current = scope.io->getPoint(OdString(), 0);
    while (scope.running()) {
        if (scope.idle()) {
            AppendMarkupGroup(scope, finished);
            return;
        }
        // Each segment starts with zero length at the last click, and the tracker gets it together
        // with the finished ones.
        OdDbLinePtr line = NewMarkupEntity<OdDbLine>(scope.database.get());
        line->setNormal(GetMarkupNormal(scope.database));
        line->setStartPoint(current);
        line->setEndPoint(current);
        LineTracker tracker(scope.database.get(), line, finished);
        scope.io->putString(L"折线：点击左键指定下一个点，右键完成（按Esc键退出）");
        current = scope.io->getPoint(OdString(), CCadConsole::kRightClickFinishes, nullptr, OdString(), &tracker);
        // The right-click's point is no vertex, so the pending segment is dropped.
        if (!scope.idle()) {
            line->setEndPoint(current);
            finished.push_back(line);
        }
    }
}
