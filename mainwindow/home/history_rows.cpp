/*
 * Fills the rows of a history list and carries out their actions. The list calls FillRow with a
 * row element; it creates missing cells, wires the handlers once and writes the entry's texts. A
 * menu click or a double-click later leads from the element to a row number, from there to a path,
 * and on to OpenRow or another action. Since the list may have shrunk in between, the row number
 * is compared with its count before use.
 */
#include "mainwindow/home/history_rows.h"

#include <algorithm>
#include <cwctype>

#include "app/controller/history_data.h"
#include "foundation/path_parts.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/menu_ex.h"
#include "platform/win32/window.h"
#include "ui/helpers/text_helpers.h"
#include "ui/helpers/window_helpers.h"

namespace {

constexpr int kMenuGap = 10;
constexpr wchar_t kRowDoubleClick[] = L"on_itempanel_dbclick";
// The user data of a row element whose handlers are subscribed.
constexpr ULONG_PTR kRowWired = 1;

const SOUI::SItemPanel* PanelOf(const SOUI::SWindow* element) {
    for (; element; element = element->GetParent()) {
        if (const auto* panel = dynamic_cast<const SOUI::SItemPanel*>(element)) return panel;
    }
    return nullptr;
}

// The list fills a new row before it places the row's cells over the columns: give the cells
// their columns' widths first, so that texts are fitted to the width they will be shown in.
void PlaceCells(SOUI::SWindow& item, const CHistoryData& list) {
    const auto* view = dynamic_cast<const SOUI::SMCListView*>(item.GetParent());
    const SOUI::SHeaderCtrl* header = view ? view->GetHeaderCtrl() : nullptr;
    if (!header) return;
    const SOUI::CRect row = item.GetWindowRect();
    int x = row.left;
    for (int i = 0; i < header->GetItemCount(); ++i) {
        const SOUI::SHDITEM& column = header->GetItem(i);
        // A hidden column takes no width: with visible columns of 200 and 100 around it and a row
        // starting at 0, the cells span 0 to 200 and 200 to 300.
        if (!column.visible) continue;
        if (SOUI::SWindow* cell = item.FindChildByName(list.GetColumnName(column.order))) {
            // The height is at least 1, so a row that has no height yet still gives its cells a
            // rectangle that is not empty.
            cell->Move(SOUI::CRect(x, row.top, x + column.cx, row.top + std::max<LONG>(row.Height(), 1)));
            cell->UpdateChildrenPosition();
        }
        x += column.cx;
    }
}

// The badge before the name: the file's type in capitals ("DWG"), "CAD" when it has none.
std::wstring TypeBadge(const std::wstring& path) {
    std::wstring type = GetFileExtension(path);
    // An extension of more than four characters also gives "CAD", which keeps the badge short.
    if (type.empty() || type.size() > 4) return L"CAD";
    for (wchar_t& c : type) c = static_cast<wchar_t>(std::towupper(c));
    return type;
}

void SetFittedText(SOUI::SWindow* cell, const std::wstring& text) {
    if (cell) cell->SetWindowText(ElideTextMiddle(text, cell, SOUI::CRect()));
}

}  // namespace

CHistoryRows::CHistoryRows(std::shared_ptr<CHistoryData> list, HistoryRowActions actions)
    : list_(std::move(list)), actions_(std::move(actions)) {
    list_->SetRowView([this](int row, SOUI::SWindow* item, pugi::xml_node row_template) {
        FillRow(row, item, row_template);
    });
}

// The list is shared and can outlive this object, while its row view captures this; detaching
// keeps the list from calling into a destroyed object.
CHistoryRows::~CHistoryRows() { list_->SetRowView(nullptr); }

