#pragma once
// The rows of a read-history list as the home page's list view shows them: the name and the
// folder fitted to their cells with "..." in the middle, the size and the read time as stored,
// and the row's actions (its menu: open, show in the file manager, remove; a double-click
// opens it). A row whose drawing can no longer be opened leaves the list it was shown in.

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "mainwindow/home/home_actions.h"

class CHistoryData;
namespace SOUI {
class EventArgs;
class SWindow;
}  // namespace SOUI

// Menu ids of a row's menu "SMENUEX:menu_operation".
constexpr int kRowMenuOpen = 1;
constexpr int kRowMenuReveal = 2;
constexpr int kRowMenuRemove = 3;

class CHistoryRows {
public:
    static constexpr const wchar_t* kRowMenu = L"SMENUEX:menu_operation";

    // Becomes the list's row view; the list must outlive it or be detached by its destruction.
    CHistoryRows(std::shared_ptr<CHistoryData> list, HistoryRowActions actions);
    ~CHistoryRows();
    CHistoryRows(const CHistoryRows&) = delete;
    CHistoryRows& operator=(const CHistoryRows&) = delete;

    // Fills the row's item panel (built from the template on first use).
    void FillRow(int row, SOUI::SWindow* item, pugi::xml_node row_template);
    // The path of a row shown by the item panel that holds `element`; empty when none.
    std::wstring PathOfElement(const SOUI::SWindow* element) const;
    // Opens the row's drawing; a drawing that fails leaves this list.
    void OpenRow(const std::wstring& path);
    // Runs the menu's choice for the path.
    void RunMenuChoice(int id, const std::wstring& path);

private:
    bool OnMenuButton(SOUI::EventArgs& args);
    bool OnRowDoubleClick(SOUI::EventArgs& args);

    std::shared_ptr<CHistoryData> list_;
    HistoryRowActions actions_;
};
