#include "mainwindow/viewer_page/mdl_funtion.h"

#include "commands/console/cad_console.h"
#include "commands/markup/markup_placement.h"
#include "drawing/cad_view.h"
#include "foundation/format.h"
#include "app/controller/app_windows.h"
#include "mainwindow/viewer_page/dlg_option_dimscale.h"
#include "mainwindow/viewer_page/ui_funtion.h"
#include "mainwindow/viewer_page/viewer_command.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "ui/dialogs/dlg_color_sel.h"

namespace {
// Exact: 10/9 as a double, so that zooming in and out again returns to the same scale.
constexpr double kZoomInFactor = 1.1111111111111112;
constexpr double kZoomOutFactor = 0.9;
}  // namespace

CMdlFuntion::CMdlFuntion(IViewerPageHost& host, const std::wstring& dataFolder)
    : host_(host), state_(dataFolder), askRealLength_(AskRealLength) {}

CMdlFuntion::CMdlFuntion(std::unique_ptr<IViewerPageHost> host, const std::wstring& dataFolder)
    : ownedHost_(std::move(host)), host_(*ownedHost_), state_(dataFolder), askRealLength_(AskRealLength) {}

CMdlFuntion::~CMdlFuntion() {
    view_ = nullptr;
    page_.reset();
}

int CMdlFuntion::Create(IMainWindow* host, SOUI::SCtrlPart* part) {
    if (host && part) {
        page_ = std::make_unique<CUIFuntion>(*this, host_, host->GetHostWnd(), part);
        part->SetHandler(page_.get());
        view_ = page_.get();
    }
    RegisterCommands();
    return 0;
}

CCadConsole* CMdlFuntion::Console() const { return host_.CurrentConsole(); }

CCadView* CMdlFuntion::View() const {
    CCadConsole* console = Console();
    return console ? console->GetView() : nullptr;
}

int CMdlFuntion::Refresh() {
    if (view_) view_->Refresh(state_);
    if (CCadConsole* console = Console()) console->Redraw();
    return 0;
}

int CMdlFuntion::RegisterCommands() {
    using namespace ViewerCommandId;
    commands_.clear();
    commands_[kCancel] = [this](uint64_t) { return Cancel(), 0; };
    commands_[kUndo] = [this](uint64_t) {
        if (CCadConsole* console = Console()) console->Undo();
        return 0;
    };
    commands_[kRedo] = [this](uint64_t) {
        if (CCadConsole* console = Console()) console->Redo();
        return 0;
    };
    for (int id : {kEraseMarkup, kMeasureLength, kMeasureArea, kSingleLine, kMultiLine, kFreeLine, kBox, kLeader,
                   kCircle})
        commands_[id] = [this, id](uint64_t) { return RunDrawingCommand(id); };
    commands_[kDimensionOptions] = [this](uint64_t) { return ShowDimensionOptions(); };
    commands_[kScaleByKnownLength] = [this](uint64_t) { return ScaleByKnownLength(); };
    commands_[kText] = [this](uint64_t) { return PlaceText(); };
    commands_[kLayers] = [this](uint64_t) {
        if (CCadConsole* console = Console()) host_.ShowLayerDialog(*console);
        return 0;
    };
    commands_[kSearchText] = [this](uint64_t) { return ShowTextSearch(); };
    commands_[kBackgroundColor] = [this](uint64_t) { return ChooseBackgroundColor(); };
    commands_[kShowLayout] = [this](uint64_t index) { return ShowLayout(index); };
    for (int id : {kZoomFit, kZoomIn, kZoomOut}) commands_[id] = [this, id](uint64_t) { return ZoomView(id); };
    return 0;
}

int CMdlFuntion::ExecuteCommand(int id, uint64_t value) {
    CCadConsole* console = Console();
    // The page's buttons are only reachable while a drawing is shown, and only a hand-edited
    // state file could name an id outside the table; neither may start anything.
    if (!console || !IsViewerCommand(id) || !commands_.count(id)) return 0;
    console->SetNotify(this);
    if (id == state_.current_command)
        id = ViewerCommandId::kCancel;  // the running command's own button only stops it
    else if (id != ViewerCommandId::kCancel)
        host_.ReportFunctionClick(id);

    if (id == ViewerCommandId::kCancel) {
        commands_[ViewerCommandId::kCancel](0);
        state_.command_queue.clear();
        state_.current_command = 0;
    } else if (state_.current_command != 0) {
        // The running command's handler is further down the stack in its own loop; once it has
        // returned, the loop below (in the call that started it) takes this entry.
        commands_[ViewerCommandId::kCancel](0);
        state_.command_queue.emplace_back(id, value);
    } else {
        state_.command_queue.emplace_back(id, value);
        while (!state_.command_queue.empty()) {
            const auto [next, argument] = state_.command_queue.front();
            state_.command_queue.erase(state_.command_queue.begin());
            state_.current_command = next;
            // The toolbar shows the running command; the drawing is redrawn once it is over.
            if (view_) view_->Refresh(state_);
            commands_[next](argument);
            state_.current_command = 0;
            if (view_) view_->HidePrompt();
        }
        RunPendingSave();
    }
    // Every handler that changes what the drawing shows redraws it itself (the console after a
    // command, undo and redo, the zooms, a layout or colour change); the page only follows.
    if (view_) view_->Refresh(state_);
    return 0;
}

