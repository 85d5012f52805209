/*
 * Fills the dialog's controls from a settings object it only points to and writes the user's
 * changes straight back into it. Opening the dialog and each handled change of font, size, bold or
 * colour end in UpdateControls, which shows the settings as they then are. Typed text takes a
 * shorter path and is stored without a refresh. With null settings the controls stay unfilled and
 * events go to the base class.
 */
#include "mainwindow/dialogs/dlg_option_text.h"

#include "foundation/format.h"
#include "platform/soui/event.h"
#include "platform/soui/list_events.h"
#include "platform/soui/rich_edit.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/dialogs/dlg_color_sel.h"
#include "ui/framework/ui_registry.h"
#include "ui/helpers/combo_helpers.h"
#include "ui/helpers/window_helpers.h"

namespace SOUI {

namespace {

// The table entry at a combo's choice; false when nothing is chosen.
template <class T>
bool Chosen(const SComboBoxEx* combo, const std::vector<T>& table, T& value) {
    // A null combo counts as no choice. On false, value is left as it was, so callers can ignore
    // the result.
    const int index = combo ? combo->GetCurSel() : -1;
    if (index < 0 || index >= static_cast<int>(table.size())) return false;
    value = table[static_cast<std::size_t>(index)];
    return true;
}

}  // namespace

SDlgOptionText::SDlgOptionText(std::shared_ptr<CCadConsole> console, TextMarkupSettings* settings)
    : SDlgCentred(L"LAYOUT:dlg_option_text"), settings_(settings), console_(std::move(console)) {}

void SDlgOptionText::OnInitDialog() { UpdateControls(); }

void SDlgOptionText::UpdateControls() {
    if (!settings_) return;
    if (auto* fonts = FindChildByName2<SComboBoxEx>(L"cbx_font")) {
        // Muted because selecting an item raises the same event as a user's pick, which would come
        // back through OnFireEvent into this method.
        fonts->GetEventSet().Mute();
        if (fonts->GetCount() == 0) {
            // Items go in once and in table order, because Chosen reads the table by the combo's
            // index.
            for (const auto& font : TextFontTable()) fonts->InsertItem(-1, font, -1, 0);
        }
        // A font that is not in the list shows as no choice; the setting itself keeps its value.
        if (!SelectComboItemByText(fonts, settings_->settext_font)) fonts->SetCurSel(-1);
        fonts->GetEventSet().Unmute();
    }
    if (auto* sizes = FindChildByName2<SComboBoxEx>(L"cbx_size")) {
        sizes->GetEventSet().Mute();
        if (sizes->GetCount() == 0) {
            // Size 0 is shown as the automatic entry. The size is also the item's data, by which
            // the choice is found below.
            for (int size : TextSizeTable()) sizes->InsertItem(-1, size == 0 ? L"自动" : FormatWString(L"%d", size), -1, size);
        }
        if (!SelectComboItemByData(sizes, settings_->settext_size, false)) sizes->SetCurSel(-1);
        sizes->GetEventSet().Unmute();
    }
    if (SWindow* bold = FindChildByName(L"btn_font_bold")) bold->SetCheck(settings_->settext_bold);
    // A focused edit is left alone, so a refresh does not replace the text the user is working on.
    if (auto* edit = FindChildByName2<SRichEdit>(L"edit_txt"); edit && !edit->IsFocused()) {
        SetEditTextQuietly(edit, settings_->text_to_place);
    }
    if (SWindow* bar = FindChildByName(L"color_bar")) {
        const auto colour = static_cast<unsigned>(settings_->settext_color);
        // A COLORREF holds red in its low byte, while the attribute is written red first:
        // 0x00C08020 becomes #2080C0.
        bar->SetAttribute(L"colorBkgnd",
                          FormatWString(L"#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        bar->Invalidate();
    }
}

// Uses settings_ unchecked, so call it only after the null check in OnFireEvent.
void SDlgOptionText::ChooseColour() {
    CDlgColorSel chooser;
    chooser.SetColor(static_cast<COLORREF>(settings_->settext_color));
    chooser.DoModal(UiRegistry::Instance().GetTopWindow());
    // a cancelled chooser holds the colour it was given
    settings_->settext_color = static_cast<int>(chooser.GetColor());
}

bool SDlgOptionText::OnFireEvent(EventArgs& args) {
    if (!settings_) return SDlgCentred::OnFireEvent(args);
    const std::wstring& name = args.NameFrom();
    if (args.GetID() == EVT_CB_SELCHANGE && (name == L"cbx_font" || name == L"cbx_size")) {
        // a list without a choice changes nothing
        if (name == L"cbx_font") {
            Chosen(FindChildByName2<SComboBoxEx>(L"cbx_font"), TextFontTable(), settings_->settext_font);
        } else {
            Chosen(FindChildByName2<SComboBoxEx>(L"cbx_size"), TextSizeTable(), settings_->settext_size);
        }
        // Runs even when Chosen stored nothing, which brings the list back to what the settings
        // hold.
        UpdateControls();
        return true;
    }
    if (args.GetID() == EVT_CMD && name == L"btn_font_bold") {
        settings_->settext_bold = !settings_->settext_bold;
        UpdateControls();
        return true;
    }
    if (args.GetID() == EVT_CMD && name == L"btn_font_color") {
        ChooseColour();
        UpdateControls();
        return true;
    }
    if (args.GetID() == EVT_RE_NOTIFY && name == L"edit_txt") {
        auto* notify = dynamic_cast<EventRENotify*>(&args);
        // Other notifications of the edit go on to the base class.
        if (notify && notify->iNotify == EN_CHANGE && args.Sender()) {
            settings_->text_to_place = args.Sender()->GetWindowText();
            return true;
        }
    }
    return SDlgCentred::OnFireEvent(args);
}

bool SDlgOptionText::OnUnhandledKey(UINT key) {
    if (key == VK_ESCAPE) {
        EndDialog(IDCLOSE);
        return true;
    }
    return SDlgCentred::OnUnhandledKey(key);
}

}  // namespace SOUI
