#pragma once
// The conversion modes' prompts as the user sees them: the program's message dialogs, file
// pickers, validation progress, result summary and finish dialog.

#include <memory>

#include "convert/cnv_prompts.h"

std::shared_ptr<ICnvPrompts> MakeCnvDialogPrompts();
