#pragma once
// Text markup: one line of text, whose content and colour the viewer page's text dialog chose,
// placed with the mouse.

#include "platform/drawingsdk/ed/ed_command_context.h"

inline constexpr const wchar_t* kTextContentRequest = L"Qm_Draw_Text_GetText";
inline constexpr const wchar_t* kTextColorRequest = L"Qm_Draw_Text_GetColor";

void ExecuteText(OdEdCommandContext* commandContext);
