#pragma once
// The markup and measuring commands the viewer files in the kernel's command stack, group
// "Qm_Drawing". What each one does when run belongs to the drawing commands, which install a
// body per global name when they are linked in; a command without one does nothing.

#include "platform/drawingsdk/ed/ed_command.h"

inline constexpr const wchar_t* kMarkupCommandGroup = L"Qm_Drawing";

using MarkupCommandBody = void (*)(OdEdCommandContext* context);
// Replaces the body run for the global name; null removes it.
void SetMarkupCommandBody(const OdString& globalName, MarkupCommandBody body);

class CQmDrawingCommand : public OdEdCommand {
public:
    const OdString groupName() const override { return kMarkupCommandGroup; }
    void execute(OdEdCommandContext* context) override;
};

#define VELMORA_MARKUP_COMMAND(ClassName, GlobalName)                     \
    class ClassName : public CQmDrawingCommand {                          \
    public:                                                               \
        const OdString globalName() const override { return GlobalName; } \
    };

VELMORA_MARKUP_COMMAND(CCmdText, L"Qm_Draw_Text")
VELMORA_MARKUP_COMMAND(CCmdCircle, L"Qm_Draw_Circle")
VELMORA_MARKUP_COMMAND(CCmdSingleLine, L"Qm_Draw_SingleLine")
VELMORA_MARKUP_COMMAND(CCmdMultiLine, L"Qm_Draw_MultiLine")
VELMORA_MARKUP_COMMAND(CCmdPolyline, L"Qm_Draw_Polyline")
VELMORA_MARKUP_COMMAND(CCmdBox, L"Qm_Draw_Box")
VELMORA_MARKUP_COMMAND(CCmdDimLine, L"Qm_Dim_Line")
VELMORA_MARKUP_COMMAND(CCmdDimArea, L"Qm_Dim_Area")
VELMORA_MARKUP_COMMAND(CCmdEraseQmdraw, L"Qm_Erase_QMDrawing")

#undef VELMORA_MARKUP_COMMAND
