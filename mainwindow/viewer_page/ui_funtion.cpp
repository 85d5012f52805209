/*
 * Connects the viewer page's controls to the command module and paints the module's state back
 * onto them. Clicks become ExecuteCommand or host calls; the module answers through Refresh, which
 * matches the tabs to the open drawings, then updates the tangent popups, the layout buttons and
 * the toolbar. OnInit has to run first, because it finds the controls and makes the popups the
 * other methods use. pages_ links a console to its tab and view, and the consoles themselves
 * belong to the host.
 */
#include "mainwindow/viewer_page/ui_funtion.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "app/controller/open_drawing_list.h"
#include "commands/console/cad_console.h"
#include "drawing/cad_view.h"
#include "foundation/format.h"
#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"
#include "mainwindow/viewer_page/page_toolbar.h"
#include "mainwindow/viewer_page/recent_files.h"
#include "mainwindow/viewer_page/viewer_command.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/list_events.h"
#include "platform/soui/menu_ex.h"
#include "platform/soui/real_wnd.h"
#include "ui/helpers/text_helpers.h"

using namespace SOUI;

namespace {
// Items of the file menu.
enum FileMenuItem { kOpen = 1, kRecent = 2, kSave = 3, kSaveAs = 4, kPrint = 5, kPicture = 6, kPdf = 7 };
constexpr const wchar_t* kPageMarkup = L"<page><include src=\"LAYOUT:page_oda\"/></page>";
constexpr const wchar_t* kLayoutButtonMarkup = L"<button class=\"mcls_btn_change_paper\"/>";
// The file button and the toolbar's checkable buttons swap between these two skins together with
// their check state.
constexpr const wchar_t* kCheckedSkin = L"skin_func_btn_checked";
constexpr const wchar_t* kButtonSkin = L"skin_func_btn";
}  // namespace

CUIFuntion::CUIFuntion(CMdlFuntion& module, IViewerPageHost& host, SHostWnd* hostWnd, SCtrlPart* part)
    : ISCtrlPartHandler(hostWnd, part), module_(module), host_(host) {}

CUIFuntion::~CUIFuntion() {
    // A popup is null when its creation failed, and its window may already be gone because Windows
    // destroys owned windows with their owner. Both are tested before DestroyWindow.
    for (SDlgFollow* popup : {static_cast<SDlgFollow*>(prompt_.get()), static_cast<SDlgFollow*>(tip_.get()),
                              static_cast<SDlgFollow*>(converting_.get())})
        if (popup && IsWindow(popup->GetHwnd())) popup->DestroyWindow();
}

SWindow* CUIFuntion::Find(const wchar_t* name) const { return GetPartCtrl()->FindChildByName(name); }

void CUIFuntion::OnInit() {
    tabs_ = GetPartCtrl()->FindChildByName2<STabCtrl>(L"oda_tabctrl");
    banner_ = Find(L"wnd_function_banner");
    papers_ = Find(L"wnd_paper_container");
    for (const CommandButton& button : CommandButtons()) {
        SWindow* element = Find(button.name);
        // A layout may leave a button out; its command is then just not bound.
        if (!element) continue;
        // Copied so that the handler keeps the id itself and does not refer to the loop's button
        // after OnInit returns.
        const int command = button.command;
        element->GetEventSet().Subscribe(EVT_CMD, [this, command](EventArgs&) {
            module_.ExecuteCommand(command, 0);
            return true;
        });
    }
    // Binds a plain action to a named control, if there is one. The last argument is what the
    // handler returns to the event system, so passing false reports the click as not handled
    // although the action has run.
    const auto bind = [this](const wchar_t* name, std::function<void()> action, bool handled = true) {
        if (SWindow* element = Find(name))
            element->GetEventSet().Subscribe(EVT_CMD, [action, handled](EventArgs&) { return action(), handled; });
    };
    // The zoom button first stops whatever runs, as "平移" does, then repeats the last zoom.
    bind(L"btn_func_scale_view", [this] {
        // The cancel comes first so that the zoom does not start on top of a command still waiting
        // for input. The zoom id is read from the state afterwards, at the click, so it follows
        // the latest choice.
        module_.ExecuteCommand(ViewerCommandId::kCancel, 0);
        module_.ExecuteCommand(module_.State().scale_type, 0);
    });
    bind(L"btn_select_bkgnd", [this] { module_.ExecuteCommand(ViewerCommandId::kBackgroundColor, 0); }, false);
    bind(L"btn_open_convert", [this] { host_.ShowConvertWindow(); });
    bind(L"btn_scale_popup", [this] { ShowZoomMenu(); });
    bind(L"btn_func_file", [this] { ShowFileMenu(); });
    bind(L"btn_func_file_open", [this] { host_.OpenFilesByDialog(); }, false);
    bind(L"btn_func_file_save", [this] { module_.SaveCurrentDrawing(); });
    bind(L"btn_func_file_print", [this] { module_.Print(); });
    const HWND owner = GetHostWnd()->GetHwnd();
    prompt_ = std::make_unique<SDlgDrawDsc>();
    // A popup whose window cannot be made is dropped, and the methods that show or hide it test
    // for null. The page works on without it.
    if (!CreateHiddenPopup(*prompt_, owner)) prompt_.reset();
    tip_ = std::make_unique<SDlgTipTengent>();
    if (!CreateHiddenPopup(*tip_, owner)) tip_.reset();
    converting_ = std::make_unique<SDlgConverting>();
    if (!CreateHiddenPopup(*converting_, owner)) converting_.reset();
}

