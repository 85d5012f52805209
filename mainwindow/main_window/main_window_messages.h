#pragma once
// The messages and commands that pass between the main window and its two bars.

#include "app/controller/app_windows.h"
#include "platform/win32/base_types.h"

// The start-up chain: the caption's post-start step (handed back to the caption) and start-up
// done (posted by the caption); the command-line verbs follow (kMsgRunVerbs, posted by the
// window to itself).
constexpr UINT kMsgCaptionPostStart = 1154;
constexpr UINT kMsgStartupDone = 1165;
// A page of the service asks for the login page; wParam the page's mode.
constexpr UINT kMsgReLogin = 1166;

// Commands (WM_COMMAND, notification code 0) of the main menu and of other windows.
constexpr UINT kCmdTutorial = 1;
constexpr UINT kCmdFeedback = 3;
constexpr UINT kCmdCheckUpdate = 4;
constexpr UINT kCmdAbout = 6;
constexpr UINT kCmdCommonOptions = 14;
constexpr UINT kCmdHide = 41;
constexpr UINT kCmdToggleShown = 42;
constexpr UINT kCmdClose = 43;
