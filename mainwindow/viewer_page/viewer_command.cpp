/*
 * Translates a viewer command id into the name of a drawing command through one switch; an id
 * without a case, such as kUndo or a number outside the enum, yields an empty string.
 */
#include "mainwindow/viewer_page/viewer_command.h"

std::wstring DrawingCommandName(int id) {
    using namespace ViewerCommandId;
    switch (id) {
    case kEraseMarkup: return L"Qm_Erase_QMDrawing";
    case kMeasureLength: return L"Qm_Dim_Line";
    case kMeasureArea: return L"Qm_Dim_Area";
    case kSingleLine: return L"Qm_Draw_SingleLine";
    case kMultiLine: return L"Qm_Draw_MultiLine";
    case kFreeLine: return L"Qm_Draw_Polyline";
    case kBox: return L"Qm_Draw_Box";
    case kLeader: return L"MLeader";
    case kCircle: return L"Qm_Draw_Circle";
    case kText: return L"Qm_Draw_Text";
    default: return {};
    }
}
