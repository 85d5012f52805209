#pragma once
// The home page (page 1): the button that opens drawings, the one that opens the conversion
// window, a search box over the recent drawings, the button that clears them, and the list of
// recently read drawings (or a welcome when there are none). Files dropped on it are opened.
// CMdlHome is the page module the controller drives; CUIHome is the handler of the main
// window's "part_home" part.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/bll_mdl.h"
#include "mainwindow/home/history_rows.h"
#include "mainwindow/home/home_actions.h"
#include "ui/controls/part_ctrl.h"

class CHistoryData;
class CMgrHistory;
class CUIHome;
namespace SOUI {
class EventArgs;
class SMCListViewEx;
class STabCtrl;
}  // namespace SOUI

class CMdlHome : public IBllMdl {
public:
    CMdlHome(CMgrHistory& history, HomeActions actions = ControllerHomeActions());
    CMdlHome(std::shared_ptr<CHistoryData> all, std::shared_ptr<CHistoryData> filtered, HomeActions actions);
    ~CMdlHome() override;

    std::int32_t GetPageId() override { return kPageHome; }
    // Builds the page's handler on the part and lets the part hear the window's messages.
    int Create(IMainWindow* host, SOUI::SCtrlPart* part) override;
    // Shows the welcome while the history is empty, else the list.
    int Refresh() override;
    int OnLeave(std::int32_t) override { return 0; }
    int OnEnter(std::int32_t) override { return 0; }

    // Asks, then empties the history's lists.
    bool ClearAll();
    CUIHome* GetUI() const { return ui_.get(); }

private:
    std::unique_ptr<CUIHome> ui_;
    std::shared_ptr<CHistoryData> all_;
    std::shared_ptr<CHistoryData> filtered_;
    HomeActions actions_;
};

class CUIHome : public SOUI::ISCtrlPartHandler {
public:
    // Page "notFile" or "recentFiles" of "home_tab_ctrl".
    static constexpr int kEmptyPage = 0;
    static constexpr int kListPage = 1;

    CUIHome(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, CMdlHome& module, std::shared_ptr<CHistoryData> all,
            std::shared_ptr<CHistoryData> filtered, HomeActions actions);
    ~CUIHome() override;

    void OnInit() override;
    void OnCommand(UINT, UINT, LPARAM) override {}
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT OnCopyData(WPARAM, LPARAM) override { return 0; }

    void Refresh();
    // The list the page shows the filter's result in when `text` is not empty, else every entry.
    void Filter(const std::wstring& text);
    void OnDropFiles(const std::vector<std::wstring>& paths);

private:
    bool OnSearchEditState(SOUI::EventArgs& args);
    bool OnSearchNotify(SOUI::EventArgs& args);
    void Show(const std::shared_ptr<CHistoryData>& list);

    CMdlHome& module_;
    std::shared_ptr<CHistoryData> all_;
    std::shared_ptr<CHistoryData> filtered_;
    HomeActions actions_;
    CHistoryRows all_rows_;
    CHistoryRows filtered_rows_;
    SOUI::STabCtrl* pages_ = nullptr;
    SOUI::SMCListViewEx* list_view_ = nullptr;
    SOUI::SWindow* search_input_ = nullptr;
    SOUI::SWindow* search_box_ = nullptr;
    std::shared_ptr<CHistoryData> shown_;
    bool initialised_ = false;
};
