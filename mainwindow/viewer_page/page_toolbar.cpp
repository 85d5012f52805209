/*
 * Turns the page's state into what the toolbar shows, as names, flags and texts that the caller
 * applies to the real buttons. Command ids tie the functions together: ToolbarStates compares the
 * running id with ids that CommandButtons also hands out. The two lists are kept separately, so a
 * new command button needs an entry in both to show as checked while its command runs.
 */
#include "mainwindow/viewer_page/page_toolbar.h"

#include "foundation/text_edit.h"
#include "mainwindow/viewer_page/viewer_command.h"

using namespace ViewerCommandId;

const std::vector<CommandButton>& CommandButtons() {
    static const std::vector<CommandButton> buttons{
        {L"btn_func_translation", kCancel},      {L"btn_func_revoke", kUndo},
        {L"btn_func_redo", kRedo},               {L"btn_func_delete", kEraseMarkup},
        {L"btn_func_rang", kMeasureLength},      {L"btn_func_area", kMeasureArea},
        {L"btn_func_option_dim", kDimensionOptions}, {L"btn_func_dim_scale", kScaleByKnownLength},
        {L"btn_func_section", kSingleLine},      {L"btn_func_broken_line", kMultiLine},
        {L"btn_func_free_line", kFreeLine},      {L"btn_func_rect", kBox},
        {L"btn_func_circle", kCircle},           {L"btn_func_text", kText},
        {L"btn_func_layer", kLayers},            {L"btn_func_search", kSearchText},
    };
    return buttons;
}

std::vector<ToolbarButtonState> ToolbarStates(int current, bool canUndo, bool canRedo) {
    std::vector<ToolbarButtonState> states;
    // kDimensionOptions and kScaleByKnownLength have buttons but no entry here, so no button is
    // checked while either is current.
    for (const auto& [name, command] :
         {std::pair{L"btn_func_layer", kLayers}, {L"btn_func_rang", kMeasureLength}, {L"btn_func_area", kMeasureArea},
          {L"btn_func_section", kSingleLine}, {L"btn_func_broken_line", kMultiLine},
          {L"btn_func_free_line", kFreeLine}, {L"btn_func_rect", kBox}, {L"btn_func_circle", kCircle},
          {L"btn_func_text", kText}, {L"btn_func_delete", kEraseMarkup}, {L"btn_func_search", kSearchText},
          {L"btn_func_translation", kCancel}})
        states.push_back({name, current == command, std::nullopt});
    // kCancel doubles as the value for no running command.
    const bool idle = current == kCancel;
    for (const wchar_t* name : {L"btn_func_file", L"btn_func_file_open", L"btn_func_file_save", L"btn_func_file_print"})
        states.push_back({name, std::nullopt, idle});
    states.push_back({L"btn_func_revoke", std::nullopt, idle && canUndo});
    states.push_back({L"btn_func_redo", std::nullopt, idle && canRedo});
    return states;
}

ZoomLook ZoomButtonLook(int scaleType) {
    switch (scaleType) {
    case kZoomIn: return {L"放大", L"skin_btn_func_scale_amplify"};
    case kZoomOut: return {L"缩小", L"skin_btn_func_scale_reduce"};
    default: return {L"全图", L"skin_btn_func_scale_all"};
    }
}

std::wstring LayoutButtonText(const std::wstring& layoutName) {
    // Lower-casing comes first so that the replacements match whatever the original case: LAYOUT2
    // becomes layout2, then 布局2.
    std::wstring text = ChangeCaseW(layoutName, true);
    ReplaceAll(text, L"model", L"模型");
    ReplaceAll(text, L"layout", L"布局");
    return text;
}
