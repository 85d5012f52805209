#pragma once
// SMainUI: the main window's user interface over "LAYOUT:XML_MAINWND": the caption and bottom
// bars (each a part with a handler of its own), the strip of document tabs, the drop-down list of
// the open drawings with their count, and the two pages (home, viewer). It keeps no document
// state: SyncTabs makes it mirror the controller's open-drawing list.

#include <memory>
#include <string>

#include "mainwindow/main_window/account_link.h"
#include "ui/framework/dlg_base_wnd.h"

namespace SOUI {
class SChromeTabCtrl;
class SComboBoxEx;
class SCtrlPart;
class STabCtrl;
}  // namespace SOUI
class COpenDrawingList;
class SPartCaption;
class SPartBottom;

class SMainUI : public SOUI::SDlgBaseWnd {
public:
    static constexpr const wchar_t* kLayout = L"LAYOUT:XML_MAINWND";
    // Pages of "chrom_tab_main".
    static constexpr int kHomePage = 0;
    static constexpr int kViewerPage = 1;

    // The bars reach the account side through `account` (none: the service did not start).
    explicit SMainUI(AccountLink account = {});
    ~SMainUI() override;

    // Builds the parts and finds the controls; once, on WM_INITDIALOG.
    void InitUI();
    // Makes the tabs, the drop-down list, the count and the shown page match the list, with
    // the events of those controls muted throughout (inserting a tab would otherwise ask the
    // window for a file to open).
    void SyncTabs(const COpenDrawingList& list);
    // Fits every tab's title into its tab, the middle of a long name giving way to "...".
    void FitTabTitles(const COpenDrawingList& list);

    SPartCaption* GetCaptionPart() const { return caption_.get(); }
    SPartBottom* GetBottomPart() const { return bottom_.get(); }

    // What the controller asks of the window's parts.
    SOUI::SCtrlPart* FindPartCtrl(const std::wstring& name) const;
    // 1 when the caption lets the window close (asking first when `ask` is set).
    int ConfirmCloseByCaption(bool ask);
    int OpenCustomerServiceOfBottom();
    void ShowFeedbackPageOfCaption();

protected:
    AccountLink account_;
    SOUI::SCtrlPart* caption_part_ = nullptr;
    SOUI::SCtrlPart* bottom_part_ = nullptr;
    std::unique_ptr<SPartCaption> caption_;
    std::unique_ptr<SPartBottom> bottom_;
    SOUI::STabCtrl* pages_ = nullptr;
    SOUI::SChromeTabCtrl* tabs_ = nullptr;
    SOUI::SWindow* home_button_ = nullptr;
    SOUI::SComboBoxEx* opened_list_ = nullptr;
    SOUI::SWindow* list_button_ = nullptr;
    SOUI::SWindow* opened_count_ = nullptr;

private:
    void StyleBottomButtons();
    void AppendTab(int index, const std::wstring& path);
    void RemoveTabs(int removed_index);
    void ShowCurrent(int current);
    void EnableOpenedList(bool enable);
    void CheckHomeButton(bool checked);
};
