#include "mainwindow/dialogs/search_hits.h"

#include "commands/console/cad_console.h"
#include "drawing/cad_view.h"
#include "foundation/format.h"
#include "foundation/text_edit.h"
#include "platform/drawingsdk/rx/od_error.h"
#include "platform/soui/window.h"

namespace SOUI {
namespace {

// A row shows its hit on one line: the line breaks of a text of several lines become spaces, so
// the row's one line starts with the text's first words instead of the text's block being
// centred on the row and cut at both ends.
std::wstring OnOneLine(std::wstring text) {
    ReplaceAll(text, L"\r\n", L" ");
    for (wchar_t& c : text) {
        if (c == L'\n' || c == L'\r') c = L' ';
    }
    return text;
}

}  // namespace

bool CAdtrSearch::Search(const std::wstring& text, bool whole_word, bool match_case) {
    if (!console_) return false;
    const std::shared_ptr<CCadData> data = console_->GetCadData();
    hits_.clear();
    if (data && !data->GetDatabase().isNull()) {
        try {
            hits_ = data->SearchText(text, whole_word, match_case);
        } catch (const OdError&) {
            // a drawing the search cannot walk lists nothing
        }
    }
    return true;
}

bool CAdtrSearch::ShowHit(int index, HWND cover) {
    if (!console_) return false;
    if (index >= 0 && index < getCount()) {
        CCadView* view = console_->GetView();
        RECT covered{};
        if (view && cover && ::IsWindowVisible(cover) && ::GetWindowRect(cover, &covered)) {
            // into the view's client coordinates
            POINT corners[2] = {{covered.left, covered.top}, {covered.right, covered.bottom}};
            for (POINT& corner : corners) ::ScreenToClient(view->GetHwnd(), &corner);
            covered = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        }
        try {
            hits_[static_cast<std::size_t>(index)].ZoomTo(view, console_->GetCadData().get(), covered);
        } catch (const OdError&) {
            // the text was erased since the search: the view stays where it is
        }
    }
    console_->Redraw();
    return true;
}

void CAdtrSearch::getView(int position, SWindow* item, pugi::xml_node xml_template) {
    if (item->GetChildrenCount() == 0) item->InitFromXml(xml_template);
    if (position < 0 || position >= getCount()) return;
    const std::wstring& text = hits_[static_cast<std::size_t>(position)].text;
    if (SWindow* number = item->FindChildByName(L"wnd_idx")) number->SetWindowText(FormatWString(L"%d", position + 1));
    if (SWindow* content = item->FindChildByName(L"wnd_content")) {
        content->SetWindowText(OnOneLine(text));
        content->SetToolTipText(text);
    }
}

}  // namespace SOUI
