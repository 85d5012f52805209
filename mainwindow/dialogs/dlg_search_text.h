#pragma once
// SDlgSearchText: the text search popup of the viewer page, docked to the top-right corner of
// the drawing tabs. Every change of the text or of an option searches all texts of the current
// drawing again; choosing a hit (click, or the arrow keys) zooms the view to it. The popup is
// not modal: Run shows it without taking the focus and runs its own loop, in which the rest of
// the program keeps working, until the close button, Esc or WM_CLOSE ends it.

#include <memory>
#include <string>

#include "mainwindow/dialogs/follow_popup.h"
#include "mainwindow/dialogs/search_hits.h"
#include "platform/soui/message_loop.h"

class CCadConsole;

namespace SOUI {

class SCheckBox;
class SListView;
class SRichEdit;

class SDlgSearchText : public SDlgFollow {
public:
    SDlgSearchText();
    ~SDlgSearchText() override;

    // Shows the popup over the tab control's window and returns once it is closed.
    void Run(std::shared_ptr<CCadConsole> console, SWindow* tab_control);
    bool IsRunning() const { return loop_ != nullptr; }
    const std::shared_ptr<CAdtrSearch>& Adapter() const { return adapter_; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& args) override;

protected:
    bool OnUnhandledKey(UINT key) override;

private:
    void OnInit();
    void SearchAgain();
    void UpdateControls();
    void Quit();

    bool whole_word_ = false;
    bool match_case_ = false;
    std::wstring text_;
    SCheckBox* whole_word_box_ = nullptr;
    SCheckBox* match_case_box_ = nullptr;
    SRichEdit* edit_ = nullptr;
    SListView* list_ = nullptr;
    std::shared_ptr<CAdtrSearch> adapter_ = std::make_shared<CAdtrSearch>();
    std::shared_ptr<CCadConsole> console_;
    std::unique_ptr<SMessageLoop> loop_;
};

}  // namespace SOUI
