#pragma once
// Single line markup: a start click and an end click make one line.

#include "platform/drawingsdk/ed/ed_command_context.h"

void ExecuteSingleLine(OdEdCommandContext* commandContext);
