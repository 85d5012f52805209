// The markup and measuring commands filed by the drawing host do what this library says.

#include "commands/markup/box_command.h"
#include "commands/markup/circle_command.h"
#include "commands/markup/dim_area_command.h"
#include "commands/markup/dim_line_command.h"
#include "commands/markup/erase_command.h"
#include "commands/markup/free_hand_command.h"
#include "commands/markup/multi_line_command.h"
#include "commands/markup/single_line_command.h"
#include "commands/markup/text_command.h"
#include "drawing/markup_commands.h"

namespace {

bool InstallMarkupCommands() {
    SetMarkupCommandBody(L"Qm_Erase_QMDrawing", &ExecuteEraseMarkup);
    SetMarkupCommandBody(L"Qm_Draw_SingleLine", &ExecuteSingleLine);
    SetMarkupCommandBody(L"Qm_Draw_MultiLine", &ExecuteMultiLine);
    SetMarkupCommandBody(L"Qm_Draw_Polyline", &ExecuteFreeHand);
    SetMarkupCommandBody(L"Qm_Draw_Circle", &ExecuteCircle);
    SetMarkupCommandBody(L"Qm_Draw_Box", &ExecuteBox);
    SetMarkupCommandBody(L"Qm_Draw_Text", &ExecuteText);
    SetMarkupCommandBody(L"Qm_Dim_Line", &ExecuteDimLine);
    SetMarkupCommandBody(L"Qm_Dim_Area", &ExecuteDimArea);
    return true;
}

}  // namespace

// Installed before main; the commands library has the linker keep this file in every program
// that links it, as nothing else refers to it.
extern "C" const bool velmoraMarkupCommandsInstalled = InstallMarkupCommands();