void CMdlFuntion::Cancel() {
    if (closeSearch_) closeSearch_();
    if (CCadConsole* console = Console()) {
        console->CancelCommand();
        // The command's input loop sees the cancel at its next message: give it one now.
        if (CCadView* view = console->GetView()) PostMessageW(view->GetHwnd(), WM_NULL, 0, 0);
    }
}

int CMdlFuntion::RunDrawingCommand(int id) {
    if (CCadConsole* console = Console()) console->RunCommand(OdString(DrawingCommandName(id)));
    return 0;
}

int CMdlFuntion::ZoomView(int id) {
    if (CCadView* view = View()) {
        if (id == ViewerCommandId::kZoomFit)
            view->ZoomExtents(true);
        else
            view->ZoomAt(id == ViewerCommandId::kZoomIn ? kZoomInFactor : kZoomOutFactor, nullptr, true);
    }
    state_.scale_type = id;
    Refresh();
    return 0;
}

int CMdlFuntion::ShowLayout(uint64_t index) {
    CCadConsole* console = Console();
    CCadView* view = View();
    if (!console || !view) return 0;
    const std::vector<std::wstring> names = console->GetCadData()->GetLayoutNames();
    // A button left from a drawing with more layouts names none of this one's.
    if (index >= names.size()) return 0;
    try {
        view->SetActiveLayout(names[index], false);
    } catch (const OdError&) {
        // the layout stays as it was; the view shows what it showed
    }
    Refresh();
    return 0;
}

int CMdlFuntion::ChooseBackgroundColor() {
    CDlgColorSel dialog;
    dialog.SetColor(COLORREF(state_.view_bkgnd_color));
    dialog.DoModal(host_.DialogOwner());
    state_.view_bkgnd_color = int(dialog.GetColor());
    Refresh();
    return 0;
}

int CMdlFuntion::PlaceText() {
    CCadConsole* console = Console();
    if (!console || host_.ShowTextOptions(*console, state_) != 1 || state_.text_to_place.empty()) return 0;
    OdDbDatabasePtr database = console->GetCadData()->GetDatabase();
    if (!database) return 0;
    {
        OdDbTextStyleTableRecordPtr style =
            OdDbTextStyleTableRecord::cast(GetMarkupTextStyle(database).safeOpenObject(OdDb::kForWrite).get());
        style->setFont(OdString(state_.settext_font), state_.settext_bold, false, 0, 0);
        style->setTextSize(double(state_.settext_size));
    }
    console->RunCommand(OdString(DrawingCommandName(ViewerCommandId::kText)));
    return 0;
}

int CMdlFuntion::ShowTextSearch() {
    CCadConsole* console = Console();
    if (!console || !console->GetCommandContext()) return 0;
    // The drawing counts as being edited while the search runs: the application refuses to
    // close it or switch pages.
    console->GetCommandContext()->SetIdle(false);
    host_.RunTextSearch(*console, view_ ? view_->DrawingArea() : nullptr, closeSearch_);
    closeSearch_ = nullptr;
    if (CCadConsole* still = Console(); still == console && console->GetCommandContext())
        console->GetCommandContext()->SetIdle(true);
    return 0;
}

void CMdlFuntion::OnPrompt(const std::wstring& text) {
    if (view_) view_->ShowPrompt(text);
}

std::wstring CMdlFuntion::OnGetString(const std::wstring& prompt, int) {
    if (prompt == L"Qm_Draw_Text_GetText") return state_.text_to_place;
    if (prompt == L"Qm_Draw_Text_GetColor") return IntToWString(state_.settext_color);
    return {};
}

int CMdlFuntion::OpenRecentFile(const std::wstring& path) { return host_.OpenFile(path) ? 0 : -1; }
