#pragma once
// SDlgOptionText: the text to place as markup and its font, size, bold and colour. Every change
// goes into the settings at once, whatever button ends the dialog; only "确定" (1) lets the
// text command place the text. Esc and the close button end it with their ids.

#include <memory>

#include "mainwindow/dialogs/centred_dialog.h"
#include "mainwindow/dialogs/text_markup_settings.h"

class CCadConsole;

namespace SOUI {

class SDlgOptionText : public SDlgCentred {
public:
    SDlgOptionText(std::shared_ptr<CCadConsole> console, TextMarkupSettings* settings);

    bool OnFireEvent(EventArgs& args) override;

protected:
    void OnInitDialog() override;
    // Esc is the close button's key.
    bool OnUnhandledKey(UINT key) override;

private:
    void UpdateControls();
    void ChooseColour();

    TextMarkupSettings* settings_;
    std::shared_ptr<CCadConsole> console_;
};

}  // namespace SOUI