// Null has two meanings: the console has no page yet, or its page was made without a drawing view.
// Callers have to test for it.
CCadView* CUIFuntion::ViewOf(const CCadConsole* console) const {
    for (const DrawingPage& page : pages_)
        if (page.console == console) return page.view;
    return nullptr;
}

void CUIFuntion::Refresh(const CStatuFun& state) {
    // The pages are matched first because ViewOf below searches them. The popups are updated
    // before the test for a current drawing, so that going to the home page still hides them.
    SyncPages();
    UpdateTangentPopups();
    CCadConsole* current = host_.CurrentConsole();
    if (!current) return;  // the home page is shown; the toolbar stays as it was
    RebuildLayoutButtons(*current);
    UpdateToolbar(state, *current, ViewOf(current));
}

// One page of the tab control per open drawing, in the list's order; the current drawing's
// page is the selected one. Its view takes the drawing when it is first shown.
void CUIFuntion::SyncPages() {
    if (!tabs_) return;
    const std::vector<CCadConsole*> open = host_.OpenConsoles();
    // Adding, removing and selecting tabs here is the page's own doing. Muting keeps these changes
    // from being reported as if the user had switched tabs.
    tabs_->GetEventSet().Mute();
    // Counts down so that erasing an entry does not shift those still to be visited. The test i--
    // > 0 also ends the loop correctly for an empty list, as size_t cannot go below zero.
    for (size_t i = pages_.size(); i-- > 0;) {
        if (std::find(open.begin(), open.end(), pages_[i].console) != open.end()) continue;
        // The view lets go of its console before its tab is removed, since the host has already
        // dropped the drawing from its list.
        if (pages_[i].view) pages_[i].view->AttachConsole(nullptr);
        tabs_->RemoveItem(tabs_->GetItemIndex(pages_[i].page));
        pages_.erase(pages_.begin() + std::ptrdiff_t(i));
    }
    // Pages made now, and when: a drawing's render time runs until its view first shows it.
    std::map<CCadConsole*, std::chrono::steady_clock::time_point> made;
    for (size_t i = 0; i < open.size(); ++i) {
        // After step i, the first i + 1 entries of pages_ are meant to match the list. With pages
        // A, B, C and the list C, A, B, step 0 finds C at 2 and rotates it to the front, and steps
        // 1 and 2 then find A and B in place.
        if (i < pages_.size() && pages_[i].console == open[i]) continue;
        auto found = std::find_if(pages_.begin() + std::ptrdiff_t(i), pages_.end(),
                                  [&](const DrawingPage& p) { return p.console == open[i]; });
        if (found != pages_.end()) {  // the list changed its order: the page moves along
            std::rotate(pages_.begin() + std::ptrdiff_t(i), found, found + 1);
            continue;
        }
        // Taken before the tab is built, so the reported time includes making the page and its
        // view.
        made[open[i]] = std::chrono::steady_clock::now();
        STabPage* page = tabs_->InsertItem(kPageMarkup, int(i));
        if (!page) continue;
        // The view is created by the real-window element in the page's markup and fetched from it.
        // Without that element the page is kept with a null view and the later steps pass over it.
        auto* real = page->FindChildByName2<SRealWnd>(L"main_cadview");
        pages_.insert(pages_.begin() + std::ptrdiff_t(i),
                      {open[i], page, real ? static_cast<CCadView*>(real->GetData()) : nullptr});
    }
    CCadConsole* current = host_.CurrentConsole();
    for (DrawingPage& page : pages_)
        if (page.console == current) tabs_->SetCurSel(tabs_->GetItemIndex(page.page));
    tabs_->GetEventSet().Unmute();
    tabs_->UpdateChildrenPosition();
    for (DrawingPage& page : pages_) {
        // A view that already shows the current console is left alone, so an ordinary refresh does
        // not attach the drawing again. Pages in the background wait until they are selected.
        if (!page.view || page.console != current || page.view->GetConsole() == current) continue;
        page.view->AttachConsole(current);
        // The map lives for this call, so a time is reported when a page is made and attached in
        // the same refresh. A page first attached in a later refresh has no entry and reports
        // nothing.
        if (const auto started = made.find(current); started != made.end()) {
            const auto elapsed = std::chrono::steady_clock::now() - started->second;
            host_.ReportRenderTime(*current,
                                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
        }
    }
}

void CUIFuntion::RebuildLayoutButtons(CCadConsole& console) {
    if (!papers_) return;
    const std::shared_ptr<CCadData> data = console.GetCadData();
    // Without a database there are no layouts to list, and the buttons stay as they were.
    if (!data->GetDatabase()) return;
    const std::vector<std::wstring> names = data->GetLayoutNames();
    const std::wstring active = data->GetActiveLayoutName();
    // The buttons are made anew when the number of layouts differs. Otherwise they are reused,
    // which works across drawings because a handler holds a position and not a name; the loop
    // below rewrites text and check state either way.
    if (papers_->GetChildrenCount() != names.size()) {
        papers_->DestroyAllChildren();
        for (size_t i = 0; i < names.size(); ++i) {
            SWindow* button = papers_->CreateChildren(kLayoutButtonMarkup);
            if (!button) continue;
            // The position i is the command's argument, so the buttons must stay in the order of
            // GetLayoutNames.
            button->GetEventSet().Subscribe(EVT_CMD, [this, i](EventArgs&) {
                module_.ExecuteCommand(ViewerCommandId::kShowLayout, uint64_t(i));
                return true;
            });
        }
    }
    // Bounded by both counts because a button that could not be created leaves fewer children than
    // names.
    for (size_t k = 0; k < names.size() && k < papers_->GetChildrenCount(); ++k) {
        SWindow* button = papers_->GetChild(k);
        button->SetWindowText(LayoutButtonText(names[k]));
        button->SetCheck(names[k] == active);
        button->SetAttribute(L"skin", names[k] == active ? L"skin_btn_paper_checked" : L"skin_btn_paper");
    }
    papers_->RequestRelayout();
}

void CUIFuntion::UpdateToolbar(const CStatuFun& state, CCadConsole& console, CCadView* view) {
    const ZoomLook look = ZoomButtonLook(state.scale_type);
    if (SWindow* popup = Find(L"btn_scale_popup")) popup->SetWindowText(look.text);
    if (SWindow* zoom = Find(L"btn_func_scale_view")) {
        zoom->SetAttribute(L"skin", look.skin);
        zoom->SetToolTipText(look.text);
    }
    // Repainting the drawing is the costly part of a refresh: only a new colour needs it.
    if (view && view->GetRender().GetBackgroundColor() != ODCOLORREF(state.view_bkgnd_color))
        view->SetBackgroundColor(ODCOLORREF(state.view_bkgnd_color), true);
    // May be null for a drawing that holds nothing; undo and redo are then both reported as
    // unavailable.
    OdDbDatabasePtr database = console.GetCadData()->GetDatabase();
    const bool canUndo = database && database->hasUndo();
    const bool canRedo = database && database->hasRedo();
    for (const ToolbarButtonState& button : ToolbarStates(state.current_command, canUndo, canRedo)) {
        SWindow* element = Find(button.name);
        if (!element) continue;
        // The check state and the enabled state are optional: an entry that leaves one unset keeps
        // what the button has. The skin is changed along with the check so that the two agree.
        if (button.checked) {
            element->SetCheck(*button.checked);
            element->SetAttribute(L"skin", *button.checked ? kCheckedSkin : kButtonSkin);
        }
        if (button.enabled) element->EnableWindow(*button.enabled, true);
    }
}

void CUIFuntion::ShowOverDrawing(SDlgFollow& popup, int anchor) {
    // The popups are drawn at the main window's scale, as the rest of the page.
    if (const int scale = GetHostWnd()->GetHostScale(), old = popup.GetHostScale(); old != scale) {
        RECT rect{};
        GetWindowRect(popup.GetHwnd(), &rect);
        popup.SetHostScale(scale);
        // Multiplies before dividing to keep integer precision: a 200 by 100 popup going from
        // scale 100 to 150 becomes 300 by 150, while 150 / 100 taken first would give 1 and no
        // change.
        SetWindowPos(popup.GetHwnd(), nullptr, rect.left, rect.top, (rect.right - rect.left) * scale / old,
                     (rect.bottom - rect.top) * scale / old, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The popup is tied to the tab control before it is shown, so that it does not appear
    // somewhere else first. It is shown without activation, which leaves the keyboard with the
    // drawing.
    popup.Follow(tabs_, anchor);
    popup.ShowWindow(SW_SHOWNOACTIVATE);
}

void CUIFuntion::ShowPrompt(const std::wstring& text) {
    // Needs both the popup and the tab control it is placed against; without either the prompt is
    // skipped.
    if (!prompt_ || !tabs_) return;
    prompt_->SetText(text);
    ShowOverDrawing(*prompt_, SDlgDrawDsc::kAnchor);
}

void CUIFuntion::HidePrompt() {
    if (prompt_) prompt_->ShowWindow(SW_HIDE);
}

// The tip offers the conversion once the drawing's open batch is over; the progress shows
// while it converts or cancels; otherwise neither shows and the toolbar is usable.
void CUIFuntion::UpdateTangentPopups() {
    // With no current drawing the status is null, both conditions below are false, both popups are
    // hidden and the banner is enabled.
    COpenendStatus* status = host_.CurrentConsole() ? host_.CurrentStatus() : nullptr;
    // The offer wins over the progress: if a status asks for the tip while its state is still
    // converting, converting comes out false, so the two popups are not shown together.
    const bool offer = status && status->needs_tangent && status->open_done;
    const bool converting =
        !offer && status && (status->tangent_state == kTangentConverting || status->tangent_state == kTangentCancelling);
    if (tip_) {
        if (offer) {
            tip_->SetCloseAction([this] {
                // The status is fetched again at the click, since the one seen when the tip was
                // shown may belong to a drawing no longer current. Clearing the flag ends the
                // offer, and the refresh that follows comes back here and enables the banner.
                if (COpenendStatus* now = host_.CurrentStatus()) now->needs_tangent = false;
                module_.Refresh();
                return false;
            });
            tip_->SetConvertAction([this] {
                host_.ConvertCurrentTangent();
                return false;
            });
            ShowOverDrawing(*tip_, SDlgFollow::kCentreX | SDlgFollow::kCentreY);
        } else {
            // The tip is hidden in both cases, but during a conversion it keeps its tie to the
            // drawing area and gives it up once neither state holds.
            if (!converting) tip_->Unfollow();
            tip_->ShowWindow(SW_HIDE);
        }
    }
    if (converting_) {
        if (converting) {
            // Passed anew at each refresh, so that the text follows the change from converting to
            // cancelling. The percentage needs no refresh, because the popup reads the shared
            // counter on its own timer.
            converting_->SetState(status->tangent_state == kTangentConverting ? L"天正转换中..." : L"正在撤销中...",
                                  status->progress, status->cancel);
            ShowOverDrawing(*converting_, SDlgFollow::kCentreX | SDlgFollow::kCentreY);
        } else {
            converting_->ShowWindow(SW_HIDE);
        }
    }
    if (banner_) banner_->EnableWindow(!offer && !converting, true);
}

void CUIFuntion::ShowZoomMenu() {
    SWindow* button = Find(L"btn_scale_popup");
    SMenuEx2 menu;
    if (!button || !menu.LoadMenu(L"SMENUEX:menu_scale_view")) return;
    menu.InsertMenu(0, 0, ViewerCommandId::kZoomFit, 0, L"全图");
    menu.InsertMenu(1, 0, ViewerCommandId::kZoomIn, 1, L"放大");
    menu.InsertMenu(2, 0, ViewerCommandId::kZoomOut, 2, L"缩小");
    const CRect rect = button->GetWindowRect();
    // The button's rectangle is in the host window's client coordinates, while the menu wants
    // screen coordinates.
    POINT at{rect.left - 5, rect.bottom + 6};
    ClientToScreen(GetHostWnd()->GetHwnd(), &at);
    RunZoomMenuChoice(menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, GetHostWnd()->GetHwnd(), GetHostWnd()->GetHostScale()));
}

void CUIFuntion::RunZoomMenuChoice(int id) {
    // A result that is no zoom command does nothing, such as the 0 of a menu closed without a
    // choice.
    if (IsZoomCommand(id)) module_.ExecuteCommand(id, 0);
}

void CUIFuntion::ShowFileMenu() {
    SWindow* button = Find(L"btn_func_file");
    SMenuEx2 menu;
    if (!button || !menu.LoadMenu(L"SMENUEX:menu_file")) return;
    // The recent files fill the list of the "最近打开" sub-menu, names shortened in the middle;
    // choosing a row ends the menu with (row << 16) | 2.
    const std::vector<std::wstring> recent = host_.RecentFiles();
    // The list is filled in the menu's loaded XML, before the menu is shown. If the element is
    // missing, the menu appears without recent files.
    if (pugi::xml_node list = menu.GetMenuXml().find_node(
            [](pugi::xml_node node) { return std::string_view(node.attribute("name").value()) == "item_listbox"; })) {
        const RecentListSize size = RecentListSizeFor(recent.size());
        // append_attribute adds a second attribute of the same name and does not replace the
        // first, so the old size has to go before the computed one is added.
        list.remove_attribute("size");
        list.append_attribute("size") = FormatString("%d,%d", RecentListSize::kWidth, size.height).c_str();
        // The rows' font is the file button's; the menu shows at the window's scale.
        const CRect text(0, 0, size.textWidth * GetHostWnd()->GetHostScale() / 100, 1);
        pugi::xml_node items = list.append_child("items");
        for (const std::wstring& path : recent)
            items.append_child("item").append_attribute("text") =
                W2Utf8(ElideTextMiddle(GetFileNameOfPath(path, false), button, text)).c_str();
    }
    menu.SetEventHandler([](EventArgs& args) {
        if (args.GetID() != EVT_LB_SELCHANGED) return false;
        // Row 2 gives (2 << 16) | 2 = 131074. The cast to unsigned keeps the shift well defined
        // for a row of -1, whose result RunFileMenuChoice then drops as out of range.
        SMenuEx2::EndMenu(int(unsigned(static_cast<EventLBSelChanged&>(args).nNewSel) << 16) | kRecent);
        return true;
    });
    // TrackPopupMenu returns when the menu has closed, so the button looks pressed just as long as
    // the menu is up. It is reset before the choice runs, as that may open a dialog of its own.
    button->SetCheck(true);
    button->SetAttribute(L"skin", kCheckedSkin);
    const CRect rect = button->GetWindowRect();
    POINT at{rect.left - 10, rect.bottom};
    ClientToScreen(GetHostWnd()->GetHwnd(), &at);
    const int result = menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, GetHostWnd()->GetHwnd(), GetHostWnd()->GetHostScale());
    button->SetCheck(false);
    button->SetAttribute(L"skin", kButtonSkin);
    RunFileMenuChoice(result);
}

void CUIFuntion::RunFileMenuChoice(int result) {
    // The low 16 bits name the item and the rest holds the row: 131074 splits into kRecent and row
    // 2, the third file. Plain items have zeros above, and 0 from a closed menu matches no case.
    switch (result & 0xFFFF) {
    case kOpen: host_.OpenFilesByDialog(); break;
    case kRecent: {
        // Asked for again because the menu returns a row number and not a path. The bound covers a
        // list that has become shorter since the menu was filled.
        const std::vector<std::wstring> recent = host_.RecentFiles();
        const size_t row = size_t(result) >> 16;
        if (row < recent.size()) OpenRecentEntry(module_, host_, recent[row]);
        break;
    }
    case kSave: module_.SaveCurrentDrawing(); break;
    case kSaveAs: module_.SaveAs(); break;
    case kPrint: module_.Print(); break;
    case kPicture: module_.SaveImage(); break;
    case kPdf: module_.ExportPdf(); break;
    default: break;
    }
}
