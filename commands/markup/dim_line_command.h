#pragma once
// Length measuring: two picked points and an aligned dimension placed with the cursor, whose
// text is their distance in the measuring options' scale and decimals.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteDimLine(OdEdCommandContext* commandContext);
