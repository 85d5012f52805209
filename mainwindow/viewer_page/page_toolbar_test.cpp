/*
 * Checks the toolbar's state, zoom look and layout labels without creating a window, since the
 * functions under test depend on their arguments alone. Show reduces a list of button states to
 * two sets of names, which the ToolbarStates tests compare whole, so an extra checked or disabled
 * button fails a case just as a missing one does.
 */
#include "mainwindow/viewer_page/page_toolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/viewer_command.h"

namespace {

using namespace ViewerCommandId;

struct Shown {
    std::set<std::wstring> checked, disabled;
};

// An unset flag counts as unchecked and enabled, so a button left as it is appears in neither set.
Shown Show(int current, bool canUndo, bool canRedo) {
    Shown shown;
    for (const ToolbarButtonState& state : ToolbarStates(current, canUndo, canRedo)) {
        if (state.checked.value_or(false)) shown.checked.insert(state.name);
        if (!state.enabled.value_or(true)) shown.disabled.insert(state.name);
    }
    return shown;
}

const std::set<std::wstring> kFileButtons{L"btn_func_file", L"btn_func_file_open", L"btn_func_file_save",
                                          L"btn_func_file_print"};

// The set is taken by value, so adding names leaves the shared kFileButtons as it was.
std::set<std::wstring> With(std::set<std::wstring> set, std::initializer_list<const wchar_t*> more) {
    set.insert(more.begin(), more.end());
    return set;
}

TEST(ToolbarStates, FollowTheRunningCommand) {
    const struct {
        int current;
        bool canUndo, canRedo;
        std::set<std::wstring> checked, disabled;
    } cases[] = {
        {kCancel, true, true, {L"btn_func_translation"}, {}},
        {kCancel, false, true, {L"btn_func_translation"}, {L"btn_func_revoke"}},
        {kCancel, true, false, {L"btn_func_translation"}, {L"btn_func_redo"}},
        {kSingleLine, true, true, {L"btn_func_section"}, With(kFileButtons, {L"btn_func_revoke", L"btn_func_redo"})},
        {kMeasureArea, false, false, {L"btn_func_area"}, With(kFileButtons, {L"btn_func_revoke", L"btn_func_redo"})},
        {kSearchText, true, true, {L"btn_func_search"}, With(kFileButtons, {L"btn_func_revoke", L"btn_func_redo"})},
        {kLayers, true, true, {L"btn_func_layer"}, With(kFileButtons, {L"btn_func_revoke", L"btn_func_redo"})},
        // commands without a button of their own check nothing
        {kScaleByKnownLength, true, true, {}, With(kFileButtons, {L"btn_func_revoke", L"btn_func_redo"})},
        {kLeader, true, true, {}, With(kFileButtons, {L"btn_func_revoke", L"btn_func_redo"})},
    };
    // A running command disables undo and redo whatever canUndo and canRedo say: kSingleLine with
    // both true disables the same six buttons as kMeasureArea with both false.
    for (const auto& c : cases) {
        const Shown shown = Show(c.current, c.canUndo, c.canRedo);
        EXPECT_EQ(shown.checked, c.checked) << c.current;
        EXPECT_EQ(shown.disabled, c.disabled) << c.current;
    }
}

// Every command button's command is checked on its own button while it runs, and id 12 has
// no button.
TEST(ToolbarStates, EachCommandButtonRunsItsOwnCommand) {
    std::set<int> commands;
    for (const CommandButton& button : CommandButtons()) {
        commands.insert(button.command);
        const Shown shown = Show(button.command, true, true);
        // The table above already covers kCancel; the other four have no checked state of their
        // own, so Show returns an empty checked set for them.
        if (button.command == kCancel || button.command == kUndo || button.command == kRedo ||
            button.command == kDimensionOptions || button.command == kScaleByKnownLength)
            continue;
        EXPECT_EQ(shown.checked, std::set<std::wstring>{button.name}) << W2Utf8(button.name);
    }
    // Equal sizes mean that no two buttons share a command, as a duplicate id would collapse in
    // the set.
    EXPECT_EQ(commands.size(), CommandButtons().size());
    EXPECT_FALSE(commands.count(kLeader));
}

TEST(LayoutButtonText, NamesModelAndLayoutsInChinese) {
    const std::map<std::wstring, std::wstring> cases{
        {L"Model", L"模型"}, {L"Layout1", L"布局1"}, {L"LAYOUT2", L"布局2"},
        {L"Plan A", L"plan a"}, {L"My Layout", L"my 布局"}, {L"", L""},
    };
    // "My Layout" shows that the word is translated inside a longer name too, while the rest is
    // only lower-cased.
    for (const auto& [name, text] : cases) EXPECT_EQ(LayoutButtonText(name), text) << W2Utf8(name);
}

TEST(ZoomButtonLook, ShowsTheLastZoomChoice) {
    EXPECT_EQ(std::wstring(ZoomButtonLook(kZoomFit).text), L"全图");
    EXPECT_EQ(std::wstring(ZoomButtonLook(kZoomIn).skin), L"skin_btn_func_scale_amplify");
    EXPECT_EQ(std::wstring(ZoomButtonLook(kZoomOut).text), L"缩小");
    // kLayers is no zoom command, so it takes the fallback look, the same as the fit's.
    EXPECT_EQ(std::wstring(ZoomButtonLook(kLayers).text), L"全图");
}

}  // namespace
