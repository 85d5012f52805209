#pragma once
// Circle markup: a centre click, then the radius given with the cursor while a label shows it.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteCircle(OdEdCommandContext* commandContext);
