#pragma once
// Box markup: two opposite corners of an axis-aligned rectangle, the box following the cursor
// while the second corner is given.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteBox(OdEdCommandContext* commandContext);
