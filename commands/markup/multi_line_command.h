#pragma once
// Multi-line markup: a start click, a segment per further click, a right-click to finish; the
// segments become one group block.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteMultiLine(OdEdCommandContext* commandContext);
