#pragma once
// The updater's window: offers the new version with its notes, downloads it on confirmation
// with a progress bar, waits for the viewer to end before the package takes its place, then
// opens the package's folder. Downloads run on a thread of their own; their progress and end
// come back to the window as posted messages.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/programs/updater/update_options.h"
#include "platform/programs/updater/update_package.h"
#include "platform/soui/host_wnd.h"

namespace velmora::programs {

class UpdateDialog : public SOUI::SHostWnd {
public:
    enum class Stage { Unavailable, Offer, Downloading, WaitingForViewer, Done, Failed };

    // `manifest` empty: the update information could not be had (`problem` says why).
    UpdateDialog(UpdateOptions options, std::optional<UpdateManifest> manifest, std::string problem,
                 std::string folder);
    ~UpdateDialog() override;

    bool Show();
    Stage stage() const { return stage_; }
    void SetOnDestroyed(std::function<void()> onDestroyed) { onDestroyed_ = std::move(onDestroyed); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    bool OnFireEvent(SOUI::EventArgs& event) override;

protected:
    void OnFinalMessage(HWND) override;

private:
    static constexpr UINT kProgress = 0x8000 + 0x70;
    static constexpr UINT kWaiting = 0x8000 + 0x71;
    static constexpr UINT kFinished = 0x8000 + 0x72;

    void OnBtnPrimary();
    void OnBtnSecondary();
    void StartDownload();
    void StopDownload();
    void ShowStage(Stage stage);
    void SetTexts(const std::wstring& headline, const std::wstring& notes, const std::wstring& primary,
                  const std::wstring& secondary);

    UpdateOptions options_;
    std::optional<UpdateManifest> manifest_;
    std::string problem_;
    std::string folder_;
    Stage stage_ = Stage::Offer;
    std::function<void()> onDestroyed_;

    std::thread download_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> total_{0};
    DownloadResult result_;  // written by the download thread before it posts kFinished
};

}  // namespace velmora::programs
