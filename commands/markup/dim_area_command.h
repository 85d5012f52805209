#pragma once
// Area measuring: corners clicked one after the other, a right-click closing the outline, then
// a label with the area and the perimeter placed with the cursor; outline, fill and label are
// written as one group block.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteDimArea(OdEdCommandContext* commandContext);