void CHistoryRows::FillRow(int row, SOUI::SWindow* item, pugi::xml_node row_template) {
    if (!item || row < 0 || row >= list_->GetCount()) return;
    if (item->GetChildrenCount() == 0) item->CreateChildren(row_template);
    // The list may have made the row's cells from the template itself: the row's handlers are
    // wired once per row element, whoever made its cells.
    if (item->GetUserData() != kRowWired) {
        // The mark sits on the element because the same element can be filled again; a second
        // subscription would open the drawing twice on one double-click.
        item->SetUserData(kRowWired);
        if (SOUI::SWindow* menu = item->FindChildByName(L"btn_item_menu")) {
            menu->GetEventSet().Subscribe(SOUI::EVT_CMD, [this](SOUI::EventArgs& args) { return OnMenuButton(args); });
        }
        item->GetEventSet().Subscribe(kRowDoubleClick,
                                      [this](SOUI::EventArgs& args) { return OnRowDoubleClick(args); });
    }
    // Written on every fill, since an element can be given another row; OnMenuButton reads the
    // number back.
    if (SOUI::SWindow* menu = item->FindChildByName(L"btn_item_menu")) menu->SetUserData(static_cast<ULONG_PTR>(row));
    const auto entry = list_->GetItem(row);
    PlaceCells(*item, *list_);
    // The badge goes into the first child, and only when the cell has another child beside it.
    if (SOUI::SWindow* name_cell = item->FindChildByName(L"col1"); name_cell && name_cell->GetChildrenCount() > 1) {
        name_cell->GetChild(0)->SetWindowText(TypeBadge(entry->path));
    }
    SetFittedText(item->FindChildByName(L"item_file_name"), entry->name);
    SetFittedText(item->FindChildByName(L"item_file_dir"), GetDirectoryPart(entry->path));
    if (SOUI::SWindow* size = item->FindChildByName(L"item_file_size")) size->SetWindowText(entry->size);
    if (SOUI::SWindow* time = item->FindChildByName(L"item_file_read_time")) time->SetWindowText(entry->read_time);
}

std::wstring CHistoryRows::PathOfElement(const SOUI::SWindow* element) const {
    const SOUI::SItemPanel* panel = PanelOf(element);
    if (!panel) return {};
    const int row = panel->GetItemIndex();
    return row >= 0 && row < list_->GetCount() ? list_->GetItem(row)->path : std::wstring();
}

void CHistoryRows::OpenRow(const std::wstring& path) {
    if (path.empty() || !actions_.open) return;
    if (actions_.open(path)) return;
    // Only this object's list loses the entry; the change is announced after the removal, so that
    // the view sees the remaining rows.
    list_->Remove(path);
    list_->notifyDataSetChanged();
}

void CHistoryRows::RunMenuChoice(int id, const std::wstring& path) {
    if (path.empty()) return;
    // Other ids, such as the 0 of a menu closed without a choice, do nothing.
    switch (id) {
        case kRowMenuOpen: OpenRow(path); break;
        case kRowMenuReveal:
            if (actions_.reveal) actions_.reveal(path);
            break;
        case kRowMenuRemove:
            if (actions_.remove) actions_.remove(path);
            break;
        default: break;
    }
}

bool CHistoryRows::OnMenuButton(SOUI::EventArgs& args) {
    SOUI::SWindow* button = args.Sender();
    const auto row = static_cast<std::int32_t>(button->GetUserData());
    // The path is copied before the menu opens, because the menu handles messages while it is up
    // and the row may hold another entry by the time a choice comes back.
    const std::wstring path = row < list_->GetCount() ? list_->GetItem(row)->path : std::wstring();
    SOUI::SHostWnd* host = button->GetContainer();
    if (path.empty() || !host) return true;
    // The button's lower left corner, a little lower, on the screen.
    // A row's elements lie in its panel, which the list places in the window.
    SOUI::CRect rect = button->GetWindowRect();
    // The difference between the panel's placed rectangle and its own one moves the button's
    // rectangle to where it is seen. With own.top 0, placed.top 120 and a button bottom of 30, the
    // bottom becomes 150.
    if (const SOUI::SItemPanel* panel = PanelOf(button)) {
        const SOUI::CRect placed = panel->GetItemRect(), own = panel->GetWindowRect();
        rect.OffsetRect(placed.left - own.left, placed.top - own.top);
    }
    const int scale = host->GetHostScale();
    POINT at{rect.left, rect.bottom + ScaleByPercent(kMenuGap, scale)};
    ClientToScreen(host->GetHwnd(), &at);
    SOUI::SMenuEx2 menu;
    if (!menu.LoadMenu(kRowMenu)) return true;
    RunMenuChoice(menu.TrackPopupMenu(SOUI::TPM_RETURNCMD, at.x, at.y, host->GetHwnd(), scale), path);
    return true;
}

bool CHistoryRows::OnRowDoubleClick(SOUI::EventArgs& args) {
    OpenRow(PathOfElement(args.Sender()));
    return true;
}
