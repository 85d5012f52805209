#pragma once
// The small modal window over a batch of files being read or validated: takes one finished
// result per tick (running its callback), shows how many came in, can be cancelled, and ends by
// itself once the source has nothing left to come.

#include <cstdint>

#include "foundation/task_to_ui.h"
#include "ui/framework/dlg_base.h"

namespace SOUI {
class SWindow;
class EventArgs;
}  // namespace SOUI

class SDlgImporting : public SOUI::SDlgBase {
public:
    static constexpr UINT_PTR kTickTimer = 100;
    static constexpr UINT kTickMs = 100;
    static constexpr UINT_PTR kFirstTickTimer = 101;

    SDlgImporting(ITask2UI* source, int count);

    // One tick (the timer's work, and a result's arrival; tests call it directly). Nothing once
    // the dialog has ended.
    void Tick();
    // Stops the source's tasks and drops its waiting results; the ticks go on until it is empty.
    void Cancel();
    // More results to wait for: files joined to the batch while it runs.
    void Expect(int more);
    std::int64_t Taken() const { return taken_; }
    bool IsRunning() const { return running_; }

protected:
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(SOUI::EventArgs& args) override;

private:
    void OnInit();
    void UpdateText();
    // Sizes the window to its content (the text changes its width) and centres it on its owner.
    void FitAndPlace();

    ITask2UI* source_;
    std::int64_t taken_ = 0;
    int count_;
    bool running_ = true;
    bool ended_ = false;
    SOUI::SWindow* cancel_button_ = nullptr;
    SOUI::SWindow* text_ = nullptr;
};
