#pragma once
// Free-hand markup: press the left button, drag, release; a vertex at every cursor move.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteFreeHand(OdEdCommandContext* commandContext);
