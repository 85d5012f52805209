#pragma once
// What the page's toolbar shows, worked out from the page state alone: which command each
// button runs, which buttons are checked and enabled while a command runs, the look of the zoom
// pair, and the labels of the layout buttons.

#include <optional>
#include <string>
#include <vector>

struct CommandButton {
    const wchar_t* name;
    int command;
};
// The toolbar buttons that run a viewer command directly (the zoom button runs two).
const std::vector<CommandButton>& CommandButtons();

struct ToolbarButtonState {
    const wchar_t* name;
    std::optional<bool> checked;  // none: left as it is
    std::optional<bool> enabled;
};
// Checked: the running command's button ("平移" when none runs). Enabled: the file buttons only
// while no command runs, undo and redo only then and when there is something to undo or redo.
std::vector<ToolbarButtonState> ToolbarStates(int currentCommand, bool canUndo, bool canRedo);

struct ZoomLook {
    const wchar_t* text;
    const wchar_t* skin;
};
// The zoom pair's look for the last zoom command; the fit's for anything else.
ZoomLook ZoomButtonLook(int scaleType);

// A layout's button text: lower case, "model" as 模型 and "layout" as 布局 (Layout1 → 布局1).
std::wstring LayoutButtonText(const std::wstring& layoutName);
