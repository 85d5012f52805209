#pragma once
// What the home page and its rows ask of the controller, as calls the tests can replace.

#include <functional>
#include <string>
#include <vector>

struct HistoryRowActions {
    // True when the drawing opened (or was open already).
    std::function<bool(const std::wstring& path)> open;
    std::function<void(const std::wstring& path)> reveal;
    // Asks, then removes the path from both lists of the history.
    std::function<void(const std::wstring& path)> remove;
};

struct HomeActions {
    std::function<void()> open_by_dialog;
    std::function<void(const std::vector<std::wstring>& paths)> open_dropped;
    std::function<void()> show_convert_window;
    HistoryRowActions rows;
};

// The controller's operations.
HistoryRowActions ControllerRowActions();
HomeActions ControllerHomeActions();
