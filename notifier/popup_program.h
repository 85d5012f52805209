#pragma once
// The popup program from its command line to its exit code.

// Exit codes besides the message loop's result.
constexpr int kExitMissingOption = -1;  // "tr" or "exepath" absent
constexpr int kExitAlreadyShown = 0;    // another popup of the same program folder runs
constexpr int kExitNoUi = 1;            // the UI resources or the layout are missing or broken
constexpr int kExitNoInstanceLock = 2;  // the single-instance lock could not be made at all

// Parses the arguments (the program path first), sets up the UI kit from the folder of option
// "tr", keeps one popup per program folder name and runs the popup until it closes.
int RunServerTip(int count, const wchar_t* const* arguments);
