#pragma once
// Erasing markup by pointing at it: the markup entity under the cursor is highlighted, a click
// erases it, and the command asks again until a right-click or Esc. Only entities on the markup
// layer are ever picked.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteEraseMarkup(OdEdCommandContext* commandContext);
